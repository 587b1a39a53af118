#pragma once
// The system font and text styles.
//
// The design's system font is a proprietary family that Linux does not have; the UI
// layer ships DejaVu Sans (free, from the fonts-dejavu-core package) in its resources,
// registers it at start-up and uses it wherever the system font is asked for. Sizes are
// in points (one point is one logical pixel). Fonts scale with the text size setting
// by text style, as the platform's font metrics do.

#include "platform/ui/Traits.h"

#include <QFont>
#include <QString>

namespace ui {

enum class TextStyle { largeTitle, title1, title2, title3, headline, body, callout, subheadline, footnote, caption1, caption2 };

// "DejaVu Sans".
QString systemFontFamily();
QFont systemFont(double size, QFont::Weight weight = QFont::Normal);
// The style's font at the default text size.
QFont preferredFont(TextStyle style, const TraitCollection& traits);
// `value` (a size made for the default text size) scaled for the text size of `category`.
double scaledValue(double value, TextStyle style, ContentSizeCategory category);
QFont scaledFont(const QFont& font, TextStyle style, const TraitCollection& traits);
// The font's size in points.
double pointSize(const QFont& font);

// Registers the bundled system fonts with QFontDatabase (once).
void registerSystemFonts();

} // namespace ui
