/*
 * Sends the same presses, moves and wheel turns to a widget scroll view and to a scroll view made
 * of nodes, and requires the same offsets from both. The remaining tests look at the node version
 * alone: its glide and the order of its delegate calls, the lock to one axis, and offsets with
 * insets. NodeScroller puts the node in a shown view whose time stands still until a test calls
 * advance(), so glides and animations can be checked at exact moments. Drags follow press, move,
 * release, and a glide can only start at the release.
 */
#include "platform/ui/ScrollView.h"
#include "platform/ui/nodes/NodeScrollView.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <QApplication>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace {

using namespace ui::test;

// The clock's lambda holds `this`, so an instance must stay where it was built. `scroll` is owned
// by the view's node tree.
struct NodeScroller {
    NodeScroller(QSize size, QSizeF content, ui::EdgeInsets inset)
    {
        view.setClock([this] { return now; });
        scroll = view.rootNode()->add<ui::NodeScrollView>();
        scroll->setFrame(QRectF(QPointF(), QSizeF(size)));
        scroll->setContentSize(content);
        scroll->setContentInset(inset);
        // Content with insets rests at the negative inset, such as (0, -40) for 40 points at the
        // top. The offset is set by hand here, and the widget in the comparison below is given the
        // same one.
        scroll->setContentOffset(QPointF(-inset.left, -inset.top));
        showWindow(&view, size);
    }
    // Time has to move first: fireDueDeadlines() runs what is due at the new `now`. Changing `now`
    // alone would move nothing.
    void advance(double seconds)
    {
        now += seconds;
        view.fireDueDeadlines();
    }
    double now = 10;
    ui::NodeView view;
    ui::NodeScrollView* scroll = nullptr;
};

// Carries a pixel distance and no angle, with no scroll phase, and goes straight to the target
// widget.
void sendWheel(QWidget* target, QPointF point, QPoint pixels)
{
    QWheelEvent event(point, target->mapToGlobal(point), pixels, QPoint(), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
}

TEST(NodeScrollViewTest, GivesTheWidgetScrollViewsOffsetsForTheSameInput)
{
    struct Case {
        const char* name;
        QSizeF content;
        ui::EdgeInsets inset;
        bool paging;
        // The first point is the press, the last one also the release, and those after the first
        // are the moves. An empty path skips the drag altogether.
        std::vector<QPointF> path;
        std::vector<QPoint> wheel;
    };
    const QSize size(300, 200);
    // In the clamping case a 200 point view on 400 points of content can go to 200, but two turns
    // of 120 ask for 240. The turn back by 30 then tells whether the surplus was dropped or
    // remembered.
    const Case cases[] = {
        {"a flick up", {300, 1000}, {}, false, {{150, 150}, {150, 130}, {150, 100}, {150, 60}, {150, 20}}, {}},
        {"past the top of an inset", {300, 1000}, {40, 0, 10, 0}, false,
         {{150, 20}, {150, 60}, {150, 120}, {150, 180}, {150, 180}}, {}},
        {"past the bottom", {300, 260}, {}, false, {{150, 180}, {150, 120}, {150, 40}, {150, 10}}, {}},
        {"sideways on vertical content", {300, 1000}, {}, false, {{50, 100}, {150, 104}, {250, 108}}, {}},
        {"under the threshold", {300, 1000}, {}, false, {{150, 100}, {150, 105}, {150, 108}}, {}},
        {"a page on", {900, 200}, {}, true, {{250, 100}, {200, 100}, {130, 100}}, {}},
        {"wheel turns clamp at the end", {300, 400}, {}, false, {}, {{0, -120}, {0, -120}, {0, 30}}},
        {"a sideways wheel on vertical content", {300, 400}, {}, false, {}, {{-60, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui::ScrollView widget;
        widget.setContentSize(c.content);
        widget.setContentInset(c.inset);
        widget.setPagingEnabled(c.paging);
        widget.setContentOffset(QPointF(-c.inset.left, -c.inset.top));
        // Wheel turns then reach the scroll view itself, not its empty content view.
        widget.contentView()->setUserInteractionEnabled(false);
        showWindow(&widget, size);
        NodeScroller node(size, c.content, c.inset);
        node.scroll->setPagingEnabled(c.paging);
        // Without a common start, equal offsets later would prove nothing.
        ASSERT_EQ(node.scroll->contentOffset(), widget.contentOffset());

        // One press at a time: the widget's drag, then the same on the node.
        std::vector<QPointF> widgetOffsets;
        std::vector<bool> widgetDragging;
        if (!c.path.empty()) {
            press(&widget, c.path.front());
            for (std::size_t i = 1; i < c.path.size(); ++i) {
                move(&widget, c.path[i]);
                widgetOffsets.push_back(widget.contentOffset());
                widgetDragging.push_back(widget.isDragging());
            }
            release(&widget, c.path.back());
            press(&node.view, c.path.front());
            // Entry i - 1 belongs to move i, because the press at index 0 recorded nothing.
            for (std::size_t i = 1; i < c.path.size(); ++i) {
                move(&node.view, c.path[i]);
                EXPECT_EQ(node.scroll->contentOffset(), widgetOffsets[i - 1]) << "move " << i;
                EXPECT_EQ(node.scroll->isDragging(), widgetDragging[i - 1]) << "move " << i;
            }
            release(&node.view, c.path.back());
        }
        for (const QPoint& turn : c.wheel) {
            sendWheel(&widget, QPointF(150, 100), turn);
            sendWheel(&node.view, QPointF(150, 100), turn);
            EXPECT_EQ(node.scroll->contentOffset(), widget.contentOffset());
        }
        // Only the node runs on the manual clock. One second outlasts its glide or its settling on
        // a page, and the widget's offset is then compared as it stands.
        node.advance(1);
        EXPECT_EQ(node.scroll->contentOffset(), widget.contentOffset());
        EXPECT_FALSE(node.scroll->isDecelerating());
    }
}

struct Recorder : ui::NodeScrollViewDelegate {
    std::vector<std::string> calls;
    void scrollViewDidScroll(ui::NodeScrollView*) override
    {
        // A run of scroll calls is kept as one entry, so the expected lists do not depend on how
        // many steps a glide takes. A scroll after some other call starts a new entry.
        if (calls.empty() || calls.back() != "scroll")
            calls.push_back("scroll");
    }
    void scrollViewWillBeginDragging(ui::NodeScrollView*) override { calls.push_back("begin"); }
    void scrollViewDidEndDragging(ui::NodeScrollView*, bool decelerate) override
    {
        calls.push_back(decelerate ? "end+glide" : "end");
    }
    void scrollViewDidEndDecelerating(ui::NodeScrollView*) override { calls.push_back("stopped"); }
    void scrollViewDidEndScrollingAnimation(ui::NodeScrollView*) override { calls.push_back("animated"); }
};

TEST(NodeScrollViewTest, GlidesOnTheClockWithFlagsAndDelegateCalls)
{
    NodeScroller node(QSize(300, 200), QSizeF(300, 2000), {});
    Recorder recorder;
    node.scroll->setDelegate(&recorder);

    press(&node.view, QPointF(150, 150));
    EXPECT_TRUE(node.scroll->isTracking());
    // The press alone is tracked but is no drag yet. Once the drag starts the whole way counts:
    // from y 150 to 90 gives 60, with no threshold taken off.
    EXPECT_FALSE(node.scroll->isDragging());
    move(&node.view, QPointF(150, 120));
    move(&node.view, QPointF(150, 90));
    EXPECT_TRUE(node.scroll->isDragging());
    EXPECT_EQ(node.scroll->contentOffset(), QPointF(0, 60));
    release(&node.view, QPointF(150, 90));
    EXPECT_FALSE(node.scroll->isTracking());
    EXPECT_FALSE(node.scroll->isDragging());
    EXPECT_TRUE(node.scroll->isDecelerating());
    // 30 points per 16 ms carry it 562.5 points in 0.3 s.
    node.advance(0.1);
    const double partway = node.scroll->contentOffset().y();
    EXPECT_GT(partway, 60);
    EXPECT_LT(partway, 622.5);
    node.advance(0.3);
    // 30 points in 16 ms are 1875 points per second; times 0.3 s that is 562.5, on top of the 60
    // already dragged. The content could go to 1800, so no edge cuts the glide short.
    EXPECT_EQ(node.scroll->contentOffset(), QPointF(0, 622.5));
    EXPECT_FALSE(node.scroll->isDecelerating());
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"begin", "scroll", "end+glide", "scroll", "stopped"}));

    // A press during a glide stops it where it is.
    recorder.calls.clear();
    drag(&node.view, QPointF(150, 150), QPointF(150, 60), 3);
    node.advance(0.1);
    const QPointF stoppedAt = node.scroll->contentOffset();
    press(&node.view, QPointF(150, 100));
    EXPECT_FALSE(node.scroll->isDecelerating());
    node.advance(1);
    EXPECT_EQ(node.scroll->contentOffset(), stoppedAt);
    release(&node.view, QPointF(150, 100));

    // An animated offset ends with its own call.
    recorder.calls.clear();
    node.scroll->setContentOffset(QPointF(0, 100), true);
    node.advance(0.5);
    EXPECT_EQ(node.scroll->contentOffset(), QPointF(0, 100));
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"scroll", "animated"}));
}

TEST(NodeScrollViewTest, DirectionalLockKeepsADragToItsAxis)
{
    struct Case {
        const char* name;
        bool lock;
        QPointF to;
        QPointF expected;
    };
    // Every drag starts at (200, 150) with the content at (100, 100).
    const Case cases[] = {
        {"mostly sideways, locked", true, {100, 130}, {200, 100}},
        {"mostly down, locked", true, {190, 50}, {100, 200}},
        {"diagonal, locked", true, {150, 100}, {150, 150}},
        {"mostly sideways, free", false, {100, 130}, {200, 120}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NodeScroller node(QSize(300, 200), QSizeF(1000, 1000), {});
        node.scroll->setDirectionalLockEnabled(c.lock);
        node.scroll->setContentOffset(QPointF(100, 100));
        press(&node.view, QPointF(200, 150));
        move(&node.view, c.to);
        EXPECT_EQ(node.scroll->contentOffset(), c.expected);
        release(&node.view, c.to);
    }
}

TEST(NodeScrollViewTest, InsetsAllowNegativeOffsetsAndChildrenScrollWithTheContent)
{
    NodeScroller node(QSize(300, 200), QSizeF(1200, 200), {0, 150, 0, 150});
    EXPECT_EQ(node.scroll->contentOffset(), QPointF(-150, 0));
    EXPECT_EQ(node.scroll->minimumContentOffset(), QPointF(-150, 0));
    // 1200 of content less the 300 shown, plus the 150 of the trailing inset.
    EXPECT_EQ(node.scroll->maximumContentOffset(), QPointF(1050, 0));
    auto* block = node.scroll->add<ui::Node>();
    block->setFrame(QRectF(0, 50, 100, 100));
    // Content x 0 sits 150 points in.
    EXPECT_EQ(node.view.nodeAt(QPointF(160, 100)), block);
    // The rectangle ends at content x 1100. The inset hides the last 150 of the 300 points shown,
    // so 1100 has to sit at view x 150, which takes an offset of 950 - 100 = 850.
    node.scroll->scrollRectToVisible(QRectF(1000, 0, 100, 10), false);
    // Shown just inside the trailing inset.
    EXPECT_EQ(node.scroll->contentOffset(), QPointF(850, 0));
    // View x 160 is now content x 1010, far beyond the block's 0 to 100, so the scroll view itself
    // is hit.
    EXPECT_EQ(node.view.nodeAt(QPointF(160, 100)), node.scroll);
}

} // namespace
