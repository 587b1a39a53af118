#pragma once
// SyncJSON: the engine's JSON value. The engine knows nothing of the application's
// columns, so the columns of a change and of a server row travel as these trees.
//
//   SyncJSON fields = SyncJSON::init(clipColumns);     // any JSON-encodable value
//   ClipColumns columns = row.fields->decode<ClipColumns>();
//
// A schema goes into and out of the tree without JSON text in between.
//
// The shared JSON tree (json::Value): integers and floating numbers are distinct cases
// (1 never equals 1.0); text compares under Unicode canonical equivalence; objects
// compare without regard to member order and hold canonically equal keys once.

#include "YDSync/SyncCoding.h"
#include "platform/json/Value.h"
#include "service-contract/SchemaCoding/TreeDecoding.h"
#include "service-contract/SchemaCoding/TreeEncoding.h"

#include <QString>

#include <cstdint>
#include <utility>

namespace YDSync {

class SyncJSON : public json::Value {
public:
    SyncJSON() = default;
    SyncJSON(json::Value value)
        : json::Value(std::move(value))
    {
    }

    static SyncJSON boolean(bool value) { return json::Value::boolean(value); }
    static SyncJSON integer(std::int64_t value) { return json::Value::integer(value); }
    static SyncJSON number(double value) { return json::Value::number(value); }
    static SyncJSON string(QString value) { return json::Value::string(std::move(value)); }
    static SyncJSON array(Array value) { return json::Value::array(std::move(value)); }
    // Each key once: a later key canonically equal to an earlier one replaces its value.
    static SyncJSON object(Object value) { return json::Value::mergedObject(std::move(value)); }
    static SyncJSON null() { return SyncJSON(); }

    // One JSON value as a tree: booleans, then 64-bit integers, then numbers, text,
    // arrays and objects, in that order of preference. Keys that are canonically equal
    // are one key, holding the later value at the earlier key's place. A tree nested
    // deeper than json::maxDepth is refused (json::DecodingError).
    static SyncJSON fromJson(const Json& value) { return json::Value::fromJson(value, readOptions); }
    // json::EncodingError for a number JSON cannot express (NaN, an infinity).
    Json toJson() const { return json::Value::toJson(json::Numbers::integers); }

    // Any JSON-encodable value as the tree its JSON text reads as: a schema (a change's
    // fields, a wire record) written straight into the tree, anything else through the
    // text. Coding errors pass unchanged.
    template <class T>
    static SyncJSON init(const T& value)
    {
        if constexpr (SchemaCoding::Schema<T>)
            return SchemaCoding::encodeTree(value, readOptions);
        else
            return decodeJSON<SyncJSON>(encodeJSON(value));
    }

    // This tree as any JSON-decodable type, as its JSON text reads: a schema read from the
    // tree in place, anything else through the text. Coding errors pass unchanged (a
    // missing key, a value of the wrong kind).
    template <class T>
    T decode() const
    {
        if constexpr (SchemaCoding::Schema<T>)
            return SchemaCoding::decodeTree<T>(*this, json::Numbers::integers);
        else
            return decodeJSON<T>(encodeJSON(*this));
    }

private:
    static constexpr json::Value::ReadOptions readOptions{.numbers = json::Numbers::integers,
                                                          .mergeEquivalentKeys = true};
};

} // namespace YDSync
