/*
 * Checks rounding to the nearest tenth, halves going up, and that a tenth which comes out as zero
 * is dropped: 12.96 rounds to 13.0 and shows "13 s". Negative and NaN input show "0 s".
 */
#include "YDVideoEditorCore/safezone/SecondsText.h"

#include <gtest/gtest.h>

#include <limits>

namespace YDVideoEditorCore {
namespace {

TEST(SecondsText, ShowsTenthsOnlyWhenThereAreSome)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        double input;
        const char* text;
    } cases[] = {{2.04, "2 s"},  {2.05, "2.1 s"},   {0, "0 s"},    {-3, "0 s"},
                 {nan, "0 s"},   {12.96, "13 s"},   {0.25, "0.3 s"}, {59.94, "59.9 s"}};
    for (const auto& c : cases)
        EXPECT_EQ(secondsText(c.input), QString::fromUtf8(c.text)) << c.input;
}

} // namespace
} // namespace YDVideoEditorCore
