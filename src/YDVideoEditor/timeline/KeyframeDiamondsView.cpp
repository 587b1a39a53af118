/*
 * Places a diamond for each keyframe mark by its time within the span and paints them through a
 * child node larger than the view. The view holds the marks, span and highlight; the child calls
 * back into drawMarks, so a change to any of them must invalidate the child. Places are worked out
 * from the current frame width when asked for, not stored.
 */
#include "YDVideoEditor/timeline/KeyframeDiamondsView.h"

#include "YDVideoEditor/timeline/TimelineDrawnNode.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace YDVideoEditor {

namespace {
// Half the diagonal of the large diamond and half its outline.
constexpr double diamondReach = 7 * M_SQRT2 + 0.75;
} // namespace

KeyframeDiamondsView::KeyframeDiamondsView(EditorTheme theme)
    : theme_(std::move(theme))
{
    setUserInteractionEnabled(false);
    setIsAccessibilityElement(false);
    marksNode_ = add<TimelineDrawnNode>([this](QPainter& painter, const QRectF&) { drawMarks(painter); });
}

void KeyframeDiamondsView::setBox(const QRectF& frame)
{
    setFrame(frame);
    const QRectF reach = bounds().adjusted(-diamondReach, -diamondReach, diamondReach, diamondReach);
    marksNode_->setFrame(reach);
    // Starting the child's bounds at the same negative corner makes its coordinates equal this
    // view's. For a 100 × 40 box the child begins about 10.65 pt out on each side, yet x = 0 is
    // still the view's left edge.
    marksNode_->setBoundsOrigin(reach.topLeft());
}

void KeyframeDiamondsView::update(std::vector<KeyframeMark> marks, std::pair<double, double> span)
{
    if (marks == marks_ && span == span_)
        return;
    marks_ = std::move(marks);
    span_ = span;
    marksNode_->setNeedsDisplay();
}

std::vector<std::pair<double, double>> KeyframeDiamondsView::positions() const
{
    const double length = span_.second - span_.first;
    const double width = frame().width();
    std::vector<std::pair<double, double>> result;
    result.reserve(marks_.size());
    // With a span of 10 to 20 over 200 pt, time 15 lands at x = 100. Times outside the span are
    // not clamped, and an empty or reversed span puts every mark at 0 instead of dividing by zero.
    for (const auto& mark : marks_)
        result.emplace_back(mark.time, length > 0 ? width * (mark.time - span_.first) / length : 0);
    return result;
}

void KeyframeDiamondsView::setHighlighted(std::optional<int> index)
{
    if (highlighted_ == index)
        return;
    highlighted_ = index;
    marksNode_->setNeedsDisplay();
}

void KeyframeDiamondsView::drawMarks(QPainter& painter)
{
    const auto& colors = theme_.colors();
    const auto places = positions();
    const double midY = bounds().center().y();
    auto diamond = [&](std::size_t i, bool large) {
        const double half = (large ? 14 : 10) / 2.0;
        const double x = bounds().left() + places[i].second;
        QPainterPath path;
        // A square turned by 45°: its corners at half the diagonal.
        const double reach = half * M_SQRT2;
        path.moveTo(x, midY - reach);
        path.lineTo(x + reach, midY);
        path.lineTo(x, midY + reach);
        path.lineTo(x - reach, midY);
        path.closeSubpath();
        painter.fillPath(path, large ? colors.accent.qColor() : colors.handle.qColor());
        painter.strokePath(path, QPen(colors.background.qColor(), 1.5));
    };
    // The highlighted diamond is drawn last, above the others.
    std::optional<std::size_t> highlightedAt;
    for (std::size_t i = 0; i < marks_.size(); ++i) {
        // Matches the mark's keyframe index, not its place in the vector: with marks 2 and 5,
        // highlighting 5 picks the second. If no mark matches, all are drawn small.
        if (highlighted_ && marks_[i].index == *highlighted_)
            highlightedAt = i;
        else
            diamond(i, false);
    }
    if (highlightedAt)
        diamond(*highlightedAt, true);
}

} // namespace YDVideoEditor
