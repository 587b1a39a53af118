#include "Pellora/EditRowModel.h"

#include "Pellora/ListTexts.h"
#include "RUZadedaDUR/APIDates.h"

#include <QCoreApplication>
#include <QLocale>
#include <QStringList>

namespace Pellora::EditRowModel {

QString timeText(const QDateTime& date, const QDateTime& now)
{
    const QDateTime localDate = date.toLocalTime();
    const QDateTime localNow = now.toLocalTime();
    if (localDate.date() == localNow.date()) {
        const qint64 minutes = date.secsTo(now) / 60;
        if (minutes <= 0)
            return QCoreApplication::translate("EditRowModel", "Just now");
        if (minutes < 60)
            return QCoreApplication::translate("EditRowModel", "%1 min ago").arg(minutes);
        return QCoreApplication::translate("EditRowModel", "%1 h ago").arg(minutes / 60);
    }
    if (localDate.date() == localNow.date().addDays(-1))
        return QCoreApplication::translate("EditRowModel", "Yesterday");
    // The C locale has no month names of its own; English reads as people expect.
    const QLocale locale = QLocale().language() == QLocale::C ? QLocale(QLocale::English) : QLocale();
    return locale.toString(localDate.date(), QStringLiteral("MMM d"));
}

QString finishedStatus(const PelloraCore::Edit& edit, const QDateTime& now)
{
    QStringList parts;
    if (edit.durationSeconds)
        parts << durationText(*edit.durationSeconds);
    if (const auto updated = RUZadedaDUR::APIDates::parse(edit.updatedAt))
        parts << timeText(*updated, now);
    return parts.join(QStringLiteral(" · "));
}

} // namespace Pellora::EditRowModel
