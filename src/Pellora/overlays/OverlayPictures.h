#pragma once
// OverlayPictures: the two pictures of each of the user's overlays, the full image (the
// prepared PNG) and a small JPEG preview. Previews come from memory, else from the
// overlay's file in the overlays folder, else from its upload's own files while the
// upload is queued, else from the service: preview links are gathered for 30 ms and asked
// 200 at a time. A full image is never held in memory: it comes from its file, the upload's
// file or the service (its link asked alone), and concurrent reads of one share one task,
// as does a read that comes while `keep` still writes it. A per-account store: `wipe`
// empties memory and the folder when another account signs in.
//
//   auto pictures = Pellora::OverlayPictures::create({.api = api, .uploads = overlayUploads,
//                                                     .directory = caches + "/Overlays", .loader = loader});
//   if (auto image = pictures->cachedPreview(id)) show(*image);
//   else show(co_await pictures->preview(overlay));
//   QByteArray png = co_await pictures->imageData(id);   // throws APIFailure
//
// Main thread only; files are read and previews decoded on the thread pool. Outside ids
// are not trusted: only a canonical lower-case UUID names a file ("../x" names nothing),
// and every load or write carries the store's generation: one begun before a `wipe`
// lands nowhere afterwards. Links are https only (plain http to this machine only for
// the stand-in service). Files are read back only as regular files of at most
// OwnedPictureFolder::maximumFileBytes.

#include "Pellora/services/RequestBatch.h"
#include "Pellora/services/OwnedPictureFolder.h"
#include "Pellora/common/overlays-seam/OverlaysClientProtocol.h"
#include "DAVuvuvoziz/stores/OwnedStore.h"
#include "PelloraCore/footage/OverlayUploads.h"
#include "PelloraCore/footage/OverlaysAPIProtocol.h"
#include "PelloraCore/pictures/PreparedOverlay.h"
#include "RUZadedaDUR/SignedImages.h"
#include "YDVideoEditorCore/host/EditorImageProviding.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Executor.h"
#include "platform/runtime/Task.h"

#include <QHash>
#include <QImage>
#include <QUuid>

#include <chrono>
#include <memory>
#include <optional>

namespace Pellora {

class OverlayPicturesProtocol : public DAVuvuvoziz::OwnedStore {
public:
    using Overlay = PelloraAPIContract::Components::Schemas::Overlay;

    // Memory only; never the disk or the network.
    virtual std::optional<QImage> cachedPreview(const QString& overlayId) const = 0;
    // The service only when the record says the overlay has a preview.
    virtual runtime::Task<std::optional<QImage>> preview(Overlay overlay) = 0;
    // The full image's bytes; throws APIFailure.
    virtual runtime::Task<QByteArray> imageData(QString overlayId) = 0;
    // The pictures of a new overlay, answered at once from here on.
    virtual void keep(const PelloraCore::PreparedOverlay& prepared, const QString& overlayId) = 0;
    // Drops everything held for the overlay.
    virtual void forget(const QString& overlayId) = 0;
};

class OverlayPictures final : public OverlayPicturesProtocol, public std::enable_shared_from_this<OverlayPictures> {
    struct Private {};

public:
    // How long asks for preview links are gathered into one batch, and its call size.
    static constexpr std::chrono::milliseconds gatheringWindow{30};
    static constexpr std::size_t linksPerCall = 200;

    struct Dependencies {
        std::shared_ptr<PelloraCore::OverlaysAPIProtocol> api;
        std::shared_ptr<PelloraCore::OverlayUploadsProtocol> uploads;
        QString directory; // caches/"Overlays"
        std::shared_ptr<RUZadedaDUR::SignedImageLoader> loader;
        std::shared_ptr<runtime::Clock> clock = runtime::continuousClock();
        // Plain http links to this machine (the stand-in service); otherwise https only.
        bool allowsLoopbackLinks = false;
        // Where files are read and previews decoded: off the main thread.
        std::shared_ptr<runtime::Executor> readers = runtime::threadPoolExecutor();
    };

    static std::shared_ptr<OverlayPictures> create(Dependencies dependencies);
    OverlayPictures(Private, Dependencies dependencies);

    std::optional<QImage> cachedPreview(const QString& overlayId) const override;
    runtime::Task<std::optional<QImage>> preview(Overlay overlay) override;
    runtime::Task<QByteArray> imageData(QString overlayId) override;
    void keep(const PelloraCore::PreparedOverlay& prepared, const QString& overlayId) override;
    void forget(const QString& overlayId) override;

    void pause() override {}
    void resume() override {}
    void wipe() override;

    // The file of a picture: ".image" or ".preview.jpg" after the id; none for an id
    // that is no canonical lower-case UUID.
    std::optional<QString> fileOf(const QString& overlayId, const QString& suffix) const
    {
        return folder_.fileOf(overlayId, suffix);
    }
    // The bytes of the first readable of the two files.
    static std::optional<QByteArray> readPicture(const std::optional<QString>& file, const std::optional<QUrl>& fallback);

    static inline const QString imageSuffix = QStringLiteral(".image");
    static inline const QString previewSuffix = QStringLiteral(".preview.jpg");

private:
    struct FileTask;
    struct PreviewRead;

    runtime::Task<std::optional<QImage>> readPreview(std::shared_ptr<PreviewRead> read, QString id, bool hasPreview);
    runtime::Task<void> fetch(std::shared_ptr<FileTask> task, QString id);
    // One batch's preview links, asked for `linksPerCall` at a time.
    static runtime::Task<QHash<QString, QUrl>> previewLinks(std::shared_ptr<PelloraCore::OverlaysAPIProtocol> api,
                                                            std::vector<QString> ids);
    std::optional<PelloraCore::OverlayFiles> uploadFiles(const QString& id) const;

    Dependencies dependencies_;
    OwnedPictureFolder folder_;
    QHash<QString, QImage> memory_;
    RequestBatch<QString, QUrl> previewLinks_;
    QHash<QString, std::shared_ptr<FileTask>> files_;
    QHash<QUuid, std::shared_ptr<PreviewRead>> previewReads_;
};

// The editor's overlay pictures by overlay id: the full image from the pictures store,
// decoded off the main thread, and the name the overlay library lists.
class LibraryOverlayImages final : public YDVideoEditorCore::EditorImageProviding {
public:
    LibraryOverlayImages(std::shared_ptr<OverlaysClientProtocol> overlays, std::shared_ptr<OverlayPicturesProtocol> pictures)
        : overlays(std::move(overlays)), pictures(std::move(pictures))
    {
    }

    // Throws the store's APIFailure, or FileError(fileReadCorruptFile) for bytes that are
    // no picture.
    runtime::Task<QImage> image(QUuid overlayId) override;
    runtime::Task<std::optional<QString>> name(QUuid overlayId) override;

    const std::shared_ptr<OverlaysClientProtocol> overlays;
    const std::shared_ptr<OverlayPicturesProtocol> pictures;
};

} // namespace Pellora
