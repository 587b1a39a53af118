/*
 * Does exact arithmetic on rational times by widening 64-bit counts to Wide before multiplying,
 * then narrowing the result through `fitted`, which turns overflow into an infinity. Special
 * values are told apart by their kind alone, and each operation settles them before it touches a
 * count or timescale. Numeric times always have a positive timescale, which the divisions and
 * cross-multiplied comparisons depend on. The range functions are built on these operators and
 * inherit their handling of special values.
 */
#include "platform/media/MediaTime.h"

#include "platform/media/WideMath.h"

#include <cmath>
#include <limits>
#include <numeric>
#include <ostream>

namespace media {

namespace {

using detail::divideRounded;
using detail::Wide;

constexpr Wide kInt64Max = std::numeric_limits<std::int64_t>::max();
constexpr Wide kInt64Min = std::numeric_limits<std::int64_t>::min();

// A numeric time, or the infinity of the value's sign when it does not fit 64 bits.
MediaTime fitted(Wide value, Wide timescale)
{
    // Checked while still wide, since the narrowing cast would wrap an oversized count into a
    // wrong time.
    if (value > kInt64Max)
        return MediaTime::positiveInfinity();
    if (value < kInt64Min)
        return MediaTime::negativeInfinity();
    return MediaTime(static_cast<std::int64_t>(value), static_cast<std::int32_t>(timescale));
}

} // namespace

MediaTime::MediaTime(std::int64_t value, std::int32_t timescale)
{
    // Leaves the defaults, an invalid time of 0/0, so that no numeric time can carry a timescale
    // that divides by zero or flips a comparison.
    if (timescale <= 0)
        return;
    value_ = value;
    timescale_ = timescale;
    kind_ = Kind::numeric;
}

MediaTime MediaTime::special(Kind kind)
{
    MediaTime t;
    t.kind_ = kind;
    return t;
}

MediaTime MediaTime::fromSeconds(double seconds, std::int32_t preferredTimescale)
{
    if (preferredTimescale <= 0 || std::isnan(seconds))
        return invalid();
    if (std::isinf(seconds))
        return seconds > 0 ? positiveInfinity() : negativeInfinity();
    // Below 2^62 the product converts to a 64-bit integer without overflow.
    constexpr double limit = 4611686018427387904.0;
    std::int32_t timescale = preferredTimescale;
    // Halves the timescale until the count is below the limit. 1e15 seconds at 60000 would be 6e19
    // ticks; after four halvings the timescale is 3750 and the count 3.75e18, which fits.
    while (std::fabs(seconds * timescale) >= limit) {
        // Halving 1 would give 0 and so an invalid time; a value too large even in whole seconds
        // becomes infinite instead.
        if (timescale == 1)
            return seconds > 0 ? positiveInfinity() : negativeInfinity();
        timescale /= 2;
    }
    return MediaTime(std::llround(seconds * timescale), timescale);
}

double MediaTime::seconds() const
{
    switch (kind_) {
    case Kind::numeric:
        // The count becomes a double first, so one beyond 2^53 may lose its lowest bits.
        return static_cast<double>(value_) / timescale_;
    case Kind::positiveInfinity:
        return std::numeric_limits<double>::infinity();
    case Kind::negativeInfinity:
        return -std::numeric_limits<double>::infinity();
    case Kind::invalid:
    case Kind::indefinite:
        break;
    }
    return std::numeric_limits<double>::quiet_NaN();
}

MediaTime MediaTime::convertScale(std::int32_t timescale) const
{
    // Comes before the timescale check, so an infinite or indefinite time survives even a
    // timescale that is not positive.
    if (!isNumeric())
        return *this;
    if (timescale <= 0)
        return invalid();
    if (timescale == timescale_)
        return *this;
    // 1/24 at timescale 60000 is exactly 2500 ticks; 1/7 would be 8571.43 and becomes 8571.
    return fitted(divideRounded(Wide(value_) * timescale, timescale_), timescale);
}

// Follows the total order, in which invalid ranks highest: the minimum of a valid and an invalid
// time is the valid one, the maximum the invalid one.
MediaTime MediaTime::minimum(const MediaTime& a, const MediaTime& b) { return b < a ? b : a; }
MediaTime MediaTime::maximum(const MediaTime& a, const MediaTime& b) { return b > a ? b : a; }

MediaTime operator+(const MediaTime& a, const MediaTime& b)
{
    using Kind = MediaTime::Kind;
    if (!a.isValid() || !b.isValid())
        return MediaTime::invalid();
    const bool aInfinite = a.isPositiveInfinity() || a.isNegativeInfinity();
    const bool bInfinite = b.isPositiveInfinity() || b.isNegativeInfinity();
    // Two infinities of one sign keep it; opposite ones have no meaningful sum.
    if (aInfinite && bInfinite)
        return a.kind_ == b.kind_ ? a : MediaTime::invalid();
    if (aInfinite)
        return a;
    if (bInfinite)
        return b;
    if (a.kind_ == Kind::indefinite || b.kind_ == Kind::indefinite)
        return MediaTime::indefinite();

    // Keeps the shared timescale without reducing the fraction: 1/4 + 1/4 is 2/4.
    if (a.timescale_ == b.timescale_)
        return fitted(Wide(a.value_) + b.value_, a.timescale_);
    const Wide gcd = std::gcd(a.timescale_, b.timescale_);
    // For 1/24 + 1/30 the gcd is 6 and the least common multiple 120, giving 5/120 + 4/120 =
    // 9/120.
    const Wide lcm = Wide(a.timescale_) / gcd * b.timescale_;
    if (lcm <= MediaTime::kMaxTimescale)
        return fitted(Wide(a.value_) * (lcm / a.timescale_) + Wide(b.value_) * (lcm / b.timescale_), lcm);
    // The exact sum as one fraction, rounded only once at the end. 1/50000 + 1/30001 would need
    // timescale 1500050000, so it becomes 53332/1000000000. The scaled numerator stays below 2^125
    // in magnitude.
    const Wide numerator = Wide(a.value_) * b.timescale_ + Wide(b.value_) * a.timescale_;
    const Wide denominator = Wide(a.timescale_) * b.timescale_;
    return fitted(divideRounded(numerator * MediaTime::kMaxTimescale, denominator), MediaTime::kMaxTimescale);
}

MediaTime MediaTime::operator-() const
{
    switch (kind_) {
    case Kind::numeric:
        // Negated while wide because the lowest 64-bit count has no positive counterpart; it
        // becomes positive infinity.
        return fitted(-Wide(value_), timescale_);
    case Kind::positiveInfinity:
        return negativeInfinity();
    case Kind::negativeInfinity:
        return positiveInfinity();
    case Kind::invalid:
    case Kind::indefinite:
        break;
    }
    return *this;
}

// Subtracting an infinity from itself thus meets the opposite infinity in the sum and gives the
// invalid time.
MediaTime operator-(const MediaTime& a, const MediaTime& b) { return a + (-b); }

std::strong_ordering operator<=>(const MediaTime& a, const MediaTime& b)
{
    using Kind = MediaTime::Kind;
    // Rank of each kind in the total order; numeric times are ordered among themselves.
    const auto rank = [](Kind kind) {
        switch (kind) {
        case Kind::negativeInfinity:
            return 0;
        case Kind::numeric:
            return 1;
        case Kind::indefinite:
            return 2;
        case Kind::positiveInfinity:
            return 3;
        case Kind::invalid:
            break;
        }
        return 4;
    };
    if (a.kind_ != b.kind_)
        return rank(a.kind_) <=> rank(b.kind_);
    if (a.kind_ != Kind::numeric)
        return std::strong_ordering::equal;
    // Cross-multiplying keeps the order because both timescales are positive. Times that compare
    // equal may still differ in value() and timescale(): 1/2 and 30000/60000 both come to 60000
    // here.
    return Wide(a.value_) * b.timescale_ <=> Wide(b.value_) * a.timescale_;
}

QString MediaTime::toString() const
{
    switch (kind_) {
    case Kind::numeric:
        return QStringLiteral("%1/%2").arg(value_).arg(timescale_);
    case Kind::positiveInfinity:
        return QStringLiteral("+infinity");
    case Kind::negativeInfinity:
        return QStringLiteral("-infinity");
    case Kind::indefinite:
        return QStringLiteral("indefinite");
    case Kind::invalid:
        break;
    }
    return QStringLiteral("invalid");
}

MediaTimeRange MediaTimeRange::fromTimeToTime(const MediaTime& start, const MediaTime& end)
{
    // An end before the start gives a negative duration, and so a range that isValid() rejects.
    return {start, end - start};
}

bool MediaTimeRange::isValid() const
{
    // The duration's isNumeric() is needed because indefinite and positive infinity also rank
    // above zero.
    return start.isNumeric() && duration.isNumeric() && duration >= MediaTime::zero();
}

bool MediaTimeRange::isEmpty() const { return isValid() && duration == MediaTime::zero(); }

bool MediaTimeRange::containsTime(const MediaTime& time) const
{
    // The end is left out, so of two ranges that meet at a time only the later one holds it, and
    // an empty range holds none.
    return isValid() && time.isNumeric() && start <= time && time < end();
}

bool MediaTimeRange::containsRange(const MediaTimeRange& other) const
{
    return isValid() && other.isValid() && start <= other.start && other.end() <= end();
}

MediaTimeRange MediaTimeRange::intersection(const MediaTimeRange& other) const
{
    if (!isValid() || !other.isValid())
        return invalid();
    const MediaTime from = MediaTime::maximum(start, other.start);
    const MediaTime to = MediaTime::minimum(end(), other.end());
    // Without this, disjoint ranges would get a negative duration. [0 + 1] and [3 + 1] give from 3
    // and to 1, hence an empty range at 3; ranges that merely touch get their zero duration from
    // the subtraction below.
    if (to < from)
        return {from, MediaTime(0, from.timescale())};
    return fromTimeToTime(from, to);
}

QString MediaTimeRange::toString() const
{
    // The second figure is the duration, not the end: [1/2 + 3/2] ends at 2.
    return QStringLiteral("[%1 + %2]").arg(start.toString(), duration.toString());
}

std::ostream& operator<<(std::ostream& out, const MediaTime& time)
{
    return out << time.toString().toStdString();
}

std::ostream& operator<<(std::ostream& out, const MediaTimeRange& range)
{
    return out << range.toString().toStdString();
}

} // namespace media
