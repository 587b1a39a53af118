#pragma once
// SyncJSON: the engine's JSON value. The engine knows nothing of the application's
// columns, so the columns of a change and of a server row travel as these trees.
//
//   SyncJSON fields = SyncJSON::init(clipColumns);     // any JSON-encodable value
//   ClipColumns columns = row.fields->decode<ClipColumns>();
//
// Integers and floating numbers are distinct cases (1 never equals 1.0); text compares
// under Unicode canonical equivalence; objects compare without regard to member order.

#include "YDSync/SyncCoding.h"

#include <QString>

#include <cstdint>
#include <utility>
#include <variant>
#include <vector>

namespace YDSync {

class SyncJSON {
public:
    enum class Kind { boolean, integer, number, string, array, object, null };
    using Array = std::vector<SyncJSON>;
    // Each key once; the order of members carries no meaning.
    using Object = std::vector<std::pair<QString, SyncJSON>>;

    SyncJSON() = default;
    static SyncJSON boolean(bool value);
    static SyncJSON integer(std::int64_t value);
    static SyncJSON number(double value);
    static SyncJSON string(QString value);
    static SyncJSON array(Array value);
    static SyncJSON object(Object value);
    static SyncJSON null() { return SyncJSON(); }

    Kind kind() const { return static_cast<Kind>(storage_.index()); }
    bool isNull() const { return kind() == Kind::null; }

    // The payload of each case; std::logic_error for another case.
    bool boolValue() const;
    std::int64_t integerValue() const;
    double numberValue() const;
    const QString& stringValue() const;
    const Array& arrayValue() const;
    const Object& objectValue() const;

    // The member of an object under `key`, or null when absent or not an object.
    const SyncJSON* member(const QString& key) const;
    // Adds or replaces a member; std::logic_error when this is not an object.
    void set(const QString& key, SyncJSON value);
    // Removes a member; false when absent or not an object.
    bool remove(const QString& key);

    // One JSON value as a tree: booleans, then 64-bit integers, then numbers, text,
    // arrays and objects, in that order of preference. Keys that are canonically equal
    // are one key, holding the later value at the earlier key's place. A tree nested
    // deeper than json::maxDepth is refused (json::DecodingError).
    static SyncJSON fromJson(const Json& value);
    // json::EncodingError for a number JSON cannot express (NaN, an infinity).
    Json toJson() const;

    // Any JSON-encodable value, through JSON text. Coding errors pass unchanged.
    template <class T>
    static SyncJSON init(const T& value)
    {
        return decodeJSON<SyncJSON>(encodeJSON(value));
    }

    // This tree as any JSON-decodable type, through JSON text. Coding errors pass
    // unchanged (a missing key, a value of the wrong kind).
    template <class T>
    T decode() const
    {
        return decodeJSON<T>(encodeJSON(*this));
    }

    friend bool operator==(const SyncJSON& a, const SyncJSON& b);

private:
    static SyncJSON fromJson(const Json& value, int depth);

    struct Null {};
    std::variant<bool, std::int64_t, double, QString, Array, Object, Null> storage_{Null{}};
};

} // namespace YDSync
