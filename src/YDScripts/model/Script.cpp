#include "YDScripts/model/Script.h"

#include <QStringList>

YDSCRIPTS_CODING_INSTANTIATE(YDScripts::ScriptPart);
YDSCRIPTS_CODING_INSTANTIATE(YDScripts::Script);

namespace YDScripts {

bool isMarked(ScriptFlag flag)
{
    return flag == ScriptFlag::promiseClaim || flag == ScriptFlag::medicalClaim;
}

std::vector<ScriptFlag> ScriptPart::markedFlags() const
{
    std::vector<ScriptFlag> marked;
    for (const auto flag : flags)
        if (isMarked(flag))
            marked.push_back(flag);
    return marked;
}

std::optional<QString> Script::usedText() const
{
    if (!text || parts.empty())
        return text;
    QStringList lines;
    for (const ScriptPart& part : parts)
        lines.push_back(part.say);
    return lines.join(QLatin1Char(' '));
}

ScriptPartEdit ScriptPartEditCoding::decode(const json::Json& value)
{
    ScriptPartEdit edit;
    edit.id = QString::fromStdString(json::require<std::string>(value, "id"));
    edit.say = QString::fromStdString(json::require<std::string>(value, "say"));
    if (const auto overlay = json::optional<std::string>(value, "overlay"))
        edit.overlay = QString::fromStdString(*overlay);
    return edit;
}

json::Json ScriptPartEditCoding::encode(const ScriptPartEdit& value)
{
    json::Json object = json::Json::object();
    object["id"] = value.id.toStdString();
    object["say"] = value.say.toStdString();
    if (value.overlay)
        object["overlay"] = value.overlay->toStdString();
    return object;
}

void ScriptPartEditCoding::encodeTo(json::TextWriter& writer, const ScriptPartEdit& value)
{
    writer.value(encode(value));
}

std::optional<QUuid> lastUsedScriptId(std::span<const ScriptUse> uses)
{
    const ScriptUse* best = nullptr;
    for (const auto& use : uses) {
        if (!use.usedAt)
            continue;
        if (!best || *best->usedAt < *use.usedAt)
            best = &use;
    }
    if (!best)
        return std::nullopt;
    return best->id;
}

} // namespace YDScripts
