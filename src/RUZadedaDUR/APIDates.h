#pragma once
// Service dates: the one reader of every date text the service writes, and the JSON
// coders the application uses for its own models and state files with those dates.

#include "platform/json/Json.h"

#include <optional>

#include <QByteArray>
#include <QDateTime>
#include <QStringView>

namespace RUZadedaDUR {

namespace APIDates {

// ISO 8601 as the service writes it: "yyyy-MM-ddTHH:mm:ss" (or a space for the "T"),
// optional fractional seconds, and "Z", "z" or a ±hh[[:]mm] offset; no zone means UTC.
// None for anything else. The result is in UTC.
std::optional<QDateTime> parse(QStringView text);

} // namespace APIDates

namespace APIJSON {

// Reads JSON with dates read by APIDates.
struct Decoder {
    json::Json parse(const QByteArray& data) const { return json::parse(data); }
    // A date from a JSON string; "Unreadable date " and the text when it is none.
    QDateTime date(const json::Json& value) const;
};

// Writes JSON with dates as RFC 3339 in UTC, in whole seconds ("2025-03-01T09:30:00Z").
struct Encoder {
    QByteArray dump(const json::Json& value) const { return json::dumpBytes(value); }
    json::Json date(const QDateTime& value) const;
};

// A new coder on each call: nothing is shared between threads.
inline Decoder decoder()
{
    return {};
}
inline Encoder encoder()
{
    return {};
}

} // namespace APIJSON

} // namespace RUZadedaDUR
