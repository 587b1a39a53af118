#pragma once
// How a script deck opens: it writes a new set under an id the client chose, with a
// count and the chosen frameworks (none: the service chooses), or it shows an existing
// set, at one of its scripts when one is named. The entry model builds the first kind,
// the saved scripts list the second; the deck's model starts from it. `saved` carries
// the ready scripts of the video's sets to the deck (the remix sources of a deck of one
// card, and the used mark).
//
//   router->showDeck(ScriptsOpening{ScriptsOpening::Start::write(QUuid::createUuid(), count, std::nullopt),
//                                    ScriptSetSummary::readyScripts(sets)}, onEvent);
//
// A plain value, equal when both fields are equal.

#include "YDScripts/model/ScriptSet.h"
#include "YDScripts/model/ScriptsContext.h"

#include <QUuid>

#include <optional>
#include <vector>

namespace YDScripts {

struct ScriptsOpening {
    struct Start {
        enum class Kind { write, open };
        Kind kind = Kind::write;
        QUuid setId;
        ScriptCount count = ScriptCount::three;                       // write
        std::optional<std::vector<ScriptFrameworkPick>> frameworks;   // write
        std::optional<QUuid> scriptId;                                // open

        static Start write(QUuid setId, ScriptCount count, std::optional<std::vector<ScriptFrameworkPick>> frameworks)
        {
            return {Kind::write, setId, count, std::move(frameworks), std::nullopt};
        }
        static Start open(QUuid setId, std::optional<QUuid> scriptId)
        {
            return {Kind::open, setId, ScriptCount::three, std::nullopt, scriptId};
        }
        bool isWrite() const { return kind == Kind::write; }
        bool operator==(const Start&) const = default;
    };

    Start start;
    std::vector<ScriptSummary> saved;

    bool operator==(const ScriptsOpening&) const = default;
};

} // namespace YDScripts
