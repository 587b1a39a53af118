#pragma once
// Colour emoji inside laid-out text. The system's text faces (DejaVu among them) carry
// plain outline glyphs for many emoji, so font fallback alone would draw them as grey
// outlines: the emoji sequences of a text are marked to use the colour emoji face
// (Noto Color Emoji) instead. Pure; any thread.
//
//     layout.setFormats(text::emojiFormats(string));

#include <QList>
#include <QString>
#include <QTextLayout>

namespace text {

// The family that draws colour emoji.
QString colorEmojiFamily();

// Runs of emoji in `text` (start, length in UTF-16 units): pictographs with their
// variation selectors, skin tones, joiners, keycaps and flag pairs.
QList<QTextLayout::FormatRange> emojiFormats(const QString& text);

} // namespace text
