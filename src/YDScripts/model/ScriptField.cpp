/*
 * Works out what an editor applies to a field from the field's own limits, metadata, kind and
 * options. A value the service states wins, and a default chosen here fills the gap. Nothing is
 * stored, so each call reflects the members as they are then.
 */
#include "YDScripts/model/ScriptField.h"

#include <algorithm>
#include <limits>

YDSCRIPTS_CODING_INSTANTIATE(YDScripts::ScriptField);

namespace YDScripts {

namespace {

// Clamping happens in 64 bits, before the narrowing, so the cast cannot wrap: 3000000000 gives
// 2147483647 and -1 gives 0.
int clamped(std::int64_t limit)
{
    return static_cast<int>(std::clamp<std::int64_t>(limit, 0, std::numeric_limits<int>::max()));
}

} // namespace

ScriptField::Display ScriptField::display() const
{
    if (const ScriptJSON* hint = metadata.find(QStringLiteral("display"))) {
        if (*hint == ScriptJSON::string(QStringLiteral("chips")))
            return Display::chips;
        if (*hint == ScriptJSON::string(QStringLiteral("menu")))
            return Display::menu;
    }
    return options.size() > 5 ? Display::menu : Display::chips;
}

int ScriptField::lengthLimit() const
{
    if (limits.maxLength)
        return clamped(*limits.maxLength);
    return kind == ScriptFieldKind::paragraph ? 2000 : 200;
}

int ScriptField::itemLimit() const
{
    if (limits.maxItems)
        return clamped(*limits.maxItems);
    if (kind == ScriptFieldKind::multiChoice)
        return clamped(static_cast<std::int64_t>(options.size()));
    return 10;
}

} // namespace YDScripts
