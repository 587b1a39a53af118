// The layer builder's caches, item layers and the two timing primitives every layer
// uses: one discrete visibility track, and linear keyframe tracks over the timeline.
#include "YDVideoEditorCore/drawing/OverlayLayerBuilder.h"

#include "YDVideoEditorCore/drawing/CaptionRasterizer.h"
#include "YDVideoEditorCore/drawing/OverlayBurner.h"

#include "edit-model/YDVideoEditModel/Timeline.h"

#include <algorithm>

namespace YDVideoEditorCore {

namespace {

// Overlays and captions show one millisecond early.
constexpr double kVisibilityLead = 0.001;
const QString kOpacityKey = QStringLiteral("opacity");

} // namespace

// Looks in this builder's own map, then in the shared cache, and draws last. What a later stage
// yields is copied into the earlier ones, so the next request stops sooner. A failed drawing is
// stored nowhere, so the same key is tried again on the next call.
std::optional<RasterizedCaption> OverlayLayerBuilder::raster(const CaptionRasterKey& key)
{
    // Recorded before any lookup, so a cache hit counts as use just as a fresh drawing does, and
    // so does a key whose drawing fails.
    used.insert(key);
    if (const auto found = rasters.find(key); found != rasters.end())
        return found->second;
    if (pictures) {
        if (auto kept = pictures->raster(key)) {
            rasters.emplace(key, *kept);
            return kept;
        }
    }
    auto drawn = CaptionRasterizer::rasterize(key.words, key.drawing, key.maximumWidth, key.padding);
    if (drawn) {
        rasters.emplace(key, *drawn);
        if (pictures)
            pictures->keep(key, *drawn);
    }
    return drawn;
}

// Goes through the same three stages as `raster` and treats a failure alike, with its own map and
// use set.
std::optional<QImage> OverlayLayerBuilder::shape(const CaptionShapeKey& key)
{
    usedShapes.insert(key);
    if (const auto found = shapes.find(key); found != shapes.end())
        return found->second;
    if (pictures) {
        if (auto kept = pictures->shape(key)) {
            shapes.emplace(key, *kept);
            return kept;
        }
    }
    auto drawn = CaptionRasterizer::shapeImage(key);
    if (drawn) {
        shapes.emplace(key, *drawn);
        if (pictures)
            pictures->keep(key, *drawn);
    }
    return drawn;
}

// Null when the item is neither text nor image, or has no picture. A text's x and y place the
// centre of its picture as fractions of the render size: x 0.5 on a width of 1080 with a picture
// 300 wide puts the left edge at 540 - 150 = 390.
layers::LayerPtr OverlayLayerBuilder::itemLayer(const YDVideoEditModel::LayerItem& item, const OverlayImages& images,
                                                QSizeF renderSize, double duration)
{
    layers::LayerPtr layer;
    if (const YDVideoEditModel::EditText* text = item.kind.text()) {
        TextPicture picture = textPicture(*text, renderSize, 1);
        if (!picture.image)
            return nullptr;
        layer = layers::Layer::make(QRectF(text->x * renderSize.width() - picture.width / 2,
                                           text->y * renderSize.height() - picture.height / 2, picture.width,
                                           picture.height));
        layer->contents = std::move(*picture.image);
    } else if (const YDVideoEditModel::EditImage* image = item.kind.image()) {
        const auto picture = images.find(image->overlay);
        if (picture == images.end() || picture->second.isNull())
            return nullptr;
        layer = layers::Layer::make(
            imageFrame(*image, picture->second.width(), picture->second.height(), renderSize));
        layer->contents = picture->second;
        layer->contentsGravity = layers::ContentsGravity::resizeAspect;
    } else {
        return nullptr;
    }
    layer->name = item.id().toString(QUuid::WithoutBraces).toLower();
    setVisibility(*layer, {{item.start(), item.end()}}, duration);
    return layer;
}

layers::LayerPtr OverlayLayerBuilder::itemLayer(const QUuid& id, const YDVideoEditModel::EditProject& project,
                                                const OverlayImages& images, QSizeF renderSize)
{
    const double duration = YDVideoEditModel::timeline(project).duration;
    // Written as !(x > 0) so that NaN is refused along with zero and negative values.
    if (!(duration > 0) || !(renderSize.width() > 0) || !(renderSize.height() > 0))
        return nullptr;
    const auto item = project.layerItem(id);
    if (!item || isComposited(*item, project))
        return nullptr;
    return itemLayer(*item, images, renderSize, duration);
}

// With a duration of 10, the interval 2 to 5 becomes 1.999 to 5 and gives the values 0, 1, 0 at
// key times 0, 0.1999, 0.5, plus a closing time of 1. There is one more key time than values,
// because each value holds from its own time to the next.
void OverlayLayerBuilder::setVisibility(layers::Layer& layer, std::vector<TimeSpan> intervals, double duration)
{
    std::vector<TimeSpan> clamped;
    for (const auto& [start, end] : intervals) {
        const TimeSpan span{std::max(start - kVisibilityLead, 0.0), std::min(end, duration)};
        // Drops intervals outside the timeline. A duration of zero or less leaves none, so the
        // divisions by it below are not reached.
        if (span.second > span.first)
            clamped.push_back(span);
    }
    std::stable_sort(clamped.begin(), clamped.end(),
                     [](const TimeSpan& a, const TimeSpan& b) { return a.first < b.first; });
    std::vector<TimeSpan> merged;
    for (const TimeSpan& span : clamped) {
        // The lead makes back-to-back intervals overlap: 1 to 2 and 2 to 3 become 0.999 to 2 and
        // 1.999 to 3, joined here as 0.999 to 3. Left apart, their key times would run backwards.
        if (!merged.empty() && !(span.first > merged.back().second))
            merged.back().second = std::max(merged.back().second, span.second);
        else
            merged.push_back(span);
    }
    if (merged.empty()) {
        layer.opacity = 0;
        return;
    }
    if (merged.size() == 1 && merged.front().first <= 0 && merged.front().second >= duration) {
        layer.opacity = 1;
        return;
    }
    layer.opacity = 0;
    std::vector<double> keyTimes{0};
    std::vector<double> values{0};
    for (const TimeSpan& span : merged) {
        // The clamp above yields exactly 0, so equality is enough. Changing the first value avoids
        // a second key at time 0.
        if (span.first == 0) {
            values.front() = 1;
        } else {
            keyTimes.push_back(span.first / duration);
            values.push_back(1);
        }
        // A span that reaches the end needs no closing 0, whose key would fall on the final key
        // time.
        if (span.second < duration) {
            keyTimes.push_back(span.second / duration);
            values.push_back(0);
        }
    }
    keyTimes.push_back(1);
    layer.addAnimation(QStringLiteral("visibility"),
                       layers::KeyframeAnimation::stepped(kOpacityKey, values, keyTimes, layers::kZeroTime, duration));
}

// The value runs linearly from `initialValue` at 0 through the points, then holds the last one.
// With a duration of 10, an initial 0.5 and points (2, 1) and (4, 0), the values are 0.5, 1, 0, 0
// at 0, 0.2, 0.4, 1. Nothing is added when the first point lies at or past the end.
void OverlayLayerBuilder::addKeyframes(layers::Layer& layer, const QString& keyPath, const QString& key,
                                       const std::vector<TimeSpan>& points, double initialValue, double duration)
{
    if (!(duration > 0) || points.empty() || !(points.front().first < duration))
        return;
    std::vector<double> values{initialValue};
    std::vector<double> keyTimes{0};
    for (const auto& [time, value] : points) {
        // Keeps the times from running backwards or past the end: a point at 12 in a timeline of
        // 10 reaches its full value at 10.
        const double at = std::min(std::max(time, keyTimes.back()), duration);
        values.push_back(value);
        keyTimes.push_back(at);
    }
    values.push_back(values.back());
    keyTimes.push_back(duration);
    // Scaled in one pass at the end, because the clamp above compares the times in seconds.
    for (double& time : keyTimes)
        time /= duration;
    layer.addAnimation(key, layers::KeyframeAnimation::linear(keyPath, values, keyTimes, layers::kZeroTime, duration));
}

std::optional<QImage> OverlayLayerBuilder::snapshot(const layers::Layer& layer, double time)
{
    const OverlayBurner burner(layer, layer.bounds().size());
    return burner.draw(burner.visibleElements(time));
}

} // namespace YDVideoEditorCore
