#pragma once
// A node whose content its owner paints: the owner's parts that sit between other
// nodes in z-order (a block's shade and badges above its filmstrip, a chip's name tag).

#include "platform/ui/nodes/Node.h"

#include <functional>

namespace YDVideoEditor {

class TimelineDrawnNode : public ui::Node {
public:
    explicit TimelineDrawnNode(std::function<void(QPainter&, const QRectF& bounds)> paint)
        : paint_(std::move(paint))
    {
        setUserInteractionEnabled(false);
        setIsAccessibilityElement(false);
    }

protected:
    void draw(QPainter& painter) override
    {
        if (paint_)
            paint_(painter, bounds());
    }

private:
    std::function<void(QPainter&, const QRectF&)> paint_;
};

} // namespace YDVideoEditor
