#pragma once
// What the synced edit stores need of the auto edits and the editor host: an edit as the
// application holds it, its document, the service's single-edit fetch, the result of a
// save, the drafts kept on this computer and the notices an open editor shows. The
// auto-edits module will own these; until it lands they live here, with only the
// members the synced stores use.
//
// Plain values and interfaces; the interfaces are called on the main thread.

#include "edit-model/YDVideoEditModel/EditProject.h"
#include "service-contract/PelloraAPIContract/EditSchemas.h"
#include "platform/runtime/Task.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace Pellora {

enum class EditState { transcribing, cutting, ready, failed };

// One overlay line read from a reference video and its outcome.
struct ReferenceOverlay {
    QString line;
    QString outcome;
    std::optional<QString> imageId;

    bool operator==(const ReferenceOverlay&) const = default;
};

// An edit's project as it was read: one this version can open, or the version of a
// newer program that wrote it.
struct EditDocument {
    enum class Kind { readable, newer };
    Kind kind = Kind::readable;
    std::optional<YDVideoEditModel::EditProject> project; // for readable
    std::int64_t version = 0;                             // for newer

    static EditDocument readable(YDVideoEditModel::EditProject project) { return {Kind::readable, std::move(project), 0}; }
    static EditDocument newer(std::int64_t version) { return {Kind::newer, std::nullopt, version}; }
};

// One auto edit as the application holds it (the fields the synced stores read or set).
struct Edit {
    QString id;
    QString name;
    EditState state = EditState::transcribing;
    std::optional<QString> groupId; // the video's id
    std::int64_t version = 0;
    std::optional<std::vector<ReferenceOverlay>> referenceOverlays;
    std::optional<EditDocument> document;
};

// The result of saving an edit's project.
struct EditSaveResult {
    enum class Kind { saved, conflict };
    Kind kind = Kind::saved;
    Edit edit; // saved: the accepted edit; conflict: the latest one

    static EditSaveResult saved(Edit edit) { return {Kind::saved, std::move(edit)}; }
    static EditSaveResult conflict(Edit latest) { return {Kind::conflict, std::move(latest)}; }
};

// A request for one new edit, passed to the service unchanged; its video is `projectId`.
using NewEdit = PelloraAPIContract::Components::Schemas::NewEdit;
using EditOptions = PelloraAPIContract::Components::Schemas::EditOptions;
using ReferencePart = PelloraAPIContract::Components::Schemas::ReferencePart;

// The service's edit operations the synced stores call. All throw RUZadedaDUR::APIFailure.
class EditsAPIProtocol {
public:
    virtual ~EditsAPIProtocol() = default;
    // The created edits in the service's order.
    virtual runtime::Task<std::vector<Edit>> create(std::vector<NewEdit> edits) = 0;
    // The edit as the service has it, with its document.
    virtual runtime::Task<Edit> getEdit(QString id) = 0;
    // Cuts the edit again at `version`: saved, or a conflict with the latest edit.
    virtual runtime::Task<EditSaveResult> redo(QString id, std::int64_t version, EditOptions options,
                                               std::optional<QString> referenceId,
                                               std::optional<std::vector<ReferencePart>> referenceParts) = 0;
};

// How the editor host reads, saves and renames an edit's document.
class EditDocumentStoring {
public:
    virtual ~EditDocumentStoring() = default;
    // Throws RUZadedaDUR::APIFailure.
    virtual runtime::Task<Edit> document(QString editId) = 0;
    // Throws RUZadedaDUR::APIFailure.
    virtual runtime::Task<EditSaveResult> save(QString editId, std::int64_t version, std::optional<QString> name,
                                               YDVideoEditModel::EditProject project) = 0;
    // Never throws; nothing when the rename did not happen.
    virtual runtime::Task<std::optional<Edit>> rename(QString editId, QString name) = 0;
};

// Work on an edit kept on this computer.
struct EditDraft {
    QString editId;
    std::int64_t baseVersion = 0;
    QDateTime changedAt;
    YDVideoEditModel::EditProject project;
};

// The drafts kept on this computer, one per edit; neither call fails.
class EditDraftStoring {
public:
    virtual ~EditDraftStoring() = default;
    virtual std::optional<EditDraft> draft(const QString& editId) = 0;
    virtual void write(const EditDraft& draft) = 0;
};

enum class EditorNoticeTone { info, success, problem };

// A short notice an open editor shows.
struct EditorNotice {
    QString words;
    EditorNoticeTone tone = EditorNoticeTone::info;
    bool offersUpdate = false;

    bool operator==(const EditorNotice&) const = default;
};

} // namespace Pellora
