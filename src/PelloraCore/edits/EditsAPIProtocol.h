#pragma once
// What the auto-edit feature asks the service about AI edits: pages of edits, creating,
// reading, renaming, saving, duplicating, re-cutting and deleting them, with the values
// it keeps of an edit. An edit's document comes along when the service sends one, read
// by the editor's own coding (or marked as written by a newer version).
//
//   std::shared_ptr<EditsAPIProtocol> edits = std::make_shared<LiveEditsAPI>(client);
//   const auto page = co_await edits->listEdits(EditsSection::projects, std::nullopt, 50, std::nullopt);
//
// Called on the main thread; fails with APIFailure only. Calls may overlap.

#include "edit-model/YDVideoEditModel/EditProject.h"
#include "platform/runtime/Task.h"
#include "service-contract/PelloraAPIContract/EditSchemas.h"

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include <QString>
#include <QStringList>
#include <QUuid>

namespace PelloraCore {

// The service's own cases, case for case.
using EditState = PelloraAPIContract::Components::Schemas::EditState;
using EditFailure = PelloraAPIContract::Components::Schemas::EditFailure;
using EditJudge = PelloraAPIContract::Components::Schemas::EditJudge;

using ReferencePart = PelloraAPIContract::Components::Schemas::ReferencePart;
// "pacing" then "overlays" when the names hold them, each once; other names ignored.
std::vector<ReferencePart> referencePartsFromWireNames(const std::vector<QString>& names);

enum class EditsSection { processing, projects };

// The service's own fields, declared once in the contract (EditSchemas.h).
using EditOptions = PelloraAPIContract::Components::Schemas::EditOptionValues;
// The cut's summary without the engine that made it.
using EditSummary = PelloraAPIContract::Components::Schemas::EditSummaryValues;

// The options in the contract's two forms: the open form the service keeps with an
// edit, which the application keeps on disk too, and the closed form a create or
// re-cut sends.
EditOptions editOptions(const PelloraAPIContract::Components::Schemas::StoredEditOptions& stored);
PelloraAPIContract::Components::Schemas::StoredEditOptions storedEditOptions(const EditOptions& options);
PelloraAPIContract::Components::Schemas::EditOptions requestEditOptions(const EditOptions& options);

struct EditProgress {
    std::int64_t clipsReady = 0;
    std::int64_t clipsTotal = 0;

    bool operator==(const EditProgress&) const = default;
};

struct ReferenceOverlay {
    struct Unmatched {
        QUuid image;
        bool operator==(const Unmatched&) const = default;
    };
    struct Placed {
        bool operator==(const Placed&) const = default;
    };
    struct Missed {
        bool operator==(const Missed&) const = default;
    };
    struct Other {
        bool operator==(const Other&) const = default;
    };
    using Outcome = std::variant<Unmatched, Placed, Missed, Other>;

    QString line;
    Outcome outcome = Other{};

    bool operator==(const ReferenceOverlay&) const = default;
};

// An edit's document as read: the project, or the version of a newer application that
// wrote it.
struct EditDocument {
    struct Newer {
        std::int64_t version = 0;
        bool operator==(const Newer&) const = default;
    };
    std::variant<YDVideoEditModel::EditProject, Newer> value;

    bool operator==(const EditDocument&) const = default;
};

struct Edit {
    QString id;
    QString name;
    EditState state = EditState::transcribing;
    std::optional<EditFailure> failure;
    std::vector<QString> clipIds;
    std::optional<QString> groupId;
    EditOptions options;
    std::optional<double> durationSeconds;
    std::optional<EditSummary> summary;
    EditProgress progress;
    QString createdAt; // the service's text, unparsed
    QString updatedAt;
    std::int64_t version = 0;
    std::optional<std::int64_t> alternateHookCount;
    std::optional<QString> referenceId;
    std::vector<ReferencePart> referenceParts;
    std::optional<std::vector<ReferenceOverlay>> referenceOverlays;
    std::optional<EditDocument> document;

    bool operator==(const Edit&) const = default;
};

struct NewEdit {
    QString id;
    QString name;
    std::vector<QString> clipIds;
    std::optional<QString> groupId;
    EditOptions options;
    std::optional<QString> referenceId;
    std::optional<std::vector<ReferencePart>> referenceParts;

    bool operator==(const NewEdit&) const = default;
};

struct EditsCursor {
    QString key; // the service's "updatedAt", sent back as received
    QString id;

    bool operator==(const EditsCursor&) const = default;
};

struct EditsPage {
    std::vector<Edit> edits;
    std::optional<EditsCursor> next;

    bool operator==(const EditsPage&) const = default;
};

// A save or re-cut that went through, or lost to a newer edit at the service.
struct EditSaveResult {
    enum class Kind { saved, conflict };
    Kind kind = Kind::saved;
    Edit edit; // the saved edit, or the service's latest

    bool operator==(const EditSaveResult&) const = default;
};

class EditsAPIProtocol {
public:
    virtual ~EditsAPIProtocol() = default;

    virtual runtime::Task<EditsPage> listEdits(EditsSection section, std::optional<EditsCursor> cursor,
                                               std::int64_t limit, std::optional<QString> groupId) = 0;
    virtual runtime::Task<std::vector<Edit>> createEdits(std::vector<NewEdit> newEdits) = 0;
    virtual runtime::Task<Edit> getEdit(QString id) = 0;
    virtual runtime::Task<Edit> renameEdit(QString id, QString name) = 0;
    virtual runtime::Task<EditSaveResult> saveEdit(QString id, std::int64_t version, std::optional<QString> name,
                                                   YDVideoEditModel::EditProject project) = 0;
    virtual runtime::Task<Edit> duplicateEdit(QString id, QString newId, QString name,
                                              YDVideoEditModel::EditProject project) = 0;
    virtual runtime::Task<EditSaveResult> redoEdit(QString id, std::int64_t version, EditOptions options,
                                                   std::optional<QString> referenceId,
                                                   std::vector<ReferencePart> referenceParts) = 0;
    virtual runtime::Task<std::vector<QString>> deleteEdits(std::vector<QString> ids) = 0;
};

} // namespace PelloraCore
