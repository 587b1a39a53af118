#pragma once
// The one evaluator of timed layer trees. `flatten` walks a tree once into picture
// elements, each with the opacity and transform tracks of its whole ancestry;
// `visibleElements` says which are visible at a time, where and how opaque; `draw`
// paints them into one picture. The preview, the export's burn-in and still snapshots
// all draw through these three, so a tree looks the same everywhere.
//
// Pure functions; elements are immutable values that may cross threads.
//
//     const auto elements = layers::flatten(*root);
//     const QImage picture = layers::draw(layers::visibleElements(elements, 2.5), QSize(1080, 1920));

#include "platform/layers/KeyframeTrack.h"
#include "platform/layers/Layer.h"

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSize>

#include <optional>
#include <vector>

namespace layers {

// The geometry of one layer on the path: scaling about `center`, then a move.
struct FlatTransform {
    QPointF center;
    std::optional<KeyframeTrack> scale;
    double fixedScale = 1;
    std::optional<KeyframeTrack> translationX;
    std::optional<KeyframeTrack> translationY;
    QPointF fixedTranslation;
    bool operator==(const FlatTransform&) const = default;
};

// One picture layer of a tree, with everything above it folded in.
struct FlatElement {
    QImage image;
    QRectF frame; // in the root's coordinates
    ContentsGravity gravity = ContentsGravity::resize;
    std::vector<KeyframeTrack> opacities; // ancestors first
    double fixedOpacity = 1;
    std::vector<FlatTransform> transforms; // ancestors first
};

struct VisibleElement {
    std::size_t index = 0;
    const FlatElement* element = nullptr;
    QRectF rect;
    double opacity = 1;
};

// Subtrees at or below this opacity are skipped whole; elements at or below
// kVisibleOpacity draw nothing at a time.
inline constexpr double kSubtreeOpacity = 0.001;
inline constexpr double kVisibleOpacity = 0.004;

// Every pictured layer below `root` (not the root itself), bottom first.
std::vector<FlatElement> flatten(const Layer& root);
std::vector<VisibleElement> visibleElements(const std::vector<FlatElement>& elements, double time);
// The elements drawn in order into a transparent picture of `size`; none when the list
// is empty or the size is.
std::optional<QImage> draw(const std::vector<VisibleElement>& visible, QSize size);
// Draws into a painter whose origin is the root's top-left corner.
void paint(class QPainter& painter, const std::vector<VisibleElement>& visible);

} // namespace layers
