#include "Pellora/ScreensHub.h"

#include "Pellora/EditorAdapters.h"

namespace Pellora {

namespace {

// "editor.replaceClips" of the session suite: on unless it holds false.
bool replaceClipsOn(const std::shared_ptr<defaults::Store>& defaults)
{
    return defaults->value<bool>(QStringLiteral("editor.replaceClips")).value_or(true);
}

} // namespace

EditorHostFactory::Dependencies AppScreens::editorHostDependencies(const AppServices::EditorWindowParts& shell) const
{
    const AppServices& app = *services;
    EditorHostFactory::Dependencies deps{.theme = *app.theme};
    deps.clips = app.clips;
    deps.footage = app.footage;
    deps.library = app.librarySync;
    deps.editsAPI = app.editsAPI;
    deps.documents = app.editDocuments;
    deps.editDrafts = app.editDrafts;
    deps.captions = app.captions;
    deps.destination = app.exportDestination;
    deps.showsSavedFile = app.showsSavedFile;
    deps.closesWindow = shell.closesWindow;
    deps.media = app.media;
    deps.overlayImages = app.overlayImages;
    deps.audioCleaner = app.audioCleaner;
    deps.cutouts = app.cutouts;
    deps.overlays = app.overlays;
    deps.cloudCopies = app.cloudCopies;
    deps.originalsFinding = app.relinkPrompt;
    // The access does not change while an editor is open: one value.
    deps.access = std::make_shared<runtime::CurrentValueSubject<PelloraEditor::Access>>(
        PelloraEditor::access(replaceClipsOn(app.sessionDefaults->defaults), false));
    deps.openRecuts = app.openRecuts;
    deps.defaults = app.sessionDefaults->defaults;
    deps.editors = shell.editors;
    return deps;
}

} // namespace Pellora
