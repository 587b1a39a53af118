#pragma once
// Keys of the document that this version does not read: JSONValue holds any JSON value
// as a tree, UnknownFields the kept keys of one JSON object. Every record keeps its own
// object's unknown keys and writes them back after its own keys, so a document from a
// newer version loses nothing when this version reads and writes it.

#include <memory>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include <QString>

#include "platform/json/Json.h"
#include "platform/json/Value.h"

namespace YDVideoEditModel {

// A kept value: the shared JSON tree, every number read as a 64-bit float.
class JSONValue : public json::Value {
public:
    // Kept values nest at most this deep. Deeper ones are refused on reading, so that
    // reading, comparing, writing and freeing a kept value never runs out of stack.
    static constexpr int maxDepth = json::maxDepth;

    JSONValue() = default; // null
    JSONValue(json::Value value)
        : json::Value(std::move(value))
    {
    }

    // Any JSON value: numbers become the nearest 64-bit float. Throws EditDecodingError
    // (data corrupted) for a value nested deeper than maxDepth.
    static JSONValue fromJson(const json::Json& value);
    // Whole numbers that a float holds exactly are written as JSON integers.
    json::Json toJson() const { return json::Value::toJson(json::Numbers::floating); }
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
