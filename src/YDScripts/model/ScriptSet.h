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
// Read as scripts are (Script.h); `count` is a JSON integer 1, 2 or 3 (any other number,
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
    static ScriptCount readFrom(std::int64_t number);
};

// Who chose the frameworks of a set: the service's own cases.
using ScriptChooser = PelloraAPIContract::Components::Schemas::ScriptChooser;

// Why a set failed: the service's own cases.
using ScriptFailure = PelloraAPIContract::Components::Schemas::ScriptFailure;

// One framework used for a set.
struct ScriptPick : SchemaCoding::Value<ScriptPick> {
    QString frameworkKey;
    QUuid versionId;
    std::optional<QString> why; // the service's reason

    static constexpr auto coding()
    {
        using T = ScriptPick;
        using C = PelloraAPIContract::Components::Schemas::ScriptPick;
        namespace S = SchemaCoding;
        return S::openObject(S::from<&C::frameworkKey>(&T::frameworkKey),
                             S::from<&C::versionId, UuidText>(&T::versionId), S::from<&C::why>(&T::why));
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
        using C = PelloraAPIContract::Components::Schemas::ScriptSet;
        namespace S = SchemaCoding;
        return S::openObject(S::from<&C::id, UuidText>(&T::id), S::from<&C::state>(&T::state),
                             S::from<&C::seconds>(&T::seconds), S::from<&C::count, ScriptCountCoding>(&T::count),
                             S::from<&C::picked>(&T::picked), S::from<&C::chosenBy>(&T::chosenBy),
                             S::from<&C::scripts>(&T::scripts), S::from<&C::metadata>(&T::metadata),
                             S::from<&C::createdAt, ServiceDate>(&T::createdAt), S::from<&C::failure>(&T::failure));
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
        using C = PelloraAPIContract::Components::Schemas::ScriptSummary;
        namespace S = SchemaCoding;
        return S::openObject(S::from<&C::id, UuidText>(&T::id), S::from<&C::origin>(&T::origin),
                             S::from<&C::parentId, OptionalUuidText>(&T::parentId),
                             S::from<&C::framework>(&T::framework), S::from<&C::state>(&T::state),
                             S::from<&C::hook>(&T::hook), S::from<&C::estimatedSeconds>(&T::estimatedSeconds),
                             S::from<&C::usedAt, OptionalServiceDate>(&T::usedAt),
                             S::from<&C::createdAt, ServiceDate>(&T::createdAt), S::from<&C::best>(&T::best));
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
        using C = PelloraAPIContract::Components::Schemas::ScriptSetSummary;
        namespace S = SchemaCoding;
        return S::openObject(S::from<&C::id, UuidText>(&T::id), S::from<&C::state>(&T::state),
                             S::from<&C::count, ScriptCountCoding>(&T::count), S::from<&C::chosenBy>(&T::chosenBy),
                             S::from<&C::createdAt, ServiceDate>(&T::createdAt), S::from<&C::scripts>(&T::scripts));
    }
};

// One page of a listing of sets.
struct ScriptSetPage : SchemaCoding::Value<ScriptSetPage> {
    std::vector<ScriptSetSummary> sets; // in the service's order
    // An opaque cursor for the next page, sent back unchanged; none on the last page.
    std::optional<QString> next;

    static constexpr auto coding()
    {
        using C = PelloraAPIContract::Components::Schemas::ScriptSetPage;
        return SchemaCoding::openObject(SchemaCoding::from<&C::sets>(&ScriptSetPage::sets),
                                        SchemaCoding::from<&C::next>(&ScriptSetPage::next));
    }
};

} // namespace YDScripts

YDSCRIPTS_CODING_EXTERN(YDScripts::ScriptSet);
YDSCRIPTS_CODING_EXTERN(YDScripts::ScriptSummary);
YDSCRIPTS_CODING_EXTERN(YDScripts::ScriptSetSummary);
YDSCRIPTS_CODING_EXTERN(YDScripts::ScriptSetPage);
