#pragma once
// Script sets: one request writes a set of one to three scripts together (`ScriptSet`,
// with the frameworks picked for it); sets and scripts are listed without their lines
// as summaries (`ScriptSetSummary`, `ScriptSummary`), a page at a time
// (`ScriptSetPage`). Two functions over them: `ScriptSet::lineages` groups a set's
// scripts by the written script each rewrite or remix goes back to, and
// `ScriptSetSummary::readyScripts` lists the ready scripts of several sets newest first.
//
//   for (const auto& lineage : set.lineages()) ... one card, oldest version first ...
//   const auto used = lastUsedScriptId(ScriptSetSummary::readyScripts(context.sets));
//
// JSON as for scripts (Script.h); `count` is a JSON integer 1, 2 or 3 (any other number,
// or a text, fails). Plain values: copy them to any thread.

#include "YDScripts/model/Script.h"
#include "YDScripts/model/ScriptCoding.h"
#include "YDScripts/model/ScriptJSON.h"
#include "service-contract/SchemaCoding/SchemaCoding.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <optional>
#include <vector>

namespace YDScripts {

// How many scripts a set holds: one, two, three in that order.
enum class ScriptCount { one, two, three };
// 1, 2 or 3.
int scriptNumber(ScriptCount count);
// The count of 1, 2 or 3; none for any other number.
std::optional<ScriptCount> scriptCountOf(std::int64_t number);

struct ScriptCountCoding {
    static ScriptCount decode(const json::Json& value);
    static json::Json encode(ScriptCount value);
    static void encodeTo(json::TextWriter& writer, ScriptCount value);
};

// Who chose the frameworks of a set.
enum class ScriptChooser { server, creator };
constexpr auto schemaEnumeration(ScriptChooser)
{
    return SchemaCoding::enumeration("ScriptChooser", "server", "creator");
}

// Why a set failed.
enum class ScriptFailure { unanswered, unavailable, blocked, timedOut };
constexpr auto schemaEnumeration(ScriptFailure)
{
    return SchemaCoding::enumeration("ScriptFailure", "unanswered", "unavailable", "blocked", "timed_out");
}

// One framework used for a set.
struct ScriptPick : SchemaCoding::Value<ScriptPick> {
    QString frameworkKey;
    QUuid versionId;
    std::optional<QString> why; // the service's reason

    static constexpr auto coding()
    {
        using T = ScriptPick;
        namespace S = SchemaCoding;
        return S::openObject(S::field("frameworkKey", &T::frameworkKey),
                             S::codedField<UuidText>("versionId", &T::versionId), S::field("why", &T::why));
    }
};

struct ScriptSet : SchemaCoding::Value<ScriptSet> {
    QUuid id; // chosen by the client when it asks for a new set
    ScriptState state = ScriptState::writing;
    std::int64_t seconds = 0; // a length the service gives for the set
    ScriptCount count = ScriptCount::three;
    std::vector<ScriptPick> picked;
    ScriptChooser chosenBy = ScriptChooser::server;
    // Later rewrites and remixes included, in the service's order.
    std::vector<Script> scripts;
    ScriptMetadata metadata;
    QDateTime createdAt;
    std::optional<ScriptFailure> failure; // only of a failed set

    // The scripts grouped by their lineage: the written script at the root and every
    // rewrite or remix whose chain of parents leads to it. Groups in the order their
    // first script appears; each group sorted by `createdAt`, oldest first (stable).
    // The walk knows only what it met: a script met before its parent takes the
    // parent's id as its root, whatever the parent's own root turns out to be. A parent
    // outside the set starts a group of its own.
    std::vector<std::vector<Script>> lineages() const;

    static constexpr auto coding()
    {
        using T = ScriptSet;
        namespace S = SchemaCoding;
        return S::openObject(S::codedField<UuidText>("id", &T::id), S::field("state", &T::state),
                             S::field("seconds", &T::seconds), S::codedField<ScriptCountCoding>("count", &T::count),
                             S::field("picked", &T::picked), S::field("chosenBy", &T::chosenBy),
                             S::field("scripts", &T::scripts), S::field("metadata", &T::metadata),
                             S::codedField<ServiceDate>("createdAt", &T::createdAt), S::field("failure", &T::failure));
    }
};

// The list form of a script.
struct ScriptSummary : SchemaCoding::Value<ScriptSummary> {
    QUuid id;
    ScriptOrigin origin = ScriptOrigin::written;
    std::optional<QUuid> parentId;
    ScriptFrameworkRef framework;
    ScriptState state = ScriptState::writing;
    std::optional<QString> hook; // its opening line
    std::optional<double> estimatedSeconds;
    std::optional<QDateTime> usedAt;
    QDateTime createdAt;
    bool best = false;

    static constexpr auto coding()
    {
        using T = ScriptSummary;
        namespace S = SchemaCoding;
        return S::openObject(S::codedField<UuidText>("id", &T::id), S::field("origin", &T::origin),
                             S::codedField<OptionalUuidText>("parentId", &T::parentId),
                             S::field("framework", &T::framework), S::field("state", &T::state),
                             S::field("hook", &T::hook), S::field("estimatedSeconds", &T::estimatedSeconds),
                             S::codedField<OptionalServiceDate>("usedAt", &T::usedAt),
                             S::codedField<ServiceDate>("createdAt", &T::createdAt), S::field("best", &T::best));
    }
};

// The list form of a set.
struct ScriptSetSummary : SchemaCoding::Value<ScriptSetSummary> {
    QUuid id;
    ScriptState state = ScriptState::writing;
    ScriptCount count = ScriptCount::three;
    ScriptChooser chosenBy = ScriptChooser::server;
    QDateTime createdAt;
    std::vector<ScriptSummary> scripts; // in the service's order

    // The ready scripts of all the sets, set by set in the given order, sorted by
    // `createdAt`, newest first (stable: equal dates keep that order). Main thread.
    static std::vector<ScriptSummary> readyScripts(const std::vector<ScriptSetSummary>& sets);

    static constexpr auto coding()
    {
        using T = ScriptSetSummary;
        namespace S = SchemaCoding;
        return S::openObject(S::codedField<UuidText>("id", &T::id), S::field("state", &T::state),
                             S::codedField<ScriptCountCoding>("count", &T::count), S::field("chosenBy", &T::chosenBy),
                             S::codedField<ServiceDate>("createdAt", &T::createdAt), S::field("scripts", &T::scripts));
    }
};

// One page of a listing of sets.
struct ScriptSetPage : SchemaCoding::Value<ScriptSetPage> {
    std::vector<ScriptSetSummary> sets; // in the service's order
    // An opaque cursor for the next page, sent back unchanged; none on the last page.
    std::optional<QString> next;

    static constexpr auto coding()
    {
        return SchemaCoding::openObject(SchemaCoding::field("sets", &ScriptSetPage::sets),
                                        SchemaCoding::field("next", &ScriptSetPage::next));
    }
};

} // namespace YDScripts

YDSCRIPTS_CODING_EXTERN(YDScripts::ScriptSet);
YDSCRIPTS_CODING_EXTERN(YDScripts::ScriptSummary);
YDSCRIPTS_CODING_EXTERN(YDScripts::ScriptSetSummary);
YDSCRIPTS_CODING_EXTERN(YDScripts::ScriptSetPage);
