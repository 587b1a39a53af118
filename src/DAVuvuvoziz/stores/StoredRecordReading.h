#pragma once
// Small helpers for reading and writing the records of a stored state file by hand:
// enumerations through a table of their stored words, and members read with the key
// named in any error. Shared by every queue that keeps its records in a JSON file.
//
//   constexpr std::array<std::pair<Phase, const char*>, 2> words = {{{Phase::a, "a"}, {Phase::b, "b"}}};
//   const auto phase = readMember(object, "phase", [](const json::Json& v) { return caseOf<Phase>(words, json::read<QString>(v)); });
//
// Plain functions, any thread; the readers throw json::DecodingError.

#include "platform/json/Json.h"

#include <optional>
#include <string>
#include <string_view>

#include <QLatin1String>
#include <QString>

namespace DAVuvuvoziz {

// The stored word of `value` in `words`, or "" when the table lacks it.
template <typename Words, typename E>
QString wordOf(const Words& words, E value)
{
    for (const auto& [word, raw] : words)
        if (word == value)
            return QString::fromLatin1(raw);
    return {};
}

// The value whose stored word is `raw`, or none.
template <typename E, typename Words>
std::optional<E> caseOf(const Words& words, const QString& raw)
{
    for (const auto& [word, text] : words)
        if (raw == QLatin1String(text))
            return word;
    return std::nullopt;
}

// The value at `key` read by `read`, with the key named in the error.
template <typename Read>
auto readMember(const json::Json& object, std::string_view key, Read read) -> decltype(read(object))
{
    const json::Json* value = json::member(object, key);
    if (!value)
        json::throwMissingKey(key);
    try {
        return read(*value);
    } catch (const json::DecodingError& error) {
        json::rethrowInContext("key \"" + std::string(key) + "\"", error);
    }
}

// Like readMember, for a key that may be absent (or null).
template <typename Read>
auto readOptionalMember(const json::Json& object, std::string_view key, Read read)
    -> std::optional<decltype(read(object))>
{
    const json::Json* value = json::member(object, key);
    if (!value || value->is_null())
        return std::nullopt;
    return readMember(object, key, read);
}

} // namespace DAVuvuvoziz
