#pragma once
// Builds the host of one edit's editor window: its router, the edit documents, the
// adapters (sources, look, fonts, emphasis), the host model, the re-cut follower and
// the host screen, which it returns with the router pointing at it.
//
//   EditorHostFactory factory{dependencies, 78};
//   EditorHostViewController* host = factory.make(editId);
//   window->setRootViewController(host);
//
// Main thread. Every closure it makes holds the router and the model weakly.

#include "YDVideoCapture/session/CaptureSessionControlling.h"
#include "Pellora/editor-host/EditorHostRouter.h"
#include "Pellora/editor-host/EditorHostViewController.h"
#include "Pellora/synced/LibrarySync.h"
#include "Pellora/desktop/OpenRecuts.h"
#include "Pellora/editing/finding/OriginalsFinding.h"
#include "Pellora/edits/SyncedEditDocuments.h"
#include "PelloraCore/edits/CaptionsAPIProtocol.h"
#include "PelloraCore/library/ClipPages.h"
#include "PelloraCore/edits/EditsAPIProtocol.h"
#include "PelloraCore/library/FootageAPIProtocol.h"
#include "YDAutoEdits/models/EditDrafts.h"
#include "DAVuvuvoziz/stores/OriginalsStore.h"
#include "DAVuvuvoziz/uploads/UploadCenter.h"
#include "YDAutoEdits/EditsClientProtocol.h"
#include "YDAutoEdits/models/WaitingEdits.h"
#include "YDExports/ExportCenter.h"

#include <functional>
#include <memory>

namespace Pellora {

struct EditorHostFactory {
    // The folder under the caches folder that holds each edit's replace-clip folder
    // (named by the edit's id), where its camera screens film.
    static QString replaceFoldersRoot(const QString& caches);

    struct Dependencies {
        std::shared_ptr<PelloraCore::ClipsStoreProtocol> clips;
        std::shared_ptr<PelloraCore::FootageAPIProtocol> footage;
        std::shared_ptr<LibrarySync> library;
        std::shared_ptr<PelloraCore::EditsAPIProtocol> editsAPI;
        // The application's edit documents; absent, the host makes its own over the library.
        std::shared_ptr<SyncedEditDocuments> documents;
        std::shared_ptr<YDAutoEdits::EditDraftStoring> editDrafts;
        std::shared_ptr<PelloraCore::CaptionsAPIProtocol> captions;
        std::shared_ptr<YDExports::ExportDestination> destination;
        std::function<void(QUrl)> showsSavedFile;
        std::function<void(QWidget* window)> closesWindow;
        std::shared_ptr<YDVideoEditorCore::EditorMediaProviding> media;
        std::shared_ptr<YDVideoEditorCore::EditorImageProviding> overlayImages;
        std::shared_ptr<YDVideoEditorCore::AudioCleaner> audioCleaner;
        std::shared_ptr<YDVideoEditor::CutoutMaking> cutouts;
        // The preview's proxies of takes too costly to decode; absent, it draws the takes.
        std::shared_ptr<YDVideoEditorCore::PreviewProxies> previewProxies;
        std::shared_ptr<OverlaysClientProtocol> overlays;
        PelloraCore::CloudCopies cloudCopies;
        std::shared_ptr<OriginalsFinding> originalsFinding = std::make_shared<NoOriginalsFinding>();
        std::shared_ptr<runtime::CurrentValueSubject<PelloraEditor::Access>> access;
        std::shared_ptr<OpenRecuts> openRecuts = std::make_shared<OpenRecuts>();
        std::shared_ptr<defaults::Store> defaults;
        // Absent: no updater runs.
        std::function<void()> update;
        YDDesignSystem::ComponentTheme theme;
        // The camera session the replace-clip screen records with; absent: the computer's.
        std::function<std::shared_ptr<YDVideoCapture::CaptureSessionControlling>()> cameraSession;
        // Opens or raises an edit's editor window (the desktop shell's windows).
        std::function<void(const QString& editId, ui::ViewController* from)> editors;
        // The opening's sleep between reads of an edit still being cut; absent, a
        // suspending sleep.
        std::function<runtime::Task<void>(std::chrono::nanoseconds)> wait;
        // Where the editor's exports are queued; absent, exports start nothing.
        std::shared_ptr<YDExports::ExportCenterProtocol> exports;
        // What the window's re-cuts are followed through; absent, re-cuts are only
        // remembered, not followed.
        std::shared_ptr<YDAutoEdits::EditsClientProtocol> editsClient;
        std::shared_ptr<YDAutoEdits::WaitingEditsProtocol> waitingEdits;
        // What a retake is kept through: the upload queue, the originals store and the
        // caches folder (the takes' working folder is "tmp/Replace" inside it, never a
        // fixed name in the shared /tmp). Absent, the editor gets no replacement.
        std::shared_ptr<DAVuvuvoziz::UploadCenterProtocol> uploads;
        std::shared_ptr<DAVuvuvoziz::OriginalsStoreProtocol> originals;
        QString cachesFolder;
        // The sheet that picks a clip of the library to add to the edit or lay over it;
        // absent, none is picked.
        EditorHostRouter::VideoPicker videoPicker;
        // The auto-edit sheet for a re-cut begun in the editor; absent, none opens.
        EditorHostRouter::Recut recut;
        // The create-overlay sheet for the edit; absent, none opens.
        EditorHostRouter::OverlayMaker overlayMaker;
        // The overlay library's picking sheet for the edit; absent, none opens.
        EditorHostRouter::OverlayPicker overlayPicker;
        // The beta feedback form; absent, the host says it is not there yet.
        EditorHostRouter::FeedbackMaker feedback;
    };

    Dependencies dependencies;
    double topBarLeadingInset = 0;

    EditorHostViewController* make(const QString& editId) const;
};

} // namespace Pellora
