#pragma once
// The JSON encoder and decoder the engine uses everywhere: server-row payloads, kept
// documents, request sizes and the transport's re-coding. Compact text, written by
// the project's JSON helper.
//
// A type codes itself through, in order of preference: its own `toJson()` and static
// `fromJson(const Json&)` (the wire records, SyncJSON), the service contract's schema
// coding (a type with `coding()`), or the JSON helper's readers and nlohmann's
// serializers (numbers, text, lists of them, ...).

#include "platform/json/Json.h"
#include "service-contract/SchemaCoding/SchemaCoding.h"

#include <QByteArray>

#include <concepts>
#include <vector>

namespace YDSync {

using Json = json::Json;

template <class T>
concept WireCoded = requires(const T& value, const Json& json) {
    { value.toJson() } -> std::same_as<Json>;
    { T::fromJson(json) } -> std::same_as<T>;
};

template <class T>
struct IsList : std::false_type {};
template <class T>
struct IsList<std::vector<T>> : std::true_type {};

// A list of wire records or schemas (lists of plain values go through the helper).
template <class T>
concept CodedList = IsList<T>::value && (WireCoded<typename T::value_type> || SchemaCoding::Schema<typename T::value_type>);

template <class T>
concept SchemaList = IsList<T>::value && SchemaCoding::Schema<typename T::value_type>;

template <class T>
Json toJsonValue(const T& value)
{
    if constexpr (WireCoded<T>) {
        return value.toJson();
    } else if constexpr (SchemaCoding::Schema<T>) {
        return SchemaCoding::encode(value);
    } else if constexpr (CodedList<T>) {
        Json array = Json::array();
        for (const auto& element : value)
            array.push_back(toJsonValue(element));
        return array;
    } else {
        return Json(value);
    }
}

template <class T>
T fromJsonValue(const Json& value)
{
    if constexpr (WireCoded<T>) {
        return T::fromJson(value);
    } else if constexpr (SchemaCoding::Schema<T>) {
        return SchemaCoding::decode<T>(value);
    } else if constexpr (CodedList<T>) {
        if (!value.is_array())
            json::throwExpected("array", value);
        T result;
        result.reserve(value.size());
        for (std::size_t index = 0; index < value.size(); ++index) {
            try {
                result.push_back(fromJsonValue<typename T::value_type>(value[index]));
            } catch (const json::DecodingError& error) {
                json::rethrowInContext("index " + std::to_string(index), error);
            }
        }
        return result;
    } else {
        return json::read<T>(value);
    }
}

// Compact JSON text of the value; json::EncodingError when it cannot be written. Schemas
// (the wire records among them) go through the schema coding's one text writer.
template <class T>
QByteArray encodeJSON(const T& value)
{
    if constexpr (SchemaCoding::Schema<T> || SchemaList<T>)
        return SchemaCoding::encodeBody(value);
    else
        return json::dumpBytes(toJsonValue(value));
}

// json::DecodingError when the text is not JSON or not of T's shape.
template <class T>
T decodeJSON(const QByteArray& data)
{
    return fromJsonValue<T>(json::parse(data));
}

} // namespace YDSync
