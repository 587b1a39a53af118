/*
 * Gives export tests fixed ids and a destination whose answers come from its own fields, so no
 * folder or file is touched.
 */
#include "Pellora/testing/ExportFakes.h"

namespace Pellora::testing {

QUuid testUuid(int n)
{
    // Pads n with zeros to twelve decimal digits, so 7 gives an id ending in 000000000007.
    return QUuid::fromString(QStringLiteral("{00000000-0000-4000-8000-%1}").arg(n, 12, 10, QLatin1Char('0')));
}

QString idText(const QUuid& id) { return id.toString(QUuid::WithoutBraces); }

QString AnsweringDestination::placeName() const { return QStringLiteral("Videos"); }

QString AnsweringDestination::footnote() const
{
    return QStringLiteral("Videos you saved to the Videos folder stay there.");
}

runtime::Task<bool> AnsweringDestination::prepare()
{
    // Counted even when `usable` is false, so refused attempts show too.
    ++prepared;
    co_return usable;
}

QString AnsweringDestination::refusalText(const QString& appName) const
{
    return QStringLiteral("Couldn’t make the ") + appName + QStringLiteral(" folder in Videos.");
}

runtime::Task<YDExports::SavedExport> AnsweringDestination::save(QUrl, QString) { co_return YDExports::SavedExport{}; }

} // namespace Pellora::testing
