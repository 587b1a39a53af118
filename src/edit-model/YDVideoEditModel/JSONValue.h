#pragma once
// Keys of the document that this version does not read: JSONValue holds any JSON value
// as a tree, UnknownFields the kept keys of one JSON object. Every record keeps its own
// object's unknown keys and writes them back after its own keys, so a document from a
// newer version loses nothing when this version reads and writes it.

#include <memory>
#include <span>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <QString>

#include "platform/json/Json.h"

namespace YDVideoEditModel {

class JSONValue {
public:
    enum class Kind { boolean, number, string, array, object, null };
    using Array = std::vector<JSONValue>;
    // An object's entries in the order they were read (keys are unique).
    using Object = std::vector<std::pair<QString, JSONValue>>;

    // Kept values nest at most this deep. Deeper ones are refused on reading, so that
    // reading, comparing, writing and freeing a kept value never runs out of stack.
    static constexpr int maxDepth = 512;

    JSONValue() = default; // null
    static JSONValue boolean(bool value);
    static JSONValue number(double value);
    static JSONValue string(QString value);
    static JSONValue array(Array elements);
    static JSONValue object(Object entries);

    Kind kind() const { return static_cast<Kind>(m_value.index()); }
    bool isNull() const { return kind() == Kind::null; }
    bool boolValue() const { return std::get<bool>(m_value); }
    double numberValue() const { return std::get<double>(m_value); }
    const QString& stringValue() const { return std::get<QString>(m_value); }
    const Array& arrayValue() const { return *std::get<std::shared_ptr<const Array>>(m_value); }
    const Object& objectValue() const { return *std::get<std::shared_ptr<const Object>>(m_value); }

    // Any JSON value: numbers become the nearest 64-bit float. Throws EditDecodingError
    // (data corrupted) for a value nested deeper than maxDepth.
    static JSONValue fromJson(const json::Json& value);
    // Whole numbers that a float holds exactly are written as JSON integers.
    json::Json toJson() const;

    // Same case and equal payloads; numbers compare as floats (0 equals -0), strings by
    // canonical equivalence, objects as maps.
    friend bool operator==(const JSONValue& a, const JSONValue& b);

private:
    static JSONValue fromJson(const json::Json& value, int depth);

    std::variant<bool, double, QString, std::shared_ptr<const Array>, std::shared_ptr<const Object>, std::monostate>
        m_value{std::monostate{}};
};

class UnknownFields {
public:
    using Entry = std::pair<QString, JSONValue>;

    UnknownFields() = default;
    // Keys must be unique; they are kept in ascending code point order, the order in
    // which they are written.
    explicit UnknownFields(std::vector<Entry> values);

    // The shared value without keys, the start of every record's kept keys.
    static const UnknownFields& empty();

    bool isEmpty() const { return !m_values || m_values->empty(); }
    const std::vector<Entry>& values() const;
    const JSONValue* value(QStringView key) const;

    // The keys of `object` that are not among `ownKeys` (exact match), with their values.
    static UnknownFields read(const json::Json& object, std::span<const std::string_view> ownKeys);
    // Adds the kept keys to `object`, after what the record wrote. A kept key under an
    // own key's name replaces that value.
    void write(json::Json& object) const;

    friend bool operator==(const UnknownFields& a, const UnknownFields& b);

private:
    std::shared_ptr<const std::vector<Entry>> m_values;
};

} // namespace YDVideoEditModel
