#include "YDVideoEditorCore/drawing/OverlayTimeline.h"

namespace YDVideoEditorCore {

OverlayTimeline::OverlayTimeline(const layers::Layer& root, std::shared_ptr<CaptionTrack> captions)
    : items_(layers::flatten(root))
    , index_(items_)
    , captions_(std::move(captions))
{
}

std::vector<layers::VisibleElement> OverlayTimeline::itemsAt(double time) const
{
    return layers::visibleElements(items_, index_, time);
}

OverlayTimeline::Visible OverlayTimeline::at(double time) const
{
    Visible visible{itemsAt(time), {}};
    if (!captions_)
        return visible;
    for (const int index : captions_->linesAt(time)) {
        auto line = captions_->line(index);
        if (!line)
            continue;
        const std::size_t base = items_.size() + std::size_t(index) * lineStride;
        bool shows = false;
        for (std::size_t k = 0; k < line->elements.size(); ++k) {
            if (auto shown = layers::visibleElement(line->elements[k], base + k, time)) {
                visible.elements.push_back(*shown);
                shows = true;
            }
        }
        if (shows)
            visible.lines.push_back(std::move(line));
    }
    return visible;
}

} // namespace YDVideoEditorCore
