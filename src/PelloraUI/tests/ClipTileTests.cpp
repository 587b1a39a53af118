// Clip tiles, overlay and action tiles, and the pieces they share.
#include "PelloraUI/lists/PelloraOverlayCells.h"
#include "PelloraUI/tiles/PelloraClipCell.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <gtest/gtest.h>

namespace {

using namespace PelloraUI;
using Badge = PelloraClipTile::Badge;

// The flat fill gives a picture with no detail, so a test only has to tell it apart from the
// placeholder. At 90 by 160 it already has the 9:16 shape of the poster.
QImage picture(QColor color)
{
    QImage image(90, 160, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

// The baseline that the tests change one field at a time. Quote, mark, poster, selection and play
// stay at their defaults, so whatever a test sees beyond the meta line comes from the field it
// set.
PelloraClipTile bareTile()
{
    PelloraClipTile tile;
    tile.tone = 1;
    tile.badge = Badge::none();
    tile.meta = QStringLiteral("Take 3 · 0:42");
    return tile;
}

class ClipCellTest : public ::testing::Test {
protected:
    // The width is fixed and the height goes in as -1, so the result is the height the cell picks
    // for itself. The same 170 is used for the windows below, so a measured height fits the cell
    // shown there.
    double heightAt(PelloraClipCell& c) { return c.sizeThatFits(QSizeF(170, -1)).height(); }

    // The themes are declared before the cell, and members are destroyed in reverse order, so both
    // themes outlive it. Googletest builds a new fixture for each test, which means every test
    // starts with a cell that was never configured.
    ComponentTheme light{PelloraPalette::lightProvider()};
    ComponentTheme dark{PelloraPalette::darkProvider()};
    PelloraClipCell cell;
};

TEST_F(ClipCellTest, BareTileShowsOnlyPosterQuoteAndMeta)
{
    // The poster does not exist until the first configure, so parts() is only dereferenced after
    // that call.
    EXPECT_EQ(cell.posterView(), nullptr);
    PelloraClipTile tile = bareTile();
    tile.quote = QStringLiteral("Here is the thing");
    cell.configure(tile, light);
    const auto& p = *cell.parts();
    EXPECT_TRUE(p.duration->isHidden());
    EXPECT_TRUE(p.upload->isHidden());
    EXPECT_TRUE(p.mark->isHidden());
    EXPECT_TRUE(p.selection->isHidden());
    EXPECT_TRUE(p.play->isHidden());
    // The cell adds the curly quotes for display only. The accessibility label on the next line
    // carries the raw words, placed after the meta line.
    EXPECT_EQ(p.quote->text(), QStringLiteral("\u201CHere is the thing\u201D"));
    EXPECT_EQ(cell.accessibilityLabel(), QStringLiteral("Take 3 · 0:42, Here is the thing"));
    EXPECT_TRUE(cell.accessibilityValue().isEmpty());
    // This compares the whole set, so an extra trait such as selected would fail here, which a
    // testFlag check would miss.
    EXPECT_EQ(cell.accessibilityTraits(), ui::AccessibilityTraits(ui::AccessibilityTrait::button));
    EXPECT_TRUE(cell.accessibilityCustomActions().empty());
}

TEST_F(ClipCellTest, BadgesAndMarksFollowTheTile)
{
    // An empty barValue means that the upload bar is not checked for that case.
    struct Case {
        const char* name;
        Badge badge;
        std::optional<QString> mark;
        bool durationShown;
        bool uploadShown;
        QString value;
        QString barValue;
    };
    // All cases run through the same cell in this order, so each one also proves that the previous
    // badge and mark were cleared: "Best" from the second case must be gone in the third. Progress
    // is clamped to 0 through 1, so 1.5 reads as 100% and -0.5 as 0%.
    const std::vector<Case> cases{
        {"duration", Badge::duration(QStringLiteral("0:42")), std::nullopt, true, false, QStringLiteral("0:42"), {}},
        {"upload past the end", Badge::progress(QStringLiteral("Uploading"), 1.5), QStringLiteral("Best"), false, true,
         QStringLiteral("Uploading"), QStringLiteral("100%")},
        {"upload below zero", Badge::progress(QStringLiteral("Waiting"), -0.5), std::nullopt, false, true,
         QStringLiteral("Waiting"), QStringLiteral("0%")},
        {"none", Badge::none(), std::nullopt, false, false, {}, {}},
    };
    // The bar values are compared as text, and the way a percentage is written depends on the
    // locale, so the test pins one.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    for (const Case& c : cases) {
        PelloraClipTile tile = bareTile();
        tile.badge = c.badge;
        tile.mark = c.mark;
        cell.configure(tile, light);
        const auto& p = *cell.parts();
        // The cell is never put in a window here, so isVisible() would be false for every part.
        // isHidden() reads the part's own state instead.
        EXPECT_EQ(!p.duration->isHidden(), c.durationShown) << c.name;
        EXPECT_EQ(!p.upload->isHidden(), c.uploadShown) << c.name;
        EXPECT_EQ(!p.mark->isHidden(), c.mark.has_value()) << c.name;
        EXPECT_EQ(cell.accessibilityValue(), c.value) << c.name;
        if (!c.barValue.isEmpty())
            EXPECT_EQ(p.uploadBar->accessibilityValue(), c.barValue) << c.name;
        if (c.mark)
            EXPECT_EQ(cell.accessibilityLabel(), QStringLiteral("Take 3 · 0:42, Best")) << c.name;
    }
    // The default locale belongs to the whole process, so it is put back for the tests that run
    // later. The EXPECT checks above do not leave the function on failure, so this line is still
    // reached.
    QLocale::setDefault(QLocale::system());
}

TEST_F(ClipCellTest, QuoteLinesStayReservedSoTilesMatchInHeight)
{
    PelloraClipTile tile = bareTile();
    cell.configure(tile, light);
    // Measured with no quote at all. The two measurements after it, with a short and an overlong
    // quote, must match it exactly: space for two lines is kept even when empty, and text beyond
    // them adds no height.
    const double without = heightAt(cell);
    tile.quote = QStringLiteral("Hi");
    cell.configure(tile, light);
    const double shortQuote = heightAt(cell);
    tile.quote = QStringLiteral("A much longer line that the tile has to wrap over its two reserved lines for sure");
    cell.configure(tile, light);
    EXPECT_EQ(without, shortQuote);
    EXPECT_EQ(heightAt(cell), shortQuote);
    // The poster is portrait 9:16 inside the card's 6-point insets.
    ui::test::showWindow(&cell, QSize(170, int(shortQuote)));
    // The 170-point cell less 6 on each side leaves 158, and 158 * 16 / 9 is about 280.9. The
    // tolerance of 1 covers rounding, since the window height was cut to an int and widget heights
    // are whole numbers.
    EXPECT_NEAR(cell.posterView()->height(), 158 * 16.0 / 9.0, 1);
}

TEST_F(ClipCellTest, SelectionMarkAndTraits)
{
    PelloraClipTile tile = bareTile();
    // Selection has three states: left unset, as in the bare tile, the mark is hidden; false shows
    // it switched off; true shows it switched on. The selected trait is added beside button and
    // does not replace it.
    for (const bool selected : {false, true}) {
        tile.isSelected = selected;
        cell.configure(tile, light);
        EXPECT_FALSE(cell.parts()->selection->isHidden());
        EXPECT_EQ(cell.parts()->selection->isOn(), selected);
        EXPECT_EQ(cell.accessibilityTraits().testFlag(ui::AccessibilityTrait::selected), selected);
        EXPECT_TRUE(cell.accessibilityTraits().testFlag(ui::AccessibilityTrait::button));
    }
}

TEST_F(ClipCellTest, FirstThemeWinsAndViewsAreKept)
{
    cell.configure(bareTile(), light);
    PelloraPosterView* poster = cell.posterView();
    // The second configure passes the dark theme, yet the poster must be the same object and the
    // card must keep the light surface colour. A cell therefore builds its views once and stays
    // with the theme it first got.
    cell.configure(bareTile(), dark);
    EXPECT_EQ(cell.posterView(), poster);
    const ui::TraitCollection traits = cell.traitCollection();
    // Both sides are resolved with the cell's own traits, so the comparison holds whichever
    // appearance the system is in.
    EXPECT_EQ(cell.parts()->card->backgroundColor().qColor(traits),
              light.state().colors.surfaceBg.qColor(traits));
}

TEST_F(ClipCellTest, PlayRunsTheTilesActionAndReuseDropsIt)
{
    int plays = 0;
    PelloraClipTile tile = bareTile();
    tile.play = [&] { ++plays; };
    cell.configure(tile, light);
    // The tap below aims at the middle of the button, and that point is only meaningful once the
    // cell has been laid out in a window.
    ui::test::showWindow(&cell, QSize(170, int(heightAt(cell))));
    PelloraIconButton* play = cell.parts()->play;
    ASSERT_FALSE(play->isHidden());
    ui::test::tap(play, QPointF(play->width() / 2.0, play->height() / 2.0));
    EXPECT_EQ(plays, 1);
    // This has to be an ASSERT, because the next lines index element 0 and would read past the end
    // of an empty list.
    ASSERT_EQ(cell.accessibilityCustomActions().size(), 1u);
    EXPECT_EQ(cell.accessibilityCustomActions()[0].name, QStringLiteral("Play"));
    // The custom action runs the same closure as the button, so the count goes from 1 to 2, and it
    // returns true to report that it was handled.
    EXPECT_TRUE(cell.accessibilityCustomActions()[0].handler());
    EXPECT_EQ(plays, 2);

    cell.configure(bareTile(), light);
    EXPECT_TRUE(play->isHidden());
    // Hiding the button alone would not prove that the old closure is gone. Activating it directly
    // while hidden must leave the count at 2.
    play->accessibilityActivate();
    EXPECT_EQ(plays, 2);
    EXPECT_TRUE(cell.accessibilityCustomActions().empty());
}

TEST_F(ClipCellTest, ReusedCellNeverShowsThePreviousPicture)
{
    PelloraClipTile first = bareTile();
    first.poster = picture(Qt::red);
    cell.configure(first, light);
    EXPECT_FALSE(cell.posterView()->image().isNull());
    PelloraClipTile second = bareTile();
    // The tone differs from the bare tile's 1, so a tone left over from the first configure would
    // be noticed.
    second.tone = 2;
    cell.configure(second, light);
    EXPECT_TRUE(cell.posterView()->image().isNull());
    EXPECT_EQ(cell.posterView()->tone(), 2);
    // The placeholder tone shows where the picture was.
    ui::test::showWindow(&cell, QSize(170, int(heightAt(cell))));
    // The sampled point is at half the 170-point width and 100 down, well inside a poster about
    // 281 points tall. A red pixel there would mean the first picture was still being drawn, even
    // though image() is null.
    const QImage shot = ui::test::render(&cell);
    const ui::TraitCollection traits = cell.traitCollection();
    EXPECT_TRUE(ui::test::isNear(ui::test::pixelAt(shot, QPointF(85, 100)),
                                 PelloraColors::posterTones(light.state().colors)[2].qColor(traits)));
}

TEST_F(ClipCellTest, HighlightPressesTheCard)
{
    cell.configure(bareTile(), light);
    const ColorTokens colors = light.state().colors;
    const ui::TraitCollection traits = cell.traitCollection();
    cell.setHighlighted(true);
    EXPECT_TRUE(cell.parts()->card->isPressed());
    // The colour is read straight after setHighlighted with no events run in between, so the card
    // has to change it within the call.
    EXPECT_EQ(cell.parts()->card->backgroundColor().qColor(traits), colors.fillFaint.qColor(traits));
    cell.setHighlighted(false);
    EXPECT_EQ(cell.parts()->card->backgroundColor().qColor(traits), colors.surfaceBg.qColor(traits));
}

TEST(OverlayTileTest, TilesShareOneHeightAndKeepTheirTint)
{
    const ComponentTheme theme(PelloraPalette::lightProvider());
    PelloraOverlayCell overlay;
    overlay.configure(PelloraOverlayTile{QImage(), QStringLiteral("Sticker"), QStringLiteral("One line")}, theme);
    EXPECT_TRUE(overlay.parts()->paper->image().isNull());
    // This height is the reference for both kinds of tile. The overlay with a wrapping description
    // and the action tile must equal it exactly, so that they line up side by side in a grid.
    const double oneLine = overlay.sizeThatFits(QSizeF(170, -1)).height();
    overlay.configure(PelloraOverlayTile{picture(Qt::white), QStringLiteral("Sticker"),
                                         QStringLiteral("A description long enough to wrap onto its second line here")},
                      theme);
    EXPECT_EQ(overlay.sizeThatFits(QSizeF(170, -1)).height(), oneLine);
    EXPECT_EQ(overlay.accessibilityLabel(), QStringLiteral("Sticker"));
    EXPECT_EQ(overlay.accessibilityTraits(), ui::AccessibilityTraits(ui::AccessibilityTrait::button));

    PelloraActionTileCell action;
    action.configure(PelloraActionTile{PelloraSymbol::create, QStringLiteral("Create"), QStringLiteral("Create"),
                                       QStringLiteral("AI, cutout or text")},
                     theme);
    EXPECT_EQ(action.sizeThatFits(QSizeF(170, -1)).height(), oneLine);
    EXPECT_EQ(action.accessibilityLabel(), QStringLiteral("Create"));
    EXPECT_EQ(action.accessibilityValue(), QStringLiteral("AI, cutout or text"));
    // The same cell is configured again with a different symbol and title, so the checks below
    // also cover reuse. The short title "Photos" is the one drawn, not "Add from Photos".
    action.configure(PelloraActionTile{PelloraSymbol::add, QStringLiteral("Photos"), QStringLiteral("Add from Photos"),
                                       QStringLiteral("It joins your library.")},
                     theme);
    EXPECT_EQ(action.parts()->symbol->symbol(), PelloraSymbol::add);
    EXPECT_EQ(action.parts()->label->text(), QStringLiteral("Photos"));
    // The colour keys are compared, not resolved colours, so this shows that symbol and label both
    // take the named tint whatever value the theme gives it.
    EXPECT_EQ(action.parts()->symbol->color(), ColorKey::kit(QStringLiteral("pellora.tint")));
    EXPECT_EQ(action.parts()->label->color(), ColorKey::kit(QStringLiteral("pellora.tint")));

    const ui::TraitCollection traits = action.traitCollection();
    action.setHighlighted(true);
    EXPECT_EQ(action.parts()->card->backgroundColor().qColor(traits), theme.state().colors.fillFaint.qColor(traits));
    action.setHighlighted(false);
    EXPECT_EQ(action.parts()->card->backgroundColor().qColor(traits), theme.state().colors.surfaceBg.qColor(traits));
}

} // namespace
