/*
 * Builds a default name by splitting the description at whitespace and adding whole words until
 * the next would pass the limit; a separate helper trims typed text.
 */
#include "YDCreateOverlay/drafting/DescriptionWords.h"

#include "edit-model/YDVideoEditModel/Text.h"

#include <QStringList>

namespace YDCreateOverlay {

namespace {

constexpr qsizetype nameLimit = 60;

QStringList words(const QString& text)
{
    QStringList pieces;
    qsizetype start = -1;
    // Runs one step past the end and treats that position as a space, so a word touching the end
    // is closed too.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool space = i == text.size() || text.at(i).isSpace();
        if (space && start >= 0) {
            pieces.append(text.mid(start, i - start));
            start = -1;
        } else if (!space && start < 0) {
            start = i;
        }
    }
    return pieces;
}

bool fits(const QString& text) { return YDVideoEditModel::hasGraphemeCountIn(text, 0, nameLimit); }

// The first character upper-cased as the system does it (which may give more than one).
QString capitalised(const QString& text)
{
    if (text.isEmpty())
        return text;
    // A character stored as a surrogate pair takes two units; cutting after one would split it.
    const qsizetype first = text.at(0).isHighSurrogate() && text.size() > 1 ? 2 : 1;
    return text.left(first).toUpper() + text.mid(first);
}

} // namespace

QString overlayName(const QString& description)
{
    QStringList pieces = words(description);
    // A lone "The" stays, or no name would be left.
    if (pieces.size() >= 2) {
        const QString article = pieces.first().toLower();
        if (article == u"a" || article == u"an" || article == u"the")
            pieces.removeFirst();
    }
    QString name;
    for (const QString& word : pieces) {
        const QString longer = name.isEmpty() ? word : name + QLatin1Char(' ') + word;
        // Stops at the first word that does not fit; shorter ones after it are not tried.
        if (!fits(longer))
            break;
        name = longer;
    }
    // With words present, the name is empty only when the first alone is over the limit.
    if (name.isEmpty() && !pieces.isEmpty())
        name = YDVideoEditModel::leadingGraphemes(pieces.first(), nameLimit);
    return capitalised(name);
}

std::optional<QString> trimmedOrNil(const QString& text)
{
    QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

} // namespace YDCreateOverlay
