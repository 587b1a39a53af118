// An overlay over a frame nothing else draws on: only the rows it changed go through
// BGRA; every other row is the decoded picture, byte for byte, and the changed rows are
// what converting the whole drawn picture gives.

#include "platform/mediaexport/MovieWriter.h"

#include "platform/frames/VideoFrame.h"
#include "platform/mediaexport/values/ExportError.h"
#include "platform/runtime/FreedMemory.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <cstring>
#include <functional>
#include <stdexcept>

#include <sys/resource.h>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

namespace mediaexport::detail {
namespace {

constexpr QSize kSize(96, 300);

// A 4:2:0 video-range picture of the encoder's size with a different value nearly
// everywhere, so a row put back from the wrong place shows.
FramePtr pattern(QSize size = kSize)
{
    FramePtr frame = yuvFrame(size);
    for (int plane = 0; plane < 3; ++plane) {
        const int shift = plane == 0 ? 0 : 1;
        for (int y = 0; y < size.height() >> shift; ++y) {
            for (int x = 0; x < size.width() >> shift; ++x)
                frame->data[plane][y * frame->linesize[plane] + x] =
                    static_cast<std::uint8_t>(plane == 0 ? 16 + (x * 7 + y * 3) % 219 : 64 + (x * 5 + y * 11 + plane * 40) % 128);
        }
    }
    frame->color_range = AVCOL_RANGE_MPEG;
    frame->colorspace = AVCOL_SPC_BT709;
    return frame;
}

FramePtr clone(const AVFrame& frame)
{
    FramePtr copy(av_frame_alloc());
    if (av_frame_ref(copy.get(), &frame) < 0 || av_frame_make_writable(copy.get()) < 0)
        throw std::bad_alloc();
    return copy;
}

// Whether row `y` of the picture's planes (chroma rows for even y) are the same in both.
bool sameRow(const AVFrame& a, const AVFrame& b, int y)
{
    if (std::memcmp(a.data[0] + y * a.linesize[0], b.data[0] + y * b.linesize[0], std::size_t(a.width)) != 0)
        return false;
    for (int plane = 1; plane < 3; ++plane) {
        const int row = y / 2;
        if (std::memcmp(a.data[plane] + row * a.linesize[plane], b.data[plane] + row * b.linesize[plane],
                        std::size_t(a.width / 2))
            != 0)
            return false;
    }
    return true;
}

TEST(PictureConverter, anOverlayReplacesOnlyTheRowsItChanged)
{
    struct Case {
        const char* name;
        std::function<void(QImage&)> draw;
        // The rows drawn on, [first, last]; none for a drawing that changes nothing.
        int first;
        int last;
    };
    const auto box = [](int top, int height) {
        return [top, height](QImage& image) { QPainter(&image).fillRect(QRect(10, top, 60, height), QColor(250, 240, 20)); };
    };
    const Case cases[] = {
        {"nothing", [](QImage&) {}, -1, -1},
        {"a caption's band", box(141, 30), 141, 170},
        {"the first rows", box(0, 5), 0, 4},
        {"the last rows", box(283, 17), 283, 299},
        {"one odd row", box(77, 1), 77, 77},
        {"all of it", [](QImage& image) { image.fill(QColor(20, 90, 200)); }, 0, 299},
        {"a new picture", [](QImage& image) {
             QImage other(kSize, image.format());
             other.fill(Qt::red);
             image = other;
         }, 0, 299},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PictureConverter converter(kSize);
        const FramePtr original = pattern();
        // What converting the whole drawn picture gives.
        QImage drawn = converter.toImage(*original);
        c.draw(drawn);
        const FramePtr whole = converter.convert(drawn);
        // The picture handed in is shared (as the decoder's is with the readers' caches).
        FramePtr shared(av_frame_alloc());
        ASSERT_GE(av_frame_ref(shared.get(), original.get()), 0);
        const FramePtr kept = clone(*original);

        const FramePtr result = converter.drawOver(std::move(shared), c.draw);

        ASSERT_TRUE(result);
        EXPECT_EQ(result->format, AV_PIX_FMT_YUV420P);
        EXPECT_EQ(result->width, kSize.width());
        EXPECT_EQ(result->height, kSize.height());
        if (c.first < 0)
            EXPECT_EQ(result->data[0], original->data[0]) << "an unchanged frame is passed on uncopied";
        const int from = c.first & ~1;
        const int to = (c.last + 2) & ~1;
        for (int y = 0; y < kSize.height(); ++y) {
            const bool changed = c.first >= 0 && y >= from && y < to;
            EXPECT_TRUE(sameRow(*result, changed ? *whole : *original, y)) << "row " << y;
        }
        for (int y = 0; y < kSize.height(); ++y)
            ASSERT_TRUE(sameRow(*original, *kept, y)) << "the shared picture was written to, row " << y;
    }
}

// Told where the drawing lies, the converter takes only the rows around it through
// BGRA: the frame that comes back is the one converting the whole picture gives, byte for
// byte, wherever the drawing lies against the frame's edges and the held rows' steps.
TEST(PictureConverter, aDrawingsReachGivesTheWholePicturesFrame)
{
    constexpr QSize size(64, 1000);
    struct Case {
        const char* name;
        QRect drawn; // filled; none: nothing drawn
        QRect reach;
    };
    const auto around = [](QRect rect) { return rect.adjusted(-2, -2, 2, 2); };
    const Case cases[] = {
        {"a caption's band", QRect(5, 600, 50, 70), around(QRect(5, 600, 50, 70))},
        {"the reach exactly", QRect(0, 301, 64, 3), QRect(0, 301, 64, 3)},
        {"at the top", QRect(5, 0, 50, 9), QRect(5, 0, 50, 9)},
        {"at the foot", QRect(5, 990, 50, 10), QRect(5, 990, 50, 10)},
        {"just above the foot's rows", QRect(5, 730, 20, 7), QRect(5, 730, 20, 7)},
        {"one odd row past the middle", QRect(8, 513, 4, 1), QRect(8, 513, 4, 1)},
        {"a small part of a wide reach", QRect(8, 400, 4, 2), QRect(0, 100, 64, 700)},
        {"a reach past the frame", QRect(5, 40, 50, 20), QRect(-50, -200, 300, 300)},
        {"nothing in a reach", QRect(), QRect(0, 500, 64, 40)},
        {"all of it", QRect(0, 0, 64, 1000), QRect(0, 0, 64, 1000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto draw = [&](QImage& image) {
            if (!c.drawn.isNull())
                QPainter(&image).fillRect(c.drawn, QColor(250, 240, 20, 180));
        };
        PictureConverter whole(size);
        const FramePtr expected = whole.drawOver(pattern(size), draw);
        PictureConverter converter(size);
        // Twice, so the second finds the first's scalers and picture.
        for (int round = 0; round < 2; ++round) {
            const FramePtr result = converter.drawOver(pattern(size), draw, c.reach);
            ASSERT_TRUE(result);
            for (int y = 0; y < size.height(); ++y)
                ASSERT_TRUE(sameRow(*result, *expected, y)) << "row " << y << ", round " << round;
        }
    }
    // A reach outside the frame draws nothing.
    PictureConverter converter(size);
    const FramePtr original = pattern(size);
    FramePtr shared(av_frame_alloc());
    ASSERT_GE(av_frame_ref(shared.get(), original.get()), 0);
    bool drew = false;
    const FramePtr result =
        converter.drawOver(std::move(shared), [&](QImage&) { drew = true; }, QRect(0, 1000, 64, 50));
    EXPECT_EQ(result->data[0], original->data[0]);
    EXPECT_FALSE(drew);
}

TEST(PictureConverter, whatTheOverlayThrowsPassesThrough)
{
    PictureConverter converter(kSize);
    EXPECT_THROW(converter.drawOver(pattern(), [](QImage&) { throw std::runtime_error("no fonts"); }),
                 std::runtime_error);
    // The converter still works after it.
    EXPECT_TRUE(converter.drawOver(pattern(), [](QImage& image) { image.setPixel(3, 3, 0xffffffff); }));
}

// Minor page faults taken on this thread so far.
long threadFaults()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

// Frame after frame an export converts and the encoder lets go: after the first, a
// frame's buffer is the one the encoder last let go, so the scaler writes no fresh pages
// (a 1080p frame mapped anew costs hundreds of faults as it is first written), and the
// pictures are the same as converting each anew. A frame may outlive its converter.
TEST(PictureConverter, framesAfterTheFirstTakeTheBuffersTheEncoderLetGo)
{
    runtime::mapLargeBlocksApart(); // as the application's main has the allocator do
    constexpr QSize size(1920, 1080);
    const long pagesAFrame = long(size.width()) * size.height() * 3 / 2 / 4096;
    const FramePtr decoded = pattern(QSize(1280, 720));
    QImage drawn(size, frames::kPixelFormat);
    drawn.fill(QColor(40, 160, 220));
    QPainter(&drawn).fillRect(100, 200, 700, 300, QColor(250, 30, 60));

    FramePtr firstDecoded, firstDrawn, kept;
    {
        PictureConverter converter(size);
        firstDecoded = converter.convertDecoded(*decoded);
        firstDrawn = converter.convert(drawn);
        const long before = threadFaults();
        for (int i = 0; i < 20; ++i) {
            const FramePtr fromDecoded = converter.convertDecoded(*decoded);
            FramePtr fromDrawn = converter.convert(drawn);
            for (int y = 0; y < size.height(); ++y) {
                ASSERT_TRUE(sameRow(*fromDecoded, *firstDecoded, y)) << "frame " << i << ", row " << y;
                ASSERT_TRUE(sameRow(*fromDrawn, *firstDrawn, y)) << "frame " << i << ", row " << y;
            }
            kept = std::move(fromDrawn);
        }
        // The pool's buffers are new once; forty frames mapped anew took over 15,000.
        EXPECT_LT(threadFaults() - before, 4 * pagesAFrame);
    }
    for (int y = 0; y < size.height(); ++y)
        ASSERT_TRUE(sameRow(*kept, *firstDrawn, y)) << "row " << y << " after the converter went";
}

} // namespace
} // namespace mediaexport::detail
