#pragma once
// The script records that other families carry: a script's parts with their beats, the
// findings of the service's checks, and the frameworks picked for a set. Answers' records:
// open (keys they do not list are skipped and not kept); their enumerations have no
// fallback, so a word this client does not know fails the record that holds it.

#include "service-contract/PelloraAPIContract/ScriptContextSchemas.h"

#include <cstdint>
#include <optional>
#include <vector>

#include <QString>

namespace PelloraAPIContract::Components::Schemas {

// MARK: Scripts

struct ScriptPartBeat : S::Value<ScriptPartBeat> {
    enum class MarkerPayload { cta };
    friend constexpr auto schemaEnumeration(MarkerPayload)
    {
        return S::enumeration("ScriptPartBeat.MarkerPayload", "cta");
    }

    QString key;
    QString label;
    std::optional<MarkerPayload> marker;
    QString frameworkKey;
    QString versionId;

    static constexpr auto coding()
    {
        using T = ScriptPartBeat;
        return S::openObject(S::field("key", &T::key), S::field("label", &T::label), S::field("marker", &T::marker),
                             S::field("frameworkKey", &T::frameworkKey), S::field("versionId", &T::versionId));
    }
};

// One line of a script.
struct ScriptPart : S::Value<ScriptPart> {
    enum class OriginPayload { written, edited, rewritten, remixed };
    friend constexpr auto schemaEnumeration(OriginPayload)
    {
        return S::enumeration("ScriptPart.OriginPayload", "written", "edited", "rewritten", "remixed");
    }
    enum class FlagsPayloadPayload { promiseClaim, medicalClaim, unlistedClaim };
    friend constexpr auto schemaEnumeration(FlagsPayloadPayload)
    {
        return S::enumeration("ScriptPart.FlagsPayloadPayload", "promise_claim", "medical_claim", "unlisted_claim");
    }
    using MetadataPayload = FreeJSONObject;

    QString id;
    ScriptPartBeat beat;
    QString say;
    std::optional<QString> overlay;
    double seconds = 0;
    double start = 0;
    OriginPayload origin = OriginPayload::written;
    std::vector<FlagsPayloadPayload> flags;
    MetadataPayload metadata;

    static constexpr auto coding()
    {
        using T = ScriptPart;
        return S::openObject(S::field("id", &T::id), S::field("beat", &T::beat), S::field("say", &T::say),
                             S::field("overlay", &T::overlay), S::field("seconds", &T::seconds),
                             S::field("start", &T::start), S::field("origin", &T::origin),
                             S::field("flags", &T::flags), S::field("metadata", &T::metadata));
    }
};

struct ScriptCheck : S::Value<ScriptCheck> {
    enum class CodePayload { paidPost, tooLong };
    friend constexpr auto schemaEnumeration(CodePayload)
    {
        return S::enumeration("ScriptCheck.CodePayload", "paid_post", "too_long");
    }

    CodePayload code = CodePayload::paidPost;

    static constexpr auto coding() { return S::openObject(S::field("code", &ScriptCheck::code)); }
};

// A framework the service picked for a set, with its reason.
struct ScriptPick : S::Value<ScriptPick> {
    QString frameworkKey;
    QString versionId;
    std::optional<QString> why;

    static constexpr auto coding()
    {
        return S::openObject(S::field("frameworkKey", &ScriptPick::frameworkKey),
                             S::field("versionId", &ScriptPick::versionId), S::field("why", &ScriptPick::why));
    }
};

} // namespace PelloraAPIContract::Components::Schemas
