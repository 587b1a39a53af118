#include "platform/json/Graphemes.h"

#include <QTextBoundaryFinder>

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

} // namespace json
