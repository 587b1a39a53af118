#include "platform/mediaexport/ExportSession.h"
#include "platform/mediaexport/PictureQueue.h"

#include "platform/frames/CompositionRequest.h"
#include "platform/media/CompositionAudioReader.h"
#include "platform/media/VideoTrackReader.h"
#include "platform/media/testing/TestMedia.h"
#include "platform/runtime/testing/FullDisk.h"
#include "platform/runtime/testing/RunTask.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QPainter>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <map>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <utime.h>

namespace mediaexport {
namespace {

using media::MediaTime;
using media::MediaType;
using media::testing::readFrameNumber;
using runtime::test::runTask;

MediaTime frames30(std::int64_t n) { return MediaTime(n, 30); }

media::AssetTrackPtr loadTrack(const QString& path, MediaType type)
{
    auto asset = media::Asset::make(QUrl::fromLocalFile(path));
    auto tracks = runTask([asset, type] { return asset->loadTracks(type); });
    return tracks.empty() ? nullptr : tracks.front();
}

// The top-level boxes of an MPEG-4 or QuickTime file, in order.
std::vector<std::string> topLevelBoxes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    std::vector<std::string> boxes;
    qint64 at = 0;
    while (at + 8 <= file.size()) {
        file.seek(at);
        const QByteArray header = file.read(16);
        quint64 size = (quint64(quint8(header[0])) << 24) | (quint64(quint8(header[1])) << 16)
            | (quint64(quint8(header[2])) << 8) | quint64(quint8(header[3]));
        if (size == 1 && header.size() == 16) {
            size = 0;
            for (int i = 8; i < 16; ++i)
                size = (size << 8) | quint8(header[i]);
        }
        boxes.push_back(header.mid(4, 4).toStdString());
        if (size < 8)
            break;
        at += qint64(size);
    }
    return boxes;
}

// What ffprobe says of a file: its streams' fields by stream type ("video.codec_name")
// and its format's ("format.format_name"). One run per file: ffprobe starts slowly.
std::map<QString, QString> probe(const QString& path)
{
    QProcess process;
    process.start("ffprobe", {"-v", "error", "-show_entries",
                              "stream=codec_type,codec_name,codec_tag_string,pix_fmt,color_primaries,r_frame_rate,"
                              "sample_rate,channels:format=format_name",
                              "-of", "json", path});
    std::map<QString, QString> fields;
    if (!process.waitForFinished(20000))
        return fields;
    const QJsonObject root = QJsonDocument::fromJson(process.readAllStandardOutput()).object();
    for (const QJsonValue stream : root.value("streams").toArray()) {
        const QJsonObject object = stream.toObject();
        const QString type = object.value("codec_type").toString();
        for (auto it = object.begin(); it != object.end(); ++it)
            fields.emplace(type + "." + it.key(), it.value().isDouble() ? QString::number(it.value().toInt()) : it.value().toString());
    }
    fields["format.format_name"] = root.value("format").toObject().value("format_name").toString();
    return fields;
}

// A compositor that shows the first track's frame with a white square in its corner,
// or fails when the instruction says so.
class MarkingInstruction final : public media::VideoCompositionInstruction {
public:
    MarkingInstruction(media::MediaTimeRange range, media::TrackID track, bool fails)
        : range_(range), track_(track), fails_(fails)
    {
    }
    media::MediaTimeRange timeRange() const override { return range_; }
    bool enablePostProcessing() const override { return false; }
    bool containsTweening() const override { return true; }
    std::optional<std::vector<media::TrackID>> requiredSourceTrackIDs() const override
    {
        return std::vector<media::TrackID>{track_};
    }
    media::TrackID passthroughTrackID() const override { return media::kInvalidTrackID; }

    media::MediaTimeRange range_;
    media::TrackID track_;
    bool fails_;
};

class MarkingCompositor final : public frames::FrameCompositor {
public:
    void startVideoCompositionRequest(const std::shared_ptr<frames::CompositionRequest>& request) override
    {
        const auto* instruction = dynamic_cast<const MarkingInstruction*>(request->instruction().get());
        if (!instruction || instruction->fails_) {
            request->finish(std::make_exception_ptr(std::runtime_error("no frame today")));
            return;
        }
        QImage out = *request->newPixelBuffer();
        out.fill(Qt::black);
        if (const frames::VideoFrame* source = request->sourceFrame(instruction->track_)) {
            QPainter painter(&out);
            painter.drawImage(QRect(QPoint(0, 0), out.size()), source->image);
            painter.fillRect(QRect(out.width() - 20, out.height() - 20, 20, 20), Qt::white);
        }
        request->finish(frames::VideoFrame{out, request->compositionTime(), true});
    }
};

class ExportSessionTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        sources_ = new QTemporaryDir();
        media::testing::writeTestMedia(sources_->filePath("clip.mp4"),
                                       {.width = 160, .height = 96, .frameCount = 90, .frameNumberBars = true,
                                        .audioSeconds = 3, .channels = 2});
    }
    static void TearDownTestSuite()
    {
        delete sources_;
        sources_ = nullptr;
    }

    void SetUp() override
    {
        video_ = loadTrack(sources_->filePath("clip.mp4"), MediaType::video);
        audio_ = loadTrack(sources_->filePath("clip.mp4"), MediaType::audio);
        ASSERT_TRUE(video_ && audio_);
        // Two cuts: source 1-2 s, then source 0-0.5 s; the audio follows the pictures.
        composition_ = std::make_shared<media::Composition>();
        const auto v = composition_->addMutableTrack(MediaType::video);
        const auto a = composition_->addMutableTrack(MediaType::audio);
        for (const auto& [track, source] : {std::pair{v, video_}, std::pair{a, audio_}}) {
            track->insertTimeRange({frames30(30), frames30(30)}, source, MediaTime::zero());
            track->insertTimeRange({frames30(0), frames30(15)}, source, frames30(30));
        }
        videoTrackID_ = v->trackID();
        auto instruction = std::make_shared<media::StandardVideoCompositionInstruction>();
        instruction->setTimeRange({MediaTime::zero(), frames30(45)});
        instruction->setLayerInstructions({media::LayerInstruction(v->trackID())});
        videoComposition_ = std::make_shared<media::VideoComposition>();
        videoComposition_->setRenderSize(QSizeF(160, 96));
        videoComposition_->setFrameDuration(MediaTime(1, 30));
        videoComposition_->setInstructions({instruction});
    }

    QString output(const QString& name) const { return out_.filePath(name); }
    // Files in the output folder: the finished movie and nothing else.
    QStringList leftovers() const
    {
        return QDir(out_.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    std::shared_ptr<ExportSession> session(ExportPreset preset = ExportPreset::highestQuality) const
    {
        auto made = ExportSession::make(composition_, preset);
        made->setVideoComposition(videoComposition_);
        made->setShouldOptimizeForNetworkUse(true);
        return made;
    }

    // An export of cuts (source start frame, frame count) in a row, sound following.
    std::shared_ptr<ExportSession> cutsSession(const std::vector<std::pair<int, int>>& cuts) const
    {
        auto composition = std::make_shared<media::Composition>();
        const auto v = composition->addMutableTrack(MediaType::video);
        const auto a = composition->addMutableTrack(MediaType::audio);
        MediaTime at = MediaTime::zero();
        for (const auto& [start, count] : cuts) {
            v->insertTimeRange({MediaTime(start, 30), MediaTime(count, 30)}, video_, at);
            a->insertTimeRange({MediaTime(start, 30), MediaTime(count, 30)}, audio_, at);
            at = at + MediaTime(count, 30);
        }
        auto made = ExportSession::make(composition, ExportPreset::highestQuality);
        made->setVideoComposition(showing(v->trackID(), composition->duration()));
        return made;
    }

    // One instruction showing `track` from the start for `length`, at 160 × 96 and 30 fps.
    static std::shared_ptr<media::VideoComposition> showing(media::TrackID track, MediaTime length)
    {
        auto instruction = std::make_shared<media::StandardVideoCompositionInstruction>();
        instruction->setTimeRange({MediaTime::zero(), length});
        instruction->setLayerInstructions({media::LayerInstruction(track)});
        auto videoComposition = std::make_shared<media::VideoComposition>();
        videoComposition->setRenderSize(QSizeF(160, 96));
        videoComposition->setFrameDuration(MediaTime(1, 30));
        videoComposition->setInstructions({instruction});
        return videoComposition;
    }

    static void exportNow(const std::shared_ptr<ExportSession>& session, const QString& path)
    {
        const QUrl url = QUrl::fromLocalFile(path);
        runTask([session, url] { return session->exportTo(url, ExportSession::fileTypeFor(url)); }, std::chrono::seconds(60));
    }

    static QTemporaryDir* sources_;
    QTemporaryDir out_;
    media::AssetTrackPtr video_;
    media::AssetTrackPtr audio_;
    std::shared_ptr<media::Composition> composition_;
    std::shared_ptr<media::VideoComposition> videoComposition_;
    media::TrackID videoTrackID_ = 0;
};

QTemporaryDir* ExportSessionTest::sources_ = nullptr;

TEST(ExportSessionFileTypes, followTheExtension)
{
    EXPECT_EQ(ExportSession::fileTypeFor(QUrl::fromLocalFile("/tmp/a.MOV")), OutputFileType::quickTimeMovie);
    EXPECT_EQ(ExportSession::fileTypeFor(QUrl::fromLocalFile("/tmp/a.mov")), OutputFileType::quickTimeMovie);
    EXPECT_EQ(ExportSession::fileTypeFor(QUrl::fromLocalFile("/tmp/a.mp4")), OutputFileType::mpeg4);
    EXPECT_EQ(ExportSession::fileTypeFor(QUrl::fromLocalFile("/tmp/a.m4v")), OutputFileType::mpeg4);
    EXPECT_EQ(ExportSession::fileTypeFor(QUrl::fromLocalFile("/tmp/a")), OutputFileType::mpeg4);
    EXPECT_EQ(ExportSession::fileTypeFor(QUrl::fromLocalFile("/tmp/x.mov/a")), OutputFileType::mpeg4);
}

TEST_F(ExportSessionTest, writesMoviesThatProbeRightWithTheRightFrames)
{
    struct Case {
        const char* name;
        ExportPreset preset;
        const char* codec;
        const char* tag;
        const char* container;
    };
    const Case cases[] = {
        {"cut.mp4", ExportPreset::highestQuality, "h264", "avc1", "mov,mp4,m4a,3gp,3g2,mj2"},
        {"cut.mov", ExportPreset::highestQuality, "h264", "avc1", "mov,mp4,m4a,3gp,3g2,mj2"},
        {"cut-hevc.mp4", ExportPreset::hevcHighestQuality, "hevc", "hvc1", "mov,mp4,m4a,3gp,3g2,mj2"},
    };
    for (const Case& c : cases) {
        auto exporting = session(c.preset);
        exportNow(exporting, output(c.name));
        EXPECT_EQ(exporting->status(), ExportSession::Status::completed) << c.name;
        EXPECT_DOUBLE_EQ(exporting->progress(), 1.0);
        const QString path = output(c.name);

        // The index comes before the media.
        const auto boxes = topLevelBoxes(path);
        const auto moov = std::find(boxes.begin(), boxes.end(), "moov");
        const auto mdat = std::find(boxes.begin(), boxes.end(), "mdat");
        ASSERT_NE(moov, boxes.end()) << c.name;
        ASSERT_NE(mdat, boxes.end()) << c.name;
        EXPECT_LT(moov - boxes.begin(), mdat - boxes.begin()) << c.name;
        EXPECT_EQ(boxes.front(), "ftyp") << c.name;

        // As the media layer sees it.
        const auto video = loadTrack(path, MediaType::video);
        const auto audio = loadTrack(path, MediaType::audio);
        ASSERT_TRUE(video && audio) << c.name;
        EXPECT_EQ(video->naturalSize, QSizeF(160, 96));
        EXPECT_NEAR(video->timeRange.duration.seconds(), 1.5, 1.0 / 30 + 1e-6) << c.name;
        EXPECT_NEAR(video->nominalFrameRate, 30, 0.01) << c.name;
        EXPECT_NEAR(audio->timeRange.duration.seconds(), 1.5, 0.05) << c.name;

        // As ffprobe sees it.
        const auto probed = probe(path);
        const std::map<QString, QString> expected = {
            {"video.codec_name", c.codec},     {"video.codec_tag_string", c.tag}, {"video.pix_fmt", "yuv420p"},
            {"video.color_primaries", "bt709"}, {"video.r_frame_rate", "30/1"},    {"audio.codec_name", "aac"},
            {"audio.sample_rate", "48000"},     {"audio.channels", "2"},           {"format.format_name", c.container},
        };
        for (const auto& [key, value] : expected) {
            const auto found = probed.find(key);
            EXPECT_EQ(found == probed.end() ? QString("(none)") : found->second, value) << c.name << ' ' << key.toStdString();
        }

        // The frames of both cuts, where they belong.
        media::VideoTrackReader reader(*video);
        for (const auto& [frame, source] : std::vector<std::pair<int, int>>{{0, 30}, {29, 59}, {30, 0}, {44, 14}}) {
            const auto picture = reader.frameAt(frames30(frame));
            ASSERT_TRUE(picture) << c.name << ' ' << frame;
            EXPECT_EQ(readFrameNumber(picture->image), source) << c.name << ' ' << frame;
        }
    }
    EXPECT_EQ(leftovers(), QStringList({"cut-hevc.mp4", "cut.mov", "cut.mp4"}));
}

TEST_F(ExportSessionTest, aVideoEndingBeforeItsSoundHoldsItsLastPictureThroughTheExport)
{
    // One picture over three seconds of sound; the cut from 1 s to 2.5 s laid in as an
    // edit lays a clip: what each track holds of the window.
    const QString still = sources_->filePath("still.mp4");
    media::testing::writeTestMedia(still, {.width = 160, .height = 96, .frameCount = 1, .frameNumberBars = true,
                                           .audioSeconds = 3, .channels = 2});
    const auto video = loadTrack(still, MediaType::video);
    const auto audio = loadTrack(still, MediaType::audio);
    ASSERT_TRUE(video && audio);
    const media::MediaTimeRange window{MediaTime(1, 1), frames30(45)};
    auto composition = std::make_shared<media::Composition>();
    const auto v = composition->addMutableTrack(MediaType::video);
    v->insertTimeRange(window.intersection(video->timeRange), video, MediaTime::zero());
    composition->addMutableTrack(MediaType::audio)
        ->insertTimeRange(window.intersection(audio->timeRange), audio, MediaTime::zero());
    auto exporting = ExportSession::make(composition, ExportPreset::highestQuality);
    exporting->setVideoComposition(showing(v->trackID(), frames30(45)));
    exportNow(exporting, output("still.mp4"));
    ASSERT_EQ(exporting->status(), ExportSession::Status::completed);

    const auto exported = loadTrack(output("still.mp4"), MediaType::video);
    ASSERT_TRUE(exported);
    EXPECT_NEAR(exported->timeRange.duration.seconds(), 1.5, 1e-3);
    EXPECT_NEAR(loadTrack(output("still.mp4"), MediaType::audio)->timeRange.duration.seconds(), 1.5, 0.05);
    media::VideoTrackReader reader(*exported);
    for (int frame = 0; frame < 45; ++frame) {
        const auto picture = reader.frameAt(frames30(frame));
        ASSERT_TRUE(picture) << frame;
        EXPECT_EQ(readFrameNumber(picture->image), 0) << frame;
    }
}

TEST_F(ExportSessionTest, theExportedSoundIsTheMix)
{
    auto mix = std::make_shared<media::AudioMix>();
    media::AudioMixInputParameters quiet(composition_->tracks(MediaType::audio).front()->trackID());
    quiet.setVolume(0.25f, MediaTime::zero());
    mix->setInputParameters({quiet});
    auto exporting = session();
    exporting->setAudioMix(mix);
    exportNow(exporting, output("quiet.mp4"));

    // Read back as a composition of the file, against the source at full volume.
    const auto measure = [](const media::AssetTrackPtr& track, MediaTime start) {
        auto composition = std::make_shared<media::Composition>();
        composition->addMutableTrack(MediaType::audio)->insertTimeRange({start, MediaTime(1, 2)}, track, MediaTime::zero());
        media::CompositionAudioReader reader(composition, nullptr, {MediaTime::zero(), MediaTime(1, 2)});
        std::vector<float> chunk;
        double sum = 0;
        std::int64_t count = 0;
        while (reader.read(chunk, 4800)) {
            for (float s : chunk)
                sum += double(s) * s;
            count += static_cast<std::int64_t>(chunk.size());
        }
        return std::sqrt(sum / double(std::max<std::int64_t>(count, 1)));
    };
    const auto exported = loadTrack(output("quiet.mp4"), MediaType::audio);
    ASSERT_TRUE(exported);
    EXPECT_NEAR(measure(exported, MediaTime(1, 4)) / measure(audio_, MediaTime(5, 4)), 0.25, 0.02);
}

// Decodes a file's sound with the ffmpeg program, which honours the encoder delay an
// MPEG-4 file declares: mono float at 48 kHz, on the file's own timeline from zero (sound
// before zero left out).
std::vector<float> soundOf(const QString& path)
{
    const QString raw = path + ".f32";
    if (!media::testing::runFfmpeg({"-copyts", "-i", path, "-map", "0:a:0", "-af", "aresample=async=1:first_pts=0", "-ac",
                                    "1", "-ar", "48000", "-f", "f32le", raw})
             .isEmpty())
        return {};
    QFile file(raw);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    std::vector<float> samples(static_cast<std::size_t>(bytes.size()) / sizeof(float));
    std::memcpy(samples.data(), bytes.constData(), samples.size() * sizeof(float));
    return samples;
}

// Cuts of a take whose only sounds are chirps, each starting at a cut's first sample and
// at sample offsets that fall all over the source's AAC frames (of 1024): in the export
// each chirp must start at its cut's first sample, whole, since a decoder opened at the
// cut with nothing before it gets its first frame wrong.
TEST_F(ExportSessionTest, eachCutsSoundStartsAtItsFirstSampleInTheExport)
{
    constexpr int kRate = 48000;
    constexpr int kChirp = 480; // 10 ms, sweeping 500 Hz to 4.5 kHz: one sharp match
    constexpr int kCut = 19200;
    // Source sample of each cut's start, in edit order (out of the source's order, so
    // each cut is reached by a seek); 0 and 131072 lie on a frame's first sample.
    const std::vector<std::int64_t> starts = {60517, 0, 131072, 12000, 170001, 97023, 1023};
    QString chirps = "0";
    for (const std::int64_t start : starts)
        chirps += QStringLiteral("+between(n,%1,%2)*0.8*sin(2*PI*(500+200000*(n-%1)/48000)*(n-%1)/48000)")
                      .arg(start)
                      .arg(start + kChirp - 1);
    const QString take = out_.filePath("chirps.mp4");
    ASSERT_EQ(media::testing::runFfmpeg({"-f", "lavfi", "-i", "color=black:size=160x96:rate=30:duration=4", "-f",
                                         "lavfi", "-i", "aevalsrc=exprs='" + chirps + "|" + chirps + "':s=48000:d=4",
                                         "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a",
                                         "aac", "-b:a", "192k", "-shortest", take}),
              QString());
    const auto video = loadTrack(take, MediaType::video);
    const auto audio = loadTrack(take, MediaType::audio);
    ASSERT_TRUE(video && audio);
    auto composition = std::make_shared<media::Composition>();
    const auto v = composition->addMutableTrack(MediaType::video);
    const auto a = composition->addMutableTrack(MediaType::audio);
    for (std::size_t k = 0; k < starts.size(); ++k) {
        const media::MediaTimeRange range{MediaTime(starts[k], kRate), MediaTime(kCut, kRate)};
        const MediaTime at(static_cast<std::int64_t>(k) * kCut, kRate);
        v->insertTimeRange(range, video, at);
        a->insertTimeRange(range, audio, at);
    }
    auto exporting = ExportSession::make(composition, ExportPreset::highestQuality);
    exporting->setVideoComposition(showing(v->trackID(), composition->duration()));
    exportNow(exporting, output("joins.mp4"));

    const std::vector<float> source = soundOf(take);
    const std::vector<float> exported = soundOf(output("joins.mp4"));
    ASSERT_GE(exported.size(), starts.size() * kCut);
    // How well `exported` from `at` matches the source's chirp at `start`: 1 for the same
    // sound at the same loudness.
    const auto match = [&](std::int64_t at, std::int64_t start) {
        double both = 0, ours = 0, theirs = 0;
        for (int i = 0; i < kChirp; ++i) {
            const float x = at + i >= 0 && at + i < std::int64_t(exported.size()) ? exported[std::size_t(at + i)] : 0;
            const float y = source[std::size_t(start + i)];
            both += double(x) * y;
            ours += double(x) * x;
            theirs += double(y) * y;
        }
        return both / std::max(std::max(ours, theirs), 1e-12);
    };
    for (std::size_t k = 0; k < starts.size(); ++k) {
        const std::int64_t at = static_cast<std::int64_t>(k) * kCut;
        std::int64_t best = 0;
        for (std::int64_t shift = -kChirp; shift <= kChirp; ++shift)
            if (match(at + shift, starts[k]) > match(at + best, starts[k]))
                best = shift;
        EXPECT_EQ(best, 0) << "cut " << k << " from source sample " << starts[k];
        EXPECT_GT(match(at, starts[k]), 0.9) << "cut " << k << " from source sample " << starts[k];
    }
}

// How many samples later than in `reference` the stretch of `reference` from `from` for
// `length` samples lies in `heard`: the lag of the best match within `reach`.
std::int64_t lagOf(const std::vector<float>& reference, const std::vector<float>& heard, std::int64_t from,
                   std::int64_t length, std::int64_t at, std::int64_t reach)
{
    std::int64_t best = 0;
    double bestScore = -1;
    for (std::int64_t lag = -reach; lag <= reach; ++lag) {
        double score = 0;
        for (std::int64_t i = 0; i < length; ++i) {
            const std::int64_t j = at + i + lag;
            if (j >= 0 && j < std::int64_t(heard.size()))
                score += double(reference[std::size_t(from + i)]) * heard[std::size_t(j)];
        }
        if (score > bestScore) {
            bestScore = score;
            best = lag;
        }
    }
    return best;
}

// The sound of a WebM take written by writeNumberedWebm, as its source made it: a chirp
// from 0.25 s on, at 48 kHz.
std::vector<float> numberedWebmSound()
{
    std::vector<float> sound(2 * 48000);
    for (std::size_t i = 0; i < sound.size(); ++i) {
        const double t = double(i) / 48000;
        sound[i] = t >= 0.25 ? float(0.6 * std::sin(2 * M_PI * t * t * 900)) : 0.0f;
    }
    return sound;
}

// Writes a 2 s WebM take of VP8 pictures at 30 fps, each showing its index in bars
// (readFrameNumber), the first `pictureStart` seconds after its sound's start, and Opus
// sound (numberedWebmSound); `options` go to the encode. Empty when ffmpeg made it, else
// its complaint.
QString writeNumberedWebm(const QString& path, double pictureStart, const QStringList& options)
{
    const QString numbered = "color=c=black:s=160x96:r=30:d=2,format=yuv420p,"
                             "geq=lum='if(lt(Y,H/2),16+219*mod(floor(N/pow(2,floor(X*10/W))),2),16)':cb=128:cr=128";
    return media::testing::runFfmpeg(
        QStringList{"-itsoffset", QString::number(pictureStart), "-f", "lavfi", "-i", numbered, "-f", "lavfi", "-i",
                    "aevalsrc='0.6*sin(2*PI*t*t*900)*gte(t,0.25)':s=48000:d=2", "-c:v", "libvpx", "-b:v", "300k",
                    "-c:a", "libopus", "-b:a", "128k"}
        + options + QStringList{path});
}

// A WebM take's picture and sound play on one zero, the sound where ffmpeg plays it (its
// 312-sample pre-skip left out at the take's start only): every exported picture is the
// source picture taken with the sound exported under it. libavformat 59.27 wrote the
// Opus sound's codec delay but left it out of the sound's times, so as read the sound
// lies 6.5 ms before its picture (and, moving every stream on to start at zero, it puts
// the picture 7 ms after zero): known by its name or, without it, by that shape; a writer
// that puts the delay into the sound's times (here a copy of the first take, its sound's
// times moved on by the delay) is read as its times say. The exported frames fall 4 ms
// from a picture's start, so a picture 6.5 ms off shows its neighbour. The sound of each
// cut, from the take's start or after a seek, lies where ffmpeg plays it within the
// file's millisecond times (half of one: ffmpeg lays each frame on from the one before,
// where the export follows each packet's time).
TEST_F(ExportSessionTest, aWebmTakesPictureAndSoundShareOneZero)
{
    const struct {
        const char* writer;
        QStringList options;
        bool delayInTheSound; // copied by a writer that puts the delay into the sound's times
        double pictureStart;
        QStringList starts; // each stream's first time as ffprobe reads it, in ms
    } takes[] = {
        {"libavformat 59.27, named", {}, false, 0, {"vp8,7", "opus,-7"}},
        {"libavformat 59.27, nameless", {"-fflags", "+bitexact"}, false, 0, {"vp8,7", "opus,-7"}},
        {"libavformat 59.27, nameless, its times not moved to start at zero",
         {"-fflags", "+bitexact", "-avoid_negative_ts", "disabled"},
         false,
         0,
         {"vp8,0", "opus,-13"}},
        {"a writer that puts the delay into the sound's times", {}, true, 0, {"vp8,0", "opus,-7"}},
        {"libavformat 59.27, its picture from 0.1 s", {}, false, 0.1, {"vp8,107", "opus,-7"}},
    };
    const std::vector<float> content = numberedWebmSound();
    constexpr int kRate = 48000;
    // Source 1.004 s on at 0, the take's start at 0.804 s, 0.108 s on at 1.604 s: the later
    // two seek back a reader that has read on from elsewhere. The exported frames show the
    // first and the last 4 ms after a source picture's start, the second 4 ms before one.
    const struct {
        MediaTime source;
        MediaTime length;
        MediaTime at;
    } clips[] = {{MediaTime(1004, 1000), MediaTime(804, 1000), MediaTime::zero()},
                 {MediaTime::zero(), MediaTime(4, 5), MediaTime(804, 1000)},
                 {MediaTime(108, 1000), MediaTime(4, 5), MediaTime(1604, 1000)}};
    for (const auto& test : takes) {
        SCOPED_TRACE(test.writer);
        const QString take = out_.filePath("take.webm");
        QFile::remove(take);
        if (test.delayInTheSound) {
            const QString written = out_.filePath("written.webm");
            QFile::remove(written);
            ASSERT_EQ(writeNumberedWebm(written, test.pictureStart, test.options), QString());
            ASSERT_EQ(media::testing::runFfmpeg({"-copyts", "-itsoffset", "0.007", "-i", written, "-itsoffset", "-0.007",
                                                 "-i", written, "-map", "1:v", "-map", "0:a", "-c", "copy", "-fflags",
                                                 "+bitexact", take}),
                      QString());
        } else {
            ASSERT_EQ(writeNumberedWebm(take, test.pictureStart, test.options), QString());
        }
        ASSERT_EQ(media::testing::probeFile(take, "stream=codec_name,start_pts"), test.starts) << "not the take meant";
        const auto video = loadTrack(take, MediaType::video);
        const auto audio = loadTrack(take, MediaType::audio);
        ASSERT_TRUE(video && audio);
        auto composition = std::make_shared<media::Composition>();
        const auto v = composition->addMutableTrack(MediaType::video);
        const auto a = composition->addMutableTrack(MediaType::audio);
        for (const auto& clip : clips) {
            v->insertTimeRange({clip.source, clip.length}, video, clip.at);
            a->insertTimeRange({clip.source, clip.length}, audio, clip.at);
        }
        auto exporting = ExportSession::make(composition, ExportPreset::highestQuality);
        exporting->setVideoComposition(showing(v->trackID(), composition->duration()));
        QFile::remove(output("take.mp4"));
        exportNow(exporting, output("take.mp4"));

        const std::vector<float> heard = soundOf(take);
        const std::vector<float> exported = soundOf(output("take.mp4"));
        ASSERT_GT(heard.size(), 90000u);
        ASSERT_GT(exported.size(), 110000u);
        media::VideoTrackReader pictures(*loadTrack(output("take.mp4"), MediaType::video));
        for (const auto& clip : clips) {
            SCOPED_TRACE(QStringLiteral("the cut from %1 s").arg(clip.source.seconds()).toStdString());
            // A chirp matches itself at one lag only: 0.2 s of it 0.3 s into the cut.
            const auto sample = [](const MediaTime& time) { return time.convertScale(kRate).value() + 14400; };
            const std::int64_t later = lagOf(heard, exported, sample(clip.source), 9600, sample(clip.at), 600);
            EXPECT_NEAR(double(later), 0, 24) << "samples after ffmpeg's reading of the take";
            // The sound's own moment at the cut's start, in seconds of the source.
            const double moment =
                clip.source.seconds() - double(lagOf(content, exported, sample(clip.source), 9600, sample(clip.at), 600)) / kRate;
            QStringList wrong;
            const auto firstFrame = [](const MediaTime& time) { return std::int64_t(std::ceil(time.seconds() * 30)); };
            for (std::int64_t frame = firstFrame(clip.at); frame < firstFrame(clip.at + clip.length); ++frame) {
                const double heardFrom = moment + (double(frame) / 30 - clip.at.seconds());
                // Before its first picture a take shows that picture.
                const int expected = std::max(0, int(std::floor((heardFrom - test.pictureStart) * 30)));
                const auto picture = pictures.frameAt(MediaTime(frame, 30));
                const int shown = picture ? readFrameNumber(picture->image) : -1;
                if (shown != expected)
                    wrong << QStringLiteral("%1: %2 for %3").arg(frame).arg(shown).arg(expected);
            }
            EXPECT_EQ(wrong.join(", ").toStdString(), "")
                << "exported frame: the source picture shown for the one its sound is of, the sound from " << moment << " s";
        }
    }
}

TEST_F(ExportSessionTest, aCustomCompositorDrawsEveryFrame)
{
    auto video = std::make_shared<media::VideoComposition>(*videoComposition_);
    video->setCustomVideoCompositorClass(media::VideoCompositorClass{
        "marking", [] { return std::make_shared<MarkingCompositor>(); }});
    video->setInstructions({std::make_shared<MarkingInstruction>(media::MediaTimeRange{MediaTime::zero(), frames30(45)},
                                                                 videoTrackID_, false)});
    auto exporting = session();
    exporting->setVideoComposition(video);
    exportNow(exporting, output("marked.mp4"));
    media::VideoTrackReader reader(*loadTrack(output("marked.mp4"), MediaType::video));
    const auto picture = reader.frameAt(frames30(31));
    ASSERT_TRUE(picture);
    EXPECT_EQ(readFrameNumber(picture->image), 1);
    EXPECT_GT(qGray(picture->image.pixel(150, 86)), 200);

    // A compositor that fails a frame fails the export, and nothing is left behind.
    video->setInstructions({std::make_shared<MarkingInstruction>(media::MediaTimeRange{MediaTime::zero(), frames30(45)},
                                                                 videoTrackID_, true)});
    auto failing = session();
    failing->setVideoComposition(video);
    try {
        exportNow(failing, output("failed.mp4"));
        ADD_FAILURE() << "the export succeeded";
    } catch (const ExportError& error) {
        EXPECT_EQ(error.code(), ExportError::Code::compositorFailed);
        EXPECT_STREQ(error.what(), "no frame today");
    }
    EXPECT_EQ(failing->status(), ExportSession::Status::failed);
    EXPECT_EQ(leftovers(), QStringList({"marked.mp4"}));
}

TEST_F(ExportSessionTest, theOverlayPassDrawsOverEveryFrameAndItsFailureFailsTheExport)
{
    auto exporting = session();
    std::atomic<int> calls{0};
    exporting->setOverlayPass([&](QImage& frame, const MediaTime& time) {
        ++calls;
        EXPECT_EQ(frame.size(), QSize(160, 96));
        QPainter painter(&frame);
        painter.fillRect(QRect(0, 60, 40, 36), time < frames30(30) ? Qt::white : Qt::black);
    });
    exportNow(exporting, output("overlay.mp4"));
    EXPECT_EQ(calls.load(), 45);
    media::VideoTrackReader reader(*loadTrack(output("overlay.mp4"), MediaType::video));
    EXPECT_GT(qGray(reader.frameAt(frames30(10))->image.pixel(20, 80)), 200);
    EXPECT_LT(qGray(reader.frameAt(frames30(40))->image.pixel(20, 80)), 40);

    auto failing = session();
    failing->setOverlayPass([](QImage&, const MediaTime&) { throw std::runtime_error("no overlay"); });
    EXPECT_THROW(exportNow(failing, output("failed.mp4")), ExportError);
    try {
        std::rethrow_exception(failing->error());
    } catch (const ExportError& error) {
        EXPECT_EQ(error.code(), ExportError::Code::overlayFailed);
    }
    EXPECT_EQ(leftovers(), QStringList({"overlay.mp4"}));
}

TEST_F(ExportSessionTest, cancellingAtAnyStageLeavesTheEarlierFileAndNothingElse)
{
    const QString destination = output("movie.mp4");
    {
        QFile earlier(destination);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("the user's earlier file");
    }
    // Cancelled before the start, on the first frame, in the middle, on the last frame.
    for (int at : {-1, 0, 20, 44}) {
        auto exporting = session();
        if (at < 0)
            exporting->cancelExport();
        std::atomic<int> frame{0};
        exporting->setOverlayPass([&, at](QImage&, const MediaTime&) {
            if (frame++ == at)
                exporting->cancelExport();
        });
        EXPECT_THROW(exportNow(exporting, destination), runtime::CancellationError) << at;
        EXPECT_EQ(exporting->status(), ExportSession::Status::cancelled) << at;
        EXPECT_EQ(leftovers(), QStringList({"movie.mp4"})) << at;
        QFile earlier(destination);
        ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
        EXPECT_EQ(earlier.readAll(), "the user's earlier file") << at;
    }

    // Cancelling the task that awaits the export cancels it.
    auto exporting = session();
    std::atomic<bool> started{false};
    exporting->setOverlayPass([&](QImage&, const MediaTime&) { started = true; });
    const QUrl url = QUrl::fromLocalFile(destination);
    auto handle = runtime::spawnOnMain([exporting, url] { return exporting->exportTo(url, OutputFileType::mpeg4); });
    ASSERT_TRUE(runtime::test::runUntil([&] { return started.load(); }, std::chrono::seconds(20)));
    handle.cancel();
    EXPECT_THROW(runtime::test::runUntilDone(handle, std::chrono::seconds(20)), runtime::CancellationError);
    EXPECT_EQ(leftovers(), QStringList({"movie.mp4"}));

    // A finished export replaces the earlier file, and cancelling it afterwards changes nothing.
    auto finishing = session();
    exportNow(finishing, destination);
    finishing->cancelExport();
    EXPECT_EQ(finishing->status(), ExportSession::Status::completed);
    EXPECT_TRUE(loadTrack(destination, MediaType::video));
}

TEST_F(ExportSessionTest, refusesWhatItCannotWrite)
{
    // A folder that does not exist.
    try {
        exportNow(session(), out_.filePath("missing/movie.mp4"));
        ADD_FAILURE() << "the export succeeded";
    } catch (const ExportError& error) {
        EXPECT_EQ(error.code(), ExportError::Code::cannotWrite);
    }
    // Nothing to export.
    auto empty = ExportSession::make(std::make_shared<media::Composition>(), ExportPreset::highestQuality);
    try {
        exportNow(empty, output("empty.mp4"));
        ADD_FAILURE() << "the export succeeded";
    } catch (const ExportError& error) {
        EXPECT_EQ(error.code(), ExportError::Code::invalidSettings);
    }
    // A source that went missing.
    auto gone = std::make_shared<media::AssetTrack>(*video_);
    gone->url = QUrl::fromLocalFile(out_.filePath("gone.mp4"));
    auto missing = std::make_shared<media::Composition>();
    missing->addMutableTrack(MediaType::video)->insertTimeRange({MediaTime::zero(), frames30(10)}, gone, MediaTime::zero());
    try {
        exportNow(ExportSession::make(missing, ExportPreset::highestQuality), output("missing.mp4"));
        ADD_FAILURE() << "the export succeeded";
    } catch (const ExportError& error) {
        EXPECT_EQ(error.code(), ExportError::Code::cannotRead);
    }
    // A session exports once.
    auto once = session();
    once->setTimeRange({MediaTime::zero(), frames30(3)});
    exportNow(once, output("short.mp4"));
    EXPECT_THROW(exportNow(once, output("again.mp4")), ExportError);
    EXPECT_EQ(leftovers(), QStringList({"short.mp4"}));
}

// A partial file of the naming exports use, aged `ageSeconds`.
QString writePartial(const QString& folder, const QString& name, int ageSeconds)
{
    const QString path = folder + QLatin1Char('/') + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write("half a movie");
    file.close();
    const std::time_t then = std::time(nullptr) - ageSeconds;
    const struct utimbuf times{then, then};
    ::utime(QFile::encodeName(path).constData(), &times);
    return path;
}

TEST_F(ExportSessionTest, partialFilesOfCrashedExportsAreSweptAndThoseHeldAreKept)
{
    const QString folder = out_.path();
    const QString crashed = QStringLiteral(".movie-0123456789abcdef.partial.mp4");
    const QString crashedMov = QStringLiteral(".other-fedcba9876543210.partial.mov");
    const QString held = QStringLiteral(".held-00000000000000aa.partial.mp4");
    const QString fresh = QStringLiteral(".fresh-00000000000000bb.partial.mp4");
    const QString notOurs = QStringLiteral(".notes-0123456789abcdef.partial.txt");
    for (const QString& name : {crashed, crashedMov, held, notOurs})
        ASSERT_FALSE(writePartial(folder, name, 3600).isEmpty());
    ASSERT_FALSE(writePartial(folder, fresh, 0).isEmpty());
    // Another export, still running, holds its file.
    const int holder = ::open(QFile::encodeName(folder + QLatin1Char('/') + held).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);

    // While it writes, an export holds its own partial file the same way.
    auto exporting = session();
    exporting->setTimeRange({MediaTime::zero(), frames30(3)});
    std::atomic<int> lockedWhileWriting{-1};
    exporting->setOverlayPass([&](QImage&, const MediaTime&) {
        if (lockedWhileWriting.load() >= 0)
            return;
        for (const QString& name : QDir(folder).entryList({QStringLiteral(".movie-*.partial.mp4")},
                                                          QDir::Files | QDir::Hidden)) {
            if (name == crashed)
                continue;
            const int own = ::open(QFile::encodeName(folder + QLatin1Char('/') + name).constData(), O_RDONLY | O_CLOEXEC);
            lockedWhileWriting = own >= 0 && ::flock(own, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK ? 1 : 0;
            ::close(own);
        }
    });
    exportNow(exporting, output("movie.mp4"));
    ::close(holder);

    EXPECT_EQ(lockedWhileWriting.load(), 1);
    QStringList expected{QStringLiteral("movie.mp4"), held, fresh, notOurs};
    expected.sort();
    QStringList left = leftovers();
    left.sort();
    EXPECT_EQ(left, expected);
}

// A crash left a partial file of this very destination moments ago (the export is being
// taken up again): too young for the first sweep, it goes when this export ends; one
// another export of the same name still holds stays.
TEST_F(ExportSessionTest, aYoungPartialFileOfTheSameDestinationGoesWhenTheExportEnds)
{
    const QString folder = out_.path();
    const QString killed = QStringLiteral(".movie-1111111111111111.partial.mp4");
    const QString held = QStringLiteral(".movie-2222222222222222.partial.mp4");
    const QString other = QStringLiteral(".other-3333333333333333.partial.mp4");
    for (const QString& name : {killed, held, other})
        ASSERT_FALSE(writePartial(folder, name, 0).isEmpty());
    const int holder = ::open(QFile::encodeName(folder + QLatin1Char('/') + held).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);

    auto exporting = session();
    exporting->setTimeRange({MediaTime::zero(), frames30(3)});
    exportNow(exporting, output("movie.mp4"));
    ::close(holder);

    QStringList expected{QStringLiteral("movie.mp4"), held, other};
    expected.sort();
    QStringList left = leftovers();
    left.sort();
    EXPECT_EQ(left, expected);
}

TEST_F(ExportSessionTest, longDestinationNamesAreWrittenUnderAShortenedPartialName)
{
    const QString names[] = {
        QString(250, QLatin1Char('m')) + QStringLiteral(".mp4"),                 // 254 bytes
        QString(125, QChar(0x00e9)) + QStringLiteral(".mov"),                    // 254 bytes in UTF-8
        // Four bytes a character: shortening never splits one.
        QString::fromUcs4(U"\U0001F3AC").repeated(62) + QStringLiteral(".mp4"),
    };
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_LE(QFile::encodeName(name).size(), 255);
        auto exporting = session();
        exporting->setTimeRange({MediaTime::zero(), frames30(2)});
        exportNow(exporting, output(name));
        EXPECT_TRUE(loadTrack(output(name), MediaType::video));
        EXPECT_EQ(leftovers(), QStringList({name}));
        QFile::remove(output(name));
    }
}

TEST_F(ExportSessionTest, aDestinationThatIsAFolderFailsBeforeTheFirstFrame)
{
    ASSERT_TRUE(QDir(out_.path()).mkdir(QStringLiteral("movie.mp4")));
    auto exporting = session();
    std::atomic<int> frames{0};
    exporting->setOverlayPass([&](QImage&, const MediaTime&) { ++frames; });
    try {
        exportNow(exporting, output("movie.mp4"));
        ADD_FAILURE() << "the export succeeded";
    } catch (const ExportError& error) {
        EXPECT_EQ(error.code(), ExportError::Code::cannotWrite);
    }
    EXPECT_EQ(frames.load(), 0);
    EXPECT_EQ(QDir(out_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({"movie.mp4"}));
}

TEST_F(ExportSessionTest, destroyingTheSessionMidExportOrMidCancelStopsAndWaitsForIt)
{
    for (const bool cancelFirst : {false, true}) {
        SCOPED_TRACE(cancelFirst ? "mid-cancel" : "mid-export");
        auto exporting = session();
        exporting->setOutputURL(QUrl::fromLocalFile(output("movie.mp4")));
        // Shared with the threads, which may outlive this scope only by a fault.
        auto started = std::make_shared<std::atomic<bool>>(false);
        auto completions = std::make_shared<std::atomic<int>>(0);
        exporting->setOverlayPass([started](QImage&, const MediaTime&) {
            started->store(true);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        });
        exporting->exportAsynchronously([completions] { ++*completions; });
        ASSERT_TRUE(runtime::test::runUntil([&] { return started->load(); }, std::chrono::seconds(20)));
        if (cancelFirst)
            exporting->cancelExport();
        exporting.reset();
        // The completion has run and nothing is left behind, the partial file included.
        EXPECT_EQ(completions->load(), 1);
        EXPECT_EQ(leftovers(), QStringList());
    }
}

// Whole exports through the pictures' queue: every frame reaches the movie, once and in
// its place, however the edit falls on the queue's window.
TEST_F(ExportSessionTest, everyFrameArrivesOnceAndInItsPlace)
{
    const auto window = static_cast<int>(detail::PictureQueue::kExportWindow);
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> cuts;
    };
    const std::vector<Case> cases = {
        {"one frame", {{40, 1}}},
        {"a window's worth", {{10, window}}},
        {"a window and one", {{10, window + 1}}},
        // The second cut's first frame is the first one past the first window.
        {"a cut at the window's edge", {{50, window}, {5, 12}}},
        {"a cut just inside it", {{50, window - 1}, {70, 3}, {0, window + 2}}},
        {"three windows of short cuts", {{60, 7}, {2, 9}, {33, 11}, {80, 10}, {20, 11}}},
    };
    for (const Case& c : cases) {
        std::vector<int> expected;
        for (const auto& [start, count] : c.cuts)
            for (int k = 0; k < count; ++k)
                expected.push_back(start + k);
        const QString path = output(QStringLiteral("%1.mp4").arg(&c - cases.data()));
        auto exporting = cutsSession(c.cuts);
        exportNow(exporting, path);
        ASSERT_EQ(exporting->status(), ExportSession::Status::completed) << c.name;

        const auto video = loadTrack(path, MediaType::video);
        ASSERT_TRUE(video) << c.name;
        EXPECT_NEAR(video->timeRange.duration.seconds(), double(expected.size()) / 30, 1e-3) << c.name;
        media::VideoTrackReader reader(*video);
        std::vector<int> read;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const auto frame = reader.frameAt(MediaTime(static_cast<std::int64_t>(i), 30));
            ASSERT_TRUE(frame) << c.name << ' ' << i;
            read.push_back(readFrameNumber(frame->image));
        }
        EXPECT_EQ(read, expected) << c.name;
        // Read straight through, each stored picture decoded once: nothing more is there.
        EXPECT_EQ(reader.decodedFrameCount(), static_cast<std::int64_t>(expected.size())) << c.name;
    }
}

TEST_F(ExportSessionTest, cancellingWithTheQueueFullLeavesNothing)
{
    // Cancelled from the composing side while the encoder has a full window waiting, and
    // at the last frame, when the queue drains.
    for (int at : {40, 89}) {
        auto exporting = cutsSession({{0, 90}});
        std::atomic<int> frame{0};
        exporting->setOverlayPass([&, at](QImage&, const MediaTime&) {
            if (frame++ == at)
                exporting->cancelExport();
        });
        EXPECT_THROW(exportNow(exporting, output("cancelled.mp4")), runtime::CancellationError) << at;
        EXPECT_EQ(exporting->status(), ExportSession::Status::cancelled) << at;
        EXPECT_EQ(leftovers(), QStringList()) << at;
    }
}

TEST_F(ExportSessionTest, aWriteFailingMidwayOnTheEncodingThreadFailsTheExport)
{
    // 9 s of the clip three times over, drawn over with noise so that each picture
    // takes some 10 KB; the file stops growing at 16 KB. Writes go out 32 KB at a time
    // once the encoder's look-ahead lets its first packets go, so the failing write
    // comes some 50 frames in, with a window of pictures queued behind.
    auto exporting = cutsSession({{0, 90}, {0, 90}, {0, 90}});
    std::atomic<int> drawn{0};
    exporting->setOverlayPass([&](QImage& image, const MediaTime&) {
        QRandomGenerator noise(static_cast<quint32>(++drawn));
        for (int y = 0; y < image.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                row[x] = noise.generate() | 0xff000000u;
        }
    });
    try {
        const runtime::test::FileSizeLimit limit(16 * 1024);
        exportNow(exporting, output("full.mp4"));
        ADD_FAILURE() << "the export succeeded";
    } catch (const ExportError& error) {
        EXPECT_EQ(error.code(), ExportError::Code::cannotWrite) << error.what();
    }
    EXPECT_EQ(exporting->status(), ExportSession::Status::failed);
    EXPECT_GT(drawn.load(), 0);
    EXPECT_LT(drawn.load(), 180);
    EXPECT_EQ(leftovers(), QStringList());
}

} // namespace
} // namespace mediaexport
