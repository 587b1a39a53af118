#pragma once
// Text, picture and video overlays. Start and end are timeline seconds; x and y place
// the overlay's centre as fractions of the frame; width is the fraction of the frame
// width a picture spans. Tracks: 0 is the main video; positive tracks are in front of
// it, negative ones behind.

#include <optional>

#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QTransform>
#include <QUuid>

#include "edit-model/YDVideoEditModel/Coding.h"
#include "edit-model/YDVideoEditModel/JSONValue.h"
#include "edit-model/YDVideoEditModel/Keyframes.h"
#include "edit-model/YDVideoEditModel/values/RawEnum.h"

namespace YDVideoEditModel {

enum class EditTextFont { system, rounded, serif, mono, condensed };
template <>
struct RawValues<EditTextFont> {
    static constexpr std::array<std::string_view, 5> values{"system", "rounded", "serif", "mono", "condensed"};
};

enum class EditTextStyle { plain, outline, box };
template <>
struct RawValues<EditTextStyle> {
    static constexpr std::array<std::string_view, 3> values{"plain", "outline", "box"};
};

struct EditText {
    QUuid id;
    QString text;
    double start = 0;
    double end = 0;
    double x = 0.5;
    double y = 0.5;
    double size = 1;
    EditTextFont font = EditTextFont::system;
    EditTextStyle style = EditTextStyle::plain;
    QString color = QStringLiteral("#FFFFFF");
    bool keepsLinesWhenResized = false;
    std::optional<int> track; // none: the default track
    EditKeyframes keyframes;  // the text key set; times in seconds since `start`
    UnknownFields unknownFields;

    EditText() = default;
    EditText(QUuid id, QString text, double start, double end, double x, double y, double size, EditTextFont font,
             EditTextStyle style, QString color);

    // The text as the edits store it: at most 500 characters, starting at 0 or later and
    // lasting at least 0.1 s, position and size in range, colour "#RRGGBB" (white when
    // unreadable). Keyframes are left alone.
    EditText normalized() const;
    // Every keyframe time plus `offset`; nothing clamped or dropped.
    EditText shiftingKeyframes(double offset) const;
    // Keyframes cut to lower ... upper (seconds from the start): what lies outside goes
    // and a keyframe holding the pose of the cut is put at each bound that needs one.
    EditText keepingKeyframes(double lower, double upper) const;
    // The name the J/L fold uses for the same cut.
    EditText fittingKeyframes(double lower, double upper) const { return keepingKeyframes(lower, upper); }

    KeyframePose basePose() const { return {x, y, size, 1}; }
    double keyframeTime(double time) const { return time - start; }
    KeyframePose pose(double time) const { return KeyframePose::interpolate(keyframes, keyframeTime(time), basePose()); }

    // Keyframe storage shared by every keyframed item (see KeyframedItem.h): poses held to
    // x, y 0 ... 1, size 0.25 ... 4, opacity 0 ... 1; the first keyframe sets x, y and size.
    EditText withKeyframes(SharedList<EditKeyframe> list) const;
    EditText addingKeyframe(double time) const;
    EditText settingPose(bool movesPosition, const KeyframePose& newPose, const KeyframePose& oldPose) const;
    template <typename Transform>
    EditText updatingKeyframes(Transform&& transform) const
    {
        return withKeyframes(transform(keyframes, basePose()));
    }

    static EditText fromJson(const Json& value);
    Json toJson() const;

    bool operator==(const EditText&) const = default;
};

// A picture from the user's overlay library.
struct EditImage {
    QUuid id;
    QUuid overlay;
    double start = 0;
    double end = 0;
    double x = 0.5;
    double y = 0.5;
    double width = 1;
    std::optional<int> track;
    bool fillsFrame = false; // covers the frame; x, y and width are then not used
    EditKeyframes keyframes; // the picture key set; times in seconds since `start`
    UnknownFields unknownFields;

    EditImage() = default;
    EditImage(QUuid id, QUuid overlay, double start, double end, double x, double y, double width);

    // Starting at 0 or later, lasting at least 0.1 s, position and width in range.
    EditImage normalized() const;
    EditImage shiftingKeyframes(double offset) const;
    EditImage keepingKeyframes(double lower, double upper) const;
    EditImage fittingKeyframes(double lower, double upper) const { return keepingKeyframes(lower, upper); }

    KeyframePose basePose() const { return {x, y, width, 1}; }
    double keyframeTime(double time) const { return time - start; }
    KeyframePose pose(double time) const { return KeyframePose::interpolate(keyframes, keyframeTime(time), basePose()); }

    // Keyframe storage shared by every keyframed item (see KeyframedItem.h): poses held to
    // x, y 0 ... 1, width 0.05 ... 1, opacity 0 ... 1; the first keyframe sets x, y and
    // width unless the image fills the frame.
    EditImage withKeyframes(SharedList<EditKeyframe> list) const;
    EditImage addingKeyframe(double time) const;
    EditImage settingPose(bool movesPosition, const KeyframePose& newPose, const KeyframePose& oldPose) const;
    template <typename Transform>
    EditImage updatingKeyframes(Transform&& transform) const
    {
        return withKeyframes(transform(keyframes, basePose()));
    }

    static EditImage fromJson(const Json& value);
    Json toJson() const;

    bool operator==(const EditImage&) const = default;
};

// What is cut off each side of a picture, as fractions of its size.
struct VideoCrop {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
    UnknownFields unknownFields;

    VideoCrop() = default;
    // Each side into 0 ... 0.9, and each pair of opposite sides scaled down to a sum of
    // at most 0.9, so a tenth of the picture stays either way.
    VideoCrop(double left, double top, double right, double bottom);

    // Cuts nothing.
    static const VideoCrop& none();

    static VideoCrop fromJson(const Json& value);
    Json toJson() const;

    bool operator==(const VideoCrop&) const = default;
};

// Other footage playing on a track of its own.
struct EditVideoLayer {
    QUuid id;
    QUuid source;
    double start = 0; // ends at start + (outPoint - inPoint) / speed
    double inPoint = 0;
    double outPoint = 0;
    double speed = 1;
    double volume = 1;
    int track = 1;
    double x = 0.5;
    double y = 0.5;
    double width = 1;
    VideoCrop crop;
    bool fillsFrame = false;
    double opacity = 1;
    bool removeBackground = false;
    EditKeyframes keyframes; // the picture key set; times in source seconds
    UnknownFields unknownFields;

    EditVideoLayer() = default;
    EditVideoLayer(QUuid id, QUuid source, double start, double inPoint, double outPoint, double speed, double volume,
                   int track, double x, double y, double width);

    // The rectangle of the cropped picture in a render frame of `renderSize`, top-left
    // origin, for a picture of `sourceSize` already turned upright. Full frame covers
    // the frame (centred, cropping the overflow); otherwise `width` sets the scale and
    // (x, y) the centre. It may reach past the frame.
    QRectF placedRect(QSizeF sourceSize, QSizeF renderSize) const;
    // Carries the source track's stored pixels into `placedRect`: the preferred
    // transform turns them upright, then the crop's top-left corner is moved to the
    // rectangle's origin at the rectangle's scale.
    QTransform placedTransform(const QTransform& preferredTransform, QSizeF naturalSize, QSizeF renderSize) const;

    // Timeline seconds the layer plays: its source span at its speed.
    double duration() const { return (outPoint - inPoint) / speed; }
    double end() const { return start + duration(); }
    // From its start to just before its end, a microsecond of slack either way.
    bool playsAt(double time) const;
    // A copy showing, in x, y, width and opacity, the keyframed pose at timeline `time`.
    EditVideoLayer posedAt(double time) const;

    KeyframePose basePose() const { return {x, y, width, opacity}; }
    double keyframeTime(double time) const { return inPoint + (time - start) * speed; }
    KeyframePose pose(double time) const { return KeyframePose::interpolate(keyframes, keyframeTime(time), basePose()); }

    // Keyframe storage shared by every keyframed item (see KeyframedItem.h): poses held to
    // x, y 0 ... 1, width 0.05 ... 1, opacity 0 ... 1; the first keyframe sets the opacity,
    // and x, y and width unless the layer fills the frame.
    EditVideoLayer withKeyframes(SharedList<EditKeyframe> list) const;
    EditVideoLayer addingKeyframe(double time) const;
    EditVideoLayer settingPose(bool movesPosition, const KeyframePose& newPose, const KeyframePose& oldPose) const;
    template <typename Transform>
    EditVideoLayer updatingKeyframes(Transform&& transform) const
    {
        return withKeyframes(transform(keyframes, basePose()));
    }

    static EditVideoLayer fromJson(const Json& value);
    Json toJson() const;

    bool operator==(const EditVideoLayer&) const = default;
};

} // namespace YDVideoEditModel
