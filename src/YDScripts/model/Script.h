#pragma once
// One written script of the scripts feature and its parts: its lines (`ScriptPart`) with
// the framework beat each belongs to, the claims the service flagged in a line, the
// checks it raised on the whole script, the framework it followed, the edit of one line
// that the client sends back (`ScriptPartEdit`), and the most recently used script of a
// list (`lastUsedScriptId`).
//
//   const auto script = SchemaCoding::decode<Script>(json);
//   for (const auto& part : script.parts)
//       if (!part.markedFlags().empty()) ... underline the line ...
//
// JSON, as for every scripts model value: an object whose keys are the field names;
// every field is required but the optional ones, which may be missing or null and are
// left out when absent; keys the type does not know are ignored and not kept;
// enumerations by their raw texts, with no fallback (an unknown flag in any line fails
// the whole script); ids as UUID text, dates as the service writes them (ScriptCoding.h).
// Nothing is defaulted and nothing dropped; a failure is json::DecodingError. Equal
// member by member. Plain values: copy them to any thread.

#include "YDScripts/model/ScriptBeatMarker.h"
#include "YDScripts/model/ScriptCoding.h"
#include "YDScripts/model/ScriptJSON.h"
#include "service-contract/SchemaCoding/SchemaCoding.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <concepts>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace YDScripts {

// Shared by scripts, their summaries and sets.
enum class ScriptState { writing, ready, failed };
constexpr auto schemaEnumeration(ScriptState)
{
    return SchemaCoding::enumeration("ScriptState", "writing", "ready", "failed");
}

enum class ScriptOrigin { written, rewritten, remixed };
constexpr auto schemaEnumeration(ScriptOrigin)
{
    return SchemaCoding::enumeration("ScriptOrigin", "written", "rewritten", "remixed");
}

enum class ScriptPartOrigin { written, edited, rewritten, remixed };
constexpr auto schemaEnumeration(ScriptPartOrigin)
{
    return SchemaCoding::enumeration("ScriptPartOrigin", "written", "edited", "rewritten", "remixed");
}

// A claim the service flagged in a line: a promise, a health claim, or a third kind
// that is never marked.
enum class ScriptFlag { promiseClaim, medicalClaim, unlistedClaim };
constexpr auto schemaEnumeration(ScriptFlag)
{
    return SchemaCoding::enumeration("ScriptFlag", "promise_claim", "medical_claim", "unlisted_claim");
}
// True for the promise and the health claim.
bool isMarked(ScriptFlag flag);

// A check raised on a whole script: it reads as a paid post to be marked as an ad, or
// it is too long.
enum class ScriptCheckCode { paidPost, tooLong };
constexpr auto schemaEnumeration(ScriptCheckCode)
{
    return SchemaCoding::enumeration("ScriptCheckCode", "paid_post", "too_long");
}

struct ScriptCheck : SchemaCoding::Value<ScriptCheck> {
    ScriptCheckCode code = ScriptCheckCode::paidPost;

    static constexpr auto coding() { return SchemaCoding::openObject(SchemaCoding::field("code", &ScriptCheck::code)); }
};

// The framework a script was written with.
struct ScriptFrameworkRef : SchemaCoding::Value<ScriptFrameworkRef> {
    QString key;
    QUuid versionId; // the version it was written against
    std::int64_t number = 0;
    QString name;

    static constexpr auto coding()
    {
        using T = ScriptFrameworkRef;
        namespace S = SchemaCoding;
        return S::openObject(S::field("key", &T::key), S::codedField<UuidText>("versionId", &T::versionId),
                             S::field("number", &T::number), S::field("name", &T::name));
    }
};

// The framework beat a line belongs to.
struct ScriptPartBeat : SchemaCoding::Value<ScriptPartBeat> {
    QString key;
    QString label;
    std::optional<ScriptBeatMarker> marker; // cta on a call to action
    QString frameworkKey;
    QUuid versionId;

    static constexpr auto coding()
    {
        using T = ScriptPartBeat;
        namespace S = SchemaCoding;
        return S::openObject(S::field("key", &T::key), S::field("label", &T::label), S::field("marker", &T::marker),
                             S::field("frameworkKey", &T::frameworkKey),
                             S::codedField<UuidText>("versionId", &T::versionId));
    }
};

// One line of a script, in script order.
struct ScriptPart : SchemaCoding::Value<ScriptPart> {
    QString id; // within its script; not a UUID
    ScriptPartBeat beat;
    QString say; // what the creator says
    std::optional<QString> overlay; // the on-screen overlay cue
    double seconds = 0;             // spoken length
    double start = 0;               // within the script
    ScriptPartOrigin origin = ScriptPartOrigin::written;
    std::vector<ScriptFlag> flags; // in the service's order
    ScriptMetadata metadata;

    // `flags` without the ones that are not marked, in order, repeats kept.
    std::vector<ScriptFlag> markedFlags() const;

    static constexpr auto coding()
    {
        using T = ScriptPart;
        namespace S = SchemaCoding;
        return S::openObject(S::field("id", &T::id), S::field("beat", &T::beat), S::field("say", &T::say),
                             S::field("overlay", &T::overlay), S::field("seconds", &T::seconds),
                             S::field("start", &T::start), S::field("origin", &T::origin), S::field("flags", &T::flags),
                             S::field("metadata", &T::metadata));
    }
};

struct Script : SchemaCoding::Value<Script> {
    QUuid id;
    QUuid setId;
    ScriptOrigin origin = ScriptOrigin::written;
    // The script this one was rewritten or remixed from; none for a written one.
    std::optional<QUuid> parentId;
    // The scripts it was made from (a remix's sources).
    std::vector<QUuid> sourceIds;
    ScriptFrameworkRef framework;
    std::optional<std::int64_t> rank; // within its set, as the service gives it
    bool best = false;                // the service's best of its set
    ScriptState state = ScriptState::writing;
    std::vector<ScriptPart> parts;
    std::vector<ScriptCheck> checks;
    // The whole script as one text; only a script that has it can be used.
    std::optional<QString> text;
    std::optional<double> estimatedSeconds;
    // Sent back with every rewrite, remix, edit and use.
    std::int64_t revision = 0;
    std::optional<QDateTime> usedAt;
    ScriptMetadata metadata;
    QDateTime createdAt;

    // The text a use puts into the video: what the deck shows, its lines' words in order
    // with one space between them, so a service that filled `text` from older lines
    // cannot save words the user never saw; `text` itself for a script without lines.
    // None when the script has no text, since only such a script can be used.
    std::optional<QString> usedText() const;

    static constexpr auto coding()
    {
        using T = Script;
        namespace S = SchemaCoding;
        return S::openObject(
            S::codedField<UuidText>("id", &T::id), S::codedField<UuidText>("setId", &T::setId),
            S::field("origin", &T::origin), S::codedField<OptionalUuidText>("parentId", &T::parentId),
            S::codedField<UuidTexts>("sourceIds", &T::sourceIds), S::field("framework", &T::framework),
            S::field("rank", &T::rank), S::field("best", &T::best), S::field("state", &T::state),
            S::field("parts", &T::parts), S::field("checks", &T::checks), S::field("text", &T::text),
            S::field("estimatedSeconds", &T::estimatedSeconds), S::field("revision", &T::revision),
            S::codedField<OptionalServiceDate>("usedAt", &T::usedAt), S::field("metadata", &T::metadata),
            S::codedField<ServiceDate>("createdAt", &T::createdAt));
    }
};

// The client's edit of one line: the line's id, its new words and its overlay cue (left
// out when none).
struct ScriptPartEdit {
    QString id;
    QString say;
    std::optional<QString> overlay;
    friend bool operator==(const ScriptPartEdit&, const ScriptPartEdit&) = default;
};

struct ScriptPartEditCoding {
    static ScriptPartEdit decode(const json::Json& value);
    static json::Json encode(const ScriptPartEdit& value);
    static void encodeTo(json::TextWriter& writer, const ScriptPartEdit& value);
};

// What finds the most recently used of a list of scripts and script summaries: an id
// and when it was last used.
template <typename T>
concept ScriptUsing = requires(const T& value) {
    { value.id } -> std::convertible_to<QUuid>;
    { value.usedAt } -> std::convertible_to<std::optional<QDateTime>>;
};

struct ScriptUse {
    QUuid id;
    std::optional<QDateTime> usedAt;

    template <ScriptUsing T>
    static ScriptUse of(const T& value)
    {
        return {value.id, value.usedAt};
    }
};

// The id of the entry with the latest use date, the first in list order among equal
// dates; none when no entry was used.
std::optional<QUuid> lastUsedScriptId(std::span<const ScriptUse> uses);

template <ScriptUsing T>
std::optional<QUuid> lastUsedScriptId(const std::vector<T>& values)
{
    std::vector<ScriptUse> uses;
    uses.reserve(values.size());
    for (const auto& value : values)
        uses.push_back(ScriptUse::of(value));
    return lastUsedScriptId(std::span<const ScriptUse>(uses));
}

} // namespace YDScripts

YDSCRIPTS_CODING_EXTERN(YDScripts::ScriptPart);
YDSCRIPTS_CODING_EXTERN(YDScripts::Script);
