/*
 * Maps the JSON objects of the sync exchange onto plain C++ structs, one pair of field structs per
 * domain where both directions exist. Each struct declares its values as members and then lists
 * them again in coding(), which ties a JSON key to a member pointer. The aliases after a pair wrap
 * it in the shared record templates under that domain's word, while the clip tag upsert, the
 * edit-document save and the edit copy spell out their own envelope. Which aliases a domain has
 * shows what can travel: script sets, for example, have rows and tombstones but nothing to send.
 * These are values without shared state or call order.
 */
#pragma once
// The per-domain records of the sync exchange: for each synced domain its change fields
// (closed: what the application sends) and row fields (open: what the service sends),
// its upserts, deletes, rows and tombstones (SyncRecordShapes.h), and the two changes of
// their own shape, the edit-document save and the edit copy.
//
// State words in rows ("uploadState", "wordsState", "cutState", ...) are plain text, not
// enumerations: a row with a word this client does not know still reads, and its reader
// decides what the word means. Dates are the service's text, never parsed here.
//
//   auto row = S::decode<ClipSyncRow>(json);   // ignores keys it does not know
//   row.fields.uploadState == u"ready"

#include "service-contract/PelloraAPIContract/CaptionLookSchemas.h"
#include "service-contract/PelloraAPIContract/EditSchemas.h"
#include "service-contract/PelloraAPIContract/FootageSchemas.h"
#include "service-contract/PelloraAPIContract/ScriptSchemas.h"
#include "service-contract/PelloraAPIContract/SyncRecordShapes.h"

#include <cstdint>
#include <optional>
#include <vector>

#include <QString>

namespace PelloraAPIContract::Components::Schemas {

// MARK: Projects and video folders

struct ProjectSyncChangeFields : S::Value<ProjectSyncChangeFields> {
    // Each field is optional, so one change can carry a new name and say nothing about the script
    // or folder. An optional holding "" is still engaged, so test has_value() and not emptiness:
    // nullopt names no value, while "" is itself an instruction.
    std::optional<QString> name;
    std::optional<QString> script;   // "" clears the script
    std::optional<QString> folderId; // "" takes the project to the top level

    // The literal is the JSON key and the pointer is the C++ member, so renaming the member leaves
    // the JSON alone, while editing the literal changes what is exchanged. A new member needs an
    // entry here too, since its declaration alone gives it no key. The member pointers compile
    // inside the struct because a member function's body sees the complete class.
    static constexpr auto coding()
    {
        using T = ProjectSyncChangeFields;
        return S::closedObject(S::field("name", &T::name), S::field("script", &T::script),
                               S::field("folderId", &T::folderId));
    }
};

// Differs from the change in that the name is a plain member, so a row has no state for "no name",
// and in carrying createdAt, which a project change has no field for and its closed form would not
// take.
struct ProjectSyncRowFields : S::Value<ProjectSyncRowFields> {
    QString name;
    std::optional<QString> script;
    std::optional<QString> folderId;
    QString createdAt;

    static constexpr auto coding()
    {
        using T = ProjectSyncRowFields;
        // Open where the change is closed, so the service can add a key to project rows without
        // breaking clients built from this list.
        return S::openObject(S::field("name", &T::name), S::field("script", &T::script),
                             S::field("folderId", &T::folderId), S::field("createdAt", &T::createdAt));
    }
};

using ProjectSyncUpsert = SyncUpsertRecord<"project", ProjectSyncChangeFields, BaseVersion::optional>;
using ProjectSyncDelete = SyncDeleteRecord<"project">;
using ProjectSyncRow = SyncRowRecord<"project", ProjectSyncRowFields>;
using ProjectSyncTombstone = SyncTombstoneRecord<"project">;

// Together with projects, the only domain whose upsert passes BaseVersion::optional; the other
// upsert aliases leave that argument at the template's default. Keep the argument when editing the
// alias, as dropping it changes the type of the record.
struct VideoFolderSyncChangeFields : S::Value<VideoFolderSyncChangeFields> {
    std::optional<QString> name;
    // Three cases to keep apart: nullopt gives no parent, "" asks for the top level, and an id
    // such as "f2" puts the folder under f2.
    std::optional<QString> parentFolderId; // "" moves the folder to the top level

    static constexpr auto coding()
    {
        using T = VideoFolderSyncChangeFields;
        return S::closedObject(S::field("name", &T::name), S::field("parentFolderId", &T::parentFolderId));
    }
};

// The parent is optional here as well, so code reading a row has to handle a folder without one
// before using the id.
struct VideoFolderSyncRowFields : S::Value<VideoFolderSyncRowFields> {
    QString name;
    std::optional<QString> parentFolderId;
    QString createdAt;

    static constexpr auto coding()
    {
        using T = VideoFolderSyncRowFields;
        return S::openObject(S::field("name", &T::name), S::field("parentFolderId", &T::parentFolderId),
                             S::field("createdAt", &T::createdAt));
    }
};

using VideoFolderSyncUpsert = SyncUpsertRecord<"video_folder", VideoFolderSyncChangeFields, BaseVersion::optional>;
using VideoFolderSyncDelete = SyncDeleteRecord<"video_folder">;
using VideoFolderSyncRow = SyncRowRecord<"video_folder", VideoFolderSyncRowFields>;
using VideoFolderSyncTombstone = SyncTombstoneRecord<"video_folder">;

// MARK: Clips, tags and clip tags

struct ClipSyncChangeFields : S::Value<ClipSyncChangeFields> {
    // A clip change can rename, move or do both. The other facts of a clip, such as its size,
    // states and audio flag, exist in the row alone and cannot be set through this record.
    std::optional<QString> name;
    std::optional<QString> projectId; // "" takes the clip out of its video

    static constexpr auto coding()
    {
        using T = ClipSyncChangeFields;
        return S::closedObject(S::field("name", &T::name), S::field("projectId", &T::projectId));
    }
};

// The media facts arrive at different times or not at all, which the types reflect: duration,
// original and project may be absent, whereas the two state words are plain members and so can be
// compared directly.
struct ClipSyncRowFields : S::Value<ClipSyncRowFields> {
    QString name;
    std::optional<QString> projectId;
    QString contentType;
    // Sixty-four bits because a signed 32-bit integer ends at 2,147,483,647, and a value such as
    // 3,000,000,000 would not fit. The initialiser keeps a default-built row from holding an
    // indeterminate number.
    std::int64_t size = 0;
    // Absent and 0.0 are different values, so check for a value before doing arithmetic with it.
    std::optional<double> durationSeconds;
    std::optional<OriginalFile> original;
    QString uploadState; // "uploading" or "ready" in use
    // A plain bool cannot show whether it was ever set: a default-built row reads false exactly as
    // a row sent with false does. The same goes for hasPoster.
    bool hasAudio = false;
    bool hasPoster = false;
    // Separate from uploadState, and nothing in the struct links the two, so a reader that needs
    // both the upload and the words has to test both.
    QString wordsState; // "pending", "preparing", "ready" or "none" in use
    QString createdAt;

    static constexpr auto coding()
    {
        using T = ClipSyncRowFields;
        return S::openObject(S::field("name", &T::name), S::field("projectId", &T::projectId),
                             S::field("contentType", &T::contentType), S::field("size", &T::size),
                             S::field("durationSeconds", &T::durationSeconds), S::field("original", &T::original),
                             S::field("uploadState", &T::uploadState), S::field("hasAudio", &T::hasAudio),
                             S::field("hasPoster", &T::hasPoster), S::field("wordsState", &T::wordsState),
                             S::field("createdAt", &T::createdAt));
    }
};

using ClipSyncUpsert = SyncUpsertRecord<"clip", ClipSyncChangeFields>;
using ClipSyncDelete = SyncDeleteRecord<"clip">;
using ClipSyncRow = SyncRowRecord<"clip", ClipSyncRowFields>;
using ClipSyncTombstone = SyncTombstoneRecord<"clip">;

// With a single plain name, a tag upsert cannot leave the name out, unlike the clip change, where
// it is optional.
struct TagSyncChangeFields : S::Value<TagSyncChangeFields> {
    QString name;
    static constexpr auto coding() { return S::closedObject(S::field("name", &TagSyncChangeFields::name)); }
};

struct TagSyncRowFields : S::Value<TagSyncRowFields> {
    QString name;
    QString createdAt;

    static constexpr auto coding()
    {
        return S::openObject(S::field("name", &TagSyncRowFields::name),
                             S::field("createdAt", &TagSyncRowFields::createdAt));
    }
};

using TagSyncUpsert = SyncUpsertRecord<"tag", TagSyncChangeFields>;
using TagSyncDelete = SyncDeleteRecord<"tag">;
using TagSyncRow = SyncRowRecord<"tag", TagSyncRowFields>;
using TagSyncTombstone = SyncTombstoneRecord<"tag">;

// The row gives both ends of the link as separate fields, so a reader need not split the joined
// id. For clip "a1" and tag "b2" the upsert's id is "a1/b2", while the row fields hold "a1" and
// "b2".
struct ClipTagSyncRowFields : S::Value<ClipTagSyncRowFields> {
    QString clipId;
    QString tagId;

    static constexpr auto coding()
    {
        return S::openObject(S::field("clipId", &ClipTagSyncRowFields::clipId),
                             S::field("tagId", &ClipTagSyncRowFields::tagId));
    }
};

// A clip tag's upsert names the link by its id alone (the clip's id, "/", the tag's id,
// both in lower case): no "fields" at all.
struct ClipTagSyncUpsert : S::Value<ClipTagSyncUpsert> {
    using DomainPayload = S::Constant<"clip_tag">;
    using OpPayload = S::Constant<"upsert">;

    // The domain word is a template argument and so part of the type: it cannot be set to another
    // word at run time. The same holds for op, which leaves id and mutationId as the values a
    // caller supplies.
    DomainPayload domain;
    QString id;
    QString mutationId;
    OpPayload op;

    // Lists the whole envelope, since this struct does not go through SyncUpsertRecord. Being
    // closed with four keys, it has no place for a "fields" object.
    static constexpr auto coding()
    {
        using T = ClipTagSyncUpsert;
        return S::closedObject(S::field("domain", &T::domain), S::field("id", &T::id),
                               S::field("mutationId", &T::mutationId), S::field("op", &T::op));
    }
};

using ClipTagSyncDelete = SyncDeleteRecord<"clip_tag">;
using ClipTagSyncRow = SyncRowRecord<"clip_tag", ClipTagSyncRowFields>;
using ClipTagSyncTombstone = SyncTombstoneRecord<"clip_tag">;

// MARK: Edits, edit-document saves and edit copies

struct EditSyncChangeFields : S::Value<EditSyncChangeFields> {
    // The name is all an edit upsert can change. Changes to the document travel as
    // EditProjectSyncSave, under a different domain word.
    QString name;
    static constexpr auto coding() { return S::closedObject(S::field("name", &EditSyncChangeFields::name)); }
};

// Combines the edit's identity, the progress of its cut and a summary of the result. The document
// itself is not among the fields; documentVersion and cutNumber are the numbers that relate a row
// to a save.
struct EditSyncRowFields : S::Value<EditSyncRowFields> {
    QString name;
    std::optional<QString> projectId;
    std::vector<QString> clipIds;
    std::optional<QString> referenceId;
    // The optional around the vector keeps two cases apart: nullopt means no list was given, an
    // engaged empty vector means a list with no parts. Flattening it with value_or({}) would lose
    // that difference.
    std::optional<std::vector<QString>> referenceParts; // absent and empty differ
    QString cutState;                                   // "transcribing", "cutting", "ready", "failed" in use
    // The type does not tie this to cutState, so a row could hold "ready" together with a failure
    // word. Decide on cutState first and read this as the detail.
    std::optional<QString> cutFailure;                  // "clips_missing", "no_footage", "cut_failed" in use
    StoredEditOptions options;
    std::optional<double> durationSeconds;
    std::optional<EditSummary> summary;
    std::int64_t cutNumber = 0;
    std::optional<std::int64_t> alternateHookCount;
    // Optional, unlike baseDocumentVersion in the save, which is a plain integer. Code that builds
    // a save from a row must therefore handle the absent case and not dereference blindly.
    std::optional<std::int64_t> documentVersion;
    QString createdAt;
    QString updatedAt;

    static constexpr auto coding()
    {
        using T = EditSyncRowFields;
        return S::openObject(
            S::field("name", &T::name), S::field("projectId", &T::projectId), S::field("clipIds", &T::clipIds),
            S::field("referenceId", &T::referenceId), S::field("referenceParts", &T::referenceParts),
            S::field("cutState", &T::cutState), S::field("cutFailure", &T::cutFailure),
            S::field("options", &T::options), S::field("durationSeconds", &T::durationSeconds),
            S::field("summary", &T::summary), S::field("cutNumber", &T::cutNumber),
            S::field("alternateHookCount", &T::alternateHookCount), S::field("documentVersion", &T::documentVersion),
            S::field("createdAt", &T::createdAt), S::field("updatedAt", &T::updatedAt));
    }
};

using EditSyncUpsert = SyncUpsertRecord<"edit", EditSyncChangeFields>;
using EditSyncDelete = SyncDeleteRecord<"edit">;
using EditSyncRow = SyncRowRecord<"edit", EditSyncRowFields>;
using EditSyncTombstone = SyncTombstoneRecord<"edit">;

// A save of an edit's document: its values at the top level of the change.
struct EditProjectSyncSave : S::Value<EditProjectSyncSave> {
    using DomainPayload = S::Constant<"edit_project">;
    using OpPayload = S::Constant<"upsert">;

    // Domain and op are fixed by their types, and the op is "upsert" here too, so the domain word
    // is what tells a document save from a rename of the same edit.
    DomainPayload domain;
    QString id; // the edit's
    QString mutationId;
    OpPayload op;
    // States which document version the save was made from, so it belongs to the document in
    // project and should be captured along with it. Left untouched it reads 0, which cannot be
    // told from a 0 set on purpose.
    std::int64_t baseDocumentVersion = 0;
    std::int64_t cutNumber = 0;
    EditDocument project;

    static constexpr auto coding()
    {
        using T = EditProjectSyncSave;
        // The version, cut number and document sit beside domain and id, not under a "fields" key
        // as in the wrapped upserts; nesting them would change the JSON.
        return S::closedObject(S::field("domain", &T::domain), S::field("id", &T::id),
                               S::field("mutationId", &T::mutationId), S::field("op", &T::op),
                               S::field("baseDocumentVersion", &T::baseDocumentVersion),
                               S::field("cutNumber", &T::cutNumber), S::field("project", &T::project));
    }
};

// A new edit made as a copy of another, with its own copy of the document.
struct EditCopySyncChange : S::Value<EditCopySyncChange> {
    using DomainPayload = S::Constant<"edit_copy">;
    using OpPayload = S::Constant<"upsert">;

    // Also an "upsert", with its own domain word, so a copy is never confused with a plain edit
    // upsert even though both carry a name.
    DomainPayload domain;
    QString id; // the copy's
    QString mutationId;
    OpPayload op;
    // The source edit's id, while id names the new one: copying "e1" into "e2" sets id to "e2" and
    // copyOf to "e1". Both are QString, so the compiler will not notice if they are swapped.
    QString copyOf;
    std::int64_t cutNumber = 0;
    QString name;
    EditDocument project;

    static constexpr auto coding()
    {
        using T = EditCopySyncChange;
        return S::closedObject(S::field("domain", &T::domain), S::field("id", &T::id),
                               S::field("mutationId", &T::mutationId), S::field("op", &T::op),
                               S::field("copyOf", &T::copyOf), S::field("cutNumber", &T::cutNumber),
                               S::field("name", &T::name), S::field("project", &T::project));
    }
};

// MARK: Overlays

struct OverlaySyncChangeFields : S::Value<OverlaySyncChangeFields> {
    // Overlays are renamed through this record and nothing else; the description appears in the
    // row but has no field to send it.
    QString name;
    static constexpr auto coding() { return S::closedObject(S::field("name", &OverlaySyncChangeFields::name)); }
};

// The image's type, dimensions and upload state are read-only facts here. Width and height start
// at 0, so check them before dividing, for instance when working out an aspect ratio.
struct OverlaySyncRowFields : S::Value<OverlaySyncRowFields> {
    QString name;
    std::optional<QString> description;
    QString contentType; // "image/png" or "image/jpeg" in use
    std::int64_t width = 0;
    std::int64_t height = 0;
    QString uploadState; // "uploading" or "ready" in use
    bool hasPreview = false;
    QString createdAt;

    static constexpr auto coding()
    {
        using T = OverlaySyncRowFields;
        return S::openObject(S::field("name", &T::name), S::field("description", &T::description),
                             S::field("contentType", &T::contentType), S::field("width", &T::width),
                             S::field("height", &T::height), S::field("uploadState", &T::uploadState),
                             S::field("hasPreview", &T::hasPreview), S::field("createdAt", &T::createdAt));
    }
};

using OverlaySyncUpsert = SyncUpsertRecord<"overlay", OverlaySyncChangeFields>;
using OverlaySyncDelete = SyncDeleteRecord<"overlay">;
using OverlaySyncRow = SyncRowRecord<"overlay", OverlaySyncRowFields>;
using OverlaySyncTombstone = SyncTombstoneRecord<"overlay">;

// MARK: Scripts and script sets

// A script upsert sets the script's lines, each reduced to its id, words and overlay.
struct ScriptSyncChangeFields : S::Value<ScriptSyncChangeFields> {
    // Narrower than the ScriptPart found in rows. To send back lines read from a row, copy these
    // three values from each part, because the closed form has no room for the others.
    struct PartsPayloadPayload : S::Value<PartsPayloadPayload> {
        QString id;
        QString say;
        std::optional<QString> overlay;

        static constexpr auto coding()
        {
            using T = PartsPayloadPayload;
            return S::closedObject(S::field("id", &T::id), S::field("say", &T::say), S::field("overlay", &T::overlay));
        }
    };

    // A plain vector, so an upsert holds a full list of lines and has no way to say "parts
    // unchanged". To alter one line of three, send all three in order.
    std::vector<PartsPayloadPayload> parts;
    static constexpr auto coding() { return S::closedObject(S::field("parts", &ScriptSyncChangeFields::parts)); }
};

// "origin", "state" and "failure" are plain text here; the nested parts, checks and
// framework keep their own closed words, so one unknown word there fails the row.
struct ScriptSyncRowFields : S::Value<ScriptSyncRowFields> {
    using MetadataPayload = FreeJSONObject;

    // Links the script to its set, a domain of its own, whose row carries the request-wide values
    // such as seconds and chosenBy.
    QString setId;
    QString origin;
    std::optional<QString> parentId;
    std::vector<QString> sourceIds;
    ScriptFrameworkRef framework;
    // An unranked script has no value here, which differs from a rank of 0; sorting code has to
    // decide where the unranked ones go. The best flag is separate and is not computed from the
    // rank.
    std::optional<std::int64_t> rank;
    bool best = false;
    QString state;
    std::optional<QString> failure;
    std::vector<ScriptPart> parts;
    std::vector<ScriptCheck> checks;
    std::optional<QString> text;
    std::optional<double> estimatedSeconds;
    std::int64_t revision = 0;
    std::optional<QString> usedAt;
    // A free-form object, so its keys are not checked against any list in this struct and a reader
    // must expect any of them to be absent.
    MetadataPayload metadata;
    QString createdAt;

    static constexpr auto coding()
    {
        using T = ScriptSyncRowFields;
        return S::openObject(
            S::field("setId", &T::setId), S::field("origin", &T::origin), S::field("parentId", &T::parentId),
            S::field("sourceIds", &T::sourceIds), S::field("framework", &T::framework), S::field("rank", &T::rank),
            S::field("best", &T::best), S::field("state", &T::state), S::field("failure", &T::failure),
            S::field("parts", &T::parts), S::field("checks", &T::checks), S::field("text", &T::text),
            S::field("estimatedSeconds", &T::estimatedSeconds), S::field("revision", &T::revision),
            S::field("usedAt", &T::usedAt), S::field("metadata", &T::metadata), S::field("createdAt", &T::createdAt));
    }
};

using ScriptSyncUpsert = SyncUpsertRecord<"script", ScriptSyncChangeFields>;
using ScriptSyncRow = SyncRowRecord<"script", ScriptSyncRowFields>;
using ScriptSyncTombstone = SyncTombstoneRecord<"script">;

// Row only: there is no change struct for script sets, and their aliases are a row and a
// tombstone, so the application reads sets through this exchange but has no record to edit them
// with.
struct ScriptSetSyncRowFields : S::Value<ScriptSetSyncRowFields> {
    using MetadataPayload = FreeJSONObject;

    std::optional<QString> projectId;
    QString state;
    std::optional<QString> failure;
    // Whole seconds, whereas a script's estimatedSeconds is a fractional double; convert
    // deliberately when comparing them, since truncating 30.9 to 30 would make it look equal to a
    // target of 30.
    std::int64_t seconds = 0;
    std::int64_t count = 0;
    std::vector<ScriptPick> picked;
    QString chosenBy; // "server" or "creator" in use
    MetadataPayload metadata;
    QString createdAt;

    static constexpr auto coding()
    {
        using T = ScriptSetSyncRowFields;
        return S::openObject(S::field("projectId", &T::projectId), S::field("state", &T::state),
                             S::field("failure", &T::failure), S::field("seconds", &T::seconds),
                             S::field("count", &T::count), S::field("picked", &T::picked),
                             S::field("chosenBy", &T::chosenBy), S::field("metadata", &T::metadata),
                             S::field("createdAt", &T::createdAt));
    }
};

using ScriptSetSyncRow = SyncRowRecord<"script_set", ScriptSetSyncRowFields>;
using ScriptSetSyncTombstone = SyncTombstoneRecord<"script_set">;

// MARK: Account settings

// One settings row per account, under the account's id; an upsert but no delete, a row
// but no tombstone. An empty look object is a look with nothing set, not an absent one.
struct AccountSettingsSyncChangeFields : S::Value<AccountSettingsSyncChangeFields> {
    // Test the optional itself to learn whether a look was given. An engaged CaptionLook with all
    // its own settings unset still counts as given.
    std::optional<CaptionLook> defaultCaptionLook;
    static constexpr auto coding()
    {
        return S::closedObject(S::field("defaultCaptionLook", &AccountSettingsSyncChangeFields::defaultCaptionLook));
    }
};

// Holds the same single key as the change, yet stays a separate type because it is open: merging
// the two would either reject new service keys or loosen what may be sent.
struct AccountSettingsSyncRowFields : S::Value<AccountSettingsSyncRowFields> {
    std::optional<CaptionLook> defaultCaptionLook;
    static constexpr auto coding()
    {
        return S::openObject(S::field("defaultCaptionLook", &AccountSettingsSyncRowFields::defaultCaptionLook));
    }
};

using AccountSettingsSyncUpsert = SyncUpsertRecord<"account_settings", AccountSettingsSyncChangeFields>;
using AccountSettingsSyncRow = SyncRowRecord<"account_settings", AccountSettingsSyncRowFields>;

} // namespace PelloraAPIContract::Components::Schemas

// One line for each namespace-level struct above that defines its own coding(), written with full
// names because the namespace is already closed. The nested script part and the record aliases are
// not listed. When adding such a struct, follow the same pattern here.
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::ProjectSyncChangeFields);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::ProjectSyncRowFields);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::VideoFolderSyncChangeFields);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::VideoFolderSyncRowFields);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::ClipSyncChangeFields);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::ClipSyncRowFields);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::TagSyncChangeFields);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::TagSyncRowFields);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::ClipTagSyncRowFields);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::ClipTagSyncUpsert);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::EditSyncChangeFields);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::EditSyncRowFields);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::EditProjectSyncSave);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::EditCopySyncChange);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::OverlaySyncChangeFields);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::OverlaySyncRowFields);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::ScriptSyncChangeFields);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::ScriptSyncRowFields);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::ScriptSetSyncRowFields);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::AccountSettingsSyncChangeFields);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::AccountSettingsSyncRowFields);
