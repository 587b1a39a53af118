#pragma once
// Small helpers of the schema tests: a JSON fixture changed at a few places, and whether
// (and why) a schema reads a value.

#include "service-contract/SchemaCoding/SchemaCoding.h"

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace PelloraAPIContract::testing {

using json::Json;

// `base` with the changes applied: each JSON pointer set to the parsed value, or removed
// when the value is "<remove>".
inline Json changed(const Json& base, std::initializer_list<std::pair<const char*, const char*>> changes)
{
    Json value = base;
    for (const auto& [pointer, text] : changes) {
        const Json::json_pointer at(pointer);
        if (std::string_view(text) == "<remove>")
            value[at.parent_pointer()].erase(at.back());
        else
            value[at] = json::parse(text);
    }
    return value;
}

// The text of the decoding failure, or "" when the value reads.
template <typename T>
std::string failureOf(const Json& value)
{
    try {
        (void)SchemaCoding::decode<T>(value);
    } catch (const json::DecodingError& error) {
        return error.what();
    }
    return {};
}

template <typename T>
bool reads(const Json& value)
{
    return failureOf<T>(value).empty();
}

// The keys of an object in their order.
inline std::vector<std::string> keysOf(const Json& object)
{
    std::vector<std::string> keys;
    for (auto it = object.begin(); it != object.end(); ++it)
        keys.push_back(it.key());
    return keys;
}

} // namespace PelloraAPIContract::testing
