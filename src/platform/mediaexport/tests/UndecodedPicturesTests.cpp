// Which pictures a copy may leave undecoded, against what the copy itself keeps: its
// pictures in time order, each kept or not by its rule from the last kept.
// Streams laid out as encoders lay them out (reference pictures first, B pictures after,
// decoding times a reordering behind), each packet asked about in decoding order.

#include "platform/mediaexport/UndecodedPictures.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace mediaexport {
namespace {

// The preview's keeping: the pictures it draws at 30 frames a second, of a take at `rate`.
PictureKeeping preview(double rate)
{
    return {.leastGap = 0.015, .slotsASecond = 30, .pictureLength = 1 / rate};
}
const PictureKeeping kPreview60 = preview(60);

// A picture of a stream: where it shows among the pictures, and whether any refers to it.
struct Picture {
    int shown;
    bool referenced;
};

// Reference pictures on the frame grid with `between` pictures between, in decoding order:
// each reference picture, then those before it, the middle one referenced (as a B pyramid
// of x264 and x265 has it) and the rest not.
std::vector<Picture> pyramid(int pictures, int between)
{
    std::vector<Picture> order{{0, true}};
    for (int reference = between + 1; reference - between < pictures; reference += between + 1) {
        order.push_back({reference, true});
        const int first = reference - between;
        const int middle = first + between / 2;
        if (between > 1)
            order.push_back({middle, true});
        for (int shown = first; shown < reference; ++shown)
            if (between <= 1 || shown != middle)
                order.push_back({shown, false});
    }
    return order;
}

// What the copy leaves out: each picture in time order, dropped when its rule does not keep it.
std::vector<bool> leftOutByTheCopy(const std::vector<Picture>& order, double rate, const PictureKeeping& keeping)
{
    int last = 0;
    for (const Picture& picture : order)
        last = std::max(last, picture.shown);
    std::vector<bool> dropped(std::size_t(last) + 1, false);
    std::optional<double> kept;
    for (int shown = 0; shown <= last; ++shown) {
        const double time = shown / rate;
        if (!keeping.keeps(kept, time))
            dropped[std::size_t(shown)] = true;
        else
            kept = time;
    }
    return dropped;
}

TEST(UndecodedPictures, LeavesOutTheUnreferencedPicturesTheCopyDrops)
{
    struct Case {
        const char* name;
        std::vector<Picture> order; // in decoding order
        int delay;                  // decoding times this many pictures before the first time
        double rate;
        PictureKeeping keeping;
        int leftOut; // of those the copy drops
    };
    std::vector<Picture> layered; // temporal layers: every other picture unreferenced, no reordering
    for (int shown = 0; shown < 120; ++shown)
        layered.push_back({shown, shown % 2 == 0});
    std::vector<Picture> forward; // reference pictures only
    for (int shown = 0; shown < 120; ++shown)
        forward.push_back({shown, true});
    const std::vector<Case> cases = {
        {"60 fps, two B pictures (x265's ultrafast)", pyramid(120, 2), 2, 60, kPreview60, 20},
        {"60 fps, three B pictures (a B pyramid)", pyramid(120, 3), 2, 60, kPreview60, 60},
        {"60 fps in temporal layers", layered, 0, 60, kPreview60, 60},
        {"60 fps without B pictures", forward, 0, 60, kPreview60, 0},
        {"30 fps: the copy drops none", pyramid(60, 3), 2, 30, preview(30), 0},
        {"50 fps, three B pictures: 30 of 50 kept", pyramid(100, 3), 2, 50, preview(50), 20},
        {"50 fps in temporal layers", layered, 0, 50, preview(50), 24},
        {"120 fps at the service's gap", pyramid(240, 3), 2, 120, {.leastGap = 0.015}, 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto dropped = leftOutByTheCopy(c.order, c.rate, c.keeping);
        UndecodedPictures undecoded(c.keeping);
        int leftOut = 0;
        for (std::size_t read = 0; read < c.order.size(); ++read) {
            const Picture& picture = c.order[read];
            SCOPED_TRACE(picture.shown);
            const bool out = undecoded.leaveOut({.time = picture.shown / c.rate,
                                                 .decodingTime = (double(read) - c.delay) / c.rate,
                                                 .unreferenced = !picture.referenced});
            // Only what the copy drops and nothing refers to; here every such picture.
            EXPECT_EQ(out, !picture.referenced && dropped[std::size_t(picture.shown)]);
            leftOut += out;
        }
        EXPECT_EQ(leftOut, c.leftOut);
    }
}

TEST(UndecodedPictures, AStreamItCannotFollowIsDecodedWhole)
{
    // At 60 fps with temporal layers the odd pictures are left out, until ...
    struct Case {
        const char* name;
        UndecodedPictures::Packet odd; // what comes at picture 7
    };
    const std::vector<Case> cases = {
        {"a packet without a decoding time", {.time = 7 / 60.0, .decodingTime = std::nullopt, .unreferenced = true}},
        {"a packet without a time", {.time = std::nullopt, .decodingTime = 7 / 60.0, .unreferenced = true}},
        {"a time before its decoding time", {.time = 7 / 60.0, .decodingTime = 7.5 / 60, .unreferenced = true}},
        {"a time before one settled", {.time = 2.5 / 60, .decodingTime = 7 / 60.0, .unreferenced = true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UndecodedPictures undecoded(kPreview60);
        for (int shown = 0; shown < 7; ++shown)
            EXPECT_EQ(undecoded.leaveOut({.time = shown / 60.0, .decodingTime = shown / 60.0, .unreferenced = shown % 2 == 1}),
                      shown % 2 == 1);
        EXPECT_FALSE(undecoded.leaveOut(c.odd));
        for (int shown = 8; shown < 20; ++shown)
            EXPECT_FALSE(undecoded.leaveOut({.time = shown / 60.0, .decodingTime = shown / 60.0, .unreferenced = true}));
    }

    // Told the copy kept one it left out: the next, left out above, is decoded.
    UndecodedPictures stopped(kPreview60);
    EXPECT_FALSE(stopped.leaveOut({.time = 0.0, .decodingTime = 0.0, .unreferenced = false}));
    stopped.stop();
    EXPECT_FALSE(stopped.leaveOut({.time = 1 / 60.0, .decodingTime = 1 / 60.0, .unreferenced = true}));
}

// The copy shows the last picture before zero from zero: none of those is left out, as
// which one it is decides the first picture.
TEST(UndecodedPictures, PicturesBeforeZeroAreDecoded)
{
    UndecodedPictures undecoded(kPreview60);
    for (int shown = -3; shown < 0; ++shown)
        EXPECT_FALSE(undecoded.leaveOut({.time = shown / 60.0, .decodingTime = shown / 60.0, .unreferenced = true}));
    // Zero's picture is dropped for the one before it, and kept no later one.
    EXPECT_FALSE(undecoded.leaveOut({.time = 0.0, .decodingTime = 0.0, .unreferenced = true}));
    EXPECT_TRUE(undecoded.leaveOut({.time = 1 / 60.0, .decodingTime = 1 / 60.0, .unreferenced = true}));
    EXPECT_FALSE(undecoded.leaveOut({.time = 2 / 60.0, .decodingTime = 2 / 60.0, .unreferenced = true}));
}

} // namespace
} // namespace mediaexport
