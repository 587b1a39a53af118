#pragma once
// ScriptJSON: a free JSON value the scripts model carries without reading it: the
// metadata the service attaches to scripts, lines, sets, fields, cards, frameworks and
// saved products. It is kept, compared and written back unchanged in kind and content;
// nothing reads a typed value out of it.
//
// - Six cases: string, number (a 64-bit float: JSON 3 and 3.0 are the same number, an
//   integer past 2^53 becomes the nearest float), boolean, array, object and null.
// - Equal when the same case with equal payloads: numbers by floating-point equality
//   (NaN equals nothing, 0 equals -0), texts and keys as the JSON layer compares them
//   (canonical equivalence), objects as maps (member order does not matter).
// - Read from and written as one bare JSON value; whole numbers a float holds exactly
//   are written as integers, others as floats; NaN and infinities cannot be written.
// - Copies share their arrays and objects (json::Value under the floating policy).
//
//   const auto hint = ScriptJSON::object({{"display", ScriptJSON::string("chips")}});
//   EXPECT_EQ(ScriptJSON::fromJson(json::parse("3.0")), ScriptJSON::number(3));
//
// A plain value: copy it to any thread.

#include "platform/json/Json.h"
#include "platform/json/Value.h"
#include "service-contract/SchemaCoding/SchemaCoding.h"

#include <QString>

#include <cstddef>
#include <utility>
#include <vector>

namespace YDScripts {

class ScriptJSON {
public:
    ScriptJSON() = default; // null

    static ScriptJSON string(QString text);
    static ScriptJSON number(double number);
    static ScriptJSON boolean(bool value);
    static ScriptJSON array(std::vector<ScriptJSON> elements);
    // Members with distinct keys.
    static ScriptJSON object(std::vector<std::pair<QString, ScriptJSON>> members);
    static ScriptJSON null() { return {}; }

    // Any JSON value; DecodingError for one nested deeper than json::maxDepth.
    static ScriptJSON fromJson(const json::Json& value);
    json::Json toJson() const;
    // A free JSON value of the service's record (SchemaCoding::AnyValue), numbers taken
    // as floats: the value fromJson gives for its JSON.
    static ScriptJSON readFrom(const json::Value& value);

    friend bool operator==(const ScriptJSON& a, const ScriptJSON& b) { return a.value_ == b.value_; }
    friend std::size_t qHash(const ScriptJSON& value, std::size_t seed = 0) { return qHash(value.value_, seed); }

private:
    explicit ScriptJSON(json::Value value) : value_(std::move(value)) {}

    json::Value value_;
};

// A `metadata` dictionary: text keys to free values, written back in the order read,
// equal as maps.
using ScriptMetadata = SchemaCoding::Map<ScriptJSON>;

} // namespace YDScripts
