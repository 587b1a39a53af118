#pragma once
// The one length of every text limit: user-perceived characters (extended grapheme
// clusters), as JSON text and what the user typed both count them.

#include <QStringView>

namespace json {

// How many user-perceived characters `text` has. Counts no further than `stopAfter` + 1,
// or to the end when `stopAfter` is negative.
qsizetype graphemeCount(QStringView text, qsizetype stopAfter = -1);

// The UTF-16 length of the first `count` user-perceived characters of `text` (all of it
// when it has no more than that), so a cut never splits a character.
qsizetype graphemePrefixLength(QStringView text, qsizetype count);

// The UTF-16 length of the longest start of `text` that is at most `units` long and ends
// between user-perceived characters (all of it when it is no longer), so that a text cut
// to a bound in UTF-16 units keeps whole characters.
qsizetype graphemePrefixWithin(QStringView text, qsizetype units);

} // namespace json
