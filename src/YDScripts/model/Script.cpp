/*
 * Picks facts out of scripts: the claims to mark, the words a use saves and the script used last.
 * The part edit's coding hands over to SchemaCoding, so its keys are set by
 * ScriptPartEdit::coding().
 */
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
    // With text "A" and lines "Hi" and "Buy" the result is "Hi Buy"; without text it is none,
    // whatever the lines say.
    if (!text || parts.empty())
        return text;
    QStringList lines;
    for (const ScriptPart& part : parts)
        lines.push_back(part.say);
    return lines.join(QLatin1Char(' '));
}

ScriptPartEdit ScriptPartEditCoding::decode(const json::Json& value)
{
    return SchemaCoding::decode<ScriptPartEdit>(value);
}

json::Json ScriptPartEditCoding::encode(const ScriptPartEdit& value)
{
    return SchemaCoding::encode(value);
}

void ScriptPartEditCoding::encodeTo(json::TextWriter& writer, const ScriptPartEdit& value)
{
    SchemaCoding::detail::encodeTo(writer, value);
}

std::optional<QUuid> lastUsedScriptId(std::span<const ScriptUse> uses)
{
    const ScriptUse* best = nullptr;
    for (const auto& use : uses) {
        if (!use.usedAt)
            continue;
        // Strictly less, so a later entry with an equal date does not replace the one found first.
        if (!best || *best->usedAt < *use.usedAt)
            best = &use;
    }
    if (!best)
        return std::nullopt;
    return best->id;
}

} // namespace YDScripts
