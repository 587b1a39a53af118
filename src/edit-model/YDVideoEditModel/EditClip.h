#pragma once
// The main track's clips and the audio track's items.

#include <cstdint>
#include <cstring>

#include <QUuid>

#include "edit-model/YDVideoEditModel/Coding.h"
#include "edit-model/YDVideoEditModel/JSONValue.h"
#include "edit-model/YDVideoEditModel/Keyframes.h"

namespace YDVideoEditModel {

struct EditClip;
// Declared ahead of any clip list, so that every list of clips finds it.
inline std::uint64_t sharedListKey(const EditClip& clip);

// One clip: source seconds inPoint ... outPoint of a take, played at `speed`. Its sound
// may start `audioLead` source seconds before its picture (J cut) and run `audioTail`
// past it (L cut). Made with named fields, so that no two seconds can be swapped:
//
//   EditClip{.id = id, .source = take, .inPoint = 0, .outPoint = take.duration}
struct EditClip {
    QUuid id;
    QUuid source;
    double inPoint = 0;
    double outPoint = 0;
    double speed = 1;
    double volume = 1;
    double audioLead = 0;
    double audioTail = 0;
    EditFit fit = EditFit::fill;
    double zoom = 1;
    double denoise = 0;
    bool removeBackground = false;
    EditKeyframes keyframes; // the clip key set; times in source seconds
    UnknownFields unknownFields;

    // The pose without keyframes: centred at the clip's zoom.
    KeyframePose basePose() const { return {0.5, 0.5, zoom, 1}; }
    // The source time shown at edit time `time` when the clip's picture starts at
    // `placementStart` on the timeline.
    double keyframeTime(double time, double placementStart) const
    {
        return inPoint + (time - placementStart) * speed;
    }
    KeyframePose pose(double time, double placementStart) const
    {
        return KeyframePose::interpolate(keyframes, keyframeTime(time, placementStart), basePose());
    }

    // Keyframe storage shared by every keyframed item (see KeyframedItem.h): poses held to
    // x, y 0 ... 1, zoom 1 ... 4, opacity 1; the first keyframe sets `zoom`.
    EditClip withKeyframes(SharedList<EditKeyframe> list) const;
    EditClip addingKeyframe(double time) const;
    EditClip settingPose(bool movesPosition, const KeyframePose& newPose, const KeyframePose& oldPose) const;
    template <typename Transform>
    EditClip updatingKeyframes(Transform&& transform) const
    {
        return withKeyframes(transform(keyframes, basePose()));
    }

    static EditClip fromJson(const Json& value);
    Json toJson() const;

    bool operator==(const EditClip&) const = default;
};

// A clip list keys its clips by source, so that a search for the clips of one source
// skips the chunks that hold none (see SharedList::chunkMayHold).
inline std::uint64_t clipSourceKey(const QUuid& source)
{
    // The id's two halves folded and multiplied: the top bits of the product depend on
    // every bit of the id, whether ids are random or counted.
    std::uint64_t halves[2];
    static_assert(sizeof(halves) == sizeof(QUuid));
    std::memcpy(halves, &source, sizeof(halves));
    return ((halves[0] ^ (halves[1] * 0x9E3779B97F4A7C15ull)) * 0xC2B2AE3D27D4EB4Full) >> 52;
}
inline std::uint64_t sharedListKey(const EditClip& clip)
{
    return clipSourceKey(clip.source);
}

// Sound of a source placed on the timeline at `start`, independent of the clips.
struct EditAudioItem {
    QUuid id;
    QUuid source;
    double start = 0;
    double inPoint = 0;
    double outPoint = 0;
    double speed = 1;
    double volume = 1;
    UnknownFields unknownFields;

    EditAudioItem() = default;
    EditAudioItem(QUuid id, QUuid source, double start, double inPoint, double outPoint, double speed, double volume);

    // Where the item stops playing on the timeline.
    double end() const { return start + (outPoint - inPoint) / speed; }
    // The source time that plays at timeline `time`.
    double sourceTime(double time) const { return inPoint + (time - start) * speed; }

    static EditAudioItem fromJson(const Json& value);
    Json toJson() const;

    bool operator==(const EditAudioItem&) const = default;
};

namespace coding {

// The keys an audio item and a video layer share, read and written in this order:
// "id", "source", "start", "in", "out", "speed", "volume".
template <typename Item>
void readPlacedSpan(KeyedReader& reader, Item& item);
template <typename Item>
void writePlacedSpan(ObjectWriter& writer, const Item& item);

} // namespace coding

} // namespace YDVideoEditModel
