#include "YDVideoEditor/timeline/TrimHandleView.h"

#include "YDVideoEditor/timeline/EditorGestureLog.h"

#include <QPainter>

namespace YDVideoEditor {

namespace {
constexpr double minimumTouchWidth = 44;
constexpr double touchSlackY = 6;
} // namespace

TrimHandleView::TrimHandleView(Edge edge, EditorTheme theme)
    : edge_(edge)
    , theme_(std::move(theme))
{
}

void TrimHandleView::setUp()
{
    if (hoverShade_)
        return;
    const auto& colors = theme_.colors();
    setBackgroundColor(colors.handle);
    setCornerRadius(theme_.appearance.radii.laneItem);
    hoverShade_ = add<ui::Node>();
    hoverShade_->setBackgroundColor(ui::Color(QColor(255, 255, 255)).withAlphaComponent(0.3));
    hoverShade_->setCornerRadius(theme_.appearance.radii.laneItem);
    hoverShade_->setUserInteractionEnabled(false);
    hoverShade_->setIsAccessibilityElement(false);
    hoverShade_->setHidden(true);
    const EditorIcon icon = edge_ == Edge::leading ? EditorIcon::trimStart : EditorIcon::trimEnd;
    grip_ = ui::tintedMask(theme_.image(icon, 14, ui::SymbolWeight::bold, 2), colors.onHandle.qColor());
    setIsAccessibilityElement(true);
    setAccessibilityLabel(edge_ == Edge::leading ? QStringLiteral("Trim start") : QStringLiteral("Trim end"));
    setAccessibilityHint(QStringLiteral("Swipe up to make the clip longer, down to make it shorter"));
    setAccessibilityTraits(ui::AccessibilityTrait::adjustable);
    onIncrement = [this] { adjust(1); };
    onDecrement = [this] { adjust(-1); };
}

QRectF TrimHandleView::touchRect() const
{
    const QRectF box = frame();
    const double extra = std::max(minimumTouchWidth - box.width(), 0.0);
    const double left = edge_ == Edge::leading ? box.left() - extra : box.left() - inwardReach;
    const double right = edge_ == Edge::leading ? box.right() + inwardReach : box.right() + extra;
    return QRectF(left, box.top() - touchSlackY, right - left, box.height() + 2 * touchSlackY);
}

bool TrimHandleView::pointInside(const QPointF& point) const
{
    // `point` is in the handle's own coordinates; the rectangle is in the parent's.
    return touchRect().contains(point - bounds().topLeft() + frame().topLeft());
}

void TrimHandleView::adjust(double step)
{
    if (onAdjust)
        onAdjust(step);
}

QString TrimHandleView::edgeWord() const
{
    return edge_ == Edge::leading ? QStringLiteral("start") : QStringLiteral("end");
}

void TrimHandleView::logPressed(const QString& inputDescription) const
{
    timelineGestureLog().info("{}", runtime::pub(edgeWord() + QStringLiteral(" handle: pressed, ") + inputDescription));
}

void TrimHandleView::logLetGo() const
{
    timelineGestureLog().info("{}", runtime::pub(edgeWord() + QStringLiteral(" handle: let go before any drag began")));
}

void TrimHandleView::logTakenByGesture() const
{
    timelineGestureLog().info("{}", runtime::pub(edgeWord() + QStringLiteral(" handle: a gesture took the press")));
}

void TrimHandleView::draw(QPainter& painter)
{
    if (grip_.isNull())
        return;
    const QRectF box = bounds();
    const QRectF area = box.adjusted(1, box.height() / 4, -1, -box.height() / 4);
    const QSizeF size = grip_.deviceIndependentSize().scaled(area.size(), Qt::KeepAspectRatio);
    painter.drawImage(QRectF(area.center() - QPointF(size.width() / 2, size.height() / 2), size), grip_);
}

} // namespace YDVideoEditor
