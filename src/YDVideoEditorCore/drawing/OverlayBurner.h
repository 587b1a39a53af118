#pragma once
// Burns a timed layer tree (captions and overlays) into pictures without a live
// compositor: the tree is flattened once into picture elements with their keyframed
// opacity and transform tracks; for a time, the elements visible then are drawn into
// one picture of the render size. An export's burner also draws the caption lines of a
// `CaptionTrack` that the tree leaves out, each drawn when its time comes
// (`OverlayTimeline`). A one-entry cache returns the previous picture when nothing
// visible has changed (same elements at the same half-point positions and widths and
// 1/255 opacity steps).
//
// `drawOver` is the export's way: it draws the same pixels straight over a frame, but
// makes and blends only the part of the picture the visible elements cover, and keeps
// a few such parts (exactly keyed, bounded in bytes) for the frames that show them
// again.
//
// Thread-safe: `image` and `drawOver` may be called from several frame threads at
// once; the elements are immutable and the caches are under a lock that is never held
// while drawing.
//
//     auto burner = std::make_shared<OverlayBurner>(*root, QSizeF(1080, 1920));
//     if (const auto overlay = burner->image(2.5)) painter.drawImage(0, 0, *overlay);

#include "YDVideoEditorCore/drawing/OverlayTimeline.h"

#include "platform/layers/Layer.h"
#include "platform/layers/LayerEvaluator.h"
#include "platform/runtime/ThreadSafety.h"

#include <QImage>
#include <QPoint>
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
    // are not used. The lines of `captions` draw above them.
    OverlayBurner(const layers::Layer& root, QSizeF renderSize, std::shared_ptr<CaptionTrack> captions = nullptr);

    // The tree's elements (the caption track's lines are not among them).
    const std::vector<Element>& elements() const { return timeline_.items(); }
    QSizeF renderSize() const { return renderSize_; }

    // The overlay picture at composition second `time`, transparent where nothing is
    // drawn; none when nothing is visible (the cache is then left alone).
    std::optional<QImage> image(double time);

    // The overlay at composition second `time` drawn over `frame` (a picture of the
    // render size): the pixels of drawing image(time) over it at the origin. Whether
    // anything visible was drawn.
    bool drawOver(QImage& frame, double time);

    // What the part cache may hold, and what it holds now.
    static constexpr std::size_t kPieceCacheBytes = 32u << 20;
    static constexpr std::size_t kPieceCacheEntries = 8;
    std::size_t cachedPieceBytes() const;

    // The tree's elements visible at `time`.
    std::vector<VisibleElement> visibleElements(double time) const;
    // Everything visible at `time`, the caption track's lines included.
    OverlayTimeline::Visible visibleAt(double time) const { return timeline_.at(time); }
    // Whether anything is visible at `time`.
    bool showsAt(double time) const { return !visibleAt(time).empty(); }
    std::optional<QImage> draw(const std::vector<VisibleElement>& visible) const;
    static QString cacheKey(const VisibleElement& visible);

    static std::vector<Element> collectElements(const layers::Layer& root) { return layers::flatten(root); }

private:
    // Visible elements drawn into a part of the render size they cover. Pieces of one
    // time never overlap, so each pixel comes from one piece.
    struct Piece {
        QImage image;
        QPoint origin;
    };
    using Pieces = std::vector<Piece>;
    Pieces drawPieces(const std::vector<VisibleElement>& visible) const;

    OverlayTimeline timeline_;
    QSizeF renderSize_;
    mutable runtime::Mutex cacheMutex_;
    std::optional<std::pair<QString, QImage>> cache_ TOVO_GUARDED_BY(cacheMutex_);
    // Most recently used last.
    std::vector<std::pair<std::vector<double>, Pieces>> pieces_ TOVO_GUARDED_BY(cacheMutex_);
    std::size_t pieceBytes_ TOVO_GUARDED_BY(cacheMutex_) = 0;
};

} // namespace YDVideoEditorCore
