/*
 * Keeps the script count in the defaults store; with no store, reads return nullopt and writes are
 * dropped without any error.
 */
#include "YDScripts/UserDefaultsScriptsPreferences.h"

namespace YDScripts {

std::optional<ScriptCount> UserDefaultsScriptsPreferences::scriptCount() const
{
    const auto stored = defaults ? defaults->value<qint64>(key) : std::nullopt;
    return stored ? scriptCountOf(*stored) : std::nullopt;
}

void UserDefaultsScriptsPreferences::setScriptCount(ScriptCount count)
{
    if (defaults)
        defaults->set(key, qint64(scriptNumber(count)));
}

} // namespace YDScripts
