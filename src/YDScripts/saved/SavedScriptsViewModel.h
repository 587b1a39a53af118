#pragma once
// The saved scripts list of one video: the sets the service wrote for it, page by page in
// the service's order (a set already listed keeps its place and content when a later
// page brings it again), one row per ready script. A row opens the deck at its script,
// with every ready script listed handed over; whatever that deck reports goes to whoever
// opened the list, and the list then loads again from its first page.
//
//   auto saved = std::make_shared<SavedScriptsViewModel>(api, describe, router, onEvent);
//   saved->load(std::nullopt);   // the first page
//   saved->loadMore();           // the page after the last one, when there is one
//
// Main thread only; made with std::make_shared; nothing persists. At most one page is
// asked for at a time (a later ask while one runs is dropped); a deck event cancels the
// running one, whose answer then changes nothing. The page request holds the model
// weakly.

#include "RUZadedaDUR/APIFailure.h"
#include "YDScripts/ScriptsAPI.h"
#include "YDScripts/ScriptsDeckEvent.h"
#include "YDScripts/ScriptsNotice.h"
#include "YDScripts/ScriptsRouting.h"
#include "YDScripts/model/ScriptSet.h"
#include "platform/runtime/Subject.h"
#include "platform/runtime/Task.h"

#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace YDScripts {

class SavedScriptsViewModel final : public std::enable_shared_from_this<SavedScriptsViewModel> {
public:
    struct State {
        std::vector<ScriptSetSummary> sets; // as they arrived
        // The next page's cursor as the last page gave it; none at the end or before the
        // first page.
        std::optional<QString> next;
        bool isLoading = false;
        std::optional<ScriptsNotice> notice;

        // The script used last among every listed ready script (newest first on equal
        // dates); none when none was used.
        std::optional<QUuid> usedScriptId() const;
        bool operator==(const State&) const = default;
    };

    SavedScriptsViewModel(std::shared_ptr<ScriptsAPI> api,
                          std::function<QString(const RUZadedaDUR::APIFailure&)> describeFailure,
                          std::weak_ptr<ScriptsRouting> router, std::function<void(ScriptsDeckEvent)> onEvent);
    ~SavedScriptsViewModel();

    State state() const { return state_.value(); }
    runtime::Publisher<State> statePublisher() const { return state_.publisher(); }

    // One page after `cursor` (none: the first); nothing while a page is being asked for.
    void load(std::optional<QString> cursor);
    // The page after the last one; nothing without one.
    void loadMore();
    // Opens the deck at the script, in the first listed set that holds it.
    void open(const ScriptSummary& script);
    // What an opened deck reported: passed on, then the list loads again from the start.
    void deckReported(const ScriptsDeckEvent& event);

    // The rows of a set: its ready scripts in its own order.
    static std::vector<ScriptSummary> readyScripts(const ScriptSetSummary& set);

private:
    void setState(State state) { state_.send(std::move(state)); }

    runtime::CurrentValueSubject<State> state_;
    const std::shared_ptr<ScriptsAPI> api_;
    const std::function<QString(const RUZadedaDUR::APIFailure&)> describeFailure_;
    const std::weak_ptr<ScriptsRouting> router_;
    const std::function<void(ScriptsDeckEvent)> onEvent_;
    std::optional<runtime::TaskHandle<void>> loading_;
};

} // namespace YDScripts
