#pragma once
// Video compositions: how the video tracks of a composition become frames of one render
// size. A composition holds instructions, each covering a stretch of time. The standard
// instruction draws layers, each a track under a transform and an opacity, over a
// background colour; a custom compositor draws instructions of its own type instead.
//
// This layer only describes frames; decoding the tracks and drawing the frames are the
// renderer's work, which reads these values.

#include "platform/media/AffineTransform.h"
#include "platform/media/Asset.h"
#include "platform/media/MediaTime.h"
#include "platform/media/Ramp.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QColor>
#include <QSizeF>
#include <QString>

namespace media {

class CompositionTrack;

// What every instruction tells the renderer, whichever compositor draws it.
class VideoCompositionInstruction {
public:
    virtual ~VideoCompositionInstruction() = default;

    // The stretch of composition time the instruction draws.
    virtual MediaTimeRange timeRange() const = 0;
    virtual bool enablePostProcessing() const = 0;
    // False when a frame may be reused for the whole range.
    virtual bool containsTweening() const = 0;
    // The tracks whose frames the instruction needs; none means every video track.
    virtual std::optional<std::vector<TrackID>> requiredSourceTrackIDs() const = 0;
    // A track whose frames pass through untouched; kInvalidTrackID for none.
    virtual TrackID passthroughTrackID() const = 0;
};

using VideoCompositionInstructionPtr = std::shared_ptr<const VideoCompositionInstruction>;

// One track of a standard instruction: its transform (picture pixels to render pixels)
// and opacity over time. Before the first value set, the transform is the identity and
// the opacity 1; ramps interpolate linearly, the transform element by element.
class LayerInstruction {
public:
    explicit LayerInstruction(TrackID trackID) : trackID_(trackID) {}
    // The layer of a composition's track.
    static LayerInstruction forTrack(const CompositionTrack& track);

    TrackID trackID() const { return trackID_; }

    void setTransform(const AffineTransform& transform, const MediaTime& time) { transforms_.set(transform, time); }
    void setTransformRamp(const AffineTransform& start, const AffineTransform& end, const MediaTimeRange& range)
    {
        transforms_.setRamp(start, end, range);
    }
    void setOpacity(float opacity, const MediaTime& time) { opacities_.set(opacity, time); }
    void setOpacityRamp(float start, float end, const MediaTimeRange& range) { opacities_.setRamp(start, end, range); }

    const std::vector<Ramp<AffineTransform>>& transformRamps() const { return transforms_.ramps(); }
    const std::vector<Ramp<float>>& opacityRamps() const { return opacities_.ramps(); }

    AffineTransform transformAt(const MediaTime& time) const;
    float opacityAt(const MediaTime& time) const;

private:
    TrackID trackID_;
    RampList<AffineTransform> transforms_;
    RampList<float> opacities_;
};

// The instruction of compositions without a custom compositor: its layers drawn in
// order, the first on top, over the background colour (black when none is set).
class StandardVideoCompositionInstruction final : public VideoCompositionInstruction {
public:
    MediaTimeRange timeRange() const override { return timeRange_; }
    void setTimeRange(const MediaTimeRange& range) { timeRange_ = range; }

    std::optional<QColor> backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(std::optional<QColor> color) { backgroundColor_ = std::move(color); }

    const std::vector<LayerInstruction>& layerInstructions() const { return layers_; }
    void setLayerInstructions(std::vector<LayerInstruction> layers) { layers_ = std::move(layers); }

    bool enablePostProcessing() const override { return enablePostProcessing_; }
    void setEnablePostProcessing(bool enable) { enablePostProcessing_ = enable; }

    bool containsTweening() const override { return true; }
    // The layers' tracks, in layer order, each once.
    std::optional<std::vector<TrackID>> requiredSourceTrackIDs() const override;
    TrackID passthroughTrackID() const override { return kInvalidTrackID; }

private:
    MediaTimeRange timeRange_;
    std::optional<QColor> backgroundColor_;
    std::vector<LayerInstruction> layers_;
    bool enablePostProcessing_ = true;
};

// A compositor of the renderer. The renderer hands it frame requests; it is made anew by
// its class for each render.
class VideoCompositing {
public:
    virtual ~VideoCompositing() = default;
};

// Names a custom compositor and makes instances of it. Two classes are the same when
// their names are.
struct VideoCompositorClass {
    QString name;
    std::function<std::shared_ptr<VideoCompositing>()> make;

    friend bool operator==(const VideoCompositorClass& a, const VideoCompositorClass& b) { return a.name == b.name; }
};

// Colour tags of the rendered frames.
enum class ColorPrimaries { itu_R_709_2 };
enum class TransferFunction { itu_R_709_2 };
enum class YCbCrMatrix { itu_R_709_2 };

class VideoComposition {
public:
    // Pixels of every rendered frame.
    QSizeF renderSize() const { return renderSize_; }
    void setRenderSize(const QSizeF& size) { renderSize_ = size; }

    // The time between two rendered frames.
    MediaTime frameDuration() const { return frameDuration_; }
    void setFrameDuration(const MediaTime& duration) { frameDuration_ = duration; }

    // In time order, each covering its own stretch.
    const std::vector<VideoCompositionInstructionPtr>& instructions() const { return instructions_; }
    void setInstructions(std::vector<VideoCompositionInstructionPtr> instructions)
    {
        instructions_ = std::move(instructions);
    }

    // Without one, the standard instructions are drawn.
    const std::optional<VideoCompositorClass>& customVideoCompositorClass() const { return compositor_; }
    void setCustomVideoCompositorClass(std::optional<VideoCompositorClass> compositor)
    {
        compositor_ = std::move(compositor);
    }

    std::optional<ColorPrimaries> colorPrimaries() const { return primaries_; }
    void setColorPrimaries(std::optional<ColorPrimaries> primaries) { primaries_ = primaries; }
    std::optional<TransferFunction> colorTransferFunction() const { return transfer_; }
    void setColorTransferFunction(std::optional<TransferFunction> transfer) { transfer_ = transfer; }
    std::optional<YCbCrMatrix> colorYCbCrMatrix() const { return matrix_; }
    void setColorYCbCrMatrix(std::optional<YCbCrMatrix> matrix) { matrix_ = matrix; }

private:
    QSizeF renderSize_;
    MediaTime frameDuration_;
    std::vector<VideoCompositionInstructionPtr> instructions_;
    std::optional<VideoCompositorClass> compositor_;
    std::optional<ColorPrimaries> primaries_;
    std::optional<TransferFunction> transfer_;
    std::optional<YCbCrMatrix> matrix_;
};

} // namespace media
