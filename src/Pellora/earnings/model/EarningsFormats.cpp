/*
 * Formats a fraction as a locale's percentage and splits text into sentence spans, both through
 * ICU. The ICU objects are cached per thread under the locale's name, and each function has a
 * plain fallback for when ICU fails.
 */
#include "Pellora/earnings/model/EarningsFormats.h"

#include "platform/format/ICUBridge.h"

#include <memory>

#include <unicode/brkiter.h>
#include <unicode/measunit.h>
#include <unicode/numberformatter.h>

namespace Pellora::EarningsFormats {

QString percent(double fraction, const QLocale& locale)
{
    using Formatter = icu::number::LocalizedNumberFormatter;
    thread_local format::ICUCache<QString, Formatter> formatters;
    Formatter* formatter = formatters.find(locale.name(), [&] {
        // The percent unit only adds the sign, so the scale does the multiplying: 0.25 becomes 25,
        // then "25%" in English.
        return std::make_unique<Formatter>(icu::number::NumberFormatter::withLocale(format::icuLocale(locale))
                                               .unit(icu::MeasureUnit::getPercent())
                                               .scale(icu::number::Scale::powerOfTen(2))
                                               .precision(icu::number::Precision::integer()));
    });
    UErrorCode status = U_ZERO_ERROR;
    const auto formatted = formatter->formatDouble(fraction, status);
    // The fallback ignores the locale and rounds halves up, where ICU by default rounds them to
    // even: 0.125 gives 13% here and 12% above.
    if (U_FAILURE(status))
        return QString::number(qRound(fraction * 100)) + QLatin1Char('%');
    return format::fromICU(formatted.toString(status));
}

std::vector<Span> sentences(const QString& text)
{
    // A break iterator carries its text and position, so threads must not share one.
    thread_local format::ICUCache<QString, icu::BreakIterator> iterators;
    const QLocale locale;
    icu::BreakIterator* iterator = iterators.find(locale.name(), [&] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> made(
            icu::BreakIterator::createSentenceInstance(format::icuLocale(locale), status));
        return U_SUCCESS(status) ? std::move(made) : nullptr;
    });
    std::vector<Span> spans;
    if (text.isEmpty())
        return spans;
    // Without an iterator the whole text counts as one sentence.
    if (!iterator) {
        spans.push_back({0, int(text.size())});
        return spans;
    }
    const icu::UnicodeString source = format::toICU(text);
    // The iterator refers to this string without copying it, so the string has to outlive the
    // loop.
    iterator->setText(source);
    int32_t start = iterator->first();
    // Offsets are UTF-16 units, as in QString, and the spans join without gaps: "Hi. Bye." gives
    // {0, 4} and {4, 4}, the space going with the first.
    for (int32_t end = iterator->next(); end != icu::BreakIterator::DONE; start = end, end = iterator->next())
        spans.push_back({int(start), int(end - start)});
    return spans;
}

} // namespace Pellora::EarningsFormats
