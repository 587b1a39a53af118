#include "design-system/YDDesignSystem/ThemeProvider.h"
#include "TestPalette.h"

#include <gtest/gtest.h>

namespace {

using namespace YDDesignSystem;

TEST(AppThemeTest, RawValuesAreExact)
{
    EXPECT_EQ(appThemeFromRaw("dark"), AppTheme::dark);
    EXPECT_EQ(appThemeFromRaw("Dark"), std::nullopt);
    EXPECT_EQ(appThemeFromRaw(""), std::nullopt);
    json::Json encoded = AppTheme::light;
    EXPECT_EQ(json::dump(encoded), "\"light\"");
    EXPECT_EQ(json::parse("\"system\"").get<AppTheme>(), AppTheme::system);
    EXPECT_THROW((void)json::parse("\"DARK\"").get<AppTheme>(), json::DecodingError);
    EXPECT_THROW((void)json::parse("2").get<AppTheme>(), json::DecodingError);
    EXPECT_EQ(allAppThemes.size(), 3u);
}

TEST(ColorTokensTest, DomainColoursReadClearUntilWritten)
{
    ColorTokens tokens = test::TestPalette().colorTokens(AppTheme::light);
    EXPECT_EQ(tokens.domainColor("pellora.tint"), ui::Color::clear());
    tokens.setDomainColor("pellora.tint", QColor(Qt::red));
    EXPECT_EQ(tokens.domainColor("pellora.tint"), ui::Color(QColor(Qt::red)));
    tokens.setDomainColor("pellora.tint", QColor(Qt::green));
    EXPECT_EQ(tokens.domainColor("pellora.tint"), ui::Color(QColor(Qt::green)));
    tokens.modifyDomainColor("pellora.dialog", [](ui::Color& c) { c = c.withAlphaComponent(0.5); });
    EXPECT_EQ(tokens.domainColor("pellora.dialog").qColor(ui::TraitCollection{}).alpha(), 128);
}

TEST(ColorTokensTest, CoreDescriptorsListTheFixedTokensInOrder)
{
    const auto& descriptors = ColorTokens::coreTokenDescriptors();
    ASSERT_EQ(descriptors.size(), 26u);
    EXPECT_EQ(descriptors[10].name, "Primary Text");
    EXPECT_EQ(descriptors[10].keyPath, &ColorTokens::textPrimary);
    ColorTokens tokens = test::TestPalette().colorTokens(AppTheme::light);
    const ColorTokens before = tokens;
    tokens.*descriptors[25].keyPath = QColor(1, 2, 3);
    EXPECT_EQ(tokens.successMuted, ui::Color(QColor(1, 2, 3)));
    tokens.successMuted = before.successMuted;
    EXPECT_EQ(tokens, before);
}

TEST(ThemeStateTest, AppearanceFollowsTheThemeOrTheSystem)
{
    const auto palette = test::TestPalette();
    ui::TraitCollection dark, light;
    dark.userInterfaceStyle = ui::UserInterfaceStyle::dark;
    const ThemeState system(AppTheme::system, palette.colorTokens(AppTheme::system));
    const ThemeState lightState(AppTheme::light, palette.colorTokens(AppTheme::light));
    const ThemeState darkState(AppTheme::dark, palette.colorTokens(AppTheme::dark));
    EXPECT_TRUE(system.isDarkAppearance(dark));
    EXPECT_FALSE(system.isDarkAppearance(light));
    EXPECT_FALSE(lightState.isDarkAppearance(dark));
    EXPECT_TRUE(darkState.isDarkAppearance(light));
    EXPECT_EQ(system.resolvedColorScheme(ColorScheme::dark), ColorScheme::dark);
    EXPECT_EQ(lightState.resolvedColorScheme(ColorScheme::dark), ColorScheme::light);
    EXPECT_TRUE(darkState.isDarkAppearance(ColorScheme::light));
    EXPECT_EQ(system.userInterfaceStyle(), ui::UserInterfaceStyle::unspecified);
    EXPECT_EQ(darkState.userInterfaceStyle(), ui::UserInterfaceStyle::dark);
}

struct ProviderFixture : ::testing::Test {
    std::shared_ptr<test::TestPalette> palette = std::make_shared<test::TestPalette>();
    ThemeProvider provider{palette, AppTheme::light};
    std::vector<ThemeState> seen;
    runtime::AnyCancellable subscription;
    ProviderFixture() { EXPECT_EQ(palette->asked, 1); }
    void subscribe()
    {
        subscription = provider.statePublisher().sink([this](const ThemeState& s) {
            // The provider's state has changed before it is sent.
            EXPECT_EQ(provider.state(), s);
            seen.push_back(s);
        });
    }
};

TEST_F(ProviderFixture, ANewSubscriberGetsTheCurrentStateOnceAndEveryChangeAfter)
{
    subscribe();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].theme(), AppTheme::light);
    provider.setTheme(AppTheme::light);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1], seen[0]);
    EXPECT_EQ(palette->asked, 2);
    provider.setTheme(AppTheme::dark);
    EXPECT_EQ(provider.colors().background, ui::Color(QColor(Qt::black)));
    EXPECT_EQ(provider.currentTheme(), AppTheme::dark);
}

TEST_F(ProviderFixture, DebugColoursLastUntilTheColoursAreDerivedAgain)
{
    subscribe();
    const ColorTokens original = provider.colors();
    provider.setDebugColor(QColor(Qt::magenta), &ColorTokens::accent);
    ColorTokens expected = original;
    expected.accent = QColor(Qt::magenta);
    EXPECT_EQ(provider.colors(), expected);
    EXPECT_EQ(palette->asked, 1);
    provider.resetDebugColors();
    EXPECT_EQ(provider.colors(), original);
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(ProviderFixture, ANewPaletteKeepsTheThemeAndPublishesItsColours)
{
    subscribe();
    provider.setPalette(std::make_shared<test::TestPalette>(QColor(Qt::red)));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].theme(), AppTheme::light);
    EXPECT_EQ(seen[1].colors.accent, ui::Color(QColor(Qt::red)));
}

TEST_F(ProviderFixture, ReadersInsideObservationTrackingHearOfChanges)
{
    int stateChanges = 0, paletteChanges = 0;
    ui::withObservationTracking([&] { (void)provider.currentTheme(); }, [&] { ++stateChanges; });
    ui::withObservationTracking([&] { (void)provider.palette(); }, [&] { ++paletteChanges; });
    provider.setDebugColor(QColor(Qt::red), &ColorTokens::border);
    EXPECT_EQ(stateChanges, 1);
    EXPECT_EQ(paletteChanges, 0);
    provider.setPalette(palette);
    EXPECT_EQ(paletteChanges, 1);
}

} // namespace
