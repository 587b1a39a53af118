#include "YDControls/ControlSkin.h"

#include "platform/haptics/FeedbackEngine.h"
#include "platform/ui/Fonts.h"

namespace YDControls {

ControlSkin ControlSkin::system(const ui::Color& accent, const ui::Color& onAccent)
{
    return ControlSkin{
        .accent = accent,
        .switchOff = ui::SystemColor::systemFill(),
        .knob = ui::Color(Qt::white),
        .knobShadow = YDDesignSystem::ShadowLayer{ui::Color::rgba(0, 0, 0, 0.2), 3, 0, 2},
        .check = accent,
        .ring = ui::SystemColor::systemGray(),
        .track = ui::SystemColor::tertiarySystemFill(),
        .trackShadow = std::nullopt,
        .chosenText = onAccent,
        .idleText = ui::SystemColor::label(),
        .font =
            [](const ui::TraitCollection& traits) {
                return ui::scaledFont(ui::systemFont(14, QFont::DemiBold), ui::TextStyle::subheadline, traits);
            },
        .trackHeight = 36,
        .trackRadius = 12,
        .thumbRadius = 9,
        .toggle = {},
        .segments = {},
    };
}

ControlFeedback ControlFeedback::system()
{
    return ControlFeedback{
        [] { haptics::systemFeedbackEngine()->makeSelection()->selectionChanged(); },
        [] { haptics::systemFeedbackEngine()->makeImpact(haptics::ImpactStyle::medium)->impactOccurred(1.0); },
    };
}

} // namespace YDControls
