// Generated edits rendered to real movie files and checked against the compositor's own
// frames. Set TOVO_KEEP_EXPORTS to a folder to keep the movies for a look.

#include "YDVideoEditorCore/composition/CompositionSlots.h"
#include "YDVideoEditorCore/render/renderer/VideoRenderer.h"
#include "YDVideoEditorCore/testing/DrawingScene.h"

#include "edit-model/YDVideoEditModel/Timeline.h"
#include "platform/layers/LayerEvaluator.h"
#include "platform/media/CompositionFrameReader.h"
#include "platform/media/VideoTrackReader.h"
#include "platform/media/testing/TestMedia.h"
#include "platform/mediaexport/FrameComposer.h"
#include "platform/runtime/testing/RunTask.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

#include <cmath>

using namespace YDVideoEditorCore;
using YDVideoEditModel::EditClip;
using YDVideoEditModel::EditFit;
using YDVideoEditModel::EditImage;
using YDVideoEditModel::EditProject;
using YDVideoEditModel::EditText;
using YDVideoEditModel::EditVideoLayer;
using YDVideoEditModel::EditWord;
using namespace std::chrono_literals;

namespace {

// Pads the number with zeros to the twelve digits of the last group, so uuid(901) ends in
// 000000000901. Fixed ids let the edit, the media map and the masks refer to the same source. The
// number must be non-negative, or the string is no longer a valid UUID.
QUuid uuid(int n)
{
    return QUuid::fromString(QStringLiteral("{00000000-0000-4000-8000-%1}").arg(n, 12, 10, QLatin1Char('0')));
}

const QUuid kTalk = uuid(901);
const QUuid kBroll = uuid(902);
const QUuid kBadge = uuid(950);
// Must agree with the resolution set in request() and the size expected in checkMovie(), since the
// reference frames are composed at this size.
const QSizeF kRender(720, 1280); // 9:16 at 720p

QImage badge()
{
    QImage image(200, 200, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined content, so the corners outside the circle must be cleared
    // explicitly. Both the export and the reference frame call this function, and they match only
    // if it draws the same picture each time.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QRadialGradient gradient(100, 100, 100);
    gradient.setColorAt(0, QColor("#FFD23F"));
    gradient.setColorAt(1, QColor("#F0457A"));
    painter.setBrush(gradient);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(0, 0, 200, 200);
    return image;
}

// Three cuts of a talk (plain with an L cut, twice as fast with a J cut, half as fast),
// a cut-out video layer, a text, an image, captions and cleaned, levelled sound: 4 s.
EditProject edit(const YDVideoEditModel::CaptionLook& look)
{
    EditProject project;
    EditClip first{.id = uuid(1), .source = kTalk, .inPoint = 0, .outPoint = 2, .audioTail = 0.3};
    EditClip fast{.id = uuid(2), .source = kTalk, .inPoint = 3, .outPoint = 5, .speed = 2, .audioLead = 0.3};
    EditClip slow{.id = uuid(3), .source = kTalk, .inPoint = 6, .outPoint = 6.5, .speed = 0.5, .zoom = 1.2};
    // Source length divided by speed gives the time each clip takes: 2 / 1 = 2 s, 2 / 2 = 1 s and
    // 0.5 / 0.5 = 1 s. The cuts therefore fall at 2 s and 3 s, and the edit ends at 4 s. The
    // frames picked in checkMovie() depend on these positions.
    project.clips = {first, fast, slow};
    EditVideoLayer layer(uuid(10), kBroll, 1, 0.5, 2.5, 1, 0.5, 1, 0.7, 0.72, 0.45);
    // Needs a mask for the same source, which masks() supplies under kBroll.
    layer.removeBackground = true;
    project.videos = {layer};
    project.texts = {EditText(uuid(20), "Three tips", 0, 4, 0.5, 0.1, 1.2, YDVideoEditModel::EditTextFont::rounded,
                              YDVideoEditModel::EditTextStyle::box, "#FFFFFF")};
    project.images = {EditImage(uuid(21), kBadge, 0.5, 3.5, 0.2, 0.25, 0.2)};
    // Word times count along the talk itself, not the edit. "tips" at 3.6 to 4.4 lies in the fast
    // clip, which starts at 3 in the source and at 2 s in the edit, so it is heard from 2 + 0.6 /
    // 2 = 2.3 s to 2.7 s. Each word falls inside a part of the talk that a clip uses.
    project.transcripts.set(kTalk, YDVideoEditModel::TranscriptWords{
                                       EditWord("Here", 0.1, 0.5), EditWord("are", 0.5, 0.8), EditWord("three", 0.8, 1.4),
                                       EditWord("quick", 3.1, 3.6), EditWord("tips", 3.6, 4.4),
                                       EditWord("today", 6.0, 6.4)});
    project.captions = YDVideoEditModel::EditCaptions(true, YDVideoEditModel::CaptionPreset::custom, std::nullopt, look,
                                                      0.7, 0.5, 0.86, 1);
    // These two switches are why the export is given an audio cleaner.
    project.audioCleanup.lowCut = true;
    project.audioCleanup.level = true;
    return project;
}

// The defaults double as the failure result: a file that cannot be probed reports zero length, no
// size and no sound, which fails the expectations in checkMovie().
struct Probe {
    double duration = 0;
    QString frameRate;
    int width = 0;
    int height = 0;
    bool hasAudio = false;
};

Probe probe(const QString& path)
{
    QProcess process;
    process.start("ffprobe", {"-v", "error", "-show_entries",
                              "stream=codec_type,width,height,r_frame_rate:format=duration", "-of", "json", path});
    Probe result;
    // False both on a timeout and when ffprobe could not be started, so the tool has to be on the
    // PATH for these tests to pass.
    if (!process.waitForFinished(20000))
        return result;
    const QJsonObject root = QJsonDocument::fromJson(process.readAllStandardOutput()).object();
    result.duration = root.value("format").toObject().value("duration").toString().toDouble();
    for (const QJsonValue stream : root.value("streams").toArray()) {
        const QJsonObject object = stream.toObject();
        if (object.value("codec_type") == "video") {
            // Kept as the fraction ffprobe prints, such as "30/1", so the rate can be compared
            // exactly.
            result.frameRate = object.value("r_frame_rate").toString();
            result.width = object.value("width").toInt();
            result.height = object.value("height").toInt();
        } else if (object.value("codec_type") == "audio") {
            result.hasAudio = true;
        }
    }
    return result;
}

// The top-level boxes of the file, in order.
QStringList boxes(const QString& path)
{
    // Each box starts with a four-byte big-endian size and a four-byte type. The size includes the
    // header, so adding it to the box's start leads to the next box without reading the content.
    QFile file(path);
    QStringList names;
    if (!file.open(QIODevice::ReadOnly))
        return names;
    qint64 at = 0;
    // Reads 16 bytes each time so that a 64-bit size is at hand if needed. A final box that starts
    // less than 16 bytes before the end is not listed.
    while (at + 16 <= file.size()) {
        file.seek(at);
        const QByteArray header = file.read(16);
        quint64 size = 0;
        for (int i = 0; i < 4; ++i)
            size = (size << 8) | quint8(header[i]);
        // A size of 1 means the real size follows the type as eight bytes. The 1 need not be
        // cleared first: eight shifts of eight bits push it out of the 64-bit value.
        if (size == 1)
            for (int i = 8; i < 16; ++i)
                size = (size << 8) | quint8(header[i]);
        names.append(QString::fromLatin1(header.mid(4, 4)));
        // Size 0 means the box runs to the end of the file, and 2 to 7 cannot even hold the
        // header. Stopping here also keeps the loop from standing still. The name has already been
        // added, so such a last box is still listed.
        if (size < 8)
            break;
        at += qint64(size);
    }
    return names;
}

// Peak signal-to-noise ratio in decibels over red, green and blue; higher means more alike. The
// second image is scaled to the first one's size, and alpha takes no part.
double psnr(const QImage& a, const QImage& b)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32).scaled(x.size());
    double sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int column = 0; column < x.width(); ++column) {
            const double dr = qRed(p[column]) - qRed(q[column]);
            const double dg = qGreen(p[column]) - qGreen(q[column]);
            const double db = qBlue(p[column]) - qBlue(q[column]);
            sum += dr * dr + dg * dg + db * db;
        }
    }
    const double mse = sum / (3.0 * x.width() * x.height());
    // Identical images would divide by zero, so they get 99. If every channel is off by 4, the
    // mean square is 16 and the result about 36.1 dB, just above the 35 that checkMovie() asks
    // for; off by 5 gives about 34.2 and fails.
    return mse == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mse);
}

// The source movies are written once for the whole suite, while output folders, progress list and
// cached reference belong to a single test. A test renders an edit with render(), then
// checkMovie() compares the file with frames that referenceFrame() composes directly from the same
// project, media and masks.
class EndToEndTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir_ = new QTemporaryDir();
        // Eight seconds of sound, because the last clip reads the talk up to 6.5 s.
        media::testing::writeTestMedia(path("talk.mp4"), {.width = 480, .height = 270, .frameCount = 240,
                                                          .h264 = true, .audioSeconds = 8, .channels = 2});
        media::testing::writeTestMedia(path("broll.mov"),
                                       {.width = 320, .height = 180, .frameCount = 120, .audioSeconds = 4,
                                        .toneFrequency = 660});
        // Same size and frame count as broll.mov, so each of its frames has a mask frame.
        media::testing::writeTestMedia(path("mask.mp4"), {.width = 320, .height = 180, .frameCount = 120});
    }
    // Deleting the QTemporaryDir also removes the folder with the generated movies.
    static void TearDownTestSuite() { delete dir_; }
    static QString path(const QString& name) { return dir_->filePath(name); }

    void SetUp() override { ASSERT_TRUE(out.isValid()); }

    VideoRenderer::Media media() const
    {
        return {{kTalk, media::Asset::make(QUrl::fromLocalFile(path("talk.mp4")))},
                {kBroll, media::Asset::make(QUrl::fromLocalFile(path("broll.mov")))}};
    }
    CutoutMasks masks() const
    {
        // The URL is worked out while the lambda is being created, so the task itself needs
        // nothing from the fixture.
        return runtime::test::runTask([url = QUrl::fromLocalFile(path("mask.mp4"))]() {
            return CutoutMasks::load({{kBroll, "v1", CutoutMethod::person, 0, 4, url}});
        });
    }
    QString keptPath(const QString& name) const
    {
        // With the variable set, movies go to that folder and outlive the test; otherwise they
        // vanish with its temporary folder.
        const QString keep = qEnvironmentVariable("TOVO_KEEP_EXPORTS");
        return keep.isEmpty() ? out.filePath(name) : QDir(keep).filePath(name);
    }

    // The edit with the badge and the masks, at 720p30 with every feature.
    VideoRenderer::ExportRequest request(const EditProject& project, std::shared_ptr<AudioCleaner> cleaner,
                                         QUrl destination, VideoRenderer::Progress progress)
    {
        // The 720p and 30 here are repeated in kRender, in the composition built by
        // referenceFrame() and in the numbers checkMovie() expects, so they have to change
        // together.
        return {.project = project,
                .media = media(),
                .images = {{kBadge, badge()}},
                .masks = masks(),
                .settings = YDVideoEditModel::ExportSettings(YDVideoEditModel::ExportSettings::Resolution::p720, 30),
                .features = YDVideoEditModel::VideoEditorFeatures::all,
                .audioCleaner = std::move(cleaner),
                .destination = std::move(destination),
                .progress = std::move(progress)};
    }

    ExportReport render(const EditProject& project, const QString& file, VideoRenderer::Options options)
    {
        const QUrl destination = QUrl::fromLocalFile(file);
        auto cleaner = AudioCleaner::create(out.filePath("CleanAudio"));
        // Blocks until the export is done, for at most 180 s. The progress callback appends to the
        // fixture's list, which is never cleared, so a second render in one test would add to the
        // first one's values.
        return runtime::test::runTask(
            [=, this]() {
                VideoRenderer::Environment environment;
                environment.temporaryFolder = temporary.path();
                return VideoRenderer(options, environment).exportVideo(
                    request(project, cleaner, destination, [this](double p) { progress.push_back(p); }));
            },
            180s);
    }

    // The compositor's own frame of the edit at `time`, with the overlay tree over it.
    QImage referenceFrame(const EditProject& project, double time)
    {
        // Built on the first call and reused without looking at the project again. Within one
        // test, every call must therefore pass the same project; the next test gets a new fixture
        // and an empty cache.
        if (!reference_) {
            const LoadedSources loaded =
                runtime::test::runTask([assets = media()]() { return LoadedSource::loadAll(assets); });
            const OverlayImages images{{kBadge, badge()}};
            const auto flats = OverlayLayerBuilder::flatOverlays(project, images, kRender);
            auto built = std::make_shared<BuiltComposition>(
                CompositionBuilder::build(project, loaded, 30, {}, {}, flats, masks(), kRender));
            // The order matters: these values fill the fields of Reference in the order they are
            // declared.
            reference_ = std::make_shared<Reference>(Reference{
                built, std::make_shared<media::CompositionFrameReader>(built->composition, built->videoComposition),
                std::make_shared<mediaexport::FrameComposer>(built->composition, built->videoComposition),
                layers::flatten(*OverlayLayerBuilder::emptyCache().overlayTree(project, images, 0, true, kRender))});
        }
        frames::VideoFrame frame =
            reference_->composer->compose(reference_->reader->framesAt(media::MediaTime::fromSeconds(time)));
        // Painting goes to a deep copy, so the overlays never end up in the composer's own image.
        QImage image = frame.image.copy();
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Only the overlays visible at this time are drawn, on top of the composed video.
        layers::paint(painter, layers::visibleElements(reference_->overlays, time));
        return image;
    }

    static QImage exportedFrame(const QString& file, double time)
    {
        auto tracks = runtime::test::runTask([file]() {
            return media::Asset::make(QUrl::fromLocalFile(file))->loadTracks(media::MediaType::video);
        });
        // The reader is built from an element of tracks, so that list has to stay in scope until
        // the frame has been fetched.
        media::VideoTrackReader reader(*tracks.front());
        return reader.frameAt(media::MediaTime::fromSeconds(time))->image;
    }

    void checkMovie(const EditProject& project, const QString& file)
    {
        const double duration = YDVideoEditModel::timeline(project).duration;
        const Probe probed = probe(file);
        // Allows one frame at 30 a second plus a millisecond, since a movie's length is made up of
        // whole frames and audio packets.
        EXPECT_NEAR(probed.duration, duration, 1.0 / 30 + 1e-3);
        EXPECT_EQ(probed.frameRate, "30/1");
        EXPECT_EQ(probed.width, 720);
        EXPECT_EQ(probed.height, 1280);
        EXPECT_TRUE(probed.hasAudio);
        const QStringList top = boxes(file);
        // Has to come first: indexOf() gives -1 for a missing name, so a file without "moov" would
        // pass the order check below. A failure here leaves checkMovie() and skips the frame
        // comparison, but the calling test goes on.
        ASSERT_TRUE(top.contains("moov") && top.contains("mdat")) << top.join(',').toStdString();
        // With the index ahead of the media data, a player can start before it has the whole file.
        EXPECT_LT(top.indexOf("moov"), top.indexOf("mdat")) << top.join(',').toStdString();
        // Frames inside each cut, under the layer, captions and overlays.
        for (const int frame : {9, 45, 75, 100, 118}) {
            // Frames 9 and 45 are 0.3 s and 1.5 s, in the first clip; 75 is 2.5 s, in the fast
            // one; 100 and 118 are about 3.33 s and 3.93 s, in the slow one. None sits on a cut.
            const double time = frame / 30.0;
            // The movie is read half a frame later, in the middle of the time that frame is shown,
            // so rounding of timestamps cannot pick its neighbour. Frame 45 is composed at 1.5 s
            // and read at about 1.517 s.
            const double value = psnr(exportedFrame(file, time + 0.5 / 30), referenceFrame(project, time));
            EXPECT_GT(value, 35.0) << "frame " << frame;
        }
    }

    // Keeps the built composition together with the reader and composer made from it, so that all
    // of them last as long as the cached reference.
    struct Reference {
        std::shared_ptr<BuiltComposition> built;
        std::shared_ptr<media::CompositionFrameReader> reader;
        std::shared_ptr<mediaexport::FrameComposer> composer;
        std::vector<layers::FlatElement> overlays;
    };
    inline static QTemporaryDir* dir_ = nullptr;
    std::shared_ptr<Reference> reference_;
    QTemporaryDir out;
    // The export's own scratch folder: other test programs export into the shared one
    // at the same time.
    QTemporaryDir temporary;
    std::vector<double> progress;
};

} // namespace

TEST_F(EndToEndTest, AnEditGoesToMPEG4ThroughTheOverlayPass)
{
    // The two export tests use different caption looks, so between them two caption styles are
    // rendered.
    const EditProject project = edit(YDVideoEditorCore::testing::sampleCaptionLooks()[0].second);
    const QString file = keptPath("edit-overlay-pass.mp4");
    const ExportReport report = render(project, file, {});
    // Default options must choose this path; the next test switches the tool off to get the other
    // one.
    EXPECT_EQ(report.path, ExportReport::Path::coreAnimation);
    EXPECT_TRUE(report.uncleanedAudio.empty());
    EXPECT_TRUE(report.uncutClips.isEmpty());
    ASSERT_FALSE(progress.empty());
    // The last progress value must be a full 1.0, not merely close to the end.
    EXPECT_DOUBLE_EQ(progress.back(), 1.0);
    checkMovie(project, file);
    // Nothing with the exporter's scratch prefix, file or folder, may remain after a finished
    // export.
    EXPECT_TRUE(QDir(temporary.path()).entryList({"ydvideoeditor-*"}).isEmpty());
}

TEST_F(EndToEndTest, AnEditGoesToQuickTimeWithItsOverlaysBurnedIn)
{
    const EditProject project = edit(YDVideoEditorCore::testing::sampleCaptionLooks()[1].second);
    const QString file = keptPath("edit-burned-in.mov");
    const ExportReport report = render(project, file, {.usesCoreAnimationTool = false});
    EXPECT_EQ(report.path, ExportReport::Path::burnedIn);
    // Compared with the same kind of reference as the overlay pass, so both ways of drawing
    // overlays are held to one picture.
    checkMovie(project, file);
    EXPECT_TRUE(QDir(temporary.path()).entryList({"ydvideoeditor-*"}).isEmpty());
}

TEST_F(EndToEndTest, CancellingAtEachStageLeavesNothingUnderTheFinalName)
{
    // Cleaning reports up to 0.2, the mix up to 0.28, the session after that.
    for (const double stage : {0.05, 0.22, 0.5}) {
        QTemporaryDir folder;
        // Hides the fixture's folder of the same name. Each stage gets new folders, so leftovers
        // from one cannot affect the next, and cleaned audio is not already there when the 0.05
        // stage needs cleaning to run.
        QTemporaryDir temporary;
        const QUrl destination = QUrl::fromLocalFile(folder.filePath("cancelled.mp4"));
        const EditProject project = edit(YDVideoEditorCore::testing::sampleCaptionLooks()[0].second);
        // Shared with the progress callback by pointer, so the flag stays valid for as long as any
        // copy of the callback exists, and atomic in case progress is reported from another
        // thread.
        auto crossed = std::make_shared<std::atomic<bool>>(false);
        VideoRenderer::Environment environment;
        environment.temporaryFolder = temporary.path();
        const VideoRenderer renderer({}, environment);
        auto cleaner = AudioCleaner::create(temporary.filePath("CleanAudio"));
        auto handle = runtime::spawnOnMain([=, this]() {
            return renderer.exportVideo(request(project, cleaner, destination, [crossed, stage](double p) {
                // Progress moves in steps and may never equal the stage exactly, so the first
                // value at or beyond it counts.
                if (p >= stage)
                    crossed->store(true);
            }));
        });
        // Also stops waiting if the export ends early, for example with an error. The check for a
        // cancellation below then fails at once instead of after two minutes.
        ASSERT_TRUE(runtime::test::runUntil([&] { return crossed->load() || handle.isFinished(); }, 120s));
        handle.cancel();
        // Cancelling must surface as this exception, not as a normal return with a report.
        EXPECT_THROW(runtime::test::runUntilDone(handle, 30s), runtime::CancellationError) << "at " << stage;
        // The session removes its temporary file on its own threads.
        EXPECT_TRUE(runtime::test::runUntil([&] { return QDir(folder.path()).isEmpty(); }, 10s)) << "at " << stage;
        // Only files count here; folders with the prefix are ignored, unlike in the checks after a
        // finished export.
        EXPECT_TRUE(QDir(temporary.path()).entryList({"ydvideoeditor-*"}, QDir::Files).isEmpty()) << "at " << stage;
    }
}
