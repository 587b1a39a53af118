#pragma once
// How the library's rows write a moment made on this computer: ISO 8601 in UTC with
// milliseconds, "2025-01-31T09:05:07.250Z".

#include <QDateTime>
#include <QString>
#include <QTimeZone>

namespace Pellora {

inline QString stampText(const QDateTime& moment)
{
    return moment.toTimeZone(QTimeZone::utc()).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + QLatin1Char('Z');
}

} // namespace Pellora
