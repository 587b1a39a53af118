#pragma once
// What an export draws over its frames, by time: the overlay tree's items, flattened once
// and indexed by the times they may show, and the caption lines of a `CaptionTrack`, each
// drawn when a frame first needs it and kept while the track keeps it. So the export's
// first frame costs what that frame shows, its memory stays with the lines of the
// moment, and each frame looks only at what can show then, whatever the edit's length.
// The elements come in the whole tree's order (items, then the lines in line order), so
// they draw the whole tree's picture.
//
// Thread-safe: `at` may be called from several frame threads at once; the items are
// immutable and the track locks its kept lines.
//
//     OverlayTimeline overlays(*itemTree, CaptionTrack::forExport(project, size, pictures));
//     const auto shown = overlays.at(2.5);       // holds the lines it draws from
//     layers::paint(painter, shown.elements);

#include "YDVideoEditorCore/drawing/CaptionTrack.h"

#include "platform/layers/Layer.h"
#include "platform/layers/LayerEvaluator.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace YDVideoEditorCore {

class OverlayTimeline {
public:
    // `root`'s sublayers (its own contents, opacity and transform are not used) and the
    // lines of `captions` (none: the tree alone).
    explicit OverlayTimeline(const layers::Layer& root, std::shared_ptr<CaptionTrack> captions = nullptr);

    // What shows at a time. A caption element's index is the items' count plus its
    // line's index times `lineStride` plus its place in the line, so indexes stay in
    // drawing order and name one picture each.
    struct Visible {
        std::vector<layers::VisibleElement> elements;
        // The lines the elements point into, held while the elements are used.
        std::vector<std::shared_ptr<const CaptionTrack::Line>> lines;
        bool empty() const { return elements.empty(); }
    };
    static constexpr std::size_t lineStride = std::size_t(1) << 32;

    Visible at(double time) const;
    // The tree's items alone at `time`.
    std::vector<layers::VisibleElement> itemsAt(double time) const;

    const std::vector<layers::FlatElement>& items() const { return items_; }
    const std::shared_ptr<CaptionTrack>& captions() const { return captions_; }

private:
    std::vector<layers::FlatElement> items_;
    layers::ShowIndex index_;
    std::shared_ptr<CaptionTrack> captions_;
};

} // namespace YDVideoEditorCore
