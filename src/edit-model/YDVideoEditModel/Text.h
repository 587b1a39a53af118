#pragma once
// Text rules of the document: lengths count user-perceived characters (extended grapheme
// clusters), and kept JSON strings compare by canonical equivalence.

#include <QString>
#include <QStringView>

namespace YDVideoEditModel {

// Whether the text holds `least` ... `most` grapheme clusters; counts only when the
// UTF-16 length alone cannot tell.
bool hasGraphemeCountIn(QStringView text, qsizetype least, qsizetype most);

// The first `count` grapheme clusters of the text; the whole text when it has no more.
QString leadingGraphemes(const QString& text, qsizetype count);

// The text's words joined by single spaces: split at every whitespace, line break and
// control character, empty pieces dropped, so nothing leads, trails or doubles.
QString collapseWhitespace(const QString& text);

// Equal as text, or the same text in another Unicode normalisation form.
bool canonicallyEqual(const QString& a, const QString& b);

// Orders texts code point by code point (plain UTF-16 comparison puts the characters
// above U+E000 before those written with surrogate pairs).
bool codePointLess(QStringView a, QStringView b);

} // namespace YDVideoEditModel
