#pragma once
// Two text rules the create-overlay sheet shares: the default name an overlay gets from
// the description it was drafted from, and a typed name as it is handed over on saving.
// (The description sent to the service is `YDVideoEditModel::collapseWhitespace` of the
// typed words.) Characters are user-perceived characters. Pure; any thread.
//
//   overlayName(u"the red apple on a table") == "Red apple on a table"
//   trimmedOrNil(u"  \n") == std::nullopt

#include <QString>

#include <optional>

namespace YDCreateOverlay {

// The description's words, a leading "a", "an" or "the" dropped when more words follow,
// joined by single spaces while they fit in 60 characters (a first word longer than that
// is cut to 60), the first character upper-cased.
QString overlayName(const QString& description);

// The text without whitespace and line breaks at either end; none when nothing is left.
std::optional<QString> trimmedOrNil(const QString& text);

} // namespace YDCreateOverlay
