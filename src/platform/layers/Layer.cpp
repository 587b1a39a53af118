/*
 * Builds layers and keyframe animations, and looks up sublayers by name and animations by key.
 * Both lookups are linear scans that stop at the first match.
 */
#include "platform/layers/Layer.h"

#include <algorithm>

namespace layers {

KeyframeAnimation KeyframeAnimation::linear(QString keyPath, std::vector<double> values, std::vector<double> keyTimes,
                                            double beginTime, double duration)
{
    return {std::move(keyPath), std::move(values), std::move(keyTimes), false, beginTime, duration};
}

KeyframeAnimation KeyframeAnimation::stepped(QString keyPath, std::vector<double> values,
                                             std::vector<double> keyTimes, double beginTime, double duration)
{
    return {std::move(keyPath), std::move(values), std::move(keyTimes), true, beginTime, duration};
}

std::shared_ptr<Layer> Layer::make(QRectF frame)
{
    auto layer = std::make_shared<Layer>();
    layer->frame = frame;
    return layer;
}

// Swaps in place, so the new layer takes the old one's position among its siblings; without a
// match nothing changes and the result is false.
bool Layer::replaceSublayer(const QString& name, std::shared_ptr<Layer> layer)
{
    const auto found =
        std::find_if(sublayers_.begin(), sublayers_.end(), [&](const LayerPtr& sub) { return sub->name == name; });
    if (found == sublayers_.end())
        return false;
    *found = std::move(layer);
    return true;
}

// Keeps one entry per key: a repeated key overwrites the animation where it stands, and a new key
// goes to the end.
void Layer::addAnimation(const QString& key, KeyframeAnimation animation)
{
    for (auto& [existing, value] : animations_) {
        if (existing == key) {
            value = std::move(animation);
            return;
        }
    }
    animations_.emplace_back(key, std::move(animation));
}

// The pointer refers to the layer's own entry, so adding under the same key changes what it shows.
const KeyframeAnimation* Layer::animation(const QString& key) const
{
    for (const auto& [existing, value] : animations_)
        if (existing == key)
            return &value;
    return nullptr;
}

} // namespace layers
