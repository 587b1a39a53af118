#pragma once
// The schemas of the edit job operations: the edit record and its parts (state,
// failure, progress, summary, stored options, reference outcomes, the free-form
// document), the create, list, get, save, rename, delete, duplicate and redo bodies and
// answers, and caption emphasis.
//
// Request bodies are closed (a key they do not declare fails the reading); answers are
// open (such keys are skipped and not kept). Dates stay the service's text: readers parse
// them with RUZadedaDUR::APIDates where they need a time. Every value is a plain value.
//
//   auto page = S::decodeBody<EditPage>(bytes);
//   for (const auto& edit : page.edits) ... edit.state == EditState::ready ...

#include "service-contract/PelloraAPIContract/Components.h"
#include "service-contract/PelloraAPIContract/EditProjectSchemas.h"

#include <cstdint>
#include <optional>
#include <vector>

#include <QString>

namespace PelloraAPIContract::Components::Schemas {

// MARK: The edit record

enum class EditState { transcribing, cutting, ready, failed };
constexpr auto schemaEnumeration(EditState)
{
    return S::enumeration("EditState", "transcribing", "cutting", "ready", "failed");
}

enum class EditFailure { clipsMissing, noFootage, cutFailed };
constexpr auto schemaEnumeration(EditFailure)
{
    return S::enumeration("EditFailure", "clips_missing", "no_footage", "cut_failed");
}

enum class EditJudge { claude, workersAi, rules };
constexpr auto schemaEnumeration(EditJudge)
{
    return S::enumeration("EditJudge", "claude", "workers-ai", "rules");
}

enum class ReferencePart { pacing, overlays };
constexpr auto schemaEnumeration(ReferencePart)
{
    return S::enumeration("ReferencePart", "pacing", "overlays");
}

struct EditProgress : S::Value<EditProgress> {
    std::int64_t clipsReady = 0;
    std::int64_t clipsTotal = 0;

    static constexpr auto coding()
    {
        return S::openObject(S::field("clipsReady", &EditProgress::clipsReady),
                             S::field("clipsTotal", &EditProgress::clipsTotal));
    }
};

// The cutting engine; its texts are the service's and are kept as received.
struct EditEngine : S::Value<EditEngine> {
    std::int64_t version = 0;
    QString pacing;
    std::optional<QString> judgeSystem;

    static constexpr auto coding()
    {
        using T = EditEngine;
        return S::openObject(S::field("version", &T::version), S::field("pacing", &T::pacing),
                             S::field("judgeSystem", &T::judgeSystem));
    }
};

// What a cut kept and removed, declared once: the service's summary holds it with the
// engine that cut, and the application holds it alone (PelloraCore::EditSummary).
struct EditSummaryValues {
    double keptSeconds = 0;
    double removedSeconds = 0;
    std::int64_t pauses = 0;
    std::int64_t retakes = 0;
    std::int64_t fillers = 0;
    std::int64_t unclear = 0;
    std::int64_t offScript = 0;
    EditJudge judge = EditJudge::claude;
    std::optional<QString> judgeModel;

    bool operator==(const EditSummaryValues&) const = default;
};

struct EditSummary : S::Value<EditSummary>, EditSummaryValues {
    std::optional<EditEngine> engine;

    static constexpr auto coding()
    {
        using T = EditSummary;
        using V = EditSummaryValues;
        return S::openObject(S::field<T>("keptSeconds", &V::keptSeconds),
                             S::field<T>("removedSeconds", &V::removedSeconds), S::field<T>("pauses", &V::pauses),
                             S::field<T>("retakes", &V::retakes), S::field<T>("fillers", &V::fillers),
                             S::field<T>("unclear", &V::unclear), S::field<T>("offScript", &V::offScript),
                             S::field<T>("judge", &V::judge), S::field<T>("judgeModel", &V::judgeModel),
                             S::field("engine", &T::engine));
    }
};

// The nine cut options, declared once: the closed form a create or redo request sends
// and the open form the service keeps with an edit both hold them, and so does the
// application (PelloraCore::EditOptions).
struct EditOptionValues {
    bool _auto = false; // the JSON key "auto"
    bool overlapAudio = false;
    bool removeFillers = false;
    bool reorder = false;
    bool captions = false;
    std::optional<bool> punchIn;
    std::optional<bool> spokenOverlays;
    std::optional<double> spokenOverlayMinSeconds;
    std::optional<double> spokenOverlayMaxSeconds;

    bool operator==(const EditOptionValues&) const = default;
};

// The options' keys for a schema that holds them; `keys` says whether it refuses others.
template <typename T>
constexpr auto editOptionsShape(S::Keys keys)
{
    using V = EditOptionValues;
    auto shape = S::openObject(S::field<T>("auto", &V::_auto), S::field<T>("overlapAudio", &V::overlapAudio),
                               S::field<T>("removeFillers", &V::removeFillers), S::field<T>("reorder", &V::reorder),
                               S::field<T>("captions", &V::captions), S::field<T>("punchIn", &V::punchIn),
                               S::field<T>("spokenOverlays", &V::spokenOverlays),
                               S::field<T>("spokenOverlayMinSeconds", &V::spokenOverlayMinSeconds),
                               S::field<T>("spokenOverlayMaxSeconds", &V::spokenOverlayMaxSeconds));
    shape.keys = keys;
    return shape;
}

// The cut options of the create and redo requests; closed.
struct EditOptions : S::Value<EditOptions>, EditOptionValues {
    static constexpr auto coding() { return editOptionsShape<EditOptions>(S::Keys::closed); }
};

// The same options as the service stores them with an edit; open.
struct StoredEditOptions : S::Value<StoredEditOptions>, EditOptionValues {
    static constexpr auto coding() { return editOptionsShape<StoredEditOptions>(S::Keys::open); }
};

// What became of one overlay line read from the reference video. "outcome" is plain
// text ("placed", "unmatched", "missed", "other"); "imageId" goes with "unmatched".
struct ReferenceOverlayOutcome : S::Value<ReferenceOverlayOutcome> {
    QString line;
    QString outcome;
    std::optional<QString> imageId;

    static constexpr auto coding()
    {
        using T = ReferenceOverlayOutcome;
        return S::openObject(S::field("line", &T::line), S::field("outcome", &T::outcome),
                             S::field("imageId", &T::imageId));
    }
};

// The service's record of one auto edit. "referenceParts" holds plain strings (the
// request side sends ReferencePart values); "createdAt" and "updatedAt" are date text.
struct Edit : S::Value<Edit> {
    QString id;
    QString name;
    EditState state = EditState::transcribing;
    std::optional<EditFailure> failure;
    std::vector<QString> clipIds;
    std::optional<QString> projectId;
    std::optional<QString> referenceId;
    std::optional<std::vector<QString>> referenceParts;
    std::optional<std::vector<ReferenceOverlayOutcome>> referenceOverlays;
    StoredEditOptions options;
    std::optional<double> durationSeconds;
    std::optional<EditSummary> summary;
    EditProgress progress;
    QString createdAt;
    QString updatedAt;
    std::int64_t version = 0;
    std::optional<std::int64_t> alternateHookCount;
    std::optional<EditDocument> project;
    std::optional<std::int64_t> documentVersion;

    static constexpr auto coding()
    {
        using T = Edit;
        return S::openObject(
            S::field("id", &T::id), S::field("name", &T::name), S::field("state", &T::state),
            S::field("failure", &T::failure), S::field("clipIds", &T::clipIds), S::field("projectId", &T::projectId),
            S::field("referenceId", &T::referenceId), S::field("referenceParts", &T::referenceParts),
            S::field("referenceOverlays", &T::referenceOverlays), S::field("options", &T::options),
            S::field("durationSeconds", &T::durationSeconds), S::field("summary", &T::summary),
            S::field("progress", &T::progress), S::field("createdAt", &T::createdAt),
            S::field("updatedAt", &T::updatedAt), S::field("version", &T::version),
            S::field("alternateHookCount", &T::alternateHookCount), S::field("project", &T::project),
            S::field("documentVersion", &T::documentVersion));
    }
};

// MARK: Creating edits

struct NewEdit : S::Value<NewEdit> {
    QString id; // chosen by the client: a new UUID in lower case
    QString name;
    std::vector<QString> clipIds;
    std::optional<QString> projectId;
    std::optional<QString> referenceId;
    std::optional<std::vector<ReferencePart>> referenceParts;
    EditOptions options;

    static constexpr auto coding()
    {
        using T = NewEdit;
        return S::closedObject(S::field("id", &T::id), S::field("name", &T::name), S::field("clipIds", &T::clipIds),
                               S::field("projectId", &T::projectId), S::field("referenceId", &T::referenceId),
                               S::field("referenceParts", &T::referenceParts), S::field("options", &T::options));
    }
};

struct CreateEdits : S::Value<CreateEdits> {
    std::vector<NewEdit> edits;
    static constexpr auto coding() { return S::closedObject(S::field("edits", &CreateEdits::edits)); }
};

struct Edits : S::Value<Edits> {
    std::vector<Edit> edits;
    static constexpr auto coding() { return S::openObject(S::field("edits", &Edits::edits)); }
};

// MARK: Listing and reading

// A position in a listing; both halves are opaque text sent back as received.
struct EditCursor : S::Value<EditCursor> {
    QString updatedAt;
    QString id;

    static constexpr auto coding()
    {
        return S::closedObject(S::field("updatedAt", &EditCursor::updatedAt), S::field("id", &EditCursor::id));
    }
};

struct ListEdits : S::Value<ListEdits> {
    // The cursor's two halves share one object: the cursor itself, then every member
    // again as free JSON (callers leave the second half empty).
    struct CursorPayload : S::Value<CursorPayload> {
        EditCursor value1;
        S::Map<S::AnyValue> value2;
        static constexpr auto coding() { return S::allOf(&CursorPayload::value1, &CursorPayload::value2); }
    };
    enum class GroupPayload { processing, projects };
    friend constexpr auto schemaEnumeration(GroupPayload)
    {
        return S::enumeration("ListEdits.GroupPayload", "processing", "projects");
    }

    std::int64_t limit = 0;
    std::optional<CursorPayload> cursor;
    GroupPayload group = GroupPayload::processing;
    std::optional<QString> projectId;

    static constexpr auto coding()
    {
        using T = ListEdits;
        return S::closedObject(S::field("limit", &T::limit), S::field("cursor", &T::cursor),
                               S::field("group", &T::group), S::field("projectId", &T::projectId));
    }
};

struct EditPage : S::Value<EditPage> {
    std::vector<Edit> edits;
    std::optional<EditCursor> next;

    static constexpr auto coding()
    {
        return S::openObject(S::field("edits", &EditPage::edits), S::field("next", &EditPage::next));
    }
};

struct EditId : S::Value<EditId> {
    QString id;
    static constexpr auto coding() { return S::closedObject(S::field("id", &EditId::id)); }
};

// MARK: Saving, and the answers the edit operations share

struct SaveEdit : S::Value<SaveEdit> {
    QString id;
    std::int64_t version = 0;
    std::optional<QString> name;
    EditDocument project;
    std::optional<std::int64_t> baseDocumentVersion;

    static constexpr auto coding()
    {
        using T = SaveEdit;
        return S::closedObject(S::field("id", &T::id), S::field("version", &T::version), S::field("name", &T::name),
                               S::field("project", &T::project),
                               S::field("baseDocumentVersion", &T::baseDocumentVersion));
    }
};

struct EditResult : S::Value<EditResult> {
    Edit edit;
    static constexpr auto coding() { return S::openObject(S::field("edit", &EditResult::edit)); }
};

// The 409 body of save and redo: why, and with "edit_changed" the service's edit.
struct EditConflict : S::Value<EditConflict> {
    struct _ErrorPayload : S::Value<_ErrorPayload> {
        enum class CodePayload { editChanged, editBusy, clipNotReady, referenceNotReady, referencePartUnavailable };
        friend constexpr auto schemaEnumeration(CodePayload)
        {
            return S::enumeration("EditConflict._ErrorPayload.CodePayload", "edit_changed", "edit_busy",
                                  "clip_not_ready", "reference_not_ready", "reference_part_unavailable");
        }
        CodePayload code = CodePayload::editChanged;
        static constexpr auto coding() { return S::openObject(S::field("code", &_ErrorPayload::code)); }
    };

    _ErrorPayload error;
    std::optional<Edit> edit;

    static constexpr auto coding()
    {
        return S::openObject(S::field("error", &EditConflict::error), S::field("edit", &EditConflict::edit));
    }
};

// MARK: Renaming, deleting, duplicating, redoing

struct RenameEdit : S::Value<RenameEdit> {
    QString id;
    QString name;
    static constexpr auto coding()
    {
        return S::closedObject(S::field("id", &RenameEdit::id), S::field("name", &RenameEdit::name));
    }
};

struct DeleteEdits : S::Value<DeleteEdits> {
    std::vector<QString> ids;
    static constexpr auto coding() { return S::closedObject(S::field("ids", &DeleteEdits::ids)); }
};

struct DeletedEdits : S::Value<DeletedEdits> {
    std::vector<QString> deleted;
    static constexpr auto coding() { return S::openObject(S::field("deleted", &DeletedEdits::deleted)); }
};

struct DuplicateEdit : S::Value<DuplicateEdit> {
    QString id;
    QString newId;
    QString name;
    EditDocument project;

    static constexpr auto coding()
    {
        using T = DuplicateEdit;
        return S::closedObject(S::field("id", &T::id), S::field("newId", &T::newId), S::field("name", &T::name),
                               S::field("project", &T::project));
    }
};

struct RedoEdit : S::Value<RedoEdit> {
    QString id;
    std::int64_t version = 0;
    EditOptions options;
    std::optional<QString> referenceId;
    std::optional<std::vector<ReferencePart>> referenceParts;

    static constexpr auto coding()
    {
        using T = RedoEdit;
        return S::closedObject(S::field("id", &T::id), S::field("version", &T::version),
                               S::field("options", &T::options), S::field("referenceId", &T::referenceId),
                               S::field("referenceParts", &T::referenceParts));
    }
};

// MARK: Caption emphasis

struct EmphasisWord : S::Value<EmphasisWord> {
    QString source; // the source's UUID in lower case
    std::int64_t index = 0;
    QString text;   // trimmed, at most 100 characters as the callers send it

    static constexpr auto coding()
    {
        using T = EmphasisWord;
        return S::closedObject(S::field("source", &T::source), S::field("index", &T::index),
                               S::field("text", &T::text));
    }
};

struct EmphasisRequest : S::Value<EmphasisRequest> {
    QString editId;
    std::vector<EmphasisWord> words; // at most 4,000 per request as the callers send them

    static constexpr auto coding()
    {
        return S::closedObject(S::field("editId", &EmphasisRequest::editId), S::field("words", &EmphasisRequest::words));
    }
};

struct EmphasisMark : S::Value<EmphasisMark> {
    enum class EmphasisPayload { key };
    friend constexpr auto schemaEnumeration(EmphasisPayload)
    {
        return S::enumeration("EmphasisMark.EmphasisPayload", "key");
    }

    QString source;
    std::int64_t index = 0;
    std::optional<EmphasisPayload> emphasis;
    std::optional<QString> emoji;

    static constexpr auto coding()
    {
        using T = EmphasisMark;
        return S::openObject(S::field("source", &T::source), S::field("index", &T::index),
                             S::field("emphasis", &T::emphasis), S::field("emoji", &T::emoji));
    }
};

struct Emphasis : S::Value<Emphasis> {
    std::vector<EmphasisMark> marks;
    static constexpr auto coding() { return S::openObject(S::field("marks", &Emphasis::marks)); }
};

} // namespace PelloraAPIContract::Components::Schemas

SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::EditProgress);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::EditEngine);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::EditSummary);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::EditOptions);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::StoredEditOptions);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::ReferenceOverlayOutcome);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::Edit);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::NewEdit);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::CreateEdits);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::Edits);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::EditCursor);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::ListEdits);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::EditPage);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::EditId);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::SaveEdit);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::EditResult);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::EditConflict);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::RenameEdit);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::DeleteEdits);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::DeletedEdits);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::DuplicateEdit);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::RedoEdit);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::EmphasisWord);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::EmphasisRequest);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::EmphasisMark);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::Emphasis);
