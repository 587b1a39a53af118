#include "YDVideoEditor/EditorStore.h"

namespace YDVideoEditor {

using YDVideoEditModel::EditProject;

EditorStore::EditorStore(EditProject project, const std::vector<YDVideoEditModel::EditorSource>& sources,
                         YDVideoEditModel::VideoEditorFeatures features)
    : stored_(std::move(project)), features_(features)
{
    (void)sources;
}

const EditProject& EditorStore::project() const { return stored_; }
bool EditorStore::isDead() const { return didClose_; }
bool EditorStore::hasInteractiveEdits() const { return false; }
bool EditorStore::isOpen(const InteractiveChange&) const { return false; }
void EditorStore::close() {}
bool EditorStore::apply(const Step&) { return false; }
bool EditorStore::applyToStored(const Step&) { return false; }
InteractiveChange EditorStore::beginInteractiveChange() { return {++changesBegun_}; }
InteractiveChange EditorStore::resumeInteractiveChange(const std::optional<InteractiveChange>&) { return beginInteractiveChange(); }
void EditorStore::updateInteractiveChange(const InteractiveChange&, const Step&) {}
void EditorStore::revertInteractiveChange(const InteractiveChange&) {}
void EditorStore::holdStep(const InteractiveChange&, const Step&) {}
bool EditorStore::commitInteractiveChange() { return false; }
void EditorStore::select(const EditorSelection&) {}
void EditorStore::validateSelection() {}
void EditorStore::undo() {}
void EditorStore::redo() {}
void EditorStore::replaceProject(EditProject, const std::vector<YDVideoEditModel::EditorSource>&) {}
void EditorStore::addSources(const std::vector<YDVideoEditModel::EditorSource>&) {}
void EditorStore::addTranscript(const YDVideoEditModel::TranscriptWords&, const QUuid&) {}
void EditorStore::learnDuration(const QUuid&, double) {}

} // namespace YDVideoEditor
