#pragma once
// The look a kit control is drawn with (colours, shadows, font, sizes), so one control
// class can take the look of any screen, and the feedback actions it plays.

#include "design-system/YDDesignSystem/Metrics.h"
#include "platform/ui/Color.h"

#include <QFont>
#include <functional>
#include <optional>

namespace YDControls {

// The toggle's geometry and strokes.
struct SwitchMetrics {
    double knobWidth = 27;
    double knobHeight = 27;
    // The knob stretches to this width while pressed.
    double pressedKnobWidth = 33;
    double knobInset = 2;
    double glyphSize = 14;
    double checkStroke = 2.1;
    double ringStroke = 1.75;
    // A finger moving less than this is still a tap.
    double tapSlop = 4;
    double minimumTouchHeight = 44;
    double disabledAlpha = 0.4;
};

// The segmented control's geometry and the looks of its segments.
struct SegmentMetrics {
    double trackInset = 4;  // track to segments
    double spacing = 4;     // between segments
    double labelInset = 4;  // segment to label
    double stackedRowHeight = 46;
    // Around each title when the control asks for its natural width.
    double titlePadding = 16;
    // A side-by-side row is the track's height less this.
    double sideBySideRowShrink = 8;
    double minimumTouchHeight = 44;
    double unavailableAlpha = 0.38;
    double pressedAlpha = 0.7;
    double pressedScale = 0.96;
};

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
    SwitchMetrics toggle;
    SegmentMetrics segments;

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
