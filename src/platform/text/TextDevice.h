#pragma once
// The paint device text is laid out for: 72 dots per inch, so that a font of s points
// is s pixels tall in every picture we draw. Pass it to `QTextLayout` and scale
// `QFont::pointSizeF` as a pixel size.
//
// Needs a QGuiApplication (fonts do). Any thread once made.

class QPaintDevice;
class QFont;

namespace text {

const QPaintDevice* layoutDevice();

// The font's size in pixels on `layoutDevice()` (its point size, or its pixel size
// when it was set in pixels).
double pixelSize(const QFont& font);

} // namespace text
