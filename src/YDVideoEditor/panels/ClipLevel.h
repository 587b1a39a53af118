#pragma once
// The two per-clip levels set with a slider and presets: playback speed and loudness.
// Each carries its slider's title, scale and detent, its presets with their texts and
// the read-out text while it changes, and builds the slider and preset rows wired to the
// store as one interactive change per drag. Main thread.

#include "YDVideoEditor/store/EditorContext.h"
#include "YDVideoEditor/host/ExportProgressViews.h"
#include "YDVideoEditor/panels/PanelRows.h"

#include <optional>
#include <vector>

namespace YDVideoEditor {

enum class ClipLevel { speed, volume };

struct ClipLevelRows {
    PanelSliderRow* slider;
    PanelSegmentRow* presets;
};

namespace clipLevel {

QString sliderTitle(ClipLevel level);
SliderScale scale(ClipLevel level);
const std::vector<double>& presets(ClipLevel level);
QString presetText(ClipLevel level, double value);
QString valueText(ClipLevel level, double value);
// The read-out: volume as a percentage; speed with the single clip's length at that
// speed, or with the number of clips.
QString hudText(ClipLevel level, const std::optional<YDVideoEditModel::EditClip>& clip, int count, double value);
// The first preset exactly equal to `value`.
std::optional<int> presetIndex(ClipLevel level, double value);

ClipLevelRows makeRows(ClipLevel level, std::function<QString(double)> hudText, EditorContext::SliderStep step,
                       std::function<void(bool)> onEnd, std::function<void(double)> onPreset, double value,
                       const EditorContext& context);

} // namespace clipLevel

} // namespace YDVideoEditor
