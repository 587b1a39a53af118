// The deck's requests: writing a set and following it while it is written, reading an
// opened set, Try Again, rewrites and remixes with the following of the new script, line
// edits and use. Each runs as a task on the main thread that holds the model weakly: it
// locks the model only between its suspensions, so a closed deck is released at once
// and the task ends at its next step without effect.
#include "YDScripts/deck/ScriptSetViewModel.h"

#include "RUZadedaDUR/APIAttempt.h"
#include "edit-model/YDVideoEditModel/Text.h"

#include <algorithm>
#include <functional>

namespace YDScripts {

using RUZadedaDUR::APIFailure;
using RUZadedaDUR::attempt;

namespace {

bool hasCode(const APIFailure& failure, const char* code)
{
    return failure.code() == QLatin1String(code);
}

// The write's own failures, by the service's code.
ScriptsNotice writeNotice(const APIFailure& failure, const QString& described)
{
    if (hasCode(failure, "framework_changed"))
        return ScriptsNotice::frameworksChanged();
    if (hasCode(failure, "product_incomplete"))
        return ScriptsNotice::productIncomplete();
    if (hasCode(failure, "prompt_blocked"))
        return ScriptsNotice::blocked();
    // An unlisted code ends up as the described failure, which `recovery()` answers with Try
    // Again. Blocked and incomplete lead to editing the product instead, and changed frameworks
    // offer no recovery.
    return ScriptsNotice::other(described);
}

} // namespace

// What a request task carries: the model, weakly, and what it calls, strongly (they do
// not hold the model).
struct ScriptSetViewModel::Request {
    // Weak so that the model's destructor can run while a request is suspended; it is that
    // destructor which cancels reading, writing and revising.
    std::weak_ptr<ScriptSetViewModel> model;
    std::shared_ptr<ScriptsAPI> api;
    std::function<runtime::Task<void>(std::chrono::milliseconds)> wait;
    std::function<QDateTime()> now;

    // Copies everything out of the model at once, so the task can call the service and the clock
    // without locking the model first. `self` comes from `shared_from_this()`, so the model must
    // already be owned by a shared_ptr when a request starts.
    explicit Request(const std::shared_ptr<ScriptSetViewModel>& self)
        : model(self), api(self->api_), wait(self->wait_), now(self->now_)
    {
    }

    // The model when the task may go on: not cancelled, and the model still there.
    std::shared_ptr<ScriptSetViewModel> live() const
    {
        // Asked again after a suspension, since the deck may have closed in the meantime.
        // `refetch`, `edit` and `use` lock `model` directly and so do not look at cancellation.
        if (runtime::isCancelled())
            return nullptr;
        return model.lock();
    }

    // The 3-second pause; false when the task is cancelled before, during or after it.
    runtime::Task<bool> pause() const
    {
        if (!live())
            co_return false;
        try {
            // Without a `wait` function there is no delay and the next step follows at once. The
            // qualified name is needed because this method hides the model's `pause` duration.
            if (wait)
                co_await wait(ScriptSetViewModel::pause);
        } catch (const runtime::CancellationError&) {
            // Cancellation becomes an ordinary false, so callers can end with a plain co_return;
            // other exceptions pass through.
            co_return false;
        }
        co_return live() != nullptr;
    }

    // With no clock there is no time limit: a following then ends through an answer, failed reads,
    // cancellation or a closed deck.
    bool withinLimit(const QDateTime& start) const
    {
        return !now || start.msecsTo(now()) < ScriptSetViewModel::followLimit.count();
    }

    QDateTime startTime() const { return now ? now() : QDateTime(); }

    // Reads the set every 3 seconds (at once first, without `pauseFirst`) until
    // `answered` is done with an answer, or the following ends: after 150 seconds, or on
    // a failed read that is not to be tried again soon or that follows two failed reads;
    // `giveUp` is handed the notice that says which.
    runtime::Task<void> follow(QUuid setId, bool pauseFirst,
                               std::function<bool(ScriptSetViewModel&, const ScriptSet&)> answered,
                               std::function<void(ScriptSetViewModel&, ScriptsNotice)> giveUp) const
    {
        // Taken before the first pause, so that pause counts towards the limit.
        const QDateTime start = startTime();
        int failedReads = 0;
        for (bool first = true;; first = false) {
            if (!live())
                co_return;
            if ((pauseFirst || !first) && !co_await pause())
                co_return;
            const auto read = co_await attempt(api->set(setId));
            // The model is locked only after the read and let go at the end of the loop body, so
            // nothing holds it during the pause.
            const auto self = live();
            if (!self)
                co_return;
            if (const auto* set = std::get_if<ScriptSet>(&read)) {
                if (answered(*self, *set))
                    co_return;
                // Only failures in a row count: after two failed reads, a good one and another
                // failure the count is 1 and the following goes on.
                failedReads = 0;
            } else {
                const auto& failure = std::get<APIFailure>(read);
                // The count is tested before it grows: the first two failures raise it to 1 and 2,
                // and the third in a row finds 2 and gives up. A verdict other than retrySoon
                // gives up at the first failure.
                if (failure.verdict() != APIFailure::Verdict::retrySoon || failedReads >= 2) {
                    giveUp(*self, ScriptsNotice::other(self->describe(failure)));
                    co_return;
                }
                ++failedReads;
            }
            // Tested after the read, so at least one read is made and an answer that comes in past
            // the limit still counts. If the test passes at 149 seconds, a pause and one more read
            // follow before giving up.
            if (!withinLimit(start)) {
                giveUp(*self, ScriptsNotice::couldntWrite());
                co_return;
            }
        }
    }

    // A set the service is writing, until it is written or failed.
    runtime::Task<void> followSet(QUuid setId, bool pauseFirst) const
    {
        // `follow` takes both functions by value, so its coroutine still has them after this plain
        // function has returned the task.
        return follow(
            setId, pauseFirst,
            [](ScriptSetViewModel& deck, const ScriptSet& set) {
                switch (set.state) {
                case ScriptState::writing:
                    return false;
                case ScriptState::ready:
                    deck.show(set, std::nullopt);
                    return true;
                case ScriptState::failed:
                    break;
                }
                deck.fail(set);
                return true;
            },
            [](ScriptSetViewModel& deck, ScriptsNotice notice) { deck.failPhase(std::move(notice)); });
    }

    // Sends the set, follows it while the service is writing, and puts the result or the failure
    // into the phase. At most two sends are made, both with the same `setId`: if the first arrived
    // but its answer was lost, the second can come back as id_taken and lead to that same set
    // instead of starting another.
    runtime::Task<void> write(QUuid setId, ScriptCount count,
                              std::optional<std::vector<ScriptFrameworkPick>> frameworks) const
    {
        auto outcome = co_await attempt(api->write(setId, count, frameworks));
        if (const auto* failure = std::get_if<APIFailure>(&outcome); failure && failure->isWorthSendingAgain()) {
            if (!co_await pause())
                co_return;
            outcome = co_await attempt(api->write(setId, count, frameworks));
        }
        if (!live())
            co_return;
        if (const auto* failure = std::get_if<APIFailure>(&outcome)) {
            if (hasCode(*failure, "id_taken")) {
                // An earlier send under this id arrived: its set is there to follow.
                co_await followSet(setId, false);
            } else if (const auto self = live()) {
                self->failPhase(writeNotice(*failure, self->describe(*failure)));
            }
        } else {
            const auto& set = std::get<ScriptSet>(outcome);
            if (set.state == ScriptState::writing) {
                // The service has only just answered, so the first read waits one pause. After
                // id_taken the set may already be finished, so there it is read at once.
                co_await followSet(set.id, true);
            } else if (const auto self = live()) {
                if (set.state == ScriptState::ready)
                    self->show(set, std::nullopt);
                else
                    self->fail(set);
            }
        }
        // Clearing `writing_` lets `recover()` start another write, as it returns early while one
        // is set. The event goes out after a failure too. A cancelled task skips both, and
        // `stop()` clears the handle and reports in its place.
        if (const auto self = live()) {
            self->writing_.reset();
            self->report(ScriptsDeckEvent::changed());
        }
    }

    // Opens a set that already exists, on the card that holds `scriptId` when it is ready. A
    // failed read gets the kind of notice that offers Try Again, and `recover()` then reads the
    // set once more.
    runtime::Task<void> read(QUuid setId, std::optional<QUuid> scriptId) const
    {
        const auto outcome = co_await attempt(api->set(setId));
        const auto self = live();
        if (!self)
            co_return;
        if (const auto* failure = std::get_if<APIFailure>(&outcome)) {
            self->failPhase(ScriptsNotice::other(self->describe(*failure)));
            co_return;
        }
        const auto& set = std::get<ScriptSet>(outcome);
        switch (set.state) {
        case ScriptState::writing:
            co_await followSet(set.id, true);
            co_return;
        case ScriptState::ready:
            self->show(set, scriptId);
            co_return;
        case ScriptState::failed:
            self->fail(set);
            co_return;
        }
    }

    // The script's set read again after "script_changed": the deck takes it in, and the
    // script's current version is the answer; none when the read fails or lacks it.
    runtime::Task<std::optional<Script>> refetch(Script script) const
    {
        const auto outcome = co_await attempt(api->set(script.setId));
        const auto self = model.lock();
        if (!self)
            co_return std::nullopt;
        const auto* set = std::get_if<ScriptSet>(&outcome);
        if (!set)
            co_return std::nullopt;
        // Passing the shown ids keeps the cards on the versions they show, including one reached
        // by undo, while the scripts' contents are renewed.
        self->install(*set, self->shownIds());
        for (const auto& held : set->scripts)
            if (held.id == script.id)
                co_return held;
        co_return std::nullopt;
    }

    // After the first "script_changed" of a request: the script as the service holds it
    // now (the deck takes its set in), to send once more with; none otherwise.
    runtime::Task<std::optional<Script>> freshAfterChange(const Script& script, const APIFailure& failure,
                                                          bool& refetched) const
    {
        // `refetched` lives in the caller's frame and allows one fresh copy per request: a second
        // script_changed gets none here and ends as a failure. The references stay valid because
        // the callers await this call directly.
        if (!hasCode(failure, "script_changed") || refetched)
            co_return std::nullopt;
        auto fresh = co_await refetch(script);
        refetched = fresh.has_value();
        co_return fresh;
    }

    // The new script of a rewrite or remix, in the set of the script it came from, until
    // it is there and written.
    runtime::Task<void> followScript(QUuid id, QUuid setId, bool pauseFirst) const
    {
        return follow(
            setId, pauseFirst,
            [id](ScriptSetViewModel& deck, const ScriptSet& set) {
                const auto found = std::find_if(set.scripts.begin(), set.scripts.end(),
                                                [&](const Script& script) { return script.id == id; });
                // The set may not list the new script yet, so a missing one counts as still being
                // written.
                if (found == set.scripts.end() || found->state == ScriptState::writing)
                    return false;
                // A failed script ends the following as well; `takeRevised` tells it from a ready
                // one.
                deck.takeRevised(*found);
                return true;
            },
            [](ScriptSetViewModel& deck, ScriptsNotice notice) { deck.reviseNotice(std::move(notice)); });
    }

    // Sends a rewrite or remix, each time under the one `id` made in `sendRevise()`. There are at
    // most three sends: the first, one after a pause for a failure worth repeating, and one with
    // the fresh script after script_changed. If script_changed comes first there are only two,
    // because the refetch has already raised `attempts` to 2 and the `attempts <= 1` test no
    // longer passes.
    runtime::Task<void> revise(ReviseKind kind, QUuid id, std::optional<QStringList> change, std::vector<QUuid> sourceIds,
                               std::optional<QString> instructions, Script script) const
    {
        int attempts = 1;
        bool refetched = false;
        for (;;) {
            const auto outcome = co_await attempt(
                kind == ReviseKind::rewrite
                    ? api->rewrite(id, script, script.revision, change, instructions)
                    : api->remix(id, script, script.revision, change, sourceIds, instructions));
            if (!live())
                co_return;
            if (const auto* revised = std::get_if<Script>(&outcome)) {
                if (revised->state == ScriptState::writing)
                    co_await followScript(id, script.setId, true);
                else if (const auto self = live())
                    self->takeRevised(*revised);
                break;
            }
            const auto failure = std::get<APIFailure>(outcome);
            if (auto fresh = co_await freshAfterChange(script, failure, refetched)) {
                // The fresh script brings its own revision; a resend without it would carry the
                // one the service has just turned down.
                script = std::move(*fresh);
                ++attempts;
                continue;
            }
            if (hasCode(failure, "id_taken")) {
                // An earlier send under this id arrived: its new script is there to follow.
                co_await followScript(id, script.setId, false);
                break;
            }
            if (failure.isWorthSendingAgain() && attempts <= 1) {
                if (!co_await pause())
                    co_return;
                ++attempts;
                continue;
            }
            if (const auto self = live())
                self->failRevise(failure);
            break;
        }
        // Reached by the paths that break out of the loop, after success and failure alike. The
        // early returns above are for a cancelled task or a closed deck, where `stop()` or the
        // destructor deals with the handle.
        if (const auto self = live())
            self->revising_.reset();
    }

    // Saves the changed lines against the script's revision. The drafts stay in the state until
    // the service accepts them, so after a failure the typed text is still there and
    // `finishEditing()` can send it again.
    runtime::Task<void> edit(std::vector<ScriptPartEdit> edits, Script script) const
    {
        bool refetched = false;
        for (;;) {
            const auto outcome = co_await attempt(api->edit(script, script.revision, edits));
            auto self = model.lock();
            if (!self)
                co_return;
            if (const auto* edited = std::get_if<Script>(&outcome)) {
                // `replace` sets the state itself, so the copy below is taken afterwards; one
                // taken earlier would write the old cards back.
                self->replace(*edited);
                State next = self->state();
                next.drafts.reset();
                next.isSavingEdit = false;
                self->setState(std::move(next));
                self->report(ScriptsDeckEvent::changed());
                co_return;
            }
            const auto failure = std::get<APIFailure>(outcome);
            // Let go before the next await: a strong pointer in the coroutine's frame would keep a
            // closed deck alive during the refetch.
            self.reset();
            if (auto fresh = co_await freshAfterChange(script, failure, refetched)) {
                script = std::move(*fresh);
                continue;
            }
            self = model.lock();
            if (!self)
                co_return;
            State next = self->state();
            next.isSavingEdit = false;
            next.notice = ScriptsNotice::other(self->describe(failure));
            self->setState(std::move(next));
            co_return;
        }
    }

    // Offers the text to the destination first and tells the service only once it is accepted.
    // After script_changed the loop starts over with the fresh script, so the destination is asked
    // again about the new text. With no destination, having a text is enough.
    runtime::Task<void> use(Script script, std::shared_ptr<ScriptDestination> destination) const
    {
        bool refetched = false;
        for (;;) {
            const std::optional<QString> text = script.usedText();
            bool accepted = text.has_value();
            if (accepted && destination)
                accepted = co_await destination->accept(*text);
            if (!accepted) {
                // Nothing reached the service: said as a use that could not be sent.
                if (const auto self = model.lock())
                    self->failUse(APIFailure::offline());
                co_return;
            }
            const auto outcome = co_await attempt(api->use(script, script.revision));
            auto self = model.lock();
            if (!self)
                co_return;
            if (const auto* used = std::get_if<Script>(&outcome)) {
                self->replace(*used);
                State next = self->state();
                // Cleared before the router is called, since `close()` does nothing while
                // `isUsing` is set.
                next.isUsing = false;
                self->setState(std::move(next));
                if (destination) {
                    // The destination gets a copy whose `text` is the used text; the deck's own
                    // script stays as the service returned it.
                    Script shown = *used;
                    shown.text = used->usedText();
                    destination->use(shown);
                }
                self->report(ScriptsDeckEvent::used(*used));
                if (self->router_)
                    self->router_->closeAfterUse();
                co_return;
            }
            const auto failure = std::get<APIFailure>(outcome);
            self.reset();
            if (auto fresh = co_await freshAfterChange(script, failure, refetched)) {
                script = std::move(*fresh);
                continue;
            }
            self = model.lock();
            if (!self)
                co_return;
            self->failUse(failure);
            co_return;
        }
    }
};

// MARK: What the requests change

void ScriptSetViewModel::failPhase(ScriptsNotice notice)
{
    // Leaves `retrySetId_` alone, where `fail()` replaces it. Try Again then writes under the same
    // id, so a set that did reach the service can be found through id_taken and followed.
    State next = state();
    next.phase = Phase::failed(std::move(notice));
    setState(std::move(next));
}

void ScriptSetViewModel::takeRevised(const Script& script)
{
    if (script.state == ScriptState::ready) {
        // Adopted before `state()` is copied, because the copy has to include the new cards that
        // `adopt` installs.
        adopt(script);
        State next = state();
        next.revise.reset();
        next.picked.clear();
        setState(std::move(next));
        report(ScriptsDeckEvent::changed());
        return;
    }
    // Callers hold back scripts still being written, so this one has failed. The sheet closes, but
    // the picked lines stay for another try.
    State next = state();
    next.revise.reset();
    next.notice = ScriptsNotice::couldntWrite();
    setState(std::move(next));
}

void ScriptSetViewModel::reviseNotice(ScriptsNotice notice)
{
    // The sheet stays open with its instructions and ticks, and clearing `isSending` lets it be
    // sent again or closed.
    State next = state();
    if (next.revise)
        next.revise->isSending = false;
    next.notice = std::move(notice);
    setState(std::move(next));
}

void ScriptSetViewModel::failRevise(const APIFailure& failure)
{
    reviseNotice(hasCode(failure, "prompt_blocked") ? ScriptsNotice::blocked()
                                                    : ScriptsNotice::other(describe(failure)));
}

void ScriptSetViewModel::failUse(const APIFailure& failure)
{
    State next = state();
    next.isUsing = false;
    next.notice = ScriptsNotice::other(describe(failure));
    setState(std::move(next));
}

// MARK: Starting requests

void ScriptSetViewModel::start()
{
    // A second call does nothing, so one deck sends one opening request however often it is
    // started.
    if (std::exchange(started_, true))
        return;
    const auto& start = opening.start;
    if (start.isWrite()) {
        retrySetId_ = start.setId;
        startWrite(start.setId, start.count, start.frameworks);
    } else {
        startRead(start.setId, start.scriptId);
    }
}

void ScriptSetViewModel::startWrite(QUuid setId, ScriptCount count,
                                    std::optional<std::vector<ScriptFrameworkPick>> frameworks)
{
    // No earlier write needs cancelling here: `start()` runs once and `recover()` returns while
    // `writing_` is set.
    writing_ = runtime::spawnOnMain([request = Request(shared_from_this()), setId, count, frameworks]() {
        return request.write(setId, count, frameworks);
    });
}

void ScriptSetViewModel::startRead(QUuid setId, std::optional<QUuid> scriptId)
{
    // `read` does not clear `reading_`, so the handle may belong to a task that has ended as well
    // as to one still running.
    if (reading_)
        reading_->cancel();
    reading_ = runtime::spawnOnMain([request = Request(shared_from_this()), setId, scriptId]() {
        return request.read(setId, scriptId);
    });
}

void ScriptSetViewModel::recover()
{
    // A second Try Again is ignored while a write is under way; otherwise two tasks would set the
    // phase in turn.
    if (writing_)
        return;
    const auto recovery = state().recovery();
    if (!recovery)
        return;
    if (*recovery == Recovery::editProduct) {
        // The requests end before the deck is left, so none of them changes it behind the product
        // editor.
        stop();
        if (router_)
            router_->editProduct();
        return;
    }
    const auto& start = opening.start;
    State next = state();
    if (!start.isWrite()) {
        next.phase = Phase::opening();
        setState(std::move(next));
        startRead(start.setId, start.scriptId);
        return;
    }
    // Stored as well as used, so a further Try Again repeats this id unless `fail()` has changed
    // it.
    const QUuid setId = retrySetId_.value_or(QUuid::createUuid());
    retrySetId_ = setId;
    next.phase = Phase::writing(start.count);
    setState(std::move(next));
    startWrite(setId, start.count, start.frameworks);
}

void ScriptSetViewModel::stop()
{
    // Read before the loop clears the handles. A read alone is not reported as a change, and edits
    // and uses have no handle here, so this does not cancel them.
    const bool wasWorking = writing_.has_value() || revising_.has_value();
    for (auto* task : {&reading_, &writing_, &revising_}) {
        if (*task)
            (*task)->cancel();
        task->reset();
    }
    if (wasWorking)
        report(ScriptsDeckEvent::changed());
}

void ScriptSetViewModel::close()
{
    // `stop()` does not cancel a use, and the use needs the model alive when the service answers
    // in order to hand the script to the destination. The deck therefore stays open until it ends.
    if (state().isUsing)
        return;
    stop();
    if (router_)
        router_->close();
}

void ScriptSetViewModel::sendRevise()
{
    State next = state();
    const Card* card = next.currentCard();
    // A remix needs at least one ticked source; a rewrite is opened without sources, so the test
    // leaves it out.
    if (!next.revise || next.revise->isSending || !card ||
        (next.revise->kind == ReviseKind::remix && next.revise->ticked.empty()))
        return;
    Revise& revise = *next.revise;
    revise.isSending = true;
    next.notice.reset();
    const ReviseKind kind = revise.kind;
    const QUuid id = QUuid::createUuid();
    // With no picked lines the request carries no value instead of an empty list, and so do
    // instructions that are blank once trimmed.
    const std::optional<QStringList> change = next.picked.isEmpty() ? std::nullopt : std::optional(next.picked);
    const std::vector<QUuid> sourceIds = revise.ticked;
    const QString typed = revise.instructions.trimmed();
    const std::optional<QString> instructions = typed.isEmpty() ? std::nullopt : std::optional(typed);
    // Copied before `setState` takes `next`, because `card` points into it. The copy also ties the
    // request to this script if the page changes while it is being sent.
    const Script script = card->shownScript();
    setState(std::move(next));
    revising_ = runtime::spawnOnMain([request = Request(shared_from_this()), kind, id, change, sourceIds, instructions,
                                      script]() { return request.revise(kind, id, change, sourceIds, instructions, script); });
}

void ScriptSetViewModel::finishEditing()
{
    State next = state();
    const Card* card = next.currentCard();
    if (!next.drafts || next.isSavingEdit || !card)
        return;
    std::vector<ScriptPartEdit> edits;
    // Goes through the shown script's parts and not the drafts, so the edits are in line order and
    // each carries its part's overlay unchanged.
    for (const auto& part : card->shownScript().parts) {
        const auto draft = next.drafts->find(part.id);
        if (draft == next.drafts->end())
            continue;
        // Compared after whitespace is collapsed, so a difference that collapsing removes does not
        // cause a request.
        const QString said = YDVideoEditModel::collapseWhitespace(draft->second);
        if (said != part.say)
            edits.push_back({part.id, said, part.overlay});
    }
    // With nothing changed, editing simply ends and the service is not called.
    if (edits.empty()) {
        next.drafts.reset();
        setState(std::move(next));
        return;
    }
    next.isSavingEdit = true;
    next.notice.reset();
    const Script script = card->shownScript();
    setState(std::move(next));
    runtime::spawnOnMain([request = Request(shared_from_this()), edits = std::move(edits), script]() {
        return request.edit(edits, script);
    });
}

void ScriptSetViewModel::startUse()
{
    State next = state();
    // The card is used without a null check: both callers have just tested `canUse()`, which
    // requires a current card.
    const Script script = next.currentCard()->shownScript();
    next.isUsing = true;
    next.notice.reset();
    setState(std::move(next));
    runtime::spawnOnMain([request = Request(shared_from_this()), script, destination = destination_]() {
        return request.use(script, destination);
    });
}

} // namespace YDScripts
