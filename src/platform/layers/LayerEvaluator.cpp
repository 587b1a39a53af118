#include "platform/layers/LayerEvaluator.h"

#include <QPainter>

namespace layers {

namespace {

const QString kOpacity = QStringLiteral("opacity");
const QString kScale = QStringLiteral("transform.scale");
const QString kTranslationX = QStringLiteral("transform.translation.x");
const QString kTranslationY = QStringLiteral("transform.translation.y");

std::vector<KeyframeTrack> tracksFor(const Layer& layer, const QString& keyPath, double base)
{
    std::vector<KeyframeTrack> tracks;
    for (const auto& [key, animation] : layer.animations())
        if (animation.keyPath == keyPath)
            tracks.push_back(KeyframeTrack::from(animation, base));
    return tracks;
}

std::optional<KeyframeTrack> firstTrack(const Layer& layer, const QString& keyPath, double base)
{
    for (const auto& [key, animation] : layer.animations())
        if (animation.keyPath == keyPath)
            return KeyframeTrack::from(animation, base);
    return std::nullopt;
}

void collect(const Layer& layer, const std::vector<KeyframeTrack>& ancestorOpacities,
             const std::vector<FlatTransform>& ancestorTransforms, QPointF offset, double base, double factor,
             std::vector<FlatElement>& out)
{
    for (const LayerPtr& sublayer : layer.sublayers()) {
        const Layer& sub = *sublayer;
        const QRectF frame = sub.frame.translated(offset);
        const double begin = sub.beginTime > kZeroTime ? sub.beginTime : 0;
        const double subBase = begin + base;

        std::vector<KeyframeTrack> opacities = ancestorOpacities;
        const std::vector<KeyframeTrack> own = tracksFor(sub, kOpacity, subBase);
        opacities.insert(opacities.end(), own.begin(), own.end());
        // An animated opacity replaces the layer's own value.
        const double subFactor = own.empty() ? sub.opacity * factor : factor;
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
        collect(sub, opacities, transforms, frame.topLeft(), subBase, subFactor, out);
    }
}

} // namespace

std::vector<FlatElement> flatten(const Layer& root)
{
    std::vector<FlatElement> out;
    collect(root, {}, {}, QPointF(0, 0), 0, 1, out);
    return out;
}

std::vector<VisibleElement> visibleElements(const std::vector<FlatElement>& elements, double time)
{
    std::vector<VisibleElement> visible;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const FlatElement& element = elements[i];
        double opacity = element.fixedOpacity;
        for (const KeyframeTrack& track : element.opacities)
            opacity *= track.value(time);
        if (!(opacity > kVisibleOpacity))
            continue;
        double x = element.frame.x();
        double y = element.frame.y();
        double w = element.frame.width();
        double h = element.frame.height();
        for (const FlatTransform& transform : element.transforms) {
            const double s = (transform.scale ? transform.scale->value(time) : 1) * transform.fixedScale;
            const double dx = (transform.translationX ? transform.translationX->value(time) : 0) +
                              transform.fixedTranslation.x();
            const double dy = (transform.translationY ? transform.translationY->value(time) : 0) +
                              transform.fixedTranslation.y();
            x = transform.center.x() + s * (x - transform.center.x()) + dx;
            y = transform.center.y() + s * (y - transform.center.y()) + dy;
            w = s * w;
            h = s * h;
        }
        visible.push_back({i, &element, QRectF(x, y, w, h), std::min(opacity, 1.0)});
    }
    return visible;
}

void paint(QPainter& painter, const std::vector<VisibleElement>& visible)
{
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    for (const VisibleElement& item : visible) {
        QRectF target = item.rect;
        const QImage& image = item.element->image;
        if (item.element->gravity == ContentsGravity::resizeAspect && image.width() > 0 && image.height() > 0) {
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
    painter.end();
    return picture;
}

} // namespace layers
