#pragma once
// How the scripts model writes what JSON has no kind of its own for: ids as UUID text
// (the 36-character 8-4-4-4-12 form, read in either letter case, written lower case) and
// dates as the service writes them (read by the service's one date reader, written as
// RFC 3339 in UTC, with milliseconds when the date has them, so a date read back is the
// same instant). Each is a coding for a field the model reads from the service's record
// (`SchemaCoding::from`): it reads the record's text (`readFrom`) as it reads the JSON
// text; a text that does not read fails with json::DecodingError, naming what was
// expected but not echoing it.
//
//   SchemaCoding::from<&Schemas::Script::id, UuidText>(&Script::id),
//   SchemaCoding::from<&Schemas::Script::usedAt, OptionalServiceDate>(&Script::usedAt),
//
// `OptionalOf`, `ListOf` and `MapOf` make the codings of an optional member, an array
// and an object of values by key out of the coding of one value.
//
// Pure functions; any thread.
//
// YDSCRIPTS_CODING_EXTERN names a model value's coding operations once, so that the
// files that read, write or compare it share the instantiations made in its own file.

#include "platform/json/Json.h"
#include "service-contract/SchemaCoding/SchemaCoding.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace YDScripts {

struct UuidText {
    static QUuid decode(const json::Json& value);
    static json::Json encode(const QUuid& value);
    static void encodeTo(json::TextWriter& writer, const QUuid& value);
    static QUuid readFrom(const QString& text);
};

// EncodingError for an invalid date, or one outside the years 1 to 9999 in UTC.
struct ServiceDate {
    static QDateTime decode(const json::Json& value);
    static json::Json encode(const QDateTime& value);
    static void encodeTo(json::TextWriter& writer, const QDateTime& value);
    static QDateTime readFrom(const QString& text);
};

// The coding of an optional member from the coding of its value: absent or null reads as
// none, and none is not written (the key is left out).
template <typename Coding>
struct OptionalOf {
    using Value = std::decay_t<decltype(Coding::decode(std::declval<const json::Json&>()))>;

    static std::optional<Value> absent() { return std::nullopt; }
    static bool omits(const std::optional<Value>& value) { return !value; }
    static std::optional<Value> decode(const json::Json& value)
    {
        if (value.is_null())
            return std::nullopt;
        return Coding::decode(value);
    }
    static json::Json encode(const std::optional<Value>& value)
    {
        return value ? Coding::encode(*value) : json::Json(nullptr);
    }
    static void encodeTo(json::TextWriter& writer, const std::optional<Value>& value)
    {
        if (value)
            Coding::encodeTo(writer, *value);
        else
            writer.null();
    }
    template <typename Source>
    static std::optional<Value> readFrom(const std::optional<Source>& source)
    {
        if (!source)
            return std::nullopt;
        return Coding::readFrom(*source);
    }
};

// A JSON array of values, each by the value's coding.
template <typename Coding>
struct ListOf {
    using Value = std::decay_t<decltype(Coding::decode(std::declval<const json::Json&>()))>;

    static std::vector<Value> decode(const json::Json& value)
    {
        if (!value.is_array())
            json::throwExpected("array", value);
        std::vector<Value> values;
        values.reserve(value.size());
        for (std::size_t index = 0; index < value.size(); ++index) {
            try {
                values.push_back(Coding::decode(value[index]));
            } catch (const json::DecodingError& error) {
                json::rethrowInContext("index " + std::to_string(index), error);
            }
        }
        return values;
    }
    static json::Json encode(const std::vector<Value>& value)
    {
        json::Json array = json::Json::array();
        for (const auto& element : value)
            array.push_back(Coding::encode(element));
        return array;
    }
    static void encodeTo(json::TextWriter& writer, const std::vector<Value>& value)
    {
        writer.beginArray();
        for (const auto& element : value)
            Coding::encodeTo(writer, element);
        writer.endArray();
    }
    template <typename Source>
    static std::vector<Value> readFrom(const std::vector<Source>& source)
    {
        std::vector<Value> values;
        values.reserve(source.size());
        for (std::size_t index = 0; index < source.size(); ++index) {
            try {
                values.push_back(Coding::readFrom(source[index]));
            } catch (const json::DecodingError& error) {
                json::rethrowInContext("index " + std::to_string(index), error);
            }
        }
        return values;
    }
};

// A JSON object of values by key, each by the value's coding.
template <typename Coding>
struct MapOf {
    using Value = std::decay_t<decltype(Coding::decode(std::declval<const json::Json&>()))>;

    static std::map<QString, Value> decode(const json::Json& value)
    {
        if (!value.is_object())
            json::throwExpected("object", value);
        std::map<QString, Value> values;
        for (auto it = value.begin(); it != value.end(); ++it) {
            try {
                values.insert_or_assign(QString::fromStdString(it.key()), Coding::decode(it.value()));
            } catch (const json::DecodingError& error) {
                json::rethrowInContext("key \"" + it.key() + "\"", error);
            }
        }
        return values;
    }
    static json::Json encode(const std::map<QString, Value>& value)
    {
        json::Json object = json::Json::object();
        for (const auto& [key, element] : value)
            object[key.toStdString()] = Coding::encode(element);
        return object;
    }
    static void encodeTo(json::TextWriter& writer, const std::map<QString, Value>& value)
    {
        writer.beginObject();
        for (const auto& [key, element] : value) {
            writer.key(QStringView(key));
            Coding::encodeTo(writer, element);
        }
        writer.endObject();
    }
    // From a schema's map, or a schema that is its `additionalProperties` map.
    template <typename Source>
    static std::map<QString, Value> readFrom(const Source& source)
    {
        std::map<QString, Value> values;
        for (const auto& [key, element] : SchemaCoding::mapMembers(source)) {
            try {
                values.insert_or_assign(key, Coding::readFrom(element));
            } catch (const json::DecodingError& error) {
                json::rethrowInContext("key \"" + key.toStdString() + "\"", error);
            }
        }
        return values;
    }
};

using OptionalUuidText = OptionalOf<UuidText>;
using UuidTexts = ListOf<UuidText>;
using OptionalServiceDate = OptionalOf<ServiceDate>;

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
