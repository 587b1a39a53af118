/*
 * Checks a PageView: a header and a tab strip above pages that scroll vertically and sit side by
 * side in a horizontal pager. The fixture builds it at 400 by 700 with a header of 160 and, by
 * default, an underline strip of 52. Scrolling the active page moves header and strip, and
 * changing page must bring the others into line with them. The helpers therefore speak of distance
 * scrolled from rest rather than raw offsets, and indexes reported through the selection callback
 * are collected in chosen.
 */
#include "YDPresentationUI/pages/PageView.h"
#include "platform/ui/Gestures.h"
#include "platform/ui/parts/Label.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <gtest/gtest.h>

namespace {

using namespace YDPresentationUI;
using namespace ui::test;

// Content of a fixed height.
class Block : public ui::View {
public:
    explicit Block(double height) : height_(height) { setBackgroundColor(QColor(200, 220, 255)); }
    double height_;
    QSizeF sizeThatFits(const QSizeF& size) const override { return QSizeF(size.width(), height_); }
};

class Header : public ui::View {
public:
    // Changeable, so a test can give a header already in place a new height; the view learns of it
    // at its next layout.
    double height = 160;
    QSizeF sizeThatFits(const QSizeF& size) const override { return QSizeF(size.width(), height); }
};

// The page view becomes a Qt child of window and is deleted with it, so the raw pointers are for
// access only. They stay null until a test calls make or builds its own view.
struct PageFixture : ::testing::Test {
    ui::View window;
    Header* header = nullptr;
    PageView* pageView = nullptr;
    std::vector<int> chosen;

    // heights needs at least one entry, since the non-empty array made from it is dereferenced at
    // once. Page i gets the title "Tab i" and the identifier "video.tabi".
    void make(std::vector<double> heights, ui::EdgeInsets insets = {})
    {
        header = new Header();
        std::vector<PageView::Page> pages;
        for (std::size_t i = 0; i < heights.size(); ++i)
            pages.emplace_back(QString("Tab %1").arg(i), QString("video.tab%1").arg(i), new Block(heights[i]));
        pageView = new PageView(header, *YDFoundation::NonEmptyArray<PageView::Page>::from(pages), insets,
                                QColor(Qt::white), QColor(40, 90, 255), [this](int index) { chosen.push_back(index); });
        pageView->setParent(&window);
        pageView->setGeometry(0, 0, 400, 700);
        showWindow(&window, QSize(400, 700));
    }
    ui::ScrollView* page(int i) const { return pageView->pages()[std::size_t(i)]; }
    // A page at rest has the offset -(160 + 52) = -212, because header and strip lie over its top.
    // Adding both heights makes that 0, and an offset of -112 a distance of 100.
    double distance(int i) const { return page(i)->contentOffset().y() + pageView->headerHeight() + pageView->tabHeight(); }
    // The reverse of distance, for the active page: by = 100 sets the offset to -112.
    void scrollActive(double by)
    {
        ui::ScrollView* active = page(pageView->activeIndex());
        active->setContentOffset(QPointF(0, -(pageView->headerHeight() + pageView->tabHeight()) + by));
    }
};

TEST_F(PageFixture, ASinglePageFillsThePagerAndTheUnderline)
{
    make({1000});
    EXPECT_EQ(pageView->pager()->contentSize(), QSizeF(400, 700));
    auto* strip = dynamic_cast<UnderlineTabStrip*>(pageView->tabStrip());
    ASSERT_TRUE(strip);
    // The indicator takes its place in layout work that may still be queued, so its frame is read
    // after that has run.
    drainEvents();
    EXPECT_EQ(ui::frame(strip->indicator()), QRectF(16, strip->height() - 2, 400 - 32, 2));
    EXPECT_EQ(page(0)->objectName(), "video.tab0.scroll");
    EXPECT_EQ(page(0)->contentOffset().y(), -(160 + 52));
}

TEST_F(PageFixture, ScrollingTheActivePageSlidesTheHeaderAway)
{
    make({1000, 1000});
    scrollActive(100);
    EXPECT_EQ(header->y(), -100);
    // The strip follows the header: 160 - 100 = 60. At 300 the header stops at -160 and the strip
    // stays at the top edge.
    EXPECT_EQ(pageView->strip()->y(), 60);
    scrollActive(300);
    EXPECT_EQ(header->y(), -160);
    EXPECT_EQ(pageView->strip()->y(), 0);
    EXPECT_TRUE(header->accessibilityElementsHidden());
}

TEST_F(PageFixture, AShortPageCanStillScrollTheHeaderAwayAndNoFurther)
{
    make({100});
    // Content of 100 would not scroll by itself. Its range is extended until the furthest distance
    // equals the header's 160, just enough to hide the header and no more.
    EXPECT_EQ(page(0)->maximumContentOffset().y() + 160 + 52, 160);
}

TEST_F(PageFixture, SwitchingPagesAlignsThemWithTheHeader)
{
    make({1000, 1000, 1000});
    scrollActive(80); // header half visible
    // Called directly to stand for the start of a swipe, the moment when neighbouring pages are
    // about to show and must already match the header.
    pageView->scrollViewWillBeginDragging(pageView->pager());
    EXPECT_EQ(distance(1), 80);
    EXPECT_EQ(distance(2), 80);

    // Hidden header: other pages keep their own place but are at least collapsed.
    page(2)->setContentOffset(QPointF(0, -212 + 500));
    scrollActive(400);
    pageView->scrollViewWillBeginDragging(pageView->pager());
    // Page 1 was left at 80, which fits a header half on screen; with the header gone it is moved
    // to 160. Page 2, at 500, is past that and keeps its place.
    EXPECT_EQ(distance(1), 160);
    EXPECT_EQ(distance(2), 500);
}

TEST_F(PageFixture, SelectIgnoresTheActiveAndOutOfRangeIndexes)
{
    make({1000, 1000});
    // 0 is the active page already; 2 and -1 lie outside the two pages.
    for (int index : {0, 2, -1})
        pageView->select(index, true);
    EXPECT_EQ(pageView->activeIndex(), 0);
    pageView->select(1, false);
    EXPECT_EQ(pageView->activeIndex(), 1);
    EXPECT_EQ(pageView->pager()->contentOffset().x(), 400);
    EXPECT_TRUE(chosen.empty()); // the program's choice is not reported
}

TEST_F(PageFixture, UserChoicesAreReportedOnce)
{
    make({1000, 1000, 1000});
    // A swipe that ends on the same page.
    drag(pageView->pager(), QPointF(300, 400), QPointF(250, 400));
    EXPECT_TRUE(chosen.empty());
    EXPECT_EQ(pageView->activeIndex(), 0);
    // One that ends on the next.
    drag(pageView->pager(), QPointF(350, 400), QPointF(50, 400));
    // The swipe of 50 fell back to page 0 and reported nothing; this one of 300, on a page 400
    // wide, reports its new index once.
    EXPECT_EQ(chosen, std::vector<int>{1});
    EXPECT_EQ(pageView->pager()->contentOffset().x(), 400);
    // A tab tap, also of the active tab.
    auto* strip = dynamic_cast<UnderlineTabStrip*>(pageView->tabStrip());
    tap(strip->buttons()[2], QPointF(10, 10));
    tap(strip->buttons()[2], QPointF(10, 10));
    // The second tap on the same tab is reported as well, so the owner can react to a tap on the
    // tab already showing.
    EXPECT_EQ(chosen, (std::vector<int>{1, 2, 2}));
    EXPECT_TRUE(strip->buttons()[2]->accessibilityTraits().testFlag(ui::AccessibilityTrait::selected));
    EXPECT_TRUE(page(0)->accessibilityElementsHidden());
    EXPECT_FALSE(page(2)->accessibilityElementsHidden());
}

TEST_F(PageFixture, ANewHeaderHeightKeepsEachPagesScrolledDistance)
{
    make({1000, 1000});
    scrollActive(50);
    header->height = 200;
    // Changing the plain field tells the view nothing, so the layout is requested and run by hand.
    // With the header at 200 rest is -252, and the offset has to go from -162 to -202 for the
    // distance to stay 50.
    pageView->setNeedsLayout();
    pageView->layoutIfNeeded();
    EXPECT_EQ(pageView->headerHeight(), 200);
    EXPECT_EQ(distance(0), 50);
}

TEST_F(PageFixture, PassivePartsOfTheHeaderScrollTheActivePage)
{
    make({1000});
    auto* label = new ui::Label("Title", header);
    label->setGeometry(10, 10, 100, 30);
    auto* tappable = new ui::View(header);
    tappable->setGeometry(200, 10, 100, 30);
    new ui::TapGestureRecognizer(tappable);
    // Qt does not show children added to a parent that is already visible, so both are shown
    // explicitly; hidden ones would not count in a hit test.
    label->show();
    tappable->show();
    EXPECT_EQ(pageView->hitTest(QPointF(20, 20)), page(0));
    // A view with a gesture recogniser keeps its touches, whereas the label above passes them on
    // to the page.
    EXPECT_EQ(pageView->hitTest(QPointF(210, 20)), tappable);
    // A drag on the label scrolls the page.
    drag(label, QPointF(20, 100), QPointF(20, 40));
    EXPECT_GT(distance(0), 0);
}

TEST_F(PageFixture, RevealLeavesRoomAroundTheView)
{
    make({2000});
    pageView->setBottomContentInset(30);
    drainEvents();
    auto* target = new ui::View(page(0)->contentView()->findChild<Block*>());
    target->setGeometry(0, 1500, 50, 40);
    pageView->reveal(target, 0);
    const QRectF inPage(target->mapTo(page(0), QPointF(0, 0)), QSizeF(50, 40));
    // Of the 700 visible, 30 are taken by the bottom inset and 20 are kept as margin, so the
    // target must end at 650 or higher. The half allows for rounding.
    EXPECT_LE(inPage.bottom() + 20 + 30, 700 + 0.5);
    pageView->reveal(target, 5); // no such page: nothing
}

TEST_F(PageFixture, ATabStripThatIsNotOpaqueLetsContentShowAroundIt)
{
    // A strip supplied by the caller: 40 high with a corner radius of 20, so its ends are half
    // circles. The occlusion path tells the page view which part hides the content.
    struct Pill : ui::View, PageTabStrip {
        bool requiresOpaqueBackground() const override { return false; }
        QPainterPath contentOcclusionPath() const override
        {
            QPainterPath path;
            path.addRoundedRect(QRectF(rect()), 20, 20);
            return path;
        }
        void setSelection(int, double) override {}
        QWidget* tabStripView() override { return this; }
        QSizeF sizeThatFits(const QSizeF& size) const override { return QSizeF(size.width(), 40); }
    };
    header = new Header();
    auto* pill = new Pill();
    // The side insets of 20 keep the pill off the edges, so the points at x = 5 below lie beside
    // it.
    pageView = new PageView(header, YDFoundation::NonEmptyArray<PageView::Page>(PageView::Page("A", "a", new Block(900)), {}),
                            ui::EdgeInsets{0, 20, 0, 20}, QColor(Qt::white), pill, {});
    pageView->setParent(&window);
    pageView->setGeometry(0, 0, 400, 700);
    showWindow(&window, QSize(400, 700));
    // A filled strip background would cover the content that should show beside the pill.
    EXPECT_EQ(pageView->strip()->backgroundColor(), ui::Color::clear());
    const QRectF tabs = ui::frame(pill);
    // Content shows beside the pill below its middle, not inside it, and not above its middle.
    EXPECT_TRUE(pageView->contentMaskPath().contains(QPointF(5, tabs.center().y() + 5)));
    EXPECT_FALSE(pageView->contentMaskPath().contains(tabs.center() + QPointF(0, 5)));
    EXPECT_FALSE(pageView->contentTopMaskPath().contains(QPointF(5, tabs.center().y() - 5)));
}

} // namespace
