#include "Pellora/earnings/EarningsFormats.h"

#include <QHash>

#include <map>
#include <memory>
#include <string>
#include <tuple>

#include <unicode/brkiter.h>
#include <unicode/currunit.h>
#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/measunit.h>
#include <unicode/numberformatter.h>
#include <unicode/simpletz.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

namespace Pellora::EarningsFormats {

namespace {

// A thread's formatters are few (a locale or two, three skeletons, a zone or two); past
// this many the cache starts over rather than grow without bound.
constexpr std::size_t cacheLimit = 32;
// Texts made from them (amounts, days) are many more, and small.
constexpr qsizetype textLimit = 4096;

QString fromICU(const icu::UnicodeString& text)
{
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

icu::UnicodeString toICU(const QString& text)
{
    return icu::UnicodeString(reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()));
}

icu::Locale icuLocale(const QLocale& locale)
{
    return icu::Locale(locale.name().toLatin1().constData());
}

// By its IANA id; a zone ICU does not name (a fixed offset) by its offset at `moment`.
icu::TimeZone* icuZone(const QTimeZone& zone, const QDateTime& moment)
{
    const QByteArray id = zone.id();
    std::unique_ptr<icu::TimeZone> named(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(id.constData())));
    if (named && *named != icu::TimeZone::getUnknown())
        return named.release();
    return new icu::SimpleTimeZone(zone.offsetFromUtc(moment) * 1000, icu::UnicodeString::fromUTF8(id.constData()));
}

// What a text made once is kept under.
struct AmountKey {
    QLocale locale;
    int fractionDigits = 0;
    std::int64_t cents = 0;
    bool operator==(const AmountKey&) const = default;
};
size_t qHash(const AmountKey& key, size_t seed = 0) { return qHashMulti(seed, key.locale, key.fractionDigits, key.cents); }

struct DayKey {
    const char16_t* skeleton = nullptr; // a literal: its address names it
    QLocale locale;
    QByteArray zone;
    qint64 julianDay = 0;
    bool operator==(const DayKey&) const = default;
};
size_t qHash(const DayKey& key, size_t seed = 0)
{
    return qHashMulti(seed, quintptr(key.skeleton), key.locale, key.zone, key.julianDay);
}

template <class Key, class Value>
Value* cached(std::map<Key, std::unique_ptr<Value>>& cache, const Key& key, auto make)
{
    if (auto found = cache.find(key); found != cache.end())
        return found->second.get();
    if (cache.size() >= cacheLimit)
        cache.clear();
    std::unique_ptr<Value> made = make();
    Value* value = made.get();
    if (made)
        cache.emplace(key, std::move(made));
    return value;
}

} // namespace

QString percent(double fraction, const QLocale& locale)
{
    using Formatter = icu::number::LocalizedNumberFormatter;
    thread_local std::map<QString, std::unique_ptr<Formatter>> formatters;
    Formatter* formatter = cached(formatters, locale.name(), [&] {
        return std::make_unique<Formatter>(icu::number::NumberFormatter::withLocale(icuLocale(locale))
                                               .unit(icu::MeasureUnit::getPercent())
                                               .scale(icu::number::Scale::powerOfTen(2))
                                               .precision(icu::number::Precision::integer()));
    });
    UErrorCode status = U_ZERO_ERROR;
    const auto formatted = formatter->formatDouble(fraction, status);
    if (U_FAILURE(status))
        return QString::number(qRound(fraction * 100)) + QLatin1Char('%');
    return fromICU(formatted.toString(status));
}

QString dollars(std::int64_t cents, int fractionDigits, const QLocale& locale)
{
    using Formatter = icu::number::LocalizedNumberFormatter;
    // A list words the same few amounts over and over: each text is made once.
    thread_local QHash<AmountKey, QString> texts;
    const AmountKey key{locale, fractionDigits, cents};
    if (const auto found = texts.constFind(key); found != texts.cend())
        return *found;
    if (texts.size() >= textLimit)
        texts.clear();

    thread_local std::map<std::pair<QString, int>, std::unique_ptr<Formatter>> formatters;
    Formatter* formatter = cached(formatters, std::pair(locale.name(), fractionDigits), [&] {
        UErrorCode status = U_ZERO_ERROR;
        const icu::CurrencyUnit usd(u"USD", status);
        auto made = std::make_unique<Formatter>(icu::number::NumberFormatter::withLocale(icuLocale(locale))
                                                    .unit(usd)
                                                    .precision(icu::number::Precision::fixedFraction(fractionDigits)));
        return U_SUCCESS(status) ? std::move(made) : nullptr;
    });

    // The cents as an exact decimal text: no binary fraction ever comes near the amount.
    const bool negative = cents < 0;
    const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(cents) : static_cast<std::uint64_t>(cents);
    const std::uint64_t hundredths = magnitude % 100;
    std::string decimal = (negative ? "-" : "") + std::to_string(magnitude / 100) + '.' + char('0' + hundredths / 10)
                          + char('0' + hundredths % 10);
    if (formatter) {
        UErrorCode status = U_ZERO_ERROR;
        const auto formatted = formatter->formatDecimal(icu::StringPiece(decimal), status);
        const icu::UnicodeString text = formatted.toString(status);
        if (U_SUCCESS(status))
            return texts.insert(key, fromICU(text)).value();
    }
    // ICU without data for the locale: the plain amount with the code.
    return QStringLiteral("US$") + QString::fromStdString(decimal);
}

QString date(const QDateTime& moment, const char16_t* skeleton, const QTimeZone& zone, const QLocale& locale)
{
    // Every field of a skeleton here names the day (weekday, month, day), so the text of
    // a day is made once and every moment of that day in the zone shares it.
    const QDate day = moment.toTimeZone(zone).date();
    const DayKey key{skeleton, locale, zone.id(), day.toJulianDay()};
    thread_local QHash<DayKey, QString> texts;
    if (const auto found = texts.constFind(key); found != texts.cend())
        return *found;
    if (texts.size() >= textLimit)
        texts.clear();

    thread_local std::map<std::tuple<QString, QString, QByteArray>, std::unique_ptr<icu::DateFormat>> formats;
    const QString pattern = QString::fromUtf16(skeleton);
    icu::DateFormat* format = cached(formats, std::tuple(pattern, locale.name(), zone.id()), [&] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::DateFormat> made(
            icu::DateFormat::createInstanceForSkeleton(toICU(pattern), icuLocale(locale), status));
        if (U_FAILURE(status) || !made)
            return std::unique_ptr<icu::DateFormat>();
        // A zone with daylight saving changes its offset; a named zone keeps its rules.
        made->adoptTimeZone(icuZone(zone, moment));
        return made;
    });
    if (!format)
        return day.toString(Qt::ISODate);
    icu::UnicodeString text;
    format->format(static_cast<UDate>(moment.toMSecsSinceEpoch()), text);
    return texts.insert(key, fromICU(text)).value();
}

std::vector<Span> sentences(const QString& text)
{
    thread_local std::map<QString, std::unique_ptr<icu::BreakIterator>> iterators;
    const QLocale locale;
    icu::BreakIterator* iterator = cached(iterators, locale.name(), [&] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> made(icu::BreakIterator::createSentenceInstance(icuLocale(locale), status));
        return U_SUCCESS(status) ? std::move(made) : nullptr;
    });
    std::vector<Span> spans;
    if (text.isEmpty())
        return spans;
    if (!iterator) {
        spans.push_back({0, int(text.size())});
        return spans;
    }
    const icu::UnicodeString source = toICU(text);
    iterator->setText(source);
    int32_t start = iterator->first();
    for (int32_t end = iterator->next(); end != icu::BreakIterator::DONE; start = end, end = iterator->next())
        spans.push_back({int(start), int(end - start)});
    return spans;
}

} // namespace Pellora::EarningsFormats
