#pragma once
// Where a screen's days begin and whose words its dates and money are written in: a
// locale and a time zone, carried together so that every text of one pass over a list
// reads against the same pair. Screens are given one (the current one, or a fixed one in
// tests) and hand it to the rules of `Dates.h`.
//
// A value; any thread. Build it with designated initialisers, so the two fields cannot
// trade places; a field left out is the current one.
//
//   const format::Calendar berlin{.locale = QLocale("de_DE"), .timeZone = QTimeZone("Europe/Berlin")};
//   berlin.dayOf(moment);                      // the day `moment` falls on in Berlin
//   format::monthDay(moment, berlin);          // "5. März"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTimeZone>

namespace format {

struct Calendar {
    QLocale locale = QLocale();
    QTimeZone timeZone = QTimeZone::systemTimeZone();

    // The default locale and the system's time zone as they are at the call.
    static Calendar current() { return {.locale = QLocale(), .timeZone = QTimeZone::systemTimeZone()}; }

    // The day `moment` falls on in the calendar's time zone.
    QDate dayOf(const QDateTime& moment) const
    {
        // UTC needs no zone lookup, and lists of many rows are often read in it; the UTC
        // zone is made once, not per row.
        static const QTimeZone utc = QTimeZone::utc();
        if (timeZone == utc)
            return moment.toUTC().date();
        return moment.toTimeZone(timeZone).date();
    }
};

} // namespace format
