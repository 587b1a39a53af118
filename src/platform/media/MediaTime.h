#pragma once
// Media time: an exact rational time (a 64-bit count of 1/timescale seconds) with the
// special values of a timeline (invalid, indefinite, ±infinity), and ranges of it.
//
// Every time made from seconds rounds to the nearest tick with halves going away from
// zero; compositions use timescale 60000 (kTimescale). Sums and differences of times
// with different timescales are exact in the least common multiple of the two, up to
// a timescale of one billion, beyond which they are rounded to that. Comparisons are
// exact whatever the timescales: 1/2 equals 30000/60000.

#include <compare>
#include <cstdint>
#include <iosfwd>

#include <QString>

namespace media {

// The timescale of times made from seconds unless a caller names another.
inline constexpr std::int32_t kTimescale = 60000;

class MediaTime {
public:
    // The largest timescale a sum of two times is kept in.
    static constexpr std::int32_t kMaxTimescale = 1'000'000'000;

    // The invalid time.
    MediaTime() = default;
    // value / timescale seconds; a timescale not above 0 gives the invalid time.
    MediaTime(std::int64_t value, std::int32_t timescale);

    static MediaTime zero() { return MediaTime(0, 1); }
    static MediaTime invalid() { return MediaTime(); }
    static MediaTime positiveInfinity() { return special(Kind::positiveInfinity); }
    static MediaTime negativeInfinity() { return special(Kind::negativeInfinity); }
    static MediaTime indefinite() { return special(Kind::indefinite); }

    // The nearest tick of `preferredTimescale` to `seconds`, halves away from zero.
    // NaN gives the invalid time and ±infinity the infinite times. When the value does
    // not fit 64 bits at that timescale, the timescale is reduced until it does.
    static MediaTime fromSeconds(double seconds, std::int32_t preferredTimescale = kTimescale);

    std::int64_t value() const { return value_; }
    std::int32_t timescale() const { return timescale_; }

    bool isValid() const { return kind_ != Kind::invalid; }
    // A finite time with a value (not invalid, indefinite or infinite).
    bool isNumeric() const { return kind_ == Kind::numeric; }
    bool isPositiveInfinity() const { return kind_ == Kind::positiveInfinity; }
    bool isNegativeInfinity() const { return kind_ == Kind::negativeInfinity; }
    bool isIndefinite() const { return kind_ == Kind::indefinite; }

    // The time in seconds: NaN for invalid and indefinite times, ±infinity for infinite.
    double seconds() const;

    // The same time at another timescale, rounded to the nearest tick, halves away from
    // zero. Non-numeric times are returned unchanged.
    MediaTime convertScale(std::int32_t timescale) const;

    // The smaller or larger of two times; the first one when they are equal.
    static MediaTime minimum(const MediaTime& a, const MediaTime& b);
    static MediaTime maximum(const MediaTime& a, const MediaTime& b);

    // Invalid when either side is invalid or when opposite infinities meet; an infinity
    // wins over everything else, then indefinite. A numeric result that overflows 64
    // bits becomes the infinity of its sign.
    friend MediaTime operator+(const MediaTime& a, const MediaTime& b);
    friend MediaTime operator-(const MediaTime& a, const MediaTime& b);
    MediaTime operator-() const;
    MediaTime& operator+=(const MediaTime& other) { return *this = *this + other; }
    MediaTime& operator-=(const MediaTime& other) { return *this = *this - other; }

    // Total order: negative infinity < numeric times < indefinite < positive infinity
    // < invalid; numeric times compare exactly; equal kinds of special times are equal.
    friend std::strong_ordering operator<=>(const MediaTime& a, const MediaTime& b);
    friend bool operator==(const MediaTime& a, const MediaTime& b) { return (a <=> b) == 0; }

    // "value/timescale" or the special value's name, for logs and test output.
    QString toString() const;

private:
    enum class Kind : std::uint8_t { invalid, numeric, positiveInfinity, negativeInfinity, indefinite };
    static MediaTime special(Kind kind);

    std::int64_t value_ = 0;
    std::int32_t timescale_ = 0;
    Kind kind_ = Kind::invalid;
};

// A stretch of media time: from `start` for `duration`.
struct MediaTimeRange {
    MediaTime start;
    MediaTime duration;

    // The invalid range.
    MediaTimeRange() = default;
    MediaTimeRange(MediaTime start, MediaTime duration) : start(start), duration(duration) {}

    static MediaTimeRange zero() { return {MediaTime::zero(), MediaTime::zero()}; }
    static MediaTimeRange invalid() { return {}; }
    // The range from `start` up to `end`.
    static MediaTimeRange fromTimeToTime(const MediaTime& start, const MediaTime& end);

    MediaTime end() const { return start + duration; }

    // A numeric start and a numeric duration of at least zero.
    bool isValid() const;
    // Valid with a zero duration.
    bool isEmpty() const;
    // start ≤ time < end.
    bool containsTime(const MediaTime& time) const;
    // `other` lies inside this range (an empty range at this range's end included).
    bool containsRange(const MediaTimeRange& other) const;

    // From the later start to the earlier end. Ranges that do not overlap give an empty
    // range at the later start; an invalid range gives the invalid range.
    MediaTimeRange intersection(const MediaTimeRange& other) const;

    friend bool operator==(const MediaTimeRange& a, const MediaTimeRange& b)
    {
        return a.start == b.start && a.duration == b.duration;
    }

    QString toString() const;
};

// How a stretch of a source maps onto a stretch of a track.
struct TimeMapping {
    MediaTimeRange source;
    MediaTimeRange target;
    friend bool operator==(const TimeMapping&, const TimeMapping&) = default;
};

std::ostream& operator<<(std::ostream& out, const MediaTime& time);
std::ostream& operator<<(std::ostream& out, const MediaTimeRange& range);

} // namespace media
