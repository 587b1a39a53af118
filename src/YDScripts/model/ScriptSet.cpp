/*
 * Converts script counts to and from numbers, and arranges scripts for display by descent or by
 * age. Each reading path for a count goes through `scriptCountOf`, so the accepted range is set in
 * one place, and both writing paths go through `scriptNumber`. The arranging functions return
 * copies and leave their input as it was.
 */
#include "YDScripts/model/ScriptSet.h"

#include <QHash>

#include <algorithm>

YDSCRIPTS_CODING_INSTANTIATE(YDScripts::ScriptSet);
YDSCRIPTS_CODING_INSTANTIATE(YDScripts::ScriptSummary);
YDSCRIPTS_CODING_INSTANTIATE(YDScripts::ScriptSetSummary);
YDSCRIPTS_CODING_INSTANTIATE(YDScripts::ScriptSetPage);

namespace YDScripts {

int scriptNumber(ScriptCount count)
{
    switch (count) {
    case ScriptCount::one:
        return 1;
    case ScriptCount::two:
        return 2;
    case ScriptCount::three:
        break;
    }
    // `three` leaves the switch to return here, which also gives the function a result on every
    // path.
    return 3;
}

std::optional<ScriptCount> scriptCountOf(std::int64_t number)
{
    switch (number) {
    case 1:
        return ScriptCount::one;
    case 2:
        return ScriptCount::two;
    case 3:
        return ScriptCount::three;
    default:
        return std::nullopt;
    }
}

ScriptCount ScriptCountCoding::decode(const json::Json& value)
{
    // The number's type is tested first, so 2.0 is refused although its value is in range.
    if (!value.is_number_integer() && !value.is_number_unsigned())
        json::throwExpected("integer 1, 2 or 3", value);
    if (const auto count = scriptCountOf(json::read<std::int64_t>(value)))
        return *count;
    json::throwExpected("integer 1, 2 or 3", value);
}

ScriptCount ScriptCountCoding::readFrom(std::int64_t number)
{
    if (const auto count = scriptCountOf(number))
        return *count;
    throw json::DecodingError("expected integer 1, 2 or 3");
}

json::Json ScriptCountCoding::encode(ScriptCount value)
{
    return scriptNumber(value);
}

void ScriptCountCoding::encodeTo(json::TextWriter& writer, ScriptCount value)
{
    writer.integer(static_cast<std::int64_t>(scriptNumber(value)));
}

// Groups scripts that descend from one another, each group oldest first, with groups in the order
// their first member appears. For A, B (parent A), C (parent B) and D (parent not in the set), the
// roots are A, A, A and D, giving {A, B, C} and {D}.
std::vector<std::vector<Script>> ScriptSet::lineages() const
{
    // All ids are gathered before grouping, so whether a parent belongs to the set does not depend
    // on its position.
    QSet<QUuid> ids;
    ids.reserve(static_cast<qsizetype>(scripts.size()));
    for (const auto& script : scripts)
        ids.insert(script.id);

    QHash<QUuid, QUuid> roots;
    QHash<QUuid, std::size_t> groupOf; // root id to its index in `groups`
    std::vector<std::vector<Script>> groups;
    for (const auto& script : scripts) {
        QUuid root = script.id;
        // A parent already visited hands on its own root, so a chain needs no walk upwards. One
        // not yet visited stands as the root itself, so deeper chains rely on parents being listed
        // before their children.
        if (script.parentId && ids.contains(*script.parentId))
            root = roots.value(*script.parentId, *script.parentId);
        roots.insert(script.id, root);
        auto group = groupOf.find(root);
        if (group == groupOf.end()) {
            // The size is read before the new group is appended, which makes it that group's
            // index.
            group = groupOf.insert(root, groups.size());
            groups.emplace_back();
        }
        groups[*group].push_back(script);
    }
    // Sorting moves scripts only within a group; those with equal times keep the set's order.
    for (auto& group : groups)
        std::stable_sort(group.begin(), group.end(),
                         [](const Script& a, const Script& b) { return a.createdAt < b.createdAt; });
    return groups;
}

std::vector<ScriptSummary> ScriptSetSummary::readyScripts(const std::vector<ScriptSetSummary>& sets)
{
    std::vector<ScriptSummary> ready;
    for (const auto& set : sets)
        for (const auto& script : set.scripts)
            if (script.state == ScriptState::ready)
                ready.push_back(script);
    // The swapped operands put the newest first. Scripts created at the same time keep the order
    // of the sets, then their order within a set.
    std::stable_sort(ready.begin(), ready.end(),
                     [](const ScriptSummary& a, const ScriptSummary& b) { return b.createdAt < a.createdAt; });
    return ready;
}

} // namespace YDScripts
