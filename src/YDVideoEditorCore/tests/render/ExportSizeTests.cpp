// The export sheet's size estimates against what the renderer really writes: camera-like
// footage (soft detail, light grain, steady motion, with sound) exported whole at
// several sizes, frame rates and lengths; and short talking heads as this computer's
// camera, ffmpeg and phones write them, and the test pictures the project's tests make,
// with captions and without, against the estimate from their measured picture.

#include "YDVideoEditorCore/render/ExportPictureSample.h"
#include "YDVideoEditorCore/render/renderer/VideoRenderer.h"

#include "edit-model/YDVideoEditModel/ExportSettings.h"
#include "edit-model/YDVideoEditModel/Timeline.h"
#include "edit-model/YDVideoEditModel/edits/CaptionLines.h"
#include "platform/runtime/testing/RunTask.h"

#include <gtest/gtest.h>

#include <QDir>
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

// An 8 s take of 1080 x 1920 at 30 fps with sound: `picture` (an ffmpeg lavfi graph)
// encoded by `encoder` (ffmpeg's arguments), as the camera, ffmpeg or a phone writes it.
// Empty when written, else what went wrong.
std::string writeTake(const QString& path, const QString& picture, const QStringList& encoder)
{
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", QStringList{"-v", "error", "-nostdin", "-y", "-f", "lavfi", "-i", picture, "-f", "lavfi", "-i",
                                       "anoisesrc=color=pink:amplitude=0.05:sample_rate=48000", "-t", "8", "-ac", "2"}
                               // The same take on every machine: an encoder's threads follow its cores, and a
                               // rate-bound take's grain comes out unlike from one count to another.
                               + encoder + QStringList{"-threads", "2", "-pix_fmt", "yuv420p", "-c:a", "aac", "-b:a", "128k", path});
    if (!ffmpeg.waitForFinished(120000))
        return "ffmpeg did not finish within 2 minutes";
    if (ffmpeg.exitCode() != 0)
        return "ffmpeg failed: " + ffmpeg.readAllStandardError().toStdString();
    return {};
}

// A face-like figure before a plain wall, its head swaying and its mouth opening as it
// speaks, softened and with a camera's grain.
QString talkingHead(int grain)
{
    const QString head = QStringLiteral("390+30*sin(2*PI*t*0.45)");
    return QStringLiteral("color=c=0x9aa7b4:s=1080x1920:r=30,"
                          "drawbox=x='%1':y=560:w=300:h=400:color=0xe0ac8c:t=fill,"
                          "drawbox=x='%1+80':y=620:w=40:h=24:color=0x202020:t=fill,"
                          "drawbox=x='%1+180':y=620:w=40:h=24:color=0x202020:t=fill,"
                          "drawbox=x='%1+110':y=800:w=80:h='8+40*abs(sin(2*PI*t*2.7))':color=0x7a2a2a:t=fill,"
                          "drawbox=x=200:y=980:w=680:h=940:color=0x283c64:t=fill,gblur=sigma=2,noise=alls=%2:allf=t+u")
        .arg(head)
        .arg(grain);
}

// Words spoken at 160 a minute over the take, as the service's transcript gives them.
YDVideoEditModel::TranscriptWords spokenWords(double seconds)
{
    const QStringList words = QStringLiteral("Hello there this is my take today I want to tell you about the little "
                                             "things that make a long day feel short").split(QLatin1Char(' '));
    std::vector<YDVideoEditModel::EditWord> spoken;
    const double each = 60.0 / 160;
    for (double start = 0.3; start + each < seconds; start += each)
        spoken.emplace_back(words[spoken.size() % std::size_t(words.size())], start, start + each * 0.85);
    return YDVideoEditModel::TranscriptWords(spoken);
}

// What the renderer writes for `project`, in bytes, and what the sheet estimates once it
// has measured the project's picture.
struct Sized {
    double written = 0;
    double estimated = 0;
};

Sized exportAndMeasure(const YDVideoEditModel::EditProject& project, const VideoRenderer::Media& media,
                       const LoadedSources& sources, const ExportSettings& settings, const QTemporaryDir& folder)
{
    const QUrl destination = QUrl::fromLocalFile(folder.filePath(QStringLiteral("export.mp4")));
    VideoRenderer::Environment environment;
    environment.temporaryFolder = folder.path();
    runtime::test::runTask(
        [&]() {
            return VideoRenderer({}, environment)
                .exportVideo({.project = project,
                              .media = media,
                              .images = {},
                              .masks = CutoutMasks{},
                              .settings = settings,
                              .features = YDVideoEditModel::VideoEditorFeatures::all,
                              .audioCleaner = AudioCleaner::create(folder.filePath("CleanAudio")),
                              .destination = destination,
                              .progress = [](double) {}});
        },
        180s);
    Sized sized;
    sized.written = double(QFileInfo(destination.toLocalFile()).size());
    QFile::remove(destination.toLocalFile());
    const auto picture = runtime::test::runTask(
        [&] { return ExportPictureSample::measure(project, sources, settings, folder.path()); }, 180s);
    EXPECT_TRUE(picture);
    double captionSeconds = 0;
    if (project.captions.enabled)
        for (const auto& line : YDVideoEditModel::captionLines(project))
            captionSeconds += line.end - line.start;
    const double seconds = YDVideoEditModel::timeline(project).duration;
    sized.estimated = double(settings.estimatedBytes(project.aspect, seconds, picture.value_or(0), captionSeconds));
    return sized;
}

} // namespace

// The sheet's estimate once it has measured the picture (in windows: the takes are longer
// than all of them) is within a quarter of the file the renderer writes: talking heads
// written by quality (this computer's camera, ffmpeg's default) and by a phone's fixed
// rate, a single colour as the project's spoken test movies have and a moving test
// pattern, with captions and without.
TEST(ExportSize, TheMeasuredEstimateIsNearTheFileOfShortTalkingHeads)
{
    const QStringList camera{"-c:v", "libx264", "-preset", "veryfast", "-crf", "20", "-g", "30"};
    const QStringList byFFmpeg{"-c:v", "libx264", "-preset", "medium", "-crf", "23"};
    const QStringList phone{"-c:v", "libx264", "-preset", "fast", "-b:v", "10M", "-maxrate", "12M", "-bufsize", "20M"};
    const struct {
        const char* kind;
        QString picture;
        QStringList encoder;
        ExportSettings settings;
        std::vector<bool> captions;
    } takes[] = {
        {"this computer's camera", talkingHead(3), camera, ExportSettings::standard, {false, true}},
        {"ffmpeg's default", talkingHead(3), byFFmpeg, ExportSettings::standard, {true}},
        {"a phone", talkingHead(6), phone, ExportSettings::standard, {false}},
        {"a single colour", QStringLiteral("color=c=gray:s=1080x1920:r=30"), byFFmpeg, ExportSettings::standard, {true}},
        {"a test pattern", QStringLiteral("testsrc2=s=1080x1920:r=30"), byFFmpeg, ExportSettings::standard, {false}},
    };
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const auto& take : takes) {
        const QString path = folder.filePath(QStringLiteral("take.mp4"));
        const std::string unwritten = writeTake(path, take.picture, take.encoder);
        ASSERT_TRUE(unwritten.empty()) << take.kind << ": " << unwritten;
        const auto asset = media::Asset::make(QUrl::fromLocalFile(path));
        const auto sources = runtime::test::runTask([&] { return LoadedSource::loadAll({{kExportSizeSource, asset}}); });
        const double seconds = sources.at(kExportSizeSource).duration;
        for (const bool captions : take.captions) {
            SCOPED_TRACE(::testing::Message() << take.kind << (captions ? ", with captions" : ""));
            YDVideoEditModel::EditProject project;
            project.aspect = EditAspect::ratio9x16;
            project.clips = {YDVideoEditModel::EditClip{
                .id = QUuid::createUuid(), .source = kExportSizeSource, .inPoint = 0, .outPoint = seconds}};
            project.transcripts.set(kExportSizeSource, spokenWords(seconds));
            project.captions.enabled = captions;
            const Sized sized = exportAndMeasure(project, {{kExportSizeSource, asset}}, sources, take.settings, folder);
            ASSERT_GT(sized.written, 0);
            const double written = sized.written, estimated = sized.estimated;
            EXPECT_GT(estimated / written, 0.75) << "estimated " << estimated << ", written " << written;
            EXPECT_LT(estimated / written, 1.25) << "estimated " << estimated << ", written " << written;
            std::printf("[size] %s%s: estimated %.0f, written %.0f (%.2f)\n", take.kind, captions ? ", with captions" : "",
                        estimated, written, estimated / written);
        }
        QFile::remove(path);
    }
    // Nothing of the measure is left behind.
    EXPECT_EQ(QDir(folder.path()).entryList({QStringLiteral("size-sample-*")}, QDir::Files), QStringList());
}

// An edit that cuts back and forth between two takes of one picture, as an auto edit cuts
// between takes of one framing: the encoder starts no new key frame at its cuts, and the
// estimate counts none.
TEST(ExportSize, TheMeasuredEstimateIsNearTheFileOfAnEditOfCutsBetweenTakes)
{
    const QUuid other = QUuid::fromString(QStringLiteral("{00000000-0000-4000-8000-000000000972}"));
    const QStringList camera{"-c:v", "libx264", "-preset", "veryfast", "-crf", "20", "-g", "30"};
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    VideoRenderer::Media media;
    for (const QUuid& id : {kExportSizeSource, other}) {
        const QString path = folder.filePath(id.toString(QUuid::Id128) + QStringLiteral(".mp4"));
        const std::string unwritten = writeTake(path, QStringLiteral("gradients=s=1080x1920:r=30:speed=0.002:seed=7"), camera);
        ASSERT_TRUE(unwritten.empty()) << unwritten;
        media[id] = media::Asset::make(QUrl::fromLocalFile(path));
    }
    const auto sources = runtime::test::runTask([&] { return LoadedSource::loadAll(media); });
    YDVideoEditModel::EditProject project;
    project.aspect = EditAspect::ratio9x16;
    project.captions.enabled = false;
    std::vector<YDVideoEditModel::EditClip> clips;
    for (int index = 0; index < 10; ++index)
        clips.push_back(YDVideoEditModel::EditClip{.id = QUuid::createUuid(),
                                                   .source = index % 2 == 0 ? kExportSizeSource : other,
                                                   .inPoint = 0.7 * index,
                                                   .outPoint = 0.7 * index + 0.7});
    project.clips = YDVideoEditModel::SharedList<YDVideoEditModel::EditClip>(clips);
    const Sized sized = exportAndMeasure(project, media, sources, ExportSettings::standard, folder);
    ASSERT_GT(sized.written, 0);
    std::printf("[size] cuts: estimated %.0f, written %.0f\n", sized.estimated, sized.written);
    EXPECT_GT(sized.estimated / sized.written, 0.75) << "estimated " << sized.estimated << ", written " << sized.written;
    EXPECT_LT(sized.estimated / sized.written, 1.25) << "estimated " << sized.estimated << ", written " << sized.written;
}
