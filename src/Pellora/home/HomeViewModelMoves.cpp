// HomeViewModel's new folders, moves into folders and their undo: what a drop or a Move
// to Folder asks of the library, shown at once through the pending marks the state is
// built with until the library itself shows it.
#include "Pellora/home/HomeViewModel.h"
#include "Pellora/home/HomeViewModelLookups.h"

#include "Pellora/home/main/FolderTexts.h"
#include "Pellora/home/main/FolderTree.h"
#include "platform/runtime/Task.h"

#include <QSet>

namespace Pellora {

// MARK: New folders

void HomeViewModel::newFolder()
{
    const QString location = published_->folderName.value_or(FolderTexts::topLevelName());
    std::weak_ptr<HomeViewModel> weak = weak_from_this();
    // The parent is captured as the prompt opens, so the folder goes where the user was then,
    // whatever happens while the name is typed. The library is held strongly and the model weakly:
    // creation goes ahead without the model, and only the failure notice is lost.
    dependencies_.router->newFolder(location, [weak, library = dependencies_.library, parent = folderId_](QString name) {
        runtime::spawnOnMain([weak, library, parent, name]() -> runtime::Task<void> {
            std::exception_ptr failure;
            try {
                co_await library->createFolder(name, parent);
            } catch (...) {
                failure = std::current_exception();
            }
            if (auto self = weak.lock(); self && failure)
                self->send(Notice::failed(homeFailureText(failure)));
        });
    });
}

// Works out what dropping items onto a video would put in a new folder, or nothing if the drop is
// refused. A non-video, or the target among the dragged items, refuses the whole drop; a video the
// library no longer has, or a repeated one, is just skipped. Dragging a, b, a onto t plans a, b,
// t.
std::optional<HomeViewModel::VideoDropPlan> HomeViewModel::planVideoDrop(const std::vector<HomeItem>& items,
                                                                        const QString& targetId) const
{
    const LibraryState library = dependencies_.library->state();
    const auto* target = homeVideo(library, targetId);
    if (!target)
        return std::nullopt;
    VideoDropPlan plan;
    QSet<QString> taken;
    for (const HomeItem& item : items) {
        if (item.kind != HomeItem::Kind::video || item.id == targetId)
            return std::nullopt;
        const auto* video = homeVideo(library, item.id);
        if (!video || taken.contains(item.id))
            continue;
        taken.insert(item.id);
        // The origin folder is recorded now because undo sends each video back by it.
        plan.items.push_back(MovedToFolder::Item::video(video->id, video->folderId));
        plan.names << video->name;
    }
    // Checked before the target joins, since a folder holding the target alone would not be a
    // drop.
    if (plan.items.empty())
        return std::nullopt;
    plan.items.push_back(MovedToFolder::Item::video(target->id, target->folderId));
    plan.names << target->name;
    return plan;
}

// Plans twice: once to refuse the drop early and give the prompt its names, and again when a name
// comes back. Only the second plan is carried out, so a vanished target means no folder is
// created.
void HomeViewModel::dropOntoVideo(const std::vector<HomeItem>& items, const QString& targetId,
                                  std::function<void(MovedToFolder)> completion)
{
    const auto plan = planVideoDrop(items, targetId);
    if (!plan)
        return;
    std::weak_ptr<HomeViewModel> weak = weak_from_this();
    dependencies_.router->newFolderForDrop(plan->names, [weak, items, targetId, completion](QString name) {
        auto self = weak.lock();
        if (!self)
            return;
        // The library may have changed while the prompt was open.
        auto again = self->planVideoDrop(items, targetId);
        if (!again)
            return;
        self->startMadeFolder(std::move(name), std::move(*again), completion);
    });
}

// Creates the folder, marks it and its videos as pending, then moves the videos. If the move fails
// the steps are unwound in reverse: the marks go first, then the folder is deleted from the
// library.
void HomeViewModel::startMadeFolder(QString name, VideoDropPlan plan, std::function<void(MovedToFolder)> completion)
{
    // Held strongly: its pending records and notices must always be written.
    runtime::spawnOnMain([self = shared_from_this(), name = std::move(name), plan = std::move(plan),
                          completion = std::move(completion)]() -> runtime::Task<void> {
        const auto library = self->dependencies_.library;
        std::optional<VideoFolder> made;
        std::exception_ptr failure;
        try {
            made = co_await library->createFolder(name, self->folderId_);
        } catch (...) {
            failure = std::current_exception();
        }
        // No mark has been written at this point, so a failed creation has nothing to take back
        // but the notice to show.
        if (failure) {
            self->send(Notice::failed(homeFailureText(failure)));
            co_return;
        }
        // The folder and all its videos are marked before the single refresh, so the state is
        // never built with videos pointing at a folder it lacks.
        self->madeFolders_[made->id] = *made;
        std::vector<QString> ids;
        for (const auto& item : plan.items) {
            self->droppedVideos_[item.id] = Dropped{item.from, made->id};
            ids.push_back(item.id);
        }
        self->refresh();
        const MovedToFolder move{.folderId = made->id, .name = made->name, .items = plan.items};
        // Called once the folder exists but before the videos have moved, so the caller learns of
        // the move even if it fails later.
        if (completion)
            completion(move);
        try {
            co_await library->moveProjects(ids, made->id);
        } catch (...) {
            failure = std::current_exception();
        }
        // On success the pending marks are left in place here.
        if (!failure) {
            self->send(Notice::made(move));
            co_return;
        }
        self->forgetPendingMove(move.folderId, move.items, true);
        self->send(Notice::dropFailed(move, homeFailureText(failure)));
        // Cleared so that the check after the deletion reports only the deletion's own failure,
        // not the move's a second time.
        failure = nullptr;
        try {
            co_await library->deleteFolder(made->id);
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure)
            self->send(Notice::failed(homeFailureText(failure)));
    });
}

// MARK: Moves into folders and undo

std::optional<MovedToFolder> HomeViewModel::planFolderDrop(const std::vector<HomeItem>& items,
                                                           const QString& targetId) const
{
    // One snapshot of the library serves the whole plan, so the target and every item are judged
    // against the same folders.
    const LibraryState library = dependencies_.library->state();
    const auto* target = homeFolder(library, targetId);
    if (!target)
        return std::nullopt;
    MovedToFolder plan{.folderId = target->id, .name = target->name, .items = {}};
    for (const HomeItem& item : items) {
        switch (item.kind) {
        case HomeItem::Kind::video:
            // A video already in the target is left out, so dropping it there alone leaves an
            // empty plan and nothing happens.
            if (const auto* video = homeVideo(library, item.id); video && video->folderId != targetId)
                plan.items.push_back(MovedToFolder::Item::video(video->id, video->folderId));
            break;
        case HomeItem::Kind::folder: {
            // A folder cannot go inside its own descendant, as that would close a loop in the
            // tree. One such folder refuses the whole drop, including items planned before it.
            if (FolderTree::descendants(item.id, library.folders).contains(targetId))
                return std::nullopt;
            if (const auto* folder = homeFolder(library, item.id); folder && folder->parentId != targetId)
                plan.items.push_back(MovedToFolder::Item::folder(folder->id, folder->parentId));
            break;
        }
        // These kinds have no place in the folder tree; they are ignored without refusing the rest
        // of the drop.
        case HomeItem::Kind::continueEditing:
        case HomeItem::Kind::library:
            break;
        }
    }
    if (plan.items.empty())
        return std::nullopt;
    return plan;
}

// Marks the planned items as pending and refreshes before asking the library, so the drop shows at
// once. The returned plan tells what was asked for, not that the library has done it; a later
// failure takes the marks back and sends a notice.
std::optional<MovedToFolder> HomeViewModel::dropIntoFolder(const std::vector<HomeItem>& items, const QString& targetId)
{
    auto plan = planFolderDrop(items, targetId);
    if (!plan)
        return std::nullopt;
    std::vector<QString> videoIds;
    FolderMoves folderMoves;
    for (const auto& item : plan->items) {
        if (item.kind == MovedToFolder::Item::Kind::video) {
            videoIds.push_back(item.id);
            droppedVideos_[item.id] = Dropped{item.from, targetId};
        } else {
            folderMoves.emplace_back(item.id, targetId);
            droppedFolders_[item.id] = Dropped{item.from, targetId};
        }
    }
    refresh();
    // Every video here has the same destination, so there is at most one group; undo uses the same
    // type with several.
    VideoGroups groups;
    if (!videoIds.empty())
        groups.emplace_back(targetId, std::move(videoIds));
    std::weak_ptr<HomeViewModel> weak = weak_from_this();
    runtime::spawnOnMain([weak, library = dependencies_.library, groups = std::move(groups),
                          folderMoves = std::move(folderMoves), move = *plan]() -> runtime::Task<void> {
        std::exception_ptr failure;
        try {
            co_await applyMoves(library, groups, folderMoves);
        } catch (...) {
            failure = std::current_exception();
        }
        // The library calls run whether or not the model survives; only the marks and notices need
        // it.
        auto self = weak.lock();
        if (!self)
            co_return;
        if (!failure) {
            self->send(Notice::moved(move, true));
            co_return;
        }
        self->forgetPendingMove(move.folderId, move.items, false);
        self->send(Notice::dropFailed(move, homeFailureText(failure)));
    });
    return plan;
}

// Runs the calls one after another, videos before folders. An exception from one skips those after
// it and reaches the caller, which reports it.
runtime::Task<void> HomeViewModel::applyMoves(std::shared_ptr<LibraryClientProtocol> library, VideoGroups groups,
                                              FolderMoves folderMoves)
{
    for (auto& [destination, ids] : groups)
        co_await library->moveProjects(ids, destination);
    for (auto& [id, parent] : folderMoves)
        co_await library->moveFolder(id, parent);
}

// Turns a move around for undo: the origins become the destinations. Videos a from X, b from Y and
// c from X give X with a, c and then Y with b, so the library gets one call per origin. Folders
// are skipped, as undo lists them apart.
HomeViewModel::VideoGroups HomeViewModel::videosByOrigin(const MovedToFolder& move)
{
    // Groups in the order their first video was moved.
    VideoGroups groups;
    for (const auto& item : move.items) {
        if (item.kind != MovedToFolder::Item::Kind::video)
            continue;
        auto group = std::find_if(groups.begin(), groups.end(), [&](const auto& entry) { return entry.first == item.from; });
        if (group == groups.end())
            group = groups.insert(groups.end(), {item.from, {}});
        group->second.push_back(item.id);
    }
    return groups;
}

void HomeViewModel::moveToFolder(FolderMoveSubject subject)
{
    std::weak_ptr<HomeViewModel> weak = weak_from_this();
    dependencies_.router->moveToFolder(std::move(subject), [weak](MovedToFolder move) {
        if (auto self = weak.lock())
            self->didMoveToFolder(std::move(move));
    });
}

// The id is checked against the library first, so a video that is gone opens no folder choice.
void HomeViewModel::moveVideoToFolder(const QString& id)
{
    if (!homeVideo(dependencies_.library->state(), id))
        return;
    moveToFolder(FolderMoveSubject::videos({id}));
}

void HomeViewModel::movePicked()
{
    const auto held = published_; // stays whatever is published meanwhile
    const State& now = *held;
    if (now.picked && !now.picked->empty())
        moveToFolder(FolderMoveSubject::videos(*now.picked));
}

// The move is reported by the router, so no pending marks are written here; what remains is the
// notice and leaving picking.
void HomeViewModel::didMoveToFolder(MovedToFolder move)
{
    send(Notice::moved(std::move(move), true));
    setPicking(false);
}

// Drops the marks first; otherwise the state would go on showing the items in the target while the
// library moves them back.
void HomeViewModel::undoMove(const MovedToFolder& move)
{
    forgetPendingMove(move.folderId, move.items, false);
    FolderMoves folderMoves;
    for (const auto& item : move.items)
        if (item.kind == MovedToFolder::Item::Kind::folder)
            folderMoves.emplace_back(item.id, item.from);
    std::weak_ptr<HomeViewModel> weak = weak_from_this();
    runtime::spawnOnMain([weak, library = dependencies_.library, groups = videosByOrigin(move),
                          folderMoves = std::move(folderMoves)]() -> runtime::Task<void> {
        std::exception_ptr failure;
        try {
            co_await applyMoves(library, groups, folderMoves);
        } catch (...) {
            failure = std::current_exception();
        }
        if (auto self = weak.lock(); self && failure)
            self->send(Notice::failed(homeFailureText(failure)));
    });
}

// Undoes a drop that made a folder: the videos return to their origins, then the folder is
// deleted. The order matters, because a failed move skips the deletion and so leaves the folder
// with the videos still in it.
void HomeViewModel::undoMadeFolder(const MovedToFolder& move)
{
    if (!move.folderId)
        return;
    forgetPendingMove(move.folderId, move.items, true);
    std::weak_ptr<HomeViewModel> weak = weak_from_this();
    runtime::spawnOnMain([weak, library = dependencies_.library, groups = videosByOrigin(move),
                          folderId = *move.folderId]() -> runtime::Task<void> {
        std::exception_ptr failure;
        try {
            // No folder moves are passed, as a folder made by a drop is planned with videos only.
            co_await applyMoves(library, groups, {});
            co_await library->deleteFolder(folderId);
        } catch (...) {
            failure = std::current_exception();
        }
        if (auto self = weak.lock(); self && failure)
            self->send(Notice::failed(homeFailureText(failure)));
    });
}

// Erases the pending marks of a move and refreshes once, only if something was erased. Calling it
// again for the same move, or after the marks have gone, therefore changes nothing.
void HomeViewModel::forgetPendingMove(const std::optional<QString>& folderId,
                                      const std::vector<MovedToFolder::Item>& items, bool includingMadeFolder)
{
    bool removed = false;
    if (includingMadeFolder && folderId)
        removed |= madeFolders_.erase(*folderId) > 0;
    // The erase sits on the right of a compound assignment, which does not short-circuit, so every
    // item is erased even after one was found.
    for (const auto& item : items)
        removed |= (item.kind == MovedToFolder::Item::Kind::folder ? droppedFolders_ : droppedVideos_).erase(item.id) > 0;
    if (removed)
        refresh();
}

} // namespace Pellora
