#pragma once
// Lossy: one value of a list that may fail to read without failing the list. Reading a
// `Lossy<T>` reads a T from the very JSON value at its place and keeps it, or keeps
// nothing when that fails for any reading reason; it never fails itself, so the list
// around it moves on to its next entry. It is only ever read, never written.
//
// `LossyList<T>` is the coding of such a list for a field: the key must hold a JSON array
// (missing, null or anything else fails), and the entries that read are kept in order
// while the others are dropped without a trace. It writes the kept entries as an
// ordinary array. Read from the service's record, it keeps the record's entries that
// read as a T the same way.
//
//   SchemaCoding::from<&Schemas::ProductCardDefinition::fields, LossyList<ScriptField>>(&ProductCardDefinition::fields),
//
// Pure functions; any thread.

#include "platform/json/Json.h"
#include "service-contract/SchemaCoding/SchemaCoding.h"

#include <optional>
#include <vector>

namespace YDScripts {

template <typename T>
struct Lossy {
    std::optional<T> value;

    static Lossy decode(const json::Json& json)
    {
        try {
            return {SchemaCoding::decode<T>(json)};
        } catch (const json::DecodingError&) {
            return {};
        }
    }
};

template <typename T>
struct LossyList {
    static std::vector<T> decode(const json::Json& value)
    {
        if (!value.is_array())
            json::throwExpected("array", value);
        std::vector<T> kept;
        kept.reserve(value.size());
        for (const auto& entry : value)
            if (auto read = Lossy<T>::decode(entry).value)
                kept.push_back(std::move(*read));
        return kept;
    }
    static json::Json encode(const std::vector<T>& value) { return SchemaCoding::encode(value); }
    static void encodeTo(json::TextWriter& writer, const std::vector<T>& value)
    {
        SchemaCoding::detail::encodeTo(writer, value);
    }
    template <typename Source>
    static std::vector<T> readFrom(const std::vector<Source>& source)
    {
        std::vector<T> kept;
        kept.reserve(source.size());
        for (const auto& entry : source) {
            try {
                kept.push_back(SchemaCoding::readFrom<T>(entry));
            } catch (const json::DecodingError&) {
            }
        }
        return kept;
    }
};

} // namespace YDScripts
