/*
 * Draws the playhead as a thin line with a knob at its top, both centred in the node's frame. The
 * parts are created by setUp, and layout does nothing until then.
 */
#include "YDVideoEditor/timeline/TimelinePlayheadView.h"

namespace YDVideoEditor {

TimelinePlayheadView::TimelinePlayheadView(EditorTheme theme)
    : theme_(std::move(theme))
{
    setIsAccessibilityElement(false);
}

void TimelinePlayheadView::setUp()
{
    // An existing line means setUp has run, so a second call adds no duplicate parts.
    if (line_)
        return;
    setUserInteractionEnabled(false);
    const auto& colors = theme_.colors();
    line_ = add<ui::Node>();
    line_->setBackgroundColor(colors.handle);
    line_->setCornerRadius(1);
    ui::Shadow shadow;
    shadow.color = colors.shadow.qColor();
    shadow.opacity = 0.5;
    shadow.radius = 2;
    shadow.offset = QPointF(0, 0);
    line_->setShadow(shadow);
    line_->setIsAccessibilityElement(false);
    knob_ = add<ui::Node>();
    knob_->setBackgroundColor(colors.handle);
    knob_->setCornerRadius(4);
    knob_->setIsAccessibilityElement(false);
    layout();
}

void TimelinePlayheadView::layout()
{
    if (!line_)
        return;
    // In a frame 12 points wide the line spans 5 to 7 and the knob 2 to 10.
    const double mid = frame().width() / 2;
    line_->setFrame(QRectF(mid - 1, 0, 2, frame().height()));
    knob_->setFrame(QRectF(mid - 4, 0, 8, 8));
}

} // namespace YDVideoEditor
