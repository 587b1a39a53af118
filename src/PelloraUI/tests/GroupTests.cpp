#include "PelloraUI/intro/PelloraBeatBar.h"
#include "PelloraUI/mascot/PelloraBurstView.h"
#include "PelloraUI/tiles/PelloraGroupCell.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <gtest/gtest.h>

namespace {

using namespace PelloraUI;
using P = PelloraGroupPosition;

struct GroupFixture : ::testing::Test {
    std::shared_ptr<YDDesignSystem::ThemeProvider> provider = PelloraPalette::provider(YDDesignSystem::AppTheme::light);
    ComponentTheme theme{provider};
};

// A row whose fill stays while pressed.
struct MomentRow : PelloraGroupCell {
    bool showsPressedFill() const override { return false; }
};

TEST(PelloraGroupPositionTest, PositionsOfIndicesInGroups)
{
    struct Case {
        int index, count;
        P expected;
    };
    for (const Case& c : std::vector<Case>{{0, 1, P::only}, {3, 0, P::only}, {0, 3, P::first}, {1, 3, P::middle},
                                           {2, 3, P::last}, {0, 2, P::first}, {1, 2, P::last}})
        EXPECT_EQ(PelloraGroupPositions::of(c.index, c.count), c.expected) << c.index << " of " << c.count;
}

TEST_F(GroupFixture, DropTargetWinsThenPressedThenChosen)
{
    PelloraGroupCell cell;
    cell.setChosen(true); // before install: nothing to draw yet
    cell.install(theme, new ui::View());
    const ColorTokens& colors = provider->colors();
    EXPECT_EQ(cell.card()->backgroundColor(), colors.surfaceBgSecondary);
    cell.setDropTarget(true);
    EXPECT_EQ(cell.card()->backgroundColor(), colors.accentMuted);
    EXPECT_EQ(cell.cardBorderWidth(), 2);
    cell.setDropTarget(false);
    EXPECT_EQ(cell.card()->backgroundColor(), colors.surfaceBgSecondary);
    EXPECT_EQ(cell.cardBorderWidth(), 0);
    cell.setHighlighted(true);
    EXPECT_EQ(cell.card()->backgroundColor(), colors.fillFaint);

    const int updates = cell.configurationUpdates();
    cell.setChosen(true);
    EXPECT_EQ(cell.configurationUpdates(), updates);

    MomentRow moment;
    moment.install(theme, new ui::View());
    moment.setHighlighted(true);
    EXPECT_EQ(moment.card()->backgroundColor(), colors.surfaceBg);
    moment.resize(300, 52);
    EXPECT_EQ(moment.liftPath().boundingRect(), QRectF(0, 0, 300, 52));
}

TEST_F(GroupFixture, CardsRoundOnlyTheGroupsOuterEnds)
{
    PelloraGroupCard card;
    card.resize(300, 52);
    card.setPosition(P::middle);
    EXPECT_EQ(card.shadowPath().boundingRect(), QRectF(0, -40, 300, 132));
    EXPECT_EQ(card.shadowMask().top(), 0);
    EXPECT_EQ(card.shadowMask().bottom(), 52);
    card.setPosition(P::only);
    EXPECT_EQ(card.shadowPath().boundingRect(), QRectF(0, 0, 300, 52));
    EXPECT_LT(card.shadowMask().top(), 0);
}

TEST_F(GroupFixture, BeatBarFillsSegmentsUpToTheCurrentBeat)
{
    PelloraBeatBar bar(theme, 5);
    bar.resize(220, 5);
    bar.set(2, 0.5);
    EXPECT_EQ(bar.fraction(0), 1);
    EXPECT_EQ(bar.fraction(1), 1);
    EXPECT_EQ(bar.fraction(2), 0.5);
    EXPECT_EQ(bar.fraction(3), 0);
    bar.set(2, 1.7);
    EXPECT_EQ(bar.fraction(2), 1);
    bar.set(2, -1);
    EXPECT_EQ(bar.fraction(2), 0);
    bar.set(5, 0);
    EXPECT_EQ(bar.fraction(4), 1);
    bar.set(-1, 0.5);
    EXPECT_EQ(bar.fraction(0), 0);
    EXPECT_EQ(bar.trackFrame(1).left(), 40 + 5);
    EXPECT_FALSE(bar.isUserInteractionEnabled());
    EXPECT_TRUE(bar.accessibilityElementsHidden());
}

TEST_F(GroupFixture, BurstPopsOnceAndNeverUnderReduceMotion)
{
    PelloraBurstView burst(theme, QStringLiteral("Wow"));
    EXPECT_EQ(burst.sizeHint(), QSize(116, 96));
    EXPECT_EQ(burst.currentOpacity(), 0);
    EXPECT_NEAR(PelloraBurstView::scaleAt(0.3), 1.15, 1e-9);
    EXPECT_NEAR(PelloraBurstView::scaleAt(0.45), 1.0, 1e-9);
    EXPECT_NEAR(PelloraBurstView::opacityAt(0.8), 1.0, 1e-9);
    EXPECT_NEAR(PelloraBurstView::opacityAt(0.9), 0.5, 1e-9);
    ui::test::recordingAnimator().records.clear();
    burst.pop();
    ASSERT_EQ(ui::test::recordingAnimator().withLabel("pop").size(), 1u);
    EXPECT_EQ(ui::test::recordingAnimator().withLabel("pop")[0].duration, 0.9);
    EXPECT_FALSE(burst.isPopping()); // the test animator ran it to its end
    EXPECT_EQ(burst.currentOpacity(), 0);

    ui::updateSystemSettings([](ui::SystemSettings& s) { s.reduceMotion = true; });
    ui::test::recordingAnimator().records.clear();
    burst.pop();
    EXPECT_TRUE(ui::test::recordingAnimator().records.empty());
    EXPECT_FALSE(burst.isPopping());
    EXPECT_EQ(PelloraBurstView::starPath().elementCount(), 19);
}

} // namespace
