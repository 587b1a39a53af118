// The quality rows on a real quality model: what opens, what the cap shows, what the
// length and size say, and what a pick asks of the model; clicks through the hit test.

#include "Pellora/versions/ExportQualityRows.h"

#include "PelloraUI/tokens/PelloraPalette.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <gtest/gtest.h>

using namespace Pellora;
using YDVideoEditModel::EditAspect;
using YDVideoEditModel::ExportSettings;
using Resolution = ExportSettings::Resolution;

namespace {

// Holds a real model over a store in memory, so a pick can be followed from the click down to what
// is saved. Each test calls open once before it touches the rows.
struct RowsFixture : ::testing::Test {
    std::shared_ptr<defaults::InMemoryStore> store = std::make_shared<defaults::InMemoryStore>();
    PelloraUI::ComponentTheme theme{PelloraUI::PelloraPalette::provider(YDDesignSystem::AppTheme::light)};
    std::unique_ptr<ui::ScrollView> scroll = std::make_unique<ui::ScrollView>();
    // Owned by the scroll view's content through its Qt parent, so it must not be deleted here.
    ExportQualityRows* rows = nullptr;
    std::shared_ptr<ExportQualityModel> model;

    // The order matters: the choice is saved first, the count then makes the model read it, and
    // the rows are bound to a model that already knows its cap.
    void open(qint64 takesInCloud, std::optional<ExportSettings> remembered = std::nullopt)
    {
        if (remembered)
            ExportQuality{store}.save(*remembered);
        model = ExportQualityModel::create(ExportQuality{store});
        model->setTakesInCloud(takesInCloud);
        rows = new ExportQualityRows(theme);
        rows->setParent(scroll->contentView());
        rows->bind(model, scroll.get());
        ui::test::showWindow(scroll.get(), QSize(390, 700));
        settle();
    }
    // Opening chips or showing a note changes the height, so the rows are measured again at 390
    // wide and the scroll content is given the same size. Events are drained before, so the
    // measure sees the latest state, and after, so what the layout posted is done too.
    void settle()
    {
        ui::test::drainEvents();
        const double height = rows->sizeThatFits(QSizeF(390, 0)).height();
        ui::setFrame(rows, QRectF(0, 0, 390, height));
        scroll->setContentSize(QSizeF(390, height));
        scroll->layoutIfNeeded();
        rows->layoutIfNeeded();
        ui::test::drainEvents();
    }
    // Taps the middle by position rather than calling a handler, so a covered or closed row
    // behaves as it would for a user.
    void click(QWidget* widget)
    {
        ui::test::tap(widget, QPointF(widget->width() / 2.0, widget->height() / 2.0));
        settle();
    }
    // A view can be left in place and faded out, so not being hidden is not enough. Partly faded
    // counts as not showing.
    bool showing(QWidget* view) const { return !view->isHidden() && ui::widgetAlpha(view) == 1; }
};

} // namespace

TEST_F(RowsFixture, ANewUserSees1080pAt30AndOneSetOfChipsOpensAtATime)
{
    open(0);
    EXPECT_EQ(rows->resolutionRow()->value(), "1080p");
    EXPECT_EQ(rows->frameRateRow()->value(), "30 fps");
    EXPECT_FALSE(showing(rows->resolutionChips()));
    EXPECT_FALSE(showing(rows->resolutionNote()));

    click(rows->resolutionRow());
    EXPECT_TRUE(showing(rows->resolutionChips()));
    EXPECT_TRUE(rows->resolutionRow()->isOpen());
    // The first chip is 1080p. Below, the second frame rate chip is 30 fps.
    EXPECT_TRUE(rows->resolutionChips()->chips()[0]->isChosen());
    // Opening one set closes the other, and a second click on the same row closes its own.
    click(rows->frameRateRow());
    EXPECT_FALSE(showing(rows->resolutionChips()));
    EXPECT_TRUE(showing(rows->frameRateChips()));
    EXPECT_TRUE(rows->frameRateChips()->chips()[1]->isChosen());
    click(rows->frameRateRow());
    EXPECT_FALSE(showing(rows->frameRateChips()));
}

TEST_F(RowsFixture, TheCapShows720pWithItsNoteAndTheRowDoesNotOpen)
{
    // 4K at 60 is remembered, but three takes are in the cloud, so the row shows 720p.
    open(3, ExportSettings(Resolution::p2160, 60));
    EXPECT_EQ(rows->resolutionRow()->value(), "720p");
    EXPECT_FALSE(rows->resolutionRow()->opens());
    EXPECT_TRUE(showing(rows->resolutionNote()));
    EXPECT_EQ(rows->resolutionNote()->text(), "3 takes are 720p copies, so this exports at 720p.");
    // Neither the remembered 4K nor any other chip may look chosen while the cap decides.
    for (auto* chip : rows->resolutionChips()->chips())
        EXPECT_FALSE(chip->isChosen());
    click(rows->resolutionRow());
    EXPECT_FALSE(showing(rows->resolutionChips()));
}

TEST_F(RowsFixture, PickingAFrameRateKeepsTheShownResolution)
{
    open(2, ExportSettings(Resolution::p2160, 30));
    click(rows->frameRateRow());
    // The third chip is 60 fps. The pick goes to the model together with the shown 720p, yet the
    // store keeps the 4K: the cap must not slip into what is remembered.
    click(rows->frameRateChips()->chips()[2]);
    EXPECT_EQ(rows->frameRateRow()->value(), "60 fps");
    EXPECT_EQ(rows->resolutionRow()->value(), "720p");
    EXPECT_EQ(ExportQuality{store}.load(), ExportSettings(Resolution::p2160, 60));
    EXPECT_TRUE(showing(rows->frameRateChips())); // a pick leaves the chips open
}

TEST_F(RowsFixture, AnOddRememberedRateShowsItsNearestChipAndTheLengthsAddUp)
{
    // 27 is 3 away from both 24 and 30, and the tie goes to the lower chip. Only the display is
    // rounded; the size below is worked out at the remembered 27.
    open(0, ExportSettings(Resolution::p1080, 27));
    EXPECT_EQ(rows->frameRateRow()->value(), "24 fps");
    model->setVideos(ExportVideos::read({{40, EditAspect::ratio9x16}, {75, EditAspect::ratio1x1}}));
    settle();
    // 40 + 75 = 115 seconds, which is 1:55.
    EXPECT_EQ(rows->lengthRow()->value(), "1:55");
    const std::vector<ExportedVideo> videos{{40, EditAspect::ratio9x16}, {75, EditAspect::ratio1x1}};
    EXPECT_EQ(rows->sizeRow()->value(), ExportQualityRows::sizeText(videos, ExportSettings(Resolution::p1080, 27)));
}

TEST_F(RowsFixture, LengthAndSizeWhileReadingEmptyAndUnreadable)
{
    open(0);
    EXPECT_EQ(rows->lengthRow()->value(), "—");
    EXPECT_EQ(rows->sizeRow()->value(), "—");
    // No videos is a known length of nothing, so it reads 0:00. The size has nothing to estimate
    // and keeps its dash.
    model->setVideos(ExportVideos::read({}));
    settle();
    EXPECT_EQ(rows->lengthRow()->value(), "0:00");
    EXPECT_EQ(rows->sizeRow()->value(), "—");
    // Here the rows go away altogether, since a dash would promise a value that is not coming.
    model->setVideos(ExportVideos::unreadable());
    settle();
    EXPECT_FALSE(showing(rows->lengthRow()));
    EXPECT_FALSE(showing(rows->sizeRow()));
}

TEST(ExportQualityRowsTest, AnEstimatePast64BitsSaturates)
{
    // Four videos of 5e11 seconds are 2e12 seconds together. Above some 4.6 million bytes a second
    // that passes 9.22e18, the largest signed 64-bit count, so the sum has to stop at the limit
    // instead of wrapping. The text must still open as an estimate.
    const std::vector<ExportedVideo> huge(4, ExportedVideo{5e11, EditAspect::ratio16x9});
    EXPECT_TRUE(ExportQualityRows::sizeText(huge, ExportSettings(Resolution::p2160, 60)).startsWith(u'~'));
}
