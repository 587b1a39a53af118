#pragma once
// The look a kit control is drawn with (colours, shadows, font, sizes), so one control
// class can take the look of any screen, and the feedback actions it plays.

#include "design-system/YDDesignSystem/Metrics.h"
#include "platform/ui/Color.h"

#include <QFont>
#include <functional>
#include <optional>

namespace YDControls {

struct ControlSkin {
    ui::Color accent;
    ui::Color switchOff;
    ui::Color knob;
    YDDesignSystem::ShadowLayer knobShadow;
    ui::Color check;
    ui::Color ring;
    ui::Color track;
    std::optional<YDDesignSystem::ShadowLayer> trackShadow;
    ui::Color chosenText;
    ui::Color idleText;
    // The title font for the current traits, so it follows the text size. Main thread.
    std::function<QFont(const ui::TraitCollection&)> font;
    double trackHeight = 0;
    double trackRadius = 0;
    double thumbRadius = 0;

    // The module's default look from an accent and the colour of text on it.
    static ControlSkin system(const ui::Color& accent, const ui::Color& onAccent);
};

struct ControlFeedback {
    // When the selection changes.
    std::function<void()> selection;
    // When the selection lands on a marked detent.
    std::function<void()> detent;

    // A selection signal, and a medium impact for detents; a generator for each signal.
    static ControlFeedback system();
};

} // namespace YDControls
