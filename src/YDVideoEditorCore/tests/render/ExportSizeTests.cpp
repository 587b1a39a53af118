// The export sheet's size estimate against what the renderer really writes: camera-like
// footage (soft detail, light grain, steady motion, with sound) exported whole at
// several sizes, frame rates and lengths.

#include "YDVideoEditorCore/render/renderer/VideoRenderer.h"

#include "edit-model/YDVideoEditModel/ExportSettings.h"
#include "edit-model/YDVideoEditModel/Timeline.h"
#include "platform/runtime/testing/RunTask.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

using namespace YDVideoEditorCore;
using YDVideoEditModel::EditAspect;
using YDVideoEditModel::ExportSettings;
using namespace std::chrono_literals;

namespace {

const QUuid kExportSizeSource = QUuid::fromString(QStringLiteral("{00000000-0000-4000-8000-000000000971}"));

// Footage as a camera gives it, at the size and rate it is exported at, made by
// ffmpeg nearly losslessly so that the export's own encode sets the size.
bool writeCameraLikeFootage(const QString& path, QSize size, int rate, double seconds)
{
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg",
                 {"-v", "error", "-nostdin", "-y", "-f", "lavfi", "-i",
                  QStringLiteral("testsrc2=size=%1x%2:rate=%3,gblur=sigma=1.5,noise=alls=2:allf=t")
                      .arg(size.width())
                      .arg(size.height())
                      .arg(rate),
                  "-f", "lavfi", "-i", "anoisesrc=color=pink:amplitude=0.1:sample_rate=48000", "-t",
                  QString::number(seconds), "-ac", "2", "-c:v", "libx264", "-preset", "ultrafast", "-crf", "8",
                  "-pix_fmt", "yuv420p", "-c:a", "aac", "-b:a", "256k", path});
    return ffmpeg.waitForFinished(120000) && ffmpeg.exitCode() == 0;
}

} // namespace

TEST(ExportSize, TheEstimateIsNearWhatTheRendererWrites)
{
    using Resolution = ExportSettings::Resolution;
    struct Case {
        EditAspect aspect;
        ExportSettings settings;
        double seconds;
    };
    const Case cases[] = {
        {EditAspect::ratio9x16, ExportSettings(Resolution::p720, 30), 2},
        {EditAspect::ratio9x16, ExportSettings(Resolution::p720, 30), 8},
        {EditAspect::ratio1x1, ExportSettings(Resolution::p720, 24), 4},
        {EditAspect::ratio16x9, ExportSettings(Resolution::p1080, 30), 2},
        {EditAspect::ratio4x5, ExportSettings(Resolution::p1080, 60), 2},
    };
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const Case& c : cases) {
        const QSize size = YDVideoEditModel::renderSize(c.aspect, c.settings.resolution);
        const QString what = QStringLiteral("%1x%2 at %3 fps for %4 s")
                                 .arg(size.width())
                                 .arg(size.height())
                                 .arg(c.settings.frameRate)
                                 .arg(c.seconds);
        SCOPED_TRACE(what.toStdString());
        const QString source = folder.filePath(QStringLiteral("footage-%1.mp4").arg(what).replace(' ', '-'));
        ASSERT_TRUE(writeCameraLikeFootage(source, size, c.settings.snappedFrameRate(), c.seconds));

        YDVideoEditModel::EditProject project;
        project.aspect = c.aspect;
        project.clips = {YDVideoEditModel::EditClip{
            .id = QUuid::createUuid(), .source = kExportSizeSource, .inPoint = 0, .outPoint = c.seconds}};
        const QUrl destination = QUrl::fromLocalFile(folder.filePath(QStringLiteral("export.mp4")));
        VideoRenderer::Environment environment;
        environment.temporaryFolder = folder.path();
        runtime::test::runTask(
            [&]() {
                return VideoRenderer({}, environment)
                    .exportVideo({.project = project,
                                  .media = {{kExportSizeSource, media::Asset::make(QUrl::fromLocalFile(source))}},
                                  .images = {},
                                  .masks = CutoutMasks{},
                                  .settings = c.settings,
                                  .features = YDVideoEditModel::VideoEditorFeatures::all,
                                  .audioCleaner = AudioCleaner::create(folder.filePath("CleanAudio")),
                                  .destination = destination,
                                  .progress = [](double) {}});
            },
            180s);

        const double written = double(QFileInfo(destination.toLocalFile()).size());
        const double estimated =
            double(c.settings.estimatedBytes(c.aspect, YDVideoEditModel::timeline(project).duration));
        ASSERT_GT(written, 0);
        // An estimate, not a promise: within a third either way for such footage.
        EXPECT_GT(estimated / written, 0.67) << "estimated " << estimated << ", written " << written;
        EXPECT_LT(estimated / written, 1.5) << "estimated " << estimated << ", written " << written;
        QFile::remove(source);
    }
}

namespace {

// A take as users have them, 1080 × 1920 at 30 fps with sound, its picture written by
// quality the way phones and screen recorders do, so its own size follows what it shows.
bool writeTake(const QString& path, const QString& picture, double seconds)
{
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", {"-v", "error", "-nostdin", "-y", "-f", "lavfi", "-i", picture, "-f", "lavfi", "-i",
                            "anoisesrc=color=pink:amplitude=0.05:sample_rate=48000", "-t", QString::number(seconds),
                            "-ac", "2", "-c:v", "libx264", "-preset", "veryfast", "-crf", "21", "-pix_fmt", "yuv420p",
                            "-c:a", "aac", "-b:a", "128k", path});
    return ffmpeg.waitForFinished(120000) && ffmpeg.exitCode() == 0;
}

} // namespace

// The estimate from what the edit is made of follows the picture: a flat picture makes a
// small file and a grainy one a large one, each estimated within half to twice what the
// renderer writes, at the take's own size and scaled down to 720p.
TEST(ExportSize, TheEstimateFromTheSourcesFollowsThePicture)
{
    using Resolution = ExportSettings::Resolution;
    const QString size = QStringLiteral("size=1080x1920:rate=30");
    const struct {
        const char* kind;
        QString picture;
    } sources[] = {
        {"flat", QStringLiteral("color=c=0x3a6ea5:") + size},
        {"natural", QStringLiteral("testsrc2=") + size + QStringLiteral(",gblur=sigma=1")},
        {"grainy", QStringLiteral("testsrc2=") + size + QStringLiteral(",noise=alls=40:allf=t")},
        {"dark", QStringLiteral("testsrc2=") + size + QStringLiteral(",eq=brightness=-0.35:contrast=0.5,noise=alls=10:allf=t")},
        {"fast motion", QStringLiteral("mandelbrot=") + size},
    };
    const double seconds = 1.5;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const auto& source : sources) {
        const QString take = folder.filePath(QStringLiteral("take.mp4"));
        ASSERT_TRUE(writeTake(take, source.picture, seconds)) << source.kind;
        const auto asset = media::Asset::make(QUrl::fromLocalFile(take));
        const auto videos = runtime::test::runTask([&] { return asset->loadTracks(media::MediaType::video); });
        ASSERT_EQ(videos.size(), 1u);
        EXPECT_GT(videos[0]->estimatedDataRate, 0) << source.kind;
        for (const ExportSettings settings : {ExportSettings(Resolution::p1080, 30), ExportSettings(Resolution::p720, 30)}) {
            SCOPED_TRACE(::testing::Message() << source.kind << " at " << YDVideoEditModel::title(settings.resolution).toStdString());
            YDVideoEditModel::EditProject project;
            project.aspect = EditAspect::ratio9x16;
            project.clips = {YDVideoEditModel::EditClip{
                .id = QUuid::createUuid(), .source = kExportSizeSource, .inPoint = 0, .outPoint = seconds}};
            const QUrl destination = QUrl::fromLocalFile(folder.filePath(QStringLiteral("export.mp4")));
            VideoRenderer::Environment environment;
            environment.temporaryFolder = folder.path();
            runtime::test::runTask(
                [&]() {
                    return VideoRenderer({}, environment)
                        .exportVideo({.project = project,
                                      .media = {{kExportSizeSource, asset}},
                                      .images = {},
                                      .masks = CutoutMasks{},
                                      .settings = settings,
                                      .features = YDVideoEditModel::VideoEditorFeatures::all,
                                      .audioCleaner = AudioCleaner::create(folder.filePath("CleanAudio")),
                                      .destination = destination,
                                      .progress = [](double) {}});
                },
                180s);
            const double written = double(QFileInfo(destination.toLocalFile()).size());
            ASSERT_GT(written, 0);
            const YDVideoEditModel::ExportSourceStretch stretch{.seconds = seconds,
                                                                .pixels = videos[0]->naturalSize.toSize(),
                                                                .frameRate = videos[0]->nominalFrameRate,
                                                                .bitsPerSecond = videos[0]->estimatedDataRate};
            const double estimated = double(settings.estimatedBytes(project.aspect, seconds, {stretch}));
            EXPECT_GE(estimated / written, 0.5) << "estimated " << estimated << ", written " << written;
            EXPECT_LE(estimated / written, 2.0) << "estimated " << estimated << ", written " << written;
            std::printf("[size] %s at %s: estimated %.0f, written %.0f (%.2f)\n", source.kind,
                        qPrintable(YDVideoEditModel::title(settings.resolution)), estimated, written, estimated / written);
            QFile::remove(destination.toLocalFile());
        }
    }
}
