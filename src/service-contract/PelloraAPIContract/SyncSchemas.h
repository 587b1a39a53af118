#pragma once
// The sync exchange on the wire: the request and answer envelope, the change union the
// request carries, the row union the answer carries, and beside them the tag records and
// the project record the library holds.
//
// Both unions are any-ofs: every member is tried on the same object and every member
// that reads is kept. A change matches exactly one member (its closed record, chosen by
// "domain" and "op"); a row matches its domain's full row (when its fields read), its
// tombstone and always the header, so a row of a domain this client does not know still
// reads. Encoding writes every present member into one object. The row union's members
// are boxed: of its twenty only two or so read, and a page holds up to 100,000 rows.
//
//   auto answer = S::decodeBody<SyncResponse>(bytes);
//   for (const auto& row : answer.rows)
//       if (row.value3) ... a tag row with readable fields ...

#include "service-contract/PelloraAPIContract/SyncDomainSchemas.h"

#include <cstdint>
#include <optional>
#include <vector>

#include <QString>

namespace PelloraAPIContract::Components::Schemas {

// MARK: The unions

struct SyncChange : S::Value<SyncChange> {
    std::optional<ProjectSyncUpsert> value1;
    std::optional<ProjectSyncDelete> value2;
    std::optional<TagSyncUpsert> value3;
    std::optional<TagSyncDelete> value4;
    std::optional<ClipTagSyncUpsert> value5;
    std::optional<ClipTagSyncDelete> value6;
    std::optional<ClipSyncUpsert> value7;
    std::optional<ClipSyncDelete> value8;
    std::optional<EditSyncUpsert> value9;
    std::optional<EditSyncDelete> value10;
    std::optional<EditProjectSyncSave> value11;
    std::optional<OverlaySyncUpsert> value12;
    std::optional<OverlaySyncDelete> value13;
    std::optional<ScriptSyncUpsert> value14;
    std::optional<AccountSettingsSyncUpsert> value15;
    std::optional<EditCopySyncChange> value16;
    std::optional<VideoFolderSyncUpsert> value17;
    std::optional<VideoFolderSyncDelete> value18;

    static constexpr auto coding()
    {
        using T = SyncChange;
        return S::anyOf(&T::value1, &T::value2, &T::value3, &T::value4, &T::value5, &T::value6, &T::value7,
                        &T::value8, &T::value9, &T::value10, &T::value11, &T::value12, &T::value13, &T::value14,
                        &T::value15, &T::value16, &T::value17, &T::value18);
    }
};

// The part every row shares; reads a row of any domain.
struct SyncRowHeader : S::Value<SyncRowHeader> {
    QString domain;
    QString id;
    std::int64_t version = 0;
    bool deleted = false;

    static constexpr auto coding()
    {
        using T = SyncRowHeader;
        return S::openObject(S::field("domain", &T::domain), S::field("id", &T::id), S::field("version", &T::version),
                             S::field("deleted", &T::deleted));
    }
};

struct SyncRow : S::Value<SyncRow> {
    S::Boxed<ProjectSyncRow> value1;
    S::Boxed<ProjectSyncTombstone> value2;
    S::Boxed<TagSyncRow> value3;
    S::Boxed<TagSyncTombstone> value4;
    S::Boxed<ClipTagSyncRow> value5;
    S::Boxed<ClipTagSyncTombstone> value6;
    S::Boxed<ClipSyncRow> value7;
    S::Boxed<ClipSyncTombstone> value8;
    S::Boxed<EditSyncRow> value9;
    S::Boxed<EditSyncTombstone> value10;
    S::Boxed<OverlaySyncRow> value11;
    S::Boxed<OverlaySyncTombstone> value12;
    S::Boxed<ScriptSyncRow> value13;
    S::Boxed<ScriptSyncTombstone> value14;
    S::Boxed<ScriptSetSyncRow> value15;
    S::Boxed<ScriptSetSyncTombstone> value16;
    S::Boxed<AccountSettingsSyncRow> value17;
    S::Boxed<VideoFolderSyncRow> value18;
    S::Boxed<VideoFolderSyncTombstone> value19;
    S::Boxed<SyncRowHeader> value20;

    static constexpr auto coding()
    {
        using T = SyncRow;
        return S::anyOf(&T::value1, &T::value2, &T::value3, &T::value4, &T::value5, &T::value6, &T::value7,
                        &T::value8, &T::value9, &T::value10, &T::value11, &T::value12, &T::value13, &T::value14,
                        &T::value15, &T::value16, &T::value17, &T::value18, &T::value19, &T::value20);
    }
};

// MARK: The envelope

// The twelve domains as acknowledgements and rejections name them.
enum class SyncDomainWord {
    project, tag, clipTag, clip, edit, overlay, script, scriptSet, accountSettings, videoFolder, editProject, editCopy
};
constexpr auto schemaEnumeration(SyncDomainWord)
{
    return S::enumeration("DomainPayload", "project", "tag", "clip_tag", "clip", "edit", "overlay", "script",
                          "script_set", "account_settings", "video_folder", "edit_project", "edit_copy");
}

struct SyncAcknowledgement : S::Value<SyncAcknowledgement> {
    using DomainPayload = SyncDomainWord;

    DomainPayload domain = DomainPayload::project;
    QString id;
    QString mutationId; // as the client sent it
    std::optional<std::int64_t> version;
    std::optional<bool> replacedNewer;

    static constexpr auto coding()
    {
        using T = SyncAcknowledgement;
        return S::openObject(S::field("domain", &T::domain), S::field("id", &T::id),
                             S::field("mutationId", &T::mutationId), S::field("version", &T::version),
                             S::field("replacedNewer", &T::replacedNewer));
    }
};

struct SyncRejection : S::Value<SyncRejection> {
    using DomainPayload = SyncDomainWord;

    DomainPayload domain = DomainPayload::project;
    QString id;
    QString mutationId;
    QString reason; // snake_case, e.g. "edit_not_found"
    std::optional<SyncRow> row;

    static constexpr auto coding()
    {
        using T = SyncRejection;
        return S::openObject(S::field("domain", &T::domain), S::field("id", &T::id),
                             S::field("mutationId", &T::mutationId), S::field("reason", &T::reason),
                             S::field("row", &T::row));
    }
};

struct SyncDocument : S::Value<SyncDocument> {
    QString kind; // "edit_project", "edit_timeline_origin", "clip_words" in use
    QString key;
    std::int64_t version = 0;

    static constexpr auto coding()
    {
        return S::openObject(S::field("kind", &SyncDocument::kind), S::field("key", &SyncDocument::key),
                             S::field("version", &SyncDocument::version));
    }
};

struct SyncRequest : S::Value<SyncRequest> {
    std::int64_t cursor = 0;
    std::optional<std::vector<QString>> domains;
    std::optional<QString> feed;
    std::optional<std::int64_t> floor;
    std::optional<std::int64_t> sequence;
    std::vector<SyncChange> changes;

    static constexpr auto coding()
    {
        using T = SyncRequest;
        return S::closedObject(S::field("cursor", &T::cursor), S::field("domains", &T::domains),
                               S::field("feed", &T::feed), S::field("floor", &T::floor),
                               S::field("sequence", &T::sequence), S::field("changes", &T::changes));
    }
};

struct SyncResponse : S::Value<SyncResponse> {
    std::vector<SyncAcknowledgement> accepted;
    std::vector<SyncRejection> rejected;
    std::vector<SyncRow> rows;
    std::vector<SyncDocument> documents;
    std::int64_t cursor = 0;
    bool hasMore = false;
    QString feed;
    std::optional<std::vector<QString>> domains;
    std::optional<bool> reset;
    std::optional<std::int64_t> floor;
    std::optional<std::int64_t> sequence;
    std::optional<std::int64_t> newest;
    std::optional<QString> horizon;

    static constexpr auto coding()
    {
        using T = SyncResponse;
        return S::openObject(S::field("accepted", &T::accepted), S::field("rejected", &T::rejected),
                             S::field("rows", &T::rows), S::field("documents", &T::documents),
                             S::field("cursor", &T::cursor), S::field("hasMore", &T::hasMore),
                             S::field("feed", &T::feed), S::field("domains", &T::domains),
                             S::field("reset", &T::reset), S::field("floor", &T::floor),
                             S::field("sequence", &T::sequence), S::field("newest", &T::newest),
                             S::field("horizon", &T::horizon));
    }
};

// MARK: Tags

struct Tag : S::Value<Tag> {
    QString id;
    QString name;
    static constexpr auto coding() { return S::openObject(S::field("id", &Tag::id), S::field("name", &Tag::name)); }
};

struct Tags : S::Value<Tags> {
    std::vector<Tag> tags;
    static constexpr auto coding() { return S::openObject(S::field("tags", &Tags::tags)); }
};

struct CreateTag : S::Value<CreateTag> {
    QString id; // chosen by the client
    QString name;
    static constexpr auto coding()
    {
        return S::closedObject(S::field("id", &CreateTag::id), S::field("name", &CreateTag::name));
    }
};

// MARK: Project

// A video of the library as the application holds it in memory; no operation carries it.
struct Project : S::Value<Project> {
    QString id;
    QString name;
    std::optional<QString> script;
    std::optional<QString> folderId;
    QString createdAt; // the service's text; the library sorts on it as text
    std::int64_t clipCount = 0;

    static constexpr auto coding()
    {
        using T = Project;
        return S::openObject(S::field("id", &T::id), S::field("name", &T::name), S::field("script", &T::script),
                             S::field("folderId", &T::folderId), S::field("createdAt", &T::createdAt),
                             S::field("clipCount", &T::clipCount));
    }
};

} // namespace PelloraAPIContract::Components::Schemas

SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::SyncChange);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::SyncRowHeader);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::SyncRow);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::SyncAcknowledgement);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::SyncRejection);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::SyncDocument);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::SyncRequest);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::SyncResponse);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::Tag);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::Tags);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::CreateTag);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::Project);

// A sync page runs to 100,000 rows: it is read from the parser's document, with no tree
// of the whole page between.
template <>
inline constexpr bool SchemaCoding::readsBodyFromDocument<PelloraAPIContract::Components::Schemas::SyncResponse> = true;
SCHEMA_CODING_DOCUMENT_EXTERN(PelloraAPIContract::Components::Schemas::SyncResponse);
