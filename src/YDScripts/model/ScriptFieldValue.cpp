/*
 * Cleans, tests and converts a field value, choosing the path by the variant's held case or by the
 * JSON kind. Reading has two entrances, parsed JSON and the service record's free value, and both
 * turn integers into double, so a field value has a single number form. Writing has two exits, a
 * JSON tree and a text writer, which share one check on numbers. The functions keep no state and
 * can be called in any order.
 */
#include "YDScripts/model/ScriptFieldValue.h"

#include <cmath>

namespace YDScripts {

namespace {

// The value must already be known to be a string, since get_ref throws on another type. The length
// is passed along, so a text with an embedded NUL character is not cut short.
QString text(const json::Json& value)
{
    const auto& utf8 = value.get_ref<const std::string&>();
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// JSON has no form for NaN or an infinity, so both writing paths call this before the number goes
// out.
void requireFinite(double number)
{
    if (!std::isfinite(number))
        throw json::EncodingError("a field value that is not a finite number");
}

} // namespace

// White space inside a text stays: " a  b " becomes "a  b". The input is left untouched, and a
// list may come back shorter, so item indexes do not carry over.
std::optional<ScriptFieldValue> trimmed(const ScriptFieldValue& value)
{
    if (const auto* held = std::get_if<QString>(&value)) {
        QString kept = held->trimmed();
        if (kept.isEmpty())
            return std::nullopt;
        return ScriptFieldValue(std::move(kept));
    }
    if (const auto* held = std::get_if<QStringList>(&value)) {
        QStringList kept;
        for (const auto& item : *held)
            if (QString cleaned = item.trimmed(); !cleaned.isEmpty())
                kept.push_back(std::move(cleaned));
        if (kept.isEmpty())
            return std::nullopt;
        return ScriptFieldValue(std::move(kept));
    }
    return value;
}

bool isEmpty(const ScriptFieldValue& value)
{
    if (const auto* held = std::get_if<QString>(&value))
        return held->isEmpty();
    if (const auto* held = std::get_if<QStringList>(&value))
        return held->isEmpty();
    return false;
}

// Differs from `isEmpty` on blanks: " " is not empty, yet it is not filled. A toggle set to false
// and the number 0 both count as filled, because trimming returns them unchanged.
bool isFilled(const std::optional<ScriptFieldValue>& value)
{
    return value && trimmed(*value).has_value();
}

ScriptFieldValue ScriptFieldValueCoding::decode(const json::Json& value)
{
    if (value.is_boolean())
        return value.get<bool>();
    if (value.is_number())
        return value.get<double>();
    if (value.is_string())
        return text(value);
    // Being last, this check reports on null and objects too, so their error speaks of an array of
    // strings.
    if (!value.is_array())
        json::throwExpected("array of strings", value);
    QStringList items;
    items.reserve(static_cast<qsizetype>(value.size()));
    // The first item that is not a string fails the whole list, with its zero-based index as
    // context: ["a", 3] fails at "index 1".
    for (std::size_t index = 0; index < value.size(); ++index) {
        if (!value[index].is_string())
            json::rethrowInContext("index " + std::to_string(index),
                                   json::DecodingError("expected string, found " + json::describe(value[index])));
        items.push_back(text(value[index]));
    }
    return items;
}

ScriptFieldValue ScriptFieldValueCoding::readFrom(const json::Value& value)
{
    switch (value.kind()) {
    case json::Value::Kind::boolean:
        return value.boolValue();
    case json::Value::Kind::integer:
        // Unsigned integers are read through their own accessor, since one above
        // 9223372036854775807 does not fit a signed 64-bit integer.
        if (value.isUnsignedInteger())
            return static_cast<double>(value.unsignedValue());
        return static_cast<double>(value.integerValue());
    case json::Value::Kind::number:
        // An in-memory value can hold NaN or an infinity although JSON text cannot, so the check
        // is made here as well.
        if (!std::isfinite(value.numberValue()))
            throw json::EncodingError("a number that JSON cannot express (NaN or an infinity)");
        return value.numberValue();
    case json::Value::Kind::string:
        return value.stringValue();
    case json::Value::Kind::array: {
        const auto& elements = value.arrayValue();
        QStringList items;
        items.reserve(static_cast<qsizetype>(elements.size()));
        for (std::size_t index = 0; index < elements.size(); ++index) {
            if (elements[index].kind() != json::Value::Kind::string)
                json::rethrowInContext("index " + std::to_string(index), json::DecodingError("expected string"));
            items.push_back(elements[index].stringValue());
        }
        return items;
    }
    // Both kinds leave the switch for the shared error below it.
    case json::Value::Kind::object:
    case json::Value::Kind::null:
        break;
    }
    throw json::DecodingError("expected array of strings");
}

ScriptFieldValue ScriptFieldValueCoding::readFrom(const std::optional<SchemaCoding::AnyValue>& value)
{
    // A missing value is told apart from a present null: this error says a value was expected,
    // while null gets the array error of the other overload.
    if (!value)
        throw json::DecodingError("expected a value");
    return readFrom(*value);
}

json::Json ScriptFieldValueCoding::encode(const ScriptFieldValue& value)
{
    if (const auto* held = std::get_if<QString>(&value))
        return held->toStdString();
    if (const auto* held = std::get_if<QStringList>(&value)) {
        json::Json list = json::Json::array();
        for (const auto& item : *held)
            list.push_back(item.toStdString());
        return list;
    }
    if (const auto* held = std::get_if<bool>(&value))
        return *held;
    // The three other cases have returned by now, so this std::get finds a double.
    const double number = std::get<double>(value);
    requireFinite(number);
    return number;
}

void ScriptFieldValueCoding::encodeTo(json::TextWriter& writer, const ScriptFieldValue& value)
{
    if (const auto* held = std::get_if<QString>(&value)) {
        writer.string(QStringView(*held));
    } else if (const auto* list = std::get_if<QStringList>(&value)) {
        writer.beginArray();
        for (const auto& item : *list)
            writer.string(QStringView(item));
        writer.endArray();
    } else if (const auto* toggle = std::get_if<bool>(&value)) {
        writer.boolean(*toggle);
    } else {
        const double number = std::get<double>(value);
        // Checked before the writer is handed the number, so a failing one adds nothing to the
        // output.
        requireFinite(number);
        writer.number(number);
    }
}

} // namespace YDScripts
