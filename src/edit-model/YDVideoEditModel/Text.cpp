#include "edit-model/YDVideoEditModel/Text.h"

#include "platform/json/Json.h"
#include "platform/json/Graphemes.h"

#include <algorithm>

#include <QTextBoundaryFinder>

namespace YDVideoEditModel {

bool hasGraphemeCountIn(QStringView text, qsizetype least, qsizetype most)
{
    // A text has at most as many clusters as UTF-16 units, and at least one when it is
    // not empty.
    if (text.size() < least)
        return false;
    if (text.size() <= most && least <= 1)
        return least == 0 || !text.isEmpty();
    const qsizetype count = json::graphemeCount(text, most);
    return count >= least && count <= most;
}

QString leadingGraphemes(const QString& text, qsizetype count)
{
    // A text has at most as many clusters as UTF-16 units.
    if (text.size() <= count)
        return text;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype position = 0;
    for (qsizetype seen = 0; seen < count; ++seen) {
        const qsizetype next = finder.toNextBoundary();
        if (next == -1)
            return text;
        position = next;
    }
    return text.left(position);
}

QString collapseWhitespace(const QString& text)
{
    QString out;
    out.reserve(text.size());
    bool pendingSpace = false;
    for (const QChar unit : text) {
        // Control characters count as separators too: a pasted tab or a stray U+0000
        // never reaches the service inside a word.
        if (unit.isSpace() || unit.category() == QChar::Other_Control) {
            pendingSpace = !out.isEmpty();
            continue;
        }
        if (pendingSpace) {
            out += QLatin1Char(' ');
            pendingSpace = false;
        }
        out += unit;
    }
    return out;
}

bool canonicallyEqual(const QString& a, const QString& b)
{
    return json::textEqual(a, b);
}

namespace {

// Maps UTF-16 units so that their order is the code point order: surrogates (which
// stand for U+10000 and above) move above U+E000 ... U+FFFF.
char16_t codePointKey(char16_t unit)
{
    if (unit >= 0xD800 && unit <= 0xDFFF)
        return static_cast<char16_t>(unit + 0x2000);
    if (unit >= 0xE000)
        return static_cast<char16_t>(unit - 0x800);
    return unit;
}

} // namespace

bool codePointLess(QStringView a, QStringView b)
{
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype index = 0; index < common; ++index) {
        const char16_t left = a[index].unicode();
        const char16_t right = b[index].unicode();
        if (left != right)
            return codePointKey(left) < codePointKey(right);
    }
    return a.size() < b.size();
}

} // namespace YDVideoEditModel
