/*
 * Looks up a beat's cue hint in its free metadata, treating an absent key and a value of another
 * type alike.
 */
#include "YDScripts/model/ScriptFrameworkDefinition.h"

#include "YDScripts/model/ProductCardDefinition.h"

YDSCRIPTS_CODING_INSTANTIATE(YDScripts::ScriptFrameworkDefinition);
YDSCRIPTS_CODING_INSTANTIATE(YDScripts::ProductCardDefinition);

namespace YDScripts {

std::optional<QString> ScriptBeat::cueHint() const
{
    const ScriptJSON* hint = metadata.find(QStringLiteral("cue_hint"));
    if (!hint)
        return std::nullopt;
    // ScriptJSON offers no typed access, so the value is converted to JSON to test its type and
    // take its text.
    const json::Json value = hint->toJson();
    if (!value.is_string())
        return std::nullopt;
    return QString::fromStdString(value.get<std::string>());
}

} // namespace YDScripts
