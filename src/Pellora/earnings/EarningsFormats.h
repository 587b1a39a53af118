#pragma once
// The ICU formats the earnings texts are built with: US dollars for whole cents, dates
// from skeletons in a time zone, and sentences in the current locale. Formatters are made
// once per thread for each locale, zone and skeleton, and reused; so are the texts of
// amounts and days, which a list repeats row after row.
//
//   EarningsFormats::dollars(-499, QLocale("de_DE"));                       // "-4,99 $"
//   EarningsFormats::date(moment, u"MMMd", QTimeZone::utc(), QLocale("en_US")); // "Mar 7"
//
// Any thread; each thread keeps its own formatters.

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTimeZone>

#include <cstdint>
#include <vector>

namespace Pellora::EarningsFormats {

// The amount with the currency "USD" in `locale`, with exactly `fractionDigits` digits
// after the separator; the cents are formatted as an exact decimal.
QString dollars(std::int64_t cents, int fractionDigits, const QLocale& locale);

// A fraction (0.33) as a whole percent in `locale` ("33%", "33 %").
QString percent(double fraction, const QLocale& locale);

// `moment` in `zone` with the fields of an ICU skeleton ("MMMd", "EEEMMMd", "EEEEMMMd")
// in the locale's order, Gregorian calendar, no date or time style. The skeleton is a
// string literal naming only fields of the day (no hours): a day's text is made once.
QString date(const QDateTime& moment, const char16_t* skeleton, const QTimeZone& zone, const QLocale& locale);

// The sentences of `text` (UTF-16 ranges, in order) by the current locale's rules.
struct Span {
    int start = 0;
    int length = 0;
};
std::vector<Span> sentences(const QString& text);

} // namespace Pellora::EarningsFormats
