// The scripts look: the picked colour softened in the dark, the radii, and control
// feedback played through the haptics.

#include "Pellora/scripts/PelloraScriptsLook.h"
#include "PelloraUI/tokens/PelloraPalette.h"

#include <gtest/gtest.h>

using namespace Pellora;

TEST(ScriptsWiring, PickedColourIsSoftenedInTheDark)
{
    for (const auto& provider : {PelloraUI::PelloraPalette::lightProvider(), PelloraUI::PelloraPalette::darkProvider()}) {
        const YDDesignSystem::ComponentTheme theme(provider);
        std::vector<PelloraUI::PelloraHaptic> played;
        const auto look = PelloraScriptsLook::style(theme, [&](PelloraUI::PelloraHaptic haptic) { played.push_back(haptic); });
        const QColor highlighter = PelloraUI::PelloraColors::highlighter(theme.state().colors).qColor(ui::TraitCollection{});
        ui::TraitCollection dark;
        dark.userInterfaceStyle = ui::UserInterfaceStyle::dark;
        EXPECT_EQ(look.colors.picked.qColor(ui::TraitCollection{}), highlighter);
        EXPECT_NEAR(look.colors.picked.qColor(dark).alphaF(), 0.28, 0.01);
        EXPECT_EQ(look.cornerRadius, 10);
        look.controlFeedback.selection();
        look.controlFeedback.detent();
        EXPECT_EQ(played, (std::vector<PelloraUI::PelloraHaptic>{PelloraUI::PelloraHaptic::tick, PelloraUI::PelloraHaptic::detent}));
    }
}

