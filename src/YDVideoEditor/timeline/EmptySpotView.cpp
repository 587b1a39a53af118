/*
 * Styles the empty spot's box once at construction and paints only its pill afterwards. pillFrame
 * decides both whether the pill fits and where it goes, and draw follows its answer, so the two
 * can't disagree.
 */
#include "YDVideoEditor/timeline/EmptySpotView.h"

#include <QFontMetricsF>
#include <QPainter>

namespace YDVideoEditor {

namespace {
const QString pillText = QStringLiteral("Empty");
constexpr double pillInsetX = 6;
constexpr double pillInsetY = 2;
} // namespace

EmptySpotView::EmptySpotView(EditorTheme theme)
    : theme_(std::move(theme))
{
    const auto& colors = theme_.colors();
    setUserInteractionEnabled(false);
    setBackgroundColor(colors.raised);
    setCornerRadius(theme_.appearance.radii.laneItem);
    setBorder({colors.emptySpot, 1.5, {4, 3}});
    setIsAccessibilityElement(true);
    setAccessibilityTraits(ui::AccessibilityTrait::button);
}

bool EmptySpotView::accessibilityActivate()
{
    // With no one to fill the spot, saying it was handled would tell the user a spot
    // was filled that was not.
    if (!onActivateSpot)
        return false;
    onActivateSpot();
    return true;
}

std::optional<QRectF> EmptySpotView::pillFrame() const
{
    // Must be the font draw uses, or the pill would no longer fit its text.
    const QFontMetricsF metrics(theme_.uiFont(10, QFont::Bold));
    const QSizeF pill(metrics.horizontalAdvance(pillText) + 2 * pillInsetX, metrics.height() + 2 * pillInsetY);
    const double width = frame().width();
    const double height = frame().height();
    // Asks for 5 pt free on either side: text 30 pt wide makes a 42 pt pill, which needs a box of
    // at least 52.
    if (width < pill.width() + 10)
        return std::nullopt;
    return QRectF(5, (height - pill.height()) / 2, std::min(std::max(width - 10, 0.0), pill.width()), pill.height());
}

void EmptySpotView::draw(QPainter& painter)
{
    const auto pill = pillFrame();
    if (!pill)
        return;
    const auto& colors = theme_.colors();
    // pillFrame measures from a zero origin, so the pill is moved to where the bounds begin.
    const QRectF box = pill->translated(bounds().topLeft());
    painter.setPen(Qt::NoPen);
    painter.setBrush(colors.emptySpot.qColor());
    painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    painter.setFont(theme_.uiFont(10, QFont::Bold));
    painter.setPen(colors.onEmptySpot.qColor());
    painter.drawText(box, Qt::AlignCenter, pillText);
}

} // namespace YDVideoEditor
