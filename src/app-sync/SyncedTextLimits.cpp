#include "app-sync/SyncedTextLimits.h"

#include "platform/runtime/Logger.h"

namespace AppSync {

namespace {

const runtime::Logger& syncedTextLog()
{
    static const runtime::Logger log(QStringLiteral("com.yarrowdune.vovuzu"), QStringLiteral("sync"));
    return log;
}

bool endsWith(std::string_view text, std::string_view end)
{
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

} // namespace

qsizetype SyncedTextLimits::defaultFor(std::string_view column)
{
    if (column == "id" || endsWith(column, "Id"))
        return identifier;
    if (endsWith(column, "At"))
        return date;
    if (endsWith(column, "State") || column == "cutFailure")
        return state;
    return otherText;
}

void logOverLongRow(const QString& domain, const QString& id, const OverLongColumn& column)
{
    // An id past its own bound is shown by its start.
    const QString shown = id.size() > SyncedTextLimits::identifier ? id.left(SyncedTextLimits::identifier) + u'…' : id;
    syncedTextLog().error("Refused the service's {} row {}: its {} holds {} UTF-16 units, more than {}",
                          runtime::pub(domain), runtime::pub(shown), runtime::pub(QString::fromUtf8(column.column)),
                          column.length, column.limit);
}

} // namespace AppSync
