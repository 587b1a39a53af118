/*
 * Pins down the editor's number texts with tables of inputs and expected strings, covering
 * rounding, limits and values that are not finite. Each loop prints the input on failure, which
 * identifies the row.
 */
#include "YDVideoEditor/host/EditorFormatting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace YDVideoEditor {
namespace {

struct Case {
    double input;
    const char* text;
};

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

TEST(EditorFormattingTest, ClockTextRoundsDownAndLimits)
{
    // Minutes never roll over into hours, and the cap 5999:59 is 359999 seconds. Infinity gives
    // 0:00 like NaN and negatives, not the cap.
    for (const Case& c : {Case{59.9, "0:59"}, Case{3600, "60:00"}, Case{400000, "5999:59"}, Case{359999.9, "5999:59"},
                          Case{61, "1:01"}, Case{-5, "0:00"}, Case{nan, "0:00"}, Case{infinity, "0:00"},
                          Case{-infinity, "0:00"}, Case{0, "0:00"}})
        EXPECT_EQ(clockText(c.input), QString::fromUtf8(c.text)) << c.input;
}

TEST(EditorFormattingTest, TenthsClockTextHasNoUpperLimit)
{
    // Tenths are cut, not rounded: 61.25 gives 1:01.2 and 59.99 stays below the minute.
    for (const Case& c : {Case{61.25, "1:01.2"}, Case{-1, "0:00.0"}, Case{6000, "100:00.0"}, Case{infinity, "0:00.0"},
                          Case{nan, "0:00.0"}, Case{59.99, "0:59.9"}, Case{600000, "10000:00.0"}})
        EXPECT_EQ(tenthsClockText(c.input), QString::fromUtf8(c.text)) << c.input;
}

TEST(EditorFormattingTest, MultiplierTextUsesAsFewDecimalsAsItNeeds)
{
    // Rounds to two decimals, then drops trailing zeros, so 0.999 becomes 1×. Halves go up: 0.125
    // gives 0.13×, and 2.005 gives 2.01× although the nearest double lies just below it.
    for (const Case& c : {Case{1, "1×"}, Case{1.5, "1.5×"}, Case{1.25, "1.25×"}, Case{0.999, "1×"}, Case{2.005, "2.01×"},
                          Case{1.1, "1.1×"}, Case{0.5, "0.5×"}, Case{0.125, "0.13×"}, Case{3.14159, "3.14×"}})
        EXPECT_EQ(multiplierText(c.input), QString::fromUtf8(c.text)) << c.input;
}

} // namespace
} // namespace YDVideoEditor
