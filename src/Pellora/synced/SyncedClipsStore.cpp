#include "Pellora/synced/SyncedClipsStore.h"

#include "Pellora/common/library-seam/SharedValues.h"
#include "Pellora/synced/SyncLog.h"
#include "PelloraCore/values/FailureTexts.h"
#include "platform/runtime/Executor.h"
#include "platform/runtime/Sleep.h"

#include <algorithm>

namespace Pellora {

using RUZadedaDUR::APIFailure;
using PelloraCore::ClipScope;
using Store = AppSync::PelloraLibraryStore;

namespace {

QString failureText(std::exception_ptr error)
{
    return PelloraCore::message(LibrarySync::editFailure(error));
}

// A whole read this long or longer paces the reads that writes ask for after it.
constexpr std::chrono::milliseconds slowRead{10};
constexpr int restPerRead = 3;

} // namespace

std::shared_ptr<SyncedClipsStore> SyncedClipsStore::create(std::shared_ptr<LibrarySync> library,
                                                           std::shared_ptr<PelloraCore::KeptOriginalsProtocol> kept)
{
    return create(std::move(library), std::move(kept), Reading{});
}

std::shared_ptr<SyncedClipsStore> SyncedClipsStore::create(std::shared_ptr<LibrarySync> library,
                                                           std::shared_ptr<PelloraCore::KeptOriginalsProtocol> kept,
                                                           Reading reading)
{
    return std::shared_ptr<SyncedClipsStore>(new SyncedClipsStore(std::move(library), std::move(kept), std::move(reading)));
}

SyncedClipsStore::SyncedClipsStore(std::shared_ptr<LibrarySync> library,
                                   std::shared_ptr<PelloraCore::KeptOriginalsProtocol> kept, Reading reading)
    : library(std::move(library))
    , kept(std::move(kept))
    , reading_(std::move(reading))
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
    ++opened_;
    store_ = store;
    running_ = false;
    changes_ = {};
    newLookUps_.clear();
    nextPacedRead_.reset();
    for (auto& waiter : std::exchange(lookUpWaiters_, {}))
        waiter.resume();
    if (!store) {
        firstScreen_ = whole_ = false;
        apply(ClipsView{});
        return;
    }
    // Followed before the first read, so that no write between the two goes unseen. The
    // clips held stay until the new library's first clips replace them.
    std::weak_ptr<SyncedClipsStore> weak = weak_from_this();
    observation_ = store->observeClipChanges().sink([weak](const sql::CommittedChanges& changes) {
        if (auto self = weak.lock())
            self->changed(changes);
    });
    firstScreen_ = whole_ = true;
    readOn();
}

void SyncedClipsStore::changed(const sql::CommittedChanges& changes)
{
    changes_.merge(changes);
    readOn();
}

ClipsView::Wanted SyncedClipsStore::wanted() const
{
    ClipsView::Wanted wanted;
    const auto extent = [this](const ClipScope& scope) -> std::optional<std::int64_t> {
        if (scope.projectId)
            return std::nullopt;
        const auto found = extents_.find(scope);
        return found == extents_.end() ? reading_.pageClips : found->second;
    };
    wanted.scopes.emplace(ClipScope::all(), extent(ClipScope::all()));
    for (const auto& scope : scopes_)
        wanted.scopes.emplace(scope, extent(scope));
    wanted.lookUps = lookUps_;
    return wanted;
}

void SyncedClipsStore::readOn()
{
    if (running_ || !store_)
        return;
    running_ = true;
    std::weak_ptr<SyncedClipsStore> weak = weak_from_this();
    runtime::spawnOnMain([weak, opened = opened_, store = *store_, clock = reading_.clock] {
        return reading(weak, opened, store, clock);
    });
}

runtime::Task<void> SyncedClipsStore::reading(std::weak_ptr<SyncedClipsStore> weak, std::uint64_t opened, Store store,
                                              std::shared_ptr<runtime::Clock> clock)
{
    // Holds the store weakly across every read: a late answer after it is gone changes
    // nothing, and one of a library no longer open neither.
    for (;;) {
        enum class Step { firstScreen, whole, changes, lookUps };
        Step step = Step::whole;
        ClipsView::Wanted wanted;
        std::shared_ptr<const ClipsView> view;
        sql::CommittedChanges changes;
        std::vector<QString> fresh;
        std::vector<runtime::Continuation<void>> waiters;
        std::optional<runtime::Clock::Instant> wait;
        {
            auto self = weak.lock();
            if (!self || self->opened_ != opened)
                co_return;
            wanted = self->wanted();
            view = self->view_;
            if (self->firstScreen_) {
                self->firstScreen_ = false;
                step = Step::firstScreen;
            } else if (self->whole_) {
                // Its state is newer than every write told so far.
                self->whole_ = false;
                self->changes_ = {};
                self->newLookUps_.clear();
                waiters = std::exchange(self->lookUpWaiters_, {});
                step = Step::whole;
            } else if (!self->changes_.isEmpty()) {
                if (self->nextPacedRead_ && clock->now() < *self->nextPacedRead_) {
                    wait = *self->nextPacedRead_;
                } else {
                    changes = std::exchange(self->changes_, {});
                    step = Step::changes;
                }
            } else if (!self->newLookUps_.empty()) {
                fresh = std::exchange(self->newLookUps_, {});
                waiters = std::exchange(self->lookUpWaiters_, {});
                step = Step::lookUps;
            } else {
                self->running_ = false;
                co_return;
            }
        }
        if (wait) {
            co_await runtime::sleepUntil(*wait, clock);
            continue;
        }
        std::optional<ClipsView> next;
        // Whether next differs from view, where the reading thread told it.
        std::optional<bool> changed;
        std::exception_ptr error;
        const runtime::Clock::Instant began = clock->now();
        try {
            switch (step) {
            case Step::firstScreen: {
                ClipsView shown;
                shown.pages[ClipScope::all()].clips = co_await store.newestClips(firstScreenClips);
                next = std::move(shown);
                break;
            }
            case Step::whole: {
                // In the background: work no one waits for, behind the first screen. The
                // new view is told apart from the old one there too, off the main thread.
                auto [made, differs] = co_await store.database()->readInBackground([wanted, view](sql::Connection& db) {
                    ClipsView result = ClipsView::read(wanted, db);
                    result.shareUnchanged(*view);
                    const bool unlike = !(result == *view);
                    return std::pair{std::move(result), unlike};
                });
                next = std::move(made);
                changed = differs;
                break;
            }
            case Step::changes: {
                auto [made, differs] = co_await store.database()->read([view, wanted, changes](sql::Connection& db) {
                    std::optional<ClipsView> result = ClipsView::updated(*view, wanted, changes, db);
                    const bool unlike = result && !(*result == *view);
                    return std::pair{std::move(result), unlike};
                });
                next = std::move(made);
                changed = differs;
                break;
            }
            case Step::lookUps: {
                const auto clips = co_await store.database()->read(
                    [fresh](sql::Connection& db) { return Store::clipsWithIds(fresh, db); });
                next = view->withLookedUp(clips, wanted);
                break;
            }
            }
        } catch (...) {
            error = std::current_exception();
        }
        const runtime::Clock::Instant ended = clock->now();
        for (auto& waiter : waiters)
            waiter.resume();
        // The view replaced is let go of where the store lets go of it, off the main thread.
        const std::weak_ptr<const ClipsView> base = view;
        view.reset();
        auto self = weak.lock();
        if (!self || self->opened_ != opened)
            co_return;
        if (error) {
            // A library closed under the read ends it quietly: the next one starts anew.
            if (!store.database()->isClosed())
                syncLog().error("The library's clips stopped: {}", runtime::pub(errorDescription(error)));
            self->running_ = false;
            self->store_.reset();
            co_return;
        }
        // The first whole read of a library paces nothing, so that a first sync's first
        // page shows at once.
        if (step == Step::whole && !self->hasRead_)
            self->hasRead_ = true;
        else if ((step == Step::whole || step == Step::changes) && ended - began >= slowRead)
            self->nextPacedRead_ = ended + std::max<runtime::Clock::Duration>(pacing, restPerRead * (ended - began));
        if (next)
            self->apply(std::move(*next), changed, base);
    }
}

void SyncedClipsStore::apply(ClipsView view, std::optional<bool> changed, std::weak_ptr<const ClipsView> base)
{
    // The reader compared the view with the one it began from: that tells of the one held
    // only while the store still holds it.
    const bool held = !base.owner_before(view_) && !view_.owner_before(base);
    if (changed && !held)
        changed.reset();
    // What `clip` finds may change with no page of the table changing (a clip looked up,
    // one of a scope no screen follows): whoever asks it hears of every new view.
    if (!changed)
        changed = !(view == *view_);
    if (!*changed) {
        releaseOffMain(std::make_shared<const ClipsView>(std::move(view)));
        publish(false);
        return;
    }
    clipsById_.clear();
    clipsByIdMade_ = false;
    // A library's view is many clips to free.
    releaseOffMain(std::exchange(view_, std::make_shared<const ClipsView>(std::move(view))));
    publish(*changed);
}

const QHash<QString, const SyncedClipsStore::Clip*>& SyncedClipsStore::clipsById() const
{
    if (clipsByIdMade_)
        return clipsById_;
    clipsByIdMade_ = true;
    const auto index = [this](const Clip& clip) {
        if (!clipsById_.contains(clip.id))
            clipsById_.insert(clip.id, &clip);
    };
    const auto all = view_->pages.find(ClipScope::all());
    if (all != view_->pages.end())
        for (const Clip& clip : all->second.clips)
            index(clip);
    for (const auto& [scope, page] : view_->pages)
        if (!(scope == ClipScope::all()))
            for (const Clip& clip : page.clips)
                index(clip);
    for (const Clip& clip : view_->covers)
        index(clip);
    for (const Clip& clip : view_->lookedUp)
        index(clip);
    return clipsById_;
}

void SyncedClipsStore::readChanged(const LibraryRead& read)
{
    read_ = read;
    publish();
}

void SyncedClipsStore::publish(bool viewChanged)
{
    const auto phase = publishedPhase<PelloraCore::ClipPages::Phase>(read_, hasRead_);
    // The table is made of the view, the scopes and the phase alone: with the view as it
    // was, it is the one sent last unless the scopes or the phase changed, and its pages
    // are not copied again to be dropped.
    if (!viewChanged && scopes_ == publishedScopes_ && (scopes_.empty() || phase == publishedPhase_))
        return;
    const auto all = view_->pages.find(ClipScope::all());
    PelloraCore::ClipPagesTable table;
    for (const auto& scope : scopes_) {
        PelloraCore::ClipPages page;
        page.phase = phase;
        if (const auto read = view_->pages.find(scope); read != view_->pages.end()) {
            page.clips = read->second.clips;
            page.more = read->second.more;
        } else if (all != view_->pages.end()) {
            // Not read yet: the clips held that it holds, until its own page comes.
            for (const Clip& clip : all->second.clips)
                if (scope.matches(clip))
                    page.clips.push_back(clip);
        }
        if (scope == ClipScope::all()) {
            page.covers = view_->covers;
            page.outsideVideos = page.more > 0 && view_->outsideVideos;
        }
        table.emplace(scope, std::move(page));
    }
    publishedScopes_ = scopes_;
    publishedPhase_ = phase;
    std::shared_ptr<const PelloraCore::ClipPagesTable> before = subject_.sharedValue();
    subject_.send(std::move(table));
    releaseOffMain(std::move(before));
}

runtime::Task<void> SyncedClipsStore::read(PelloraCore::ClipScope scope)
{
    auto self = shared_from_this();
    if (scopes_.insert(scope).second && !view_->pages.contains(scope)) {
        whole_ = true;
        readOn();
    }
    publish();
    co_await library->refresh();
}

void SyncedClipsStore::readMore(const PelloraCore::ClipScope& scope)
{
    const auto page = view_->pages.find(scope);
    if (scope.projectId || !scopes_.contains(scope) || page == view_->pages.end() || page->second.more <= 0)
        return;
    const std::int64_t shown = static_cast<std::int64_t>(page->second.clips.size());
    // A page more than is shown, unless more is already asked for.
    auto& extent = extents_.try_emplace(scope, reading_.pageClips).first->second;
    if (extent > shown)
        return;
    extent = shown + reading_.pageClips;
    whole_ = true;
    readOn();
}

runtime::Task<void> SyncedClipsStore::lookUp(std::vector<QString> clipIds)
{
    auto self = shared_from_this();
    bool asked = false;
    for (const QString& id : clipIds) {
        const QString lowered = id.toLower();
        if (clipsById().contains(lowered) || std::find(lookUps_.begin(), lookUps_.end(), lowered) != lookUps_.end())
            continue;
        lookUps_.push_back(lowered);
        newLookUps_.push_back(lowered);
        asked = true;
    }
    if (lookUps_.size() > lookUpLimit)
        lookUps_.erase(lookUps_.begin(), lookUps_.end() - std::ptrdiff_t(lookUpLimit));
    if (!asked || !store_)
        co_return;
    co_await runtime::withContinuation<void>([this](runtime::Continuation<void> continuation) {
        lookUpWaiters_.push_back(std::move(continuation));
        readOn();
    });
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
    const auto& byId = clipsById();
    const auto found = byId.constFind(clipId.toLower());
    if (found == byId.cend())
        return std::nullopt;
    return **found;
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
