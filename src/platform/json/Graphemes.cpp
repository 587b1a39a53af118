#include "platform/json/Graphemes.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace json {

qsizetype graphemeCount(QStringView text, qsizetype stopAfter)
{
    if (text.isEmpty())
        return 0;
    // In ASCII every character is one, but for a carriage return and the line feed after
    // it, which are one together: counted without the boundary finder (most words).
    qsizetype ascii = 0;
    bool allAscii = true;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c >= 0x80) {
            allAscii = false;
            break;
        }
        if (!(c == u'\n' && i > 0 && text[i - 1] == u'\r'))
            ++ascii;
    }
    if (allAscii)
        return stopAfter >= 0 ? std::min(ascii, stopAfter + 1) : ascii;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    qsizetype count = 0;
    while (finder.toNextBoundary() != -1) {
        ++count;
        if (stopAfter >= 0 && count > stopAfter)
            break;
    }
    return count;
}

qsizetype graphemePrefixLength(QStringView text, qsizetype count)
{
    if (text.isEmpty() || count <= 0)
        return 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    qsizetype seen = 0;
    qsizetype boundary = 0;
    while (seen < count && (boundary = finder.toNextBoundary()) != -1)
        ++seen;
    return seen < count ? text.size() : boundary;
}

qsizetype graphemePrefixWithin(QStringView text, qsizetype units)
{
    if (text.size() <= units)
        return text.size();
    if (units <= 0)
        return 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    finder.setPosition(units);
    if (finder.isAtBoundary())
        return units;
    return std::max<qsizetype>(finder.toPreviousBoundary(), 0);
}

} // namespace json
