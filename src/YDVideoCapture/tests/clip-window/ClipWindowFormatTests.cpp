// The clip-window picker's strip offset: the start held within the recording, 150
// points for the window's length, less the inset.
#include "YDVideoCapture/clip-window/ClipWindowFormat.h"

#include <gtest/gtest.h>

namespace YDVideoCapture {
namespace {

TEST(ClipWindowFormat, PlacesTheWindowOverTheRecording)
{
    const struct {
        double start, inset, length, total, offset;
    } cases[] = {
        {4, 100, 2, 10, 4 * 75.0 - 100},
        {9, 100, 2, 10, 8 * 75.0 - 100},  // held where the window still fits
        {-1, 100, 2, 10, -100},            // not before the start
        {3, 50, 5, 4, -50},                // a recording shorter than the window: at its start
        {1, 0, 0, 10, 1 * 150 / 0.05},     // a zero length counts as 0.05 s
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(ClipWindowFormat::contentOffset(c.start, c.inset, c.length, c.total, 150), c.offset) << c.start;
}

} // namespace
} // namespace YDVideoCapture
