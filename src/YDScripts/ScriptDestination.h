#pragma once
// Where a script used from the script deck goes: the video's script. The application
// implements it for one video; the deck asks it before replacing a script, lets it
// refuse a text, and hands it the used script once the service recorded the use.
//
//   if (destination->hasScript()) confirmReplacing();
//   if (co_await destination->accept(*script.text)) { ... record the use ...; destination->use(used); }
//
// Main thread only.

#include "YDScripts/model/Script.h"
#include "platform/runtime/Task.h"

#include <QString>

namespace YDScripts {

class ScriptDestination {
public:
    virtual ~ScriptDestination() = default;
    // The video holds a script the used one would replace.
    virtual bool hasScript() const = 0;
    // Whether the text of the script about to be used may go there.
    virtual runtime::Task<bool> accept(QString text) = 0;
    // Puts the used script's text into the video.
    virtual void use(const Script& script) = 0;
};

} // namespace YDScripts
