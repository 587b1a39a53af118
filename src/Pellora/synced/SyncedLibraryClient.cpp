/*
 * Follows the store's lists and republishes them as one whole state, and turns requests from the
 * screens into store writes. After start(), each store handed over goes to observe(), whose
 * deliveries reach apply(), while changes in the read status reach readChanged(). Both paths end
 * in publish(), which rebuilds the state from lists_, appliedScripts_, read_ and hasRead_. Edits
 * leave lists_ alone, so what they write shows only once the observation delivers it;
 * applyScript() instead lays a script over the list at once.
 */
#include "Pellora/synced/SyncedLibraryClient.h"

#include "Pellora/common/library-seam/SharedValues.h"
#include "Pellora/synced/StampText.h"
#include "Pellora/synced/SyncLog.h"
#include "platform/runtime/Executor.h"

#include <algorithm>
#include <tuple>

namespace Pellora {

using RUZadedaDUR::APIFailure;
using Store = AppSync::PelloraLibraryStore;

namespace {

// Bounds the wait between writing a video or tag and reading it back. Nothing is taken from the
// wait itself: the read that follows decides the result.
constexpr auto readBackWait = std::chrono::seconds(10);

VideoFolder videoFolder(const AppSync::PelloraFolder& folder)
{
    return {folder.id, folder.name, folder.parentId, folder.createdAt};
}

// Any reason but insideItself becomes folderGone, so a reason added to the store's enum would come
// out as folderGone until it gets a case here.
FolderMoveRefusal folderMoveRefusal(const AppSync::PelloraFolderMoveRefusal& refusal)
{
    const auto reason = refusal.reason == AppSync::PelloraFolderMoveRefusal::Reason::insideItself
                            ? FolderMoveRefusal::Reason::insideItself
                            : FolderMoveRefusal::Reason::folderGone;
    return {refusal.id, reason, refusal.folderId};
}

} // namespace

std::shared_ptr<SyncedLibraryClient> SyncedLibraryClient::create(std::shared_ptr<LibrarySync> library,
                                                                 std::function<QDateTime()> now)
{
    // The constructor is private, so std::make_shared cannot reach it. Shared ownership from the
    // start is what lets start() and the operations use weak_from_this() and shared_from_this().
    return std::shared_ptr<SyncedLibraryClient>(new SyncedLibraryClient(std::move(library), std::move(now)));
}

SyncedLibraryClient::SyncedLibraryClient(std::shared_ptr<LibrarySync> library, std::function<QDateTime()> now)
    : library(std::move(library))
    , now(std::move(now))
{
}

LibraryState SyncedLibraryClient::state() const
{
    return subject_.value();
}

std::shared_ptr<const LibraryState> SyncedLibraryClient::sharedState() const
{
    return subject_.sharedValue();
}

runtime::Publisher<LibraryState> SyncedLibraryClient::statePublisher() const
{
    return subject_.publisher();
}

runtime::Publisher<std::shared_ptr<const LibraryState>> SyncedLibraryClient::sharedStatePublisher() const
{
    return subject_.sharedPublisher();
}

void SyncedLibraryClient::start()
{
    Q_ASSERT(runtime::isMainThread());
    // The subscriptions are kept in this object, so a strong pointer inside them would form a
    // cycle and the client would never be destroyed.
    std::weak_ptr<SyncedLibraryClient> weak = weak_from_this();
    subscriptions_ = library->followedBy(weak, &SyncedLibraryClient::observe, &SyncedLibraryClient::readChanged);
}

// Moves the observation to another store, or to none. The old one is cancelled first so its
// deliveries can't mix with the new store's, and hasRead_ stays false until apply() takes the new
// store's first lists.
void SyncedLibraryClient::observe(const std::optional<Store>& store)
{
    observation_.cancel();
    observation_ = {};
    hasRead_ = false;
    if (!store) {
        // Dropping the last reference destroys every project, so the list is handed to
        // releaseOffMain before the rest of lists_ is reset here.
        releaseOffMain(std::exchange(lists_.projects, nullptr));
        lists_ = {};
        appliedScripts_.clear();
        publish();
        return;
    }
    // One line however many of the four observations end with the same failure.
    auto logged = std::make_shared<bool>(false);
    // Each observation gets its own copy of onError, so the flag sits behind a shared pointer that
    // the copies have in common. The next store gets a new flag, and its failure is logged again.
    auto onError = [logged](std::exception_ptr error) {
        if (std::exchange(*logged, true))
            return;
        syncLog().error("The library's projects stopped: {}", runtime::pub(errorDescription(error)));
    };
    std::weak_ptr<SyncedLibraryClient> weak = weak_from_this();
    // The lists are combined before they are delivered, so apply() gets all four together and
    // hasRead_ means that each has been read.
    observation_ = store->observeProjects(onError)
                       .combineLatest(store->observeFolders(onError), store->observeTags(onError),
                                      store->observeFolderMoveRefusals(onError))
                       // Each value is every list whole: a burst of them is applied once.
                       .receiveLatestOnMain()
                       .sink([weak](const std::tuple<std::shared_ptr<const std::vector<Project>>,
                                                     std::vector<AppSync::PelloraFolder>, std::vector<Tag>,
                                                     std::vector<AppSync::PelloraFolderMoveRefusal>>& lists) {
                           auto self = weak.lock();
                           if (!self)
                               return;
                           Lists converted;
                           // The projects are passed on by pointer and not copied; the folders and
                           // refusals are converted to the types of the published state.
                           converted.projects = std::get<0>(lists);
                           for (const auto& folder : std::get<1>(lists))
                               converted.folders.push_back(videoFolder(folder));
                           converted.tags = std::get<2>(lists);
                           for (const auto& refusal : std::get<3>(lists))
                               converted.refusals.push_back(folderMoveRefusal(refusal));
                           self->apply(std::move(converted));
                       });
}

// Takes a delivery in place of the lists held, drops the applied scripts it has overtaken, and
// publishes once at the end so that no state with only part of the change is seen.
void SyncedLibraryClient::apply(Lists lists)
{
    hasRead_ = true;
    releaseOffMain(std::exchange(lists_.projects, std::move(lists.projects)));
    lists_.folders = std::move(lists.folders);
    lists_.tags = std::move(lists.tags);
    lists_.refusals = std::move(lists.refusals);
    // An applied script stays only while the library still shows the script it replaced.
    for (const auto& project : projects()) {
        const auto entry = appliedScripts_.constFind(project.id);
        if (entry == appliedScripts_.cend())
            continue;
        // Say the library held "A" when "B" was applied. While it still delivers "A" the entry
        // stays; once it delivers "B", "C" or no script at all, the entry goes. If the video had
        // no script when "B" was applied, the entry stays until any script arrives. Applying "A"
        // over "A" is dropped too, as there is nothing to cover.
        const bool stays = project.script ? (entry->replaced && *project.script == *entry->replaced &&
                                             *project.script != entry->script)
                                          : !entry->replaced;
        // Removal invalidates the iterator, so entry must not be used after this.
        if (!stays)
            appliedScripts_.remove(project.id);
    }
    publish();
}

void SyncedLibraryClient::readChanged(const LibraryRead& read)
{
    read_ = read;
    publish();
}

// Gives the library's own list, without the applied scripts. The reference holds only until
// apply() or observe() replaces lists_.projects.
const std::vector<SyncedLibraryClient::Project>& SyncedLibraryClient::projects() const
{
    // Static, so the reference returned before the first delivery, or without a store, outlives
    // the call.
    static const std::vector<Project> none;
    return lists_.projects ? *lists_.projects : none;
}

void SyncedLibraryClient::publish()
{
    LibraryState state;
    // A copy, because the applied scripts are written into it; the delivered list is const and
    // must go on showing the library's scripts for the comparison in apply().
    state.projects = projects();
    for (auto& project : state.projects) {
        const auto entry = appliedScripts_.constFind(project.id);
        if (entry != appliedScripts_.cend())
            project.script = entry->script;
    }
    state.folders = lists_.folders;
    state.tags = lists_.tags;
    state.folderMoveRefusals = lists_.refusals;
    state.phase = publishedPhase<LibraryState::Phase>(read_, hasRead_);
    // The state replaced is every project: let go of on the thread pool when its last
    // holder is the subject.
    std::shared_ptr<const LibraryState> before = subject_.sharedValue();
    // The old state is still held by the local pointer here, so replacing it in send() doesn't
    // destroy its projects on the main thread.
    subject_.send(std::move(state));
    releaseOffMain(std::move(before));
}

// MARK: Operations

runtime::Task<void> SyncedLibraryClient::refresh()
{
    // The coroutine uses members after it resumes. Holding self keeps the client alive even if the
    // last outside owner lets go during the wait; the other coroutines here do the same.
    auto self = shared_from_this();
    co_await library->refresh();
    const auto read = library->read();
    if (read.kind == LibraryRead::Kind::failed)
        throw *read.failure;
}

runtime::Task<SyncedLibraryClient::Project> SyncedLibraryClient::createProject(QString name)
{
    return createProject(std::move(name), std::nullopt);
}

runtime::Task<SyncedLibraryClient::Project> SyncedLibraryClient::createProject(QString name,
                                                                               std::optional<QString> folderId)
{
    return createProject(std::move(name), std::move(folderId), QUuid::createUuid().toString(QUuid::WithoutBraces));
}

runtime::Task<SyncedLibraryClient::Project> SyncedLibraryClient::createProject(QString name,
                                                                               std::optional<QString> folderId,
                                                                               QString id)
{
    auto self = shared_from_this();
    // The time and the account are taken before the first wait. Passing the same account to each
    // withLibrary call ties the write and both reads to the account that asked, even if another
    // becomes current meanwhile.
    const auto createdAt = stampText(now());
    const auto account = library->account;
    const QUuid chosen(id);
    // QUuid is null for text that isn't a UUID, so a malformed id ends here, before anything is
    // written.
    if (chosen.isNull())
        throw APIFailure::invalidResponse();
    // Ids are compared as text, so braces and capitals are removed first:
    // "{ABCDEF01-2345-6789-ABCD-EF0123456789}" becomes "abcdef01-2345-6789-abcd-ef0123456789".
    const QString key = chosen.toString(QUuid::WithoutBraces).toLower();
    const auto existing = co_await library->withLibrary(account, [](const Store& store) { return store.projects(); });
    // A repeated call with the same id gives back the video already there and ignores the name and
    // folder passed this time.
    if (const auto found = std::find_if(existing.begin(), existing.end(), [&](const Project& p) { return p.id == key; });
        found != existing.end())
        co_return *found;
    const auto made = co_await library->withLibrary(account, [&](const Store& store) {
        return store.createProject(chosen, name, folderId, createdAt);
    });
    co_await library->waitForLibrary(readBackWait);
    const auto projects = co_await library->withLibrary(account, [](const Store& store) { return store.projects(); });
    // The video is looked up again and not returned as made, since a sync pass may have changed or
    // removed it in between. A removed one ends as the 404 below.
    const auto found = std::find_if(projects.begin(), projects.end(), [&](const Project& p) { return p.id == made.id; });
    if (found == projects.end())
        throw APIFailure::server(404, QStringLiteral("project_not_found"));
    co_return *found;
}

runtime::Task<void> SyncedLibraryClient::renameProject(QString id, QString name)
{
    auto self = shared_from_this();
    co_await library->edit([&](const Store& store) { return store.renameProject(id, name); });
}

runtime::Task<void> SyncedLibraryClient::setScript(QString videoId, QString script)
{
    auto self = shared_from_this();
    co_await library->edit([&](const Store& store) { return store.setProjectScript(videoId, script); });
}

// Shows the script without writing it to the store. A video that isn't listed gets no entry, but a
// pass is requested either way.
void SyncedLibraryClient::applyScript(QString script, QString videoId)
{
    const QString key = videoId.toLower();
    const auto& listed = projects();
    const auto found = std::find_if(listed.begin(), listed.end(), [&](const Project& project) { return project.id == key; });
    if (found != listed.end()) {
        // found comes from projects(), so replaced is the library's script and not one applied
        // earlier. With "A" in the library, applying "B" and then "C" leaves one entry that shows
        // "C" and still waits for "A" to change.
        appliedScripts_.insert(key, AppliedScript{std::move(script), found->script});
        publish();
    }
    library->requestPass();
}

runtime::Task<void> SyncedLibraryClient::deleteProject(QString id)
{
    // This is no coroutine: it returns the task at once and its parameters are gone by the time
    // the edit may run, so the lambda must capture by value. The methods that co_await can capture
    // by reference, since their frame lives until the edit ends.
    return library->edit([id](const Store& store) { return store.deleteProject(id); });
}

runtime::Task<VideoFolder> SyncedLibraryClient::createFolder(QString name, std::optional<QString> parentId)
{
    auto self = shared_from_this();
    const auto createdAt = stampText(now());
    const auto folder = co_await library->edit([&](const Store& store) {
        return store.createFolder(QUuid::createUuid(), name, parentId, createdAt);
    });
    // Unlike a video or a tag, the folder is returned as it was written, with no wait for a pass
    // and no read back.
    co_return videoFolder(folder);
}

runtime::Task<void> SyncedLibraryClient::renameFolder(QString id, QString name)
{
    return library->edit([id, name](const Store& store) { return store.renameFolder(id, name); });
}

runtime::Task<void> SyncedLibraryClient::moveFolder(QString id, std::optional<QString> parentId)
{
    return library->edit([id, parentId](const Store& store) { return store.moveFolder(id, parentId); });
}

runtime::Task<void> SyncedLibraryClient::moveProjects(std::vector<QString> ids, std::optional<QString> folderId)
{
    return library->edit([ids, folderId](const Store& store) { return store.moveProjects(ids, folderId); });
}

runtime::Task<void> SyncedLibraryClient::deleteFolder(QString id)
{
    return library->edit([id](const Store& store) { return store.deleteFolder(id); });
}

runtime::Task<void> SyncedLibraryClient::forgetRefusals(std::vector<std::int64_t> ids)
{
    auto self = shared_from_this();
    // max_element gives the end iterator for an empty list, which must not be dereferenced.
    if (ids.empty())
        co_return;
    // One call covers the whole list: for 4, 9 and 7 the store is given 9.
    const auto largest = *std::max_element(ids.begin(), ids.end());
    std::exception_ptr error;
    try {
        co_await library->withLibrary([largest](const Store& store) { return store.forgetFolderMoveRefusal(largest); });
    } catch (...) {
        error = std::current_exception();
    }
    // A failure is only logged, so the caller's task ends normally and can't tell that the
    // refusals are still there.
    if (error)
        syncLog().error("Refused moves weren't forgotten: {}", runtime::pub(errorDescription(error)));
}

runtime::Task<SyncedLibraryClient::Tag> SyncedLibraryClient::createTag(QString name)
{
    auto self = shared_from_this();
    const auto createdAt = stampText(now());
    const auto account = library->account;
    const auto made = co_await library->withLibrary(
        account, [&](const Store& store) { return store.createTag(QUuid::createUuid(), name, createdAt); });
    co_await library->waitForLibrary(readBackWait);
    const auto tags = co_await library->withLibrary(account, [](const Store& store) { return store.tags(); });
    // The tag is found by name without regard to case, not by id, so it is still found if the
    // library then holds it under another id or as "trip" where "Trip" was written.
    const auto wanted = made.name.toLower();
    const auto found = std::find_if(tags.begin(), tags.end(), [&](const Tag& tag) { return tag.name.toLower() == wanted; });
    if (found == tags.end())
        throw APIFailure::server(404, QStringLiteral("tag_not_found"));
    co_return *found;
}

} // namespace Pellora
