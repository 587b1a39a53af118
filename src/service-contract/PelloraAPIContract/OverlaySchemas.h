#pragma once
// The schemas of the overlay operations: the upload start and its token, the overlay
// record and lists of them, renaming and deletion, links and search, the image models,
// AI drafts and draft batches.
//
// Request bodies are closed (a key they do not declare fails the reading, after their
// own fields were read); answers are open (such keys are skipped and not kept). Ids and
// dates are text as the service writes them. Every value is a plain value.

#include "service-contract/PelloraAPIContract/Components.h"

#include <cstdint>
#include <optional>
#include <vector>

#include <QString>

namespace PelloraAPIContract::Components::Schemas {

// MARK: Upload

// The new overlay's facts; the id is chosen by the caller (a lower-case UUID).
struct StartOverlay : S::Value<StartOverlay> {
    enum class ContentTypePayload { imagePng, imageJpeg };
    friend constexpr auto schemaEnumeration(ContentTypePayload)
    {
        return S::enumeration("StartOverlay.ContentTypePayload", "image/png", "image/jpeg");
    }

    QString id;
    QString name;
    ContentTypePayload contentType = ContentTypePayload::imagePng;
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::int64_t size = 0; // the picture file's length in bytes

    static constexpr auto coding()
    {
        using T = StartOverlay;
        return S::closedObject(S::field("id", &T::id), S::field("name", &T::name),
                               S::field("contentType", &T::contentType), S::field("width", &T::width),
                               S::field("height", &T::height), S::field("size", &T::size));
    }
};

// The token of the overlay's two uploads; opaque text.
struct OverlayStart : S::Value<OverlayStart> {
    QString token;
    static constexpr auto coding() { return S::openObject(S::field("token", &OverlayStart::token)); }
};

// MARK: Records and lists

struct Overlay : S::Value<Overlay> {
    enum class ContentTypePayload { imagePng, imageJpeg };
    friend constexpr auto schemaEnumeration(ContentTypePayload)
    {
        return S::enumeration("Overlay.ContentTypePayload", "image/png", "image/jpeg");
    }
    enum class StatePayload { uploading, ready };
    friend constexpr auto schemaEnumeration(StatePayload)
    {
        return S::enumeration("Overlay.StatePayload", "uploading", "ready");
    }

    QString id;
    QString name;
    std::optional<QString> description;
    ContentTypePayload contentType = ContentTypePayload::imagePng;
    std::int64_t width = 0;
    std::int64_t height = 0;
    StatePayload state = StatePayload::uploading;
    bool hasPreview = false;
    QString createdAt; // the service's date text; read with the service date reader

    static constexpr auto coding()
    {
        using T = Overlay;
        return S::openObject(S::field("id", &T::id), S::field("name", &T::name),
                             S::field("description", &T::description), S::field("contentType", &T::contentType),
                             S::field("width", &T::width), S::field("height", &T::height),
                             S::field("state", &T::state), S::field("hasPreview", &T::hasPreview),
                             S::field("createdAt", &T::createdAt));
    }
};

// The library, or a search's matches, in the service's order.
struct Overlays : S::Value<Overlays> {
    std::vector<Overlay> overlays;
    static constexpr auto coding() { return S::openObject(S::field("overlays", &Overlays::overlays)); }
};

// MARK: Renaming and deletion

// The client checks neither the name nor the ids: the service decides.
struct RenameOverlay : S::Value<RenameOverlay> {
    QString id;
    QString name;
    static constexpr auto coding()
    {
        return S::closedObject(S::field("id", &RenameOverlay::id), S::field("name", &RenameOverlay::name));
    }
};

struct OverlayIds : S::Value<OverlayIds> {
    std::vector<QString> ids;
    static constexpr auto coding() { return S::closedObject(S::field("ids", &OverlayIds::ids)); }
};

struct DeletedOverlays : S::Value<DeletedOverlays> {
    std::vector<QString> deleted;
    static constexpr auto coding() { return S::openObject(S::field("deleted", &DeletedOverlays::deleted)); }
};

// MARK: Links and search

struct OverlayLinksRequest : S::Value<OverlayLinksRequest> {
    enum class PurposePayload { file, preview };
    friend constexpr auto schemaEnumeration(PurposePayload)
    {
        return S::enumeration("OverlayLinksRequest.PurposePayload", "file", "preview");
    }

    std::vector<QString> ids;
    PurposePayload purpose = PurposePayload::preview;

    static constexpr auto coding()
    {
        return S::closedObject(S::field("ids", &OverlayLinksRequest::ids),
                               S::field("purpose", &OverlayLinksRequest::purpose));
    }
};

// Overlay id to link. Ids that were not asked for stay; ids asked for may be missing.
struct OverlayLinks : S::Value<OverlayLinks> {
    struct LinksPayload : S::Value<LinksPayload> {
        S::Map<QString> additionalProperties;
        static constexpr auto coding() { return S::allOf(&LinksPayload::additionalProperties); }
    };

    LinksPayload links;
    static constexpr auto coding() { return S::openObject(S::field("links", &OverlayLinks::links)); }
};

struct SearchOverlays : S::Value<SearchOverlays> {
    enum class ModePayload { meaning, words };
    friend constexpr auto schemaEnumeration(ModePayload)
    {
        return S::enumeration("SearchOverlays.ModePayload", "meaning", "words");
    }

    ModePayload mode = ModePayload::meaning;
    QString query; // sent as typed

    static constexpr auto coding()
    {
        return S::closedObject(S::field("mode", &SearchOverlays::mode), S::field("query", &SearchOverlays::query));
    }
};

// MARK: Image models

struct OverlayModels : S::Value<OverlayModels> {
    struct ModelsPayloadPayload : S::Value<ModelsPayloadPayload> {
        QString key; // what draft requests send as their model
        QString name;
        QString line;
        std::int64_t seconds = 0; // typical time for one picture

        static constexpr auto coding()
        {
            using T = ModelsPayloadPayload;
            return S::openObject(S::field("key", &T::key), S::field("name", &T::name), S::field("line", &T::line),
                                 S::field("seconds", &T::seconds));
        }
    };

    std::vector<ModelsPayloadPayload> models; // in the service's order

    static constexpr auto coding() { return S::openObject(S::field("models", &OverlayModels::models)); }
};

// MARK: Drafts

struct CreateOverlayDraft : S::Value<CreateOverlayDraft> {
    QString id; // made by the caller: a lower-case UUID
    QString words;
    QString model; // an image model's key

    static constexpr auto coding()
    {
        using T = CreateOverlayDraft;
        return S::closedObject(S::field("id", &T::id), S::field("words", &T::words), S::field("model", &T::model));
    }
};

struct OverlayDraftId : S::Value<OverlayDraftId> {
    QString id;
    static constexpr auto coding() { return S::closedObject(S::field("id", &OverlayDraftId::id)); }
};

struct OverlayDraft : S::Value<OverlayDraft> {
    enum class StatePayload { waiting, generating, ready, failed };
    friend constexpr auto schemaEnumeration(StatePayload)
    {
        return S::enumeration("OverlayDraft.StatePayload", "waiting", "generating", "ready", "failed");
    }

    QString id;
    QString model;
    QString words;
    StatePayload state = StatePayload::waiting;
    std::optional<QString> url; // the picture, once there is one
    QString createdAt;

    bool isFinal() const { return state == StatePayload::ready || state == StatePayload::failed; }

    static constexpr auto coding()
    {
        using T = OverlayDraft;
        return S::openObject(S::field("id", &T::id), S::field("model", &T::model), S::field("words", &T::words),
                             S::field("state", &T::state), S::field("url", &T::url),
                             S::field("createdAt", &T::createdAt));
    }
};

struct OverlayDrafts : S::Value<OverlayDrafts> {
    std::vector<OverlayDraft> drafts;
    static constexpr auto coding() { return S::openObject(S::field("drafts", &OverlayDrafts::drafts)); }
};

// MARK: Draft batches

// Every id is chosen by the client before sending, so a lost creation can be read back
// by its id and sent again under the same ids.
struct CreateOverlayDraftBatch : S::Value<CreateOverlayDraftBatch> {
    struct RunsPayloadPayload : S::Value<RunsPayloadPayload> {
        QString model;
        std::vector<QString> ids; // one per variation; they become the drafts' ids

        static constexpr auto coding()
        {
            return S::closedObject(S::field("model", &RunsPayloadPayload::model),
                                   S::field("ids", &RunsPayloadPayload::ids));
        }
    };

    QString id;
    QString words;
    std::vector<RunsPayloadPayload> runs;

    static constexpr auto coding()
    {
        using T = CreateOverlayDraftBatch;
        return S::closedObject(S::field("id", &T::id), S::field("words", &T::words), S::field("runs", &T::runs));
    }
};

struct OverlayDraftBatchId : S::Value<OverlayDraftBatchId> {
    QString id;
    static constexpr auto coding() { return S::closedObject(S::field("id", &OverlayDraftBatchId::id)); }
};

struct OverlayDraftBatch : S::Value<OverlayDraftBatch> {
    QString id;
    QString words;
    QString createdAt;
    std::vector<OverlayDraft> drafts;

    // Every draft ready or failed; a batch without drafts is finished too.
    bool isFinished() const
    {
        for (const auto& draft : drafts)
            if (!draft.isFinal())
                return false;
        return true;
    }

    static constexpr auto coding()
    {
        using T = OverlayDraftBatch;
        return S::openObject(S::field("id", &T::id), S::field("words", &T::words),
                             S::field("createdAt", &T::createdAt), S::field("drafts", &T::drafts));
    }
};

} // namespace PelloraAPIContract::Components::Schemas

SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::StartOverlay);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::OverlayStart);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::Overlay);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::Overlays);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::RenameOverlay);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::OverlayIds);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::DeletedOverlays);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::OverlayLinksRequest);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::OverlayLinks);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::SearchOverlays);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::OverlayModels);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::CreateOverlayDraft);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::OverlayDraftId);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::OverlayDraft);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::OverlayDrafts);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::CreateOverlayDraftBatch);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::OverlayDraftBatchId);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::OverlayDraftBatch);
