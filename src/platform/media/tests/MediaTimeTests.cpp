/*
 * Pins down the arithmetic of media times held as a whole number of ticks over a timescale, and of
 * the ranges built from them. Most tests walk a table of cases or a short list of checks, and
 * results whose representation matters go through one helper that compares the stored ticks and
 * timescale. The times without a number (invalid, indefinite and the two infinities) are checked
 * beside the ordinary ones, since they follow rules of their own in sums, comparisons and
 * conversions. The tests share no state and can run in any order.
 */
#include "platform/media/MediaTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using media::MediaTime;
using media::MediaTimeRange;

namespace {

MediaTime t(std::int64_t value, std::int32_t timescale) { return MediaTime(value, timescale); }
MediaTimeRange range(MediaTime start, MediaTime end) { return MediaTimeRange::fromTimeToTime(start, end); }

// Same value and timescale, not merely equal times.
void expectExactly(const MediaTime& actual, std::int64_t value, std::int32_t timescale)
{
    EXPECT_TRUE(actual.isNumeric()) << actual;
    // Comparing whole times would not do here: 1/2 and 30000/60000 are equal as times, so a result
    // in the wrong timescale would pass unnoticed.
    EXPECT_EQ(actual.value(), value) << actual;
    EXPECT_EQ(actual.timescale(), timescale) << actual;
}

TEST(MediaTime, SecondsRoundToTheNearestTickWithHalvesAwayFromZero)
{
    struct Case {
        double seconds;
        std::int32_t timescale;
        std::int64_t value;
    };
    const Case cases[] = {
        {1.5, 60000, 90000},
        {1.0 / 3.0, 60000, 20000},         // 19999.999... rounds up
        {0.5 / 60000, 60000, 1},            // half a tick
        {1.5 / 60000, 60000, 2},
        {2.5 / 60000, 60000, 3},            // not to even
        {12345.5 / 60000, 60000, 12346},
        {-0.5 / 60000, 60000, -1},          // away from zero, not up
        {-2.5 / 60000, 60000, -3},
        {1.4999999 / 60000, 60000, 1},
        {-0.0, 60000, 0},
        {0.25, 2, 1},
        {-0.75, 2, -2},
        {1.0 / 30.0, 600, 20},
    };
    for (const Case& c : cases)
        expectExactly(MediaTime::fromSeconds(c.seconds, c.timescale), c.value, c.timescale);
    // With no timescale given the default one is used. 0.75 s coming out as 45000 ticks also fixes
    // that default at 60000 a second.
    expectExactly(MediaTime::fromSeconds(0.75), 45000, media::kTimescale);
}

TEST(MediaTime, SecondsThatAreNoNumberOrTooLargeForTheTimescale)
{
    EXPECT_FALSE(MediaTime::fromSeconds(std::nan("")).isValid());
    EXPECT_TRUE(MediaTime::fromSeconds(std::numeric_limits<double>::infinity()).isPositiveInfinity());
    EXPECT_TRUE(MediaTime::fromSeconds(-std::numeric_limits<double>::infinity()).isNegativeInfinity());
    // Finite, yet too large for 64 bits even at one tick a second, so no coarser timescale can
    // help and it becomes the infinity of its sign.
    EXPECT_TRUE(MediaTime::fromSeconds(1e300).isPositiveInfinity());
    EXPECT_FALSE(MediaTime::fromSeconds(1, 0).isValid());

    // 1e15 s does not fit 64 bits at 60000 ticks a second: a coarser timescale holds it.
    const MediaTime huge = MediaTime::fromSeconds(1e15);
    // 1e15 × 60000 is 6e19, past the 64-bit limit of about 9.2e18. The timescale has to drop below
    // roughly 9223 for the ticks to fit, and the whole number of seconds survives that.
    ASSERT_TRUE(huge.isNumeric());
    EXPECT_LT(huge.timescale(), 60000);
    EXPECT_DOUBLE_EQ(huge.seconds(), 1e15);
}

TEST(MediaTime, ConvertingTheTimescaleRoundsHalvesAwayFromZero)
{
    struct Case {
        MediaTime time;
        std::int32_t timescale;
        std::int64_t value;
    };
    const Case cases[] = {
        {t(1, 120000), 60000, 1},   // 0.5 tick
        {t(-1, 120000), 60000, -1}, // -0.5 tick
        {t(3, 120000), 60000, 2},   // 1.5 ticks
        {t(1, 180000), 60000, 0},   // a third of a tick
        {t(2, 180000), 60000, 1},   // two thirds
        {t(1001, 30000), 600, 20},  // 20.02 ticks
        {t(7, 3), 3, 7},            // unchanged
    };
    for (const Case& c : cases)
        expectExactly(c.time.convertScale(c.timescale), c.value, c.timescale);
    // A time without a number has no ticks to rescale, so it must come through as the same kind
    // and not as a number.
    EXPECT_TRUE(MediaTime::indefinite().convertScale(600).isIndefinite());
}

TEST(MediaTime, SumsAreExactInTheCommonTimescale)
{
    struct Case {
        MediaTime a;
        MediaTime b;
        std::int64_t sum;
        std::int64_t difference;
        std::int32_t timescale;
    };
    // The common timescale is the least common multiple, not the product. 30000 and 15360 meet at
    // 1920000, where 1001/30000 is 64064 ticks and 512/15360 is 64000: sum 128064, difference 64.
    // Likewise 1/30 and 1/25 become 5 and 6 ticks of 150, giving 11 and -1.
    const Case cases[] = {
        {t(20000, 60000), t(1, 60000), 20001, 19999, 60000},
        {t(1, 3), t(1, 60000), 20001, 19999, 60000},
        {t(1, 30), t(1, 25), 11, -1, 150},
        {t(1001, 30000), t(512, 15360), 128064, 64, 1920000},
        // Two primes near a billion: their product is beyond the largest timescale, so
        // the result is rounded to a billionth of a second.
        {t(1, 999999937), t(1, 999999929), 2, 0, MediaTime::kMaxTimescale},
    };
    for (const Case& c : cases) {
        expectExactly(c.a + c.b, c.sum, c.timescale);
        expectExactly(c.a - c.b, c.difference, c.timescale);
    }
}

TEST(MediaTime, SpecialTimesInSums)
{
    const MediaTime one = t(1, 1);
    const MediaTime inf = MediaTime::positiveInfinity();
    const MediaTime negInf = MediaTime::negativeInfinity();
    EXPECT_TRUE((inf + one).isPositiveInfinity());
    EXPECT_TRUE((one - inf).isNegativeInfinity());
    // Infinity outranks indefinite, and indefinite outranks a number. Opposite infinities cancel
    // to invalid, and invalid wins even over infinity.
    EXPECT_TRUE((inf + MediaTime::indefinite()).isPositiveInfinity());
    EXPECT_FALSE((inf + negInf).isValid());
    EXPECT_FALSE((inf - inf).isValid());
    EXPECT_TRUE((inf - negInf).isPositiveInfinity());
    EXPECT_TRUE((MediaTime::indefinite() + one).isIndefinite());
    EXPECT_FALSE((MediaTime::invalid() + inf).isValid());
    // Overflowing 64 bits gives the infinity of the sign.
    const MediaTime largest = t(std::numeric_limits<std::int64_t>::max(), 1);
    EXPECT_TRUE((largest + one).isPositiveInfinity());
    // Two is needed here, not one: the negated largest value is one above the smallest 64-bit
    // integer, so taking away 1 would still fit.
    EXPECT_TRUE((-largest - t(2, 1)).isNegativeInfinity());
}

TEST(MediaTime, ComparisonIsExactAcrossTimescalesAndOrdersSpecialTimes)
{
    EXPECT_EQ(t(1, 2), t(30000, 60000));
    EXPECT_LT(t(20000, 60000), t(1, 3) + t(1, 60000));
    EXPECT_GT(t(1, 3), t(19999, 60000));
    EXPECT_EQ(t(1, 3), t(20000, 60000));
    // 1/7 s is 8571.43 ticks of 60000. A comparison that first rounded to a common timescale would
    // call these two equal.
    EXPECT_NE(t(1, 7), t(8571, 60000));

    // Every kind has a place in one total order, so times can be sorted or used as keys:
    // indefinite lies above numbers, positive infinity above that, and invalid last.
    const MediaTime ascending[] = {MediaTime::negativeInfinity(), t(-1, 1), MediaTime::zero(), t(1, 60000),
                                   MediaTime::indefinite(), MediaTime::positiveInfinity(), MediaTime::invalid()};
    // Each step reads the neighbour above as well, so the index stops one short of the end.
    for (std::size_t i = 0; i + 1 < std::size(ascending); ++i) {
        EXPECT_LT(ascending[i], ascending[i + 1]) << i;
        EXPECT_EQ(ascending[i], ascending[i]) << i;
    }
}

TEST(MediaTime, MinimumAndMaximumKeepTheFirstOfEqualTimes)
{
    expectExactly(MediaTime::minimum(t(3, 2), t(1, 1)), 1, 1);
    expectExactly(MediaTime::maximum(t(3, 2), t(1, 1)), 3, 2);
    // The two times are equal, so only the timescale of the result tells which argument was
    // returned. Swapping the arguments on the line after swaps the answer.
    expectExactly(MediaTime::minimum(t(1, 2), t(30000, 60000)), 1, 2);
    expectExactly(MediaTime::maximum(t(30000, 60000), t(1, 2)), 30000, 60000);
    EXPECT_TRUE(MediaTime::maximum(t(5, 1), MediaTime::positiveInfinity()).isPositiveInfinity());
}

TEST(MediaTime, Seconds)
{
    // Exact equality is fair for these values, as 1.5 and -0.25 have exact binary forms.
    EXPECT_EQ(t(90000, 60000).seconds(), 1.5);
    EXPECT_EQ(t(-1, 4).seconds(), -0.25);
    // NaN is unequal even to itself, so it has to be asked for with isnan.
    EXPECT_TRUE(std::isnan(MediaTime::invalid().seconds()));
    EXPECT_TRUE(std::isnan(MediaTime::indefinite().seconds()));
    EXPECT_EQ(MediaTime::negativeInfinity().seconds(), -std::numeric_limits<double>::infinity());
}

TEST(MediaTimeRange, IntersectionsOfOverlappingTouchingAndSeparateRanges)
{
    struct Case {
        MediaTimeRange a;
        MediaTimeRange b;
        MediaTimeRange expected;
    };
    const MediaTime s0 = MediaTime::zero();
    // The result starts at the later start and ends at the earlier end. Where that end would fall
    // before the start, the range is empty at the later start instead of having a negative length.
    const Case cases[] = {
        // Overlapping, in either order.
        {range(s0, t(5, 1)), range(t(3, 1), t(8, 1)), range(t(3, 1), t(5, 1))},
        {range(t(3, 1), t(8, 1)), range(s0, t(5, 1)), range(t(3, 1), t(5, 1))},
        // One inside the other.
        {range(s0, t(10, 1)), range(t(2, 1), t(4, 1)), range(t(2, 1), t(4, 1))},
        // Touching: empty at the shared point.
        {range(s0, t(5, 1)), range(t(5, 1), t(8, 1)), range(t(5, 1), t(5, 1))},
        // Apart: empty at the later start.
        {range(s0, t(5, 1)), range(t(7, 1), t(8, 1)), range(t(7, 1), t(7, 1))},
        // Mixed timescales stay exact: a 1/30 s frame grid against 60000.
        {range(s0, t(30, 30)), range(t(59999, 60000), t(2, 1)), range(t(59999, 60000), t(1, 1))},
    };
    for (const Case& c : cases) {
        const MediaTimeRange got = c.a.intersection(c.b);
        EXPECT_EQ(got, c.expected) << c.a << " & " << c.b << " gave " << got;
    }
    // No overlap and no answer are kept apart: separate ranges give a valid empty range, while an
    // invalid operand makes the result invalid.
    EXPECT_FALSE(range(s0, t(1, 1)).intersection(MediaTimeRange::invalid()).isValid());
    EXPECT_TRUE(range(s0, t(5, 1)).intersection(range(t(7, 1), t(8, 1))).isEmpty());
}

TEST(MediaTimeRange, ContainsItsStartButNotItsEnd)
{
    const MediaTimeRange r = range(t(5, 1), t(8, 1));
    EXPECT_TRUE(r.containsTime(t(5, 1)));
    // 479999/60000 is one tick short of 8 s, the last time inside at this timescale.
    EXPECT_TRUE(r.containsTime(t(479999, 60000)));
    EXPECT_FALSE(r.containsTime(t(8, 1)));
    EXPECT_FALSE(r.containsTime(t(4, 1)));
    EXPECT_TRUE(r.containsRange(range(t(5, 1), t(8, 1))));
    // An empty range sitting on the end counts as contained, although the end itself is not a
    // contained time. One tick further, 480001/60000, is already outside.
    EXPECT_TRUE(r.containsRange(range(t(8, 1), t(8, 1))));
    EXPECT_FALSE(r.containsRange(range(t(5, 1), t(480001, 60000))));
    // The second argument of the constructor is a duration, not an end, and a negative one makes
    // the range invalid.
    EXPECT_FALSE(MediaTimeRange(t(1, 1), t(-1, 1)).isValid());
    EXPECT_EQ(r.end(), t(8, 1));
}

} // namespace
