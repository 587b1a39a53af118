/*
 * Wraps the JSON layer's value so that numbers read from outside are held as floats. The factories
 * build a value bottom-up from finished parts, while parsed JSON and service records each pass
 * through a conversion that applies the float policy. That shared policy is what lets values from
 * either source be compared.
 */
#include "YDScripts/model/ScriptJSON.h"

#include <cmath>

namespace YDScripts {

ScriptJSON ScriptJSON::string(QString text)
{
    return ScriptJSON(json::Value::string(std::move(text)));
}

ScriptJSON ScriptJSON::number(double number)
{
    return ScriptJSON(json::Value::number(number));
}

ScriptJSON ScriptJSON::boolean(bool value)
{
    return ScriptJSON(json::Value::boolean(value));
}

// The elements arrive by value, so their contents are moved out instead of copied; an empty vector
// gives an empty array, not null.
ScriptJSON ScriptJSON::array(std::vector<ScriptJSON> elements)
{
    json::Value::Array values;
    values.reserve(elements.size());
    for (auto& element : elements)
        values.push_back(std::move(element.value_));
    return ScriptJSON(json::Value::array(std::move(values)));
}

ScriptJSON ScriptJSON::object(std::vector<std::pair<QString, ScriptJSON>> members)
{
    json::Value::Object values;
    values.reserve(members.size());
    for (auto& [key, member] : members)
        values.emplace_back(std::move(key), std::move(member.value_));
    return ScriptJSON(json::Value::object(std::move(values)));
}

ScriptJSON ScriptJSON::fromJson(const json::Json& value)
{
    return ScriptJSON(json::Value::fromJson(value, {.numbers = json::Numbers::floating}));
}

json::Json ScriptJSON::toJson() const
{
    return value_.toJson(json::Numbers::floating);
}

namespace {

// Rebuilds arrays and objects recursively, because an integer may sit at any depth: {"a": [1,
// 2.5]} comes out with 1 as a float. Element and member order is kept.
json::Value floating(const json::Value& value)
{
    switch (value.kind()) {
    case json::Value::Kind::integer:
        if (value.isUnsignedInteger())
            return json::Value::number(static_cast<double>(value.unsignedValue()));
        return json::Value::number(static_cast<double>(value.integerValue()));
    case json::Value::Kind::number:
        // A single such number, however deeply nested, fails the whole value.
        if (!std::isfinite(value.numberValue()))
            throw json::EncodingError("a number that JSON cannot express (NaN or an infinity)");
        return value;
    case json::Value::Kind::array: {
        json::Value::Array elements;
        elements.reserve(value.arrayValue().size());
        for (const auto& element : value.arrayValue())
            elements.push_back(floating(element));
        return json::Value::array(std::move(elements));
    }
    case json::Value::Kind::object: {
        json::Value::Object members;
        members.reserve(value.objectValue().size());
        for (const auto& [key, member] : value.objectValue())
            members.emplace_back(key, floating(member));
        return json::Value::object(std::move(members));
    }
    case json::Value::Kind::boolean:
    case json::Value::Kind::string:
    case json::Value::Kind::null:
        break;
    }
    // Booleans, strings and null hold no numbers, so they pass through as they are.
    return value;
}

} // namespace

ScriptJSON ScriptJSON::readFrom(const json::Value& value)
{
    return ScriptJSON(floating(value));
}

} // namespace YDScripts
