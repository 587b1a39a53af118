/*
 * Keeps a list of edits current by deriving it from three inputs: the store's last state, one
 * video's own read of its finished edits, and the ids deleted here. Code that changes one of them
 * after construction then calls rebuild(), which scopes the lists, trims the selection and hands
 * the result to send(). Other changes copy the current State, alter the copy and send it, so
 * subscribers see whole states. Callbacks and spawned tasks come back through a weak pointer,
 * which they lock again after waiting.
 */
#include "YDAutoEdits/models/EditsViewModel.h"

#include "YDAutoEdits/EditNames.h"
#include "YDAutoEdits/EditRecords.h"

#include <QUuid>

#include <variant>

namespace YDAutoEdits {

using RUZadedaDUR::APIFailure;

// The constructor is private, so std::make_shared cannot reach it. Shared ownership is a must,
// because start() and the callbacks rely on weak_from_this().
std::shared_ptr<EditsViewModel> EditsViewModel::create(Dependencies dependencies)
{
    return std::shared_ptr<EditsViewModel>(new EditsViewModel(std::move(dependencies)));
}

// d.edits and d.router are read more than once, so they are copied, not moved. library_ can be
// filled from edits_ because edits_ is declared before it. The first state is sent here, so
// state() already holds the store's edits and the waiting ones before start() is called.
EditsViewModel::EditsViewModel(Dependencies d)
    : scope_(d.scope)
    , edits_(d.edits)
    , waiting_(d.waiting)
    , actions_{d.edits, d.exports, d.destination, d.router, d.failureWords, d.appName, d.failedForWantOfSound}
    , router_(d.router)
    , problemWords_(std::move(d.problemWords))
    , wait_(std::move(d.wait))
    , appName_(d.appName)
    , library_(edits_->state())
{
    State initial;
    initial.edits = scope_.scopedState(library_, groupRead_, {});
    initial.waiting = filtered(waiting_->waiting());
    subject_.send(std::move(initial));
}

void EditsViewModel::send(State next)
{
    // An equal state is dropped, so callers may send without checking whether anything changed.
    if (next != subject_.value())
        subject_.send(std::move(next));
}

// For one video, keeps the entries whose groupId equals the scope's videoId; an entry with no
// groupId belongs to no video and is left out. Dereferencing videoId() relies on a scope that is
// not isAll() having one.
std::vector<WaitingEdit> EditsViewModel::filtered(const std::vector<WaitingEdit>& waiting) const
{
    if (scope_.isAll())
        return waiting;
    std::vector<WaitingEdit> kept;
    for (const WaitingEdit& entry : waiting)
        if (entry.edit.groupId && *entry.edit.groupId == *scope_.videoId())
            kept.push_back(entry);
    return kept;
}

// Looks in the shown store edits, not in the waiting ones. An id known only as waiting gives
// nullopt, which is why save, rename, newHook and duplicate pass over such edits.
std::optional<Edit> EditsViewModel::listed(const QString& id) const
{
    return state().edits.edit(id);
}

// Call it once: a further call would add a second set of subscriptions, and each problem would
// then be shown twice.
void EditsViewModel::start()
{
    const std::weak_ptr<EditsViewModel> weak = weak_from_this();
    cancellables_.push_back(edits_->statePublisher().receiveOnMain().sink([weak](const EditsState& library) {
        if (const auto self = weak.lock())
            self->receive(library);
    }));
    cancellables_.push_back(
        waiting_->waitingPublisher().receiveOnMain().sink([weak](const std::vector<WaitingEdit>& waiting) {
            if (const auto self = weak.lock()) {
                State next = self->state();
                next.waiting = self->filtered(waiting);
                self->send(std::move(next));
            }
        }));
    cancellables_.push_back(edits_->problems().receiveOnMain().sink([weak](const EditsProblem& problem) {
        if (const auto self = weak.lock())
            self->showProblem(problem);
    }));

    // Lists can share a store, so a load is started only if none has begun yet. The task holds the
    // store and not this model, so the load goes on if the list closes.
    if (edits_->state().load.kind == EditsState::Load::Kind::idle)
        runtime::spawnOnMain([edits = edits_]() -> runtime::Task<void> { co_await edits->refresh(); });
    if (!scope_.isAll())
        startGroupRead();
}

void EditsViewModel::receive(const EditsState& library)
{
    // The shown running edits are noted before rebuild() replaces them. If a and b were running
    // and the new state has only b, left ends as {a} and the video's finished edits are read
    // again.
    QSet<QString> left;
    for (const Edit& edit : state().edits.processing)
        left.insert(edit.id);
    library_ = library;
    rebuild();
    for (const Edit& edit : state().edits.processing)
        left.remove(edit.id);
    // An edit that left the running ones is finished (or gone): the video's read of its
    // finished edits is out of date.
    if (!scope_.isAll() && !left.isEmpty())
        startGroupRead();
}

void EditsViewModel::rebuild()
{
    State next = state();
    next.edits = scope_.scopedState(library_, groupRead_, deleted_);
    QSet<QString> projectIds;
    for (const Edit& edit : next.edits.projects)
        projectIds.insert(edit.id);
    // The selection may hold only listed finished edits. With {a, b} selected and b, c listed, it
    // becomes {b}, so a vanished edit cannot be saved or deleted through the selection.
    next.selection.intersect(projectIds);
    send(std::move(next));
}

void EditsViewModel::startGroupRead()
{
    runtime::spawnOnMain([weak = weak_from_this()]() -> runtime::Task<void> { co_await readGroup(weak); });
}

// Static, with a weak pointer, so that the coroutine does not own the model while it waits. The
// result goes into groupRead_, and a newer read through reading_ takes the place of an older one.
runtime::Task<void> EditsViewModel::readGroup(std::weak_ptr<EditsViewModel> weak)
{
    using Outcome = std::variant<std::vector<Edit>, APIFailure>;
    auto self = weak.lock();
    if (!self || self->scope_.isAll())
        co_return;
    auto read = self->reading_.value([edits = self->edits_, id = *self->scope_.videoId()]() -> runtime::Task<Outcome> {
        try {
            co_return Outcome(co_await edits->groupEdits(id));
        } catch (const runtime::CancellationError&) {
            // Passed on rather than turned into an APIFailure, so that a cancelled read is not
            // shown to the user as a problem.
            throw;
        } catch (...) {
            co_return Outcome(APIFailure::from(std::current_exception()));
        }
    });
    self.reset(); // a read in flight does not keep the list alive
    const auto outcome = co_await std::move(read);
    self = weak.lock();
    if (!self || !outcome)
        co_return; // replaced, cancelled, or the list is gone
    if (const auto* list = std::get_if<std::vector<Edit>>(&*outcome)) {
        self->groupRead_ = GroupRead::read(*list);
    } else {
        const APIFailure& failure = std::get<APIFailure>(*outcome);
        // With an earlier read to show, a failure is just a notice and the list stays. Without
        // one, the failure itself becomes groupRead_ and reaches the list through rebuild().
        if (self->groupRead_.kind == GroupRead::Kind::read)
            self->showProblem(EditsProblem::failed(failure)); // keep what was read before
        else
            self->groupRead_ = GroupRead::failed(failure);
    }
    self->rebuild();
}

runtime::Task<void> EditsViewModel::refresh()
{
    // Holds the model through both reads, unlike the spawned ones. The store goes first; for all
    // videos readGroup() then returns at once.
    const auto self = shared_from_this();
    co_await edits_->refresh();
    co_await readGroup(self);
}

void EditsViewModel::cancelReading()
{
    // Stops the video's read alone; a load in the store goes on. groupRead_ keeps its last value.
    reading_.cancel();
}

void EditsViewModel::loadMore()
{
    // One video's list comes whole from a single read, so paging and sorting in the store apply
    // just to the list of all videos.
    if (scope_.isAll())
        edits_->loadMore();
}

void EditsViewModel::setSort(EditsSortOption sort)
{
    if (scope_.isAll())
        edits_->setSort(sort);
}

// A tap has three outcomes: in selection mode it toggles a finished edit, otherwise it opens the
// edit, and for an edit that is still waiting it shows a note.
void EditsViewModel::openEdit(const QString& id)
{
    const State current = state();
    if (const auto edit = current.edits.edit(id)) {
        if (current.isSelecting) {
            // Running and failed edits cannot be selected; rebuild() would drop them from the
            // selection anyway.
            if (edit->state != EditState::ready)
                return;
            State next = current;
            if (next.selection.contains(id))
                next.selection.remove(id);
            else
                next.selection.insert(id);
            send(std::move(next));
            return;
        }
        const std::weak_ptr<EditsViewModel> weak = weak_from_this();
        // The callback keeps the id, not the edit, because the edit may have changed by the time
        // retry is chosen; retry() looks it up again.
        actions_.open(*edit, [weak, id] {
            if (const auto self = weak.lock())
                self->retry(id);
        });
        return;
    }
    for (const WaitingEdit& entry : current.waiting)
        if (entry.edit.id == id) {
            // The flag tells whether this edit still has uploads under way.
            EditActions::waitingNote(*router_, !entry.uploading.empty());
            return;
        }
}

void EditsViewModel::retry(const QString& id)
{
    const auto edit = listed(id);
    // Checked at the moment of the retry: an edit that is gone or can no longer be cut again is
    // left alone.
    if (edit && actions_.canCutAgain(*edit))
        actions_.recut(*edit);
}

void EditsViewModel::endSelection()
{
    State next = state();
    next.isSelecting = false;
    next.selection.clear();
    send(std::move(next));
}

void EditsViewModel::setSelecting(bool selecting)
{
    State next = state();
    next.isSelecting = selecting;
    // Cleared in both directions, so that selecting starts from nothing and leaving it keeps
    // nothing behind.
    next.selection.clear();
    send(std::move(next));
}

// Ids that are no longer listed are skipped and the rest keep the given order. The callback ends
// selection mode, also for a single edit saved through saveEdit().
void EditsViewModel::save(const std::vector<QString>& ids)
{
    std::vector<Edit> chosen;
    for (const QString& id : ids)
        if (auto edit = listed(id))
            chosen.push_back(std::move(*edit));
    const std::weak_ptr<EditsViewModel> weak = weak_from_this();
    actions_.save(chosen, [weak] {
        if (const auto self = weak.lock())
            self->endSelection();
    });
}

void EditsViewModel::saveEdit(const QString& id)
{
    save({id});
}

std::vector<QString> EditsViewModel::selectedIds() const
{
    const State current = state();
    std::vector<QString> ids;
    // Walks the list and not the set, because a QSet has no fixed order.
    for (const Edit& edit : current.edits.projects)
        if (current.selection.contains(edit.id))
            ids.push_back(edit.id);
    return ids;
}

void EditsViewModel::saveSelected()
{
    save(selectedIds());
}

// Nothing changes until the router calls back with the user's consent. The number shown counts
// waiting edits too, although they are filtered out before the store is called.
void EditsViewModel::_delete(const std::vector<QString>& ids)
{
    if (ids.empty())
        return;
    QSet<QString> waitingIds;
    for (const WaitingEdit& entry : state().waiting)
        waitingIds.insert(entry.edit.id);
    const std::weak_ptr<EditsViewModel> weak = weak_from_this();
    router_->confirmDelete(int(ids.size()), [weak, edits = edits_, ids, waitingIds] {
        // Waiting edits are not the store's: they are never sent to it.
        std::vector<QString> stored;
        for (const QString& id : ids)
            if (!waitingIds.contains(id))
                stored.push_back(id);
        // The store is held strongly by the callback, so a confirmed deletion reaches it even if
        // the list has closed meanwhile.
        if (!stored.empty())
            edits->deleteEdits(stored);
        const auto self = weak.lock();
        if (!self)
            return;
        // groupRead_ is a separate copy that the store's deletion does not touch. The ids are
        // therefore kept here and handed to scopedState() at each rebuild.
        for (const QString& id : stored)
            self->deleted_.insert(id);
        self->rebuild();
        self->endSelection();
    });
}

void EditsViewModel::deleteSelected()
{
    _delete(selectedIds());
}

void EditsViewModel::rename(const QString& id)
{
    const auto edit = listed(id);
    if (!edit)
        return;
    const std::weak_ptr<EditsViewModel> weak = weak_from_this();
    router_->askName(edit->name, [weak, edits = edits_, id](QString name) {
        runtime::spawnOnMain([weak, edits, id, name]() -> runtime::Task<void> {
            const std::optional<Edit> renamed = co_await edits->rename(id, name);
            // The store updates its own lists, but the video's read holds copies of its own.
            // Without this patch they would show the old name until the next read.
            const auto self = weak.lock();
            if (!renamed || !self || self->groupRead_.kind != GroupRead::Kind::read)
                co_return;
            std::vector<Edit> list = self->groupRead_.edits;
            for (Edit& entry : list)
                if (entry.id == renamed->id) {
                    entry = *renamed;
                    self->groupRead_ = GroupRead::read(std::move(list));
                    self->rebuild();
                    co_return;
                }
        });
    });
}

void EditsViewModel::newHook(const QString& id)
{
    const auto edit = listed(id);
    if (!edit || !canMakeNewHook(*edit))
        return;
    const std::weak_ptr<EditsViewModel> weak = weak_from_this();
    router_->showNewHook(id, [weak](QString copyId) {
        if (const auto self = weak.lock())
            self->highlight({copyId});
    });
}

// Reads the source's current document, then asks the store to copy it under an id and a name
// chosen here. duplicating_ blocks a second copy of the same source until finish() runs.
void EditsViewModel::duplicate(const QString& id)
{
    const auto edit = listed(id);
    if (!edit || edit->state != EditState::ready)
        return;
    if (duplicating_.contains(id))
        return; // one copy of a source edit at a time
    duplicating_.insert(id);

    // The copy id is remembered per source. A try after a failure sends the same id again, so both
    // requests name one copy and not two.
    QString copyId = copyIds_.value(id);
    if (copyId.isEmpty()) {
        copyId = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
        copyIds_.insert(id, copyId);
    }
    const State current = state();
    // Names come from the library, the shown list and the waiting edits, because the video's read
    // can hold finished edits that the store has not paged in.
    QSet<QString> names;
    for (const std::vector<Edit>* list :
         std::initializer_list<const std::vector<Edit>*>{&library_.projects, &library_.processing, &current.edits.projects})
        for (const Edit& entry : *list)
            names.insert(entry.name);
    for (const WaitingEdit& entry : current.waiting)
        names.insert(entry.edit.name);
    const QString name = copyName(edit->name, names);

    const std::weak_ptr<EditsViewModel> weak = weak_from_this();
    runtime::spawnOnMain([weak, id, copyId, name]() -> runtime::Task<void> {
        auto self = weak.lock();
        if (!self)
            co_return;
        const auto edits = self->edits_;
        self.reset(); // the awaits below must not keep the list alive
        const auto finish = [&weak, &id] {
            if (const auto model = weak.lock())
                model->duplicating_.remove(id);
        };
        std::optional<APIFailure> failure;
        std::optional<Edit> current;
        try {
            // The listed edit may be out of date, and the live store strips documents from the
            // edits it updates, so the source is read anew.
            current = co_await edits->document(id);
        } catch (const runtime::CancellationError&) {
            throw;
        } catch (...) {
            failure = APIFailure::from(std::current_exception());
        }
        self = weak.lock();
        if (!self)
            co_return;
        if (failure) {
            self->showProblem(EditsProblem::failed(*failure));
            finish();
            co_return;
        }
        // The edit may have gone back to being cut since it was tapped. Dropping the copy id makes
        // the next try start with a new one.
        if (current->state != EditState::ready || !current->document) {
            self->copyIds_.remove(id);
            self->router_->notice(QStringLiteral("It\u2019s being cut again. Duplicate it once it\u2019s ready."),
                                  EditorNoticeTone::info);
            finish();
            co_return;
        }
        // Gives null when the document holds something other than an EditProject, a form this
        // build cannot copy.
        const auto* project = std::get_if<YDVideoEditModel::EditProject>(&current->document->value);
        if (!project) {
            self->copyIds_.remove(id);
            self->router_->notice(QStringLiteral("Update ") + self->appName_ +
                                      QStringLiteral(" to duplicate this version."),
                                  EditorNoticeTone::problem);
            finish();
            co_return;
        }
        const YDVideoEditModel::EditProject source = *project;
        self.reset();
        std::optional<Edit> copy;
        try {
            copy = co_await edits->duplicate(id, copyId, name, source);
        } catch (const runtime::CancellationError&) {
            throw;
        } catch (...) {
            failure = APIFailure::from(std::current_exception());
        }
        self = weak.lock();
        if (!self)
            co_return;
        if (failure) {
            self->showProblem(EditsProblem::failed(*failure)); // the copy id stays for the next try
        } else {
            // The copy exists now, so the id must go: duplicating the same source again has to
            // make another copy.
            self->copyIds_.remove(id);
            self->highlight({copy->id});
            self->router_->notice(QStringLiteral("Duplicated as \u201C") + copy->name + QStringLiteral("\u201D"),
                                  EditorNoticeTone::success);
        }
        finish();
    });
}

// Replaces the earlier highlight and clears it after highlightTime, 2.5 seconds. With no wait
// function it is cleared as soon as the task runs.
void EditsViewModel::highlight(const std::vector<QString>& ids)
{
    State next = state();
    next.highlighted = QSet<QString>(ids.begin(), ids.end());
    send(std::move(next));
    const std::weak_ptr<EditsViewModel> weak = weak_from_this();
    runtime::spawnOnMain([weak, wait = wait_]() -> runtime::Task<void> {
        try {
            if (wait)
                co_await wait(highlightTime);
        } catch (const runtime::CancellationError&) {
            throw;
        } catch (...) {
            // A failed sleep counts as the time having passed.
        }
        if (const auto self = weak.lock()) {
            State cleared = self->state();
            cleared.highlighted.clear();
            self->send(std::move(cleared));
        }
    });
}

void EditsViewModel::showProblem(const EditsProblem& problem)
{
    // Calling an empty std::function throws, hence the check; the notice then carries an empty
    // text.
    router_->notice(problemWords_ ? problemWords_(problem) : QString(), EditorNoticeTone::problem);
}

} // namespace YDAutoEdits
