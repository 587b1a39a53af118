/*
 * Codes dates for stored documents. Each date written passes through StoredDate::encode and its
 * range check, whose EncodingError StoredJSON::write turns into a returned failure before the file
 * is touched.
 */
#include "DAVuvuvoziz/stores/StoredJSON.h"

#include "RUZadedaDUR/APIDates.h"

namespace DAVuvuvoziz {

namespace {

// The reader takes four-digit years only.
void checkWritable(const QDateTime& value)
{
    if (!value.isValid())
        throw json::EncodingError("cannot encode an invalid date");
    // The year is judged in UTC, the form that is written: 9999-12-31 23:30 at offset -01:00 falls
    // in year 10000 and is refused.
    const int year = value.toUTC().date().year();
    if (year < 1 || year > 9999)
        throw json::EncodingError("cannot encode a date outside the years 1 to 9999");
}

} // namespace

QDateTime StoredDate::decode(const json::Json& value)
{
    return RUZadedaDUR::APIJSON::decoder().date(value);
}

json::Json StoredDate::encode(const QDateTime& value)
{
    checkWritable(value);
    return RUZadedaDUR::APIJSON::encoder().date(value);
}

void StoredDate::encodeTo(json::TextWriter& writer, const QDateTime& value)
{
    writer.value(encode(value));
}

std::optional<QDateTime> StoredOptionalDate::decode(const json::Json& value)
{
    if (value.is_null())
        return std::nullopt;
    return StoredDate::decode(value);
}

json::Json StoredOptionalDate::encode(const std::optional<QDateTime>& value)
{
    // Only an empty optional becomes null; one that holds an invalid date still throws.
    return value ? StoredDate::encode(*value) : json::Json(nullptr);
}

void StoredOptionalDate::encodeTo(json::TextWriter& writer, const std::optional<QDateTime>& value)
{
    writer.value(encode(value));
}

} // namespace DAVuvuvoziz
