/*
 * Lays out a settings line with a title, a value and a chevron, and a row of chips that offers
 * choices. The setting row keeps two flags, whether it can open and whether it is open, and
 * refresh() derives the interaction, the chevron and the spoken hint from them. A chip turns its
 * chosen flag and the theme's colours into a cached fill and border in applyLook(), which draw()
 * then paints. The choice row passes a tap on through onSelect but marks no chip itself, so its
 * holder has to call setChosen() for the choice to show.
 */
#include "PelloraUI/PelloraSettingRow.h"

#include "PelloraUI/PelloraBundle.h"
#include "PelloraUI/PelloraHaptics.h"
#include "PelloraUI/PelloraPalette.h"
#include "design-system/YDDesignSystem/Metrics.h"

#include <QPainter>
#include <cmath>

namespace PelloraUI {

PelloraSettingRow::PelloraSettingRow(const ComponentTheme& theme, QString title)
    : titleText_(std::move(title)),
      title_(new PelloraLabel(theme, PelloraType::Style::body, &ColorTokens::textSecondary)),
      value_(new PelloraLabel(theme, PelloraType::Style::headline, &ColorTokens::textPrimary)),
      chevron_(new PelloraSymbolView(theme, PelloraSymbol::chevron, PelloraSymbolSize::tiny, &ColorTokens::textMuted))
{
    for (QWidget* part : std::initializer_list<QWidget*>{title_, value_, chevron_}) {
        part->setParent(this);
        // The parts let mouse events through, so a press on the text or the chevron reaches the
        // row itself.
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    title_->setText(titleText_);
    value_->setTextAlignment(Qt::AlignRight);
    value_->setNumberOfLines(1);
    setMinimumHeight(int(minimumHeight));
    refresh();
}

std::optional<QString> PelloraSettingRow::value() const
{
    // The label's own optional decides, so a row without a value gives nullopt rather than an
    // empty string.
    if (!value_->value())
        return std::nullopt;
    return value_->text();
}

void PelloraSettingRow::setValue(const std::optional<QString>& value)
{
    value_->setText(value);
    // Without a value the spoken one is emptied too, or the old value would still be read out.
    setAccessibilityValue(value.value_or(QString()));
    // The title gets the width the value leaves, so a new value moves both.
    setNeedsLayout();
}

void PelloraSettingRow::setOpens(bool opens)
{
    opens_ = opens;
    refresh();
}

void PelloraSettingRow::setOpen(bool open)
{
    open_ = open;
    refresh();
}

// Both setters end here. While opens_ is false, open_ does not affect the hint: the row takes no
// touches, the chevron is transparent and the hint is empty. The chevron keeps its width in the
// layout even then, so values line up between rows that open and rows that don't.
void PelloraSettingRow::refresh()
{
    // A row that cannot open ignores touches.
    setUserInteractionEnabled(opens_);
    chevron_->setAlpha(opens_ ? 1 : 0);
    chevron_->setRotation(chevronRotation());
    if (!opens_)
        setAccessibilityHint(QString());
    else if (open_)
        setAccessibilityHint(kitText(QStringLiteral("Hides the choices"),
                                     QStringLiteral("VoiceOver's hint on a setting row whose choices show under it: "
                                                    "a tap hides them.")));
    else
        setAccessibilityHint(kitText(QStringLiteral("Shows the choices"),
                                     QStringLiteral("VoiceOver's hint on a setting row whose choices are hidden: a "
                                                    "tap shows them under it.")));
    refreshFocusability();
}

ui::AccessibilityTraits PelloraSettingRow::accessibilityTraits() const
{
    return opens_ ? ui::AccessibilityTraits(ui::AccessibilityTrait::button)
                  : ui::AccessibilityTraits(ui::AccessibilityTrait::staticText);
}

void PelloraSettingRow::stateDidChange()
{
    PelloraPressable::stateDidChange();
    applyPressLook(false);
}

// A width of zero or less means unconstrained and falls back to 343. The height is the taller of
// the title, measured at half the width, and the one-line value, plus an inset above and below: 30
// of content with insets of 12 asks for 54, unless minimumHeight is more.
QSizeF PelloraSettingRow::sizeThatFits(const QSizeF& size) const
{
    const double width = size.width() > 0 ? size.width() : 343;
    const double vertical = YDDesignSystem::spacing().threeQuarters;
    const double content = std::max(title_->sizeThatFits(QSizeF(width / 2, -1)).height(),
                                    value_->sizeThatFits(QSizeF(-1, -1)).height());
    return QSizeF(width, std::max(minimumHeight, std::ceil(content + 2 * vertical)));
}

QSize PelloraSettingRow::sizeHint() const
{
    const QSizeF fits = sizeThatFits(QSizeF(-1, -1));
    return QSize(int(fits.width()), int(fits.height()));
}

// Places the parts from right to left, as each takes its width from what the one before leaves.
// With a width of 300, a chevron of 12 and a spacing of 8, the value ends at 280; if it is 100
// wide it starts at 180, and the title gets 172.
void PelloraSettingRow::layoutSubviews()
{
    const double spacing = YDDesignSystem::spacing().half;
    const double mid = height() / 2.0;
    const double chevronHeight = chevron_->sizeHint().height();
    ui::setFrame(chevron_, QRectF(width() - chevronWidth, mid - chevronHeight / 2, chevronWidth, chevronHeight));
    // The value keeps its full width on one line; the title gives way.
    const QSizeF value = value_->sizeThatFits(QSizeF(-1, -1));
    // A value too long for the row is cut to the space beside the chevron, and the title then
    // shrinks to zero; the floors keep narrow rows from giving negative widths.
    const double valueWidth = std::min(value.width(), std::max(0.0, width() - chevronWidth - spacing));
    const double valueRight = width() - chevronWidth - spacing;
    ui::setFrame(value_, QRectF(valueRight - valueWidth, mid - value.height() / 2, valueWidth, value.height()));
    const double titleWidth = std::max(0.0, valueRight - valueWidth - spacing);
    // The height depends on how the title wraps, so it is measured after the title's width is
    // known.
    const double titleHeight = title_->sizeThatFits(QSizeF(titleWidth, -1)).height();
    ui::setFrame(title_, QRectF(0, mid - titleHeight / 2, titleWidth, titleHeight));
}

PelloraChoiceChip::PelloraChoiceChip(const ComponentTheme& theme, QString title)
    : title_(std::move(title)), colors_(theme.state().colors),
      label_(new PelloraLabel(theme, PelloraType::Style::chip, &ColorTokens::textPrimary))
{
    label_->setParent(this);
    label_->setAttribute(Qt::WA_TransparentForMouseEvents);
    label_->setText(title_);
    label_->setNumberOfLines(1);
    label_->setTextAlignment(Qt::AlignHCenter);
    setMinimumHeight(int(minimumHeight));
    followTheme(this, theme, colors_, [this] { applyLook(); });
}

void PelloraChoiceChip::setChosen(bool chosen)
{
    // The choice row calls this on its whole set of chips, so an unchanged one returns early and
    // is not repainted.
    if (chosen == chosen_)
        return;
    chosen_ = chosen;
    applyLook();
}

// Resolves the colours for the current traits and stores them for draw(). It has to run again
// after a change of theme or choice, and update() then asks for the repaint.
void PelloraChoiceChip::applyLook()
{
    const ui::TraitCollection traits = traitCollection();
    fill_ = (chosen_ ? colors_.accentMuted : colors_.surfaceBg).qColor(traits);
    border_ = (chosen_ ? colors_.accent : colors_.fillSubtle).qColor(traits);
    if (chosen_)
        label_->setColor(ColorKey::kit(QStringLiteral("pellora.tint")));
    else
        label_->setColor(&ColorTokens::textPrimary);
    update();
}

ui::AccessibilityTraits PelloraChoiceChip::accessibilityTraits() const
{
    ui::AccessibilityTraits traits = ui::AccessibilityTrait::button;
    if (chosen_)
        traits |= ui::AccessibilityTrait::selected;
    return traits;
}

void PelloraChoiceChip::stateDidChange()
{
    PelloraPressable::stateDidChange();
    applyPressLook(false);
}

QSize PelloraChoiceChip::sizeHint() const
{
    // The width is rounded up so the text is not cut by a fraction: 41.3 of text with insets of 8
    // gives 57.3, so 58.
    const QSizeF text = label_->sizeThatFits(QSizeF(-1, -1));
    const double half = YDDesignSystem::spacing().half;
    return QSize(int(std::ceil(text.width() + 2 * half)), int(std::max(minimumHeight, text.height() + 2 * half)));
}

void PelloraChoiceChip::layoutSubviews()
{
    const double half = YDDesignSystem::spacing().half;
    const QSizeF text = label_->sizeThatFits(QSizeF(std::max(0.0, width() - 2 * half), -1));
    const double w = std::min(text.width(), std::max(0.0, width() - 2 * half));
    ui::setFrame(label_, QRectF((width() - w) / 2, (height() - text.height()) / 2, w, text.height()));
}

void PelloraChoiceChip::draw(QPainter& painter)
{
    QPainterPath shape;
    // A stroke is centred on its path, so the box is inset by half the border to keep the outer
    // half inside the bounds.
    const QRectF box = bounds().adjusted(borderWidth / 2, borderWidth / 2, -borderWidth / 2, -borderWidth / 2);
    shape.addRoundedRect(box, cornerRadius, cornerRadius);
    painter.fillPath(shape, fill_);
    painter.setPen(QPen(border_, borderWidth));
    painter.drawPath(shape);
}

PelloraChoiceRow::PelloraChoiceRow(const ComponentTheme& theme, std::vector<QString> titles)
{
    for (std::size_t i = 0; i < titles.size(); ++i) {
        auto* chip = new PelloraChoiceChip(theme, titles[i]);
        chip->setParent(this);
        // The index is captured by value, while onSelect is read at the tap, so the holder may set
        // or replace it after construction.
        const int index = int(i);
        // The chips are this row's children: their actions cannot outlive it.
        chip->addAction(ui::ControlEvent::primaryActionTriggered, [this, index] {
            PelloraHaptics::shared().play(PelloraHaptic::tick);
            if (onSelect)
                onSelect(index);
        });
        chips_.push_back(chip);
    }
}

// At most one chip ends up chosen; nullopt or an index outside the row clears them all.
void PelloraChoiceRow::setChosen(std::optional<int> index)
{
    for (std::size_t i = 0; i < chips_.size(); ++i)
        chips_[i]->setChosen(index && *index == int(i));
}

QSize PelloraChoiceRow::sizeHint() const
{
    int height = 0, width = 0;
    for (PelloraChoiceChip* chip : chips_) {
        height = std::max(height, chip->sizeHint().height());
        width += chip->sizeHint().width();
    }
    // Gaps lie between chips, so three chips have two; the floor keeps an empty row from counting
    // minus one.
    return QSize(width + int(spacing) * std::max(0, int(chips_.size()) - 1), height);
}

void PelloraChoiceRow::layoutSubviews()
{
    const int n = int(chips_.size());
    if (n == 0)
        return;
    // Chips share the width equally whatever their text. At a width of 320 with a spacing of 8,
    // three chips get (320 - 16) / 3, about 101.3 each. The early return above keeps an empty row
    // from dividing by zero.
    const double each = std::max(0.0, (width() - spacing * (n - 1)) / n);
    for (int i = 0; i < n; ++i)
        ui::setFrame(chips_[std::size_t(i)], QRectF(i * (each + spacing), 0, each, height()));
}

} // namespace PelloraUI
