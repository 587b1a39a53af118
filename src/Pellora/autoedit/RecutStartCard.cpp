/*
 * Draws and sizes a selectable card made of two labels and a mark. State changes arrive in
 * stateDidChange, which starts the wash and press animations and then calls applyLook for the
 * colours that don't animate. The wash repaints the card on each step through its callback, and
 * draw reads its present value. Measuring and layout share the same arithmetic, so a change to one
 * has to be made in the other.
 */
#include "Pellora/autoedit/RecutStartCard.h"

#include "PelloraUI/controls/PelloraSelectionMark.h"
#include "PelloraUI/tokens/PelloraMetrics.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "PelloraUI/tokens/PelloraTheming.h"
#include "platform/ui/parts/StackView.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace Pellora {

using PelloraUI::PelloraLabel;
namespace PelloraType = PelloraUI::PelloraType;
using YDDesignSystem::ColorTokens;

// The selection mark drawn in one colour.
class RecutStartCard::Mark : public ui::View {
public:
    using ui::View::View;
    bool on = false;
    QColor tint;

    QSize sizeHint() const override { return QSize(20, 20); }

protected:
    void draw(QPainter& painter) override
    {
        const double side = RecutStartCard::style().markSide;
        QImage image = PelloraUI::PelloraSelectionMark::image(on, side, devicePixelRatioF());
        QPainter tinter(&image);
        // SourceIn keeps the alpha of the pixels already in the image and replaces their colour,
        // so the fill takes the shape of the mark.
        tinter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tinter.fillRect(image.rect(), tint);
        // The painter has to let go of the image before the image is drawn elsewhere.
        tinter.end();
        painter.drawImage(QRectF((width() - side) / 2, (height() - side) / 2, side, side), image);
    }
};

const RecutStartCardStyle& RecutStartCard::style()
{
    static const RecutStartCardStyle standard;
    return standard;
}

RecutStartCard::RecutStartCard(const YDDesignSystem::ComponentTheme& theme, const QString& title, const QString& detail)
    : title_(new PelloraLabel(theme, PelloraType::Style::headline, &ColorTokens::textPrimary)),
      detail_(new PelloraLabel(theme, PelloraType::Style::footnote, &ColorTokens::textSecondary)),
      mark_(new Mark)
{
    for (QWidget* part : {static_cast<QWidget*>(title_), static_cast<QWidget*>(detail_), static_cast<QWidget*>(mark_)}) {
        part->setParent(this);
        // Every tap reaches the card.
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    title_->setText(title);
    detail_->setText(detail);
    setCornerRadius(style().cornerRadius);
    setContinuousCorners(true);
    setAccessibilityLabel(title);
    setAccessibilityValue(detail);
    behaveAsButton();
    PelloraUI::followTheme(this, theme, colors_, [this] { applyLook(); });
}

// A new detail may wrap to another number of lines, so the labels are laid out again and the
// parent layout is told that the size hint may differ.
void RecutStartCard::setDetail(const QString& detail)
{
    detail_->setText(detail);
    setAccessibilityValue(detail);
    setNeedsLayout();
    updateGeometry();
}

ui::AccessibilityTraits RecutStartCard::accessibilityTraits() const
{
    ui::AccessibilityTraits traits = YDControl::accessibilityTraits();
    if (isSelected())
        traits |= ui::AccessibilityTrait::selected;
    return traits;
}

void RecutStartCard::stateDidChange()
{
    // This method runs for other state changes too, so the last seen value is compared first.
    // Without that, a press or a disable would count as a selection change and restart the fade.
    if (isSelected() != wasSelected_) {
        wasSelected_ = isSelected();
        ++selectionChanges_;
        const double target = isSelected() ? 1.0 : 0.0;
        // A hidden card, or one under reduced motion, jumps to the end value, so a card selected
        // before it is shown appears with its full wash.
        if (isVisible() && !PelloraUI::PelloraMotion::isReduced())
            wash_.animateTo(target, ui::Animation::easeOut(style().changeSeconds, QStringLiteral("recutCard.select")));
        else
            wash_.set(target);
    }
    if (isHighlighted() != wasHighlighted_) {
        wasHighlighted_ = isHighlighted();
        PelloraUI::PelloraMotion::animate(scale_, isHighlighted() ? PelloraUI::PelloraMotion::pressScale() : 1.0,
                                          style().changeSeconds);
    }
    wasEnabled_ = isEnabled();
    applyLook();
}

void RecutStartCard::applyLook()
{
    setAlpha(isEnabled() ? 1.0 : style().disabledAlpha);
    setBackgroundColor(colors_.surfaceBg);
    mark_->on = isSelected();
    mark_->tint = (isSelected() ? PelloraUI::PelloraColors::editorAccent(colors_) : colors_.textMuted).qColor(traitCollection());
    mark_->update();
    update();
}

// Keeps the offered width and works out the height. At width 160 the inner width is 160 - 24 = 136
// and the title gets 136 - 8 - 20 = 108. With a title 18 high and a detail 16 high, the title row
// is 20 (the mark is taller), the column 20 + 4 + 16 = 40, and the card 40 + 24 = 64, above the
// minimum of 52.
QSizeF RecutStartCard::sizeThatFits(const QSizeF& size) const
{
    const auto& s = style();
    const double inner = std::max(0.0, size.width() - 2 * s.inset);
    const double titleWidth = std::max(0.0, inner - s.titleGap - s.markSide);
    const double titleHeight = std::max(title_->sizeThatFits(QSizeF(titleWidth, 0)).height(), s.markSide);
    const double detailHeight = detail_->sizeThatFits(QSizeF(inner, 0)).height();
    const double column = titleHeight + s.detailGap + detailHeight;
    return QSizeF(size.width(), std::max(s.minimumHeight, std::ceil(column + 2 * s.inset)));
}

QSize RecutStartCard::sizeHint() const
{
    return sizeThatFits(QSizeF(160, 0)).toSize();
}

void RecutStartCard::layoutSubviews()
{
    const auto& s = style();
    const double inner = std::max(0.0, width() - 2 * s.inset);
    const double titleWidth = std::max(0.0, inner - s.titleGap - s.markSide);
    const double titleText = title_->sizeThatFits(QSizeF(titleWidth, 0)).height();
    const double titleRow = std::max(titleText, s.markSide);
    // The shorter of title and mark is centred in the row: a title 18 high in a row of 20 starts 1
    // below the inset.
    ui::setFrame(title_, QRectF(s.inset, s.inset + (titleRow - titleText) / 2, titleWidth, titleText));
    ui::setFrame(mark_, QRectF(s.inset + inner - s.markSide, s.inset + (titleRow - s.markSide) / 2, s.markSide, s.markSide));
    const double detailHeight = detail_->sizeThatFits(QSizeF(inner, 0)).height();
    ui::setFrame(detail_, QRectF(s.inset, s.inset + titleRow + s.detailGap, inner, detailHeight));
}

void RecutStartCard::draw(QPainter& painter)
{
    const auto& s = style();
    const ui::TraitCollection traits = traitCollection();
    const QColor accent = PelloraUI::PelloraColors::editorAccent(colors_).qColor(traits);
    // Tests the animated level and not isSelected, so the wash still shows while it fades out
    // after a deselection. It is painted before the border, which stays on top at full strength.
    if (wash_.value() > 0) {
        QColor wash = accent;
        wash.setAlphaF(float(s.washAlpha * wash_.value()));
        painter.fillPath(backgroundShape(), wash);
    }
    // Borders resolve for this card's own light or dark appearance.
    const double borderWidth = isSelected() ? s.selectedBorder : s.border;
    const QColor border = isSelected() ? accent : colors_.border.qColor(traits);
    QPainterPath outline;
    // A stroke is centred on its path, so the path moves in by half the border to keep the whole
    // line inside the card. A border of 1.5 gives an inset of 0.75 and a radius of 10 - 0.75 =
    // 9.25, which keeps the outer edge on the card's corner.
    const QRectF inset = QRectF(rect()).adjusted(borderWidth / 2, borderWidth / 2, -borderWidth / 2, -borderWidth / 2);
    outline.addRoundedRect(inset, s.cornerRadius - borderWidth / 2, s.cornerRadius - borderWidth / 2);
    painter.setPen(QPen(border, borderWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(outline);
}

} // namespace Pellora
