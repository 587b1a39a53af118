#include "PelloraUI/tokens/PelloraInflect.h"

namespace PelloraUI {

QString pluralOf(const QString& noun)
{
    if (noun.isEmpty())
        return noun;
    const QString lower = noun.toLower();
    if (lower == u"person")
        return noun.at(0) + QStringLiteral("eople");
    if (lower == u"child")
        return noun + QStringLiteral("ren");
    if (lower.endsWith(u's') || lower.endsWith(u'x') || lower.endsWith(u'z') || lower.endsWith(u"ch")
        || lower.endsWith(u"sh"))
        return noun + QStringLiteral("es");
    if (lower.size() > 1 && lower.endsWith(u'y') && !QStringLiteral("aeiou").contains(lower.at(lower.size() - 2)))
        return noun.chopped(1) + QStringLiteral("ies");
    return noun + QStringLiteral("s");
}

QString inflected(qint64 count, const QString& noun, const QLocale& locale)
{
    return locale.toString(count) + u' ' + (count == 1 ? noun : pluralOf(noun));
}

} // namespace PelloraUI
