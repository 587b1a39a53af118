#pragma once
// Reading and writing the records of the edit document over the project's JSON helper.
// A KeyedReader reads one record's JSON object key by key, with the document's failure
// kinds; an ObjectWriter writes one record's keys in order. The shared key readers
// (decodeUUID, decodeColor, decodeOptionalRecord) read their keys the one shared way.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <QString>
#include <QUuid>

#include "edit-model/YDVideoEditModel/DecodingErrors.h"
#include "edit-model/YDVideoEditModel/JSONValue.h"
#include "edit-model/YDVideoEditModel/values/RawEnum.h"
#include "platform/json/Json.h"

namespace YDVideoEditModel {

using json::Json;

// A UUID's text as the document writes it: 36 characters, hyphens, digits a to f in
// lower case.
QString lowercasedString(const QUuid& uuid);
std::string uuidText(const QUuid& uuid);

namespace coding {

[[noreturn]] void failKeyNotFound(std::string_view key);
[[noreturn]] void failValueNotFound(std::string_view key, std::string_view expected);
[[noreturn]] void failTypeMismatch(std::string_view key, std::string_view expected, const Json& found);
[[noreturn]] void failCorrupted(std::string_view key, QString description);

// Runs `read`, putting `key` (an object key or an array index) in front of the path of
// any decoding failure that comes out of it.
template <typename Key, typename Read>
decltype(auto) at(Key key, Read&& read)
{
    try {
        return read();
    } catch (EditDecodingError& error) {
        error.prependPath(key);
        throw;
    }
}

QString toQString(const Json& stringValue);

// An exact integer in 64 bits (an integral float such as 2.0 counts); none otherwise.
std::optional<std::int64_t> exactInteger(const Json& number);

// The array `value` under `key`, each element read by `element(const Json&)`; failures
// carry the key and the element's index.
template <typename Element>
auto readArray(std::string_view key, const Json& value, Element&& element)
{
    using T = decltype(element(std::declval<const Json&>()));
    if (!value.is_array())
        failTypeMismatch(key, "Array", value);
    std::vector<T> result;
    result.reserve(value.size());
    int index = 0;
    try {
        for (const auto& item : value) {
            result.push_back(element(item));
            ++index;
        }
    } catch (EditDecodingError& error) {
        error.prependPath(index);
        error.prependPath(key);
        throw;
    }
    return result;
}

class KeyedReader {
public:
    // Fails with a type mismatch when the value is not an object.
    explicit KeyedReader(const Json& value);

    const Json& object() const { return m_object; }

    // The value under `key`, null included; nullptr when the key is absent. The keys
    // found are remembered, so that an object holding only the record's own keys needs
    // no scan for unknown ones.
    const Json* find(std::string_view key);
    // Key-not-found when absent, value-not-found when null.
    const Json& require(std::string_view key, std::string_view expected);
    // nullptr when absent or null.
    const Json* optional(std::string_view key);

    double requiredDouble(std::string_view key);
    std::optional<double> optionalDouble(std::string_view key);
    std::int64_t requiredInt(std::string_view key);
    std::optional<std::int64_t> optionalInt(std::string_view key);
    std::optional<bool> optionalBool(std::string_view key);
    QString requiredString(std::string_view key);
    std::optional<QString> optionalString(std::string_view key);
    std::string_view requiredStringView(std::string_view key);
    std::optional<std::string_view> optionalStringView(std::string_view key);

    // A raw value string; one this version does not know means a newer version wrote
    // the document (NewerEditProject, version 1).
    template <typename E>
    E requiredEnum(std::string_view key)
    {
        return enumValue<E>(requiredStringView(key));
    }
    template <typename E>
    std::optional<E> optionalEnum(std::string_view key)
    {
        const auto raw = optionalStringView(key);
        if (!raw)
            return std::nullopt;
        return enumValue<E>(*raw);
    }

    // An array under a required key, each element read by `element(const Json&)`.
    template <typename Element>
    auto requiredArray(std::string_view key, Element&& element)
    {
        return readArray(key, require(key, "Array"), element);
    }
    // Missing or null gives an empty list.
    template <typename Element>
    auto optionalArray(std::string_view key, Element&& element)
    {
        const Json* value = optional(key);
        using T = decltype(element(std::declval<const Json&>()));
        if (!value)
            return std::vector<T>{};
        return readArray(key, *value, element);
    }

    // The keys of the object that are not among `ownKeys`, read into trees.
    UnknownFields unknownFields(std::span<const std::string_view> ownKeys) const;

private:
    template <typename E>
    static E enumValue(std::string_view raw)
    {
        const auto value = fromRaw<E>(raw);
        if (!value)
            throw NewerEditProject(1);
        return *value;
    }

    const Json& m_object;
    std::uint64_t m_foundPositions = 0; // bit n: the n-th key of the object was read
};

// Writes one record's keys in the order they are put, without looking for earlier
// entries of the same key (a record writes each own key once).
class ObjectWriter {
public:
    // `capacity`: the number of keys expected, so the object's storage is allocated once.
    explicit ObjectWriter(std::size_t capacity = 0);

    void put(std::string_view key, Json value);
    void put(std::string_view key, const QString& text);
    void put(std::string_view key, const QUuid& uuid);
    void put(std::string_view key, double number);
    void put(std::string_view key, bool value);
    void put(std::string_view key, int number);
    template <typename E>
    void putRaw(std::string_view key, E value)
    {
        put(key, Json(std::string(rawValue(value))));
    }
    // Writes the record's kept keys after its own.
    void putUnknown(const UnknownFields& fields) { fields.write(m_object); }

    Json take() { return std::move(m_object); }

private:
    Json m_object;
};

// Text as a JSON string, straight to a text writer.
void writeText(json::TextWriter& writer, const QString& text);

// An array of the records' JSON, in list order.
template <typename List, typename Write>
Json writeArray(const List& items, Write&& write)
{
    Json result = Json::array();
    auto& elements = result.get_ref<Json::array_t&>();
    elements.reserve(items.size());
    for (const auto& item : items)
        elements.push_back(write(item));
    return result;
}

} // namespace coding

// A required UUID key, read in either letter case; text that is no UUID fails as
// corrupted data with the text followed by " isn't a UUID".
QUuid decodeUUID(coding::KeyedReader& reader, std::string_view key);
// The same for a key that may be missing or null.
std::optional<QUuid> decodeOptionalUUID(coding::KeyedReader& reader, std::string_view key);

// A colour key in its normal form "#RRGGBB" (upper-case digits); a missing key or null
// gives `fallback` unchecked; a text that is no colour fails as corrupted data with
// "Colour " + the text + " isn't #RRGGBB".
std::optional<QString> decodeColor(coding::KeyedReader& reader, std::string_view key,
                                   const std::optional<QString>& fallback);
QString decodeColor(coding::KeyedReader& reader, std::string_view key, const QString& fallback);
// A colour key that must be present.
QString decodeColor(coding::KeyedReader& reader, std::string_view key);

// A sub-record whose absence and explicit null differ: a missing key gives `fallback`,
// null gives none, an object is read with T::fromJson.
template <typename T>
std::optional<T> decodeOptionalRecord(coding::KeyedReader& reader, std::string_view key,
                                      const std::optional<T>& fallback)
{
    const Json* value = reader.find(key);
    if (!value)
        return fallback;
    if (value->is_null())
        return std::nullopt;
    return coding::at(key, [&] { return T::fromJson(*value); });
}

// An enumeration by itself, outside a record: its raw value string; any other string
// fails as corrupted data.
template <typename E>
E decodeRawValue(const Json& value)
{
    if (!value.is_string())
        coding::failTypeMismatch({}, "String", value);
    const auto parsed = fromRaw<E>(std::string_view(value.get_ref<const std::string&>()));
    if (!parsed)
        coding::failCorrupted({}, QStringLiteral("Cannot initialize from invalid String value ")
                                      + coding::toQString(value));
    return *parsed;
}

template <typename E>
Json encodeRawValue(E value)
{
    return std::string(rawValue(value));
}

} // namespace YDVideoEditModel
