#include "YDControls/ControlSkin.h"

#include "platform/ui/Feedback.h"
#include "platform/ui/Fonts.h"

namespace YDControls {

ControlSkin ControlSkin::system(const ui::Color& accent, const ui::Color& onAccent)
{
    return ControlSkin{
        accent,
        ui::SystemColor::systemFill(),
        ui::Color(Qt::white),
        YDDesignSystem::ShadowLayer{ui::Color::rgba(0, 0, 0, 0.2), 3, 0, 2},
        accent,
        ui::SystemColor::systemGray(),
        ui::SystemColor::tertiarySystemFill(),
        std::nullopt,
        onAccent,
        ui::SystemColor::label(),
        [](const ui::TraitCollection& traits) {
            return ui::scaledFont(ui::systemFont(14, QFont::DemiBold), ui::TextStyle::subheadline, traits);
        },
        36,
        12,
        9,
    };
}

ControlFeedback ControlFeedback::system()
{
    return ControlFeedback{
        [] { ui::SelectionFeedbackGenerator().selectionChanged(); },
        [] { ui::ImpactFeedbackGenerator(ui::ImpactFeedbackGenerator::Style::medium).impactOccurred(); },
    };
}

} // namespace YDControls
