#pragma once
// FeedbackMark: one mark drawn on a feedback picture (a circle, a pen line or an arrow,
// in red or yellow), in the picture's own coordinates: its size in points, origin top
// left, y downwards. The form's pictures have scale 1, so in practice these are pixels
// of the picture that is sent. `path` is the one outline both the screen and the
// burned-in picture stroke. FeedbackInks holds the two ink colours, made once per form.
// Plain values; any thread.
//
//   FeedbackMark arrow{.tool = FeedbackMark::Tool::arrow, .ink = FeedbackMark::Ink::red, .points = {from, to}};
//   painter.strokePath(arrow.path(width), pen);

#include <QColor>
#include <QPainterPath>
#include <QPointF>
#include <QString>

#include <vector>

namespace Pellora {

struct FeedbackMark {
    // In the order of the tool buttons.
    enum class Tool { circle, pen, arrow };
    enum class Ink { red, yellow };

    Tool tool = Tool::circle;
    Ink ink = Ink::red;
    // Circle and arrow: the drag's start and end. Pen: every point of the drag.
    std::vector<QPointF> points;

    // The outline for a line width `width` in picture units: the ellipse in the box the
    // drag spans, the polyline, or the shaft with two 30° barbs 4 × width long. Empty
    // without points. It carries no width: stroke it round-capped and round-joined.
    QPainterPath path(double width) const;

    bool operator==(const FeedbackMark&) const = default;
};

// Every tool, in button order.
const std::vector<FeedbackMark::Tool>& allFeedbackTools();
// "circle", "pen", "arrow": the names accessibility identifiers carry.
QString toolName(FeedbackMark::Tool tool);
// "Circle", "Pen", "Arrow".
QString toolTitle(FeedbackMark::Tool tool);

// The two ink colours of a form.
struct FeedbackInks {
    QColor red;
    QColor yellow;

    QColor color(FeedbackMark::Ink ink) const { return ink == FeedbackMark::Ink::red ? red : yellow; }
    bool operator==(const FeedbackInks&) const = default;
};

} // namespace Pellora
