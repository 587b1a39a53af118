#include "YDVideoEditor/EditorContext.h"

namespace YDVideoEditor {

void EditorContext::learnDurations(const std::vector<QUuid>&) const {}

EditorContext::SliderBinding EditorContext::bindSlider(SliderStep, std::function<QString(double)>,
                                                       std::function<void(bool)>) const
{
    return {};
}

} // namespace YDVideoEditor
