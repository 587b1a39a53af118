// The per-frame geometry of layered instructions: the main clip's framing, a video
// layer's placement and a flat overlay's place, each a pure function of the stored
// values and the time.
#include "YDVideoEditorCore/composition/CompositionSlots.h"
#include "YDVideoEditorCore/composition/LayeredInstructions.h"
#include "YDVideoEditorCore/composition/LayeredTypes.h"

#include <cmath>

namespace YDVideoEditorCore {

using YDVideoEditModel::EditFit;
using YDVideoEditModel::EditKeyframe;
using YDVideoEditModel::KeyframePose;

namespace {

double numberOrZero(double value)
{
    return std::isnan(value) ? 0 : value;
}

QSizeF uprightSize(const SourcePicture& picture)
{
    const QRectF upright = picture.preferredTransform.mapRect(QRectF(QPointF(0, 0), picture.naturalSize));
    return {std::abs(upright.width()), std::abs(upright.height())};
}

} // namespace

media::AffineTransform LayeredInstruction::transform(double time) const
{
    if (const auto* still = std::get_if<media::AffineTransform>(&framing_))
        return *still;
    const auto& moving = std::get<MovingFraming>(framing_);
    const YDVideoEditModel::EditClip& clip = moving.placement.clip;
    const double sourceTime = clip.inPoint + (time - moving.placement.start) * clip.speed;
    const KeyframePose pose =
        KeyframePose::interpolate(clip.keyframes, sourceTime, KeyframePose{0.5, 0.5, clip.zoom, 1});
    return CompositionBuilder::focusedFramingTransform(moving.picture.preferredTransform, clip.fit == EditFit::fit,
                                                       moving.picture.naturalSize, numberOrZero(pose.x),
                                                       numberOrZero(pose.y), pose.scale, renderSize_);
}

PlacedVideo::Placement PlacedVideo::placement(double time, QSizeF renderSize) const
{
    if (const auto* still = std::get_if<Placement>(&drawing))
        return *still;
    const auto& moving = std::get<Moving>(drawing);
    const YDVideoEditModel::EditVideoLayer& layer = moving.video;
    const double sourceTime = layer.inPoint + (time - layer.start) * layer.speed;
    const KeyframePose pose = KeyframePose::interpolate(layer.keyframes, sourceTime, layer.basePose());
    YDVideoEditModel::EditVideoLayer posed = layer;
    posed.x = pose.x;
    posed.y = pose.y;
    posed.width = pose.scale;
    posed.opacity = pose.opacity;
    return {
        media::AffineTransform::fromQTransform(posed.placedTransform(
            moving.picture.preferredTransform.toQTransform(), moving.picture.naturalSize, renderSize)),
        posed.placedRect(uprightSize(moving.picture), renderSize),
        pose.opacity,
    };
}

FlatOverlay::Placed FlatOverlay::placement(double time, QSizeF renderSize) const
{
    if (!motion)
        return {frame, 1};
    const KeyframePose pose = KeyframePose::interpolate(motion->keyframes, time - start, motion->basePose);
    const double k = motion->basePose.scale > 0 ? pose.scale / motion->basePose.scale : 1;
    const double width = frame.width() * k;
    const double height = frame.height() * k;
    return {QRectF(pose.x * renderSize.width() - width / 2, pose.y * renderSize.height() - height / 2, width, height),
            pose.opacity};
}

std::optional<FlatOverlay::Motion> FlatOverlay::Motion::forImage(const YDVideoEditModel::EditImage& image)
{
    if (image.keyframes.empty())
        return std::nullopt;
    Motion motion;
    if (image.fillsFrame) {
        std::vector<EditKeyframe> fading;
        for (const EditKeyframe& keyframe : image.keyframes)
            fading.push_back(keyframe.withPose({0.5, 0.5, image.width, keyframe.opacity}));
        motion.keyframes = YDVideoEditModel::EditKeyframes(std::move(fading));
        motion.basePose = {0.5, 0.5, image.width, 1};
    } else {
        motion.keyframes = image.keyframes;
        motion.basePose = {image.x, image.y, image.width, 1};
    }
    const double largest = KeyframePose::largestScale(motion.keyframes, motion.basePose);
    motion.rasterFactor = image.width > 0 ? std::min(2.0, std::max(1.0, largest / image.width)) : 1;
    return motion;
}

} // namespace YDVideoEditorCore
