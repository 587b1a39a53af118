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

bool SyncedTextLimits::onlyShown(std::string_view column)
{
    return column == "name";
}

namespace {

// An id past its own bound is shown by its start.
QString shownId(const QString& id)
{
    return id.size() > SyncedTextLimits::identifier ? id.left(SyncedTextLimits::identifier) + u'…' : id;
}

} // namespace

void logOverLongRow(const QString& domain, const QString& id, const OverLongColumn& column)
{
    syncedTextLog().error("Refused the service's {} row {}: its {} holds {} UTF-16 units, more than {}",
                          runtime::pub(domain), runtime::pub(shownId(id)), runtime::pub(QString::fromUtf8(column.column)),
                          column.length, column.limit);
}

void logCutRow(const QString& domain, const QString& id, const OverLongColumn& column)
{
    syncedTextLog().info("Cut the service's {} row {}: its {} held {} UTF-16 units, more than {}",
                         runtime::pub(domain), runtime::pub(shownId(id)), runtime::pub(QString::fromUtf8(column.column)),
                         column.length, column.limit);
}

} // namespace AppSync
