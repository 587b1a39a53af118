/*
 * Keeps the choice as one State value: toggle, pickForMe and setExtra copy the current state, edit
 * the copy and send it whole, so subscribers get complete states. Ticks and typed values are held
 * apart, which is how values outlive an untick; isComplete and picks join them again through the
 * framework definitions. done takes one state, checks it and hands its picks to the callback.
 */
#include "YDScripts/setup/FrameworkChoiceViewModel.h"

#include <algorithm>

namespace YDScripts {

namespace {

const ScriptFrameworkDefinition* findFramework(const std::vector<ScriptFrameworkDefinition>& frameworks,
                                               const QString& key)
{
    const auto it = std::find_if(frameworks.begin(), frameworks.end(),
                                 [&](const ScriptFrameworkDefinition& framework) { return framework.key == key; });
    // Points into the caller's vector, so the result is good only while that vector is alive and
    // unchanged.
    return it == frameworks.end() ? nullptr : &*it;
}

} // namespace

bool FrameworkChoiceViewModel::State::isComplete() const
{
    // With nothing ticked the loop does not run and the choice counts as complete, which lets
    // "Pick for Me" through done().
    for (const auto& key : ticked) {
        const ScriptFrameworkDefinition* framework = findFramework(frameworks, key);
        if (!framework)
            return false;
        const auto values = extras.find(key);
        for (const auto& field : framework->extras) {
            if (!field.required)
                continue;
            if (values == extras.end())
                return false;
            const auto value = values->second.find(field.key);
            // A text of spaces gets past setExtra but fails here, because trimmed() leaves nothing
            // of it.
            if (value == values->second.end() || !trimmed(value->second))
                return false;
        }
    }
    return true;
}

std::vector<ScriptFrameworkPick> FrameworkChoiceViewModel::State::picks() const
{
    std::vector<ScriptFrameworkPick> picks;
    for (const auto& key : ticked) {
        const ScriptFrameworkDefinition* framework = findFramework(frameworks, key);
        if (!framework)
            continue;
        ScriptFieldValues kept;
        if (const auto values = extras.find(key); values != extras.end()) {
            for (const auto& entry : values->second) {
                const QString& fieldKey = entry.first;
                // `chosen` can bring in values for fields the framework does not declare; they
                // stay in the state and are dropped here.
                const bool declared = std::any_of(framework->extras.begin(), framework->extras.end(),
                                                  [&](const ScriptField& field) { return field.key == fieldKey; });
                if (!declared)
                    continue;
                if (auto cleaned = trimmed(entry.second))
                    kept.emplace(fieldKey, std::move(*cleaned));
            }
        }
        ScriptFrameworkPick pick;
        pick.key = key;
        if (!kept.empty())
            pick.extras = std::move(kept);
        picks.push_back(std::move(pick));
    }
    return picks;
}

FrameworkChoiceViewModel::FrameworkChoiceViewModel(std::vector<ScriptFrameworkDefinition> frameworks,
                                                   std::vector<ScriptFrameworkPick> chosen,
                                                   std::function<void(std::vector<ScriptFrameworkPick>)> onDone)
    : onDone_(std::move(onDone))
{
    State first;
    for (auto& pick : chosen) {
        // The lookup reads the parameter, so the frameworks can be moved into the state only after
        // this loop.
        if (!findFramework(frameworks, pick.key))
            continue;
        first.ticked.push_back(pick.key);
        if (pick.extras)
            first.extras.insert_or_assign(pick.key, std::move(*pick.extras));
        else
            first.extras.erase(pick.key);
    }
    first.frameworks = std::move(frameworks);
    state_.send(std::move(first));
}

void FrameworkChoiceViewModel::toggle(const QString& frameworkKey)
{
    State next = state();
    // Unticking is tested first, so the limit cannot block it: with three ticked, a ticked key
    // still comes off, while a fourth key returns without sending a state.
    if (const auto index = next.ticked.indexOf(frameworkKey); index >= 0) {
        next.ticked.removeAt(index);
    } else {
        if (next.ticked.size() >= tickLimit || !findFramework(next.frameworks, frameworkKey))
            return;
        next.ticked.push_back(frameworkKey);
    }
    setState(std::move(next));
}

void FrameworkChoiceViewModel::pickForMe()
{
    State next = state();
    next.ticked.clear();
    setState(std::move(next));
}

void FrameworkChoiceViewModel::setExtra(std::optional<ScriptFieldValue> value, const QString& fieldKey,
                                        const QString& frameworkKey)
{
    State next = state();
    // Makes an empty map for a framework that had none, even when erasing; picks() then still
    // leaves extras unset.
    ScriptFieldValues& values = next.extras[frameworkKey];
    if (!value || isEmpty(*value))
        values.erase(fieldKey);
    else
        values.insert_or_assign(fieldKey, std::move(*value));
    setState(std::move(next));
}

void FrameworkChoiceViewModel::done()
{
    const State current = state();
    if (current.isComplete() && onDone_)
        onDone_(current.picks());
}

} // namespace YDScripts
