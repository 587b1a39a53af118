// The next page of a grid is asked for only while its list has more and the view is within
// a screen of its content's end: when a state is drawn (a page shorter than the screen)
// and as it scrolls there; never after the view is gone.

#include "Pellora/common/parts/NextPageAsking.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Pellora;

namespace {

struct Grid {
    Grid()
    {
        view->resize(300, 400);
        asking = std::make_unique<NextPageAsking>(view.get(), [this] { ++asked; });
        view->setDelegate(asking.get());
    }
    void lay(double contentHeight, double offset)
    {
        view->setContentSize(QSizeF(300, contentHeight));
        view->setContentOffset(QPointF(0, offset));
    }

    std::unique_ptr<ui::ScrollView> view = std::make_unique<ui::ScrollView>();
    std::unique_ptr<NextPageAsking> asking;
    int asked = 0;
};

} // namespace

TEST(NextPageAskingTest, AsksWhenADrawnListWithMoreEndsWithinAScreen)
{
    // The view is 400 high: it asks once its shown end is within 400 of the content's end.
    const struct {
        const char* name;
        double contentHeight;
        double offset;
        bool hasMore;
        bool asks;
    } cases[] = {
        {"a page shorter than the screen", 300, 0, true, true},
        {"far from the end", 2000, 0, true, false},
        {"a screen short of the end", 2000, 1200, true, true},
        {"just over a screen short of the end", 2000, 1199, true, false},
        {"at the end, with no more", 2000, 1600, false, false},
        {"a short page that is the whole list", 300, 0, false, false},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        Grid grid;
        grid.lay(each.contentHeight, each.offset);
        grid.asked = 0;
        grid.asking->drawn(each.hasMore);
        EXPECT_EQ(grid.asked, each.asks ? 1 : 0);
    }
}

TEST(NextPageAskingTest, ScrollingNearTheEndAsksUntilTheListHasNoMore)
{
    Grid grid;
    grid.lay(3000, 0);
    grid.asking->drawn(true);
    EXPECT_EQ(grid.asked, 0);

    grid.view->setContentOffset(QPointF(0, 2400)); // the view tells its delegate it scrolled
    EXPECT_EQ(grid.asked, 1);

    // The next page came and was the last: scrolling to its end asks nothing.
    grid.lay(4000, 2400);
    grid.asking->drawn(false);
    grid.asked = 0;
    grid.view->setContentOffset(QPointF(0, 3600));
    EXPECT_EQ(grid.asked, 0);

    // A view gone asks nothing either.
    grid.asking->drawn(true);
    grid.asked = 0;
    grid.view.reset();
    grid.asking->scrolled();
    EXPECT_EQ(grid.asked, 0);
}
