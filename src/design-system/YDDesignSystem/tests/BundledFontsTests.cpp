#include "design-system/YDDesignSystem/BundledFonts.h"

#include <QFile>
#include <QFontDatabase>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace YDDesignSystem;

// A bundle folder with a free font in it (DejaVu Sans Mono, from the system's fonts).
struct FontBundle : ::testing::Test {
    QTemporaryDir dir;
    std::optional<ui::Bundle> bundle;
    void SetUp() override
    {
        ASSERT_TRUE(QFile::copy("/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf",
                                dir.filePath("Mono-Bold.ttf")));
        ASSERT_TRUE(QFile::copy("/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Oblique.ttf", dir.filePath("Oblique")));
        bundle = ui::Bundle::open(dir.path());
        ASSERT_TRUE(bundle);
    }
};

TEST_F(FontBundle, RegistersEachFileOnceAndReportsTheMissingOnes)
{
    BundledFonts fonts{*bundle, {"Mono-Bold.ttf", "Missing.otf", "Oblique"}};
    EXPECT_EQ(fonts.registerFonts(), (std::vector<QString>{"Missing.otf"}));
    // Already registered counts as success.
    EXPECT_EQ((BundledFonts{*bundle, {"Mono-Bold.ttf", "Oblique"}}.registerFonts()), std::vector<QString>{});
    EXPECT_TRUE(QFontDatabase::families().contains("DejaVu Sans Mono"));
}

// A bundle on disk is outside data: a font file far larger than any font we ship is not
// read whole to register it, though a font at its head would load.
TEST_F(FontBundle, RefusesAFontFileTooLargeToBeOne)
{
    QFile big(dir.filePath("Big.ttf"));
    ASSERT_TRUE(QFile::copy(dir.filePath("Mono-Bold.ttf"), big.fileName()));
    ASSERT_TRUE(big.resize(BundledFonts::maximumFontBytes + 1)); // sparse: no disk to speak of
    EXPECT_FALSE((BundledFonts{*bundle, {"Big.ttf"}}.registerFile("Big.ttf")));
    ASSERT_TRUE(big.resize(BundledFonts::maximumFontBytes));
    EXPECT_TRUE((BundledFonts{*bundle, {"Big.ttf"}}.registerFile("Big.ttf")));
}

TEST_F(FontBundle, LooksUpNamesTheSystemKnowsWithoutTouchingTheBundle)
{
    // "DejaVu Sans" ships with the UI layer, so a bundle of nothing still finds it.
    BundledFonts empty{*bundle, {"Nothing.ttf"}};
    auto font = empty.font("DejaVu Sans", 14);
    ASSERT_TRUE(font);
    EXPECT_EQ(font->pixelSize(), 14);
    auto bold = empty.font("DejaVuSans-Bold", 12);
    ASSERT_TRUE(bold);
    EXPECT_EQ(bold->styleName(), "Bold");
    EXPECT_FALSE(empty.font("No Such Family", 12));
}

TEST(FontAxisTest, OnlyTheWeightTagIsAnAxis)
{
    EXPECT_EQ(fontAxisFromRaw(2003265652), FontAxis::weight);
    EXPECT_EQ(fontAxisFromRaw(0x77676874), FontAxis::weight);
    EXPECT_EQ(fontAxisFromRaw(0), std::nullopt);
}

TEST(FontAxisTest, WeightVariationSetsTheWeightAndKeepsTheRest)
{
    QFont font("DejaVu Sans");
    font.setStretch(QFont::Condensed);
    const QFont semibold = withVariation(font, FontAxis::weight, 600);
    EXPECT_EQ(semibold.weight(), QFont::DemiBold);
    EXPECT_EQ(semibold.stretch(), int(QFont::Condensed));
    EXPECT_EQ(withVariation(semibold, FontAxis::weight, 300).weight(), QFont::Light);
}

} // namespace
