#pragma once
// The service sides of the scripts feature besides its script operations (ScriptsAPI.h):
// saving the creator profile (the service client's own interface) and the remembered
// number of scripts to write at a time.
//
//   const auto count = preferences->scriptCount();   // none: no choice yet
//   preferences->setScriptCount(ScriptCount::two);
//
// Main thread only.

#include "PelloraCore/account/ScriptProfileSaving.h"
#include "YDScripts/ScriptsAPI.h"
#include "YDScripts/model/ScriptSet.h"

#include <optional>

namespace YDScripts {

// Saving the creator profile: the service client's interface (`save`), which answers the
// profile as the service stored it and fails with APIFailure.
using ScriptProfileSaving = PelloraCore::ScriptProfileSaving;

class ScriptsPreferences {
public:
    virtual ~ScriptsPreferences() = default;
    // The count the creator last chose; none when nothing (valid) is remembered.
    virtual std::optional<ScriptCount> scriptCount() const = 0;
    virtual void setScriptCount(ScriptCount count) = 0;
};

} // namespace YDScripts
