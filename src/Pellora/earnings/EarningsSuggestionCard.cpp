/*
 * Draws a dashed, rounded outline around a single content view and sizes itself as that view plus
 * fixed insets. Measuring and layout use the same insets, so the content gets the width it was
 * measured for. Theme changes refresh the colours and repaint.
 */
#include "Pellora/earnings/EarningsSuggestionCard.h"

#include "platform/ui/parts/StackView.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace Pellora {

EarningsSuggestionCard::EarningsSuggestionCard(const PelloraUI::ComponentTheme& theme, QWidget* content)
    : content_(content)
{
    content_->setParent(this);
    setCornerRadius(metrics_.cornerRadius);
    setContinuousCorners(true);
    PelloraUI::followTheme(this, theme, colors_, [this] {
        setBackgroundColor(colors_.surfaceBg);
        update();
    });
}

QPainterPath EarningsSuggestionCard::dashes() const
{
    QPainterPath path;
    const double half = metrics_.line / 2;
    // A stroke is centred on its path, so the path moves in by half the line: 0.5 for a line of 1,
    // which keeps the outer half from being clipped.
    path.addRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half), metrics_.cornerRadius, metrics_.cornerRadius);
    return path;
}

QSizeF EarningsSuggestionCard::sizeThatFits(const QSizeF& size) const
{
    const auto& insets = metrics_.insets;
    // A width of 100 leaves 100 - 16 - 16 = 68 for the content; a width of zero or less means
    // unconstrained and is passed on as -1.
    const double inner = size.width() > 0 ? std::max(0.0, size.width() - insets.left - insets.right) : -1;
    const QSizeF fitted = ui::fittingSize(content_, inner);
    return QSizeF(size.width() > 0 ? size.width() : fitted.width() + insets.left + insets.right,
                  std::ceil(fitted.height()) + insets.top + insets.bottom);
}

void EarningsSuggestionCard::layoutSubviews()
{
    ui::setFrame(content_, metrics_.insets.inset(QRectF(0, 0, width(), height())));
    update();
}

void EarningsSuggestionCard::draw(QPainter& painter)
{
    QPen pen(colors_.fillMuted.qColor(traitCollection()), metrics_.line);
    // QPen counts dash lengths in pen widths, hence the division by the line.
    pen.setDashPattern({metrics_.dash / metrics_.line, metrics_.gap / metrics_.line});
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(dashes());
}

} // namespace Pellora
