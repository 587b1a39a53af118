#pragma once
// The service sides of the scripts feature as the application hands them in: the script
// operations of one video (carried whole by the application), saving the creator profile,
// and the remembered number of scripts to write at a time.
//
//   const auto count = preferences->scriptCount();   // none: no choice yet
//
// Main thread only.

#include "PelloraCore/ScriptProfileSaving.h"
#include "PelloraCore/ScriptsAPI.h"

#include <optional>

namespace YDScripts {

// The service's script operations for one video, and saving the creator profile: the
// service client's own interfaces.
using ScriptsAPI = PelloraCore::ScriptsAPI;
using ScriptProfileSaving = PelloraCore::ScriptProfileSaving;

enum class ScriptCount { one = 1, two = 2, three = 3 };

class ScriptsPreferences {
public:
    virtual ~ScriptsPreferences() = default;
    virtual std::optional<ScriptCount> scriptCount() const = 0;
    virtual void setScriptCount(ScriptCount count) = 0;
};

} // namespace YDScripts
