#pragma once
// The ICU formats only the earnings texts are built with: the conversion rate's percent
// and the sentences of a script in the current locale (money and dates are
// `platform/format`'s). Formatters are made once per thread for each locale, and reused.
//
//   EarningsFormats::percent(0.33, QLocale("de_DE"));    // "33 %"
//
// Any thread; each thread keeps its own formatters.

#include <QLocale>
#include <QString>

#include <vector>

namespace Pellora::EarningsFormats {

// A fraction (0.33) as a whole percent in `locale` ("33%", "33 %").
QString percent(double fraction, const QLocale& locale);

// The sentences of `text` (UTF-16 ranges, in order) by the current locale's rules.
struct Span {
    int start = 0;
    int length = 0;
};
std::vector<Span> sentences(const QString& text);

} // namespace Pellora::EarningsFormats
