/*
 * Records what is asked of it and then either passes the call to the real store or answers from
 * its own table. Alone, set, setAll and clear go through publish(), which keeps an id index in
 * step with the table for clip() to search. The four edits share edit(), which records, waits and
 * refuses before the real store hears of them. Over a real store the own table stays empty, as
 * publish() throws there.
 */
#include "PelloraCore/testing/FakeClipsStore.h"

#include "platform/runtime/Executor.h"

#include <stdexcept>

namespace PelloraCore::testing {

namespace {

// No ids give an empty string, so deleting nothing is recorded as "delete " with the space kept.
QString joined(const std::vector<QString>& ids) { return QStringList(ids.begin(), ids.end()).join(QLatin1Char(',')); }

} // namespace

FakeClipsStore::FakeClipsStore() = default;

FakeClipsStore::FakeClipsStore(std::shared_ptr<ClipsStoreProtocol> real) : real_(std::move(real)) {}

ClipPagesTable FakeClipsStore::pages() const { return real_ ? real_->pages() : table_.value(); }

runtime::Publisher<ClipPagesTable> FakeClipsStore::pagesPublisher() const
{
    return real_ ? real_->pagesPublisher() : table_.publisher();
}

runtime::Publisher<std::shared_ptr<const ClipPagesTable>> FakeClipsStore::sharedPagesPublisher() const
{
    return real_ ? real_->sharedPagesPublisher() : table_.sharedPublisher();
}

runtime::Task<void> FakeClipsStore::read(ClipScope scope)
{
    reads.push_back(scope);
    // Runs before the outcome is looked at, so the handler can still set readOutcome for this very
    // read.
    if (onRead)
        onRead(scope);
    if (real_) {
        co_await real_->read(std::move(scope));
        co_return;
    }
    if (readOutcome) {
        set(scope, ClipPages{{}, ClipPages::Phase::loading()});
        // The outcome is copied into the queued step, so changing readOutcome meanwhile affects
        // later reads only. The step holds a bare this: the store has to outlive that turn.
        runtime::mainExecutor()->enqueue([this, scope, outcome = *readOutcome] { set(scope, outcome); });
    }
}

void FakeClipsStore::readMore(const ClipScope& scope)
{
    moreReads.push_back(scope);
    if (real_)
        real_->readMore(scope);
}

runtime::Task<void> FakeClipsStore::lookUp(std::vector<QString> clipIds)
{
    lookUps.push_back(clipIds);
    if (real_)
        co_await real_->lookUp(std::move(clipIds));
}

std::function<void(const FakeClipsStore::Clip&)> FakeClipsStore::clipKeeper()
{
    // The real keeper is fetched once, here, and stays empty when the store is alone. The returned
    // function also refers to this store, so it must not be called after the store is gone.
    auto keep = real_ ? real_->clipKeeper() : std::function<void(const Clip&)>();
    return [this, keep = std::move(keep)](const Clip& clip) {
        kept.push_back(clip.id);
        if (keep)
            keep(clip);
    };
}

runtime::Task<void> FakeClipsStore::takeBackUpload(QString clipId)
{
    takenBack.push_back(clipId);
    if (real_)
        co_await real_->takeBackUpload(std::move(clipId));
}

std::optional<FakeClipsStore::Clip> FakeClipsStore::clip(const QString& clipId) const
{
    if (real_)
        return real_->clip(clipId);
    const QString key = clipId.toLower();
    // Published pages win over remembered clips, so a remembered copy shows only while no page
    // holds that id.
    if (const auto found = published_.constFind(key); found != published_.cend())
        return *found;
    if (const auto found = remembered_.constFind(key); found != remembered_.cend())
        return *found;
    return std::nullopt;
}

runtime::Task<void> FakeClipsStore::renameClip(QString clipId, QString name)
{
    // The line is built before id and name are moved on. Passing both to one arg() fills the
    // places in a single pass, so an id that contains "%2" stays as written.
    co_await edit(QStringLiteral("rename %1 %2").arg(clipId, name));
    if (real_)
        co_await real_->renameClip(std::move(clipId), std::move(name));
}

runtime::Task<void> FakeClipsStore::moveClips(std::vector<QString> clipIds, std::optional<QString> projectId)
{
    co_await edit(QStringLiteral("move %1 %2").arg(joined(clipIds), projectId.value_or(QStringLiteral("-"))));
    if (real_)
        co_await real_->moveClips(std::move(clipIds), std::move(projectId));
}

runtime::Task<void> FakeClipsStore::deleteClips(std::vector<QString> clipIds)
{
    co_await edit(QStringLiteral("delete %1").arg(joined(clipIds)));
    if (real_)
        co_await real_->deleteClips(std::move(clipIds));
}

runtime::Task<void> FakeClipsStore::setTags(std::vector<QString> clipIds, std::set<QString> addTagIds,
                                            std::set<QString> removeTagIds)
{
    // Noted ahead of edit(), so a held or refused write is listed too.
    tagWrites.emplace_back(addTagIds, removeTagIds);
    co_await edit(QStringLiteral("tag %1").arg(joined(clipIds)));
    if (real_)
        co_await real_->setTags(std::move(clipIds), std::move(addTagIds), std::move(removeTagIds));
}

void FakeClipsStore::set(const ClipScope& scope, ClipPages pages)
{
    // Changes a copy, so the other scopes keep their pages and subscribers get one whole table.
    auto table = table_.value();
    table[scope] = std::move(pages);
    publish(std::move(table));
}

void FakeClipsStore::setAll(std::vector<Clip> clips, ClipPages::Phase phase)
{
    set(ClipScope::all(), ClipPages{std::move(clips), std::move(phase)});
}

// Adds to what was remembered earlier; a clip whose id differs only in letter case replaces the
// older one.
void FakeClipsStore::remember(const std::vector<Clip>& clips)
{
    for (const auto& each : clips)
        remembered_.insert(each.id.toLower(), each);
}

void FakeClipsStore::clear()
{
    remembered_.clear();
    publish({});
}

runtime::Task<void> FakeClipsStore::edit(QString line)
{
    calls << line;
    if (holdsEdits)
        co_await runtime::withContinuation<void>([this](runtime::Continuation<void> continuation) {
            // There is room for one continuation, so the test resumes a held edit before it lets
            // the next one start.
            held.emplace(std::move(continuation));
        });
    // Looked at after the wait, so a test can queue the refusal while the edit is held. An empty
    // queue lets the edit pass.
    if (refusals.empty())
        co_return;
    const auto refusal = refusals.front();
    // Taken off before the throw, so a refused edit uses up its entry and a retry meets the next
    // one.
    refusals.pop_front();
    if (refusal)
        throw *refusal;
}

void FakeClipsStore::publish(ClipPagesTable table)
{
    if (real_)
        throw std::logic_error("a clips store over a real one publishes what that one does");
    // The index is rebuilt before the table is sent, so a subscriber calling clip() on arrival
    // finds the new clips. A clip in several scopes is kept once, as the scope visited last has
    // it.
    published_.clear();
    for (const auto& [scope, pages] : table)
        for (const auto& each : pages.clips)
            published_.insert(each.id.toLower(), each);
    table_.send(std::move(table));
}

} // namespace PelloraCore::testing
