/*
 * Builds the text as it would be after the edit and counts its graphemes, so the cap applies to
 * the result.
 */
#include "YDControls/text/TextLimit.h"

#include "platform/json/Graphemes.h"

namespace YDControls {

bool TextLimit::fits(const QString& text, ui::TextRange range, const QString& replacement, int limit)
{
    const qsizetype start = range.location, end = qsizetype(range.location) + range.length;
    if (range.location < 0 || range.length < 0 || end > text.size())
        return true;
    const auto splitsPair = [&](qsizetype at) {
        return at > 0 && at < text.size() && text[at].isLowSurrogate() && text[at - 1].isHighSurrogate();
    };
    if (splitsPair(start) || splitsPair(end))
        return true;
    // Replacing the b of "abc" by "xy" gives "axyc": 4 characters, refused at limit 3.
    const QString result = text.left(start) + replacement + text.mid(end);
    return json::graphemeCount(result) <= limit;
}

} // namespace YDControls
