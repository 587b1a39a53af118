#pragma once
// What the layered compositor draws: the elements of an edit in drawing order (flat text
// and image overlays, placed video layers, the main clip video) and one instruction per
// clip slot. The drawing itself is the renderer's; these values only describe it.

#include "YDVideoEditorCore/composition/VideoLanes.h"

#include "edit-model/YDVideoEditModel/Keyframes.h"
#include "edit-model/YDVideoEditModel/Overlays.h"
#include "edit-model/YDVideoEditModel/Timeline.h"
#include "platform/media/AffineTransform.h"
#include "platform/media/VideoComposition.h"

#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QUuid>

namespace YDVideoEditorCore {

// A picture on the compositor's canvas, whose origin is bottom-left: the image's pixels
// carried there by `transform`.
struct CanvasImage {
    QImage image;
    media::AffineTransform transform;

    // Where the picture lies on the canvas.
    QRectF extent() const { return transform.mapRect(QRectF(QPointF(0, 0), QSizeF(image.size()))); }
    bool operator==(const CanvasImage&) const = default;
};

// The geometry of a source's stored picture.
struct SourcePicture {
    QSizeF naturalSize;
    media::AffineTransform preferredTransform;
    bool operator==(const SourcePicture&) const = default;
};

// A text or image overlay drawn beforehand. `frame` is in canvas pixels with a
// top-left origin; a moving overlay is drawn `rasterFactor` times its frame's size.
struct FlatOverlay {
    struct Motion {
        YDVideoEditModel::EditKeyframes keyframes;
        YDVideoEditModel::KeyframePose basePose;
        double rasterFactor = 1;
        bool operator==(const Motion&) const = default;

        // The motion of a keyframed image; none without keyframes. A full-frame image
        // only fades: its keyframes keep the centre and the width.
        static std::optional<Motion> forImage(const YDVideoEditModel::EditImage& image);
    };

    // Where the overlay lies (top-left render pixels) and how opaque it is at `time`.
    struct Placed {
        QRectF rect;
        double opacity = 1;
    };

    QUuid id; // the text or image it draws
    QImage image;
    QRectF frame;
    double start = 0;
    double end = 0;
    std::optional<Motion> motion;

    Placed placement(double time, QSizeF renderSize) const;

    bool operator==(const FlatOverlay&) const = default;
};

struct PlacedOverlay {
    // An overlay whose place changes over time, framed by the compositor on every frame.
    struct Moving {
        CanvasImage picture;
        FlatOverlay element;
        QSizeF renderSize;
        bool operator==(const Moving&) const = default;
    };
    // Still: the picture already on the canvas.
    using Drawing = std::variant<CanvasImage, Moving>;

    Drawing drawing;
    double start = 0; // timeline seconds during which it shows
    double end = 0;
    bool operator==(const PlacedOverlay&) const = default;
};

struct PlacedVideo {
    struct Placement {
        media::AffineTransform transform;
        QRectF frame;
        double opacity = 1;
        bool operator==(const Placement&) const = default;
    };
    // A layer with keyframes, placed by the compositor at its pose on every frame.
    struct Moving {
        YDVideoEditModel::EditVideoLayer video;
        SourcePicture picture;
        bool operator==(const Moving&) const = default;
    };
    using Drawing = std::variant<Placement, Moving>;

    VideoLanePlace place;
    Drawing drawing;

    // The layer's place at composition second `time` in a render of `renderSize`.
    Placement placement(double time, QSizeF renderSize) const;

    bool operator==(const PlacedVideo&) const = default;
};

// The main clip video, framed by its instruction.
struct MainVideo {
    bool operator==(const MainVideo&) const = default;
};

using LayeredElement = std::variant<PlacedOverlay, PlacedVideo, MainVideo>;

class LayeredInstruction final : public media::VideoCompositionInstruction {
public:
    struct MovingFraming {
        YDVideoEditModel::ClipPlacement placement;
        SourcePicture picture;
        bool operator==(const MovingFraming&) const = default;
    };
    // Still: one transform for every frame of the clip; moving: the clip's keyframe pose
    // frames it anew on every frame.
    using Framing = std::variant<media::AffineTransform, MovingFraming>;

    LayeredInstruction(media::MediaTimeRange timeRange, bool enablePostProcessing, bool containsTweening,
                       std::optional<std::vector<media::TrackID>> requiredSourceTrackIDs,
                       media::TrackID passthroughTrackID, media::TrackID videoTrackID,
                       std::optional<media::TrackID> maskTrackID, Framing framing, QSizeF renderSize,
                       std::vector<LayeredElement> elements);
    // The same, with a list of elements other instructions may share.
    LayeredInstruction(media::MediaTimeRange timeRange, bool enablePostProcessing, bool containsTweening,
                       std::optional<std::vector<media::TrackID>> requiredSourceTrackIDs,
                       media::TrackID passthroughTrackID, media::TrackID videoTrackID,
                       std::optional<media::TrackID> maskTrackID, Framing framing, QSizeF renderSize,
                       std::shared_ptr<const std::vector<LayeredElement>> elements);

    media::MediaTimeRange timeRange() const override { return timeRange_; }
    bool enablePostProcessing() const override { return enablePostProcessing_; }
    bool containsTweening() const override { return containsTweening_; }
    std::optional<std::vector<media::TrackID>> requiredSourceTrackIDs() const override { return required_; }
    media::TrackID passthroughTrackID() const override { return passthroughTrackID_; }

    media::TrackID videoTrackID() const { return videoTrackID_; }
    std::optional<media::TrackID> maskTrackID() const { return maskTrackID_; }
    const Framing& framing() const { return framing_; }
    QSizeF renderSize() const { return renderSize_; }
    const std::vector<LayeredElement>& elements() const { return *elements_; }

    // Source pixels of the main clip to render pixels at composition second `time`.
    media::AffineTransform transform(double time) const;

private:
    media::MediaTimeRange timeRange_;
    bool enablePostProcessing_;
    bool containsTweening_;
    std::optional<std::vector<media::TrackID>> required_;
    media::TrackID passthroughTrackID_;
    media::TrackID videoTrackID_;
    std::optional<media::TrackID> maskTrackID_;
    Framing framing_;
    QSizeF renderSize_;
    std::shared_ptr<const std::vector<LayeredElement>> elements_;
};


// The image redrawn at ceil(width) × ceil(height) pixels when that is fewer pixels than
// it has; otherwise the image itself (it is never enlarged).
QImage downscaledImage(const QImage& image, double width, double height);

// The picture scaled to `rect` (top-left origin) and moved onto the bottom-left canvas
// of `renderHeight`; none for an empty rect or picture.
std::optional<CanvasImage> placedStillImage(const CanvasImage& image, const QRectF& rect, double renderHeight);

} // namespace YDVideoEditorCore
