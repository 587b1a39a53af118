#pragma once
// How the scripts model writes what JSON has no kind of its own for: ids as UUID text
// (the 36-character 8-4-4-4-12 form, read in either letter case, written lower case) and
// dates as the service writes them (read by the service's one date reader, written as
// RFC 3339 in UTC, with milliseconds when the date has them, so a date read back is the
// same instant). Each is a coding for `SchemaCoding::codedField`; a text that does not
// read fails with json::DecodingError, naming what was expected but not echoing it.
//
//   SchemaCoding::codedField<UuidText>("id", &Script::id),
//   SchemaCoding::codedField<OptionalServiceDate>("usedAt", &Script::usedAt),
//
// Pure functions; any thread.
//
// YDSCRIPTS_CODING_EXTERN names a model value's coding operations once, so that the
// files that read, write or compare it share the instantiations made in its own file.

#include "platform/json/Json.h"
#include "service-contract/SchemaCoding/SchemaCoding.h"

#include <QDateTime>
#include <QUuid>

#include <optional>
#include <vector>

namespace YDScripts {

struct UuidText {
    static QUuid decode(const json::Json& value);
    static json::Json encode(const QUuid& value);
    static void encodeTo(json::TextWriter& writer, const QUuid& value);
};

// Absent or null reads as none; none is not written (the key is left out).
struct OptionalUuidText {
    static std::optional<QUuid> absent() { return std::nullopt; }
    static bool omits(const std::optional<QUuid>& value) { return !value; }
    static std::optional<QUuid> decode(const json::Json& value);
    static json::Json encode(const std::optional<QUuid>& value);
    static void encodeTo(json::TextWriter& writer, const std::optional<QUuid>& value);
};

struct UuidTexts {
    static std::vector<QUuid> decode(const json::Json& value);
    static json::Json encode(const std::vector<QUuid>& value);
    static void encodeTo(json::TextWriter& writer, const std::vector<QUuid>& value);
};

// EncodingError for an invalid date.
struct ServiceDate {
    static QDateTime decode(const json::Json& value);
    static json::Json encode(const QDateTime& value);
    static void encodeTo(json::TextWriter& writer, const QDateTime& value);
};

struct OptionalServiceDate {
    static std::optional<QDateTime> absent() { return std::nullopt; }
    static bool omits(const std::optional<QDateTime>& value) { return !value; }
    static std::optional<QDateTime> decode(const json::Json& value);
    static json::Json encode(const std::optional<QDateTime>& value);
    static void encodeTo(json::TextWriter& writer, const std::optional<QDateTime>& value);
};

// The lower-case UUID text the model writes.
QString uuidText(const QUuid& id);

} // namespace YDScripts

#define YDSCRIPTS_CODING_OPERATIONS_(prefix, T)                                                      \
    prefix T SchemaCoding::decode<T>(const SchemaCoding::Json&);                                     \
    prefix SchemaCoding::Json SchemaCoding::encode<T>(const T&);                                     \
    prefix bool SchemaCoding::equal<T>(const T&, const T&);                                          \
    prefix void SchemaCoding::detail::encodeTo<T>(json::TextWriter&, const T&)
#define YDSCRIPTS_CODING_EXTERN(T) YDSCRIPTS_CODING_OPERATIONS_(extern template, T)
#define YDSCRIPTS_CODING_INSTANTIATE(T) YDSCRIPTS_CODING_OPERATIONS_(template, T)
