/*
 * Computes a script's texts on demand and turns button taps and city answers into requests for the
 * screen. Nothing computed is kept: the affiliate, the script id and the actions are fixed at
 * construction, and the city lives in the shared store.
 */
#include "Pellora/earnings/EarningsScriptViewModel.h"

#include "Pellora/earnings/model/EarningsWording.h"
#include "platform/runtime/ThreadSafety.h"

namespace Pellora {

EarningsScriptViewModel::EarningsScriptViewModel(PelloraCore::Affiliate affiliate, QString scriptId,
                                                 EarningsScriptActions actions)
    : affiliate_(std::move(affiliate)), scriptId_(std::move(scriptId)), actions_(std::move(actions))
{
}

std::optional<EarningsScriptViewModel::Content> EarningsScriptViewModel::content(const std::optional<QString>& city) const
{
    // The position counts usable scripts only, so the list is filtered before the search. A match
    // at index 2 of 12 gives position 3 of 12.
    const auto usable = EarningsScripts::usableScripts(affiliate_.scripts(), affiliate_.referredFirstMonthBonusPercent());
    const auto found = std::find_if(usable.begin(), usable.end(), [this](const auto& s) { return s.id == scriptId_; });
    if (found == usable.end())
        return std::nullopt;
    const auto& script = *found;
    // showsCity looks at the unfilled template, since filling replaces the placeholder; it is
    // therefore true even while no city is known.
    return Content{
        .position = EarningsWording::position(std::int64_t(found - usable.begin()) + 1, std::int64_t(usable.size())),
        .length = EarningsWording::aboutLengthTag(script.category, script.seconds),
        .lengthLabel = EarningsWording::lengthSpoken(script.category, script.seconds),
        .title = script.title,
        .script = EarningsScripts::fill(script.script, city, affiliate_.code(), affiliate_.referredFirstMonthBonusPercent())
                      .quoted(),
        .city = city,
        .showsCity = script.script.contains(QLatin1String("{city}")),
        .tip = script.tip,
    };
}

void EarningsScriptViewModel::perform(EarningsScriptActions::Action action)
{
    runtime::assertMainThread("EarningsScriptViewModel::perform");
    if (auto request = actions_.perform(action, scriptId_, affiliate_))
        requestSubject_.send(std::move(*request));
}

void EarningsScriptViewModel::changeCity() const
{
    // With no follow-up action, useCity stops once the city is stored.
    requestSubject_.send(EarningsScriptRequest::askCity({.scriptId = scriptId_, .then = std::nullopt}));
}

std::optional<QString> EarningsScriptViewModel::city() const
{
    return actions_.cityStore ? actions_.cityStore->city() : std::nullopt;
}

std::optional<EarningsScripts::Filled> EarningsScriptViewModel::firstLine(const QString& city,
                                                                          const EarningsCityQuestion& question) const
{
    // Looks up the script named in the question and cleans the city as useCity does, so the
    // preview matches what would be kept.
    const auto script = EarningsScriptActions::usableScript(question.scriptId, affiliate_);
    if (!script)
        return std::nullopt;
    return EarningsScripts::cityLine(script->script, EarningsScripts::cleanCity(city), affiliate_.code(),
                                     affiliate_.referredFirstMonthBonusPercent())
        .quoted();
}

void EarningsScriptViewModel::useCity(const QString& city, const EarningsCityQuestion& question)
{
    runtime::assertMainThread("EarningsScriptViewModel::useCity");
    // A city that cleans to nothing ends here: the stored city stays and the waiting action does
    // not run.
    const auto cleaned = EarningsScripts::cleanCity(city);
    if (!cleaned || !actions_.cityStore)
        return;
    // Stored before the action runs, so the action finds the new city in the store it shares.
    actions_.cityStore->setCity(cleaned);
    if (!question.then)
        return;
    if (auto request = actions_.perform(*question.then, question.scriptId, affiliate_))
        requestSubject_.send(std::move(*request));
}

} // namespace Pellora
