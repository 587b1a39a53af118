#pragma once
// Where a script used from the script deck goes, and the script itself. The application
// implements the destination for one video; the deck asks it before replacing a script,
// lets it refuse, and hands it the used script after the use was reported.
//
//   if (destination->hasScript()) confirmReplacing();
//   if (co_await destination->accept(script.text.value_or(""))) { report(); destination->use(script); }
//
// Main thread only.

#include "platform/runtime/Task.h"

#include <QString>

#include <optional>

namespace YDScripts {

// A written script; only what the destination reads of it.
struct Script {
    std::optional<QString> text;
    bool operator==(const Script&) const = default;
};

class ScriptDestination {
public:
    virtual ~ScriptDestination() = default;
    // The destination holds a script the used one would replace.
    virtual bool hasScript() const = 0;
    // Whether the script about to be used may go there.
    virtual runtime::Task<bool> accept(QString text) = 0;
    virtual void use(const Script& script) = 0;
};

} // namespace YDScripts
