/*
 * Pairs two lookups for earnings text: a title translated on first use and then kept for the
 * process, and money whose fraction digits depend on the remainder of the cents.
 */
#include "Pellora/facts/EarningsEntryWording.h"

#include "platform/format/Money.h"

#include <QCoreApplication>

namespace Pellora::EarningsWording {

const QString& earnWithTitle()
{
    static const QString text = QCoreApplication::translate("EarningsWording", "Earn with %1").arg(productName);
    return text;
}

QString money(std::int64_t cents, const QLocale& locale)
{
    // The remainder keeps the sign but still tests for zero: -300 gives 0 digits, -1250 leaves -50
    // and gives 2.
    return format::dollars(cents, cents % 100 == 0 ? 0 : 2, locale);
}

} // namespace Pellora::EarningsWording
