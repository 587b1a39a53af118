/*
 * Lays out a symbol mark, a text field and a button in one line, where the field alone gives way
 * when space is short. Theme and text size changes both run applyLook(), which restyles the field
 * and asks for a new layout. fieldFont() feeds the styling, the measuring and the layout, so the
 * three agree on how tall the text is.
 */
#include "PelloraUI/forms/PelloraFieldRow.h"

#include "PelloraUI/controls/PelloraEntryStyle.h"
#include "PelloraUI/tokens/PelloraMetrics.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "design-system/YDDesignSystem/Metrics.h"
#include "platform/ui/Fonts.h"

#include <cmath>

namespace PelloraUI {

PelloraFieldRow::PelloraFieldRow(const ComponentTheme& theme, std::optional<PelloraSymbol> symbol,
                                 QString placeholder, const QString& buttonTitle, std::function<void()> action)
    : placeholder_(std::move(placeholder)), colors_(theme.state().colors), mark_(new PelloraMarkView(theme)),
      field_(new ui::TextField(this)),
      button_(new PelloraButton(theme, buttonTitle, std::nullopt, PelloraButton::Treatment::primary,
                                PelloraButton::Size::small, std::move(action)))
{
    mark_->setParent(this);
    button_->setParent(this);
    mark_->setSymbol(symbol);
    // The placeholder disappears once text is typed; as the accessible name it still tells what
    // the field is for.
    field_->setAccessibleName(placeholder_);
    field_->setReturnKeyType(ui::ReturnKeyType::done);
    field_->setClearButtonMode(ui::TextFieldViewMode::whileEditing);
    field_->setFocusRingRadius(PelloraRadius::small);
    setMinimumHeight(int(minimumHeight));
    followTextSize(this, [this] { applyLook(); });
    followTheme(this, theme, colors_, [this] { applyLook(); });
}

// Worked out afresh on each call from the current content size category, so no stored font can go
// stale when the user changes the text size.
QFont PelloraFieldRow::fieldFont() const
{
    return ui::systemFont(ui::scaledValue(18, ui::TextStyle::title3, traitCollection().preferredContentSizeCategory),
                          QFont::DemiBold);
}

void PelloraFieldRow::applyLook()
{
    const ui::TraitCollection traits = traitCollection();
    applyEntryStyle(field_, PelloraEntryStyle{fieldFont(), colors_.textPrimary.qColor(traits),
                                              PelloraColors::tint(colors_).qColor(traits),
                                              colors_.textMuted.qColor(traits)});
    field_->setPlaceholderText(placeholder_);
    // The field's height comes from its font, so a new text size needs new frames as well as new
    // colours.
    setNeedsLayout();
}

QSizeF PelloraFieldRow::sizeThatFits(const QSizeF& size) const
{
    // The mark alone makes the row 46 + 20 = 66 high. The text takes over once the font grows: a
    // line height of 60 gives 68 with its 8 points of room, and a row of 88. That 8 must match the
    // one in layoutSubviews(), or the field could outgrow the row.
    const double content = std::max({markSide, double(button_->sizeHint().height()),
                                     QFontMetricsF(fieldFont()).height() + 8});
    return QSizeF(size.width() > 0 ? size.width() : 343, std::max(minimumHeight, content + 2 * verticalInset));
}

QSize PelloraFieldRow::sizeHint() const
{
    const QSizeF fits = sizeThatFits(QSizeF(-1, -1));
    // Rounded up, since a font's height can be fractional and cutting it off would leave the row
    // slightly short.
    return QSize(int(fits.width()), int(std::ceil(fits.height())));
}

void PelloraFieldRow::layoutSubviews()
{
    const double spacing = YDDesignSystem::spacing().threeQuarters;
    const double mid = height() / 2.0;
    ui::setFrame(mark_, QRectF(horizontalInset, mid - markSide / 2, markSide, markSide));
    // The button keeps its whole width; the field takes what remains.
    const QSize button = button_->sizeHint();
    // Placed from the trailing edge first, because the field's width depends on where the button
    // starts. In a row of 343 with a button of 70 and a gap of 12, the button starts at 257, the
    // field at 74, and the field is 257 - 12 - 74 = 171 wide.
    const double buttonLeft = width() - horizontalInset - button.width();
    ui::setFrame(button_, QRectF(buttonLeft, mid - button.height() / 2.0, button.width(), button.height()));
    const double fieldLeft = horizontalInset + markSide + spacing;
    // A line height of 22 gives 30, raised to 36; larger text makes the field grow.
    const double fieldHeight = std::max(36.0, QFontMetricsF(fieldFont()).height() + 8);
    // In a very narrow row the button's left edge can pass the field's; the width then stops at
    // zero instead of turning negative.
    ui::setFrame(field_, QRectF(fieldLeft, mid - fieldHeight / 2, std::max(0.0, buttonLeft - spacing - fieldLeft),
                                fieldHeight));
}

} // namespace PelloraUI
