#pragma once
// Burns a timed layer tree (captions and overlays) into pictures without a live
// compositor: the tree is flattened once into picture elements with their keyframed
// opacity and transform tracks; for a time, the elements visible then are drawn into
// one picture of the render size. A one-entry cache returns the previous picture when
// nothing visible has changed (same elements at the same half-point positions and
// widths and 1/255 opacity steps).
//
// Thread-safe: `image` may be called from several frame threads at once; the elements
// are immutable and the cache is under a lock that is never held while drawing.
//
//     auto burner = std::make_shared<OverlayBurner>(*root, QSizeF(1080, 1920));
//     if (const auto overlay = burner->image(2.5)) painter.drawImage(0, 0, *overlay);

#include "platform/layers/Layer.h"
#include "platform/layers/LayerEvaluator.h"
#include "platform/runtime/ThreadSafety.h"

#include <QImage>
#include <QSizeF>
#include <QString>

#include <mutex>
#include <optional>
#include <vector>

namespace YDVideoEditorCore {

class OverlayBurner {
public:
    using Element = layers::FlatElement;
    using Keyframes = layers::KeyframeTrack;
    using Transform = layers::FlatTransform;
    using VisibleElement = layers::VisibleElement;

    // Only the root's sublayers are walked; its own contents, opacity and transform
    // are not used.
    OverlayBurner(const layers::Layer& root, QSizeF renderSize);

    const std::vector<Element>& elements() const { return elements_; }
    QSizeF renderSize() const { return renderSize_; }

    // The overlay picture at composition second `time`, transparent where nothing is
    // drawn; none when nothing is visible (the cache is then left alone).
    std::optional<QImage> image(double time);

    std::vector<VisibleElement> visibleElements(double time) const;
    std::optional<QImage> draw(const std::vector<VisibleElement>& visible) const;
    static QString cacheKey(const VisibleElement& visible);

    static std::vector<Element> collectElements(const layers::Layer& root) { return layers::flatten(root); }

private:
    std::vector<Element> elements_;
    QSizeF renderSize_;
    runtime::Mutex cacheMutex_;
    std::optional<std::pair<QString, QImage>> cache_ TOVO_GUARDED_BY(cacheMutex_);
};

} // namespace YDVideoEditorCore
