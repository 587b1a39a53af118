#include "Pellora/feedback/FeedbackMarkup.h"

namespace Pellora {

std::vector<FeedbackMark> FeedbackMarkup::visibleMarks() const
{
    std::vector<FeedbackMark> visible = marks;
    if (drawing)
        visible.push_back(*drawing);
    return visible;
}

void FeedbackMarkup::extend(QPointF point)
{
    if (!drawing)
        return;
    if (drawing->tool == FeedbackMark::Tool::pen || drawing->points.empty())
        drawing->points.push_back(point);
    else
        drawing->points.back() = point;
}

void FeedbackMarkup::finishDrawing()
{
    // A tap with the pen is a dot; a circle or arrow without extent is nothing.
    if (drawing && drawing->points.size() >= 2 &&
        (drawing->tool == FeedbackMark::Tool::pen || drawing->points.front() != drawing->points.back()))
        marks.push_back(*drawing);
    drawing.reset();
}

} // namespace Pellora
