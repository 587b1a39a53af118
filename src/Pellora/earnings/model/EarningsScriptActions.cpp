/*
 * Runs a copy or a record for one script: find it among the usable ones, settle the city, fill the
 * text, then act and report. The steps that change something come after the two early returns, so
 * an unknown script or an unanswered city question leaves no trace. Null collaborators are skipped
 * one by one.
 */
#include "Pellora/earnings/model/EarningsScriptActions.h"

#include "platform/runtime/ThreadSafety.h"

namespace Pellora {

std::optional<EarningsScripts::Script> EarningsScriptActions::usableScript(const QString& scriptId,
                                                                          const PelloraCore::Affiliate& affiliate)
{
    // The loop owns the vector it walks, so moving a script out of it leaves the affiliate's list
    // as it was.
    for (auto& script : EarningsScripts::usableScripts(affiliate.scripts(), affiliate.referredFirstMonthBonusPercent()))
        if (script.id == scriptId)
            return std::move(script);
    return std::nullopt;
}

std::optional<EarningsScriptRequest> EarningsScriptActions::perform(Action action, const QString& scriptId,
                                                                    const PelloraCore::Affiliate& affiliate) const
{
    runtime::assertMainThread("EarningsScriptActions::perform");
    const auto script = usableScript(scriptId, affiliate);
    if (!script)
        return std::nullopt;
    const std::optional<QString> city = cityStore ? cityStore->city() : std::nullopt;
    // Only a script with the placeholder needs an answer; others go on without a city. The
    // question carries the action, so it can be performed again once a city is kept.
    if (!city && script->script.contains(QLatin1String("{city}")))
        return EarningsScriptRequest::askCity({.scriptId = scriptId, .then = action});

    const auto filled =
        EarningsScripts::fill(script->script, city, affiliate.code(), affiliate.referredFirstMonthBonusPercent());
    std::optional<EarningsScriptRequest> result;
    if (action == Action::copy) {
        result = EarningsScriptRequest::copy(filled.text);
    } else {
        if (recordedScripts)
            recordedScripts->markRecorded(scriptId);
        if (router)
            router->record();
    }
    // Reported once; whatever the service answers changes nothing here.
    if (auto client = affiliateClient)
        runtime::spawnOnMain([client, scriptId, action]() -> runtime::Task<void> {
            // The closure holds its own copies, so the report needs neither this object nor the
            // caller's string.
            co_await client->useScript(scriptId, action);
        });
    return result;
}

} // namespace Pellora
