/*
 * Builds the feature's controls from the style's colours, fonts and sizes. Each button maker fills
 * a Configuration and hands it to a new ScriptsButton, while the text makers pass the style's
 * values to the field or text view they construct. Chips get their colours in a separate step, so
 * the same code paints them when made and when their picked state changes. The style itself is
 * never changed by a maker.
 */
#include "YDScripts/views/ScriptsStyle.h"

#include "PelloraUI/tokens/PelloraPalette.h"
#include "YDScripts/views/ScriptsTextField.h"
#include "PelloraUI/forms/ScriptsTextView.h"

namespace YDScripts {

ui::TextStyle ScriptsStyle::textStyle(const QFont& font) const
{
    // Fonts are compared by value and the first match wins: if footnote and caption were equal
    // fonts, the answer would be footnote. Body, speech and any font from outside the style fall
    // through to body.
    if (font == fonts.headline || font == fonts.button)
        return ui::TextStyle::headline;
    if (font == fonts.footnote)
        return ui::TextStyle::footnote;
    if (font == fonts.caption)
        return ui::TextStyle::caption1;
    return ui::TextStyle::body;
}

ScriptsButton* ScriptsStyle::filledButton(const QString& title, bool picked) const
{
    ScriptsButton::Configuration look;
    look.kind = ScriptsButton::Kind::filled;
    look.title = title;
    look.cornerStyle = ScriptsButton::CornerStyle::capsule;
    look.size = ScriptsButton::Size::medium;
    look.font = fonts.footnote;
    look.textStyle = ui::TextStyle::footnote;
    auto* chip = new ScriptsButton(std::move(look));
    // The look above has no colours yet; paintChip sets them, along with the traits.
    paintChip(chip, picked);
    return chip;
}

void ScriptsStyle::paintChip(ScriptsButton* chip, bool picked) const
{
    // Starting from the chip's present configuration keeps its title, font and shape; only the two
    // colours are replaced.
    ScriptsButton::Configuration look = chip->configuration();
    look.background = picked ? colors.accent : colors.surface;
    look.foreground = picked ? colors.onAccent : colors.text;
    chip->setConfiguration(std::move(look));
    chip->setAccessibilityTraits(picked ? ui::AccessibilityTrait::button | ui::AccessibilityTrait::selected
                                        : ui::AccessibilityTraits(ui::AccessibilityTrait::button));
}

ScriptsButton* ScriptsStyle::plainButton(const QFont& font) const
{
    ScriptsButton::Configuration look;
    look.kind = ScriptsButton::Kind::plain;
    look.foreground = colors.link;
    look.contentInsets = ui::EdgeInsets{plainButtonVerticalInset, 0, plainButtonVerticalInset, 0};
    look.alignment = Qt::AlignLeft;
    look.font = font;
    // The text style is looked up from the font, so a font that is not one of this style's scales
    // as body.
    look.textStyle = textStyle(font);
    return new ScriptsButton(std::move(look));
}

ScriptsButton* ScriptsStyle::actionButton(ScriptsButton::Configuration configuration) const
{
    // This tests whether a radius is set, not its value: a radius of 0 gives square corners, not a
    // capsule.
    if (buttonCornerRadius) {
        configuration.cornerStyle = ScriptsButton::CornerStyle::fixed;
        configuration.cornerRadius = *buttonCornerRadius;
    } else {
        configuration.cornerStyle = ScriptsButton::CornerStyle::capsule;
    }
    // Replaces any font the caller put in the configuration.
    configuration.font = fonts.button;
    configuration.textStyle = ui::TextStyle::headline;
    return new ScriptsButton(std::move(configuration));
}

PelloraUI::ScriptsTextView* ScriptsStyle::textView(const QString& placeholder) const
{
    // The fallback theme is built on each call, even when the style has a theme, since value_or
    // evaluates its argument first.
    const YDDesignSystem::ComponentTheme kit = theme.value_or(
        YDDesignSystem::ComponentTheme(PelloraUI::PelloraPalette::lightProvider()));
    return new PelloraUI::ScriptsTextView(kit, placeholder, textViewMinimumHeight);
}

YDControls::InsetTextField* ScriptsStyle::textField(const QString& placeholder) const
{
    auto* field = new ScriptsTextField(ScriptsTextField::Look{
        .font = fonts.body,
        .textStyle = ui::TextStyle::body,
        .text = colors.text,
        .tint = colors.link,
        .fill = colors.surface,
        .placeholder = colors.secondaryText,
        .cornerRadius = cornerRadius,
        .minimumHeight = textFieldMinimumHeight,
    });
    field->setPlaceholderText(placeholder);
    return field;
}

} // namespace YDScripts
