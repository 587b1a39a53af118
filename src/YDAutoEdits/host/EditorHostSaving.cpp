// The editor host's saving: the editor's project saved against the version the host
// knows, the conflicts that follow, and the drafts of unsaved changes.
#include "YDAutoEdits/host/EditorHostViewModel.h"

#include "YDExports/words/NewerEditWords.h"
#include "YDVideoEditor/screen/VideoEditorViewController.h"

#include <QCoreApplication>

namespace YDAutoEdits {

namespace {

using YDVideoEditModel::EditProject;

// A document the save must not overwrite: written by a newer build, or carrying fields
// this build would drop.
bool isNewerDocument(const std::optional<EditDocument>& document)
{
    if (!document)
        return false;
    if (const auto* project = std::get_if<EditProject>(&document->value))
        return project->hasUnknownFields();
    return true;
}

} // namespace

void EditorHostViewModel::keepDraft(const EditProject& project, std::int64_t baseVersion)
{
    if (!dependencies.drafts)
        return;
    dependencies.drafts->save(EditDraft{.editId = editId, .baseVersion = baseVersion, .changedAt = now(), .project = project});
}

void EditorHostViewModel::draftChanged(const std::optional<EditProject>& draft)
{
    if (!draft) {
        discardDraft();
        return;
    }
    keepDraft(*draft, version);
}

void EditorHostViewModel::discardDraft()
{
    if (dependencies.drafts)
        dependencies.drafts->remove(editId);
}

runtime::Task<void> EditorHostViewModel::save(EditProject project)
{
    // The request may outlive the window that asked: it keeps the host until it ends.
    const auto self = shared_from_this();
    if (!dependencies.edits)
        throw RUZadedaDUR::APIFailure::invalidResponse();
    const std::int64_t startVersion = version;
    bool retried = false;
    bool conflictTold = false;
    for (;;) {
        // Read afresh on every call: a rename meanwhile may have moved it.
        const EditSaveResult result = co_await dependencies.edits->save(editId, version, std::nullopt, project);
        if (result.kind == EditSaveResult::Kind::saved) {
            version = std::max(version, result.edit.version);
            co_return;
        }
        const Edit& latest = result.edit;
        if (isNewerDocument(latest.document)) {
            version = startVersion;
            keepDraft(project, startVersion);
            sendNotice(YDExports::NewerEditWords::changedInNewerVersion(dependencies.appName, dependencies.deviceWords),
                       EditorNoticeTone::problem, static_cast<bool>(dependencies.update));
            throw YDVideoEditor::EditorSaveStopped();
        }
        version = latest.version;
        if (latest.state != EditState::ready) {
            sendNotice(QCoreApplication::translate("EditorHost",
                                                   "This edit is being cut again, so your changes can't be saved yet."),
                       EditorNoticeTone::problem);
            throw SaveConflict();
        }
        if (!conflictTold)
            sendNotice(QCoreApplication::translate(
                           "EditorHost", "This edit changed somewhere else. Your version is kept and saved over it."),
                       EditorNoticeTone::info);
        if (retried)
            throw SaveConflict();
        conflictTold = true;
        retried = true;
    }
}

runtime::Task<void> EditorHostViewModel::videoEditorSave(YDVideoEditor::VideoEditorViewController&, EditProject project)
{
    return save(std::move(project));
}

void EditorHostViewModel::videoEditorDidDiscardChanges(YDVideoEditor::VideoEditorViewController&)
{
    discardDraft();
}

void EditorHostViewModel::videoEditorDraftChanged(YDVideoEditor::VideoEditorViewController&,
                                                  const std::optional<EditProject>& draft)
{
    draftChanged(draft);
}

} // namespace YDAutoEdits
