#include "YDScripts/model/ScriptJSON.h"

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

} // namespace YDScripts
