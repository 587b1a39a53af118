#include "Pellora/synced/SyncedClipsStore.h"

#include "Pellora/synced/SyncLog.h"
#include "PelloraCore/FailureTexts.h"
#include "platform/runtime/Executor.h"

#include <algorithm>

namespace Pellora {

using RUZadedaDUR::APIFailure;
using Store = AppSync::PelloraLibraryStore;

namespace {

QString failureText(std::exception_ptr error)
{
    return PelloraCore::message(LibrarySync::editFailure(error));
}

} // namespace

std::shared_ptr<SyncedClipsStore> SyncedClipsStore::create(std::shared_ptr<LibrarySync> library,
                                                           std::shared_ptr<PelloraCore::KeptOriginalsProtocol> kept)
{
    return std::shared_ptr<SyncedClipsStore>(new SyncedClipsStore(std::move(library), std::move(kept)));
}

SyncedClipsStore::SyncedClipsStore(std::shared_ptr<LibrarySync> library,
                                   std::shared_ptr<PelloraCore::KeptOriginalsProtocol> kept)
    : library(std::move(library))
    , kept(std::move(kept))
{
}

PelloraCore::ClipPagesTable SyncedClipsStore::pages() const
{
    return subject_.value();
}

runtime::Publisher<PelloraCore::ClipPagesTable> SyncedClipsStore::pagesPublisher() const
{
    return subject_.publisher();
}

runtime::Publisher<std::shared_ptr<const PelloraCore::ClipPagesTable>> SyncedClipsStore::sharedPagesPublisher() const
{
    return subject_.sharedPublisher();
}

void SyncedClipsStore::start()
{
    Q_ASSERT(runtime::isMainThread());
    std::weak_ptr<SyncedClipsStore> weak = weak_from_this();
    subscriptions_ = library->followedBy(weak, &SyncedClipsStore::observe, &SyncedClipsStore::readChanged);
}

void SyncedClipsStore::observe(const std::optional<Store>& store)
{
    observation_.cancel();
    observation_ = {};
    hasRead_ = false;
    const std::uint64_t opened = ++opened_;
    if (!store) {
        apply(std::make_shared<const std::vector<Clip>>());
        return;
    }
    std::weak_ptr<SyncedClipsStore> weak = weak_from_this();
    runtime::spawnOnMain([weak, store = *store, opened]() -> runtime::Task<void> {
        std::optional<std::vector<Clip>> first;
        try {
            first = co_await store.newestClips(firstScreenClips);
        } catch (...) {
            // The whole library's observation says what fails.
        }
        auto self = weak.lock();
        if (!self || self->opened_ != opened)
            co_return;
        if (first)
            self->apply(std::make_shared<const std::vector<Clip>>(std::move(*first)));
        self->observeEveryClip(store);
    });
}

void SyncedClipsStore::observeEveryClip(const Store& store)
{
    std::weak_ptr<SyncedClipsStore> weak = weak_from_this();
    auto onError = [](std::exception_ptr error) {
        syncLog().error("The library's clips stopped: {}", runtime::pub(errorDescription(error)));
    };
    observation_ = store.observeClips(std::nullopt, std::nullopt, onError)
                       .receiveOnMain()
                       .sink([weak](const std::shared_ptr<const std::vector<Clip>>& clips) {
                           if (auto self = weak.lock()) {
                               self->hasRead_ = true;
                               self->apply(clips);
                           }
                       });
}

void SyncedClipsStore::apply(std::shared_ptr<const std::vector<Clip>> clips)
{
    // The library's own value, not a copy of it: a library of 100,000 clips is held once.
    clips_ = std::move(clips);
    // Positions rather than copies: a library of 10,000 clips republishes on every rename.
    clipsById_.clear();
    clipsById_.reserve(static_cast<qsizetype>(clips_->size()));
    for (std::size_t i = 0; i < clips_->size(); ++i) {
        if (!clipsById_.contains((*clips_)[i].id))
            clipsById_.insert((*clips_)[i].id, i);
    }
    publish();
}

void SyncedClipsStore::readChanged(const LibraryRead& read)
{
    read_ = read;
    publish();
}

void SyncedClipsStore::publish()
{
    const auto phase = publishedPhase<PelloraCore::ClipPages::Phase>(read_, hasRead_);
    PelloraCore::ClipPagesTable table;
    for (const auto& scope : scopes_) {
        PelloraCore::ClipPages page;
        page.phase = phase;
        // Each page at its size at once: a large library's page is not grown through
        // buffers of twice its size.
        page.clips.reserve(static_cast<std::size_t>(
            std::count_if(clips_->begin(), clips_->end(), [&](const Clip& clip) { return scope.matches(clip); })));
        for (const auto& clip : *clips_) {
            if (scope.matches(clip))
                page.clips.push_back(clip);
        }
        table.emplace(scope, std::move(page));
    }
    subject_.send(std::move(table));
}

runtime::Task<void> SyncedClipsStore::read(PelloraCore::ClipScope scope)
{
    auto self = shared_from_this();
    scopes_.insert(std::move(scope));
    publish();
    co_await library->refresh();
}

std::function<void(const SyncedClipsStore::Clip&)> SyncedClipsStore::clipKeeper()
{
    // The account is the one signed in now: once it changes, the library refuses the
    // write and nothing is kept.
    return [library = library, account = library->account](const Clip& clip) {
        runtime::spawnOnMain([library, account, clip]() -> runtime::Task<void> {
            std::exception_ptr error;
            try {
                co_await library->withLibrary(account, [clip](const Store& store) { return store.keepImportedClip(clip); });
            } catch (...) {
                error = std::current_exception();
            }
            if (error)
                syncLog().notice("An imported clip wasn't kept: {}", runtime::pub(failureText(error)));
        });
    };
}

runtime::Task<void> SyncedClipsStore::takeBackUpload(QString clipId)
{
    auto self = shared_from_this();
    std::exception_ptr error;
    try {
        co_await library->edit([clipId](const Store& store) { return store.deleteTakenBackClip(clipId); });
    } catch (...) {
        error = std::current_exception();
    }
    if (error)
        syncLog().notice("An upload taken back wasn't deleted: {}", runtime::pub(failureText(error)));
    kept->forget({clipId});
}

std::optional<SyncedClipsStore::Clip> SyncedClipsStore::clip(const QString& clipId) const
{
    const auto found = clipsById_.constFind(clipId.toLower());
    if (found == clipsById_.cend())
        return std::nullopt;
    return (*clips_)[*found];
}

runtime::Task<void> SyncedClipsStore::renameClip(QString clipId, QString name)
{
    return library->edit([clipId, name](const Store& store) { return store.renameClip(clipId, name); });
}

runtime::Task<void> SyncedClipsStore::moveClips(std::vector<QString> clipIds, std::optional<QString> projectId)
{
    return library->edit([clipIds, projectId](const Store& store) { return store.moveClips(clipIds, projectId); });
}

runtime::Task<void> SyncedClipsStore::tagClips(std::vector<QString> clipIds, std::set<QString> addTagIds,
                                               std::set<QString> removeTagIds)
{
    return library->edit([retagging = Store::Retagging{std::move(clipIds), std::move(addTagIds), std::move(removeTagIds)}](
                             const Store& store) { return store.retagClips(retagging); });
}

runtime::Task<void> SyncedClipsStore::setTags(std::vector<QString> clipIds, std::set<QString> addTagIds,
                                              std::set<QString> removeTagIds)
{
    return tagClips(std::move(clipIds), std::move(addTagIds), std::move(removeTagIds));
}

runtime::Task<void> SyncedClipsStore::deleteClips(std::vector<QString> clipIds)
{
    auto self = shared_from_this();
    co_await library->edit([clipIds](const Store& store) { return store.removeClips(clipIds); });
    kept->forget(clipIds);
}

} // namespace Pellora
