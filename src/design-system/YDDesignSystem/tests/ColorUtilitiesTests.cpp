#include "design-system/YDDesignSystem/ColorUtilities.h"

#include <gtest/gtest.h>

namespace {

using namespace YDDesignSystem;

ui::TraitCollection traits(bool dark, bool high)
{
    ui::TraitCollection t;
    t.userInterfaceStyle = dark ? ui::UserInterfaceStyle::dark : ui::UserInterfaceStyle::light;
    t.accessibilityContrast = high ? ui::AccessibilityContrast::high : ui::AccessibilityContrast::normal;
    return t;
}

void expectRgba(const ui::Color& color, double r, double g, double b, double a, const ui::TraitCollection& t = {})
{
    const QColor c = color.qColor(t);
    EXPECT_NEAR(c.redF(), r, 1e-3);
    EXPECT_NEAR(c.greenF(), g, 1e-3);
    EXPECT_NEAR(c.blueF(), b, 1e-3);
    EXPECT_NEAR(c.alphaF(), a, 1e-3);
}

TEST(ColorUtilitiesTest, HexTextReadsItsLowTwentyFourBits)
{
    struct Case {
        const char* text;
        QColor expected;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"2350FF", QColor(0x23, 0x50, 0xFF)},
             {"#2350FF", QColor(0x23, 0x50, 0xFF)},
             {"  2350ff\n", QColor(0x23, 0x50, 0xFF)},
             {"#FFFFFF", QColor(Qt::white)},
             {"AA2350FF", QColor(0x23, 0x50, 0xFF)},
             {"", QColor(Qt::black)},
             {"not hex", QColor(Qt::black)},
             {"12zz", QColor(0, 0, 0x12)},
         }) {
        EXPECT_EQ(hexColor(c.text).qColor(ui::TraitCollection{}), c.expected) << c.text;
    }
    expectRgba(rgb255(255, 128, 0, 0.5), 1, 128 / 255.0, 0, 0.5);
}

TEST(ColorUtilitiesTest, PairsAndAdaptiveColoursFollowStyleAndContrast)
{
    const ui::Color pair = lightDarkColor(QColor(Qt::white), QColor(Qt::black));
    ui::TraitCollection unspecified;
    unspecified.userInterfaceStyle = ui::UserInterfaceStyle::unspecified;
    EXPECT_EQ(pair.qColor(unspecified), QColor(Qt::white));

    const QColor ls(1, 0, 0), li(2, 0, 0), ds(3, 0, 0), di(4, 0, 0);
    struct Case {
        AppTheme appearance;
        bool dark, high;
        QColor expected;
    };
    for (const Case& c : std::initializer_list<Case>{
             {AppTheme::system, true, false, ds},
             {AppTheme::system, true, true, di},
             {AppTheme::system, false, true, li},
             {AppTheme::light, true, true, li},
             {AppTheme::light, true, false, ls},
             {AppTheme::dark, false, true, di},
             {AppTheme::dark, false, false, ds},
         }) {
        EXPECT_EQ(adaptive(ls, li, ds, di, c.appearance).qColor(traits(c.dark, c.high)), c.expected);
    }
}

TEST(ColorUtilitiesTest, LighterMovesTowardsWhiteByAClampedAmount)
{
    const ui::Color base = ui::Color::rgba(0.2, 0.4, 0.6, 0.5);
    expectRgba(lighter(base, 1.5), 1, 1, 1, 0.5);
    expectRgba(lighter(base, -1), 0.2, 0.4, 0.6, 0.5);
    expectRgba(lighter(base, 0.5), 0.6, 0.7, 0.8, 0.5);
    // Follows a dynamic base per collection.
    const ui::Color pair = lightDarkColor(QColor(Qt::black), QColor(Qt::white));
    expectRgba(lighter(pair, 0.5), 0.5, 0.5, 0.5, 1);
    expectRgba(lighter(pair, 0.5), 1, 1, 1, 1, traits(true, false));
}

TEST(ColorUtilitiesTest, LightnessShiftKeepsHueAndSaturation)
{
    expectRgba(adjusted(ui::Color::rgba(1, 0, 0), 0.2), 1, 0.4, 0.4, 1);
    expectRgba(adjusted(ui::Color::rgba(0.3, 0.6, 0.9, 0.7), -1), 0, 0, 0, 0.7);
    expectRgba(adjusted(ui::Color::rgba(0.5, 0.5, 0.5), 0.1), 0.6, 0.6, 0.6, 1);
    // A colour whose maximum is blue, shifted down: still the same hue.
    const QColor before = ui::Color::rgba(0.2, 0.3, 0.8).qColor(ui::TraitCollection{});
    const QColor after = adjusted(ui::Color::rgba(0.2, 0.3, 0.8), -0.1).qColor(ui::TraitCollection{});
    EXPECT_NEAR(before.hslHueF(), after.hslHueF(), 1e-3);
    EXPECT_NEAR(before.hslSaturationF(), after.hslSaturationF(), 1e-3);
}

TEST(ColorUtilitiesTest, PatternsPassThroughUnchanged)
{
    const ui::Color pattern = ui::Color::pattern(QImage(2, 2, QImage::Format_ARGB32));
    EXPECT_EQ(lighter(pattern, 0.5).resolved(ui::TraitCollection{}), pattern);
    EXPECT_EQ(adjusted(pattern, 0.5).resolved(ui::TraitCollection{}), pattern);
}

} // namespace
