#include "YDVideoEditor/store/EditorContext.h"

namespace YDVideoEditor {

void EditorContext::learnDurations(const std::vector<QUuid>& ids) const
{
    auto loaded = loadedDurations.lock();
    if (!loaded || !store)
        return;
    for (const QUuid& id : ids) {
        // The store keeps only positive durations, and none once it is dead.
        if (const std::optional<double> duration = loaded->loadedDuration(id))
            store->learnDuration(id, *duration);
    }
}

EditorContext::SliderBinding EditorContext::bindSlider(SliderStep step, std::function<QString(double)> valueText,
                                                       std::function<void(bool)> completion) const
{
    // The change of the drag under way, shared by the three callbacks.
    auto cell = std::make_shared<std::optional<InteractiveChange>>();
    std::weak_ptr<EditorStore> weakStore = store;
    std::weak_ptr<EditorValueReadout> weakReadout = readout;

    SliderBinding binding;
    binding.onBegin = [cell, weakStore] {
        if (auto held = weakStore.lock())
            *cell = held->beginInteractiveChange();
        else
            cell->reset();
    };
    binding.onChange = [cell, weakStore, weakReadout, step, valueText](double value) {
        auto held = weakStore.lock();
        // Something else may have committed the change (a tap elsewhere): then the
        // slider changes nothing and shows nothing.
        if (!held || !*cell || !held->isOpen(**cell))
            return;
        held->updateInteractiveChange(**cell, [&](const YDVideoEditModel::EditProject& project) {
            return step(project, value);
        });
        if (valueText) {
            if (auto shown = weakReadout.lock())
                shown->showValue(valueText(value));
        }
    };
    binding.onEnd = [cell, weakStore, weakReadout, completion] {
        bool changed = false;
        if (*cell) {
            auto held = weakStore.lock();
            if (held && held->isOpen(**cell))
                changed = held->commitInteractiveChange();
        }
        cell->reset();
        if (auto shown = weakReadout.lock())
            shown->scheduleHide();
        if (completion)
            completion(changed);
    };
    return binding;
}

} // namespace YDVideoEditor
