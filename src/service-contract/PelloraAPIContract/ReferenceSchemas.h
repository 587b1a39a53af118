#pragma once
// The schemas of the reference video operations: the reference record and its pacing
// profile, the upload session's start and token, ids, the delete answer, pages and the
// page request.
//
// Request bodies are closed (a key they do not declare fails the reading, after their
// own fields were read); answers are open (such keys are skipped and not kept). Ids,
// names, addresses and "createdAt" are opaque text. Every value is a plain value.

#include "service-contract/PelloraAPIContract/Components.h"

#include <cstdint>
#include <optional>
#include <vector>

#include <QString>

namespace PelloraAPIContract::Components::Schemas {

// A JSON object without fixed members: every member kept under its name with its JSON
// kind, written back as read.
using FreeFormObject = S::Map<S::AnyValue>;

// MARK: Reference record

// The pacing figures the service's analysis read from a reference video.
struct ReferenceProfile : S::Value<ReferenceProfile> {
    double maxPauseSeconds = 0;
    double padBeforeSeconds = 0;
    double padAfterSeconds = 0;
    double endHoldSeconds = 0;
    bool punchIn = false;
    double cutsPerMinute = 0;
    double wordsPerMinute = 0;
    std::int64_t overlayMoments = 0;

    static constexpr auto coding()
    {
        using T = ReferenceProfile;
        return S::openObject(S::field("maxPauseSeconds", &T::maxPauseSeconds),
                             S::field("padBeforeSeconds", &T::padBeforeSeconds),
                             S::field("padAfterSeconds", &T::padAfterSeconds),
                             S::field("endHoldSeconds", &T::endHoldSeconds), S::field("punchIn", &T::punchIn),
                             S::field("cutsPerMinute", &T::cutsPerMinute),
                             S::field("wordsPerMinute", &T::wordsPerMinute),
                             S::field("overlayMoments", &T::overlayMoments));
    }
};

// One reference video as the service holds it. The contract ties no field to another
// (a failed analysis may come without its reason).
struct Reference : S::Value<Reference> {
    enum class StatePayload { uploading, ready };
    friend constexpr auto schemaEnumeration(StatePayload)
    {
        return S::enumeration("Reference.StatePayload", "uploading", "ready");
    }
    enum class AnalysisStatePayload { waiting, ready, failed };
    friend constexpr auto schemaEnumeration(AnalysisStatePayload)
    {
        return S::enumeration("Reference.AnalysisStatePayload", "waiting", "ready", "failed");
    }
    enum class AnalysisFailurePayload { noSpeech, samplesMissing, analysisFailed };
    friend constexpr auto schemaEnumeration(AnalysisFailurePayload)
    {
        return S::enumeration("Reference.AnalysisFailurePayload", "no_speech", "samples_missing", "analysis_failed");
    }

    QString id;
    QString name;
    double durationSeconds = 0;
    StatePayload state = StatePayload::uploading;
    AnalysisStatePayload analysisState = AnalysisStatePayload::waiting;
    std::optional<AnalysisFailurePayload> analysisFailure;
    std::optional<ReferenceProfile> profile;
    std::vector<QString> copyableParts; // "pacing", "overlays"; other names read too
    std::optional<QString> posterUrl;
    QString createdAt;

    static constexpr auto coding()
    {
        using T = Reference;
        return S::openObject(S::field("id", &T::id), S::field("name", &T::name),
                             S::field("durationSeconds", &T::durationSeconds), S::field("state", &T::state),
                             S::field("analysisState", &T::analysisState),
                             S::field("analysisFailure", &T::analysisFailure), S::field("profile", &T::profile),
                             S::field("copyableParts", &T::copyableParts), S::field("posterUrl", &T::posterUrl),
                             S::field("createdAt", &T::createdAt));
    }
};

// MARK: Upload session

// The body of startReference. The id is chosen by the client; completeReference names it
// again. A duration that is not finite cannot be written.
struct StartReference : S::Value<StartReference> {
    QString id;
    QString name;
    double durationSeconds = 0;
    std::int64_t frameCount = 0;

    static constexpr auto coding()
    {
        using T = StartReference;
        return S::closedObject(S::field("id", &T::id), S::field("name", &T::name),
                               S::field("durationSeconds", &T::durationSeconds),
                               S::field("frameCount", &T::frameCount));
    }
};

// The token the session's four uploads present; opaque text.
struct ReferenceStart : S::Value<ReferenceStart> {
    QString token;
    static constexpr auto coding() { return S::openObject(S::field("token", &ReferenceStart::token)); }
};

// MARK: Ids, renaming and deletion

struct ReferenceId : S::Value<ReferenceId> {
    QString id;
    static constexpr auto coding() { return S::closedObject(S::field("id", &ReferenceId::id)); }
};

struct ReferenceIds : S::Value<ReferenceIds> {
    std::vector<QString> ids;
    static constexpr auto coding() { return S::closedObject(S::field("ids", &ReferenceIds::ids)); }
};

struct RenameReference : S::Value<RenameReference> {
    QString id;
    QString name;
    static constexpr auto coding()
    {
        return S::closedObject(S::field("id", &RenameReference::id), S::field("name", &RenameReference::name));
    }
};

struct DeletedReferences : S::Value<DeletedReferences> {
    std::vector<QString> deleted;
    static constexpr auto coding() { return S::openObject(S::field("deleted", &DeletedReferences::deleted)); }
};

// MARK: Pages

struct ReferencePage : S::Value<ReferencePage> {
    std::vector<Reference> references;
    std::optional<PageCursor> next; // none on the last page

    static constexpr auto coding()
    {
        return S::openObject(S::field("references", &ReferencePage::references),
                             S::field("next", &ReferencePage::next));
    }
};

// The request of one page: no cursor for the first, then the "next" of the page before.
// The service chooses the page size.
struct ReferencePageRequest : S::Value<ReferencePageRequest> {
    // The cursor's two members and the same object read freely, from one JSON object.
    struct CursorPayload : S::Value<CursorPayload> {
        PageCursor value1;
        FreeFormObject value2;

        // The cursor that asks for the page after the one whose "next" this is: exactly
        // {"createdAt": ..., "id": ...}.
        static CursorPayload after(PageCursor next) { return CursorPayload{{}, std::move(next), {}}; }

        static constexpr auto coding() { return S::allOf(&CursorPayload::value1, &CursorPayload::value2); }
    };

    std::optional<CursorPayload> cursor;

    static constexpr auto coding() { return S::closedObject(S::field("cursor", &ReferencePageRequest::cursor)); }
};

} // namespace PelloraAPIContract::Components::Schemas

SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::ReferenceProfile);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::Reference);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::StartReference);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::ReferenceStart);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::ReferenceId);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::ReferenceIds);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::RenameReference);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::DeletedReferences);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::ReferencePage);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::ReferencePageRequest);
