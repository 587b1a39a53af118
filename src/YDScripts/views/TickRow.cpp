/*
 * A whole-row button with a title, an optional detail line and a tick at the right edge. configure
 * stores the state and asks for new measuring, layout and painting. sizeThatFits and
 * layoutSubviews share textWidth and the same rule for a hidden detail, so they must change
 * together. The labels are subviews, while the tick and the pressed tint are painted in draw.
 */
#include "YDScripts/views/TickRow.h"

#include "platform/ui/parts/SystemSymbols.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace YDScripts {

TickRow::TickRow(const ScriptsStyle& style) : style_(style), title_(new ui::Label), detail_(new ui::Label)
{
    setHeightFollowsWidth();
    setBackgroundColor(style.colors.surface);
    setCornerRadius(style.cornerRadius);
    setContinuousCorners(true);
    title_->setFont(style.fonts.body);
    title_->setTextColor(style.colors.text);
    title_->setNumberOfLines(0);
    title_->setAdjustsFontForContentSizeCategory(true, ui::TextStyle::body);
    detail_->setFont(style.fonts.footnote);
    detail_->setTextColor(style.colors.secondaryText);
    detail_->setNumberOfLines(2);
    detail_->setAdjustsFontForContentSizeCategory(true, ui::TextStyle::footnote);
    for (ui::Label* label : {title_, detail_}) {
        // Presses go to the row, and accessibility reads the row's combined label instead of each
        // text.
        label->setUserInteractionEnabled(false);
        label->setAccessibilityElementsHidden(true);
        ui::addSubview(this, label);
    }
    detail_->hide();
    behaveAsButton();
}

void TickRow::configure(const QString& title, const std::optional<QString>& detail, bool ticked, bool enabled)
{
    title_->setText(title);
    detail_->setText(detail.value_or(QString()));
    // Only a missing detail hides the line; an empty string still counts as one, keeping its gap
    // and the comma in the accessibility label.
    detail_->setHidden(!detail);
    ticked_ = ticked;
    setEnabled(enabled);
    // A row that is disabled but ticked stays at full strength; only disabled, unticked rows are
    // dimmed.
    setAlpha(enabled || ticked ? 1.0 : dimmedAlpha);
    updateGeometry();
    setNeedsLayout();
    update();
}

double TickRow::textWidth(double width) const
{
    // What is left after both side insets, the tick and the gap before it; never negative in a
    // narrow row.
    return std::max(0.0, width - 2 * horizontalInset - tickGap - tickSide);
}

QSizeF TickRow::sizeThatFits(const QSizeF& size) const
{
    const double inner = textWidth(size.width());
    double text = title_->textSize(inner).height();
    if (!detail_->isHidden())
        text += detailGap + detail_->textSize(inner).height();
    // A single short line may be lower than the tick, which must still fit between the insets.
    const double content = std::max(text, tickSide);
    return QSizeF(size.width(), std::max(minimumHeight, std::ceil(content + 2 * verticalInset)));
}

// The height was rounded up before, so the cast to int cuts off no text.
int TickRow::heightForWidth(int width) const { return int(sizeThatFits(QSizeF(width, 0)).height()); }

QRectF TickRow::tickFrame() const
{
    return QRectF(width() - horizontalInset - tickSide, (height() - tickSide) / 2, tickSide, tickSide);
}

void TickRow::layoutSubviews()
{
    const double inner = textWidth(width());
    const double title = title_->textSize(inner).height();
    const double detail = detail_->isHidden() ? 0 : detailGap + detail_->textSize(inner).height();
    // Here detail includes the gap above it. With height 60, title 20, gap 2 and detail text 16, y
    // is (60 - 20 - 18) / 2 = 11; the title ends at 31 and the detail runs from 33 to 49, leaving
    // 11 below.
    double y = (height() - title - detail) / 2;
    ui::setFrame(title_, QRectF(horizontalInset, y, inner, title));
    y += title + detailGap;
    if (!detail_->isHidden())
        ui::setFrame(detail_, QRectF(horizontalInset, y, inner, detail - detailGap));
}

void TickRow::draw(QPainter& painter)
{
    if (isHighlighted()) {
        painter.save();
        // Multiplied into the current opacity so a faded row gets a fainter tint; restore brings
        // full strength back for the tick.
        painter.setOpacity(painter.opacity() * 0.08);
        painter.fillPath(ui::continuousRoundedRect(bounds(), cornerRadius()), style_.colors.text.brush(traitCollection()));
        painter.restore();
    }
    const QImage& mark = ticked_ ? style_.icons.tick : style_.icons.untick;
    // Without an icon no mark is drawn, though its room stays reserved.
    if (mark.isNull())
        return;
    const QColor tint = (ticked_ ? style_.colors.link : style_.colors.secondaryText).qColor(traitCollection());
    painter.drawImage(tickFrame(), ui::tintedMask(mark, tint));
}

// The pressed tint exists only in draw, so a state change needs a repaint.
void TickRow::stateDidChange() { update(); }

QString TickRow::accessibilityLabel() const
{
    if (detail_->isHidden())
        return title_->text();
    return title_->text() + QStringLiteral(", ") + detail_->text();
}

ui::AccessibilityTraits TickRow::accessibilityTraits() const
{
    ui::AccessibilityTraits traits = YDControl::accessibilityTraits();
    if (ticked_)
        traits |= ui::AccessibilityTrait::selected;
    return traits;
}

} // namespace YDScripts
