/*
 * Turns ids and dates into text and back, for both JSON and the service's record. Within each type
 * encode and encodeTo share one helper, so the tree and the streamed output carry the same text,
 * and a text that does not parse throws.
 */
#include "YDScripts/model/ScriptCoding.h"

#include "RUZadedaDUR/APIDates.h"

namespace YDScripts {

namespace {

std::string idText(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toLower().toStdString();
}

std::string dateText(const QDateTime& date)
{
    if (!date.isValid())
        throw json::EncodingError("an invalid date");
    // Converted before the year check, because the shift can cross a year: 9999-12-31T23:30 at
    // -01:00 is 10000-01-01T00:30 in UTC and is refused.
    const QDateTime utc = date.toUTC();
    // Four-digit years only: the service's date reader reads no other.
    if (utc.date().year() < 1 || utc.date().year() > 9999)
        throw json::EncodingError("a date outside the years 1 to 9999");
    // The quoted Z is literal text, true only because the date is already in UTC. Half a second
    // past noon ends in 12:00:00.500Z, noon itself in 12:00:00Z.
    const auto format = utc.time().msec() == 0 ? QStringLiteral("yyyy-MM-ddTHH:mm:ss'Z'")
                                               : QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz'Z'");
    return utc.toString(format).toStdString();
}

} // namespace

QString uuidText(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toLower();
}

QUuid UuidText::decode(const json::Json& value)
{
    // The kind is checked first because get_ref below needs a value that holds a string.
    if (!value.is_string())
        json::throwExpected("UUID text", value);
    if (const auto id = json::parseUuid(value.get_ref<const std::string&>()))
        return *id;
    throw json::DecodingError("expected UUID text");
}

json::Json UuidText::encode(const QUuid& value)
{
    return idText(value);
}

void UuidText::encodeTo(json::TextWriter& writer, const QUuid& value)
{
    writer.string(idText(value));
}

QUuid UuidText::readFrom(const QString& text)
{
    if (const auto id = json::parseUuid(text.toStdString()))
        return *id;
    throw json::DecodingError("expected UUID text");
}

QDateTime ServiceDate::decode(const json::Json& value)
{
    if (!value.is_string())
        json::throwExpected("date text", value);
    const auto& text = value.get_ref<const std::string&>();
    // Goes through readFrom so that JSON text and record text are accepted by the same rules.
    return readFrom(QString::fromUtf8(text.data(), qsizetype(text.size())));
}

QDateTime ServiceDate::readFrom(const QString& text)
{
    if (auto date = RUZadedaDUR::APIDates::parse(text))
        return *date;
    throw json::DecodingError("expected a date as the service writes it");
}

json::Json ServiceDate::encode(const QDateTime& value)
{
    return dateText(value);
}

void ServiceDate::encodeTo(json::TextWriter& writer, const QDateTime& value)
{
    writer.string(dateText(value));
}

} // namespace YDScripts
