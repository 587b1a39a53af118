#pragma once
// Month-and-day texts ("Mar 4") in one locale and zone, each day's text made once: the
// locale's date formatter is costly to make, and lists of overlays or takes share a few
// days between many rows. A value for one pass over a list.
//
//   MonthDayTexts days(locale, zone);
//   for (const auto& overlay : overlays) row.added = days.text(created(overlay));
//
// Main thread (one list at a time).

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QString>
#include <QTimeZone>

namespace Pellora {

class MonthDayTexts {
public:
    MonthDayTexts(QLocale locale, QTimeZone timeZone) : locale_(std::move(locale)), timeZone_(std::move(timeZone)) {}

    QString text(const QDateTime& moment);

private:
    QLocale locale_;
    QTimeZone timeZone_;
    QHash<QDate, QString> days_;
};

} // namespace Pellora
