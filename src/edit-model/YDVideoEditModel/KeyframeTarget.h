#pragma once
// Names the item whose keyframes an edit concerns: a text, image, video layer or clip.

#include <cstddef>
#include <functional>

#include <QHashFunctions>
#include <QUuid>

namespace YDVideoEditModel {

struct KeyframeTarget {
    enum class Kind { text, image, video, clip };

    Kind kind = Kind::text;
    QUuid id;

    static KeyframeTarget text(const QUuid& id) { return {Kind::text, id}; }
    static KeyframeTarget image(const QUuid& id) { return {Kind::image, id}; }
    static KeyframeTarget video(const QUuid& id) { return {Kind::video, id}; }
    static KeyframeTarget clip(const QUuid& id) { return {Kind::clip, id}; }

    bool operator==(const KeyframeTarget&) const = default;
};

inline size_t qHash(const KeyframeTarget& target, size_t seed = 0) noexcept
{
    return qHashMulti(seed, static_cast<int>(target.kind), target.id);
}

// A keyframe time on an item's own clock, with the range its keyframes may take.
struct ItemKeyframeTime {
    double time = 0;
    double lower = 0;
    double upper = 0;
    bool operator==(const ItemKeyframeTime&) const = default;
};

} // namespace YDVideoEditModel

template <>
struct std::hash<YDVideoEditModel::KeyframeTarget> {
    std::size_t operator()(const YDVideoEditModel::KeyframeTarget& target) const noexcept
    {
        return YDVideoEditModel::qHash(target);
    }
};
