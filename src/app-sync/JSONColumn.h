#pragma once
// Nested values of library rows (a caption look, lists of ids, an edit's options) are
// stored as JSON text in their column. A type opts in with `storedAsJSONText`; its
// column then reads and writes through the engine's JSON coding (schemas through the
// schema coding, lists of text as JSON arrays).
//
//   template <> inline constexpr bool AppSync::storedAsJSONText<Schemas::CaptionLook> = true;
//   std::optional<Schemas::CaptionLook> defaultCaptionLook;   // a TEXT column, NULL when absent
//
// Text that is not JSON of the type fails the read with sql::DecodingError.

#include "YDSync/SyncCoding.h"
#include "platform/sql/Value.h"

#include <QString>

#include <vector>

namespace AppSync {

template <class T>
inline constexpr bool storedAsJSONText = false;

template <>
inline constexpr bool storedAsJSONText<std::vector<QString>> = true;

} // namespace AppSync

namespace sql {

template <class T>
    requires AppSync::storedAsJSONText<T>
struct Coding<T> {
    static Value encode(const T& value) { return Value::text(QString::fromUtf8(YDSync::encodeJSON(value))); }
    static T decode(const Value& value)
    {
        const QString text = Coding<QString>::decode(value);
        try {
            return YDSync::decodeJSON<T>(text.toUtf8());
        } catch (const std::exception& error) {
            throw DecodingError(std::string("JSON column: ") + error.what());
        }
    }
};

} // namespace sql
