/*
 * Turns a clip level, playback speed or loudness, into the texts, scale and presets of its
 * controls, and builds the two rows that set it. A drag goes through the context's slider binding,
 * whose read-out moves the preset mark as well as giving the text. A preset tap moves the slider
 * and then goes to the caller's callback. Both paths use the same preset list, so a segment index
 * is also an index into that list.
 */
#include "YDVideoEditor/panels/ClipLevel.h"

#include "YDVideoEditor/host/EditorFormatting.h"

#include <QPointer>
#include <cmath>

namespace YDVideoEditor {



namespace clipLevel {

QString sliderTitle(ClipLevel level)
{
    return level == ClipLevel::speed ? QStringLiteral("Playback speed") : QStringLiteral("Loudness");
}

QString valueText(ClipLevel level, double value)
{
    return level == ClipLevel::speed ? multiplierText(value) : percentText(value);
}

SliderScale scale(ClipLevel level)
{
    auto format = [level](double v) { return valueText(level, v); };
    return level == ClipLevel::speed ? SliderScale::speed(format, {1}) : SliderScale::linear(0, 2, format, {1});
}

const std::vector<double>& presets(ClipLevel level)
{
    static const std::vector<double> speeds{0.5, 1, 1.25, 1.5, 2, 3};
    static const std::vector<double> volumes{0, 0.5, 1, 1.5, 2};
    return level == ClipLevel::speed ? speeds : volumes;
}

QString presetText(ClipLevel level, double value)
{
    if (level == ClipLevel::volume && value == 0)
        return QStringLiteral("Mute");
    return valueText(level, value);
}

std::optional<int> presetIndex(ClipLevel level, double value)
{
    const auto& list = presets(level);
    // The match is exact: for speed, 1.25 gives index 2, while a dragged 1.26 gives nothing and so
    // leaves no preset marked.
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i] == value)
            return int(i);
    return std::nullopt;
}

QString hudText(ClipLevel level, const std::optional<YDVideoEditModel::EditClip>& clip, int count, double value)
{
    if (level == ClipLevel::volume)
        return percentText(value);
    if (clip) {
        // A 6 second stretch at speed 2 reads 3.0s; the floor of 0 keeps a reversed range from
        // showing a negative length.
        const double length = std::max(0.0, (clip->outPoint - clip->inPoint) / value);
        return multiplierText(value) + QStringLiteral(" · ") + QString::asprintf("%.1fs", length);
    }
    return multiplierText(value) + QStringLiteral(" · ") + QString::number(count) + QStringLiteral(" clips");
}

ClipLevelRows makeRows(ClipLevel level, std::function<QString(double)> hudText, EditorContext::SliderStep step,
                       std::function<void(bool)> onEnd, std::function<void(double)> onPreset, double value,
                       const EditorContext& context)
{
    auto* slider = new PanelSliderRow(sliderTitle(level), scale(level), value, context.theme);
    std::vector<QString> texts;
    for (double preset : presets(level))
        texts.push_back(presetText(level, preset));
    auto* segments = new PanelSegmentRow(std::nullopt, texts, context.theme, presetIndex(level, value));
    // The detent sits at level 1, which is index 1 among the speeds and index 2 among the volumes.
    segments->control()->setDetentIndex(presetIndex(level, 1));
    // Each row's callback reaches the other row through a QPointer, which turns null when that row
    // is deleted, so either may go first.
    QPointer<PanelSliderRow> weakSlider = slider;
    QPointer<PanelSegmentRow> weakSegments = segments;
    segments->onSelect = [level, weakSlider, onPreset](int index) {
        const double preset = presets(level)[std::size_t(index)];
        if (weakSlider)
            weakSlider->setValue(preset);
        if (onPreset)
            onPreset(preset);
    };
    // The read-out also moves the preset mark with the drag.
    auto readout = [level, hudText, weakSegments](double v) {
        if (weakSegments)
            weakSegments->control()->select(presetIndex(level, v), true);
        return hudText ? hudText(v) : QString();
    };
    const EditorContext::SliderBinding binding = context.bindSlider(std::move(step), readout, std::move(onEnd));
    slider->onBegin = binding.onBegin;
    slider->onChange = binding.onChange;
    slider->onEnd = binding.onEnd;
    return {slider, segments};
}

} // namespace clipLevel

} // namespace YDVideoEditor
