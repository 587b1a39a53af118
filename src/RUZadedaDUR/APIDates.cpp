#include "RUZadedaDUR/APIDates.h"

#include <charconv>
#include <cmath>
#include <cstdint>

#include <QTimeZone>

namespace RUZadedaDUR {

namespace {

bool isDateDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

// The number of `count` ASCII digits at `at`; -1 when any of them is not one.
int dateDigitsAt(QStringView text, qsizetype at, int count)
{
    int value = 0;
    for (qsizetype i = at; i < at + count; ++i) {
        if (!isDateDigit(text[i]))
            return -1;
        value = value * 10 + (text[i].unicode() - u'0');
    }
    return value;
}

// Milliseconds of the fraction's digits, rounded as the double 0.<digits> is.
std::int64_t dateFractionMilliseconds(QStringView digits)
{
    // Correctly rounded both ways, so the short path reads what the long one would.
    char buffer[64];
    if (digits.size() + 2 <= qsizetype(sizeof buffer)) {
        buffer[0] = '0';
        buffer[1] = '.';
        for (qsizetype i = 0; i < digits.size(); ++i)
            buffer[2 + i] = char(digits[i].unicode());
        double fraction = 0;
        const char* last = buffer + 2 + digits.size();
        if (const auto read = std::from_chars(buffer, last, fraction); read.ec == std::errc() && read.ptr == last)
            return std::llround(fraction * 1000.0);
        return 0;
    }
    bool ok = false;
    const double fraction = (QStringLiteral("0.") + digits.toString()).toDouble(&ok);
    return ok ? std::llround(fraction * 1000.0) : 0;
}

} // namespace

// yyyy-MM-dd[T ]HH:mm:ss[.f+][Z|z|±hh[[:]mm]], read by hand: the dates of a large
// library are read one after another when it opens.
std::optional<QDateTime> APIDates::parse(QStringView text)
{
    constexpr qsizetype kFixed = 19;
    if (text.size() < kFixed || text[4] != u'-' || text[7] != u'-' || (text[10] != u'T' && text[10] != u' ')
        || text[13] != u':' || text[16] != u':')
        return std::nullopt;
    const int year = dateDigitsAt(text, 0, 4);
    const int month = dateDigitsAt(text, 5, 2);
    const int day = dateDigitsAt(text, 8, 2);
    const int hour = dateDigitsAt(text, 11, 2);
    const int minute = dateDigitsAt(text, 14, 2);
    const int second = dateDigitsAt(text, 17, 2);
    if (year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0)
        return std::nullopt;

    qsizetype at = kFixed;
    QStringView fraction;
    if (at < text.size() && text[at] == u'.') {
        qsizetype end = at + 1;
        while (end < text.size() && isDateDigit(text[end]))
            ++end;
        if (end == at + 1)
            return std::nullopt;
        fraction = text.sliced(at + 1, end - at - 1);
        at = end;
    }

    int offsetSeconds = 0;
    if (at < text.size()) {
        const QChar mark = text[at];
        if (mark == u'Z' || mark == u'z') {
            if (at + 1 != text.size())
                return std::nullopt;
        } else if (mark == u'+' || mark == u'-') {
            const QStringView zone = text.sliced(at + 1);
            int hours = -1;
            int minutes = 0;
            if (zone.size() == 2) {
                hours = dateDigitsAt(zone, 0, 2);
            } else if (zone.size() == 4) {
                hours = dateDigitsAt(zone, 0, 2);
                minutes = dateDigitsAt(zone, 2, 2);
            } else if (zone.size() == 5 && zone[2] == u':') {
                hours = dateDigitsAt(zone, 0, 2);
                minutes = dateDigitsAt(zone, 3, 2);
            }
            if (hours < 0 || minutes < 0)
                return std::nullopt;
            offsetSeconds = (mark == u'-' ? -1 : 1) * (hours * 3600 + minutes * 60);
        } else {
            return std::nullopt;
        }
    }

    const QDate date(year, month, day);
    const QTime time(hour, minute, second);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    QDateTime result(date, time, Qt::UTC);
    if (!fraction.isEmpty())
        result = result.addMSecs(dateFractionMilliseconds(fraction));
    if (offsetSeconds != 0)
        result = result.addSecs(-offsetSeconds);
    return result;
}

QDateTime APIJSON::Decoder::date(const json::Json& value) const
{
    if (!value.is_string())
        json::throwExpected("date string", value);
    const auto& text = value.get_ref<const std::string&>();
    if (auto parsed = APIDates::parse(QString::fromStdString(text)))
        return *parsed;
    throw json::DecodingError("Unreadable date " + text);
}

json::Json APIJSON::Encoder::date(const QDateTime& value) const
{
    if (!value.isValid())
        throw json::EncodingError("cannot encode an invalid date");
    return value.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss'Z'")).toStdString();
}

} // namespace RUZadedaDUR
