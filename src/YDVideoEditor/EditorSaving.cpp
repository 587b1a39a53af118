#include "YDVideoEditor/EditorSaving.h"

namespace YDVideoEditor {

EditorSaving::EditorSaving(EditorContext context, QPointer<EditorTopBar> topBar, std::weak_ptr<EditorSavingHost> host,
                           std::shared_ptr<runtime::Clock> clock)
    : context_(std::move(context)), topBar_(topBar), host_(std::move(host)), clock_(std::move(clock)),
      savedProject_(context_.configuration.savedProject.value_or(context_.configuration.project))
{
}

bool EditorSaving::isSaved() const { return true; }
void EditorSaving::noteOpened() {}
void EditorSaving::refresh() {}
void EditorSaving::noteChange() {}
void EditorSaving::reportDraft() {}
void EditorSaving::save(bool) {}
void EditorSaving::saveTapped() {}
void EditorSaving::requestClose() {}
void EditorSaving::close() {}
void EditorSaving::closeKeepingDraft() {}
void EditorSaving::resolveUnsavedChanges(Resolution) {}
void EditorSaving::addTranscript(const QUuid&, const YDVideoEditModel::TranscriptWords&) {}
void EditorSaving::adoptSaved(YDVideoEditModel::EditProject) {}
void EditorSaving::adoptDismissal() {}
void EditorSaving::cancelDraft() {}
void EditorSaving::finishSave(const YDVideoEditModel::EditProject&, std::exception_ptr) {}
bool EditorSaving::isOpen() const { return false; }
const YDVideoEditModel::EditProject& EditorSaving::project() const { return context_.store->stored(); }
void EditorSaving::setTakesTouches(bool) {}
void EditorSaving::showUnsavedChangesPrompt() {}

} // namespace YDVideoEditor
