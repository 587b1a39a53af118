#include "service-contract/PelloraAPIContract/ContractText.h"

#include <QTextBoundaryFinder>

namespace PelloraAPIContract {

QString graphemePrefix(const QString& text, std::int64_t count)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    std::int64_t seen = 0;
    qsizetype end = 0;
    while (seen < count) {
        const auto next = finder.toNextBoundary();
        if (next < 0)
            return text;
        end = next;
        ++seen;
    }
    return text.left(end);
}

} // namespace PelloraAPIContract
