/*
 * Folds a layer tree into a flat list of picture elements, finds what shows at a time and paints
 * it. collect carries begin times, offsets, opacities and transforms down the tree, so later steps
 * need no layer. Both visibleElements overloads go through visibleElement, one for the whole list,
 * the other for the indexes a ShowIndex names. Their results point into the element list, which
 * must stay alive and unmoved until paint or draw has read them. List order is paint order.
 */
#include "platform/layers/LayerEvaluator.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace layers {

namespace {

const QString kOpacity = QStringLiteral("opacity");
const QString kScale = QStringLiteral("transform.scale");
const QString kTranslationX = QStringLiteral("transform.translation.x");
const QString kTranslationY = QStringLiteral("transform.translation.y");

// Keeps every match because opacities multiply: two fades at 0.5 each give 0.25.
std::vector<KeyframeTrack> tracksFor(const Layer& layer, const QString& keyPath, double base)
{
    std::vector<KeyframeTrack> tracks;
    for (const auto& [key, animation] : layer.animations())
        if (animation.keyPath == keyPath)
            tracks.push_back(KeyframeTrack::from(animation, base));
    return tracks;
}

// Scale and moves take one track each: where several animations share a key path, the first in the
// layer's list wins.
std::optional<KeyframeTrack> firstTrack(const Layer& layer, const QString& keyPath, double base)
{
    for (const auto& [key, animation] : layer.animations())
        if (animation.keyPath == keyPath)
            return KeyframeTrack::from(animation, base);
    return std::nullopt;
}

// `offset` is the parent's top-left in root coordinates, `base` the sum of the begin times above,
// `factor` the product of the fixed opacities above. Each sublayer works on copies of the ancestor
// lists, so siblings don't see each other's tracks.
void collect(const Layer& layer, const std::vector<KeyframeTrack>& ancestorOpacities,
             const std::vector<FlatTransform>& ancestorTransforms, QPointF offset, double base, double factor,
             std::vector<FlatElement>& out)
{
    for (const LayerPtr& sublayer : layer.sublayers()) {
        const Layer& sub = *sublayer;
        const QRectF frame = sub.frame.translated(offset);
        // Marker values such as 1e-50 become 0, and so do negative times.
        const double begin = sub.beginTime > kZeroTime ? sub.beginTime : 0;
        const double subBase = begin + base;

        std::vector<KeyframeTrack> opacities = ancestorOpacities;
        const std::vector<KeyframeTrack> own = tracksFor(sub, kOpacity, subBase);
        opacities.insert(opacities.end(), own.begin(), own.end());
        // An animated opacity replaces the layer's own value.
        const double subFactor = own.empty() ? sub.opacity * factor : factor;
        // Only fixed opacity is judged here: a layer whose track is at zero for now must stay, as
        // it may show later. The negated comparison skips NaN too.
        if (!(subFactor > kSubtreeOpacity))
            continue;

        FlatTransform transform{frame.center(), firstTrack(sub, kScale, subBase), sub.transform.scale,
                                firstTrack(sub, kTranslationX, subBase), firstTrack(sub, kTranslationY, subBase),
                                QPointF(sub.transform.tx, sub.transform.ty)};
        std::vector<FlatTransform> transforms = ancestorTransforms;
        if (transform.scale || transform.translationX || transform.translationY || !sub.transform.isIdentity())
            transforms.push_back(std::move(transform));

        if (!sub.contents.isNull())
            out.push_back({sub.contents, frame, sub.contentsGravity, opacities, subFactor, transforms});
        // Runs after the layer's own element is added, which puts sublayers above it.
        collect(sub, opacities, transforms, frame.topLeft(), subBase, subFactor, out);
    }
}

} // namespace

// Starts with neutral values, so the root's own frame, opacity, transform and begin time don't
// enter the result.
std::vector<FlatElement> flatten(const Layer& root)
{
    std::vector<FlatElement> out;
    collect(root, {}, {}, QPointF(0, 0), 0, 1, out);
    return out;
}

std::optional<VisibleElement> visibleElement(const FlatElement& element, std::size_t index, double time)
{
    double opacity = element.fixedOpacity;
    for (const KeyframeTrack& track : element.opacities)
        opacity *= track.value(time);
    if (!(opacity > kVisibleOpacity))
        return std::nullopt;
    double x = element.frame.x();
    double y = element.frame.y();
    double w = element.frame.width();
    double h = element.frame.height();
    for (const FlatTransform& transform : element.transforms) {
        // An animated scale multiplies the fixed one, and an animated move adds to the fixed one;
        // neither replaces it as an animated opacity does.
        const double s = (transform.scale ? transform.scale->value(time) : 1) * transform.fixedScale;
        const double dx =
            (transform.translationX ? transform.translationX->value(time) : 0) + transform.fixedTranslation.x();
        const double dy =
            (transform.translationY ? transform.translationY->value(time) : 0) + transform.fixedTranslation.y();
        // The corner scales about the centre, then moves by an unscaled distance: x = 150 with
        // centre 200, s = 2 and dx = 0 gives 200 + 2 * (150 - 200) = 100.
        x = transform.center.x() + s * (x - transform.center.x()) + dx;
        y = transform.center.y() + s * (y - transform.center.y()) + dy;
        w = s * w;
        h = s * h;
    }
    return VisibleElement{index, &element, QRectF(x, y, w, h), std::min(opacity, 1.0)};
}

std::vector<VisibleElement> visibleElements(const std::vector<FlatElement>& elements, double time)
{
    std::vector<VisibleElement> visible;
    for (std::size_t i = 0; i < elements.size(); ++i)
        if (auto shown = visibleElement(elements[i], i, time))
            visible.push_back(*shown);
    return visible;
}

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
// How much wider than exactly a span is: far below a frame, far above rounding.
constexpr double kSpanSlack = 1e-6;

// The span outside which one stepped track is zero: the track holds one value between
// each two of its points (in progress from 0 to 1), and its first and last values
// before and after its length.
ShowSpan stepSpan(const KeyframeTrack& track)
{
    // No bound can be worked out from these, so the span stays open; valueAt below also needs at
    // least one value.
    if (track.values.empty() || !std::isfinite(track.start) || !std::isfinite(track.length))
        return {-kInfinity, kInfinity};
    // 0 and 1 are points even without such keys, so the values held before the start and after the
    // end are tested too.
    std::vector<double> points{0, 1};
    for (const double key : track.keyTimes)
        if (key > 0 && key < 1)
            points.push_back(key);
    std::sort(points.begin(), points.end());
    points.erase(std::unique(points.begin(), points.end()), points.end());
    const auto valueAt = [&](double progress) {
        double value = track.values.front();
        // Doesn't stop at a match, so the last key reached wins; a closing key time without a
        // value changes nothing.
        for (std::size_t i = 0; i < track.keyTimes.size(); ++i)
            if (i < track.values.size() && progress >= track.keyTimes[i])
                value = track.values[i];
        return value;
    };
    // Piece j holds from points[j] until points[j + 1]; the last point holds alone.
    std::optional<std::size_t> first;
    std::optional<std::size_t> last;
    for (std::size_t j = 0; j < points.size(); ++j) {
        if (valueAt(points[j]) != 0) {
            if (!first)
                first = j;
            last = j;
        }
    }
    if (!first)
        return {kInfinity, -kInfinity};
    // Without length there are no pieces in time: the end value alone decides between always and
    // never.
    if (!(track.length > 0))
        return valueAt(1) != 0 ? ShowSpan{-kInfinity, kInfinity} : ShowSpan{kInfinity, -kInfinity};
    // With start 0, length 10 and points 0, 0.2, 0.5 and 1, a track that is nonzero only in piece
    // 1 gives 2 to 5, widened by the slack at both ends.
    const double from = *first == 0 ? -kInfinity : track.start + track.length * points[*first] - kSpanSlack;
    const double to =
        *last + 1 >= points.size() ? kInfinity : track.start + track.length * points[*last + 1] + kSpanSlack;
    return {from, to};
}

} // namespace

ShowSpan showSpan(const FlatElement& element)
{
    if (!(element.fixedOpacity > kVisibleOpacity))
        return {kInfinity, -kInfinity};
    // Opacities multiply, so one track at zero hides the element and the spans intersect: 2 to 5
    // and 4 to 9 leave 4 to 5. The reversed infinities of a track that never shows survive both
    // max and min.
    ShowSpan span{-kInfinity, kInfinity};
    for (const KeyframeTrack& track : element.opacities) {
        if (!track.discrete)
            continue;
        const ShowSpan step = stepSpan(track);
        span.from = std::max(span.from, step.from);
        span.to = std::min(span.to, step.to);
    }
    return span;
}

// spans_ stays in list order, while byFrom_ and latestTo_ run in parallel, ordered by start.
// latestTo_ is a running maximum that never falls, which is what lets mayShowAt stop early.
ShowIndex::ShowIndex(const std::vector<FlatElement>& elements)
{
    spans_.reserve(elements.size());
    for (std::size_t i = 0; i < elements.size(); ++i) {
        spans_.push_back(showSpan(elements[i]));
        if (spans_.back().from <= spans_.back().to)
            byFrom_.push_back(i);
    }
    std::stable_sort(byFrom_.begin(), byFrom_.end(),
                     [&](std::size_t a, std::size_t b) { return spans_[a].from < spans_[b].from; });
    latestTo_.reserve(byFrom_.size());
    for (const std::size_t i : byFrom_)
        latestTo_.push_back(latestTo_.empty() ? spans_[i].to : std::max(latestTo_.back(), spans_[i].to));
}

// With spans 1 to 7, 2 to 5 and 6 to 9 at time 5.5, the search leaves out the third; the walk back
// passes over the second, which has ended, and finds the first.
std::vector<std::size_t> ShowIndex::mayShowAt(double time) const
{
    // Spans starting at or before `time`, walked back while one of them may still reach it.
    const auto past = std::upper_bound(byFrom_.begin(), byFrom_.end(), time,
                                       [&](double t, std::size_t i) { return t < spans_[i].from; });
    std::vector<std::size_t> found;
    for (auto k = std::size_t(past - byFrom_.begin()); k-- > 0;) {
        if (latestTo_[k] < time)
            break;
        if (spans_[byFrom_[k]].to >= time)
            found.push_back(byFrom_[k]);
    }
    // Back from start order to list order, on which painting depends.
    std::sort(found.begin(), found.end());
    return found;
}

std::vector<VisibleElement> visibleElements(const std::vector<FlatElement>& elements, const ShowIndex& index,
                                            double time)
{
    std::vector<VisibleElement> visible;
    // The index may name elements that are hidden at this time, so each is still evaluated in
    // full.
    for (const std::size_t i : index.mayShowAt(time))
        if (i < elements.size())
            if (auto shown = visibleElement(elements[i], i, time))
                visible.push_back(*shown);
    return visible;
}

void paint(QPainter& painter, const std::vector<VisibleElement>& visible)
{
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    for (const VisibleElement& item : visible) {
        QRectF target = item.rect;
        const QImage& image = item.element->image;
        if (item.element->gravity == ContentsGravity::resizeAspect && image.width() > 0 && image.height() > 0) {
            // A 4 x 4 image in a 20 x 10 target becomes 10 x 10, centred with 5 free on either
            // side.
            const QSizeF fitted = QSizeF(image.size()).scaled(target.size(), Qt::KeepAspectRatio);
            target = QRectF(target.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
        }
        painter.setOpacity(item.opacity);
        painter.drawImage(target, image);
    }
    painter.setOpacity(1);
}

std::optional<QImage> draw(const std::vector<VisibleElement>& visible, QSize size)
{
    if (visible.empty() || size.isEmpty())
        return std::nullopt;
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    paint(painter, visible);
    // The painter must let go of the picture before the result is built from it.
    painter.end();
    return picture;
}

} // namespace layers
