#pragma once
// The value a creator gives one script field (a product card field or a framework's
// extra field), as the service client carries it: a text, a list of texts, a toggle or
// a number (QString, QStringList, bool, double). Here
// are its operations: the cleaned form that is saved and sent, emptiness, and its JSON
// form (the bare value: a string, an array of strings, true or false, a number).
//
//   const auto kept = trimmed(ScriptFieldValue(QStringList{" a ", "", " "}));   // {"a"}
//   isEmpty(ScriptFieldValue(QString(" ")));                                  // false
//
// Reading tries a boolean, then a number, then a string, then an array of strings; null,
// an object, or an array holding anything but strings fails with json::DecodingError
// (the error of the last attempt). Equality is the variant's: same case, equal payload
// (lists item by item, numbers by floating-point equality). Pure functions; any thread.

#include "YDScripts/model/ScriptCoding.h"
#include "platform/json/Json.h"

#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <variant>

namespace YDScripts {

// A bare string, an array of strings, a boolean or a number in JSON.
using ScriptFieldValue = std::variant<QString, QStringList, bool, double>;
// Values by field key.
using ScriptFieldValues = std::map<QString, ScriptFieldValue>;

// Texts lose white space and line breaks at both ends; list items likewise, and the ones
// left empty are dropped; none when nothing is left. Toggles and numbers are unchanged.
std::optional<ScriptFieldValue> trimmed(const ScriptFieldValue& value);
// An empty text or an empty list, without trimming; toggles and numbers never are.
bool isEmpty(const ScriptFieldValue& value);
// Whether `trimmed` leaves a value: what counts as filled.
bool isFilled(const std::optional<ScriptFieldValue>& value);

// Codings for a field. Writing a number that is not finite fails with
// json::EncodingError. Read from the service's record, a value is its free JSON value
// (SchemaCoding::AnyValue) read by the same rules, and one the record does not hold
// fails as a missing key does.
struct ScriptFieldValueCoding {
    static ScriptFieldValue decode(const json::Json& value);
    static json::Json encode(const ScriptFieldValue& value);
    static void encodeTo(json::TextWriter& writer, const ScriptFieldValue& value);
    static ScriptFieldValue readFrom(const json::Value& value);
    static ScriptFieldValue readFrom(const std::optional<SchemaCoding::AnyValue>& value);
};

using OptionalScriptFieldValueCoding = OptionalOf<ScriptFieldValueCoding>;
// A JSON object of values by key.
using ScriptFieldValuesCoding = MapOf<ScriptFieldValueCoding>;
using OptionalScriptFieldValuesCoding = OptionalOf<ScriptFieldValuesCoding>;

} // namespace YDScripts
