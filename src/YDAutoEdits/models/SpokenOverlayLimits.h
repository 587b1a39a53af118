#pragma once
// How long a spoken overlay (a picture a line asks for) stays up: at least `shortest`
// seconds, at most `longest`. Every value is clamped on construction: `shortest` on the
// half-second grid within 0.5...5, `longest` whole seconds within 2...20 and above
// floor(shortest). The setup remembers the user's choice in two defaults keys.
//
//   auto limits = YDAutoEdits::SpokenOverlayLimits(0.2, 100);   // (0.5, 20)
//   YDAutoEdits::setSpokenOverlayLimits(options, limits);
//   limits.save(*defaults);
//
// A plain value; any thread.

#include "PelloraCore/edits/EditsAPIProtocol.h"

namespace defaults {
class Store;
}

namespace YDAutoEdits {

struct SecondsRange {
    double lowerBound = 0;
    double upperBound = 0;

    bool operator==(const SecondsRange&) const = default;
};

class SpokenOverlayLimits {
public:
    static constexpr SecondsRange shortestRange{0.5, 5};
    static constexpr double shortestStep = 0.5;
    static constexpr SecondsRange longestRange{2, 20};
    static constexpr double longestStep = 1;

    static inline const QString shortestKey = QStringLiteral("autoEdit.spokenOverlayShortest");
    static inline const QString longestKey = QStringLiteral("autoEdit.spokenOverlayLongest");

    // Clamps any two numbers, NaN and infinities included.
    SpokenOverlayLimits(double shortest, double longest);

    // 1.5 and 8 seconds.
    static const SpokenOverlayLimits& standard();
    // The values `longest` may take with a valid `shortest`: max(floor + 1, 2) ... 20.
    static SecondsRange longestRangeForShortest(double shortest);

    // The stored pair; a missing key or one that is not a number reads as standard.
    static SpokenOverlayLimits saved(const defaults::Store& store);
    // Writes both keys as doubles (a store that cannot save keeps them in memory).
    void save(defaults::Store& store) const;

    double shortest() const { return shortest_; }
    double longest() const { return longest_; }

    bool operator==(const SpokenOverlayLimits&) const = default;

private:
    double shortest_;
    double longest_;
};

// The options' seconds read as a clamped pair, each missing one as standard's.
SpokenOverlayLimits spokenOverlayLimits(const PelloraCore::EditOptions& options);
// Sets both seconds of the options.
void setSpokenOverlayLimits(PelloraCore::EditOptions& options, const SpokenOverlayLimits& limits);

} // namespace YDAutoEdits
