#include "platform/json/Json.h"

#include <cstdio>

#include <QByteArrayView>
#include <QHashFunctions>

namespace json {

namespace {

int readDigits(std::string_view text, std::size_t position, std::size_t count)
{
    if (position + count > text.size())
        return -1;
    int number = 0;
    for (std::size_t i = position; i < position + count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return -1;
        number = number * 10 + (text[i] - '0');
    }
    return number;
}

bool isHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

} // namespace

// Every code point below U+0300 is its own normal form and composes with nothing before
// it, so text made only of those is equal to other such text only when it is the same.
bool isTriviallyNormal(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() >= 0x300)
            return false;
    return true;
}

// In UTF-8, code points below U+0300 use no byte from 0xCC up.
bool isTriviallyNormal(std::string_view utf8)
{
    for (const char c : utf8)
        if (static_cast<unsigned char>(c) >= 0xCC)
            return false;
    return true;
}

bool textEqual(const QString& a, const QString& b)
{
    if (a == b)
        return true;
    if (isTriviallyNormal(a) && isTriviallyNormal(b))
        return false;
    return a.normalized(QString::NormalizationForm_C) == b.normalized(QString::NormalizationForm_C);
}

bool textEqual(std::string_view utf8, std::string_view other)
{
    if (utf8 == other)
        return true;
    if (isTriviallyNormal(utf8) && isTriviallyNormal(other))
        return false;
    return textEqual(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())),
                     QString::fromUtf8(other.data(), static_cast<qsizetype>(other.size())));
}

std::size_t textHash(const QString& text, std::size_t seed)
{
    if (isTriviallyNormal(text))
        return qHash(text, seed);
    return qHash(text.normalized(QString::NormalizationForm_C), seed);
}

std::size_t textHash(std::string_view utf8, std::size_t seed)
{
    if (isTriviallyNormal(utf8))
        return qHash(QByteArrayView(utf8.data(), static_cast<qsizetype>(utf8.size())), seed);
    return qHash(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()))
                     .normalized(QString::NormalizationForm_C)
                     .toUtf8(),
                 seed);
}

void throwExpected(std::string_view expected, const Json& found)
{
    throw DecodingError("expected " + std::string(expected) + ", found " + describe(found));
}

void detail::throwIntegerRange(const std::string& low, const std::string& high, const Json& found)
{
    throw DecodingError("expected integer between " + low + " and " + high + ", found " + describe(found));
}

const Json* member(const Json& object, std::string_view key)
{
    if (!object.is_object())
        throwExpected("object", object);
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

void throwMissingKey(std::string_view key)
{
    throw DecodingError("missing key \"" + std::string(key) + "\"");
}

void rethrowInContext(const std::string& context, const DecodingError& error)
{
    throw DecodingError(context + ": " + error.what());
}

void detail::rethrowNlohmann(const nlohmann::json::exception& error)
{
    throw DecodingError(error.what());
}

std::optional<QUuid> parseUuid(std::string_view text)
{
    // QUuid::fromString also takes braces; the canonical form is all we accept.
    if (text.size() != 36)
        return std::nullopt;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
        if (hyphen ? text[i] != '-' : !isHex(text[i]))
            return std::nullopt;
    }
    return QUuid::fromString(QLatin1String(text.data(), static_cast<qsizetype>(text.size())));
}

std::optional<QDateTime> parseDateTime(std::string_view text)
{
    // yyyy-MM-ddTHH:mm:ss[.fraction](Z|±hh:mm)
    if (text.size() < 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':'
        || text[16] != ':')
        return std::nullopt;
    const int year = readDigits(text, 0, 4);
    const int month = readDigits(text, 5, 2);
    const int day = readDigits(text, 8, 2);
    const int hour = readDigits(text, 11, 2);
    const int minute = readDigits(text, 14, 2);
    const int second = readDigits(text, 17, 2);
    if (year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0)
        return std::nullopt;

    std::size_t position = 19;
    int millisecond = 0;
    if (text[position] == '.') {
        ++position;
        const std::size_t start = position;
        while (position < text.size() && text[position] >= '0' && text[position] <= '9')
            ++position;
        if (position == start)
            return std::nullopt;
        // Our dates carry milliseconds; finer digits are dropped, never rounded up into
        // the next second.
        for (std::size_t i = 0; i < 3; ++i)
            millisecond = millisecond * 10 + (start + i < position ? text[start + i] - '0' : 0);
    }

    int offsetSeconds = 0;
    if (position < text.size() && text[position] == 'Z') {
        ++position;
    } else if (position < text.size() && (text[position] == '+' || text[position] == '-')) {
        const int sign = text[position] == '-' ? -1 : 1;
        const int offsetHours = readDigits(text, position + 1, 2);
        const int offsetMinutes = readDigits(text, position + 4, 2);
        if (offsetHours < 0 || offsetMinutes < 0 || position + 3 >= text.size() || text[position + 3] != ':'
            || offsetHours > 23 || offsetMinutes > 59)
            return std::nullopt;
        offsetSeconds = sign * (offsetHours * 3600 + offsetMinutes * 60);
        position += 6;
    } else {
        return std::nullopt;
    }
    if (position != text.size())
        return std::nullopt;

    const QDate date(year, month, day);
    const QTime time(hour, minute, second, millisecond);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time, Qt::UTC).addSecs(-offsetSeconds);
}

std::string formatDateTime(const QDateTime& value)
{
    if (!value.isValid())
        throw EncodingError("cannot encode an invalid date");
    const QDateTime utc = value.toUTC();
    const QDate date = utc.date();
    const QTime time = utc.time();
    if (date.year() < 1 || date.year() > 9999)
        throw EncodingError("cannot encode a date outside the years 1 to 9999");
    char buffer[64];
    if (time.msec() != 0)
        std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", date.year(), date.month(),
                      date.day(), time.hour(), time.minute(), time.second(), time.msec());
    else
        std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02dZ", date.year(), date.month(), date.day(),
                      time.hour(), time.minute(), time.second());
    return buffer;
}

} // namespace json
