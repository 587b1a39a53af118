#pragma once
// The one evaluator of timed layer trees. `flatten` walks a tree once into picture
// elements, each with the opacity and transform tracks of its whole ancestry;
// `visibleElements` says which are visible at a time, where and how opaque; `draw`
// paints them into one picture. The preview, the export's burn-in and still snapshots
// all draw through these three, so a tree looks the same everywhere. A `ShowIndex` of
// the elements by the times they may show lets a frame look only at those (an export
// asks at every frame).
//
// Pure functions; elements and indexes are immutable values that may cross threads.
//
//     const auto elements = layers::flatten(*root);
//     const QImage picture = layers::draw(layers::visibleElements(elements, 2.5), QSize(1080, 1920));
//     const layers::ShowIndex index(elements);
//     const auto shown = layers::visibleElements(elements, index, 2.5);   // the same elements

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
// One element at `time`, as element `index` of a list; none when it is not visible then.
std::optional<VisibleElement> visibleElement(const FlatElement& element, std::size_t index, double time);

// When an element may show: before `from` and after `to` a stepped opacity track of its
// path holds it at zero; infinite where nothing bounds it, `from` > `to` when it never
// shows. A little wider than exactly, so rounding never leaves a visible moment out.
struct ShowSpan {
    double from = 0;
    double to = 0;
};
ShowSpan showSpan(const FlatElement& element);

// Elements by their show spans: the ones that may be visible at a time, found without
// looking at the others.
class ShowIndex {
public:
    ShowIndex() = default;
    explicit ShowIndex(const std::vector<FlatElement>& elements);
    // In list order; every element visible at `time` is among them.
    std::vector<std::size_t> mayShowAt(double time) const;

private:
    // The elements that ever show by their spans' starts, and the latest end among each
    // one and those before it.
    std::vector<std::size_t> byFrom_;
    std::vector<ShowSpan> spans_;
    std::vector<double> latestTo_;
};

// visibleElements of the elements `index` (made from the same list) says may show: the
// same elements, in the same order.
std::vector<VisibleElement> visibleElements(const std::vector<FlatElement>& elements, const ShowIndex& index,
                                            double time);
// The elements drawn in order into a transparent picture of `size`; none when the list
// is empty or the size is.
std::optional<QImage> draw(const std::vector<VisibleElement>& visible, QSize size);
// Draws into a painter whose origin is the root's top-left corner.
void paint(class QPainter& painter, const std::vector<VisibleElement>& visible);

} // namespace layers
