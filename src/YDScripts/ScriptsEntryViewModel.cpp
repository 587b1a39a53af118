#include "YDScripts/ScriptsEntryViewModel.h"

#include <QJsonValue>

namespace YDScripts {

std::optional<QString> ProductContext::name() const
{
    const QJsonValue value = fields.value(QStringLiteral("name"));
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

std::optional<QString> ScriptsEntryViewModel::State::lastUsedScriptId() const
{
    const SavedScript* last = nullptr;
    for (const auto& set : sets)
        for (const auto& script : set.scripts)
            if (script.isReady && script.usedAt && (!last || *script.usedAt > *last->usedAt))
                last = &script;
    return last ? std::optional<QString>(last->id) : std::nullopt;
}

int ScriptsEntryViewModel::State::moreSavedCount() const
{
    const auto last = lastUsedScriptId();
    int count = 0;
    for (const auto& set : sets)
        for (const auto& script : set.scripts)
            if (script.isReady && script.id != last)
                ++count;
    return count;
}

ScriptsEntryViewModel::ScriptsEntryViewModel(std::optional<QString> brandName, std::shared_ptr<ScriptsAPI> api,
                                             std::shared_ptr<ScriptsPreferences> preferences,
                                             DescribeFailure describeFailure, std::shared_ptr<ScriptsRouting> router)
    : brandName(std::move(brandName)), api(std::move(api)), preferences(std::move(preferences)),
      describeFailure(std::move(describeFailure)), router(std::move(router))
{
}

void ScriptsEntryViewModel::start()
{
    if (std::exchange(started_, true))
        return;
    State next = state();
    next.count = preferences ? preferences->scriptCount() : std::nullopt;
    // No script operations of the service reach this application yet.
    next.load = Load::unavailable();
    setState(std::move(next));
}

void ScriptsEntryViewModel::editProduct() {}

void ScriptsEntryViewModel::showSaved() {}

void ScriptsEntryViewModel::write() {}

} // namespace YDScripts
