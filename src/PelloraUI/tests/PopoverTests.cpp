#include "PelloraUI/presentation/PelloraPopoverView.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <gtest/gtest.h>

namespace {

using namespace PelloraUI;
using YDDesignSystem::AppTheme;
using Popover = PelloraPopoverView;

TEST(PelloraPopoverLayoutTest, TheBubbleFitsItsSideAndItsArrowPointsAtTheAnchor)
{
    const QRectF screen(16, 16, 358, 768); // a 390 × 800 view less 16 on each side
    struct Case {
        const char* name;
        QRectF anchor;
        QSizeF measured;
        QRectF frame;
        double pointerX;
        bool below;
    };
    const std::vector<Case> cases{
        // Near the top: everything fits below; x centred on the anchor.
        {"top", QRectF(180, 40, 30, 30), QSizeF(200, 40), QRectF(79, 82, 232, 72), 116, true},
        // Near the bottom: more room above.
        {"bottom", QRectF(180, 720, 30, 30), QSizeF(200, 40), QRectF(79, 636, 232, 72), 116, false},
        // A one-word message is still 52 wide.
        {"narrow", QRectF(180, 40, 30, 30), QSizeF(10, 20), QRectF(169, 82, 52, 52), 26, true},
        // Near the left edge: the bubble stays inside and the arrow keeps r + 16 from its side.
        {"left", QRectF(0, 40, 20, 30), QSizeF(200, 40), QRectF(16, 82, 232, 72), 26, true},
        // Near the right edge.
        {"right", QRectF(370, 40, 20, 30), QSizeF(268, 40), QRectF(74, 82, 300, 72), 274, true},
    };
    for (const Case& c : cases) {
        const Popover::Layout layout = Popover::layout(screen, c.anchor, c.measured);
        EXPECT_EQ(layout.placement.frame, c.frame) << c.name;
        EXPECT_DOUBLE_EQ(layout.placement.pointerX, c.pointerX) << c.name;
        EXPECT_EQ(layout.placement.opensBelow, c.below) << c.name;
        EXPECT_EQ(layout.fullHeight, c.measured.height() + 32) << c.name;
    }
    // A long text in a short space: capped by the space, never below 32 points.
    const Popover::Layout capped = Popover::layout(QRectF(16, 16, 358, 200), QRectF(180, 90, 30, 30), QSizeF(268, 900));
    EXPECT_EQ(capped.placement.frame.height(), 84) << "the space below";
    const Popover::Layout tiny = Popover::layout(QRectF(16, 16, 358, 60), QRectF(180, 30, 30, 30), QSizeF(268, 900));
    EXPECT_EQ(tiny.placement.frame.height(), 32) << "at least two pads";
    EXPECT_EQ(tiny.placement.frame.top(), 44) << "clamped into the available rectangle";
}

TEST(PelloraPopoverLayoutTest, TheSilhouetteCarriesItsArrowOutsideTheBubble)
{
    const QPainterPath below = Popover::silhouette(QSizeF(200, 60), 100, true, 10);
    EXPECT_NEAR(below.boundingRect().top(), -8, 1e-9);
    EXPECT_NEAR(below.boundingRect().bottom(), 60, 1e-9);
    EXPECT_TRUE(below.contains(QPointF(100, -6)));
    EXPECT_FALSE(below.contains(QPointF(60, -2)));
    const QPainterPath above = Popover::silhouette(QSizeF(200, 60), 40, false, 10);
    EXPECT_NEAR(above.boundingRect().bottom(), 68, 1e-9);
    EXPECT_TRUE(above.contains(QPointF(40, 66)));
    EXPECT_FALSE(above.contains(QPointF(1, 1))) << "rounded corners";
}

struct PopoverFixture : ::testing::Test {
    ComponentTheme theme{PelloraPalette::provider(AppTheme::light)};
    ui::View screen;
    ui::View* anchor = new ui::View(&screen);
    int dismissed = 0;

    PopoverFixture()
    {
        screen.setBackgroundColor(theme.state().colors.background);
        anchor->setBackgroundColor(theme.state().colors.accent);
        ui::setFrame(anchor, QRectF(300, 60, 44, 44));
        ui::test::showWindow(&screen, QSize(390, 600));
    }
    QPointer<Popover> make()
    {
        auto* tip = new Popover(theme, std::nullopt,
                                QStringLiteral("Sort your videos into folders. Drag a video onto one to move it."),
                                QStringLiteral("home.folderTip"));
        tip->onDismiss = [this] { ++dismissed; };
        return tip;
    }
};

TEST_F(PopoverFixture, ShowsUnderItsAnchorAndGoesWhenTheAnchorGoes)
{
    QPointer<Popover> tip = make();
    tip->show(&screen, anchor);
    ASSERT_TRUE(tip->placement());
    EXPECT_TRUE(tip->placement()->opensBelow);
    EXPECT_EQ(tip->placement()->frame.top(), 104 + 12);
    EXPECT_LE(tip->placement()->frame.right(), 390 - 16);
    EXPECT_EQ(tip->alpha(), 1);
    EXPECT_TRUE(tip->isTracking());
    EXPECT_TRUE(tip->accessibilityViewIsModal());
    EXPECT_EQ(tip->bubble()->accessibilityIdentifier(), QStringLiteral("home.folderTip"));
    EXPECT_EQ(tip->bubble()->accessibilityCustomActions().size(), 1u);
    const QImage image = ui::test::render(&screen);
    ui::test::saveScreenshot(image, QStringLiteral("tip-light"));

    // The anchor scrolls off screen: the tip closes at once and tells its screen once.
    ui::setFrame(anchor, QRectF(300, -200, 44, 44));
    tip->updatePlacement();
    EXPECT_EQ(dismissed, 1);
    tip->updatePlacement();
    EXPECT_EQ(dismissed, 1);
    ui::test::drainAndDelete();
    EXPECT_FALSE(tip);
}

TEST_F(PopoverFixture, AHiddenAnchorShowsNothingAndASecondTipReplacesTheFirst)
{
    anchor->setAlpha(0);
    QPointer<Popover> hidden = make();
    hidden->show(&screen, anchor);
    EXPECT_EQ(dismissed, 0) << "never shown: no callback";
    ui::test::drainAndDelete();
    EXPECT_FALSE(hidden);
    anchor->setAlpha(1);

    QPointer<Popover> first = make();
    first->show(&screen, anchor);
    QPointer<Popover> second = make();
    second->show(&screen, anchor);
    EXPECT_EQ(dismissed, 1);
    ui::test::drainAndDelete();
    EXPECT_FALSE(first);
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->accessibilityPerformEscape());
    EXPECT_EQ(dismissed, 2);
}

TEST_F(PopoverFixture, ATapAnywhereCloses)
{
    QPointer<Popover> tip = make();
    tip->show(&screen, anchor);
    ui::test::tap(&screen, QPointF(40, 500));
    EXPECT_EQ(dismissed, 1);
    QPointer<Popover> again = make();
    again->show(&screen, anchor);
    ui::test::tap(&screen, again->placement()->frame.center());
    EXPECT_EQ(dismissed, 2) << "the bubble included";
}

} // namespace
