#pragma once
// The rule that caps a text input's length, asked before each edit.

#include "platform/ui/controls/TextField.h"

#include <QString>

namespace YDControls {

struct TextLimit {
    // Whether replacing `range` (UTF-16 units) of `text` by `replacement` leaves at most
    // `limit` user-perceived characters. Only the result counts: a deletion that leaves
    // the text still too long is refused too. A range that does not fit the text (or
    // splits a character's UTF-16 pair) cannot be judged, so it is allowed.
    static bool fits(const QString& text, ui::TextRange range, const QString& replacement, int limit);
};

} // namespace YDControls
