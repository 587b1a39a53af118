#pragma once
// The take preview's copies of takes: players read local files only, so a take's `ready`
// link is fetched (through the transfer service, in the app) into "<caches>/Previews/<clip
// id>" and played from there. The folder is kept under a byte budget (1 GiB), least
// recently used out first, never a file that a playback holds; the account's wipe empties
// it, and a fetch begun for the last account lands nowhere.
//
//   auto cache = PreviewCache::make({.directory = caches + "/Previews", .download = fetch});
//   auto opened = co_await cache->open(clipId, link);   // opened.file, held while opened.use lives
//
// Main thread only. Clip ids name files, so only canonical lower-case UUIDs are taken;
// a kept file counts only when it is a regular file (no link, no folder) within the
// budget. Nothing in the folder is parsed: the media reader reads the file itself.

#include "DAVuvuvoziz/stores/BackgroundTransfers.h"
#include "DAVuvuvoziz/stores/OwnedStore.h"
#include "platform/runtime/Continuation.h"
#include "platform/runtime/Task.h"

#include <QHash>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Pellora {

class PreviewCache final : public DAVuvuvoziz::OwnedStore, public std::enable_shared_from_this<PreviewCache> {
    struct Private {};

public:
    // Fetches `link` and gives the path of the finished file, which the cache moves into
    // its folder. Throws on failure.
    using Download = std::function<runtime::Task<QString>(QUrl link, QString clipId)>;

    static constexpr std::int64_t defaultBudget = std::int64_t(1) << 30;

    struct Options {
        QString directory; // caches/"Previews"
        Download download;
        std::int64_t budget = defaultBudget;
    };

    struct Opened {
        QUrl file;
        // While it lives the file stays.
        std::shared_ptr<void> use;
    };

    static std::shared_ptr<PreviewCache> make(Options options);
    // Downloads through the transfer service, named by the clip's take-preview key; a
    // download that ends with a status other than 2xx, or fails, throws; a cancelled
    // wait throws runtime::CancellationError (the transfer itself goes on into the
    // transfer folder and is dropped when it lands).
    static Download throughTransfers(std::shared_ptr<DAVuvuvoziz::BackgroundTransfersProtocol> transfers);
    PreviewCache(Private, Options options);

    // The clip's local copy: the kept one, else fetched now. Throws std::invalid_argument
    // for an id that is not a canonical UUID, std::runtime_error when the fetch fails or
    // the cache was wiped meanwhile, and what the download throws.
    runtime::Task<Opened> open(QString clipId, QUrl link);

    static bool isClipId(const QString& clipId);
    // The kept files' bytes (regular files named by clip ids only).
    std::int64_t storedBytes() const;
    const QString& directory() const { return options_.directory; }

    void pause() override {}
    void resume() override {}
    void wipe() override;

private:
    std::shared_ptr<void> hold(const QString& clipId);
    void trim();

    Options options_;
    QHash<QString, int> inUse_;
    // The fetches under way, with the callers waiting for each.
    QHash<QString, std::shared_ptr<std::vector<runtime::Continuation<void>>>> fetching_;
    std::uint64_t generation_ = 0;
};

} // namespace Pellora
