#pragma once
// Glyph outlines of laid-out text, so that strokes, shadows and boxes follow the real
// glyph shapes. Runs of colour-glyph fonts (emoji) have no useful outlines: callers
// draw those runs as glyph runs instead.
//
// Any thread (the colour-font answer is cached under a lock; the main thread keeps the
// outlines it loads, a bounded few fonts' worth, until the application goes).

#include <QGlyphRun>
#include <QPainterPath>
#include <QRawFont>

namespace text {

// True when the font's glyphs are colour pictures (CBDT, COLR or sbix tables).
bool isColorFont(const QRawFont& font);

// The outlines of every glyph of `run`, placed at the run's positions and moved by
// `offset`; glyphs without an outline add nothing.
QPainterPath runOutline(const QGlyphRun& run, QPointF offset = {});

// Whether some glyph of `run` has an outline.
bool hasOutlines(const QGlyphRun& run);

} // namespace text
