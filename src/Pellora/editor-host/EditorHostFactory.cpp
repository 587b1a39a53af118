/*
 * Assembles one editor window for an edit: router, model, view controller and the adapters between
 * them. These refer to each other, so the order matters: the router is made first, the model takes
 * the router, the host takes the model, and only then does the router learn its controller.
 * Notices are subscribed next, and starting the model comes last. Callbacks that may fire after
 * the window is gone hold weak references.
 */
#include "Pellora/editor-host/EditorHostFactory.h"

#include "Pellora/editor-host/EditorHostAdapters.h"
#include "Pellora/camera/look/PelloraCameraLook.h"
#include "Pellora/camera/CameraScreen.h"
#include "Pellora/editing/EditorAdapters.h"
#include "YDVideoCapture/clip-window/ClipWindowViewController.h"
#include "YDVideoCapture/screen/RecordingViewController.h"
#include "Pellora/edits/pings/EditRowModel.h"
#include "Pellora/services/plain/FailureDescription.h"
#include "Pellora/edits/SyncedEditDocuments.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "YDAutoEdits/host/EditorHostOpening.h"
#include "PelloraUI/presentation/PelloraCardPresentation.h"
#include "YDAutoEdits/host/ReplaceClipFlow.h"

#include <QDir>
#include "YDVideoEditorCore/cutout/EditorBackgroundWork.h"
#include <QPointer>

namespace Pellora {

using YDAutoEdits::EditorHostViewModel;

QString EditorHostFactory::replaceFoldersRoot(const QString& caches)
{
    return QDir(caches).filePath(QStringLiteral("tmp/Replace"));
}

EditorHostViewController* EditorHostFactory::make(const QString& editId) const
{
    const Dependencies& deps = dependencies;
    // Dialogs use the light palette whatever theme the editor itself gets from `deps.theme`; the
    // router, the host and the replace flow share this one value.
    const YDDesignSystem::ComponentTheme dialogTheme(PelloraUI::PelloraPalette::provider(YDDesignSystem::AppTheme::light));

    EditorHostRouter::Parts parts{.dialogTheme = dialogTheme};
    parts.showsSavedFile = deps.showsSavedFile;
    parts.originalsFinding = deps.originalsFinding;
    parts.closesWindow = deps.closesWindow;
    parts.editors = deps.editors;
    parts.videoPicker = deps.videoPicker;
    parts.recut = deps.recut;
    parts.overlayMaker = deps.overlayMaker;
    parts.overlayPicker = deps.overlayPicker;
    parts.feedback = deps.feedback;
    // A host that gives way to another edit makes that edit's host the same way.
    auto modal = deps;
    // The closure owns a copy of the dependencies, so it can make further hosts after this factory
    // is gone.
    parts.makeHost = [modal](const QString& next) { return EditorHostFactory{modal, 0}.make(next); };
    auto router = std::make_shared<EditorHostRouter>(std::move(parts));

    // The same object serves the model's saves and the notices subscription below. With two
    // separate objects, the notices might not belong to the saves made here.
    auto documents = deps.documents ? deps.documents
                                    : SyncedEditDocuments::create(deps.library, deps.editsAPI, deps.editDrafts);
    std::weak_ptr<EditorHostRouter> weakRouter = router;
    EditorHostViewModel::Dependencies modelDeps;
    modelDeps.update = deps.update;
    modelDeps.edits = documents;
    modelDeps.sources = std::make_shared<ClipEditorSources>(deps.clips, deps.footage,
                                                            std::make_shared<LibraryEditorWords>(deps.library));
    // A default look is saved by a task that can outlast the editor, so its failure may arrive
    // late. The toast is shown only while the router exists and has a controller.
    modelDeps.looks = std::make_shared<AccountDefaultLook>(deps.library, [weakRouter](QString text) {
        if (auto held = weakRouter.lock(); held && held->controller)
            held->controller->showToast(text, PelloraUI::PelloraToaster::Feel::error);
    });
    modelDeps.fonts = std::make_shared<NoEditorFonts>();
    modelDeps.emphasis = std::make_shared<LiveEmphasis>(editId, deps.captions, LiveEmphasis::libraryCopyCheck(deps.library));
    modelDeps.appName = QStringLiteral("Tovo AI");
    modelDeps.drafts = deps.editDrafts;
    modelDeps.wait = deps.wait;
    modelDeps.failureWords = EditRowModel::failureWords(soundlessTakes(deps.clips));
    modelDeps.describe = &describeFailure;
    // The editor's saves, drafts and exports go through the model, its delegate.
    modelDeps.exports = deps.exports;
    modelDeps.destination = deps.destination;
    modelDeps.deviceWords = YDPlatformInterface::DeviceWords::mac;
    // Each edit keeps its takes in a folder of its own, so two windows never share one.
    const QUuid editUuid = QUuid::fromString(editId);
    // If one of these is missing, `modelDeps.replace` stays unset. The id check matters for the
    // folder name: ids that do not parse would all become the same null UUID and share one folder.
    if (deps.uploads && deps.originals && !deps.cachesFolder.isEmpty() && !editUuid.isNull()) {
        auto replace = std::make_shared<YDAutoEdits::ReplaceClipDependencies>();
        replace->uploads = deps.uploads;
        replace->originals = deps.originals;
        replace->media = deps.media;
        // With a caches folder of `/c`, the takes of an edit go to `/c/tmp/Replace/` followed by
        // its lower-case id. Lowering makes one edit reach the same folder however its id was
        // written.
        replace->directory =
            QDir(replaceFoldersRoot(deps.cachesFolder)).filePath(editUuid.toString(QUuid::WithoutBraces).toLower());
        replace->showsFootage = false;
        replace->dialogs = std::make_shared<PelloraUI::PelloraDialogStyle>(dialogTheme);
        replace->keptChoices = deps.defaults;
        // The colours are read once, here; the camera look does not follow a later change of
        // palette.
        replace->appearance = PelloraCameraLook::appearance(deps.theme.provider->state().colors);
        replace->haptics = std::make_shared<PelloraVideoHaptics>();
        const auto cameraSession = deps.cameraSession;
        replace->recordingScreen = [cameraSession](YDVideoCapture::RecordingConfiguration configuration,
                                                   std::weak_ptr<YDVideoCapture::RecordingDelegate> delegate) -> ui::ViewController* {
            // A build with tests may stand a synthetic camera in for the computer's.
            auto* screen = cameraScreen(configuration, cameraSession);
            screen->setDelegate(std::move(delegate));
            return screen;
        };
        // Accent and haptics are copied out because the closure below is stored in `replace`:
        // capturing `replace` itself would make it own itself and never be freed.
        const QColor accent = replace->appearance.accent;
        const auto haptics = replace->haptics;
        replace->clipWindowScreen = [accent, haptics](QUrl file, double start, double length, std::function<void(double)> onUse,
                                                      std::function<void()> onClose) -> ui::ViewController* {
            auto* picker = new YDVideoCapture::ClipWindowViewController(YDVideoCapture::ClipWindowViewController::Options{
                .files = {file}, .windowStart = start, .source = YDVideoCapture::ClipWindowViewController::Source::footage,
                .accent = accent, .haptics = haptics, .length = length, .makePlayer = {}});
            // Only the start of the chosen window is handed back; its length was fixed by the
            // caller through `length`.
            picker->onUse = [onUse](const YDVideoCapture::RecordedWindow& window) { onUse(window.start); };
            picker->onClose = [onClose] { onClose(); };
            return picker;
        };
        modelDeps.replace = std::move(replace);
    }
    // `modelDeps` is moved from here, so each of its fields has to be set above this line.
    auto model = std::make_shared<EditorHostViewModel>(editId, std::move(modelDeps), router);
    // Without a library there is nothing to read the edit from: the host stays opening.
    if (deps.library)
        model->load = YDAutoEdits::editorHostOpening(model);
    auto recuts = std::make_shared<YDAutoEdits::EditorRecuts>(deps.editsClient, deps.waitingEdits);
    recuts->start();

    EditorHostViewController::Tools tools;
    tools.media = deps.media;
    tools.images = deps.overlayImages;
    // Goes with the `NoEditorFonts` given to the model: that one refuses an import, this one
    // refuses a request for an imported font's file.
    tools.fonts = std::make_shared<NoImportedFonts>();
    tools.audioCleaner = deps.audioCleaner;
    tools.cutouts = deps.cutouts;
    tools.previewProxies = deps.previewProxies;
    tools.backgroundWork = std::make_shared<YDVideoEditorCore::ForegroundEditorWork>();
    tools.access = deps.access;
    tools.overlays = deps.overlays;
    tools.cloudCopies = deps.cloudCopies;
    tools.originalsFinding = deps.originalsFinding;
    tools.defaults = deps.defaults;
    tools.exportDestination = deps.destination;
    tools.topBarLeadingInset = topBarLeadingInset;

    auto* host = new EditorHostViewController(model, recuts, deps.openRecuts, tools, deps.theme, dialogTheme);
    host->setModalPresentationStyle(ui::ModalPresentationStyle::fullScreen);
    // Closes the circle: the router had to exist before the model and the host, so it gets its
    // controller only now, and before `start` can lead to a call that needs one.
    router->controller = host;

    // Once the edit is open, the service's answers to its saves become the host's notices.
    std::weak_ptr<EditorHostViewModel> weakModel = model;
    // Subscribed before `start`, so the first ready state passes through here. The shared `taken`
    // flag lets just that one through: if the state becomes ready three times, there is still one
    // notices stream, where three would show each notice three times. The router holds the
    // subscription, so it lasts no longer than the router.
    router->subscriptions.push_back(
        model->state.publisher()
            .filter([taken = std::make_shared<bool>(false)](const EditorHostViewModel::State& state) {
                // Only the first ready state.
                if (*taken || state.phase.kind != EditorHostViewModel::Phase::Kind::ready)
                    return false;
                *taken = true;
                return true;
            })
            .flatMap([documents, editId](const EditorHostViewModel::State&) { return documents->notices(editId); })
            .sink([weakModel, shown = QPointer<EditorHostViewController>(host)](const YDAutoEdits::EditorNotice& notice) {
                // Model and host are checked separately, as either may be gone when an answer
                // arrives. A notice of any tone goes to the model; only a problem also changes
                // what the host says about saving.
                if (auto held = weakModel.lock())
                    held->notices.send(notice);
                // The answers' problems are refused saves: the editor must not go on saying saved.
                if (notice.tone == YDAutoEdits::EditorNoticeTone::problem && shown)
                    shown->noteSaveRefused();
            }));
    // Last on purpose: `load`, the controller and the notices subscription have to be in place
    // before the model begins to open the edit.
    model->start();
    return host;
}

} // namespace Pellora
