#pragma once
// A place on the timeline where a cut spoken-overlay line asked for a picture that the
// edit does not have yet.

#include <cstddef>
#include <functional>

#include <QHashFunctions>
#include <QString>
#include <QUuid>

namespace YDVideoEditModel {

struct EmptySpot {
    // Only an image starting less than this after a spot, or at most this before it,
    // can fill it (seconds).
    static constexpr double window = 3;

    QUuid lineID;  // the cue line
    QString asked; // what the cue asked for
    double time = 0;

    bool operator==(const EmptySpot&) const = default;
};

inline size_t qHash(const EmptySpot& spot, size_t seed = 0) noexcept
{
    return qHashMulti(seed, spot.lineID, spot.asked, spot.time + 0.0); // -0 hashes as 0
}

} // namespace YDVideoEditModel

template <>
struct std::hash<YDVideoEditModel::EmptySpot> {
    std::size_t operator()(const YDVideoEditModel::EmptySpot& spot) const noexcept
    {
        return YDVideoEditModel::qHash(spot);
    }
};
