#pragma once
// json::Value: the one tree for free JSON values (kept keys of a document, the columns
// a sync change carries, a service field of any shape).
//
// - Arrays and objects are shared between copies and copied only when one copy
//   changes, so copying a value is cheap.
// - Integers and floating numbers are distinct cases (1 never equals 1.0); text and keys
//   compare under Unicode canonical equivalence (json::textEqual); objects compare as
//   maps, without regard to member order.
// - How numbers are read and written is the caller's policy (`Numbers`), as is whether
//   canonically equal keys of one object are one key.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <variant>
#include <vector>

#include <QString>

#include "platform/json/Json.h"

namespace json {

class TextWriter;

// How a tree holds and writes numbers.
enum class Numbers {
    // Integers within 64 bits signed are integers, anything else is a number; numbers
    // JSON cannot express (NaN, infinities) are refused when written.
    integers,
    // Like `integers`, and unsigned integers beyond the signed range stay exact.
    exact,
    // Every number is a 64-bit float; whole ones a float holds exactly are written as
    // integers (-0 stays a float so its sign survives).
    floating,
};

class Value {
public:
    enum class Kind { boolean, integer, number, string, array, object, null };
    using Array = std::vector<Value>;
    // An object's members in the order they were read or added.
    using Object = std::vector<std::pair<QString, Value>>;

    struct ReadOptions {
        Numbers numbers = Numbers::integers;
        // Canonically equal keys of one object are one key, holding the later value at
        // the earlier key's place (as a repeated key does in JSON text).
        bool mergeEquivalentKeys = false;
    };

    Value() = default; // null
    static Value boolean(bool value);
    static Value integer(std::int64_t value);
    static Value number(double value);
    static Value string(QString value);
    static Value array(Array elements);
    // Members as given (keys should be unique).
    static Value object(Object members);
    // Members with canonically equal keys merged, the later value at the earlier place.
    static Value mergedObject(Object members);
    static Value null() { return Value(); }

    Kind kind() const;
    bool isNull() const { return kind() == Kind::null; }
    // An integer beyond the signed 64-bit range (only read under Numbers::exact).
    bool isUnsignedInteger() const { return std::holds_alternative<std::uint64_t>(m_value); }

    // The payload of each case; std::logic_error for another case.
    bool boolValue() const;
    std::int64_t integerValue() const;
    std::uint64_t unsignedValue() const;
    double numberValue() const;
    const QString& stringValue() const;
    const Array& arrayValue() const;
    const Object& objectValue() const;

    // The member of an object under a canonically equal key, or null when absent or
    // not an object.
    const Value* member(const QString& key) const;
    // Adds or replaces a member (canonically equal key); std::logic_error when this is
    // not an object.
    void set(const QString& key, Value value);
    // Removes a member; false when absent or not an object.
    bool remove(const QString& key);

    // Any JSON value as a tree. A tree nested deeper than json::maxDepth is refused
    // (DecodingError), so every tree can be walked, compared and freed recursively.
    static Value fromJson(const Json& value, ReadOptions options);
    // EncodingError for a number JSON cannot express, unless the policy is floating
    // (then the writer refuses it, naming its path).
    Json toJson(Numbers numbers = Numbers::integers) const;
    // Writes the tree as one value, exactly as dump(toJson(numbers)) would.
    void writeTo(TextWriter& writer, Numbers numbers = Numbers::integers) const;

    friend bool operator==(const Value& a, const Value& b);
    // Agrees with ==.
    friend std::size_t qHash(const Value& value, std::size_t seed);

private:
    static Value fromJson(const Json& value, const ReadOptions& options, int depth);
    Object& mutableObject();

    std::variant<bool, std::int64_t, double, QString, std::shared_ptr<Array>, std::shared_ptr<Object>, std::monostate,
                 std::uint64_t>
        m_value{std::monostate{}};
};

// Members of two objects are the same as maps: each key of `a` has a canonically equal
// key in `b` with an equal value (and both have as many). Members usually stand in the
// same order, so each is looked for at its own place first.
template <typename Entry>
bool sameMembers(const std::vector<Entry>& a, const std::vector<Entry>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t index = 0; index < a.size(); ++index) {
        const Entry* match = nullptr;
        if (textEqual(a[index].first, b[index].first)) {
            match = &b[index];
        } else {
            const auto it = std::find_if(b.begin(), b.end(),
                                         [&](const Entry& entry) { return textEqual(entry.first, a[index].first); });
            if (it == b.end())
                return false;
            match = &*it;
        }
        if (!(a[index].second == match->second))
            return false;
    }
    return true;
}

} // namespace json
