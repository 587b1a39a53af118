/*
 * Gathers pages of script sets into one published state and hands their ready scripts to a deck.
 * load spawns a task that asks the API for one page, merges the answer into the state as it stands
 * after the wait and publishes it; loadMore feeds the stored cursor back into load. open gives the
 * router a callback that leads to deckReported, which empties the list and loads again. loading_
 * is both the handle to cancel and the mark that a page is running.
 */
#include "YDScripts/saved/SavedScriptsViewModel.h"

#include "RUZadedaDUR/APIAttempt.h"

#include <QSet>

#include <algorithm>

namespace YDScripts {

using RUZadedaDUR::APIFailure;

std::optional<QUuid> SavedScriptsViewModel::State::usedScriptId() const
{
    return lastUsedScriptId(ScriptSetSummary::readyScripts(sets));
}

SavedScriptsViewModel::SavedScriptsViewModel(std::shared_ptr<ScriptsAPI> api,
                                             std::function<QString(const APIFailure&)> describeFailure,
                                             std::weak_ptr<ScriptsRouting> router,
                                             std::function<void(ScriptsDeckEvent)> onEvent)
    : state_(State{}),
      api_(std::move(api)),
      describeFailure_(std::move(describeFailure)),
      router_(std::move(router)),
      onEvent_(std::move(onEvent))
{
}

SavedScriptsViewModel::~SavedScriptsViewModel()
{
    if (loading_)
        loading_->cancel();
}

std::vector<ScriptSummary> SavedScriptsViewModel::readyScripts(const ScriptSetSummary& set)
{
    // The set's own order is kept, and a set with nothing ready gives an empty vector.
    std::vector<ScriptSummary> ready;
    std::copy_if(set.scripts.begin(), set.scripts.end(), std::back_inserter(ready),
                 [](const ScriptSummary& script) { return script.state == ScriptState::ready; });
    return ready;
}

void SavedScriptsViewModel::load(std::optional<QString> cursor)
{
    if (loading_)
        return;
    State next = state();
    next.isLoading = true;
    setState(next);
    next.notice.reset();
    setState(next);
    loading_ = runtime::spawnOnMain([weak = weak_from_this(), cursor = std::move(cursor)]() -> runtime::Task<void> {
        // A model gone before the task starts leaves nothing to do.
        const auto self = weak.lock();
        if (!self || runtime::isCancelled())
            co_return;
        const auto outcome = co_await RUZadedaDUR::attempt(self->api_->sets(cursor));
        // A list reset while this page was on its way: the answer is dropped, and the
        // running page is the new one.
        if (runtime::isCancelled())
            co_return;
        State done = self->state();
        if (const auto* failure = std::get_if<APIFailure>(&outcome)) {
            // The sets and the cursor stay as they were, so loadMore after a failed later page
            // asks for that same page again.
            done.notice = ScriptsNotice::other(self->describeFailure_ ? self->describeFailure_(*failure) : QString());
        } else {
            const ScriptSetPage& page = std::get<ScriptSetPage>(outcome);
            QSet<QUuid> listed;
            for (const ScriptSetSummary& set : done.sets)
                listed.insert(set.id);
            // With A and B listed, a page of B and C adds C alone, giving A, B, C.
            for (const ScriptSetSummary& set : page.sets)
                if (!listed.contains(set.id))
                    done.sets.push_back(set);
            done.next = page.next;
        }
        done.isLoading = false;
        // Cleared before the state goes out, so whoever answers that state with loadMore is not
        // turned away by the check at the top of load.
        self->loading_.reset();
        self->setState(std::move(done));
    });
}

void SavedScriptsViewModel::loadMore()
{
    if (const std::optional<QString> next = state().next)
        load(next);
}

void SavedScriptsViewModel::open(const ScriptSummary& script)
{
    const State current = state();
    // The iterator points into current, a copy of the state, so that copy has to live until
    // showDeck has its arguments.
    const auto set = std::find_if(current.sets.begin(), current.sets.end(), [&](const ScriptSetSummary& candidate) {
        return std::any_of(candidate.scripts.begin(), candidate.scripts.end(),
                           [&](const ScriptSummary& listed) { return listed.id == script.id; });
    });
    if (set == current.sets.end())
        return;
    const std::shared_ptr<ScriptsRouting> router = router_.lock();
    if (!router)
        return;
    router->showDeck(ScriptsOpening{ScriptsOpening::Start::open(set->id, script.id),
                                    ScriptSetSummary::readyScripts(current.sets)},
                     [weak = weak_from_this()](ScriptsDeckEvent event) {
                         if (const auto self = weak.lock())
                             self->deckReported(event);
                     });
}

void SavedScriptsViewModel::deckReported(const ScriptsDeckEvent& event)
{
    if (onEvent_)
        onEvent_(event);
    // Without the reset, the load at the end would return at once.
    if (loading_) {
        loading_->cancel();
        loading_.reset();
    }
    // load skips ids already listed, so sets that stayed here would keep their old content after
    // the reload.
    State next = state();
    next.sets.clear();
    next.next.reset();
    next.isLoading = false;
    setState(std::move(next));
    load(std::nullopt);
}

} // namespace YDScripts
