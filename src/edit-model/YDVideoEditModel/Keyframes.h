#pragma once
// Eases, picture fit, the older caption styles, keyframes with their per-item JSON keys,
// and the poses that keyframes give an item at any time of the edit.

#include <span>
#include <string_view>

#include <QRectF>
#include <QSizeF>

#include "edit-model/YDVideoEditModel/Coding.h"
#include "edit-model/YDVideoEditModel/JSONValue.h"
#include "edit-model/YDVideoEditModel/values/RawEnum.h"
#include "edit-model/YDVideoEditModel/values/SharedList.h"

namespace YDVideoEditModel {

// How the movement from a keyframe to the next is eased.
enum class EditEase { smooth, linear, hold };
template <>
struct RawValues<EditEase> {
    static constexpr std::array<std::string_view, 3> values{"smooth", "linear", "hold"};
};

// How a clip's picture meets the frame: cover it (cropping) or lie wholly inside it.
enum class EditFit { fill, fit };
template <>
struct RawValues<EditFit> {
    static constexpr std::array<std::string_view, 2> values{"fill", "fit"};
};

// The caption style of older documents, still written beside the caption preset.
enum class EditCaptionStyle { pop, outline, box, karaoke };
template <>
struct RawValues<EditCaptionStyle> {
    static constexpr std::array<std::string_view, 4> values{"pop", "outline", "box", "karaoke"};
};

// Which JSON keys a keyframe has: that of the item that owns it.
enum class KeyframeKeySet { clip, text, picture };

struct EditKeyframe;

// Which part of a keyframe list survives a cut at a time.
enum class KeyframeSide { before, after };

// The animated state of an item at one moment. `scale` is a clip's zoom, a text's size
// or a picture's width. The pose rules below are shared by the renderer, the preview
// and the keyframe edits; none of them allocates.
struct KeyframePose {
    double x = 0;
    double y = 0;
    double scale = 0;
    double opacity = 0;

    bool operator==(const KeyframePose&) const = default;

    // Keyframes sorted by time: the base pose without keyframes; the first keyframe's
    // pose up to its time and the last one's from its time; in between, the earlier
    // keyframe's ease shapes the way to the next.
    static KeyframePose interpolate(std::span<const EditKeyframe> keyframes, double time, const KeyframePose& base);
    // The greatest scale among the keyframes, or the base pose's scale without any.
    static double largestScale(std::span<const EditKeyframe> keyframes, const KeyframePose& base);
    // A clip's framing centre, kept where its framing window stays inside the picture.
    static double clampedCenter(double value, double zoom, EditFit fit);
    // `fill`: the larger of the two ratios of box to content; `fit`: the smaller.
    static double fitScale(QSizeF content, QSizeF box, EditFit fit);
    // The rectangle of an item of `size` (at its base pose) in a frame, at a pose.
    static QRectF placedRect(QSizeF size, const KeyframePose& base, QSizeF frame, const KeyframePose& pose);
};

struct EditKeyframe {
    double time = 0;
    double x = 0;
    double y = 0;
    double scale = 0;
    double opacity = 1;
    EditEase ease = EditEase::smooth;
    UnknownFields unknownFields;

    EditKeyframe() = default;
    EditKeyframe(double time, double x, double y, double scale, double opacity, EditEase ease)
        : time(time)
        , x(x)
        , y(y)
        , scale(scale)
        , opacity(opacity)
        , ease(ease)
    {
    }

    KeyframePose pose() const { return {x, y, scale, opacity}; }
    // A copy with the pose's x, y, scale and opacity; time, ease and kept keys stay.
    EditKeyframe withPose(const KeyframePose& pose) const;

    // One keyframe object with the key set of its item; numbers are clamped.
    static EditKeyframe fromJson(const Json& value, KeyframeKeySet keySet);
    Json toJson(KeyframeKeySet keySet) const;

    // Sorted by time (stable), each time strictly after the one before (the first of
    // equal times stays), at most 50: the 50 earliest distinct times.
    static std::vector<EditKeyframe> normalizedList(std::vector<EditKeyframe> keyframes);

    // Keyframes this close to a new keyframe's time are replaced by it.
    static constexpr double sameTimeTolerance = 1.0 / 60.0;

    // The list with a keyframe at `time` holding the pose the item shows there; keyframes
    // within sameTimeTolerance give way to it (the first of them lends its time and
    // ease). Throws EditError::limitReached(keyframe) when 50 others would remain.
    static SharedList<EditKeyframe> adding(std::span<const EditKeyframe> keyframes, double time,
                                           const KeyframePose& base);
    // Every pose moved by newPose - oldPose: the opacity always, position and scale only
    // when `movesPosition`.
    static SharedList<EditKeyframe> shifting(std::span<const EditKeyframe> keyframes, bool movesPosition,
                                             const KeyframePose& newPose, const KeyframePose& oldPose);
    // The list cut at `time`: what lies on the far side of `side` goes, keyframes within
    // `tolerance` of the time land on it, and one is added there when none does.
    static SharedList<EditKeyframe> replacing(std::span<const EditKeyframe> keyframes, KeyframeSide side,
                                              double time, double tolerance, const KeyframePose& base);

    bool operator==(const EditKeyframe&) const = default;
};

using EditKeyframes = SharedList<EditKeyframe>;

// The "keyframes" key of an item: missing or null gives no keyframes; else an array read
// with the item's key set and normalised.
EditKeyframes decodeKeyframes(coding::KeyedReader& reader, std::string_view key, KeyframeKeySet keySet);
// Written only when there are keyframes.
void encodeKeyframes(coding::ObjectWriter& writer, std::string_view key, KeyframeKeySet keySet,
                     const EditKeyframes& keyframes);

} // namespace YDVideoEditModel
