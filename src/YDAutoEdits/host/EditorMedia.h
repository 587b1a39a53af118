#pragma once
// The application's one media provider for the editor, the edit renderer and the
// replace-clips flow: each source clip's video is the original kept on this computer,
// else the Videos-folder file the local asset registry names, else a download of the
// original through the originals store (all missing clips in one call).
//
//   auto media = std::make_shared<EditorMedia>(keptFile, registry, library, originals, specs);
//   MediaAssets assets = co_await media->loadAssets(ids, [](double done) { ... });
//
// Main thread; no state is kept between calls. Only the download fails the call; an
// offline download fails as net::URLError notConnectedToInternet.

#include "DAVuvuvoziz/photos/PhotoLibrary.h"
#include "DAVuvuvoziz/stores/OriginalFacts.h"
#include "DAVuvuvoziz/stores/OriginalsStore.h"
#include "DAVuvuvoziz/uploads/LocalAssetRegistry.h"
#include "YDVideoEditorCore/render/EditorMediaProviding.h"

#include <QHash>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace YDAutoEdits {

class EditorMedia final : public YDVideoEditorCore::EditorMediaProviding {
public:
    using KeptFile = std::function<std::optional<QUrl>(const QString& clipId)>;
    using OriginalSpecs =
        std::function<runtime::Task<QHash<QString, DAVuvuvoziz::OriginalSpec>>(std::vector<QString> clipIds)>;

    EditorMedia(KeptFile keptFile, std::shared_ptr<DAVuvuvoziz::LocalAssetRegistryProtocol> registry,
                std::shared_ptr<DAVuvuvoziz::PhotoLibraryProtocol> photos,
                std::shared_ptr<DAVuvuvoziz::OriginalsStoreProtocol> originals, OriginalSpecs originalSpecs);

    runtime::Task<YDVideoEditorCore::MediaAssets> loadAssets(std::vector<QUuid> ids, Progress progress) override;

private:
    const KeptFile keptFile_;
    const std::shared_ptr<DAVuvuvoziz::LocalAssetRegistryProtocol> registry_;
    const std::shared_ptr<DAVuvuvoziz::PhotoLibraryProtocol> photos_;
    const std::shared_ptr<DAVuvuvoziz::OriginalsStoreProtocol> originals_;
    const OriginalSpecs originalSpecs_;
};

// The clip picker's fixed texts when the editor adds a clip or a video layer.
struct EditorPickerWords {
    static inline const QString inThisEdit = QStringLiteral("In this edit");
    static inline const QString addVideo = QStringLiteral("Add Video");
    static inline const QString addVideoSubtitle = QStringLiteral("Pick one. It goes on top of the video at the playhead.");
    static inline const QString addClip = QStringLiteral("Add Clip");
    static inline const QString addClipSubtitle = QStringLiteral("Pick one. It goes into your video.");
    static inline const QString searchFootage = QStringLiteral("Search your footage");
    static inline const QString fromPhotos = QStringLiteral("From Photos");
};

} // namespace YDAutoEdits
