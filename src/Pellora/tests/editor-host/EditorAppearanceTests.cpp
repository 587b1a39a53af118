// The editor's look in the application: its colours and radii from the kit, the kit's
// icons at the editor's sizes, and the turned chevrons.
#include "Pellora/editor-host/EditorAppearance.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "PelloraUI/tokens/PelloraSymbol.h"

#include <gtest/gtest.h>

using namespace Pellora;
using YDVideoEditor::EditorIcon;
using YDVideoEditor::VideoEditorAppearance;

namespace {

// Reads the colours straight from a dark provider's current state. Both sides of each comparison
// then start from one set of tokens, so the checks hold whatever the palette's actual values are.
YDDesignSystem::ColorTokens darkTokens()
{
    return PelloraUI::PelloraPalette::provider(YDDesignSystem::AppTheme::dark)->state().colors;
}

} // namespace

TEST(EditorAppearance, KitColoursRadiiLightDialogsAndTheSpeechFont)
{
    const auto tokens = darkTokens();
    const QFont speech(QStringLiteral("Serif"), 20);
    const VideoEditorAppearance appearance = pelloraEditorAppearance(tokens, speech);
    // Built around the same accent as the kit's look, so the parts the kit leaves alone (accent,
    // canvas, panel) can be compared with it field by field.
    const VideoEditorAppearance standard = VideoEditorAppearance::standard(PelloraUI::PelloraColors::editorAccent(tokens));

    EXPECT_EQ(appearance.colors.background, tokens.secondaryScreenBackground);
    EXPECT_EQ(appearance.colors.surface, tokens.surfaceBg);
    EXPECT_EQ(appearance.colors.raised, tokens.fillFaint);
    EXPECT_EQ(appearance.colors.raisedHigh, tokens.fillSubtle);
    EXPECT_EQ(appearance.colors.hairline, tokens.border);
    EXPECT_EQ(appearance.colors.textTertiary, tokens.textMuted);
    EXPECT_EQ(appearance.colors.destructive, tokens.destructive);
    EXPECT_EQ(appearance.colors.accent, standard.colors.accent);
    EXPECT_EQ(appearance.colors.canvas, standard.colors.canvas);
    EXPECT_EQ(appearance.speechFont, speech);
    // Dialogs stay light even though the tokens here come from the dark theme.
    EXPECT_EQ(appearance.dialogStyle, ui::UserInterfaceStyle::light);
    EXPECT_EQ(appearance.radii.small, 4);
    EXPECT_EQ(appearance.radii.toast, 10);
    EXPECT_EQ(appearance.radii.button, 10);
    EXPECT_EQ(appearance.radii.clip, 8);
    EXPECT_EQ(appearance.radii.captionBox, 6);
    EXPECT_EQ(appearance.panel, standard.panel);

    // Tokens without the editor accent build the standard look around a clear accent.
    YDDesignSystem::ColorTokens bare = tokens;
    // The editor accent lives among the domain entries, so emptying them on a copy removes it and
    // leaves the other tokens as they were.
    bare.domain.clear();
    EXPECT_EQ(pelloraEditorAppearance(bare, std::nullopt).colors.accent,
              VideoEditorAppearance::standard(ui::Color()).colors.accent);
}

TEST(EditorAppearance, KitIconsAtTwentySeventeenthsOfTheAskedSize)
{
    struct Case {
        double points;
        int pixels;
    };
    // The size in pixels is points × 20 / 17: 17 gives 20, and 8.5 gives 10.
    for (const Case& c : {Case{17, 20}, Case{8.5, 10}}) {
        const auto image = pelloraIconImage(EditorIcon::play, c.points);
        ASSERT_TRUE(image) << c.points;
        // An image's width counts device pixels; dividing by its pixel ratio gives the size as
        // laid out, so the check also holds on a scaled screen.
        EXPECT_EQ(image->width() / image->devicePixelRatio(), c.pixels) << c.points;
        EXPECT_EQ(*image, PelloraUI::PelloraIcons::image(PelloraUI::PelloraIcon::playFill, c.pixels));
    }
    // An icon without a kit picture answers nullopt, not a blank image, so a caller has to test
    // the result before using it.
    for (const EditorIcon outside : {EditorIcon::close, EditorIcon::crop, EditorIcon::keyframe})
        EXPECT_EQ(pelloraIconImage(outside, 17), std::nullopt);
    // The icon after the wand.
    EXPECT_EQ(*pelloraIconImage(EditorIcon::aiMarks, 17), PelloraUI::PelloraIcons::image(PelloraUI::PelloraIcon::sparkles, 20));
}

TEST(EditorAppearance, OnlyTheChevronsAreTurned)
{
    const QImage forward = *pelloraIconImage(EditorIcon::chevronForward, 17);
    const QImage down = *pelloraIconImage(EditorIcon::chevronDown, 17);
    const QImage up = *pelloraIconImage(EditorIcon::chevronUp, 17);
    // Next shares the forward chevron's picture, unturned.
    EXPECT_EQ(*pelloraIconImage(EditorIcon::next, 17), forward);
    EXPECT_NE(down, forward);
    EXPECT_NE(up, forward);
    EXPECT_NE(up, down);
    // Down is the forward chevron passed through the kit's turn once.
    EXPECT_EQ(down, PelloraUI::PelloraGlyphs::turned(forward));
    // Down then a half turn is up.
    EXPECT_EQ(down.transformed(QTransform().rotate(180)), up);
}
