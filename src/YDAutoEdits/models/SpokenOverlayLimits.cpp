/*
 * Turns any pair of seconds into a valid one and carries it to and from the defaults store and the
 * edit options. Both ways in, saved() and spokenOverlayLimits(), go through the constructor, so
 * stored or received numbers get the same clamping as the user's.
 */
#include "YDAutoEdits/models/SpokenOverlayLimits.h"

#include "platform/defaults/Defaults.h"

#include <algorithm>
#include <cmath>

namespace YDAutoEdits {

namespace {

// Accepts a double or a 64-bit integer, so a stored 8 reads the same as 8.0; any other type counts
// as missing.
std::optional<double> storedSeconds(const defaults::Store& store, const QString& key)
{
    const auto value = store.object(key);
    if (!value)
        return std::nullopt;
    if (const double* number = value->as<double>())
        return *number;
    if (const qint64* number = value->as<qint64>())
        return static_cast<double>(*number);
    return std::nullopt;
}

} // namespace

SpokenOverlayLimits::SpokenOverlayLimits(double shortest, double longest)
{
    if (!std::isfinite(shortest)) {
        shortest_ = 1.5;
    } else {
        // std::round takes halves away from zero.
        const double onGrid = std::round(shortest * 2) / 2;
        // For example 1.25 doubles to 2.5, rounds to 3 and becomes 1.5, while 0.2 rounds to 0 and
        // is raised to 0.5.
        shortest_ = onGrid <= shortestRange.lowerBound ? shortestRange.lowerBound
                                                       : std::min(onGrid, shortestRange.upperBound);
    }
    if (!std::isfinite(longest)) {
        longest_ = 8;
    } else {
        const double whole = std::round(longest);
        longest_ = whole <= longestRange.lowerBound ? longestRange.lowerBound : std::min(whole, longestRange.upperBound);
    }
    // Runs last because it needs the final `shortest_`: with 4.5 and 3 the gap is 5, so `longest_`
    // becomes 5. It cannot pass the upper bound, as the largest `shortest_`, 5, gives 6.
    const double gap = std::max(std::floor(shortest_) + 1, longestRange.lowerBound);
    if (longest_ <= gap)
        longest_ = gap;
}

const SpokenOverlayLimits& SpokenOverlayLimits::standard()
{
    static const SpokenOverlayLimits limits(1.5, 8);
    return limits;
}

SecondsRange SpokenOverlayLimits::longestRangeForShortest(double shortest)
{
    // Same formula as the gap in the constructor; the two must change together. The argument is
    // not clamped here.
    return {std::max(std::floor(shortest) + 1, longestRange.lowerBound), longestRange.upperBound};
}

SpokenOverlayLimits SpokenOverlayLimits::saved(const defaults::Store& store)
{
    return SpokenOverlayLimits(storedSeconds(store, shortestKey).value_or(standard().shortest()),
                               storedSeconds(store, longestKey).value_or(standard().longest()));
}

void SpokenOverlayLimits::save(defaults::Store& store) const
{
    try {
        store.set(shortestKey, shortest_);
        store.set(longestKey, longest_);
    } catch (const defaults::SaveError&) {
        // Logged by the store; the values still read back until the next launch.
    }
}

SpokenOverlayLimits spokenOverlayLimits(const PelloraCore::EditOptions& options)
{
    // Each side is filled in alone and then clamped with the other: no minimum and a maximum of 1
    // give 1.5 and 2.
    return SpokenOverlayLimits(options.spokenOverlayMinSeconds.value_or(SpokenOverlayLimits::standard().shortest()),
                               options.spokenOverlayMaxSeconds.value_or(SpokenOverlayLimits::standard().longest()));
}

void setSpokenOverlayLimits(PelloraCore::EditOptions& options, const SpokenOverlayLimits& limits)
{
    options.spokenOverlayMinSeconds = limits.shortest();
    options.spokenOverlayMaxSeconds = limits.longest();
}

} // namespace YDAutoEdits
