// A picture converted only where it is drawn (VideoTrackReader::frameAt's `drawn`)
// against the same picture converted whole.

#include "platform/media/Asset.h"
#include "platform/media/VideoTrackReader.h"
#include "platform/runtime/testing/RunTask.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace media {
namespace {

using runtime::test::runTask;

constexpr int kFrames = 3;

AssetTrackPtr videoTrack(const QString& path)
{
    auto tracks = runTask([asset = Asset::make(QUrl::fromLocalFile(path))] { return asset->loadTracks(MediaType::video); });
    if (tracks.empty())
        throw std::runtime_error("no video track");
    return tracks.front();
}

// The first pixel of `part` where the two images differ, as text; empty when none does.
std::string firstDifference(const QImage& whole, const QImage& drawn, const QRect& part)
{
    for (int y = part.top(); y <= part.bottom(); ++y) {
        for (int x = part.left(); x <= part.right(); ++x) {
            if (whole.pixel(x, y) != drawn.pixel(x, y))
                return "at " + std::to_string(x) + "," + std::to_string(y) + ": " + std::to_string(whole.pixel(x, y))
                    + " whole, " + std::to_string(drawn.pixel(x, y)) + " drawn alone";
        }
    }
    return {};
}

class DrawnPartTest : public ::testing::Test {
protected:
    struct Source {
        const char* name;
        QStringList encoding;
        QSize size;
    };
    // The chroma layouts and depths takes come in; odd sides where the layout allows.
    static inline const Source sources[] = {
        {"420.mp4", {"-pix_fmt", "yuv420p"}, {320, 180}},
        {"422.mp4", {"-pix_fmt", "yuv422p"}, {322, 182}},
        {"420-10bit.mp4", {"-pix_fmt", "yuv420p10le"}, {320, 180}},
        {"422-10bit.mp4", {"-pix_fmt", "yuv422p10le"}, {320, 180}},
        {"420-full-range.mp4", {"-pix_fmt", "yuvj420p"}, {320, 180}},
        {"444-odd.mp4", {"-pix_fmt", "yuv444p"}, {319, 179}},
    };

    static void SetUpTestSuite()
    {
        dir_ = new QTemporaryDir();
        for (const Source& source : sources) {
            QProcess ffmpeg;
            ffmpeg.start("ffmpeg", QStringList{"-v", "error", "-nostdin", "-y", "-f", "lavfi", "-i",
                                               // The pattern comes in even sides: cut to odd ones.
                                               QStringLiteral("testsrc2=size=%1x%2:rate=30,crop=%3:%4:0:0")
                                                   .arg((source.size.width() + 1) & ~1)
                                                   .arg((source.size.height() + 1) & ~1)
                                                   .arg(source.size.width())
                                                   .arg(source.size.height()),
                                               "-frames:v", QString::number(kFrames), "-c:v", "libx264", "-preset",
                                               "ultrafast", "-crf", "10"}
                                       + source.encoding + QStringList{path(source.name)});
            if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0)
                throw std::runtime_error(std::string("cannot write ") + source.name + ": "
                                         + ffmpeg.readAllStandardError().toStdString());
        }
    }
    static void TearDownTestSuite()
    {
        delete dir_;
        dir_ = nullptr;
    }
    static QString path(const char* name) { return dir_->filePath(QString::fromLatin1(name)); }
    static QTemporaryDir* dir_;
};
QTemporaryDir* DrawnPartTest::dir_ = nullptr;

// Every pixel of a part, at odd offsets and sizes, on the picture's edges and across it,
// converts as it does in the whole picture, for each chroma layout and depth; a part
// well inside converts fewer pixels than the whole.
TEST_F(DrawnPartTest, aDrawnPartConvertsExactlyAsTheWholePicture)
{
    for (const Source& source : sources) {
        SCOPED_TRACE(source.name);
        const auto track = videoTrack(path(source.name));
        const int w = source.size.width(), h = source.size.height();
        const QRect parts[] = {
            {97, 61, 61, 41},      // odd offsets and sizes, cut on every side
            {1, 1, 3, 3},          // a few pixels by the top-left corner
            {w - 9, h - 7, 9, 7},  // the bottom-right corner
            {0, 73, w, 11},        // whole rows
            {151, 0, 5, h},        // whole columns
            {128, 64, 64, 32},     // on the alignment of what is converted
        };
        VideoTrackReader whole(*track, {.cachedFrames = 1});
        std::vector<QImage> wholeImages;
        for (int n = 0; n < kFrames; ++n) {
            const auto frame = whole.frameAt(MediaTime(n, 30));
            ASSERT_TRUE(frame);
            wholeImages.push_back(frame->image);
        }
        for (const QRect& part : parts) {
            SCOPED_TRACE(std::to_string(part.x()) + "," + std::to_string(part.y()) + " " + std::to_string(part.width())
                         + "x" + std::to_string(part.height()));
            VideoTrackReader drawn(*track, {.cachedFrames = 1});
            for (int n = 0; n < kFrames; ++n) {
                const auto frame = drawn.frameAt(MediaTime(n, 30), PictureForm::image, part);
                ASSERT_TRUE(frame);
                ASSERT_EQ(frame->image.size(), wholeImages[n].size());
                EXPECT_EQ(firstDifference(wholeImages[n], frame->image, part), "") << "frame " << n;
            }
            if (part == parts[0])
                EXPECT_LT(drawn.convertedPixelCount(), whole.convertedPixelCount());
        }
    }
}

// A frame kept converted in part and asked for again whole, or as the decoder's
// picture, never hands out the part for the whole.
TEST_F(DrawnPartTest, aKeptPartIsConvertedAgainForAWholeAsk)
{
    const auto track = videoTrack(path("420.mp4"));
    VideoTrackReader whole(*track);
    const auto expected = whole.frameAt(MediaTime(1, 30));
    ASSERT_TRUE(expected);

    VideoTrackReader reader(*track);
    const QRect part(40, 20, 30, 30);
    const auto drawn = reader.frameAt(MediaTime(1, 30), PictureForm::image, part);
    ASSERT_TRUE(drawn);
    const std::int64_t decodes = reader.decodedFrameCount();
    const auto decoded = reader.frameAt(MediaTime(1, 30), PictureForm::decoded);
    ASSERT_TRUE(decoded);
    EXPECT_TRUE(decoded->image.isNull());
    EXPECT_TRUE(decoded->decoded);
    // The same part again is served from what is kept.
    const std::int64_t converted = reader.convertedPixelCount();
    ASSERT_TRUE(reader.frameAt(MediaTime(1, 30), PictureForm::image, part));
    EXPECT_EQ(reader.convertedPixelCount(), converted);
    const auto again = reader.frameAt(MediaTime(1, 30));
    ASSERT_TRUE(again);
    EXPECT_EQ(firstDifference(expected->image, again->image, again->image.rect()), "");
    EXPECT_EQ(reader.decodedFrameCount(), decodes); // converted again, not decoded again
}

} // namespace
} // namespace media
