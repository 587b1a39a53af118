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
// Every scripts model value is read from the service's record of the same name
// (`Schemas::Script` ...: the live client's answers, SchemaCoding::readFrom) or from its
// JSON, under the record's keys, which are the field names. Every field is required but
// the optional ones, which may be missing or null and are left out when absent; keys
// and members the type does not name are ignored and not kept; enumerations are the
// service's own, by their raw texts, with no fallback (an unknown flag in any line fails
// the whole script); ids as UUID text, dates as the service writes them
// (ScriptCoding.h). Nothing is defaulted and nothing dropped; a failure is
// json::DecodingError. Equal member by member. Plain values: copy them to any thread.

#include "YDScripts/model/ScriptBeatMarker.h"
#include "YDScripts/model/ScriptCoding.h"
#include "YDScripts/model/ScriptJSON.h"
#include "service-contract/PelloraAPIContract/ScriptSchemas.h"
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

// The service's own cases. Shared by scripts, their summaries and sets.
using ScriptState = PelloraAPIContract::Components::Schemas::ScriptState;
// How a script came about: written, rewritten or remixed.
using ScriptOrigin = PelloraAPIContract::Components::Schemas::ScriptOrigin;
// How a line came about: written, edited, rewritten or remixed.
using ScriptPartOrigin = PelloraAPIContract::Components::Schemas::ScriptPart::OriginPayload;

// A claim the service flagged in a line: a promise, a health claim, or a third kind
// that is never marked.
using ScriptFlag = PelloraAPIContract::Components::Schemas::ScriptPart::FlagsPayloadPayload;
// True for the promise and the health claim.
bool isMarked(ScriptFlag flag);

// A check raised on a whole script (its `code`): it reads as a paid post to be marked
// as an ad, or it is too long.
using ScriptCheck = PelloraAPIContract::Components::Schemas::ScriptCheck;
using ScriptCheckCode = ScriptCheck::CodePayload;

// The framework a script was written with.
struct ScriptFrameworkRef : SchemaCoding::Value<ScriptFrameworkRef> {
    QString key;
    QUuid versionId; // the version it was written against
    std::int64_t number = 0;
    QString name;

    static constexpr auto coding()
    {
        using T = ScriptFrameworkRef;
        using C = PelloraAPIContract::Components::Schemas::ScriptFrameworkRef;
        namespace S = SchemaCoding;
        return S::openObject(S::from<&C::key>(&T::key), S::from<&C::versionId, UuidText>(&T::versionId),
                             S::from<&C::number>(&T::number), S::from<&C::name>(&T::name));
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
        using C = PelloraAPIContract::Components::Schemas::ScriptPartBeat;
        namespace S = SchemaCoding;
        return S::openObject(S::from<&C::key>(&T::key), S::from<&C::label>(&T::label),
                             S::from<&C::marker>(&T::marker), S::from<&C::frameworkKey>(&T::frameworkKey),
                             S::from<&C::versionId, UuidText>(&T::versionId));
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
        using C = PelloraAPIContract::Components::Schemas::ScriptPart;
        namespace S = SchemaCoding;
        return S::openObject(S::from<&C::id>(&T::id), S::from<&C::beat>(&T::beat), S::from<&C::say>(&T::say),
                             S::from<&C::overlay>(&T::overlay), S::from<&C::seconds>(&T::seconds),
                             S::from<&C::start>(&T::start), S::from<&C::origin>(&T::origin),
                             S::from<&C::flags>(&T::flags), S::from<&C::metadata>(&T::metadata));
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
        using C = PelloraAPIContract::Components::Schemas::Script;
        namespace S = SchemaCoding;
        return S::openObject(
            S::from<&C::id, UuidText>(&T::id), S::from<&C::setId, UuidText>(&T::setId),
            S::from<&C::origin>(&T::origin), S::from<&C::parentId, OptionalUuidText>(&T::parentId),
            S::from<&C::sourceIds, UuidTexts>(&T::sourceIds), S::from<&C::framework>(&T::framework),
            S::from<&C::rank>(&T::rank), S::from<&C::best>(&T::best), S::from<&C::state>(&T::state),
            S::from<&C::parts>(&T::parts), S::from<&C::checks>(&T::checks), S::from<&C::text>(&T::text),
            S::from<&C::estimatedSeconds>(&T::estimatedSeconds), S::from<&C::revision>(&T::revision),
            S::from<&C::usedAt, OptionalServiceDate>(&T::usedAt), S::from<&C::metadata>(&T::metadata),
            S::from<&C::createdAt, ServiceDate>(&T::createdAt));
    }
};

// The client's edit of one line: the line's id, its new words and its overlay cue (left
// out when none), under the keys of the edit request's line.
struct ScriptPartEdit {
    QString id;
    QString say;
    std::optional<QString> overlay;
    friend bool operator==(const ScriptPartEdit&, const ScriptPartEdit&) = default;

    static constexpr auto coding()
    {
        using T = ScriptPartEdit;
        using C = PelloraAPIContract::Components::Schemas::EditScript::PartsPayloadPayload;
        namespace S = SchemaCoding;
        return S::openObject(S::from<&C::id>(&T::id), S::from<&C::say>(&T::say), S::from<&C::overlay>(&T::overlay));
    }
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
