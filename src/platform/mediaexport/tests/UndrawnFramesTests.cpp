// Frames nothing draws on go from the decoder to the encoder in YUV; the ones an overlay
// or a layer draws on go through BGRA. Both must give the same pictures, colours and
// timing, checked here by reading the files back and with ffprobe and ffmpeg's psnr
// and ssim filters against the sources.

#include "platform/mediaexport/ExportSession.h"
#include "platform/mediaexport/FilterVideoComposition.h"
#include "platform/mediaexport/values/EncoderSettings.h"

#include "platform/media/AssetComposition.h"
#include "platform/media/VideoTrackReader.h"
#include "platform/media/testing/TestMedia.h"
#include "platform/runtime/testing/RunTask.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <atomic>
#include <cmath>
#include <functional>
#include <map>
#include <numeric>

namespace mediaexport::undrawn {
namespace {

using media::MediaTime;
using media::MediaType;
using media::testing::readFrameNumber;
using runtime::test::runTask;

// Time of frame n at 30 a second, kept as a fraction: frame 10 is 10/30 and not a rounded 0.333,
// so the half-open range checks below fall exactly on frames.
MediaTime frames30(std::int64_t n) { return MediaTime(n, 30); }

// The first track of `type`, or null when the file has none. The load is a task, so runTask
// carries it to its end before the list is looked at.
media::AssetTrackPtr loadTrack(const QString& path, MediaType type)
{
    auto asset = media::Asset::make(QUrl::fromLocalFile(path));
    auto tracks = runTask([asset, type] { return asset->loadTracks(type); });
    return tracks.empty() ? nullptr : tracks.front();
}

// Runs ffmpeg; its error output (where the psnr and ssim filters report), or a note
// saying it failed.
QString ffmpeg(const QStringList& arguments)
{
    QProcess process;
    // Without -nostdin ffmpeg reads the terminal, and without -y it asks before writing over a
    // file; either could hold the run up until the time limit.
    process.start("ffmpeg", QStringList{"-hide_banner", "-nostdin", "-y"} + arguments);
    // waitForFinished is also false when ffmpeg could not be started at all, so a machine without
    // it gets the failure note too.
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return "ffmpeg failed: " + QString::fromUtf8(process.readAllStandardError());
    return QString::fromUtf8(process.readAllStandardError());
}

// The first video stream's fields as ffprobe reports them, its frames counted.
std::map<QString, QString> probeVideo(const QString& path)
{
    QProcess process;
    // -count_frames has ffprobe decode the whole stream, so nb_read_frames is the number of
    // pictures that really come out, not what the container claims.
    process.start("ffprobe", {"-v", "error", "-select_streams", "v:0", "-count_frames", "-show_entries",
                              "stream=width,height,pix_fmt,color_range,color_space,color_primaries,color_transfer,"
                              "nb_read_frames,start_time,duration",
                              "-of", "json", path});
    std::map<QString, QString> fields;
    // An empty map makes each expected field read as "(none)" in the test, so a failed probe shows
    // up as failed expectations.
    if (!process.waitForFinished(30000))
        return fields;
    // Every step gives an empty value when its part is missing, Qt's at(0) of an empty array
    // included, so output without a stream ends as an empty map.
    const QJsonObject stream =
        QJsonDocument::fromJson(process.readAllStandardOutput()).object().value("streams").toArray().at(0).toObject();
    // ffprobe writes width and height as JSON numbers but counts, times and names as strings.
    // toString() of a number is empty, so numbers are turned into text first: 320 becomes "320".
    for (auto it = stream.begin(); it != stream.end(); ++it)
        fields.emplace(it.key(), it.value().isDouble() ? QString::number(it.value().toInt()) : it.value().toString());
    return fields;
}

// PSNR (average, dB) and SSIM (all) of `exported` against `reference` made from
// `source` by the filter chain `toReference`.
std::pair<double, double> compare(const QString& exported, const QString& source, const QString& toReference)
{
    // Runs ffmpeg once for each filter and takes the figure from its log. Without a match the
    // result is 0.0, below the least SSIM asked for and below any sensible PSNR floor, so a failed
    // run cannot look like a good one.
    const auto measure = [&](const QString& filter, const QString& pattern) {
        // The export is input 0 and the source input 1; only the source goes through
        // `toReference`. The null output decodes and measures without writing a file.
        const QString log = ffmpeg({"-i", exported, "-i", source, "-lavfi",
                                    "[1:v]" + toReference + "[ref];[0:v][ref]" + filter, "-f", "null", "-"});
        const auto match = QRegularExpression(pattern).match(log);
        return match.hasMatch() ? match.captured(1).toDouble() : 0.0;
    };
    return {measure("psnr", "PSNR .*average:([0-9.]+|inf)"), measure("ssim", "SSIM .*All:([0-9.]+)")};
}

// One directory and one numbered source serve all the tests, as encoding it for each would be
// slow. Tests only read numbered.mp4 and write their exports under names of their own, so none
// depends on another having run.
class UndrawnFramesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Static and made here because the suite's set-up runs before any fixture object exists.
        dir_ = new QTemporaryDir();
        // Numbered pictures, tagged BT.709 as HD cameras write them.
        media::testing::writeTestMedia(path("numbered.mp4"), {.width = 320, .height = 180, .frameCount = 60,
                                                              .frameNumberBars = true, .h264 = true, .gopSize = 15,
                                                              .bt709 = true});
    }
    static void TearDownTestSuite()
    {
        // Destroying the QTemporaryDir removes the directory with every source and export in it.
        delete dir_;
        dir_ = nullptr;
    }
    static QString path(const QString& name) { return dir_->filePath(name); }

    // Cuts of `source` (first frame, frames, at 30 fps) one after another, each filling
    // a `size` frame by scaling.
    static std::pair<std::shared_ptr<media::Composition>, std::shared_ptr<media::VideoComposition>>
    plainEdit(const media::AssetTrackPtr& source, const std::vector<std::pair<int, int>>& cuts, QSize size)
    {
        auto composition = std::make_shared<media::Composition>();
        const auto track = composition->addMutableTrack(MediaType::video);
        // Where the next cut goes, moved on by each cut's length. Cuts {30, 30} and {0, 30} put
        // source frames 30-59 at 0 s and 0-29 at 1 s, and leave `at` at 2 s, the end of the edit.
        MediaTime at = MediaTime::zero();
        for (const auto& [from, count] : cuts) {
            track->insertTimeRange({frames30(from), frames30(count)}, source, at);
            at = at + frames30(count);
        }
        auto instruction = std::make_shared<media::StandardVideoCompositionInstruction>();
        // Set after the loop, when `at` is the end: the single instruction has to cover the whole
        // edit, with no frame outside it.
        instruction->setTimeRange({MediaTime::zero(), at});
        media::LayerInstruction layer(track->trackID());
        // Each axis has its own factor, from the track's natural size: a 640 x 360 source in a 320
        // x 180 frame gets 0.5 and 0.5, the numbered source at its own size 1 and 1.
        layer.setTransform(media::AffineTransform::scale(size.width() / source->naturalSize.width(),
                                                         size.height() / source->naturalSize.height()),
                           MediaTime::zero());
        instruction->setLayerInstructions({layer});
        auto video = std::make_shared<media::VideoComposition>();
        video->setRenderSize(QSizeF(size));
        // The sources' own rate, so each source frame gives one exported frame and exported frame
        // i lies at frames30(i).
        video->setFrameDuration(MediaTime(1, 30));
        video->setInstructions({instruction});
        return {composition, video};
    }

    // Exports the edit to the end and hands the session back, so that its frame counts can be
    // read. A failed export leaves here as the ExportError the tests catch.
    static std::shared_ptr<ExportSession> exportEdit(const std::shared_ptr<media::Composition>& composition,
                                                     const std::shared_ptr<media::VideoComposition>& video,
                                                     const QString& to,
                                                     std::function<void(ExportSession&)> configure = nullptr)
    {
        auto session = ExportSession::make(composition, ExportPreset::highestQuality);
        session->setVideoComposition(video);
        // Before the export starts, as the overlay pass has to be in place for the first frame.
        if (configure)
            configure(*session);
        const QUrl url = QUrl::fromLocalFile(to);
        // The lambda holds the session by value, so the task has its own share of it for as long
        // as it runs.
        runTask([session, url] { return session->exportTo(url, OutputFileType::mpeg4); }, std::chrono::seconds(120));
        return session;
    }

    static QTemporaryDir* dir_;
};

// Null outside the suite's run: set-up fills it and tear-down clears it again.
QTemporaryDir* UndrawnFramesTest::dir_ = nullptr;

// The mean difference of the grey levels of two pictures of one size inside `area`.
double meanDifference(const QImage& a, const QImage& b, QRect area)
{
    // Absolute differences, so brighter and darker pixels do not cancel out; 0 is the same
    // picture, 255 black against white. `area` must lie inside both pictures. QRect's bottom() and
    // right() are the last row and column inside it, hence <=, which visits exactly width times
    // height pixels.
    double sum = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            sum += std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y)));
    }
    return sum / double(area.width() * area.height());
}

TEST_F(UndrawnFramesTest, anEditAlternatingOverlaidAndPlainFramesShowsTheRightPictureOnEveryFrame)
{
    // Two cuts (source 30-59, then 0-29); the overlay draws a white box over frames
    // 10-19 and 40-44 only. At the encoder's own size the decoded pictures go on
    // untouched; at half size they are scaled in YUV. Told where the pass draws, the
    // session asks where at each frame it draws on.
    const auto source = loadTrack(path("numbered.mp4"), MediaType::video);
    ASSERT_TRUE(source);
    // Half-open ranges: frame 20 and frame 45 are plain again. That makes 10 + 5 = 15 overlaid
    // frames out of 60.
    const auto overlaid = [](const MediaTime& time) {
        return (time >= frames30(10) && time < frames30(20)) || (time >= frames30(40) && time < frames30(45));
    };
    for (const auto& edit : {std::pair{QSize(320, 180), false}, std::pair{QSize(160, 90), false},
                             std::pair{QSize(320, 180), true}}) {
        const QSize size = edit.first;
        const bool toldWhere = edit.second;
        SCOPED_TRACE(size.width());
        SCOPED_TRACE(toldWhere ? "told where" : "anywhere");
        const auto [composition, video] = plainEdit(source, {{30, 30}, {0, 30}}, size);
        const QString out = path(QStringLiteral("alternating-%1-%2.mp4").arg(size.width()).arg(int(toldWhere)));
        // The bottom right corner: (280, 135) and 40 x 45 at full size, (140, 68) and 20 x 22 at
        // half size, where 90 / 4 is cut to 22.
        const QRect box(size.width() - size.width() / 8, size.height() - size.height() / 4, size.width() / 8,
                        size.height() / 4);
        // Atomic, so the counts hold whichever thread the session draws on. The callbacks may
        // refer to them, as exportEdit returns only when the export is over.
        std::atomic<int> drawnByPass{0};
        std::atomic<int> askedWhere{0};
        const auto session = exportEdit(composition, video, out, [&](ExportSession& s) {
            s.setOverlayPass(
                [&, box](QImage& frame, const MediaTime&) {
                    ++drawnByPass;
                    QPainter(&frame).fillRect(box, Qt::white);
                },
                overlaid,
                toldWhere ? ExportSession::OverlayReach([&, box](const MediaTime& time) {
                    // The reach is for frames the predicate accepted; being asked about a plain
                    // one fails here.
                    EXPECT_TRUE(overlaid(time));
                    ++askedWhere;
                    return box;
                })
                          : nullptr);
        });
        // Frames 10-19 and 40-44 are 15 drawn, the other 45 undrawn. The picture checks below
        // could pass with every frame sent through BGRA; only these counts show which way was
        // taken.
        EXPECT_EQ(session->framePaths().drawn, 15);
        EXPECT_EQ(session->framePaths().undrawn, 45);
        EXPECT_EQ(drawnByPass.load(), 15);
        // Exactly once for each drawn frame, and not at all without a reach.
        EXPECT_EQ(askedWhere.load(), toldWhere ? 15 : 0);

        media::VideoTrackReader exported(*loadTrack(out, MediaType::video));
        // Read at the export's size, so that the half-size pictures can be compared pixel for
        // pixel.
        media::VideoTrackReader original(*source, {.outputSize = size});
        // Below the number bars, away from the box: the source's picture on both paths.
        const QRect plainArea(0, size.height() / 2 + 2, size.width() - box.width() - 2, size.height() / 2 - 4);
        // Indexed by whether the frame was drawn on: [0] the undrawn frames, [1] the drawn ones.
        std::vector<double> differences[2];
        for (int i = 0; i < 60; ++i) {
            // The cuts undone: exported frames 0 and 29 show source 30 and 59, frames 30 and 59
            // show source 0 and 29.
            const int expected = i < 30 ? 30 + i : i - 30;
            const auto frame = exported.frameAt(frames30(i));
            const auto reference = original.frameAt(frames30(expected));
            ASSERT_TRUE(frame && reference) << i;
            // Read from the bars in the picture itself, so a frame shown twice or one late is
            // caught. It ends the test, as comparing with the wrong reference would say nothing.
            ASSERT_EQ(readFrameNumber(frame->image), expected) << i;
            const bool drawn = overlaid(frames30(i));
            const int boxGrey = qGray(frame->image.pixel(box.center()));
            // Coding blurs the white a little, hence 230 and not 255. Plain frames must have the
            // source's grey there: a box left over from frame 19 would show on frame 20.
            if (drawn)
                EXPECT_GT(boxGrey, 230) << i;
            else
                EXPECT_NEAR(boxGrey, qGray(reference->image.pixel(box.center())), 12) << i;
            differences[drawn].push_back(meanDifference(frame->image, reference->image, plainArea));
        }
        // No step where the path changes: both paths stay as close to the source.
        const auto mean = [](const std::vector<double>& v) { return std::accumulate(v.begin(), v.end(), 0.0) / double(v.size()); };
        EXPECT_LT(mean(differences[0]), 2.0);
        EXPECT_LT(mean(differences[1]), 2.0);
        // Each mean could pass alone and the change still be visible: 0.3 and 1.8 are both below
        // 2.0 but 1.5 apart.
        EXPECT_LT(std::abs(mean(differences[0]) - mean(differences[1])), 1.0);
    }
}

TEST_F(UndrawnFramesTest, aFilterOverAMovieGetsOnlyTheFramesItChanges)
{
    // A second pass over a movie (as overlays are burned in): the filter changes frames
    // 10-19 only; the others are the movie's own pictures, never handed to it. A
    // handler makes a new picture; a painter draws over the decoded one in place, and
    // only the rows it changed leave YUV.
    const auto asset = media::Asset::make(QUrl::fromLocalFile(path("numbered.mp4")));
    const auto movie = runTask([asset] { return media::makeAssetComposition(asset); });
    const auto changes = [](const MediaTime& time) { return time >= frames30(10) && time < frames30(20); };
    // The bottom right corner of the 320 x 180 movie. Its top row is odd, so in 4:2:0 rows 134 and
    // 135 share their colour samples across the box's edge.
    const QRect box(280, 135, 40, 45);
    for (const bool painting : {false, true}) {
        SCOPED_TRACE(painting ? "painter" : "handler");
        std::atomic<int> filtered{0};
        // Both filters paint the same box on the same frames, so one set of checks serves both.
        const auto video = painting
            ? FilterVideoComposition::makePainting(
                  *movie,
                  [&](QImage& frame, const MediaTime& time) {
                      ++filtered;
                      EXPECT_TRUE(changes(time));
                      QPainter(&frame).fillRect(box, Qt::white);
                  },
                  changes)
            : FilterVideoComposition::make(
                  *movie,
                  [&](const QImage& source, const MediaTime& time) {
                      ++filtered;
                      EXPECT_TRUE(changes(time));
                      // QImage shares its pixels until written to; the painter detaches the copy,
                      // and the source handed in stays as it was.
                      QImage changed = source;
                      QPainter(&changed).fillRect(box, Qt::white);
                      return changed;
                  },
                  changes);
        auto session = ExportSession::make(movie, ExportPreset::highestQuality);
        session->setVideoComposition(video);
        // The first half of the 60 frames: 10 that change and 20 that do not.
        session->setTimeRange({MediaTime::zero(), frames30(30)});
        const QString out = path(painting ? "painted.mp4" : "filtered.mp4");
        const QUrl url = QUrl::fromLocalFile(out);
        runTask([session, url] { return session->exportTo(url, OutputFileType::mpeg4); }, std::chrono::seconds(60));
        EXPECT_EQ(filtered.load(), 10);
        EXPECT_EQ(session->framePaths().drawn, 10);
        EXPECT_EQ(session->framePaths().undrawn, 20);
        media::VideoTrackReader exported(*loadTrack(out, MediaType::video));
        media::VideoTrackReader original(*loadTrack(path("numbered.mp4"), MediaType::video));
        // Above the box: the movie's own picture, drawn on or not.
        const QRect above(0, 0, 320, 120);
        // The first and last frames, and both sides of each change of path: 9 and 10, 19 and 20.
        for (const int i : {0, 9, 10, 19, 20, 29}) {
            const auto frame = exported.frameAt(frames30(i));
            const auto reference = original.frameAt(frames30(i));
            ASSERT_TRUE(frame && reference) << i;
            EXPECT_EQ(readFrameNumber(frame->image), i);
            // (300, 160) lies inside the box. Comparing the two truths checks both ways: white on
            // frames 10 and 19, not white on the other four.
            EXPECT_EQ(qGray(frame->image.pixel(300, 160)) > 240, changes(frames30(i))) << i;
            EXPECT_LT(meanDifference(frame->image, reference->image, above), 2.0) << i;
        }
    }
}

TEST_F(UndrawnFramesTest, anOverlaysReachThatThrowsFailsTheExportAsThePass)
{
    const auto source = loadTrack(path("numbered.mp4"), MediaType::video);
    ASSERT_TRUE(source);
    const auto [composition, video] = plainEdit(source, {{0, 10}}, QSize(320, 180));
    try {
        exportEdit(composition, video, path("unreached.mp4"), [](ExportSession& s) {
            // The pass does nothing, so only the reach can fail, and without a predicate no frame
            // is ruled out. The written return type is needed: a lambda that only throws is
            // deduced to return void, which does not fit a function giving a QRect.
            s.setOverlayPass([](QImage&, const MediaTime&) {}, nullptr,
                             [](const MediaTime&) -> QRect { throw std::runtime_error("no reach"); });
        });
        // Reached only when the export did not throw. It records the failure without leaving the
        // test, so the file check below still runs.
        ADD_FAILURE() << "the export went on";
    } catch (const ExportError& error) {
        EXPECT_EQ(error.code(), ExportError::Code::overlayFailed);
        // The reach's own message, word for word.
        EXPECT_STREQ(error.what(), "no reach");
    }
    // A failed export leaves nothing under the destination's name.
    EXPECT_FALSE(QFileInfo::exists(path("unreached.mp4")));
}

TEST_F(UndrawnFramesTest, aPainterThatThrowsFailsTheExportAsTheCompositor)
{
    const auto asset = media::Asset::make(QUrl::fromLocalFile(path("numbered.mp4")));
    const auto movie = runTask([asset] { return media::makeAssetComposition(asset); });
    auto session = ExportSession::make(movie, ExportPreset::highestQuality);
    // Only frames from 5 on are painted, so the failure comes with five plain frames ahead of it
    // and not at the very start.
    session->setVideoComposition(FilterVideoComposition::makePainting(
        *movie, [](QImage&, const MediaTime&) { throw std::runtime_error("no paint"); },
        [](const MediaTime& time) { return time >= frames30(5); }));
    session->setTimeRange({MediaTime::zero(), frames30(10)});
    const QUrl url = QUrl::fromLocalFile(path("unpainted.mp4"));
    try {
        runTask([session, url] { return session->exportTo(url, OutputFileType::mpeg4); }, std::chrono::seconds(60));
        ADD_FAILURE() << "the export went on";
    } catch (const ExportError& error) {
        // The painter comes in as the video composition, not as an overlay pass, so its failure
        // has the compositor's code.
        EXPECT_EQ(error.code(), ExportError::Code::compositorFailed);
        // Only contained: unlike the overlay's message above, this one may have words around it.
        EXPECT_NE(std::string(error.what()).find("no paint"), std::string::npos) << error.what();
    }
    EXPECT_FALSE(QFile::exists(path("unpainted.mp4")));
}

TEST_F(UndrawnFramesTest, sourcesOfEveryDepthAndRangeComeOutTaggedAndCloseToTheirSource)
{
    // Sources ffmpeg writes, each exported whole to a 320 × 180 frame, checked against
    // the source converted by ffmpeg to what the export must hold (BT.709, video range,
    // 8-bit 4:2:0) with the same scaler.
    struct Case {
        // Names the case in failures, and also the source file and, with "out-" before it, the
        // export.
        const char* name;
        const char* size;
        QStringList encode;
        // What the source is, for ffmpeg's scaler.
        const char* range;
        // In ffmpeg's names, as they go straight into the scale filter's in_color_matrix. They are
        // given by hand so that the reference does not rest on how the file is tagged.
        const char* matrix;
        // Whether all 30 frames go on in YUV; otherwise all 30 go through BGRA, with no mix
        // allowed.
        bool undrawn;
    };
    const QStringList tagged709 = {"-colorspace", "bt709", "-color_primaries", "bt709", "-color_trc", "bt709"};
    const Case cases[] = {
        {"8bit-709.mp4", "320x180", QStringList{"-pix_fmt", "yuv420p", "-color_range", "tv"} + tagged709, "tv", "bt709",
         true},
        {"10bit-709.mp4", "320x180", QStringList{"-pix_fmt", "yuv420p10le", "-color_range", "tv"} + tagged709, "tv",
         "bt709", true},
        {"full-709.mp4", "320x180",
         QStringList{"-vf", "scale=out_range=pc:out_color_matrix=bt709", "-pix_fmt", "yuv420p", "-color_range", "pc"}
             + tagged709,
         "pc", "bt709", true},
        {"large-709.mp4", "640x360", QStringList{"-pix_fmt", "yuv420p", "-color_range", "tv"} + tagged709, "tv", "bt709",
         true},
        // Untagged and small: BT.601, which only the way through BGRA converts.
        {"sd-601.mp4", "320x180", QStringList{"-pix_fmt", "yuv420p"}, "tv", "bt601", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString sourcePath = path(c.name);
        // One second at 30 a second, so 30 frames. The low CRF keeps the source's own coding
        // losses small beside what is measured.
        const QString made =
            ffmpeg(QStringList{"-v", "error", "-f", "lavfi", "-i", QStringLiteral("testsrc2=size=%1:rate=30:duration=1").arg(c.size),
                               "-c:v", "libx264", "-preset", "ultrafast", "-crf", "8"}
                   + c.encode + QStringList{sourcePath});
        ASSERT_FALSE(made.startsWith("ffmpeg failed")) << made.toStdString();
        const auto source = loadTrack(sourcePath, MediaType::video);
        ASSERT_TRUE(source);
        const auto [composition, video] = plainEdit(source, {{0, 30}}, QSize(320, 180));
        const QString out = path(QStringLiteral("out-%1").arg(c.name));
        const auto session = exportEdit(composition, video, out);
        EXPECT_EQ(session->framePaths().undrawn, c.undrawn ? 30 : 0);
        EXPECT_EQ(session->framePaths().drawn, c.undrawn ? 0 : 30);

        const auto probed = probeVideo(out);
        // The same for every case: whatever its depth, range, size or tags, the export must come
        // out as 8-bit video-range BT.709, starting at zero with no frame lost.
        const std::map<QString, QString> expected = {
            {"width", "320"},          {"height", "180"},         {"pix_fmt", "yuv420p"},
            {"color_range", "tv"},     {"color_space", "bt709"},  {"color_primaries", "bt709"},
            {"color_transfer", "bt709"}, {"nb_read_frames", "30"}, {"start_time", "0.000000"},
            {"duration", "1.000000"},
        };
        for (const auto& [key, value] : expected) {
            const auto found = probed.find(key);
            EXPECT_EQ(found == probed.end() ? QString("(none)") : found->second, value) << key.toStdString();
        }
        // The reference is the source converted once by ffmpeg, from the case's range and matrix.
        // For the 320 x 180 sources the scale changes only range, matrix and format; for the large
        // one it also halves the size.
        const auto [psnr, ssim] =
            compare(out, sourcePath,
                    QStringLiteral("scale=320:180:flags=bicubic:in_range=%1:out_range=tv:in_color_matrix=%2:"
                                   "out_color_matrix=bt709,format=yuv420p")
                        .arg(c.range, c.matrix));
        // A wrong range or matrix costs far more than these margins. Through BGRA, the
        // pictures are as close as ffmpeg's own way through BGRA makes them.
        double floor = 40.0;
        // BGRA has no shared colour samples, so going there and back resamples the colour and
        // costs PSNR. The floor is therefore measured: ffmpeg makes the same trip with the
        // export's own preset and CRF.
        if (!c.undrawn) {
            const QString viaBgra = path(QStringLiteral("ffmpeg-%1").arg(c.name));
            ffmpeg({"-v", "error", "-i", sourcePath, "-vf",
                    QStringLiteral("scale=in_color_matrix=%1:in_range=%2,format=bgra,scale=320:180:out_color_matrix=bt709:"
                                   "out_range=tv,format=yuv420p")
                        .arg(c.matrix, c.range),
                    "-c:v", "libx264", "-preset",
                    QString::fromUtf8(encoder::preset.data(), qsizetype(encoder::preset.size())), "-crf",
                    QString::number(encoder::h264Crf), viaBgra});
            // Half a dB below ffmpeg's own figure: had it reached 38.2, the export would need
            // 37.7.
            floor = compare(viaBgra, sourcePath,
                            QStringLiteral("scale=320:180:flags=bicubic:in_range=%1:out_range=tv:in_color_matrix=%2:"
                                           "out_color_matrix=bt709,format=yuv420p")
                                .arg(c.range, c.matrix))
                        .first
                - 0.5;
            // Guards the measured floor itself. Had ffmpeg failed above, compare would give 0 and
            // the floor would be -0.5, which any export passes.
            EXPECT_GT(floor, 30.0);
        }
        EXPECT_GE(psnr, floor);
        // One limit for both ways, as SSIM follows structure and suffers less than PSNR from the
        // trip through BGRA.
        EXPECT_GE(ssim, 0.98);
    }
}

} // namespace
} // namespace mediaexport::undrawn
