/*
 * Keeps the state of a sheet that moves videos or one folder to another place, and runs the
 * library calls behind it. start reads the library and subscribes to it; apply then rebuilds the
 * rows for each library state and checks the pick again. The phase is the gate for user actions:
 * picking lets them in, making and moving turn them away. Edits of the state go through change,
 * results leave through the router and failures through notices_.
 */
#include "Pellora/home/main/MoveToFolderViewModel.h"

#include "Pellora/home/main/FolderTexts.h"
#include "Pellora/home/main/FolderTree.h"
#include "PelloraCore/values/FailureTexts.h"
#include "platform/runtime/Task.h"

#include <QCoreApplication>

#include <set>
#include <utility>

namespace Pellora {

namespace {

using PelloraUI::PelloraHaptic;

// The pointer reaches into the given state and lasts no longer than it; null when the id is
// unknown.
const LibraryClientProtocol::Project* findVideo(const LibraryState& library, const QString& id)
{
    for (const auto& video : library.projects)
        if (video.id == id)
            return &video;
    return nullptr;
}

const VideoFolder* findFolder(const LibraryState& library, const QString& id)
{
    for (const auto& folder : library.folders)
        if (folder.id == id)
            return &folder;
    return nullptr;
}

QString failureText(const std::exception_ptr& error)
{
    return PelloraCore::message(RUZadedaDUR::APIFailure::from(error));
}

} // namespace

std::shared_ptr<MoveToFolderViewModel> MoveToFolderViewModel::create(FolderMoveSubject subject,
                                                                     std::shared_ptr<LibraryClientProtocol> library,
                                                                     std::shared_ptr<MoveToFolderRouting> router,
                                                                     std::function<void(PelloraHaptic)> play)
{
    return std::shared_ptr<MoveToFolderViewModel>(
        new MoveToFolderViewModel(std::move(subject), std::move(library), std::move(router), std::move(play)));
}

MoveToFolderViewModel::MoveToFolderViewModel(FolderMoveSubject subject, std::shared_ptr<LibraryClientProtocol> library,
                                             std::shared_ptr<MoveToFolderRouting> router,
                                             std::function<void(PelloraHaptic)> play)
    : subject_(std::move(subject)), library_(std::move(library)), router_(std::move(router)), play_(std::move(play))
{
}

// Call once: a second call would append the subject to items_ again. Each item records the folder
// it sat in at this moment, and later library changes leave that as it is. An unknown id still
// gets an item, with no folder and an empty name.
void MoveToFolderViewModel::start()
{
    const LibraryState library = library_->state();
    QStringList names;
    for (const QString& id : subject_.ids) {
        if (subject_.kind == FolderMoveSubject::Kind::videos) {
            const auto* video = findVideo(library, id);
            items_.push_back(MovedToFolder::Item::video(id, video ? video->folderId : std::nullopt));
            names << (video ? video->name : QString());
        } else {
            const auto* folder = findFolder(library, id);
            items_.push_back(MovedToFolder::Item::folder(id, folder ? folder->parentId : std::nullopt));
            names << (folder ? folder->name : QString());
        }
    }
    const QString title = FolderTexts::moveTitle(names);
    change([&](State& state) { state.title = title; });
    // Fills the rows before the subscription, so they do not depend on the publisher sending its
    // present state at once.
    apply(library);

    std::weak_ptr<MoveToFolderViewModel> weak = weak_from_this();
    subscription_ = library_->statePublisher().sink([weak](const LibraryState& state) {
        if (auto self = weak.lock())
            self->apply(state);
    });
}

// Lists the top level first, then the folder tree. Videos are "here" in a place just when all
// those found share it: two videos in A give the set {A} and mark A, while one in A and one in B
// give {A, B} and mark nothing, which leaves both open as targets.
std::vector<MoveToFolderViewModel::Row> MoveToFolderViewModel::rows(const LibraryState& library) const
{
    // Where the subject sits now: a set of places, none standing for the top level.
    std::set<std::optional<QString>> here;
    QSet<QString> inside;
    if (subject_.kind == FolderMoveSubject::Kind::videos) {
        for (const QString& id : subject_.ids)
            if (const auto* video = findVideo(library, id))
                here.insert(video->folderId);
    } else if (!subject_.ids.empty()) {
        const auto* folder = findFolder(library, subject_.ids.front());
        here.insert(folder ? folder->parentId : std::nullopt);
        // Places under the moved folder cannot take it, as the tree would then loop.
        inside = FolderTree::descendants(subject_.ids.front(), library.folders);
    }
    const auto isOnly = [&](const std::optional<QString>& place) { return here.size() == 1 && *here.begin() == place; };

    std::vector<Row> result;
    result.push_back(Row{.folderId = std::nullopt,
                         .name = FolderTree::rootName(),
                         .depth = 0,
                         .isHere = isOnly(std::nullopt),
                         .isInside = false});
    // The top level holds depth 0, so a node of depth 0 in the tree is shown at 1.
    for (const FolderTree::Node& node : FolderTree::nodes(library.folders))
        result.push_back(Row{.folderId = node.folder.id,
                             .name = node.folder.name,
                             .depth = node.depth + 1,
                             .isHere = isOnly(node.folder.id),
                             .isInside = inside.contains(node.folder.id)});
    return result;
}

// The pick is matched by id and replaced with the fresh row, so a renamed folder also renews the
// move button's title. It is dropped when the folder is gone, or has become the subject's own
// place or one inside it.
void MoveToFolderViewModel::apply(const LibraryState& library)
{
    std::vector<Row> fresh = rows(library);
    change([&](State& state) {
        if (state.picked) {
            std::optional<Row> still;
            for (const Row& row : fresh) {
                if (row.folderId == state.picked->folderId) {
                    if (!row.isHere && !row.isInside)
                        still = row;
                    break;
                }
            }
            state.picked = still;
        }
        state.rows = std::move(fresh);
    });
    if (awaitedPick_) {
        const State now = state();
        for (const Row& row : now.rows) {
            if (row.folderId == awaitedPick_) {
                // Taken out into a local first: pick() gets it by reference and resets
                // awaitedPick_ on its way.
                const auto id = std::exchange(awaitedPick_, std::nullopt);
                pick(id);
                break;
            }
        }
    }
}

void MoveToFolderViewModel::pick(const std::optional<QString>& folderId)
{
    const State now = state();
    if (now.phase != Phase::picking)
        return;
    for (const Row& row : now.rows) {
        if (row.folderId != folderId)
            continue;
        if (row.isHere || row.isInside)
            return;
        // A choice made by hand also ends the wait for a new folder, which would otherwise replace
        // it when listed.
        awaitedPick_.reset();
        play(PelloraHaptic::pick);
        change([&](State& state) { state.picked = row; });
        return;
    }
}

void MoveToFolderViewModel::askFolderName()
{
    const State now = state();
    if (now.phase != Phase::picking)
        return;
    // The parent is settled when the prompt opens: the picked place, or the top level when nothing
    // is picked. A pick changed before the name arrives does not alter it.
    const QString parentName = now.picked ? now.picked->name : FolderTree::rootName();
    const std::optional<QString> parentId = now.picked ? now.picked->folderId : std::nullopt;
    std::weak_ptr<MoveToFolderViewModel> weak = weak_from_this();
    router_->askFolderName(parentName, [weak, parentId](QString name) {
        if (auto self = weak.lock())
            self->makeFolder(std::move(name), parentId);
    });
}

void MoveToFolderViewModel::makeFolder(QString name, std::optional<QString> parentId)
{
    if (state().phase != Phase::picking)
        return;
    play(PelloraHaptic::press);
    change([](State& state) { state.phase = Phase::making; });
    std::weak_ptr<MoveToFolderViewModel> weak = weak_from_this();
    // The task owns the library but not the model: the call goes on after the model is gone, and
    // its outcome is then dropped.
    runtime::spawnOnMain([weak, library = library_, name = std::move(name), parentId]() -> runtime::Task<void> {
        std::optional<VideoFolder> made;
        std::exception_ptr failure;
        try {
            made = co_await library->createFolder(name, parentId);
        } catch (...) {
            failure = std::current_exception();
        }
        auto self = weak.lock();
        if (!self)
            co_return;
        // Has to come before pick(), which does nothing outside the picking phase.
        self->change([](State& state) { state.phase = Phase::picking; });
        if (failure) {
            self->notices_.send(failureText(failure));
            co_return;
        }
        // Takes in the library as it is now, in case it lists the folder already and no update has
        // come through yet.
        self->apply(self->library_->state());
        self->pick(made->id);
        // The library lists a new folder once it has stored it; pick it then.
        if (!self->state().picked || self->state().picked->folderId != made->id)
            self->awaitedPick_ = made->id;
    });
}

void MoveToFolderViewModel::move()
{
    const State now = state();
    if (now.phase != Phase::picking || !now.picked)
        return;
    play(PelloraHaptic::press);
    change([](State& state) { state.phase = Phase::moving; });
    // Fixed before the call, since a library update during the move can rename or drop the pick in
    // the state.
    MovedToFolder result{.folderId = now.picked->folderId, .name = now.picked->name, .items = items_};
    std::weak_ptr<MoveToFolderViewModel> weak = weak_from_this();
    runtime::spawnOnMain([weak, library = library_, subject = subject_, result = std::move(result)]() -> runtime::Task<void> {
        std::exception_ptr failure;
        try {
            // One call for the whole subject: a partial move is the library's to report.
            if (subject.kind == FolderMoveSubject::Kind::folder)
                co_await library->moveFolder(subject.ids.front(), result.folderId);
            else
                co_await library->moveProjects(subject.ids, result.folderId);
        } catch (...) {
            failure = std::current_exception();
        }
        auto self = weak.lock();
        if (!self)
            co_return;
        if (failure) {
            self->change([](State& state) { state.phase = Phase::picking; });
            self->notices_.send(failureText(failure));
            co_return;
        }
        // The phase stays at moving after success, so no further action gets in while the sheet
        // closes.
        self->router_->finish(result);
    });
}

void MoveToFolderViewModel::cancel()
{
    if (state().phase == Phase::picking)
        router_->close();
}

QString MoveToFolderViewModel::moveTitle(const State& state)
{
    if (!state.picked)
        return QCoreApplication::translate("Pellora", "Move");
    return QCoreApplication::translate("Pellora", "Move to %1").arg(state.picked->name);
}

void MoveToFolderViewModel::change(const std::function<void(State&)>& edit)
{
    // The edit works on a copy, and an equal result is not sent: a library update that changes no
    // row and no pick stays silent.
    State next = state_.value();
    edit(next);
    if (!(next == state_.value()))
        state_.send(std::move(next));
}

void MoveToFolderViewModel::play(PelloraHaptic haptic) const
{
    if (play_)
        play_(haptic);
}

} // namespace Pellora
