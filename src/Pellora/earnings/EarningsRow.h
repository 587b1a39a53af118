#pragma once
// EarningsRow: the affiliate programme's money records as list rows, and the words for
// their days. The history (one row per earning record) names the plan and the day in the
// title and shows the money's state in a pill; the dashboard's "Latest" list says what
// happened ("New subscriber", "Renewal", "Refund taken back", a count of signups) with the
// plan and a relative day ("today", "yesterday", "Mar 2") under it. A clawback's amount
// carries "−" (U+2212), a commission's "+"; a refunded commission still holding or ready
// shows its amount struck through with a "Refunded" pill.
//
// Dates and money are worded with the Clock (the present instant, the time zone of its
// Gregorian calendar, the locale), never with the system's; the fixed texts follow the
// current locale. A screen takes one clock per redraw, so every row of a redraw is worded
// against the same instant.
//
//   const auto clock = EarningsRow::Clock::current();
//   for (const auto& entry : summary.latest) rows.push_back(EarningsRow::activity(entry, clock));
//
// Pure functions over values; main thread (where the screens call them).

#include "PelloraUI/rows/PelloraRow.h"
#include "platform/format/Calendar.h"
#include "service-contract/PelloraAPIContract/AffiliateSchemas.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTimeZone>

#include <functional>
#include <optional>
#include <vector>

namespace Pellora::EarningsRow {

// The instant "today" and "yesterday" refer to, where days begin (the time zone of a
// Gregorian calendar) and the locale of dates and money.
struct Clock {
    QDateTime now;
    QTimeZone timeZone;
    QLocale locale;

    // Now, in the system's time zone and locale as they are at the call.
    static Clock current();
    // The locale and zone the clock's dates are written in.
    format::Calendar calendar() const { return {.locale = locale, .timeZone = timeZone}; }
};
using ClockSource = std::function<Clock()>;

using EarningRow = PelloraAPIContract::Components::Schemas::AffiliateEarningRow;
using Activity = PelloraAPIContract::Components::Schemas::AffiliateActivity;
using Commission = PelloraAPIContract::Components::Schemas::AffiliateCommissionRow;

// The history row of an earning record (no subtitle).
PelloraUI::PelloraRow earning(const EarningRow& row, const Clock& clock);
// The dashboard row of a latest-activity entry.
PelloraUI::PelloraRow activity(const Activity& entry, const Clock& clock);
// "Ready Mar 14" (waiting; "Holding" when the ready day cannot be read), "Ready"
// (positive) or "Paid" (accent).
PelloraUI::PelloraRow::Status commissionStatus(const Commission& commission, const Clock& clock);

// "Tue, Mar 4": abbreviated weekday, abbreviated month, day, in the clock's zone and locale.
QString dayLabel(const QDateTime& date, const Clock& clock);
// "Mar 4".
QString shortDay(const QDateTime& date, const Clock& clock);
// "today", "yesterday" or the short day, by the clock's calendar days.
QString relativeDay(const QDateTime& date, const Clock& clock);
// The relative day of a "yyyy-MM-dd" day in the clock's zone; the text itself when it is
// not such a day.
QString relativeServiceDay(const QString& day, const Clock& clock);
// The present texts joined with " · "; none when none is present.
std::optional<QString> joinParts(const std::vector<std::optional<QString>>& parts);

} // namespace Pellora::EarningsRow
