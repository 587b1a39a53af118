// The scripts look: the picked colour softened in the dark, the radii, control feedback
// played through the haptics, and icons that stay sharp at every text size.

#include "Pellora/scripts/PelloraScriptsLook.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "PelloraUI/tokens/PelloraSymbol.h"
#include "YDScripts/views/ScriptsButton.h"
#include "platform/ui/Traits.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <QFontMetricsF>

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


// The count menu's chevron and a line's cue are drawn as tall as a caption line, so at the
// largest text size three to four times their own height. Each button draws its icon as the
// same icon drawn at that size would look (it was blown up from one pixel a point into
// blocks), and the icon keeps its own size in points where it is drawn unscaled.
TEST(ScriptsWiring, IconsThatFollowTheTextSizeStaySharpAtTheLargest)
{
    const YDDesignSystem::ComponentTheme theme(PelloraUI::PelloraPalette::lightProvider());
    const auto look = PelloraScriptsLook::style(theme, [](PelloraUI::PelloraHaptic) {});
    ui::updateSystemSettings(
        [](ui::SystemSettings& s) { s.textSize = ui::ContentSizeCategory::accessibilityExtraExtraExtraLarge; });
    struct Case {
        const char* name;
        QImage icon;
        PelloraUI::PelloraSymbol symbol;
        PelloraUI::PelloraSymbolSize size;
    };
    const std::vector<Case> cases = {
        {"menu", look.icons.menu, PelloraUI::PelloraSymbol::expand, PelloraUI::PelloraSymbolSize::tiny},
        {"cue", look.icons.cue, PelloraUI::PelloraSymbol::overlays, PelloraUI::PelloraSymbolSize::small},
    };
    for (const Case& each : cases) {
        EXPECT_DOUBLE_EQ(each.icon.height() / each.icon.devicePixelRatio(),
                         PelloraUI::PelloraSymbols::pointSize(each.size, ui::TraitCollection{}))
            << each.name;
        ui::View window;
        ui::test::showWindow(&window, QSize(200, 200));
        const double tall = QFontMetricsF(ui::scaledFont(look.fonts.caption, ui::TextStyle::caption1,
                                                         ui::traitCollection(&window)))
                                .height();
        ASSERT_GT(tall, 2.5 * each.icon.height() / each.icon.devicePixelRatio()) << each.name;
        const auto button = [&](QImage icon) {
            YDScripts::ScriptsButton::Configuration config;
            config.image = std::move(icon);
            config.imageFont = look.fonts.caption;
            config.foreground = ui::Color(QColor(0, 0, 0));
            config.contentInsets = ui::EdgeInsets{0, 0, 0, 0};
            auto* made = new YDScripts::ScriptsButton(std::move(config));
            made->setParent(&window);
            ui::setFrame(made, QRectF(0, 0, 160, 160));
            made->show();
            return made;
        };
        // The same icon drawn at the height it is shown at, one pixel a pixel.
        QImage sharp = PelloraUI::PelloraSymbols::image(each.symbol, each.size, ui::TraitCollection{},
                                                        tall / PelloraUI::PelloraSymbols::pointSize(each.size, {}));
        sharp.setDevicePixelRatio(sharp.height() / tall);
        auto* drawn = button(each.icon);
        const QImage shown = ui::test::render(drawn);
        delete drawn;
        auto* expected = button(sharp);
        const QImage wanted = ui::test::render(expected);
        ASSERT_EQ(shown.size(), wanted.size());
        double difference = 0;
        double ink = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) {
                const int a = qGray(shown.pixel(x, y));
                const int b = qGray(wanted.pixel(x, y));
                difference += std::abs(a - b);
                ink += 255 - b;
            }
        ASSERT_GT(ink, 0) << each.name;
        EXPECT_LT(difference / ink, 0.03) << each.name << ": " << difference / ink;
    }
    ui::updateSystemSettings([](ui::SystemSettings& s) { s = ui::SystemSettings{}; });
}
