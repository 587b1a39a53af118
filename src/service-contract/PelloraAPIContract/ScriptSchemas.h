#pragma once
// The schemas of the script writing operations: the written script with its parts,
// beats and checks, its list form, the conflict answer of the script operations, script
// sets and their pages, and the bodies of the write, rewrite, remix, edit and use
// requests.
//
// Answers are open (keys they do not list are skipped and not kept); request bodies are
// closed (such a key fails the reading, after the body's own fields were read). Ids and
// dates travel as the texts the service wrote. Enumerations have no fallback: a word
// this client does not know fails the whole answer that holds it. Numbers of seconds
// must be finite to be written. Every value is a plain value: copy it to any thread.
//
//   const auto set = S::decodeBody<ScriptSet>(bytes);
//   if (set.state == ScriptSet::StatePayload::writing) ... read the set again later ...

#include "service-contract/PelloraAPIContract/ScriptContextSchemas.h"

#include <cstdint>
#include <optional>
#include <vector>

#include <QString>

namespace PelloraAPIContract::Components::Schemas {

// MARK: Words several schemas share

// Of a script, a script's list form, a set and a set's list form.
enum class ScriptState { writing, ready, failed };
constexpr auto schemaEnumeration(ScriptState)
{
    return S::enumeration("ScriptState", "writing", "ready", "failed");
}

// How a script came about; of a script and its list form.
enum class ScriptOrigin { written, rewritten, remixed };
constexpr auto schemaEnumeration(ScriptOrigin)
{
    return S::enumeration("ScriptOrigin", "written", "rewritten", "remixed");
}

// Why a script or a set failed.
enum class ScriptFailure { unanswered, unavailable, blocked, timedOut };
constexpr auto schemaEnumeration(ScriptFailure)
{
    return S::enumeration("ScriptFailure", "unanswered", "unavailable", "blocked", "timed_out");
}

// Who chose the frameworks of a set; of a set and its list form.
enum class ScriptChooser { server, creator };
constexpr auto schemaEnumeration(ScriptChooser)
{
    return S::enumeration("ScriptChooser", "server", "creator");
}

// MARK: Scripts

struct ScriptPartBeat : S::Value<ScriptPartBeat> {
    using MarkerPayload = ScriptBeatMarker;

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

struct Script : S::Value<Script> {
    using OriginPayload = ScriptOrigin;
    using StatePayload = ScriptState;
    using FailurePayload = ScriptFailure;
    using MetadataPayload = FreeJSONObject;

    QString id;
    QString setId;
    OriginPayload origin = OriginPayload::written;
    std::optional<QString> parentId;
    std::vector<QString> sourceIds;
    ScriptFrameworkRef framework;
    std::optional<std::int64_t> rank;
    bool best = false;
    StatePayload state = StatePayload::writing;
    std::optional<FailurePayload> failure;
    std::vector<ScriptPart> parts;
    std::vector<ScriptCheck> checks;
    std::optional<QString> text;
    std::optional<double> estimatedSeconds;
    // Named by the edit, use, rewrite and remix requests that act on this script.
    std::int64_t revision = 0;
    std::optional<QString> usedAt;
    MetadataPayload metadata;
    QString createdAt;

    static constexpr auto coding()
    {
        using T = Script;
        return S::openObject(S::field("id", &T::id), S::field("setId", &T::setId), S::field("origin", &T::origin),
                             S::field("parentId", &T::parentId), S::field("sourceIds", &T::sourceIds),
                             S::field("framework", &T::framework), S::field("rank", &T::rank),
                             S::field("best", &T::best), S::field("state", &T::state),
                             S::field("failure", &T::failure), S::field("parts", &T::parts),
                             S::field("checks", &T::checks), S::field("text", &T::text),
                             S::field("estimatedSeconds", &T::estimatedSeconds), S::field("revision", &T::revision),
                             S::field("usedAt", &T::usedAt), S::field("metadata", &T::metadata),
                             S::field("createdAt", &T::createdAt));
    }
};

// The list form of a script ("best" after "state" here).
struct ScriptSummary : S::Value<ScriptSummary> {
    using OriginPayload = ScriptOrigin;
    using StatePayload = ScriptState;

    QString id;
    OriginPayload origin = OriginPayload::written;
    std::optional<QString> parentId;
    ScriptFrameworkRef framework;
    StatePayload state = StatePayload::writing;
    bool best = false;
    std::optional<QString> hook;
    std::optional<double> estimatedSeconds;
    std::optional<QString> usedAt;
    QString createdAt;

    static constexpr auto coding()
    {
        using T = ScriptSummary;
        return S::openObject(S::field("id", &T::id), S::field("origin", &T::origin),
                             S::field("parentId", &T::parentId), S::field("framework", &T::framework),
                             S::field("state", &T::state), S::field("best", &T::best), S::field("hook", &T::hook),
                             S::field("estimatedSeconds", &T::estimatedSeconds), S::field("usedAt", &T::usedAt),
                             S::field("createdAt", &T::createdAt));
    }
};

// The 409 answer of the script operations: a closed set of codes, unlike the general
// error envelope, and the script as the service holds it now when it sends it.
struct ScriptConflict : S::Value<ScriptConflict> {
    struct _ErrorPayload : S::Value<_ErrorPayload> {
        enum class CodePayload { scriptChanged, frameworkChanged, idTaken };
        friend constexpr auto schemaEnumeration(CodePayload)
        {
            return S::enumeration("ScriptConflict._ErrorPayload.CodePayload", "script_changed", "framework_changed",
                                  "id_taken");
        }
        CodePayload code = CodePayload::scriptChanged;
        static constexpr auto coding() { return S::openObject(S::field("code", &_ErrorPayload::code)); }
    };

    _ErrorPayload error;
    std::optional<Script> script;

    static constexpr auto coding()
    {
        return S::openObject(S::field("error", &ScriptConflict::error), S::field("script", &ScriptConflict::script));
    }
};

// MARK: Script sets

struct ScriptSet : S::Value<ScriptSet> {
    using StatePayload = ScriptState;
    using FailurePayload = ScriptFailure;
    using ChosenByPayload = ScriptChooser;
    using MetadataPayload = FreeJSONObject;

    QString id;
    StatePayload state = StatePayload::writing;
    std::optional<FailurePayload> failure;
    std::int64_t seconds = 0;
    std::int64_t count = 0;
    std::vector<ScriptPick> picked;
    ChosenByPayload chosenBy = ChosenByPayload::server;
    std::vector<Script> scripts;
    MetadataPayload metadata;
    QString createdAt;

    static constexpr auto coding()
    {
        using T = ScriptSet;
        return S::openObject(S::field("id", &T::id), S::field("state", &T::state), S::field("failure", &T::failure),
                             S::field("seconds", &T::seconds), S::field("count", &T::count),
                             S::field("picked", &T::picked), S::field("chosenBy", &T::chosenBy),
                             S::field("scripts", &T::scripts), S::field("metadata", &T::metadata),
                             S::field("createdAt", &T::createdAt));
    }
};

struct ScriptSetSummary : S::Value<ScriptSetSummary> {
    using StatePayload = ScriptState;
    using ChosenByPayload = ScriptChooser;

    QString id;
    StatePayload state = StatePayload::writing;
    std::int64_t count = 0;
    ChosenByPayload chosenBy = ChosenByPayload::server;
    QString createdAt;
    std::vector<ScriptSummary> scripts;

    static constexpr auto coding()
    {
        using T = ScriptSetSummary;
        return S::openObject(S::field("id", &T::id), S::field("state", &T::state), S::field("count", &T::count),
                             S::field("chosenBy", &T::chosenBy), S::field("createdAt", &T::createdAt),
                             S::field("scripts", &T::scripts));
    }
};

// One page of a project's sets; `next` is sent back unchanged as "before".
struct ScriptSetPage : S::Value<ScriptSetPage> {
    std::vector<ScriptSetSummary> sets;
    std::optional<QString> next;

    static constexpr auto coding()
    {
        return S::openObject(S::field("sets", &ScriptSetPage::sets), S::field("next", &ScriptSetPage::next));
    }
};

struct ScriptSetId : S::Value<ScriptSetId> {
    QString setId;
    static constexpr auto coding() { return S::closedObject(S::field("setId", &ScriptSetId::setId)); }
};

struct ListScriptSets : S::Value<ListScriptSets> {
    QString projectId;
    std::optional<QString> before;

    static constexpr auto coding()
    {
        return S::closedObject(S::field("projectId", &ListScriptSets::projectId),
                               S::field("before", &ListScriptSets::before));
    }
};

// MARK: Requests

struct WriteScripts : S::Value<WriteScripts> {
    // One framework the user picked, with the answers to its extra fields.
    struct FrameworksPayloadPayload : S::Value<FrameworksPayloadPayload> {
        // Keyed by the keys of the framework's extra fields.
        using ExtrasPayload = FreeJSONObject;

        QString key;
        std::optional<ExtrasPayload> extras;

        static constexpr auto coding()
        {
            return S::closedObject(S::field("key", &FrameworksPayloadPayload::key),
                                   S::field("extras", &FrameworksPayloadPayload::extras));
        }
    };

    // Chosen by the client; "id_taken" answers one already in use.
    QString setId;
    QString projectId;
    std::int64_t count = 0;
    std::optional<std::vector<FrameworksPayloadPayload>> frameworks;

    static constexpr auto coding()
    {
        using T = WriteScripts;
        return S::closedObject(S::field("setId", &T::setId), S::field("projectId", &T::projectId),
                               S::field("count", &T::count), S::field("frameworks", &T::frameworks));
    }
};

// An absent `change` (the whole script) is not an empty one.
struct RewriteScript : S::Value<RewriteScript> {
    QString id; // of the new script, chosen by the client
    QString scriptId;
    std::int64_t revision = 0;
    std::optional<std::vector<QString>> change;
    std::optional<QString> instructions;

    static constexpr auto coding()
    {
        using T = RewriteScript;
        return S::closedObject(S::field("id", &T::id), S::field("scriptId", &T::scriptId),
                               S::field("revision", &T::revision), S::field("change", &T::change),
                               S::field("instructions", &T::instructions));
    }
};

struct RemixScript : S::Value<RemixScript> {
    QString id; // of the new script, chosen by the client
    QString scriptId;
    std::int64_t revision = 0;
    std::optional<std::vector<QString>> change;
    std::optional<QString> instructions;
    std::vector<QString> sourceIds;

    static constexpr auto coding()
    {
        using T = RemixScript;
        return S::closedObject(S::field("id", &T::id), S::field("scriptId", &T::scriptId),
                               S::field("revision", &T::revision), S::field("change", &T::change),
                               S::field("instructions", &T::instructions), S::field("sourceIds", &T::sourceIds));
    }
};

struct EditScript : S::Value<EditScript> {
    // One changed part: its new words and the overlay cue it keeps.
    struct PartsPayloadPayload : S::Value<PartsPayloadPayload> {
        QString id;
        QString say;
        std::optional<QString> overlay;

        static constexpr auto coding()
        {
            return S::closedObject(S::field("id", &PartsPayloadPayload::id), S::field("say", &PartsPayloadPayload::say),
                                   S::field("overlay", &PartsPayloadPayload::overlay));
        }
    };

    QString scriptId;
    std::int64_t revision = 0;
    std::vector<PartsPayloadPayload> parts;

    static constexpr auto coding()
    {
        using T = EditScript;
        return S::closedObject(S::field("scriptId", &T::scriptId), S::field("revision", &T::revision),
                               S::field("parts", &T::parts));
    }
};

struct UseScript : S::Value<UseScript> {
    QString scriptId;
    std::int64_t revision = 0;

    static constexpr auto coding()
    {
        return S::closedObject(S::field("scriptId", &UseScript::scriptId), S::field("revision", &UseScript::revision));
    }
};

// MARK: Scripts context

struct ScriptsContextRequest : S::Value<ScriptsContextRequest> {
    QString projectId;
    static constexpr auto coding() { return S::closedObject(S::field("projectId", &ScriptsContextRequest::projectId)); }
};

// Everything script writing for one video depends on, in one answer.
struct ScriptsContext : S::Value<ScriptsContext> {
    // Absent while the video has no stored card.
    std::optional<ScriptProduct> product;
    ProductCardDefinition productCard;
    CreatorProfile profile;
    bool profileAsked = false;
    std::vector<ScriptFrameworkDefinition> frameworks;
    std::vector<ScriptSetSummary> sets;

    static constexpr auto coding()
    {
        using T = ScriptsContext;
        return S::openObject(S::field("product", &T::product), S::field("productCard", &T::productCard),
                             S::field("profile", &T::profile), S::field("profileAsked", &T::profileAsked),
                             S::field("frameworks", &T::frameworks), S::field("sets", &T::sets));
    }
};

} // namespace PelloraAPIContract::Components::Schemas

SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::ScriptPartBeat);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::ScriptPart);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::ScriptCheck);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::ScriptPick);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::Script);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::ScriptSummary);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::ScriptConflict);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::ScriptSet);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::ScriptSetSummary);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::ScriptSetPage);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::ScriptSetId);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::ListScriptSets);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::WriteScripts);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::RewriteScript);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::RemixScript);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::EditScript);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::UseScript);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::ScriptsContextRequest);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::ScriptsContext);
