#pragma once
// The remembered number of scripts to write at a time, as one integer under a key of a
// defaults store: 1, 2 and 3 read as one, two and three scripts; anything else (or no
// value) reads as no choice.
//
//   auto preferences = std::make_shared<UserDefaultsScriptsPreferences>(defaults, QStringLiteral("scripts.count"));
//
// Main thread only.

#include "YDScripts/ScriptsServices.h"
#include "platform/defaults/Defaults.h"

#include <QString>

#include <memory>

namespace YDScripts {

class UserDefaultsScriptsPreferences final : public ScriptsPreferences {
public:
    UserDefaultsScriptsPreferences(std::shared_ptr<defaults::Store> defaults, QString key)
        : defaults(std::move(defaults)), key(std::move(key))
    {
    }

    std::optional<ScriptCount> scriptCount() const override;
    void setScriptCount(ScriptCount count) override;

    const std::shared_ptr<defaults::Store> defaults;
    const QString key;
};

} // namespace YDScripts
