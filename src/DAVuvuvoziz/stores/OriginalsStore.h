#pragma once
// The originals store: fetches clips' original files through the transfer service,
// keeps them in one cache folder under a 6 GiB budget (least recently used first out,
// never one handed out in this run), lets any number of callers wait for one download
// and reports one combined progress per request.
//
//   auto store = OriginalsStore::make(links, transfers, caches + "/Originals", now);
//   store->start();
//   auto files = co_await store->originals(specs, [](double done) { bar->set(done); });
//
// Main thread only; `originals` suspends there while others go on. Clip ids name files,
// so only canonical lower-case UUIDs are taken (anything else fails with
// APIFailure::invalidResponse before a link is asked for), and the index keeps only
// entries whose file name is that id with a plain extension. Failures: the link
// request's APIFailure; 409 "clip_not_ready" without a link; 403 "link_invalid" or
// "storage_unavailable" for other statuses; 0 "download_failed" for a failed
// transfer; runtime::CancellationError when cancelled or wiped while waiting.

#include "DAVuvuvoziz/stores/BackgroundTransfers.h"
#include "DAVuvuvoziz/stores/OriginalFacts.h"
#include "DAVuvuvoziz/stores/OwnedStore.h"
#include "DAVuvuvoziz/stores/StoredJSON.h"
#include "platform/runtime/AnyCancellable.h"
#include "platform/runtime/Continuation.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QUrl>
#include <QUuid>

namespace DAVuvuvoziz {

class DownloadLinkProviding {
public:
    virtual ~DownloadLinkProviding() = default;
    // Clip id to a signed download URL; ids without one are absent. Throws APIFailure.
    virtual runtime::Task<QHash<QString, QUrl>> links(std::vector<QString> clipIds) = 0;
};

class OriginalsStoreProtocol : public OwnedStore {
public:
    virtual void start() = 0;
    virtual runtime::Task<QHash<QString, QUrl>> originals(std::vector<OriginalSpec> specs,
                                                          std::function<void(double)> progress) = 0;
    // Moves the file into the store as the clip's original; throws std::system_error.
    virtual QUrl adopt(const QUrl& file, const QString& clipId) = 0;
    // The clip's original when the store holds it as a plain file (no request is made).
    virtual std::optional<QUrl> storedOriginal(const QString& clipId) = 0;
    // The same, only for a file that was adopted from this machine rather than downloaded:
    // a downloaded copy may be the service's smaller one, never the user's original.
    virtual std::optional<QUrl> adoptedOriginal(const QString& clipId) = 0;
    // Removes the listed clips' originals and their index entries; ids it does not hold
    // are skipped, and a file that will not go is left behind unreported.
    virtual void discard(const std::vector<QString>& clipIds) = 0;
};

// One kept original in "index.json".
struct OriginalsIndexEntry : SchemaCoding::Value<OriginalsIndexEntry> {
    QString fileName;
    std::int64_t size = 0;
    QDateTime lastUsed;
    // True for a file adopted from this machine; absent for a downloaded one (and in
    // indexes written before adoption was recorded, which then count as downloaded).
    std::optional<bool> adopted;

    static constexpr auto coding()
    {
        using S = OriginalsIndexEntry;
        return SchemaCoding::openObject(SchemaCoding::field("fileName", &S::fileName),
                                        SchemaCoding::field("size", &S::size),
                                        SchemaCoding::codedField<StoredDate>("lastUsed", &S::lastUsed),
                                        SchemaCoding::field("adopted", &S::adopted));
    }
};

using OriginalsIndex = SchemaCoding::Map<OriginalsIndexEntry>;

class OriginalsStore final : public OriginalsStoreProtocol, public std::enable_shared_from_this<OriginalsStore> {
    struct Private {};

public:
    static constexpr std::int64_t cacheBudget = 6'442'450'944; // 6 GiB

    static std::shared_ptr<OriginalsStore> make(std::shared_ptr<DownloadLinkProviding> downloadLinks,
                                                std::shared_ptr<BackgroundTransfersProtocol> transfers,
                                                QString directory, std::function<QDateTime()> now);
    OriginalsStore(Private, std::shared_ptr<DownloadLinkProviding> downloadLinks,
                   std::shared_ptr<BackgroundTransfersProtocol> transfers, QString directory,
                   std::function<QDateTime()> now);
    ~OriginalsStore() override;

    void start() override;
    runtime::Task<QHash<QString, QUrl>> originals(std::vector<OriginalSpec> specs,
                                                  std::function<void(double)> progress) override;
    QUrl adopt(const QUrl& file, const QString& clipId) override;
    std::optional<QUrl> storedOriginal(const QString& clipId) override;
    std::optional<QUrl> adoptedOriginal(const QString& clipId) override;
    void discard(const std::vector<QString>& clipIds) override;

    void pause() override {}
    void resume() override {}
    void wipe() override;

    // Whether a clip id may name a file here: a canonical lower-case UUID.
    static bool isStorableId(const QString& clipId);
    // The lower-cased extension of a name when it is 1-8 ASCII letters or digits, else "mov".
    static QString storedExtension(const QString& name);

private:
    struct Progress {
        std::int64_t done = 0;
        std::int64_t total = 0;
    };

    void handle(const TransferEvent& event);
    QUrl place(const QString& file, const QString& clipId, bool adopted); // throws
    std::optional<QUrl> cachedURL(const QString& clipId);
    runtime::Task<QUrl> waitFor(QString clipId);
    void finish(const QString& clipId, const QUrl* url, std::exception_ptr error);
    std::int64_t doneUnits(const std::vector<std::pair<QString, std::int64_t>>& weights,
                           const QHash<QString, QUrl>& result);
    void evict(const QString& keep);
    void saveIndex();
    void callObservers();

    std::shared_ptr<DownloadLinkProviding> downloadLinks_;
    std::shared_ptr<BackgroundTransfersProtocol> transfers_;
    QString directory_;
    StoredJSON<OriginalsIndex> index_;
    std::function<QDateTime()> now_;

    std::map<QString, OriginalsIndexEntry> entries_;
    std::set<QString> downloading_;
    std::map<QString, std::exception_ptr> failures_;
    std::set<QString> handedOut_;
    std::map<QString, std::map<QUuid, runtime::Continuation<QUrl>>> waiters_;
    std::map<QString, Progress> progress_;
    std::map<QUuid, std::function<void()>> observers_;
    std::map<QString, QString> names_;
    std::vector<runtime::AnyCancellable> cancellables_;
};

} // namespace DAVuvuvoziz
