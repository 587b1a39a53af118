#include "platform/json/Graphemes.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace json {

qsizetype graphemeCount(QStringView text, qsizetype stopAfter)
{
    if (text.isEmpty())
        return 0;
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
