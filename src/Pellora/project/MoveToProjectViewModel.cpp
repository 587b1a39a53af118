/*
 * Moves a selection of takes into a chosen or newly made video, one take after another, and
 * publishes each step as a whole new State. start() notes where the takes came from and ties the
 * rows to the library and the clip pages. pick() and a successful create() both lead to
 * startMoving(), whose task moves the takes in order. That task ends in finish() when the last
 * take is in, or in failBack(), which reopens the choice and sends a Notice. moved_ counts the
 * takes already in and is never reset, so a later run begins at the first take not yet moved.
 */
#include "Pellora/project/MoveToProjectViewModel.h"

#include "PelloraCore/values/FailureTexts.h"
#include "RUZadedaDUR/APIFailure.h"
#include "platform/runtime/Task.h"

#include <QCoreApplication>

namespace Pellora {

using Kind = MoveToProjectViewModel::Phase::Kind;

namespace {

QString moveTakesText(const char* text) { return QCoreApplication::translate("MoveToProjectViewModel", text); }

QString failureMessage(const std::exception_ptr& error)
{
    return PelloraCore::message(RUZadedaDUR::APIFailure::from(error));
}

} // namespace

// The constructor is private, out of reach of std::make_shared, hence the plain new. A shared
// owner must exist before start() runs, because weak_from_this() gives an empty pointer without
// one.
std::shared_ptr<MoveToProjectViewModel> MoveToProjectViewModel::create(std::vector<QString> clipIds,
                                                                       std::optional<QString> projectId,
                                                                       std::shared_ptr<LibraryClientProtocol> library,
                                                                       std::shared_ptr<PelloraCore::ClipsStoreProtocol> clips,
                                                                       std::shared_ptr<MoveToProjectRouting> router,
                                                                       std::function<void(PelloraUI::PelloraHaptic)> play)
{
    return std::shared_ptr<MoveToProjectViewModel>(new MoveToProjectViewModel(
        std::move(clipIds), std::move(projectId), std::move(library), std::move(clips), std::move(router), std::move(play)));
}

MoveToProjectViewModel::MoveToProjectViewModel(std::vector<QString> clipIds, std::optional<QString> projectId,
                                               std::shared_ptr<LibraryClientProtocol> library,
                                               std::shared_ptr<PelloraCore::ClipsStoreProtocol> clips,
                                               std::shared_ptr<MoveToProjectRouting> router,
                                               std::function<void(PelloraUI::PelloraHaptic)> play)
    : clipIds_(std::move(clipIds))
    , projectId_(std::move(projectId))
    , library_(std::move(library))
    , clips_(std::move(clips))
    , router_(std::move(router))
    , play_(std::move(play))
{
    // The first State already carries the right count, before start() has filled the rows.
    State first;
    first.count = static_cast<int>(clipIds_.size());
    state_.send(std::move(first));
}

// Edits a copy and sends it once, so fields changed together reach subscribers in one State.
// failBack() relies on this for count and phase.
void MoveToProjectViewModel::change(const std::function<void(State&)>& edit)
{
    State next = state();
    edit(next);
    state_.send(std::move(next));
}

void MoveToProjectViewModel::play(PelloraUI::PelloraHaptic haptic) const
{
    // Calling an empty std::function throws, so a model made without haptics just stays silent.
    if (play_)
        play_(haptic);
}

// False while a video is being made or takes move: cancel() and pick() then do nothing, and no
// second run can start beside the first.
bool MoveToProjectViewModel::isPickingOrNaming() const
{
    const Kind kind = state().phase.kind;
    return kind == Kind::picking || kind == Kind::naming;
}

std::vector<MoveToProjectViewModel::Row> MoveToProjectViewModel::rows(const LibraryState& library,
                                                                      const PelloraCore::ClipPagesTable& pages) const
{
    // When no page for all clips is loaded, the items are built with a null page, from the
    // projects alone.
    const auto all = pages.find(PelloraCore::ClipScope::all());
    std::vector<Row> made;
    for (ProjectListItem& item : ProjectListItem::items(library.projects, all == pages.end() ? nullptr : &all->second)) {
        // Compared before the next line moves the item away. Without a projectId_ no row is
        // marked.
        const bool here = projectId_ && *projectId_ == item.project.id;
        made.push_back(Row{std::move(item), here});
    }
    return made;
}

void MoveToProjectViewModel::start()
{
    // The source of each take is noted before anything moves, as MovedTakes reports it later.
    // Until this has run takes_ is empty, and a pick moves nothing.
    takes_.clear();
    for (const QString& id : clipIds_) {
        const auto clip = clips_->clip(id);
        takes_.push_back(MovedTakes::Take{id, clip ? clip->projectId : std::nullopt});
    }
    // Fills the rows at once from what is already held. The subscription below replaces only the
    // rows, so an update during a move leaves phase and count alone.
    change([&](State& state) { state.rows = rows(library_->state(), clips_->pages()); });
    // The model owns the subscription, so a strong pointer in its closure would form a cycle and
    // keep both alive.
    std::weak_ptr<MoveToProjectViewModel> weak = weak_from_this();
    subscription_ = library_->statePublisher()
                        .combineLatest(clips_->pagesPublisher())
                        .receiveOnMain()
                        .sink([weak](const std::tuple<LibraryState, PelloraCore::ClipPagesTable>& both) {
                            if (auto self = weak.lock()) {
                                auto fresh = self->rows(std::get<0>(both), std::get<1>(both));
                                self->change([&](State& state) { state.rows = std::move(fresh); });
                            }
                        });
    // A fresh read of the library; the rows follow whatever it brings.
    runtime::spawnOnMain([library = library_]() -> runtime::Task<void> {
        // A failed refresh is dropped without a notice, and the rows stay as they were.
        try {
            co_await library->refresh();
        } catch (...) {
        }
    });
}

void MoveToProjectViewModel::cancel()
{
    if (isPickingOrNaming())
        router_->close();
}

void MoveToProjectViewModel::newVideo()
{
    if (state().phase.kind == Kind::picking)
        change([](State& state) { state.phase = Phase::naming(); });
}

void MoveToProjectViewModel::create(const QString& name)
{
    if (state().phase.kind != Kind::naming)
        return;
    // "  Trip " is sent as "Trip". A name of spaces alone leaves the phase at naming.
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return;
    play(PelloraUI::PelloraHaptic::press);
    // An earlier run may have left a video to retry. With it cleared, a failed creation sends its
    // notice with canTryAgain false.
    retryProject_.reset();
    // The phase leaves naming before the task is spawned, so a second press is stopped by the
    // check at the top.
    change([](State& state) { state.phase = Phase::creating(); });
    std::weak_ptr<MoveToProjectViewModel> weak = weak_from_this();
    runtime::spawnOnMain([weak, library = library_, trimmed]() -> runtime::Task<void> {
        std::optional<Project> made;
        std::exception_ptr failure;
        try {
            made = co_await library->createProject(trimmed);
        } catch (...) {
            failure = std::current_exception();
        }
        // The task holds the library but not the model, so creation can outlast the sheet; in that
        // case no take is moved.
        auto self = weak.lock();
        if (!self)
            co_return;
        if (failure)
            self->failBack(Phase::naming(), failure);
        else
            self->startMoving(*made);
    });
}

void MoveToProjectViewModel::pick(const QString& videoId)
{
    if (!isPickingOrNaming())
        return;
    // state() returns a copy. It needs a name here because the row found below points into it
    // until startMoving() returns.
    const State now = state();
    const auto row = std::find_if(now.rows.begin(), now.rows.end(),
                                  [&](const Row& each) { return each.listItem.project.id == videoId; });
    if (row == now.rows.end() || row->isHere)
        return;
    play(PelloraUI::PelloraHaptic::pick);
    startMoving(row->listItem.project);
}

void MoveToProjectViewModel::tryAgain()
{
    if (isPickingOrNaming() && retryProject_)
        startMoving(*retryProject_);
}

void MoveToProjectViewModel::startMoving(const Project& project)
{
    if (moved_ >= static_cast<int>(takes_.size()))
        return;
    // Going on with the same video keeps the run's start, another video begins a new run. With 2
    // of 5 takes moved into A, finishing in A reports all 5, while finishing in B starts at 2 and
    // reports the last 3.
    if (!run_ || run_->project.id != project.id)
        run_ = Run{project, moved_};
    retryProject_.reset();
    change([&](State& state) { state.phase = Phase::moving(project.id, 1); });
    std::vector<QString> remaining;
    // Skips what is already in: with 5 takes and moved_ at 2, the last three remain and their
    // steps run from 1 to 3, matching the count of 3 that failBack() published.
    for (auto take = takes_.begin() + moved_; take != takes_.end(); ++take)
        remaining.push_back(take->clipId);
    std::weak_ptr<MoveToProjectViewModel> weak = weak_from_this();
    // One take at a time, so the target row can say which one is moving.
    runtime::spawnOnMain([weak, clips = clips_, remaining = std::move(remaining), project]() -> runtime::Task<void> {
        int position = 0;
        for (const QString& clipId : remaining) {
            ++position;
            // The strong pointer lasts only for this statement. Held across the wait below, it
            // would keep the model alive after its sheet is gone.
            if (auto self = weak.lock())
                self->change([&](State& state) { state.phase = Phase::moving(project.id, position); });
            else
                co_return;
            std::exception_ptr failure;
            try {
                co_await clips->moveClips({clipId}, project.id);
            } catch (...) {
                failure = std::current_exception();
            }
            auto self = weak.lock();
            if (!self)
                co_return;
            if (failure) {
                // Set before failBack(), which reads it to decide canTryAgain.
                self->retryProject_ = project;
                self->failBack(Phase::picking(), failure);
                co_return;
            }
            // Counted only after success, so a take that failed is the first one of the next run.
            ++self->moved_;
        }
        if (auto self = weak.lock())
            self->finish();
    });
}

void MoveToProjectViewModel::failBack(Phase phase, const std::exception_ptr& failure)
{
    const int total = static_cast<int>(takes_.size());
    // 5 takes with 2 moved leave a count of 3. The state goes out before the notice, so whoever
    // receives the notice finds the model open for input again.
    change([&](State& state) {
        state.count = total - moved_;
        state.phase = std::move(phase);
    });
    noticeSubject_.send(Notice{failureText(moved_, total, failureMessage(failure)), retryProject_.has_value()});
}

void MoveToProjectViewModel::finish()
{
    MovedTakes result;
    if (run_) {
        result.project = run_->project;
        // Only the takes of the last run belong to this video; those moved earlier into another
        // one are left out. The bound keeps the start within takes_.
        result.takes.assign(takes_.begin() + std::min<std::size_t>(std::size_t(run_->start), takes_.size()), takes_.end());
    } else {
        result.takes = takes_;
    }
    router_->finish(std::move(result));
}

QString MoveToProjectViewModel::moveTitle(qint64 count)
{
    return count == 1 ? moveTakesText("Move 1 take") : moveTakesText("Move %1 takes").arg(count);
}

QString MoveToProjectViewModel::movingTitle(qint64 count)
{
    return count == 1 ? moveTakesText("Moving 1 take") : moveTakesText("Moving %1 takes").arg(count);
}

QString MoveToProjectViewModel::newVideoFootnote(qint64 count)
{
    if (count == 1)
        return moveTakesText("Makes the video, then moves the take into it.");
    if (count == 2)
        return moveTakesText("Makes the video, then moves both takes into it.");
    return moveTakesText("Makes the video, then moves all %1 takes into it.").arg(count);
}

QString MoveToProjectViewModel::progressText(qint64 step, qint64 count)
{
    return moveTakesText("Moving %1 of %2…").arg(step).arg(count);
}

QString MoveToProjectViewModel::failureText(qint64 moved, qint64 total, const QString& failure)
{
    if (moved < 1)
        return failure;
    // The failure text goes in last, so a "%1" inside it is not taken for a placeholder.
    return moveTakesText("Moved %1 of %2 takes. %3").arg(moved).arg(total).arg(failure);
}

} // namespace Pellora
