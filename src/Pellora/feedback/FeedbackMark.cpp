/*
 * Turns a mark's points into a path that can be stroked, and gives the tools their order,
 * identifiers and titles. A circle and an arrow use only the first and last point, while a pen
 * line uses them all. The line width affects only the arrow, whose head grows with it.
 */
#include "Pellora/feedback/FeedbackMark.h"

#include <QCoreApplication>
#include <QRectF>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Pellora {

namespace {

// The head's barbs open 30° off the shaft, 4 line widths long.
constexpr double barbAngle = std::numbers::pi / 6;
constexpr double barbLengthInWidths = 4;
// In picture units: long enough to count as a segment, too short to stretch the dot visibly.
constexpr double dotLength = 1e-3;

} // namespace

QPainterPath FeedbackMark::path(double width) const
{
    QPainterPath outline;
    if (points.empty())
        return outline;
    const QPointF start = points.front();
    const QPointF end = points.back();
    switch (tool) {
    case Tool::circle:
        // A drag may run in any direction, so the box is normalised: from (50, 40) to (10, 20) it
        // starts at (10, 20) and measures 40×20.
        outline.addEllipse(QRectF(std::min(start.x(), end.x()), std::min(start.y(), end.y()),
                                  std::abs(end.x() - start.x()), std::abs(end.y() - start.y())));
        break;
    case Tool::pen:
        outline.moveTo(start);
        for (std::size_t n = 1; n < points.size(); ++n)
            outline.lineTo(points[n]);
        // A tap's equal points make no segment, and a path without one strokes nothing:
        // the shortest segment lets the round caps draw the dot.
        if (outline.elementCount() == 1)
            outline.lineTo(start + QPointF(dotLength, 0));
        break;
    case Tool::arrow: {
        outline.moveTo(start);
        outline.lineTo(end);
        // Coinciding ends point the head towards +x (atan2 of zero is zero).
        const double theta = std::atan2(end.y() - start.y(), end.x() - start.x());
        // For width 3 the barbs are 12 long. On an arrow from (0, 0) to (100, 0) they end near
        // (89.6, 6) and (89.6, -6).
        const double length = barbLengthInWidths * width;
        for (const double turn : {theta - barbAngle, theta + barbAngle}) {
            // Each barb starts again at the tip; without this the second would start from the end
            // of the first.
            outline.moveTo(end);
            outline.lineTo(end.x() - length * std::cos(turn), end.y() - length * std::sin(turn));
        }
        break;
    }
    }
    return outline;
}

const std::vector<FeedbackMark::Tool>& allFeedbackTools()
{
    static const std::vector<FeedbackMark::Tool> tools{FeedbackMark::Tool::circle, FeedbackMark::Tool::pen,
                                                       FeedbackMark::Tool::arrow};
    return tools;
}

QString toolName(FeedbackMark::Tool tool)
{
    // These names are not translated, unlike those of toolTitle, so identifiers built from them
    // stay the same in every language.
    switch (tool) {
    case FeedbackMark::Tool::circle:
        return QStringLiteral("circle");
    case FeedbackMark::Tool::pen:
        return QStringLiteral("pen");
    case FeedbackMark::Tool::arrow:
        break;
    }
    // The arrow is returned after the switch, so the function has a result on every path.
    return QStringLiteral("arrow");
}

QString toolTitle(FeedbackMark::Tool tool)
{
    switch (tool) {
    case FeedbackMark::Tool::circle:
        return QCoreApplication::translate("FeedbackMark", "Circle");
    case FeedbackMark::Tool::pen:
        return QCoreApplication::translate("FeedbackMark", "Pen");
    case FeedbackMark::Tool::arrow:
        break;
    }
    return QCoreApplication::translate("FeedbackMark", "Arrow");
}

} // namespace Pellora
