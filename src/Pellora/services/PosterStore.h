#pragma once
// PosterStore: the poster pictures of clips. A poster comes from memory, else from the
// clip's JPEG in the posters folder, else (when allowed) from the service: asks for links
// are gathered for 30 ms into one call of the links source, and asks for a clip whose load
// runs join that load. The upload center hands it the posters it makes (`keep`). It is a
// per-account store: `wipe` empties memory and the folder when another account signs in.
//
//   auto posters = Pellora::PosterStore::create({.links = links, .directory = caches + "/Posters",
//                                                .loader = loader});
//   if (auto image = posters->cachedPoster(id)) show(*image);
//   else show(co_await posters->poster(id));
//
// Memory holds the decoded posters that cards show (they cost nothing more while a card
// holds its picture) and, of those nothing shows, the ones used last up to `memoryBytes`
// of pixels; any other comes back from its file when it is shown again. So
// what stays decoded follows what is on screen and near it, not the count of takes made
// or videos scrolled past in a session.
//
// Main thread only; files are read and pictures decoded on the thread pool. No failure
// leaves the store: a miss is an empty answer, and nothing negative is remembered.
// Outside ids are not trusted: only a canonical lower-case UUID names a file, and a
// load or write that began before a wipe lands nowhere afterwards.

#include "Pellora/services/RequestBatch.h"
#include "Pellora/services/OwnedPictureFolder.h"
#include "PelloraCore/library/ClipLinks.h"
#include "RUZadedaDUR/SignedImages.h"
#include "DAVuvuvoziz/stores/OwnedStore.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Executor.h"
#include "platform/runtime/Task.h"
#include "service-contract/PelloraAPIContract/FootageSchemas.h"

#include <QHash>
#include <QImage>

#include <list>
#include <memory>
#include <optional>
#include <utility>

namespace Pellora {

class PosterStoreProtocol : public DAVuvuvoziz::OwnedStore {
public:
    // Memory only; never the disk or the network.
    virtual std::optional<QImage> cachedPoster(const QString& clipId) const = 0;
    // The network only when the record says the clip has a poster.
    virtual runtime::Task<std::optional<QImage>> poster(PelloraAPIContract::Components::Schemas::Clip clip) = 0;
    // The network whenever the clip is neither in memory nor on disk.
    virtual runtime::Task<std::optional<QImage>> poster(QString clipId) = 0;
    // Memory, then disk; never the network, never a download in flight (a poster just
    // kept is waited for while it decodes).
    virtual runtime::Task<std::optional<QImage>> localPoster(QString clipId) = 0;
};

class PosterStore final : public PosterStoreProtocol, public std::enable_shared_from_this<PosterStore> {
    struct Private {};

public:
    // How long asks for links are gathered into one call.
    static constexpr std::chrono::milliseconds gatheringWindow{30};

    struct Dependencies {
        std::shared_ptr<PelloraCore::PosterLinksProtocol> links;
        QString directory; // caches/"Posters"
        std::shared_ptr<RUZadedaDUR::SignedImageLoader> loader;
        std::shared_ptr<runtime::Clock> clock = runtime::continuousClock();
        // Plain http links to this machine (the stand-in service); otherwise https only.
        bool allowsLoopbackLinks = false;
        // Where files are read and decoded: off the main thread.
        std::shared_ptr<runtime::Executor> readers = runtime::threadPoolExecutor();
        // The decoded pixels memory keeps of posters no card shows, least recently used
        // first out: about nine posters of 360 × 640. The cards on screen and those made
        // a quarter screen around it hold their own, so these are the cards just scrolled
        // past; a session's residue stays this small however many takes it makes.
        qsizetype memoryBytes = qsizetype(8) << 20;
    };

    static std::shared_ptr<PosterStore> create(Dependencies dependencies);
    PosterStore(Private, Dependencies dependencies);

    std::optional<QImage> cachedPoster(const QString& clipId) const override;
    runtime::Task<std::optional<QImage>> poster(PelloraAPIContract::Components::Schemas::Clip clip) override;
    runtime::Task<std::optional<QImage>> poster(QString clipId) override;
    runtime::Task<std::optional<QImage>> localPoster(QString clipId) override;

    // Stores a poster the caller already has: the file at once (for a valid id), memory
    // once the bytes are decoded off the main thread and only when they are a picture.
    void keep(const QByteArray& jpeg, const QString& clipId);

    void pause() override {}
    void resume() override {}
    void wipe() override;

    // The file of a clip, or none for an id that may not name a file.
    std::optional<QString> fileOf(const QString& clipId) const { return folder_.fileOf(clipId, QStringLiteral(".jpg")); }
    const QString& directory() const { return folder_.directory(); }

private:
    // The decoded posters, by clip id, most recently used first. A poster that something
    // else still holds (the card that shows it) costs nothing more, its pixels staying while
    // that card holds them: it is kept for as long as it is held, so a card configured again
    // finds its poster at once however many others came in meanwhile. Of the posters only
    // this memory holds (cards scrolled away, screens closed, posters kept for takes nobody
    // looks at), the most recently used are kept up to `budget` bytes of pixels; the older
    // ones go, to be read back from their files. Whether a picture is held elsewhere is read
    // from its pixels' share count when memory changes or is looked into, so what a card
    // let go of leaves at the next insert or look-up.
    class Memory {
    public:
        explicit Memory(qsizetype budget) : budget_(budget) {}

        // The poster of the id, made the most recently used; none when it is not kept.
        std::optional<QImage> find(const QString& clipId);
        // Keeps the poster as the most recently used, in place of any earlier one of the
        // id. One larger than the whole budget stays while it is the newest or held
        // elsewhere.
        void insert(const QString& clipId, const QImage& image);
        void clear();

    private:
        using Order = std::list<std::pair<QString, QImage>>;

        // Lets go of the least recently used posters held nowhere else beyond the budget.
        void trim();

        qsizetype budget_;
        Order order_; // most recently used first
        QHash<QString, Order::iterator> index_;
    };

    struct Load;

    runtime::Task<std::optional<QImage>> read(QString clipId, bool network);
    runtime::Task<void> load(std::shared_ptr<Load> state, QString clipId, bool network);
    bool isAllowedLink(const QUrl& url) const;
    void remember(const QString& clipId, const QImage& image);

    Dependencies dependencies_;
    OwnedPictureFolder folder_;
    // Looking a poster up makes it the most recently used, hence mutable.
    mutable Memory memory_;
    QHash<QString, std::shared_ptr<Load>> loading_;
    RequestBatch<QString, QUrl> links_;
};

} // namespace Pellora
