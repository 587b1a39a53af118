#pragma once
// The small text helpers every view of the sheet shares: the wrapping label maker, the
// footnote-scaled fonts of the batch views ("F at s points, scaled as a footnote, at
// most m"), and whether a text size is one of the accessibility sizes (rows and buttons
// stack then). Main thread.
//
//   ui::Label* name = wrappingLabel(style.fonts.headline, style.colors.text);
//   setScaledFootnoteFont(pill, style.fonts.headline, 11, 22);

#include "platform/ui/Color.h"
#include "platform/ui/Traits.h"
#include "platform/ui/parts/Label.h"

#include <QFont>

#include <vector>

namespace YDCreateOverlay {

// The variations controls' titles: 1 to 4 in the locale's digits.
std::vector<QString> variationTitles();

bool isAccessibilityCategory(const ui::TraitCollection& traits);

// A label in `font` and `color`, any number of lines, its font following the text size.
ui::Label* wrappingLabel(const QFont& font, const ui::Color& color, QWidget* parent = nullptr);

// `font` at `size` points scaled for the text size as a footnote, at most `maximum`.
QFont scaledFootnoteFont(const QFont& font, double size, double maximum, const ui::TraitCollection& traits);
// Gives `label` that font now and again whenever its text size changes.
void setScaledFootnoteFont(ui::Label* label, const QFont& font, double size, double maximum);

} // namespace YDCreateOverlay
