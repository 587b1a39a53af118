#include "PelloraUI/tokens/ColorKey.h"
#include "PelloraUI/tokens/PelloraBundle.h"
#include "PelloraUI/tokens/PelloraFolderWords.h"
#include "PelloraUI/tokens/PelloraMetrics.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "PelloraUI/tokens/PelloraSymbol.h"
#include "PelloraUI/tokens/PelloraType.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <QFontMetricsF>
#include <gtest/gtest.h>

namespace {

using namespace PelloraUI;
using YDDesignSystem::AppTheme;
using YDDesignSystem::ColorTokens;

ui::TraitCollection traits(ui::UserInterfaceStyle style,
                           ui::ContentSizeCategory size = ui::ContentSizeCategory::large)
{
    ui::TraitCollection collection;
    collection.userInterfaceStyle = style;
    collection.preferredContentSizeCategory = size;
    return collection;
}

QString hexOf(const ui::Color& color, ui::UserInterfaceStyle style)
{
    return color.qColor(traits(style)).name(QColor::HexRgb).toUpper();
}

TEST(PelloraPaletteTest, SystemTokensResolveForTheAppearanceAndFixedThemesDoNot)
{
    const PelloraPalette palette;
    const ColorTokens system = palette.colorTokens(AppTheme::system);
    EXPECT_EQ(hexOf(system.background, ui::UserInterfaceStyle::light), "#FFFFFF");
    EXPECT_EQ(hexOf(system.background, ui::UserInterfaceStyle::dark), "#000000");
    EXPECT_EQ(hexOf(PelloraColors::tint(system), ui::UserInterfaceStyle::dark), "#6F8DFF");
    EXPECT_EQ(hexOf(system.accent, ui::UserInterfaceStyle::dark), "#2350FF");

    const ColorTokens dark = palette.colorTokens(AppTheme::dark);
    EXPECT_EQ(hexOf(dark.textSecondary, ui::UserInterfaceStyle::light), "#9A9EA8");
    const ColorTokens light = palette.colorTokens(AppTheme::light);
    EXPECT_EQ(hexOf(light.destructive, ui::UserInterfaceStyle::dark), "#D0243F");
    EXPECT_EQ(light.domain.size(), 33u);
}

TEST(PelloraPaletteTest, KitColoursComeFromTheDomainAndAreClearWithoutIt)
{
    const ColorTokens tokens = PelloraPalette().colorTokens(AppTheme::light);
    EXPECT_EQ(PelloraColors::posterTones(tokens).size(), 4u);
    EXPECT_EQ(hexOf(PelloraColors::sky(tokens)[1], ui::UserInterfaceStyle::light), "#2A8DFF");
    EXPECT_NEAR(PelloraColors::floatingShadow(tokens).qColor(traits(ui::UserInterfaceStyle::light)).alphaF(), 0.12,
                0.01);

    ColorTokens bare = tokens;
    bare.domain.clear();
    EXPECT_EQ(PelloraColors::highlighter(bare).qColor(traits(ui::UserInterfaceStyle::light)).alpha(), 0);
    EXPECT_EQ(bare.textPrimary, tokens.textPrimary);
    EXPECT_EQ(ColorKey(&ColorTokens::textPrimary)(bare), tokens.textPrimary);
    EXPECT_EQ(ColorKey::kit("pellora.highlighter")(tokens), PelloraColors::highlighter(tokens));
}

TEST(PelloraGradientTest, SkyPointsSpanTheBoxAlongTheSixtyDegreeAxis)
{
    const auto empty = PelloraGradient::skyPoints(0, 100);
    EXPECT_EQ(empty.start, QPointF(0, 0));
    EXPECT_EQ(empty.end, QPointF(1, 1));
    const auto square = PelloraGradient::skyPoints(100, 100);
    EXPECT_NEAR(square.start.x(), 0.1585, 1e-4);
    EXPECT_NEAR(square.start.y(), -0.0915, 1e-4);
    EXPECT_NEAR(square.end.x(), 0.8415, 1e-4);
    EXPECT_NEAR(square.end.y(), 1.0915, 1e-4);
}

TEST(PelloraMotionTest, ReduceMotionAppliesAtOnceAndCompletesBeforeReturning)
{
    ui::updateSystemSettings([](ui::SystemSettings& s) { s.reduceMotion = true; });
    ui::AnimatedValue<double> value{0.0};
    bool finished = false;
    PelloraMotion::animate(value, 1.0, PelloraMotion::standard, [&](bool f) { finished = f; }, "fade");
    EXPECT_EQ(value.value(), 1.0);
    EXPECT_TRUE(finished);
    EXPECT_TRUE(ui::test::recordingAnimator().withLabel("fade").empty());
    bool sprung = false;
    PelloraMotion::spring(value, 0.0, 0.4, 0.8, [&] { sprung = true; });
    EXPECT_TRUE(sprung);
    EXPECT_EQ(value.value(), 0.0);

    ui::updateSystemSettings([](ui::SystemSettings& s) { s.reduceMotion = false; });
    PelloraMotion::animate(value, 1.0, PelloraMotion::quick, {}, "fade");
    ASSERT_EQ(ui::test::recordingAnimator().withLabel("fade").size(), 1u);
    EXPECT_EQ(ui::test::recordingAnimator().withLabel("fade")[0].duration, 0.12);
    EXPECT_EQ(PelloraMotion::pressScale(), 0.97);
    EXPECT_EQ(PelloraMotion::pressOpacity(), 0.9);
}

TEST(PelloraTypeTest, CappedStylesStopAtOnePointThreeTimesTheirSize)
{
    const auto largest = traits(ui::UserInterfaceStyle::light, ui::ContentSizeCategory::accessibilityExtraExtraExtraLarge);
    EXPECT_DOUBLE_EQ(PelloraType::scaledSize(PelloraType::Style::wordmark, largest), 44 * 1.3);
    EXPECT_GT(PelloraType::scaledSize(PelloraType::Style::sidebarWordmark, largest), 22 * 1.3);
    EXPECT_EQ(PelloraType::scaledSize(PelloraType::Style::body, traits(ui::UserInterfaceStyle::light)), 16);
    EXPECT_EQ(PelloraType::allStyles().size(), 34u);
}

TEST(PelloraTypeTest, AttributesScaleTheFixedLineWithTheFont)
{
    const QFont font = PelloraType::baseFont(PelloraType::Style::body, 20);
    const auto attributes = PelloraType::attributes(PelloraType::Style::body, font);
    EXPECT_EQ(attributes.lineHeight, 28); // 22 / 16 × 20 = 27.5, rounded up
    EXPECT_NEAR(attributes.baselineOffset, (28 - QFontMetricsF(font).height()) / 2, 1e-9);
    EXPECT_EQ(attributes.kern, 0);
    const auto mark = PelloraType::attributes(PelloraType::Style::wordmark, PelloraType::baseFont(PelloraType::Style::wordmark, 44));
    EXPECT_NEAR(mark.kern, -0.88, 1e-9);
}

TEST(PelloraSymbolTest, EveryIconAndSymbolHasAFileAndDraws)
{
    for (PelloraIcon icon : PelloraIcons::all()) {
        EXPECT_TRUE(iconFile(PelloraIcons::rawValue(icon))) << PelloraIcons::rawValue(icon).toStdString();
        EXPECT_EQ(PelloraIcons::fromRawValue(PelloraIcons::rawValue(icon)), icon);
    }
    for (PelloraSymbol symbol : PelloraSymbols::all()) {
        const QImage image = PelloraSymbols::menuImage(symbol);
        ASSERT_FALSE(image.isNull()) << int(symbol);
        EXPECT_EQ(image.size(), QSize(20, 20));
        EXPECT_FALSE(ui::test::isBlank(image)) << int(symbol);
    }
    EXPECT_EQ(PelloraIcons::all().size(), 59u);
    EXPECT_FALSE(iconFile(QStringLiteral("no.such.symbol")));
}

// A cached image is the same image (its cache key), drawn once per icon and point size.
TEST(PelloraSymbolTest, IconsAreCachedPerPointSize)
{
    const QImage first = PelloraIcons::image(PelloraIcon::bell, 14);
    EXPECT_EQ(PelloraIcons::image(PelloraIcon::bell, 14).cacheKey(), first.cacheKey());
    const QImage larger = PelloraIcons::image(PelloraIcon::bell, 15);
    EXPECT_NE(larger.cacheKey(), first.cacheKey());
    EXPECT_EQ(larger.size(), QSize(15, 15));
    EXPECT_EQ(PelloraIcons::image(PelloraIcon::bell, 15).cacheKey(), larger.cacheKey());
    EXPECT_EQ(PelloraIcons::image(PelloraIcon::bell, 14).cacheKey(), first.cacheKey()) << "both sizes are kept";
}

TEST(PelloraSymbolTest, TurnedChevronPointsDownAndSymbolSizesFollowTheTextSize)
{
    EXPECT_EQ(PelloraSymbols::glyph(PelloraSymbol::expand), PelloraGlyph{PelloraGlyph::Turned{PelloraIcon::chevron}});
    EXPECT_EQ(PelloraSymbols::glyph(PelloraSymbol::close), PelloraGlyph{QStringLiteral("xmark")});
    // Turned a quarter clockwise: the pixel at (x, y) comes from (y, size - 1 - x).
    const QImage right = PelloraIcons::image(PelloraIcon::chevron, 24);
    const QImage down = PelloraGlyphs::image(PelloraSymbols::glyph(PelloraSymbol::expand), 24);
    int mismatches = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x)
            mismatches += std::abs(qAlpha(down.pixel(x, y)) - qAlpha(right.pixel(y, 23 - x))) > 8 ? 1 : 0;
    EXPECT_EQ(mismatches, 0);

    EXPECT_EQ(PelloraSymbols::pointSize(PelloraSymbolSize::small, traits(ui::UserInterfaceStyle::light)), 17);
    EXPECT_GT(PelloraSymbols::pointSize(PelloraSymbolSize::small,
                                        traits(ui::UserInterfaceStyle::light, ui::ContentSizeCategory::extraExtraExtraLarge)),
              17);
}

TEST(PelloraBundleTest, TheKitBundleIsCompiledInAndALostOneIsNotFound)
{
    EXPECT_TRUE(kitBundle().url(QStringLiteral("icons/check"), QStringLiteral("svg")));
    EXPECT_FALSE(findKitBundle({std::nullopt, QStringLiteral("/nonexistent")}));
    EXPECT_EQ(kitText(QStringLiteral("Try Again"), QStringLiteral("button")), QStringLiteral("Try Again"));
}

TEST(PelloraFolderWordsTest, SubtitlesNameTheVideosGoingIn)
{
    EXPECT_EQ(PelloraFolderWords::newFolderName(), QStringLiteral("New folder"));
    EXPECT_TRUE(PelloraFolderWords::subtitle({}).isEmpty());
    EXPECT_EQ(PelloraFolderWords::subtitle({QStringLiteral("A")}), QStringLiteral("A"));
    EXPECT_EQ(PelloraFolderWords::subtitle({QStringLiteral("A"), QStringLiteral("B")}), QStringLiteral("With A and B"));
    EXPECT_EQ(PelloraFolderWords::subtitle({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}),
              QStringLiteral("With A and 2 more"));
    EXPECT_EQ(PelloraFolderWords::madeToast(QStringLiteral("Trips")), QStringLiteral("Made Trips"));
}

} // namespace
