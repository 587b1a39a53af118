/*
 * Holds the edits in one published state and keeps it in step with the service. Requests mostly
 * run through runs_ under a key, so that a newer load, poll or rename takes the place of the older
 * one while separate writes go side by side. Their failures come back as values, to be put in the
 * state, sent as a problem or thrown to the caller. While the app is active and edits are running,
 * follow() and poll() take turns: wait, ask, apply, wait again. reset() cancels all of this and
 * returns to the initial state.
 */
#include "YDAutoEdits/models/LiveEditsClient.h"

#include "RUZadedaDUR/APIAttempt.h"
#include "YDAutoEdits/EditNames.h"
#include "platform/defaults/Defaults.h"
#include "platform/runtime/Sleep.h"

#include <QHash>

#include <algorithm>
#include <variant>

namespace YDAutoEdits {

using RUZadedaDUR::APIFailure;

namespace {

// Holds either the answer or an APIFailure, so code after an await branches on a value instead of
// catching.
template <typename T>
using Outcome = RUZadedaDUR::APIOutcome<T>;
using RUZadedaDUR::attempt;

// Takes a copy, so the caller's edit keeps its document while the one put in a list or announced
// has none.
Edit withoutDocument(Edit edit)
{
    edit.document.reset();
    return edit;
}

// Both answers of one load, carried together so that a failure of either request fails the whole
// load and nothing is half applied.
struct FirstLoad {
    std::vector<Edit> processing;
    EditsPage page;
};

} // namespace

// Hashes the three parts of the key. editId separates runs of one kind on different edits, and
// write is a fresh UUID for each create, duplicate or delete, so two of those never share a key.
std::size_t LiveEditsClient::RunHash::operator()(const Run& run) const
{
    return qHashMulti(0, static_cast<int>(run.kind), run.editId, run.write);
}

std::shared_ptr<LiveEditsClient> LiveEditsClient::create(Dependencies dependencies)
{
    // follow() sleeps on this clock, so a caller may pass its own; null means the continuous one.
    if (!dependencies.clock)
        dependencies.clock = runtime::continuousClock();
    return std::shared_ptr<LiveEditsClient>(new LiveEditsClient(std::move(dependencies)));
}

LiveEditsClient::LiveEditsClient(Dependencies dependencies) : deps_(std::move(dependencies)) {}

// Both tasks hold the client weakly and would end by themselves, but the poller could first sleep
// out its whole interval.
LiveEditsClient::~LiveEditsClient()
{
    if (poller_)
        poller_->cancel();
    if (loading_)
        loading_->cancel();
}

// Equal states are not sent, so a poll that brings nothing new wakes no subscriber.
void LiveEditsClient::publish(EditsState next)
{
    if (next != subject_.value())
        subject_.send(std::move(next));
}

// A missing or unknown stored value leaves the current sort as it is.
void LiveEditsClient::restoreSort()
{
    const auto raw = deps_.defaults->value<QString>(sortKey);
    if (!raw)
        return;
    if (const auto sort = editsSortOptionFromRaw(*raw))
        change([&](EditsState& state) { state.sort = *sort; });
}

// Restores the sort and listens to the app's lifecycle; it loads nothing, which is left to
// refresh().
void LiveEditsClient::start()
{
    restoreSort();
    std::weak_ptr<LiveEditsClient> weak = weak_from_this();
    lifecycleSubscription_ =
        deps_.lifecycle->eventPublisher().receiveOnMain().sink([weak](const YDLifecycle::AppLifecycleEvent& event) {
            if (auto self = weak.lock())
                self->lifecycleChanged(event);
        });
}

void LiveEditsClient::lifecycleChanged(YDLifecycle::AppLifecycleEvent event)
{
    using E = YDLifecycle::AppLifecycleEvent;
    switch (event) {
    case E::initial:
    case E::inactive:
        return;
    case E::background:
    case E::willTerminate:
        // Ends the wait for the next poll. A poll already under way is not cancelled here, since
        // poller_ was emptied before it began, but the follow() after it stops because isActive_
        // is false.
        isActive_ = false;
        if (poller_)
            poller_->cancel();
        poller_.reset();
        return;
    case E::active:
    case E::willEnterForeground:
        // Coming back may bring both events; the second follow() finds poller_ set and does
        // nothing.
        isActive_ = true;
        follow();
        return;
    }
}

// MARK: Loading

runtime::Task<void> LiveEditsClient::refresh()
{
    const auto keepAlive = shared_from_this(); // the caller may drop the store while this runs
    // Callers that arrive during a load wait for that one instead of starting another. The handle
    // is copied because loading_ may be emptied before the wait ends.
    if (loading_) {
        const auto shared = *loading_;
        co_await shared.value();
        co_return;
    }
    std::weak_ptr<LiveEditsClient> weak = weak_from_this();
    const auto task = runtime::spawnOnMain([weak]() -> runtime::Task<void> {
        if (auto self = weak.lock())
            co_await self->load();
    });
    loading_ = task;
    try {
        co_await task.value();
    } catch (const runtime::CancellationError&) {
    }
    // reset() may have emptied loading_ during the wait, and a later refresh() may have filled it
    // again. The comparison keeps this call from clearing a task that is not its own.
    if (loading_ == task)
        loading_.reset();
}

runtime::Task<void> LiveEditsClient::load()
{
    // Before a first load the stored sort is read again, so refresh() also works without start().
    if (state().load.kind == EditsState::Load::Kind::idle)
        restoreSort();
    // A next page on its way belongs to the list about to be replaced, so it is cancelled and its
    // flag cleared.
    runs_.cancel(Run::of(Run::Kind::page));
    change([](EditsState& state) {
        // A loaded list stays loaded during a refresh and only isRefreshing changes, so its edits
        // remain on show.
        if (state.load.kind != EditsState::Load::Kind::loaded)
            state.load = EditsState::Load::loading();
        state.isRefreshing = true;
        state.isLoadingMore = false;
    });
    // Remembered to tell, when the answer arrives, whether setSort() was called meanwhile.
    const EditsSortOption sort = state().sort;
    std::weak_ptr<LiveEditsClient> weak = weak_from_this();
    const auto result = co_await runs_.value(Run::of(Run::Kind::load), [weak]() -> runtime::Task<Outcome<FirstLoad>> {
        auto self = weak.lock();
        if (!self)
            throw runtime::CancellationError();
        // The service orders its own pages: the sort reaches no request.
        co_return co_await attempt([](std::shared_ptr<LiveEditsClient> client) -> runtime::Task<FirstLoad> {
            FirstLoad loaded;
            // The order matters. An edit that finishes between the two requests is then in both
            // answers; the other way round it could be in neither and vanish until the next load.
            loaded.processing = co_await client->loadProcessing();
            loaded.page = co_await client->deps_.api->listEdits(EditsSection::projects, std::nullopt, projectsPageSize,
                                                                std::nullopt);
            co_return loaded;
        }(self));
    });
    // No result means that the run was cancelled or replaced, so there is nothing to apply.
    if (!result)
        co_return;
    if (const auto* failure = std::get_if<APIFailure>(&*result)) {
        // A failed first load becomes the state itself. When a list was already loaded, it stays
        // and the failure goes out as a problem.
        const bool wasLoaded = state().load.kind == EditsState::Load::Kind::loaded;
        change([&](EditsState& state) {
            state.isRefreshing = false;
            if (!wasLoaded)
                state.load = EditsState::Load::failed(*failure);
        });
        if (wasLoaded)
            problemSubject_.send(EditsProblem::failed(*failure));
    } else {
        const auto& loaded = std::get<FirstLoad>(*result);
        change([&](EditsState& state) {
            state.processing = loaded.processing;
            state.isRefreshing = false;
            // After a change of sort the finished edits belong to reloadProjects(), so this answer
            // updates just the running ones.
            if (state.sort == sort) {
                state.projects = EditsState::uniqueById(loaded.page.edits);
                state.projectsCursor = loaded.page.next;
                state.load = EditsState::Load::loaded();
            }
        });
    }
    // Also after a failure, because edits from an earlier load may still be running.
    follow();
}

// Reads page after page until there is no cursor or processingPagesPerLoad is reached; edits
// beyond that are left out. An edit can shift between pages from one request to the next, so
// repeats are removed. Failures are thrown, and both callers wrap the call in attempt.
runtime::Task<std::vector<Edit>> LiveEditsClient::loadProcessing()
{
    std::vector<Edit> edits;
    std::optional<EditsCursor> cursor;
    for (int page = 0; page < processingPagesPerLoad; ++page) {
        auto answer = co_await deps_.api->listEdits(EditsSection::processing, cursor, processingPageSize, std::nullopt);
        edits.insert(edits.end(), answer.edits.begin(), answer.edits.end());
        cursor = answer.next;
        if (!cursor)
            break;
    }
    co_return EditsState::uniqueById(edits);
}

void LiveEditsClient::loadMore()
{
    const EditsState current = state();
    // Without a cursor there is no next page. A page or a full load under way also wins, so
    // calling this repeatedly while scrolling costs nothing.
    if (!current.projectsCursor || runs_.isRunning(Run::of(Run::Kind::page)) || loading_)
        return;
    const EditsSortOption sort = current.sort;
    const EditsCursor cursor = *current.projectsCursor;
    change([](EditsState& state) { state.isLoadingMore = true; });
    std::weak_ptr<LiveEditsClient> weak = weak_from_this();
    runs_.start(
        Run::of(Run::Kind::page),
        [api = deps_.api, cursor]() {
            return attempt(api->listEdits(EditsSection::projects, cursor, projectsPageSize, std::nullopt));
        },
        YDConcurrency::Then([weak, sort, cursor](const Outcome<EditsPage>& outcome) {
            auto self = weak.lock();
            if (!self)
                return;
            if (const auto* failure = std::get_if<APIFailure>(&outcome)) {
                // The cursor stays, so the next call asks for the same page again.
                self->change([](EditsState& state) { state.isLoadingMore = false; });
                self->problemSubject_.send(EditsProblem::failed(*failure));
                return;
            }
            const EditsState now = self->state();
            // A page fits only the list whose end it was asked for. If that list ended at c1 and a
            // merge has since moved the end to c2, appending could repeat or skip edits.
            if (now.sort != sort || now.projectsCursor != cursor)
                return;
            self->change([&](EditsState& state) { state.appendPage(std::get<EditsPage>(outcome)); });
        }));
}

void LiveEditsClient::setSort(EditsSortOption sort)
{
    // Choosing the current sort again must not empty the list and load it anew.
    if (sort == state().sort)
        return;
    try {
        deps_.defaults->set(sortKey, rawValue(sort));
    } catch (const defaults::SaveError&) {
        // Logged by the store; the choice holds until the next launch.
    }
    runs_.cancel(Run::of(Run::Kind::page));
    // The finished edits go at once and the running ones stay. With no cursor left, loadMore()
    // does nothing until the reload brings one.
    change([&](EditsState& state) {
        state.sort = sort;
        state.projects.clear();
        state.projectsCursor.reset();
        state.isLoadingMore = false;
    });
    std::weak_ptr<LiveEditsClient> weak = weak_from_this();
    runtime::spawnOnMain([weak]() -> runtime::Task<void> {
        if (auto self = weak.lock())
            co_await self->reloadProjects();
    });
}

runtime::Task<void> LiveEditsClient::reloadProjects()
{
    const EditsSortOption sort = state().sort;
    change([](EditsState& state) { state.isRefreshing = true; });
    const auto result = co_await runs_.value(Run::of(Run::Kind::projects), [api = deps_.api]() {
        return attempt(api->listEdits(EditsSection::projects, std::nullopt, projectsPageSize, std::nullopt));
    });
    // If the sort changed again, a newer reload is responsible for the list and its flags, so this
    // one touches neither.
    if (!result || state().sort != sort)
        co_return;
    if (const auto* failure = std::get_if<APIFailure>(&*result)) {
        const bool wasLoaded = state().load.kind == EditsState::Load::Kind::loaded;
        change([&](EditsState& state) {
            state.isRefreshing = false;
            if (!wasLoaded)
                state.load = EditsState::Load::failed(*failure);
        });
        if (wasLoaded)
            problemSubject_.send(EditsProblem::failed(*failure));
        co_return;
    }
    const auto& page = std::get<EditsPage>(*result);
    change([&](EditsState& state) {
        state.projects = EditsState::uniqueById(page.edits);
        state.projectsCursor = page.next;
        state.isRefreshing = false;
        state.load = EditsState::Load::loaded();
    });
}

// Stops runs, load and poller before the state is emptied, so that none of them goes on filling
// it.
void LiveEditsClient::reset()
{
    runs_.cancelAll();
    if (loading_)
        loading_->cancel();
    loading_.reset();
    if (poller_)
        poller_->cancel();
    poller_.reset();
    // A cancelled redo() returns without taking out its id. Left here, the id would block any
    // later redo of that edit.
    redoing_.clear();
    // Sent directly and not through publish(), so subscribers hear of the reset even if the state
    // was already the initial one.
    subject_.send(EditsState::initial());
}

// MARK: Following running edits

void LiveEditsClient::follow()
{
    // Needs an active app, a running edit and no timer already waiting. Because of these checks it
    // can be called after any change without starting a second timer.
    if (!isActive_ || !state().hasRunningEdits() || poller_)
        return;
    std::weak_ptr<LiveEditsClient> weak = weak_from_this();
    poller_ = runtime::spawnOnMain([weak, clock = deps_.clock]() -> runtime::Task<void> {
        co_await runtime::sleepFor(followInterval, clock);
        runtime::checkCancellation();
        auto self = weak.lock();
        if (!self)
            co_return;
        // Emptied before the poll, since this very task is what poller_ holds. Otherwise the
        // follow() at the end would find it set and polling would stop after one turn.
        self->poller_.reset();
        // Run through runs_ so that reset() can cancel it along with the other requests.
        auto polling = self->runs_.value(Run::of(Run::Kind::poll), [weak]() -> runtime::Task<bool> {
            if (auto client = weak.lock())
                co_await client->poll();
            co_return true;
        });
        self.reset();
        co_await std::move(polling);
        // Reached after a failed poll too, because poll() returns quietly on failure; that gives
        // the next try after another interval.
        if (auto again = weak.lock())
            again->follow();
    });
}

// Finds finished edits by comparing the running ones from before with the new answer. With a and b
// running and only b in the answer, a has finished: the first page of finished edits is read, both
// lists are merged, and a is announced if it is ready.
runtime::Task<void> LiveEditsClient::poll()
{
    const EditsSortOption sort = state().sort;
    QSet<QString> running;
    // The list also holds edits that are not running, such as failed ones; they must not count as
    // finishing.
    for (const Edit& edit : state().processing)
        if (isProcessing(edit))
            running.insert(edit.id);

    const auto processing = co_await attempt(loadProcessing());
    // Nothing has been changed yet, so the next poll compares against the same running edits.
    if (std::holds_alternative<APIFailure>(processing))
        co_return;
    // reset() may have run during the request, and old edits must not be written into the emptied
    // state.
    runtime::checkCancellation();
    const auto& list = std::get<std::vector<Edit>>(processing);
    QSet<QString> finished = running;
    for (const Edit& edit : list)
        finished.remove(edit.id);
    if (finished.isEmpty()) {
        change([&](EditsState& state) { state.processing = list; });
        co_return;
    }
    const auto answer =
        co_await attempt(deps_.api->listEdits(EditsSection::projects, std::nullopt, projectsPageSize, std::nullopt));
    // The new running list is not applied alone: the finished edits would drop out of it and no
    // later poll would notice them.
    if (std::holds_alternative<APIFailure>(answer))
        co_return;
    runtime::checkCancellation();
    // Leaves the state as it was, so a later poll finds the same edits finished and announces them
    // then.
    if (state().sort != sort)
        co_return;
    const auto& page = std::get<EditsPage>(answer);
    // Both lists change in one step, so a finished edit does not disappear between two published
    // states.
    change([&](EditsState& state) { state.mergeFirstPage(list, page); });

    std::vector<Edit> announced;
    QSet<QString> onPage;
    for (const Edit& edit : page.edits) {
        onPage.insert(edit.id);
        if (finished.contains(edit.id) && edit.state == EditState::ready)
            announced.push_back(withoutDocument(edit));
    }
    // Finished edits that are not on the first page, because they were deleted or stand further
    // down. They are asked for one by one, sorted because a QSet gives no fixed order.
    QStringList missing;
    for (const QString& id : finished)
        if (!onPage.contains(id))
            missing.push_back(id);
    missing.sort();
    for (const QString& id : missing) {
        runtime::checkCancellation();
        const auto read = co_await attempt(deps_.api->getEdit(id));
        // An edit that cannot be read or is not ready is passed over without a problem being
        // shown.
        if (const auto* edit = std::get_if<Edit>(&read); edit && edit->state == EditState::ready)
            announced.push_back(withoutDocument(*edit));
    }
    runtime::checkCancellation();
    if (!announced.empty())
        finishedSubject_.send(std::move(announced));
}

// MARK: Edit operations

void LiveEditsClient::upsert(const Edit& edit)
{
    // Taken out of both lists before it goes in at the front of one, so it is never in two. A redo
    // of a finished edit thus moves it from projects to processing, where everything that is not
    // ready belongs.
    change([&](EditsState& state) {
        const auto other = [&](const Edit& listed) { return listed.id == edit.id; };
        std::erase_if(state.processing, other);
        std::erase_if(state.projects, other);
        auto& list = edit.state == EditState::ready ? state.projects : state.processing;
        list.insert(list.begin(), withoutDocument(edit));
    });
}

// Swaps the edit in its place and keeps the order. An unlisted id changes nothing, and a new state
// does not move the edit to the other list; upsert() does that.
void LiveEditsClient::replace(const QString& id, const Edit& edit)
{
    change([&](EditsState& state) {
        for (auto* list : {&state.processing, &state.projects}) {
            const auto found =
                std::find_if(list->begin(), list->end(), [&](const Edit& listed) { return listed.id == id; });
            if (found != list->end())
                *found = withoutDocument(edit);
        }
    });
}

runtime::Task<std::vector<Edit>> LiveEditsClient::create(std::vector<NewEdit> edits)
{
    const auto keepAlive = shared_from_this(); // the caller may drop the store while this runs
    // The fresh UUID lets several creates run at once without one replacing another.
    const auto result = co_await runs_.value(Run{Run::Kind::write, {}, QUuid::createUuid()},
                                             [api = deps_.api, edits]() { return attempt(api->createEdits(edits)); });
    // A cancelled run has no answer to return, so the caller gets signedOut.
    if (!result)
        throw APIFailure::signedOut();
    if (const auto* failure = std::get_if<APIFailure>(&*result))
        throw *failure;
    const auto& created = std::get<std::vector<Edit>>(*result);
    // Each edit goes to the front, so a created before b ends up below it.
    for (const Edit& edit : created)
        upsert(edit);
    // Without a loaded list the state would show just the new edits, so a load is started unless
    // one is running.
    if (state().load.kind != EditsState::Load::Kind::loaded && !loading_) {
        std::weak_ptr<LiveEditsClient> weak = weak_from_this();
        runtime::spawnOnMain([weak]() -> runtime::Task<void> {
            if (auto self = weak.lock())
                co_await self->refresh();
        });
    }
    follow();
    co_return created;
}

runtime::Task<bool> LiveEditsClient::redo(QString editId, EditOptions options, std::optional<QString> referenceId,
                                          std::vector<ReferencePart> referenceParts)
{
    const auto keepAlive = shared_from_this(); // the caller may drop the store while this runs
    // One redo per edit at a time; a second call returns false and sends nothing.
    if (redoing_.contains(editId))
        co_return false;
    redoing_.insert(editId);
    std::optional<std::int64_t> version;
    // An unlisted edit has no known version, which is then read from the service within the run.
    if (const auto listed = state().edit(editId))
        version = listed->version;
    const auto result = co_await runs_.value(
        Run{Run::Kind::redo, editId, {}}, [api = deps_.api, editId, version, options, referenceId, referenceParts]() {
            // The values are passed as parameters, not captured: a coroutine copies its parameters
            // into its frame, while captures end with the lambda object.
            return attempt([](std::shared_ptr<PelloraCore::EditsAPIProtocol> api, QString editId,
                              std::optional<std::int64_t> version, EditOptions options,
                              std::optional<QString> referenceId,
                              std::vector<ReferencePart> referenceParts) -> runtime::Task<EditSaveResult> {
                if (!version)
                    version = (co_await api->getEdit(editId)).version;
                co_return co_await api->redoEdit(editId, *version, options, referenceId, referenceParts);
            }(api, editId, version, options, referenceId, referenceParts));
        });
    if (!result)
        co_return false;
    redoing_.remove(editId);
    bool saved = false;
    if (const auto* failure = std::get_if<APIFailure>(&*result)) {
        problemSubject_.send(EditsProblem::failed(*failure));
    } else {
        const auto& answer = std::get<EditSaveResult>(*result);
        // Also done when the answer was not saved. The list then shows the service's current edit,
        // and the next redo starts from its version.
        upsert(answer.edit);
        saved = answer.kind == EditSaveResult::Kind::saved;
        if (!saved)
            problemSubject_.send(EditsProblem::failed(APIFailure::server(409, QStringLiteral("edit_changed"))));
    }
    follow();
    co_return saved;
}

// Takes the edits off the lists at once and sends the request afterwards. What takeOut() removed
// is kept, so that a failure can put it back and report the problem.
void LiveEditsClient::deleteEdits(std::vector<QString> ids)
{
    const QSet<QString> set(ids.begin(), ids.end());
    EditsState next = state();
    const auto taken = next.takeOut(set);
    publish(next);
    // The deletion emptied the list although the service has more, so the next page is fetched
    // straight away.
    if (next.projects.empty() && next.projectsCursor)
        loadMore();
    std::weak_ptr<LiveEditsClient> weak = weak_from_this();
    runs_.start(
        Run{Run::Kind::write, {}, QUuid::createUuid()},
        [api = deps_.api, ids]() -> runtime::Task<std::optional<APIFailure>> {
            const auto outcome = co_await attempt(api->deleteEdits(ids));
            if (const auto* failure = std::get_if<APIFailure>(&outcome))
                co_return *failure;
            // Here nullopt means success, the reverse of the cancelled runs elsewhere.
            co_return std::nullopt;
        },
        YDConcurrency::Then([weak, taken](const std::optional<APIFailure>& failure) {
            auto self = weak.lock();
            if (!self || !failure)
                return;
            self->change([&](EditsState& state) { state.putBack(taken); });
            self->problemSubject_.send(EditsProblem::failed(*failure));
        }));
}

// Leaves the published state alone: the caller keeps the answer and handles a thrown failure. It
// asks for a single page of groupEditsLimit edits and does not use the cursor.
runtime::Task<std::vector<Edit>> LiveEditsClient::groupEdits(QString groupId)
{
    const auto page = co_await deps_.api->listEdits(EditsSection::projects, std::nullopt, groupEditsLimit, groupId);
    co_return page.edits;
}

// The caller chooses newId and can repeat it after a failure. Failures are thrown and not sent as
// problems, so the caller has to show them.
runtime::Task<Edit> LiveEditsClient::duplicate(QString sourceId, QString newId, QString name,
                                               YDVideoEditModel::EditProject project)
{
    const auto keepAlive = shared_from_this(); // the caller may drop the store while this runs
    const auto result = co_await runs_.value(Run{Run::Kind::write, {}, QUuid::createUuid()},
                                             [api = deps_.api, sourceId, newId, name, project]() {
                                                 return attempt(api->duplicateEdit(sourceId, newId, name, project));
                                             });
    if (!result)
        throw APIFailure::signedOut();
    if (const auto* failure = std::get_if<APIFailure>(&*result))
        throw *failure;
    const Edit copy = std::get<Edit>(*result);
    upsert(copy);
    co_return copy;
}

runtime::Task<Edit> LiveEditsClient::document(QString editId)
{
    const auto keepAlive = shared_from_this(); // the caller may drop the store while this runs
    // A failure goes to the caller before the list is touched. On success the caller gets the
    // document while the listed edit is refreshed without it.
    Edit edit = co_await deps_.api->getEdit(editId);
    replace(editId, edit);
    co_return edit;
}

runtime::Task<EditSaveResult> LiveEditsClient::save(QString editId, std::int64_t version, std::optional<QString> name,
                                                    YDVideoEditModel::EditProject project)
{
    const auto keepAlive = shared_from_this(); // the caller may drop the store while this runs
    EditSaveResult result = co_await deps_.api->saveEdit(editId, version, name, std::move(project));
    // The returned edit is listed whatever the kind of result, so the caller must check kind to
    // learn whether its project was saved.
    replace(editId, result.edit);
    co_return result;
}

// Shows the new name before the service answers and restores the old one on failure. It gives
// nullopt when the cleaned name is empty, the run is replaced or the request fails.
runtime::Task<std::optional<Edit>> LiveEditsClient::rename(QString editId, QString name)
{
    const auto keepAlive = shared_from_this(); // the caller may drop the store while this runs
    const QString cleaned = cleanedEditName(name);
    if (cleaned.isEmpty())
        co_return std::nullopt;
    const auto listed = state().edit(editId);
    // An unchanged name counts as success without a request.
    if (listed && listed->name == cleaned)
        co_return listed;
    if (listed)
        change([&](EditsState& state) { state.setName(editId, cleaned); });
    const auto result = co_await runs_.value(Run{Run::Kind::rename, editId, {}}, [api = deps_.api, editId, cleaned]() {
        return attempt(api->renameEdit(editId, cleaned));
    });
    // The old name is not restored here: a newer rename of the same edit may have taken over and
    // already shown its own.
    if (!result)
        co_return std::nullopt;
    if (const auto* failure = std::get_if<APIFailure>(&*result)) {
        // An unlisted edit, such as one known just from a video's read, was never changed here and
        // needs no restoring.
        if (listed)
            change([&](EditsState& state) { state.setName(editId, listed->name); });
        problemSubject_.send(EditsProblem::renameFailed(*failure));
        co_return std::nullopt;
    }
    const Edit renamed = std::get<Edit>(*result);
    replace(editId, renamed);
    co_return renamed;
}

} // namespace YDAutoEdits
