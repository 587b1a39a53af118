/*
 * Keeps clips' original files in one folder, with an index in memory that is mirrored to disk. A
 * request answers from the folder where it can, asks for links for the rest, starts transfers and
 * then waits; transfer events come back through handle, which places the file and calls finish to
 * wake the waiters. Everything is keyed by clip id and shared without locks, so it must be touched
 * on the main thread. start has to run before requests, since it loads the index and subscribes to
 * the events that end the waiting.
 */
#include "DAVuvuvoziz/stores/OriginalsStore.h"

#include "RUZadedaDUR/APIFailure.h"
#include "platform/runtime/Executor.h"
#include "platform/runtime/ThreadSafety.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <system_error>

namespace DAVuvuvoziz {

using RUZadedaDUR::APIFailure;

namespace {

// Wrapped as an exception_ptr because one failure is stored and may be rethrown to several
// waiters.
std::exception_ptr serverFailure(std::int64_t status, const char* code)
{
    return std::make_exception_ptr(APIFailure::server(status, QString::fromLatin1(code)));
}

// ASCII letters and digits alone let no dot or path separator into a file name built from the
// extension.
bool isPlainExtension(const QString& extension)
{
    if (extension.isEmpty() || extension.size() > 8)
        return false;
    return std::all_of(extension.begin(), extension.end(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
    });
}

// Moves a file, copying across file systems (an adopted file may live on another one).
void moveFile(const QString& from, const QString& to)
{
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return;
    // errno is saved at once, before another call can change it. EXDEV means the two paths are on
    // different file systems, where rename cannot work; other errors are final.
    const int error = errno;
    if (error != EXDEV)
        throw std::system_error(error, std::generic_category(), "move");
    // A failed copy may leave a partial file at the destination, so that is removed while the
    // source stays. The source goes last, once the copy is complete.
    if (!QFile::copy(from, to)) {
        QFile::remove(to);
        throw std::system_error(EIO, std::generic_category(), "copy");
    }
    QFile::remove(from);
}

} // namespace

std::shared_ptr<OriginalsStore> OriginalsStore::make(std::shared_ptr<DownloadLinkProviding> downloadLinks,
                                                     std::shared_ptr<BackgroundTransfersProtocol> transfers,
                                                     QString directory, std::function<QDateTime()> now)
{
    return std::make_shared<OriginalsStore>(Private{}, std::move(downloadLinks), std::move(transfers),
                                            std::move(directory), std::move(now));
}

OriginalsStore::OriginalsStore(Private, std::shared_ptr<DownloadLinkProviding> downloadLinks,
                               std::shared_ptr<BackgroundTransfersProtocol> transfers, QString directory,
                               std::function<QDateTime()> now)
    : downloadLinks_(std::move(downloadLinks)), transfers_(std::move(transfers)), directory_(std::move(directory)),
      index_(QDir(directory_).filePath(QStringLiteral("index.json"))), now_(std::move(now))
{
}

OriginalsStore::~OriginalsStore() = default;

// Parses the id and compares the text it would print with the input. Qt also reads braces and
// upper-case digits, but prints lower case without braces here, so those spellings fail the
// comparison; text that does not parse gives a null id and fails too.
bool OriginalsStore::isStorableId(const QString& clipId)
{
    const QUuid uuid = QUuid::fromString(clipId);
    return !uuid.isNull() && uuid.toString(QUuid::WithoutBraces) == clipId;
}

// Uses the part after the last dot: "a.b.MOV" gives "mov", and "take" has no suffix, so it falls
// back to "mov" as well.
QString OriginalsStore::storedExtension(const QString& name)
{
    const QString extension = QFileInfo(name).suffix();
    return isPlainExtension(extension) ? extension.toLower() : QStringLiteral("mov");
}

// MARK: Start and events

void OriginalsStore::start()
{
    runtime::assertMainThread("OriginalsStore::start");
    entries_.clear();
    if (const auto index = index_.load()) {
        for (const auto& [clipId, entry] : *index) {
            // Only entries that name their own file by their own id: a foreign or edited
            // index never makes the store touch another path.
            const bool own = isStorableId(clipId) && entry.fileName.startsWith(clipId + u'.') &&
                             isPlainExtension(entry.fileName.mid(clipId.size() + 1)) &&
                             entry.fileName.mid(clipId.size() + 1) == entry.fileName.mid(clipId.size() + 1).toLower();
            // An entry without a valid date is dropped as well, because eviction orders entries by
            // lastUsed.
            if (own && entry.lastUsed.isValid())
                entries_[clipId] = entry;
        }
    }
    // The subscription and the task below hold the store weakly, so neither keeps it alive.
    std::weak_ptr<OriginalsStore> weak = weak_from_this();
    cancellables_.push_back(transfers_->events().sink([weak](const TransferEvent& event) {
        if (const auto self = weak.lock())
            self->handle(event);
    }));
    // Picks up downloads that were already running, so that a request for such a clip waits for it
    // instead of starting a second one. The strong pointer is let go before the suspension and
    // taken again after it, as the store may be gone by then.
    runtime::spawnOnMain([weak]() -> runtime::Task<void> {
        const auto transfers = [&] {
            const auto self = weak.lock();
            return self ? self->transfers_ : nullptr;
        }();
        if (!transfers)
            co_return;
        const auto keys = co_await transfers->activeKeys();
        const auto self = weak.lock();
        if (!self)
            co_return;
        for (const auto& key : keys)
            if (key.kind() == TransferKey::Kind::original && isStorableId(key.id()))
                self->downloading_.insert(key.id());
    });
}

// Turns a transfer event into store state. Both ending events clear the clip's running state and
// progress before finish wakes anyone, so a woken caller does not see the clip as still
// downloading.
void OriginalsStore::handle(const TransferEvent& event)
{
    if (event.key.kind() != TransferKey::Kind::original)
        return;
    const QString clipId = event.key.id();
    if (const auto* progress = std::get_if<TransferEvent::Progress>(&event.payload)) {
        progress_[clipId] = Progress{progress->done, progress->total};
        callObservers();
    } else if (const auto* downloaded = std::get_if<TransferEvent::Downloaded>(&event.payload)) {
        downloading_.erase(clipId);
        progress_.erase(clipId);
        const QString file = downloaded->file.toLocalFile();
        // The id would become part of a path, so a file under an unusable id is deleted before
        // place can see it.
        if (!isStorableId(clipId)) {
            QFile::remove(file);
            return;
        }
        if (downloaded->status == 200 || downloaded->status == 0) {
            // An error while placing the file, such as a full disk, is passed to the waiters; if
            // it escaped here they would stay suspended.
            try {
                const QUrl url = place(file, clipId, false);
                finish(clipId, &url, nullptr);
            } catch (...) {
                finish(clipId, nullptr, std::current_exception());
            }
        } else {
            QFile::remove(file);
            finish(clipId, nullptr,
                   serverFailure(downloaded->status, downloaded->status == 403 ? "link_invalid" : "storage_unavailable"));
        }
    } else if (const auto* failed = std::get_if<TransferEvent::Failed>(&event.payload)) {
        downloading_.erase(clipId);
        progress_.erase(clipId);
        finish(clipId, nullptr,
               failed->wasCancelled ? std::make_exception_ptr(runtime::CancellationError())
                                    : serverFailure(0, "download_failed"));
    }
}

// MARK: Files

QUrl OriginalsStore::place(const QString& file, const QString& clipId, bool adopted)
{
    // names_ lives in memory only. A download that outlasts the run that asked for it finds no
    // name here and is stored as "mov".
    const auto name = names_.find(clipId);
    const QString extension = name != names_.end() ? storedExtension(name->second) : QStringLiteral("mov");
    const QString fileName = clipId + u'.' + extension;
    const QString destination = QDir(directory_).filePath(fileName);
    if (!QDir().mkpath(directory_))
        throw std::system_error(EACCES, std::generic_category(), "create the originals folder");
    QFile::setPermissions(directory_, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // QFile::copy refuses to overwrite, so an earlier file of that name must go before moveFile
    // may have to fall back to copying.
    QFile::remove(destination);
    moveFile(file, destination);
    const QFileInfo stored(destination);
    entries_[clipId] = OriginalsIndexEntry{
        {}, fileName, stored.exists() ? stored.size() : 0, now_(), adopted ? std::optional(true) : std::nullopt};
    // The new clip is passed as the one to keep, so a file larger than the whole budget still
    // survives its own arrival.
    evict(clipId);
    saveIndex();
    return QUrl::fromLocalFile(destination);
}

// Checks the disk on each lookup, since files can vanish behind the index. A stale entry is erased
// in memory here and leaves index.json with the next saveIndex.
std::optional<QUrl> OriginalsStore::cachedURL(const QString& clipId)
{
    const auto entry = entries_.find(clipId);
    if (entry == entries_.end())
        return std::nullopt;
    const QString path = QDir(directory_).filePath(entry->second.fileName);
    // A kept original is always a file the store moved there; a link is someone else's.
    const QFileInfo info(path);
    if (info.isFile() && !info.isSymLink())
        return QUrl::fromLocalFile(path);
    entries_.erase(entry);
    return std::nullopt;
}

// Removes the least recently used files until the total fits. With 3, 2 and 2 GiB kept, oldest
// first, the total of 7 is over the 6 GiB budget; dropping the first leaves 4 and the loop stops.
// Clips handed out in this run are skipped, so the total can stay above the budget.
void OriginalsStore::evict(const QString& keep)
{
    std::int64_t total = 0;
    // Works on a copy, which gives an order by date and lets entries_ be erased from inside the
    // loop.
    std::vector<std::pair<QString, OriginalsIndexEntry>> oldestFirst(entries_.begin(), entries_.end());
    for (const auto& [clipId, entry] : oldestFirst)
        total += entry.size;
    std::stable_sort(oldestFirst.begin(), oldestFirst.end(),
                     [](const auto& a, const auto& b) { return a.second.lastUsed < b.second.lastUsed; });
    for (const auto& [clipId, entry] : oldestFirst) {
        if (total <= cacheBudget)
            break;
        if (clipId == keep || handedOut_.contains(clipId))
            continue;
        QFile::remove(QDir(directory_).filePath(entry.fileName));
        entries_.erase(clipId);
        total -= entry.size;
    }
}

void OriginalsStore::saveIndex()
{
    OriginalsIndex index;
    for (const auto& [clipId, entry] : entries_)
        index.set(clipId, entry);
    index_.save(index);
}

QUrl OriginalsStore::adopt(const QUrl& file, const QString& clipId)
{
    runtime::assertMainThread("OriginalsStore::adopt");
    if (!isStorableId(clipId))
        throw APIFailure::invalidResponse();
    // Marks the clip as in use, so later evictions in this run leave its file alone.
    handedOut_.insert(clipId);
    // Must come before place, which takes the extension from this name.
    names_[clipId] = file.fileName();
    return place(file.toLocalFile(), clipId, true);
}

std::optional<QUrl> OriginalsStore::storedOriginal(const QString& clipId)
{
    runtime::assertMainThread("OriginalsStore::storedOriginal");
    return cachedURL(clipId);
}

std::optional<QUrl> OriginalsStore::adoptedOriginal(const QString& clipId)
{
    runtime::assertMainThread("OriginalsStore::adoptedOriginal");
    const auto entry = entries_.find(clipId);
    // An empty optional also differs from true, so entries without the flag count as downloaded.
    if (entry == entries_.end() || entry->second.adopted != true)
        return std::nullopt;
    return cachedURL(clipId);
}

// Also lifts the clips' protection from eviction. The index is written once after the loop, and
// not at all when no listed id was held.
void OriginalsStore::discard(const std::vector<QString>& clipIds)
{
    runtime::assertMainThread("OriginalsStore::discard");
    bool changed = false;
    for (const auto& clipId : clipIds) {
        const auto entry = entries_.find(clipId);
        if (entry == entries_.end())
            continue;
        QFile::remove(QDir(directory_).filePath(entry->second.fileName));
        entries_.erase(entry);
        handedOut_.erase(clipId);
        changed = true;
    }
    if (changed)
        saveIndex();
}

// MARK: Requests

runtime::Task<QHash<QString, QUrl>> OriginalsStore::originals(std::vector<OriginalSpec> specs,
                                                              std::function<void(double)> progress)
{
    runtime::assertMainThread("OriginalsStore::originals");
    // Ids name files: refuse anything but a canonical UUID before asking for a link.
    for (const auto& spec : specs)
        if (!isStorableId(spec.clipId))
            throw APIFailure::invalidResponse();

    // Shared with the progress observer, which reads the results while this coroutine is still
    // adding to them.
    auto result = std::make_shared<QHash<QString, QUrl>>();
    std::vector<OriginalSpec> missing;
    for (const auto& spec : specs) {
        // Protected before any suspension, so an eviction set off by another clip cannot delete a
        // file this request is about to return.
        handedOut_.insert(spec.clipId);
        if (const auto url = cachedURL(spec.clipId)) {
            result->insert(spec.clipId, *url);
            entries_[spec.clipId].lastUsed = now_();
            saveIndex();
        } else {
            missing.push_back(spec);
            names_[spec.clipId] = spec.name;
            // Forgets an earlier failure, otherwise waitFor would rethrow it instead of waiting
            // for the new attempt.
            failures_.erase(spec.clipId);
        }
    }
    if (missing.empty()) {
        if (progress)
            progress(1.0);
        co_return *result;
    }

    // Leaves out clips already on their way and repeated ids; those share the one transfer and are
    // simply waited for below.
    std::vector<QString> toAsk;
    for (const auto& spec : missing)
        if (!downloading_.contains(spec.clipId) &&
            std::find(toAsk.begin(), toAsk.end(), spec.clipId) == toAsk.end())
            toAsk.push_back(spec.clipId);
    if (!toAsk.empty()) {
        const QHash<QString, QUrl> links = co_await downloadLinks_->links(toAsk);
        for (const auto& clipId : toAsk) {
            const auto link = links.constFind(clipId);
            if (link == links.cend())
                throw APIFailure::server(409, QStringLiteral("clip_not_ready"));
            // Must be set before waitFor runs, which refuses to wait for a clip that is not marked
            // as downloading.
            downloading_.insert(clipId);
            transfers_->download(*link, TransferKey::original(clipId));
        }
    }

    // Weighs clips by size so that progress follows bytes. Cached clips are included and count as
    // done from the start; a repeated id counts once.
    auto weights = std::make_shared<std::vector<std::pair<QString, std::int64_t>>>();
    std::int64_t total = 0;
    for (const auto& spec : specs) {
        if (std::any_of(weights->begin(), weights->end(), [&](const auto& w) { return w.first == spec.clipId; }))
            continue;
        // An unknown or zero size still weighs 1, which keeps the denominator above zero.
        const std::int64_t weight = spec.size < 2 ? 1 : spec.size;
        weights->emplace_back(spec.clipId, weight);
        total += weight;
    }
    const double denominator = static_cast<double>(total < 2 ? 1 : total);

    const QUuid observer = QUuid::createUuid();
    std::weak_ptr<OriginalsStore> weak = weak_from_this();
    observers_[observer] = [weak, weights, result, progress, denominator] {
        const auto self = weak.lock();
        if (self && progress)
            progress(static_cast<double>(self->doneUnits(*weights, *result)) / denominator);
    };
    // Reports the starting point at once. With a cached clip of 300 bytes and a missing one of
    // 100, the first value is 300 / 400 = 0.75.
    observers_[observer]();

    try {
        // Waits for one clip after another while the transfers run on. A clip that ends before its
        // turn is found in the cache or in failures_.
        for (const auto& spec : missing) {
            const QUrl url = co_await waitFor(spec.clipId);
            result->insert(spec.clipId, url);
            if (const auto found = observers_.find(observer); found != observers_.end())
                found->second();
        }
    } catch (...) {
        // The observer must be removed on failure too, or it would go on reporting for a request
        // that has ended.
        observers_.erase(observer);
        throw;
    }
    observers_.erase(observer);
    co_return *result;
}

std::int64_t OriginalsStore::doneUnits(const std::vector<std::pair<QString, std::int64_t>>& weights,
                                       const QHash<QString, QUrl>& result)
{
    std::int64_t done = 0;
    for (const auto& [clipId, weight] : weights) {
        if (result.contains(clipId) || cachedURL(clipId)) {
            done += weight;
            continue;
        }
        const auto progress = progress_.find(clipId);
        // Limits a clip to its weight, as a transfer can deliver more than the size in the spec:
        // 150 bytes done of a weight of 100 count as 100. Negative counts become 0.
        done += std::min(progress == progress_.end() ? 0 : std::max<std::int64_t>(0, progress->second.done), weight);
    }
    return done;
}

// Settles at once if the clip is stored or has failed, else parks a continuation that finish, a
// cancellation or wipe resumes. The order matters: a file on disk wins over an old failure.
runtime::Task<QUrl> OriginalsStore::waitFor(QString clipId)
{
    if (const auto url = cachedURL(clipId))
        co_return *url;
    if (const auto failure = failures_.find(clipId); failure != failures_.end())
        std::rethrow_exception(failure->second);
    // With no transfer running, no event would come to resume the waiter.
    if (!downloading_.contains(clipId))
        throw APIFailure::server(0, QStringLiteral("download_failed"));

    // Gives this waiter its own id, so that cancelling one caller leaves the others on the same
    // clip waiting.
    const QUuid waiter = QUuid::createUuid();
    std::weak_ptr<OriginalsStore> weak = weak_from_this();
    runtime::CancellationHandler onCancel([weak, clipId, waiter] {
        // Cancelling hops to the main executor, where the maps may be touched. By then the waiter
        // may have been resumed and removed, in which case there is nothing left to do.
        runtime::mainExecutor()->enqueue([weak, clipId, waiter] {
            const auto self = weak.lock();
            if (!self)
                return;
            const auto clip = self->waiters_.find(clipId);
            if (clip == self->waiters_.end())
                return;
            const auto found = clip->second.find(waiter);
            if (found == clip->second.end())
                return;
            auto continuation = found->second;
            // Taken out of the map before it is resumed, so finish and wipe cannot resume it a
            // second time.
            clip->second.erase(found);
            if (clip->second.empty())
                self->waiters_.erase(clip);
            continuation.resumeThrowing(runtime::CancellationError());
        });
    });
    co_return co_await runtime::withContinuation<QUrl>([&](runtime::Continuation<QUrl> continuation) {
        waiters_[clipId].emplace(waiter, std::move(continuation));
    });
}

// Records the outcome first, for requests that reach this clip later, then wakes those already
// waiting. Without an error, url must point to a valid URL, since it is dereferenced for the
// waiters.
void OriginalsStore::finish(const QString& clipId, const QUrl* url, std::exception_ptr error)
{
    if (error)
        failures_[clipId] = error;
    else
        failures_.erase(clipId);
    if (const auto clip = waiters_.find(clipId); clip != waiters_.end()) {
        // Moved out and erased before resuming, so a caller that waits for the clip again does not
        // change the map being walked.
        auto waiting = std::move(clip->second);
        waiters_.erase(clip);
        for (auto& [id, continuation] : waiting) {
            if (error)
                continuation.resumeThrowing(error);
            else
                continuation.resume(*url);
        }
    }
    callObservers();
}

void OriginalsStore::callObservers()
{
    // A copy: an observer may end its request, and with it its own entry.
    const auto observers = observers_;
    for (const auto& [id, observer] : observers)
        observer();
}

// MARK: Ownership

void OriginalsStore::wipe()
{
    runtime::assertMainThread("OriginalsStore::wipe");
    // The running ids are kept aside for the cancel calls below, while the state is cleared before
    // the waiters resume, so they meet an empty store.
    const auto running = std::exchange(downloading_, {});
    failures_.clear();
    handedOut_.clear();
    progress_.clear();
    entries_.clear();
    auto waiting = std::exchange(waiters_, {});
    for (auto& [clipId, clipWaiters] : waiting)
        for (auto& [id, continuation] : clipWaiters)
            continuation.resumeThrowing(runtime::CancellationError());
    QDir(directory_).removeRecursively();
    auto transfers = transfers_;
    // Holds the transfer service and the ids itself, not the store, so cancelling can go on after
    // the store is destroyed.
    runtime::spawnOnMain([transfers, running]() -> runtime::Task<void> {
        for (const auto& clipId : running)
            co_await transfers->cancel(clipId);
    });
}

} // namespace DAVuvuvoziz
