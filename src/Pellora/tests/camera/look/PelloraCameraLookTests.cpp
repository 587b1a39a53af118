// The camera look: colours taken from the right tokens (a missing one reads clear), the
// compact controls, and the icons: none for the safe zone, one turned chevron for two
// icons, the kit's image for the others.

#include "Pellora/camera/look/PelloraCameraLook.h"
#include "PelloraUI/tokens/PelloraSymbol.h"
#include "PelloraUI/tokens/PelloraType.h"

#include <gtest/gtest.h>

using namespace Pellora;
using YDVideoCapture::RecordingControlsLook;
using YDVideoCapture::RecordingIcon;

TEST(PelloraCameraLook, ColoursComeFromTheirOwnTokens)
{
    YDDesignSystem::ColorTokens colors;
    colors.domain[QStringLiteral("pellora.tint")] = ui::Color(QColor(Qt::red));
    colors.domain[QStringLiteral("pellora.skyStart")] = ui::Color(QColor(0, 0, 255));
    colors.domain[QStringLiteral("pellora.skyMiddle")] = ui::Color(QColor(0, 0, 200));
    colors.domain[QStringLiteral("pellora.skyEnd")] = ui::Color(QColor(0, 0, 150));
    colors.domain[QStringLiteral("pellora.editorAccent")] = ui::Color(QColor(Qt::green));
    colors.surfaceBg = ui::Color(QColor(Qt::white));
    const auto look = PelloraCameraLook::appearance(colors);

    EXPECT_EQ(look.accent, QColor(Qt::red));
    EXPECT_EQ(look.gradient, (std::vector<QColor>{QColor(0, 0, 255), QColor(0, 0, 200), QColor(0, 0, 150)}));
    EXPECT_EQ(look.lit, QColor(Qt::green));
    EXPECT_EQ(look.sheet, QColor(Qt::white));
    EXPECT_EQ(look.note, QColor::fromRgbF(0.1f, 0.1f, 0.1f, 0.86f)) << "the default note stays";
    EXPECT_EQ(look.controls, RecordingControlsLook::compact);
    ASSERT_TRUE(look.pictureOutline);
    EXPECT_EQ(look.pictureOutline->alpha(), 0) << "a colour the theme lacks reads clear";
    EXPECT_EQ(look.displayFont(40), PelloraUI::PelloraType::baseFont(PelloraUI::PelloraType::Style::title, 40));
    EXPECT_TRUE(look.displayFont(40).bold());
}

TEST(PelloraCameraLook, IconsMapToTheKit)
{
    for (const double size : {12.0, 44.0})
        EXPECT_FALSE(PelloraCameraLook::icon(RecordingIcon::safeZone, size)) << size;

    const auto more = PelloraCameraLook::icon(RecordingIcon::moreTools, 24);
    const auto collapse = PelloraCameraLook::icon(RecordingIcon::collapse, 24);
    const QImage chevron = PelloraUI::PelloraIcons::image(PelloraUI::PelloraIcon::chevron, 24);
    ASSERT_TRUE(more && collapse);
    ASSERT_FALSE(chevron.isNull());
    EXPECT_EQ(*more, *collapse);
    EXPECT_EQ(*more, PelloraUI::PelloraGlyphs::turned(chevron));
    EXPECT_NE(*more, chevron) << "turned a quarter";

    EXPECT_EQ(*PelloraCameraLook::icon(RecordingIcon::flashOn, 24),
              PelloraUI::PelloraIcons::image(PelloraUI::PelloraIcon::flashFill, 24));
    EXPECT_EQ(*PelloraCameraLook::icon(RecordingIcon::startOver, 24),
              PelloraUI::PelloraIcons::image(PelloraUI::PelloraIcon::back, 24));
}
