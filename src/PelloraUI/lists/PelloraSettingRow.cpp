#include "PelloraUI/lists/PelloraSettingRow.h"

#include "PelloraUI/haptics/PelloraHaptics.h"
#include "PelloraUI/tokens/PelloraBundle.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "design-system/YDDesignSystem/Metrics.h"
#include "platform/ui/FocusVisibility.h"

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
    if (!value_->value())
        return std::nullopt;
    return value_->text();
}

void PelloraSettingRow::setValue(const std::optional<QString>& value)
{
    value_->setText(value);
    setAccessibilityValue(value.value_or(QString()));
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

QPainterPath PelloraSettingRow::focusHaloShape() const
{
    if (!(focusPolicy() & Qt::TabFocus))
        return {};
    return ui::outsideFocusRingShape(bounds(), cornerRadius());
}

void PelloraSettingRow::layoutSubviews()
{
    const double spacing = YDDesignSystem::spacing().half;
    const double mid = height() / 2.0;
    const double chevronHeight = chevron_->sizeHint().height();
    ui::setFrame(chevron_, QRectF(width() - chevronWidth, mid - chevronHeight / 2, chevronWidth, chevronHeight));
    // The value keeps its full width on one line; the title gives way.
    const QSizeF value = value_->sizeThatFits(QSizeF(-1, -1));
    const double valueWidth = std::min(value.width(), std::max(0.0, width() - chevronWidth - spacing));
    const double valueRight = width() - chevronWidth - spacing;
    ui::setFrame(value_, QRectF(valueRight - valueWidth, mid - value.height() / 2, valueWidth, value.height()));
    const double titleWidth = std::max(0.0, valueRight - valueWidth - spacing);
    const double titleHeight = title_->sizeThatFits(QSizeF(titleWidth, -1)).height();
    ui::setFrame(title_, QRectF(0, mid - titleHeight / 2, titleWidth, titleHeight));
}

} // namespace PelloraUI
