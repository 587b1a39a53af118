/*
 * Serves a clip from a local file when a usable one is kept, and downloads it otherwise. The
 * folder is its own index: the name is the clip id, and the modification time is the time of last
 * use. open() joins requests for the same id through fetching_, hold() counts playbacks in inUse_,
 * and trim() consults those counts before it deletes. wipe() raises generation_, after which older
 * fetches discard their result and older holds no longer touch the counts. Nothing is locked, so
 * code that resumes after a wait must check the cache again.
 */
#include "Pellora/versions/PreviewCache.h"

#include "platform/runtime/Continuation.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace Pellora {

namespace {

// A kept copy: a regular file itself, not a link to one.
std::optional<QFileInfo> keptFile(const QString& path)
{
    // isFile() follows links, so a link to a regular file would pass it; isSymLink() has to be
    // asked as well.
    QFileInfo info(path);
    if (info.isSymLink() || !info.isFile())
        return std::nullopt;
    return info;
}

// Run before each fetched file is moved in, because wipe() removes the folder itself. Only the
// owner can list or enter it.
void makePrivateFolder(const QString& directory)
{
    QDir().mkpath(directory);
    QFile::setPermissions(directory, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

} // namespace

std::shared_ptr<PreviewCache> PreviewCache::make(Options options)
{
    return std::make_shared<PreviewCache>(Private{}, std::move(options));
}

PreviewCache::PreviewCache(Private, Options options) : options_(std::move(options)) {}

PreviewCache::Download PreviewCache::throughTransfers(std::shared_ptr<DAVuvuvoziz::BackgroundTransfersProtocol> transfers)
{
    return [transfers](QUrl link, QString clipId) -> runtime::Task<QString> {
        using DAVuvuvoziz::TransferEvent;
        const auto key = DAVuvuvoziz::TransferKey::takePreview(clipId);
        // The continuation is resumed once: by the transfer's end or by a cancellation.
        struct Wait {
            // Emptied by the first finish(), so a later event or a queued cancellation finds
            // nothing to resume. The subscription is dropped before resuming, as the resumed code
            // may run on at once.
            std::optional<runtime::Continuation<QString>> continuation;
            runtime::AnyCancellable events;
            void finish(const std::function<void(runtime::Continuation<QString>&)>& resume)
            {
                if (auto taken = std::exchange(continuation, std::nullopt)) {
                    events = {};
                    resume(*taken);
                }
            }
        };
        auto wait = std::make_shared<Wait>();
        runtime::CancellationHandler onCancel([wait] {
            // The cancellation is queued on the main executor; if the transfer ends before its
            // turn comes, finish() does nothing.
            runtime::mainExecutor()->enqueue([wait] {
                wait->finish([](runtime::Continuation<QString>& c) { c.resumeThrowing(runtime::CancellationError()); });
            });
        });
        co_return co_await runtime::withContinuation<QString>([&](runtime::Continuation<QString> continuation) {
            wait->continuation = continuation;
            // Wait owns the subscription, so a strong pointer in the callback would make the two
            // keep each other alive.
            std::weak_ptr<Wait> weakWait = wait;
            wait->events = transfers->events().sink([weakWait, key](const TransferEvent& event) {
                auto wait = weakWait.lock();
                if (!wait || !(event.key == key))
                    return;
                if (const auto* done = std::get_if<TransferEvent::Downloaded>(&event.payload)) {
                    // Path and status are copied out of the event first, since finish() drops the
                    // subscription before it calls the lambda.
                    const QString file = done->file.toLocalFile();
                    const int status = done->status;
                    wait->finish([&](runtime::Continuation<QString>& c) {
                        if (status >= 200 && status < 300) {
                            c.resume(file);
                        } else {
                            // A refused download still leaves a file, the body of a 404 for
                            // instance, and nobody else receives its path.
                            QFile::remove(file);
                            c.resumeThrowing(std::runtime_error("the preview download was refused"));
                        }
                    });
                } else if (const auto* failed = std::get_if<TransferEvent::Failed>(&event.payload)) {
                    const auto message = failed->message.toStdString();
                    wait->finish([&](runtime::Continuation<QString>& c) {
                        c.resumeThrowing(std::runtime_error("the preview download failed: " + message));
                    });
                }
            });
            // Started after subscribing, so an event sent straight away is not missed.
            transfers->download(link, key);
        });
    };
}

bool PreviewCache::isClipId(const QString& clipId)
{
    static const QRegularExpression canonical(
        QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"));
    return canonical.match(clipId).hasMatch();
}

// Counts one playback of the clip. With two pages open the count is 2; the first release makes it
// 1, the second removes the entry and trim() may delete the file. The pointer itself is null and
// only its deleter matters, so test neither it nor its value. The generation check keeps a handle
// from before a wipe from lowering a count begun after it.
std::shared_ptr<void> PreviewCache::hold(const QString& clipId)
{
    ++inUse_[clipId];
    std::weak_ptr<PreviewCache> weak = weak_from_this();
    const auto generation = generation_;
    return std::shared_ptr<void>(nullptr, [weak, clipId, generation](void*) {
        auto self = weak.lock();
        if (!self || self->generation_ != generation)
            return;
        if (auto found = self->inUse_.find(clipId); found != self->inUse_.end() && --found.value() <= 0)
            self->inUse_.erase(found);
    });
}

runtime::Task<PreviewCache::Opened> PreviewCache::open(QString clipId, QUrl link)
{
    if (!isClipId(clipId))
        throw std::invalid_argument("a preview is kept only under a canonical clip id");
    const QString path = QDir(options_.directory).filePath(clipId);
    // An empty or over-budget file does not count as kept and is fetched again.
    if (const auto kept = keptFile(path); kept && kept->size() > 0 && kept->size() <= options_.budget) {
        // Used now: the last to go.
        QFile file(path);
        if (file.open(QIODevice::ReadWrite))
            file.setFileTime(QDateTime::currentDateTimeUtc(), QFileDevice::FileModificationTime);
        co_return Opened{QUrl::fromLocalFile(path), hold(clipId)};
    }
    if (!options_.download)
        throw std::runtime_error("previews cannot be fetched here");
    std::weak_ptr<PreviewCache> weak = weak_from_this();
    if (const auto running = fetching_.value(clipId)) {
        // Two pages of one take: one download. When it ends (however it ends), look again;
        // a fetch that failed or was cancelled for the other page is started anew here.
        co_await runtime::withContinuation<void>([&](runtime::Continuation<void> done) { running->push_back(done); });
        // The cache may have gone during the wait, so it is reached through the weak pointer and
        // not through this.
        auto self = weak.lock();
        if (!self)
            throw std::runtime_error("the preview cache is gone");
        co_return co_await self->open(clipId, link);
    }
    auto waiting = std::make_shared<std::vector<runtime::Continuation<void>>>();
    fetching_.insert(clipId, waiting);
    // Whatever happens below, the pages waiting for this fetch look again.
    struct Release {
        std::weak_ptr<PreviewCache> cache;
        QString clipId;
        std::shared_ptr<std::vector<runtime::Continuation<void>>> waiting;
        ~Release()
        {
            // The entry goes before anyone is resumed, so a waiter that calls open() again cannot
            // join this finished fetch or grow the list being walked. The comparison matters after
            // a wipe, when the id may already belong to a newer fetch whose entry must stay.
            if (auto self = cache.lock(); self && self->fetching_.value(clipId) == waiting)
                self->fetching_.remove(clipId);
            for (const auto& done : *waiting)
                done.resume();
        }
    } release{weak, clipId, waiting};
    // Read before the wait: a different number afterwards means wipe() ran in between, and the
    // file belongs to the old contents.
    const auto generation = generation_;
    const QString fetched = co_await options_.download(link, clipId);
    auto self = weak.lock();
    if (!self || self->generation_ != generation) {
        QFile::remove(fetched);
        throw std::runtime_error("the previews were wiped while one was fetched");
    }
    const auto file = keptFile(fetched);
    // A file larger than the whole budget could never fit, and the hold taken below would keep
    // trim() from removing it.
    if (!file || file->size() <= 0 || file->size() > options_.budget) {
        QFile::remove(fetched);
        throw std::runtime_error("the fetched preview is no file that can be kept");
    }
    makePrivateFolder(options_.directory);
    std::error_code error;
    std::filesystem::rename(fetched.toStdString(), path.toStdString(), error);
    if (error) {
        // Another file system: copy, then drop the fetched one.
        std::filesystem::copy_file(fetched.toStdString(), path.toStdString(),
                                   std::filesystem::copy_options::overwrite_existing, error);
        // The fetched file goes whether or not the copy worked; error is looked at only
        // afterwards.
        QFile::remove(fetched);
        if (error)
            throw std::system_error(error);
    }
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Held before trimming, so that trim() cannot pick the file that is about to be returned.
    auto use = hold(clipId);
    trim();
    co_return Opened{QUrl::fromLocalFile(path), std::move(use)};
}

std::int64_t PreviewCache::storedBytes() const
{
    std::int64_t total = 0;
    // The listing takes in hidden and system entries too; the name and file tests decide what
    // counts.
    for (const QFileInfo& info : QDir(options_.directory).entryInfoList(QDir::Files | QDir::System | QDir::Hidden))
        if (isClipId(info.fileName()) && keptFile(info.filePath()))
            total += info.size();
    return total;
}

// Deletes from the least recently used end until the total fits. With a budget of 1000 and files
// of 500, 400 and 300, oldest first, the total is 1200; removing the 500 leaves 700 and the loop
// stops. If the 500 is held, the 400 goes instead, leaving 800. The total can stay above the
// budget when the remaining files are held.
void PreviewCache::trim()
{
    std::vector<QFileInfo> kept;
    std::int64_t total = 0;
    for (const QFileInfo& info : QDir(options_.directory).entryInfoList(QDir::Files | QDir::System | QDir::Hidden)) {
        if (!isClipId(info.fileName()) || !keptFile(info.filePath()))
            continue;
        total += info.size();
        kept.push_back(info);
    }
    std::sort(kept.begin(), kept.end(),
              [](const QFileInfo& a, const QFileInfo& b) { return a.lastModified() < b.lastModified(); });
    for (const QFileInfo& info : kept) {
        if (total <= options_.budget)
            break;
        if (inUse_.contains(info.fileName()))
            continue;
        // Only a removal that worked lowers the total, so after a failed one the loop goes on to
        // the next file.
        if (QFile::remove(info.filePath()))
            total -= info.size();
    }
}

void PreviewCache::wipe()
{
    ++generation_;
    inUse_.clear();
    // Callers waiting on a fetch are not lost: the fetch holds their list itself and resumes them
    // when it ends.
    fetching_.clear();
    QDir(options_.directory).removeRecursively();
}

} // namespace Pellora
