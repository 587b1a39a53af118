/*
 * Builds small trees of nodes in a shown view and checks which node takes a press, what gets
 * painted and repainted, what assistive technologies read, and which gesture recognizer wins.
 * Surface supplies the view and a clock that moves only through advance(), which is also what lets
 * long presses and the end of a wheel scroll come due. Painting is judged by probing pixels of a
 * rendered image or by counting paints. In the gesture tests an Arena holds two nested nodes, its
 * recognizers write their states into one NodeLog, and the joined log is compared with the
 * expected sequence.
 */
#include "platform/ui/nodes/Node.h"
#include "platform/ui/nodes/NodeGestures.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QWheelEvent>
#include <functional>
#include <gtest/gtest.h>

namespace {

using namespace ui::test;
using State = ui::NodeGestureRecognizer::State;

ui::Color rgb(int r, int g, int b) { return ui::Color(QColor(r, g, b)); }

// A chip 20 points tall that, once selected, takes presses 12 points above and below.
class Chip : public ui::Node {
public:
    bool selected = false;
    // Grows the area upwards and downwards but not sideways. For a chip that starts at y 90 of the
    // view, a press at 79 is local y -11 and within the reach of 12, while one at 75 is -15 and
    // misses.
    bool pointInside(const QPointF& p) const override
    {
        const double reach = selected ? 12 : 0;
        return bounds().adjusted(0, -reach, 0, reach).contains(p);
    }
};

// A view with a manual clock, shown as its own window.
struct Surface {
    // Black behind everything makes alpha easy to read: white at half strength shows as a middle
    // grey. The clock's lambda holds `this`, so an instance must stay where it was built.
    Surface(QSize size = QSize(300, 200))
    {
        view.setClock([this] { return now; });
        view.setBackgroundColor(rgb(0, 0, 0));
        showWindow(&view, size);
    }
    // Moves the time, then runs what has come due by it. Timed gestures make no progress in a test
    // that does not call this.
    void advance(double seconds)
    {
        now += seconds;
        view.fireDueDeadlines();
    }
    double now = 100;
    ui::NodeView view;
};

// Counts the actions of a tap attached to `node` in `counter`.
void countTaps(ui::Node* node, int& counter)
{
    // The action keeps a reference to `counter`, which therefore has to live as long as taps can
    // still arrive.
    node->addRecognizer<ui::NodeTapRecognizer>([&counter](ui::NodeGestureRecognizer&) { ++counter; });
}

TEST(NodeTest, PressesGoToTheNodeTheHitTestPicks)
{
    struct Case {
        const char* name;
        QPointF point;
        bool selected;
        bool hidden;
        double alpha;
        const char* expected;
    };
    // The chip sits at y 90...110 of the view inside a lane at 50...150.
    const Case cases[] = {
        {"inside", {60, 100}, false, false, 1, "chip"},
        {"11 above, selected", {60, 79}, true, false, 1, "chip"},
        {"11 below, selected", {60, 121}, true, false, 1, "chip"},
        {"11 above, not selected", {60, 79}, false, false, 1, "lane"},
        {"15 above, selected", {60, 75}, true, false, 1, "lane"},
        {"hidden", {60, 100}, true, true, 1, "lane"},
        {"nearly transparent", {60, 100}, false, false, 0.01, "lane"},
        {"outside the lane", {60, 20}, false, false, 1, "none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Surface surface;
        auto* lane = surface.view.rootNode()->add<ui::Node>();
        lane->setFrame(QRectF(0, 50, 300, 100));
        auto* chip = lane->add<Chip>();
        chip->setFrame(QRectF(50, 40, 80, 20));
        chip->selected = c.selected;
        chip->setHidden(c.hidden);
        chip->setAlpha(c.alpha);
        int laneTaps = 0, chipTaps = 0;
        countTaps(lane, laneTaps);
        countTaps(chip, chipTaps);
        tap(&surface.view, c.point);
        const std::string got = chipTaps ? "chip" : laneTaps ? "lane" : "none";
        EXPECT_EQ(got, c.expected);
        // The lane is the chip's parent and has a tap of its own, so a press on the chip concerns
        // both. Only the inner one may fire.
        EXPECT_LE(chipTaps + laneTaps, 1) << "one press is one tap";
    }
}

TEST(NodeTest, TheFrontmostChildTakesThePressAndPaintsOnTop)
{
    Surface surface;
    auto* back = surface.view.rootNode()->add<ui::Node>();
    back->setFrame(QRectF(20, 20, 100, 100));
    back->setBackgroundColor(rgb(255, 0, 0));
    auto* front = surface.view.rootNode()->add<ui::Node>();
    front->setFrame(QRectF(60, 60, 100, 100));
    front->setBackgroundColor(rgb(0, 0, 255));
    int backTaps = 0, frontTaps = 0;
    countTaps(back, backTaps);
    countTaps(front, frontTaps);

    // This point lies in both squares, which overlap from 60 to 120.
    tap(&surface.view, QPointF(90, 90));
    EXPECT_EQ(frontTaps, 1);
    EXPECT_EQ(backTaps, 0);
    EXPECT_TRUE(isNear(pixelAt(render(&surface.view), QPointF(90, 90)), QColor(0, 0, 255)));

    // One order of children decides both who is hit and who is painted last, so the press and the
    // pixel must change together.
    back->bringToFront();
    tap(&surface.view, QPointF(90, 90));
    EXPECT_EQ(backTaps, 1);
    EXPECT_TRUE(isNear(pixelAt(render(&surface.view), QPointF(90, 90)), QColor(255, 0, 0)));
}

TEST(NodeTest, AlphasMultiplyIntoChildren)
{
    Surface surface;
    auto* parent = surface.view.rootNode()->add<ui::Node>();
    parent->setFrame(QRectF(0, 0, 200, 200));
    parent->setAlpha(0.5);
    auto* child = parent->add<ui::Node>();
    child->setFrame(QRectF(10, 10, 50, 50));
    child->setAlpha(0.5);
    child->setBackgroundColor(rgb(255, 255, 255));
    // 0.5 times 0.5. Of white's 255 that leaves 63.75, hence the grey of 64 below, with a little
    // room for rounding.
    EXPECT_DOUBLE_EQ(child->effectiveAlpha(), 0.25);
    // White at a quarter over black.
    EXPECT_TRUE(isNear(pixelAt(render(&surface.view), QPointF(30, 30)), QColor(64, 64, 64), 4));
}

// A node's drawing may leave any clip, transform or opacity on the painter; the next
// node must not inherit it. A parent that paints nothing where the child is (here an
// empty frame) still hands its alpha down.
TEST(NodeTest, EachNodePaintsFromItsOwnStateWhateverItsNeighboursDid)
{
    // Leaves the painter with a clip of one point, an origin 500 points away and no opacity. Any
    // one of the three would make the next node disappear if it carried over.
    class Meddler : public ui::Node {
    protected:
        void draw(QPainter& painter) override
        {
            painter.setClipRect(QRectF(0, 0, 1, 1));
            painter.translate(500, 500);
            painter.setOpacity(0);
        }
    };
    Surface surface;
    surface.view.rootNode()->add<Meddler>()->setFrame(QRectF(0, 0, 10, 10));
    auto* after = surface.view.rootNode()->add<ui::Node>();
    after->setFrame(QRectF(100, 20, 40, 40));
    after->setBackgroundColor(rgb(255, 0, 0));
    // No frame is set, so this node covers nothing. Skipping it along with its children would lose
    // the white square, and skipping just its alpha would show the square at 255 in place of 128.
    auto* empty = surface.view.rootNode()->add<ui::Node>();
    empty->setAlpha(0.5);
    auto* child = empty->add<ui::Node>();
    child->setFrame(QRectF(20, 100, 40, 40));
    child->setBackgroundColor(rgb(255, 255, 255));
    const QImage image = render(&surface.view);
    EXPECT_TRUE(isNear(pixelAt(image, QPointF(120, 40)), QColor(255, 0, 0)));
    EXPECT_TRUE(isNear(pixelAt(image, QPointF(40, 120)), QColor(128, 128, 128), 4));
}

TEST(NodeTest, ClippingKeepsChildrenInsideTheParentsRoundedBounds)
{
    struct Case {
        const char* name;
        bool clips;
        QPointF probe;
        QColor expected;
        double radius = 30;
        // Painted once with the child hidden (beside a sibling that stays hidden), then
        // shown: the clip comes back with it.
        bool shownLater = false;
    };
    // The parent spans 20...120 with a corner radius of 30 (or square); the child
    // overhangs it.
    const Case cases[] = {
        {"overhang, clipping", true, {130, 60}, QColor(0, 0, 0)},
        {"overhang, not clipping", false, {130, 60}, QColor(0, 255, 0)},
        {"rounded corner, clipping", true, {23, 23}, QColor(0, 0, 0)},
        {"inside, clipping", true, {60, 60}, QColor(0, 255, 0)},
        {"square overhang, clipping", true, {130, 60}, QColor(0, 0, 0), 0},
        {"square corner, clipping", true, {23, 23}, QColor(0, 255, 0), 0},
        {"rounded corner, clipping, shown later", true, {23, 23}, QColor(0, 0, 0), 30, true},
        {"overhang, clipping, shown later", true, {130, 60}, QColor(0, 0, 0), 30, true},
        {"inside, clipping, shown later", true, {60, 60}, QColor(0, 255, 0), 30, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Surface surface;
        auto* parent = surface.view.rootNode()->add<ui::Node>();
        parent->setFrame(QRectF(20, 20, 100, 100));
        parent->setCornerRadius(c.radius);
        parent->setClipsToBounds(c.clips);
        // The sibling stays hidden throughout. Its blue fills the same area as the child, so it
        // would show in the first picture, taken while the child is hidden as well and black is
        // expected.
        if (c.shownLater) {
            auto* sibling = parent->add<ui::Node>();
            sibling->setFrame(QRectF(-10, -10, 130, 130));
            sibling->setBackgroundColor(rgb(0, 0, 255));
            sibling->setHidden(true);
        }
        auto* child = parent->add<ui::Node>();
        child->setFrame(QRectF(-10, -10, 130, 130));
        child->setBackgroundColor(rgb(0, 255, 0));
        if (c.shownLater) {
            child->setHidden(true);
            EXPECT_TRUE(isNear(pixelAt(render(&surface.view), QPointF(60, 60)), QColor(0, 0, 0)));
            child->setHidden(false);
        }
        EXPECT_TRUE(isNear(pixelAt(render(&surface.view), c.probe), c.expected));
    }
}

TEST(NodeTest, TransformsAndBoundsOriginsMoveHitTestsAndPaint)
{
    Surface surface;
    auto* scroller = surface.view.rootNode()->add<ui::Node>();
    scroller->setFrame(QRectF(0, 0, 300, 200));
    // Shifts what the scroller shows: a child's place in the view is its content place less this
    // origin.
    scroller->setBoundsOrigin(QPointF(100, 0));
    auto* item = scroller->add<ui::Node>();
    item->setFrame(QRectF(120, 20, 40, 40));
    item->setBackgroundColor(rgb(255, 255, 0));
    // Content x 120 shows at view x 20.
    EXPECT_EQ(surface.view.nodeAt(QPointF(30, 30)), item);
    EXPECT_EQ(item->frameInView(), QRectF(20, 20, 40, 40));
    // Scaled 2x about its centre (140, 40): it now spans content 100...180.
    item->setTransform(QTransform::fromScale(2, 2));
    // (5, 5) of the view is content (105, 5). The doubled item covers 100 to 180 across and 0 to
    // 80 down, so the point is on it; at its plain size it would have missed.
    EXPECT_EQ(surface.view.nodeAt(QPointF(5, 5)), item);
    EXPECT_TRUE(isNear(pixelAt(render(&surface.view), QPointF(5, 5)), QColor(255, 255, 0)));
    // A null target means the view. The item's own corner sits at content (100, 0) once scaled,
    // which is the view's (0, 0).
    EXPECT_EQ(item->mapTo(nullptr, QPointF(0, 0)), QPointF(0, 0));
    EXPECT_EQ(item->mapTo(scroller, QPointF(40, 40)), QPointF(180, 80));
}

TEST(NodeTest, OnlyNodesMeetingTheDirtyRectanglePaint)
{
    Surface surface(QSize(400, 100));
    std::vector<ui::Node*> cells;
    for (int i = 0; i < 20; ++i) {
        auto* cell = surface.view.rootNode()->add<ui::Node>();
        cell->setFrame(QRectF(i * 20, 10, 10, 10));
        cell->setBackgroundColor(rgb(80, 80, 80));
        cells.push_back(cell);
    }
    surface.view.repaint();
    // The root and its 20 cells: a full repaint leaves nobody out.
    EXPECT_EQ(surface.view.lastPaintedNodeCount(), 21);
    cells[7]->setBackgroundColor(rgb(200, 0, 0));
    // Changes ask for a paint that happens once events run. Without this the count would still be
    // the one from before.
    drainEvents();
    // The root and the changed cell; its neighbours are 10 points away.
    EXPECT_EQ(surface.view.lastPaintedNodeCount(), 2);
    // A moved node marks where it was and where it goes.
    cells[3]->setFrame(QRectF(300, 50, 10, 10));
    drainEvents();
    // The old place and the new one must stay two separate areas. One rectangle around both would
    // span x 60 to 310 and y 10 to 60, and so draw in every cell from the fourth onwards up to the
    // one at 300, far more than three.
    EXPECT_LE(surface.view.lastPaintedNodeCount(), 3);
    EXPECT_TRUE(isNear(pixelAt(render(&surface.view), QPointF(305, 55)), QColor(80, 80, 80)));
    EXPECT_TRUE(isNear(pixelAt(render(&surface.view), QPointF(145, 15)), QColor(200, 0, 0)));
}

// A container that draws nothing of its own, resized where it stands, repaints nothing:
// its children keep their places (a long timeline's content following its length
// repainted every block). Whatever it draws or clips, or a resize that moves it or turns
// about a new centre, still repaints, and the window shows what a fresh paint shows.
TEST(NodeTest, AContainerThatDrawsNothingResizesInPlaceWithoutRepainting)
{
    // `make` prepares the container before its child is added, `resized` is the one change made
    // while paints are counted, and `repaints` tells whether that change may reach the screen.
    struct Case {
        const char* name;
        std::function<void(ui::Node&)> make;
        QRectF resized;
        bool repaints;
    };
    const QRectF frame(10, 10, 200, 60);
    // Being marked is what permits the shortcut; an unmarked node repaints although it happens to
    // draw nothing. The mark does not help where the picture changes after all. Clipped to 60
    // points, the child that runs from 30 to 130 loses its right part. For the turned container,
    // going from 200 to 300 wide moves the centre it turns about from x 110 to 160, and the child
    // along with it.
    const Case cases[] = {
        {"marked, wider", [](ui::Node& node) { node.setDrawsOnlyChildren(true); }, QRectF(10, 10, 300, 60), false},
        {"marked, narrower and taller", [](ui::Node& node) { node.setDrawsOnlyChildren(true); },
         QRectF(10, 10, 120, 80), false},
        {"not marked", [](ui::Node&) {}, QRectF(10, 10, 300, 60), true},
        {"marked, with a background",
         [](ui::Node& node) {
             node.setDrawsOnlyChildren(true);
             node.setBackgroundColor(rgb(0, 0, 120));
         },
         QRectF(10, 10, 300, 60), true},
        {"marked, with a border",
         [](ui::Node& node) {
             node.setDrawsOnlyChildren(true);
             node.setBorder({rgb(0, 120, 0), 2, {}});
         },
         QRectF(10, 10, 300, 60), true},
        {"marked, clipping (the child cut short)",
         [](ui::Node& node) {
             node.setDrawsOnlyChildren(true);
             node.setClipsToBounds(true);
         },
         QRectF(10, 10, 60, 60), true},
        {"marked, moved", [](ui::Node& node) { node.setDrawsOnlyChildren(true); }, QRectF(40, 20, 200, 60), true},
        {"marked, turned about its centre",
         [](ui::Node& node) {
             node.setDrawsOnlyChildren(true);
             node.setTransform(QTransform().rotate(10));
         },
         QRectF(10, 10, 300, 60), true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Declared before the surface, so it outlives the view it is installed on as an event
        // filter.
        ui::test::PaintCount count;
        Surface surface(QSize(400, 120));
        auto* container = surface.view.rootNode()->add<ui::Node>();
        container->setFrame(frame);
        test.make(*container);
        auto* child = container->add<ui::Node>();
        child->setFrame(QRectF(30, 10, 100, 30));
        child->setBackgroundColor(rgb(200, 0, 0));
        // Gets the first paint and everything still queued out of the way, so that the filter
        // counts nothing but the effect of the resize.
        surface.view.repaint();
        drainEvents();
        surface.view.installEventFilter(&count);
        container->setFrame(test.resized);
        drainEvents();
        EXPECT_EQ(count.paints > 0, test.repaints);
        surface.view.removeEventFilter(&count);
        // The other half of the claim. Skipping a paint is right only if what is on the screen
        // already equals a fresh rendering, to the last bit of colour. It holds the cases that do
        // repaint to the same standard.
        EXPECT_EQ(areaThatDiffers(shownOnScreen(&surface.view), render(&surface.view), 0), QRect())
            << "the window shows a stale picture";
    }
}

// The rounded shape a paint fills and clips with is kept between paints: each change of
// the bounds or the radius gives the shape of what the node is now.
TEST(NodeTest, TheRoundedShapeFollowsTheBoundsAndTheRadius)
{
    ui::Node node;
    // Reads the bounds when it is called, so each check compares with a shape freshly made for the
    // node's present size and origin.
    const auto rounded = [&node](double radius) { return ui::roundedRect(node.bounds(), radius); };
    node.setFrame(QRectF(0, 0, 40, 20));
    node.setCornerRadius(4);
    EXPECT_EQ(node.shape(), rounded(4));
    node.setFrame(QRectF(5, 5, 80, 30));
    EXPECT_EQ(node.shape(), rounded(4)) << "resized";
    node.setCornerRadius(9);
    EXPECT_EQ(node.shape(), rounded(9)) << "another radius";
    node.setBoundsOrigin(QPointF(10, -3));
    EXPECT_EQ(node.shape(), rounded(9)) << "the bounds' origin moved";
    node.setCornerRadius(0);
    QPainterPath square;
    square.addRect(node.bounds());
    EXPECT_EQ(node.shape(), square) << "no radius";
    // Returns to the radius and bounds of the third check by way of a square shape, so a shape
    // kept from any of the steps between would be noticed.
    node.setCornerRadius(9);
    node.setBoundsOrigin(QPointF(0, 0));
    EXPECT_EQ(node.shape(), rounded(9)) << "the radius back, the origin too";
}

// A hidden node paints nothing, so moving it (or a node inside it) repaints nothing;
// hiding one repaints where it was, and showing it where it is now.
TEST(NodeTest, AHiddenNodeMovesWithoutRepainting)
{
    ui::test::PaintCount count;
    Surface surface(QSize(400, 100));
    auto* box = surface.view.rootNode()->add<ui::Node>();
    box->setFrame(QRectF(10, 10, 20, 20));
    box->setBackgroundColor(rgb(200, 0, 0));
    auto* inside = box->add<ui::Node>();
    inside->setFrame(QRectF(0, 0, 5, 5));
    surface.view.repaint();
    surface.view.installEventFilter(&count);

    // Exactly one paint is expected for each change of visibility, which is why events are drained
    // after every step: changes made before a drain can share a paint.
    box->setHidden(true);
    drainEvents();
    EXPECT_EQ(count.paints, 1) << "hiding repaints where it was";
    EXPECT_TRUE(isNear(pixelAt(render(&surface.view), QPointF(20, 20)), QColor(0, 0, 0)));
    count.paints = 0;
    box->setFrame(QRectF(200, 40, 30, 30));
    // This child is not hidden itself. It is invisible through its parent, and that has to be
    // enough to keep its move from repainting.
    inside->setFrame(QRectF(5, 5, 10, 10));
    drainEvents();
    EXPECT_EQ(count.paints, 0) << "moved while hidden";
    box->setHidden(false);
    drainEvents();
    EXPECT_EQ(count.paints, 1) << "shown where it is now";
    // The middle of the frame given while hidden. The move caused no paint, but it was not lost
    // either.
    EXPECT_TRUE(isNear(pixelAt(render(&surface.view), QPointF(215, 55)), QColor(200, 0, 0)));
    surface.view.removeEventFilter(&count);
}

TEST(NodeTest, ElementsReachAssistiveTechnologiesInTheOwnersOrder)
{
    Surface surface;
    auto makeNode = [&](const QString& label, QRectF frame) {
        auto* node = surface.view.rootNode()->add<ui::Node>();
        node->setFrame(frame);
        node->setAccessibilityLabel(label);
        return node;
    };
    auto* first = makeNode(QStringLiteral("First clip"), QRectF(10, 10, 50, 20));
    auto* second = makeNode(QStringLiteral("Second clip"), QRectF(70, 10, 50, 20));
    // Has a label like the others but must not be counted: a hidden node is no element. The
    // container below is taken out by its flag, which leaves two.
    makeNode(QStringLiteral("Hidden"), QRectF(130, 10, 50, 20))->setHidden(true);
    auto* container = second->add<ui::Node>();
    container->setIsAccessibilityElement(false);

    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(&surface.view);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->childCount(), 2);
    EXPECT_EQ(view->child(0)->text(QAccessible::Name), QStringLiteral("First clip"));
    EXPECT_EQ(view->child(1)->text(QAccessible::Name), QStringLiteral("Second clip"));
    // Assistive technologies work in screen coordinates, so the node's place in the view has to be
    // mapped before comparing.
    EXPECT_EQ(view->child(1)->rect().topLeft(), surface.view.mapToGlobal(QPoint(70, 10)));
    EXPECT_EQ(view->indexOfChild(view->child(1)), 1);
    EXPECT_EQ(view->child(1)->parent(), view);

    // The owner's order, with an element that is no node.
    ui::AccessibilityElement playhead;
    playhead.setAccessibilityLabel(QStringLiteral("Playhead"));
    playhead.setAccessibilityValue(QStringLiteral("0:01.5"));
    playhead.setAccessibilityTraits(ui::AccessibilityTrait::adjustable);
    playhead.setAccessibilityFrame(QRectF(150, 0, 2, 200));
    int steps = 0;
    playhead.onIncrement = [&] { ++steps; };
    bool activated = false;
    second->setAccessibilityTraits(ui::AccessibilityTrait::button | ui::AccessibilityTrait::selected);
    second->onActivate = [&] {
        activated = true;
        return true;
    };
    // The list replaces the order of the tree, and its length is the new child count. It hands out
    // plain pointers, so whatever it names must be alive whenever the view is asked.
    surface.view.setAccessibilityElementsProvider([&] {
        return std::vector<ui::AccessibilityElement*>{&playhead, second, first};
    });
    ASSERT_EQ(view->childCount(), 3);
    QAccessibleInterface* head = view->child(0);
    EXPECT_EQ(head->text(QAccessible::Value), QStringLiteral("0:01.5"));
    // The role follows from the traits: adjustable becomes a slider, whose increase action ends in
    // onIncrement, and button becomes a button, whose press ends in onActivate.
    EXPECT_EQ(head->role(), QAccessible::Slider);
    head->actionInterface()->doAction(QAccessibleActionInterface::increaseAction());
    EXPECT_EQ(steps, 1);
    QAccessibleInterface* clip = view->child(1);
    EXPECT_EQ(clip->role(), QAccessible::Button);
    EXPECT_TRUE(clip->state().selected);
    clip->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(activated);
    // childAt() takes screen coordinates as well. The playhead is 2 points wide from x 150, so 151
    // is on it.
    EXPECT_EQ(view->childAt(surface.view.mapToGlobal(QPoint(151, 100)).x(),
                            surface.view.mapToGlobal(QPoint(151, 100)).y()),
              head);

    // A node that goes takes its interface with it; the others stay served.
    surface.view.setAccessibilityElementsProvider({});
    QAccessibleInterface* gone = view->child(0);
    // The id is taken while the interface still exists. The pointer `gone` must not be used after
    // the removal; the id can still be looked up, and has to lead to nothing.
    const QAccessible::Id goneId = QAccessible::uniqueId(gone);
    // removeFromParent() hands the node over to the caller, and reset() then destroys it.
    first->removeFromParent().reset();
    EXPECT_EQ(QAccessible::accessibleInterface(goneId), nullptr);
    ASSERT_EQ(view->childCount(), 1);
    EXPECT_EQ(view->child(0)->text(QAccessible::Name), QStringLiteral("Second clip"));
}

// MARK: - Arbitration

// Records "name:state" for every action of the recognizers it is given.
struct NodeLog {
    // Scripts also push entries of their own, such as "0.34s", to show what had or had not
    // happened by then.
    std::vector<std::string> entries;
    // Returns an action for one recognizer. It keeps `this` and the bare `name` pointer, so the
    // log has to stay where it is and the name should be a string literal.
    std::function<void(ui::NodeGestureRecognizer&)> record(const char* name)
    {
        return [this, name](ui::NodeGestureRecognizer& r) {
            // Indexed by the state's number, so the order has to be that of the recognizer's State
            // enumeration.
            static const char* const states[] = {"possible", "began", "changed", "ended", "cancelled", "failed"};
            const std::string entry = std::string(name) + ":" + states[int(r.state())];
            // Repeats in a row become one entry, so several moves of a pan read as a single
            // "changed". The script does not have to know how many steps a drag was cut into.
            if (entries.empty() || entries.back() != entry)
                entries.push_back(entry);
        };
    }
    // Entries joined with single spaces. An empty log gives an empty text, which is how cases
    // state that nobody was recognized.
    std::string joined() const
    {
        std::string out;
        for (const auto& e : entries)
            out += (out.empty() ? "" : " ") + e;
        return out;
    }
};

// Answers with the rules a case gives it.
struct Rules : ui::NodeGestureRecognizerDelegate {
    // A rule left empty answers as if there were no objection: everything may begin, and nobody
    // has to wait. `simultaneous` is off until a case turns it on.
    std::function<bool(ui::NodeGestureRecognizer&)> shouldBegin;
    std::function<bool(ui::NodeGestureRecognizer&, ui::NodeGestureRecognizer&)> beRequiredToFailBy;
    bool simultaneous = false;
    bool gestureRecognizerShouldBegin(ui::NodeGestureRecognizer& r) override { return !shouldBegin || shouldBegin(r); }
    bool gestureRecognizerShouldBeRequiredToFailBy(ui::NodeGestureRecognizer& r,
                                                   ui::NodeGestureRecognizer& other) override
    {
        return beRequiredToFailBy && beRequiredToFailBy(r, other);
    }
    bool gestureRecognizerShouldRecognizeSimultaneously(ui::NodeGestureRecognizer&,
                                                        ui::NodeGestureRecognizer&) override
    {
        return simultaneous;
    }
};

// No scroll phase is sent, so nothing in the event says that a scroll is over. A pan driven this
// way ends when no further turn has come for a while, which takes a call of advance().
void sendWheel(QWidget* view, QPointF point, QPoint pixels, Qt::KeyboardModifiers modifiers)
{
    QWheelEvent event(point, view->mapToGlobal(point), pixels, QPoint(), Qt::NoButton, modifiers, Qt::NoScrollPhase,
                      false);
    QApplication::sendEvent(view, &event);
}

// Posed as a gesture of two fingers. For a zoom step the value is the change in scale, so 0.1 asks
// for a tenth more; the begin and end events carry 0.
void sendZoom(QWidget* view, Qt::NativeGestureType type, QPointF point, double value)
{
    QNativeGestureEvent event(type, QPointingDevice::primaryPointingDevice(), 2, point, point, view->mapToGlobal(point),
                              value, QPointF());
    QApplication::sendEvent(view, &event);
}

// `inner` covers 50 to 250 by 50 to 150 within `content`, so a press at (100, 100) concerns the
// recognizers of both. The nodes own the recognizers; the pointers here stay null for those a case
// does not install.
struct Arena {
    Surface surface;
    ui::Node* content = nullptr;
    ui::Node* inner = nullptr;
    NodeLog log;
    Rules rules;
    ui::NodeTapRecognizer* tapR = nullptr;
    ui::NodePanRecognizer* panR = nullptr;
    ui::NodeLongPressRecognizer* longR = nullptr;
    ui::NodePinchRecognizer* pinchR = nullptr;
    ui::NodePanRecognizer* zoomR = nullptr;
    ui::NodePanRecognizer* scrollR = nullptr;

    Arena()
    {
        content = surface.view.rootNode()->add<ui::Node>();
        content->setFrame(QRectF(0, 0, 300, 200));
        inner = content->add<ui::Node>();
        inner->setFrame(QRectF(50, 50, 200, 100));
    }
};

// A tap inside that waits for a 0.35 s long press around it to fail.
void installTapAfterLongPress(Arena& a)
{
    a.tapR = a.inner->addRecognizer<ui::NodeTapRecognizer>(a.log.record("tap"));
    a.longR = a.content->addRecognizer<ui::NodeLongPressRecognizer>(a.log.record("long"));
    a.longR->setMinimumPressDuration(0.35);
    // The tap may be complete at the release, but its action is held back until the long press has
    // failed. An early release makes it fail, and the tap fires then.
    a.tapR->requireToFail(a.longR);
}

// A wheel scroll inside, and around it a zoom that needs Ctrl and that the scroll waits for.
void installScrollAndZoom(Arena& a)
{
    a.scrollR = a.inner->addRecognizer<ui::NodePanRecognizer>(a.log.record("scroll"));
    a.scrollR->setAllowedInput(ui::NodeInput::scroll);
    a.zoomR = a.content->addRecognizer<ui::NodePanRecognizer>(a.log.record("zoom"));
    a.zoomR->setAllowedInput(ui::NodeInput::scroll);
    a.zoomR->setDelegate(&a.rules);
    // Ctrl arrives as the command modifier, so the zoom begins with Ctrl and fails at once without
    // it. That failure is what releases the waiting scroll.
    a.rules.shouldBegin = [](ui::NodeGestureRecognizer& r) {
        return r.modifierFlags().testFlag(ui::KeyModifier::command);
    };
    // Sets up the waiting from the zoom's side, with no call on the scroll. It looks up
    // `a.scrollR` when asked and names no other recognizer, so nobody else is made to wait.
    a.rules.beRequiredToFailBy = [&a](ui::NodeGestureRecognizer&, ui::NodeGestureRecognizer& other) {
        return &other == a.scrollR;
    };
}

TEST(NodeGestureTest, ArbitrationCases)
{
    // `setUp` installs recognizers in a fresh arena, `script` plays the input, and `expected` is
    // the whole log. An action that was not expected therefore fails a case just like a missing
    // one.
    struct Case {
        const char* name;
        std::function<void(Arena&)> setUp;
        std::function<void(Arena&)> script;
        const char* expected;
    };
    const QPointF at(100, 100);
    const Case cases[] = {
        {"a quick tap waits for the long press to fail, then fires",
         installTapAfterLongPress,
         [at](Arena& a) {
             press(&a.surface.view, at);
             a.surface.advance(0.1);
             release(&a.surface.view, at);
         },
         "tap:ended"},
        {"a press held 0.35 s is a long press and no tap",
         installTapAfterLongPress,
         [at](Arena& a) {
             press(&a.surface.view, at);
             a.surface.advance(0.34);
             // A marker between the two steps of time: had the long press begun early, its entry
             // would stand before this one. The last 0.01 s completes the 0.35.
             a.log.entries.push_back("0.34s");
             a.surface.advance(0.01);
             // A long press that has begun may travel: these 30 points are a change, whereas 11
             // points before the time is up make it fail in the next case.
             move(&a.surface.view, at + QPointF(30, 0));
             release(&a.surface.view, at + QPointF(30, 0));
         },
         "0.34s long:began long:changed long:ended"},
        {"a press that wanders 11 points is no long press",
         [](Arena& a) {
             a.longR = a.content->addRecognizer<ui::NodeLongPressRecognizer>(a.log.record("long"));
             a.longR->setMinimumPressDuration(0.35);
         },
         [at](Arena& a) {
             press(&a.surface.view, at);
             move(&a.surface.view, at + QPointF(11, 0));
             a.surface.advance(0.5);
             release(&a.surface.view, at + QPointF(11, 0));
         },
         ""},
        {"a pan that begins takes the press from tap and long press",
         [](Arena& a) {
             a.tapR = a.inner->addRecognizer<ui::NodeTapRecognizer>(a.log.record("tap"));
             a.longR = a.inner->addRecognizer<ui::NodeLongPressRecognizer>(a.log.record("long"));
             a.panR = a.content->addRecognizer<ui::NodePanRecognizer>(a.log.record("pan"));
         },
         [at](Arena& a) {
             press(&a.surface.view, at);
             // 5 points are not enough to begin the pan and 20 are. The move that begins it is
             // logged as "began" alone, so no "changed" is expected.
             move(&a.surface.view, at + QPointF(5, 0));
             move(&a.surface.view, at + QPointF(20, 0));
             // Long enough for the long press had it still been in play, but the pan has taken the
             // press from it.
             a.surface.advance(1);
             release(&a.surface.view, at + QPointF(20, 0));
         },
         "pan:began pan:ended"},
        {"a pinch during a pan fails",
         [](Arena& a) {
             a.panR = a.inner->addRecognizer<ui::NodePanRecognizer>(a.log.record("pan"));
             a.pinchR = a.content->addRecognizer<ui::NodePinchRecognizer>(a.log.record("pinch"));
         },
         [at](Arena& a) {
             press(&a.surface.view, at);
             move(&a.surface.view, at + QPointF(20, 0));
             sendZoom(&a.surface.view, Qt::BeginNativeGesture, at, 0);
             sendZoom(&a.surface.view, Qt::ZoomNativeGesture, at, 0.1);
             sendZoom(&a.surface.view, Qt::EndNativeGesture, at, 0);
             release(&a.surface.view, at + QPointF(20, 0));
         },
         "pan:began pan:ended"},
        {"a pinch and a pan that may share run together",
         [](Arena& a) {
             a.panR = a.inner->addRecognizer<ui::NodePanRecognizer>(a.log.record("pan"));
             a.pinchR = a.content->addRecognizer<ui::NodePinchRecognizer>(a.log.record("pinch"));
             a.rules.simultaneous = true;
             // The pinch's delegate alone gives consent; the pan has none. One side agreeing is
             // enough for both to run.
             a.pinchR->setDelegate(&a.rules);
         },
         [at](Arena& a) {
             press(&a.surface.view, at);
             move(&a.surface.view, at + QPointF(20, 0));
             sendZoom(&a.surface.view, Qt::BeginNativeGesture, at, 0);
             sendZoom(&a.surface.view, Qt::ZoomNativeGesture, at, 0.5);
             // The scale starts at 1 and the step adds 0.5. to_string() gives "1.500000", cut to
             // its first three characters.
             a.log.entries.push_back("scale " + std::to_string(a.pinchR->scale()).substr(0, 3));
             sendZoom(&a.surface.view, Qt::EndNativeGesture, at, 0);
             release(&a.surface.view, at + QPointF(20, 0));
         },
         "pan:began pinch:began scale 1.5 pinch:ended pan:ended"},
        {"a wheel turn scrolls; the zoom without Ctrl fails at once",
         installScrollAndZoom,
         [at](Arena& a) {
             sendWheel(&a.surface.view, at, QPoint(0, -30), Qt::NoModifier);
             sendWheel(&a.surface.view, at, QPoint(0, -30), Qt::NoModifier);
             // 0.1 s of silence does not end the scroll yet, 0.16 s in total does. The marker in
             // between shows on which side of it the end fell.
             a.surface.advance(0.1);
             a.log.entries.push_back("0.1s");
             a.surface.advance(0.06);
         },
         "scroll:began scroll:changed 0.1s scroll:ended"},
        {"Ctrl with the wheel zooms and the scroll waits in vain",
         installScrollAndZoom,
         [at](Arena& a) {
             // The same turns as in the case before, now with Ctrl. The zoom begins and so does
             // not fail, which leaves the scroll waiting and silent to the end.
             sendWheel(&a.surface.view, at, QPoint(0, -30), Qt::ControlModifier);
             sendWheel(&a.surface.view, at, QPoint(0, -30), Qt::ControlModifier);
             a.surface.advance(0.2);
         },
         "zoom:began zoom:changed zoom:ended"},
        {"a pan limited to the wheel ignores drags; one for the pointer ignores the wheel",
         [](Arena& a) {
             a.scrollR = a.inner->addRecognizer<ui::NodePanRecognizer>(a.log.record("scroll"));
             a.scrollR->setAllowedInput(ui::NodeInput::scroll);
             // No input is set for this pan, and as it stands it answers to the drag and leaves
             // the wheel to the other one.
             a.panR = a.content->addRecognizer<ui::NodePanRecognizer>(a.log.record("pan"));
         },
         [at](Arena& a) {
             drag(&a.surface.view, at, at + QPointF(0, 40));
             a.log.entries.push_back("wheel");
             sendWheel(&a.surface.view, at, QPoint(0, -30), Qt::NoModifier);
             a.surface.advance(0.2);
         },
         "pan:began pan:changed pan:ended wheel scroll:began scroll:ended"},
        {"a pan that needs two touches never begins with a mouse",
         [](Arena& a) {
             a.panR = a.content->addRecognizer<ui::NodePanRecognizer>(a.log.record("pan"));
             a.panR->setMinimumNumberOfTouches(2);
         },
         [at](Arena& a) { drag(&a.surface.view, at, at + QPointF(0, 40)); },
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Arena arena;
        c.setUp(arena);
        c.script(arena);
        EXPECT_EQ(arena.log.joined(), c.expected);
        const std::vector<ui::NodeGestureRecognizer*> all{arena.tapR,  arena.panR,  arena.longR,
                                                          arena.pinchR, arena.zoomR, arena.scrollR};
        for (ui::NodeGestureRecognizer* r : all) {
            // Recognizers the case did not install are null. The others must be back at
            // `possible`, whether they won, failed or were cut off, or the next press would find
            // them stuck.
            if (r)
                EXPECT_EQ(r->state(), State::possible) << "every sequence ends with the recognizers reset";
        }
    }
}

TEST(NodeGestureTest, DelegatesDecideWhoReceivesAndHoverFollowsThePointer)
{
    Arena arena;
    struct NotOnHandles : ui::NodeGestureRecognizerDelegate {
        ui::Node* handle = nullptr;
        bool gestureRecognizerShouldReceive(ui::NodeGestureRecognizer&, ui::Node* touched) override
        {
            // Judges by the node that was hit, not by the one that owns the recognizer. A press on
            // the handle is refused although the tap belongs to `content`, which is there too.
            return touched != handle;
        }
    } rules;
    auto* handle = arena.content->add<ui::Node>();
    handle->setFrame(QRectF(0, 0, 30, 30));
    rules.handle = handle;
    auto* tapR = arena.content->addRecognizer<ui::NodeTapRecognizer>(arena.log.record("tap"));
    tapR->setDelegate(&rules);
    tap(&arena.surface.view, QPointF(10, 10));
    tap(&arena.surface.view, QPointF(100, 10));
    EXPECT_EQ(arena.log.joined(), "tap:ended");
    // The place of the last tap, still known after it ended, seen from `inner`, whose corner is at
    // (50, 50): 100 - 50 and 10 - 50. Points outside the node simply come out negative.
    EXPECT_EQ(tapR->location(arena.inner), QPointF(50, -40));

    arena.log.entries.clear();
    arena.inner->addRecognizer<ui::NodeHoverRecognizer>(arena.log.record("hover"));
    // Moves without a button held are hovering. Going in begins it, moving on inside changes it,
    // and (10, 10), outside `inner`, ends it.
    QMouseEvent moveIn(QEvent::MouseMove, QPointF(100, 100), QPointF(100, 100), Qt::NoButton, Qt::NoButton,
                       Qt::NoModifier);
    QApplication::sendEvent(&arena.surface.view, &moveIn);
    QMouseEvent moveOn(QEvent::MouseMove, QPointF(110, 100), QPointF(110, 100), Qt::NoButton, Qt::NoButton,
                       Qt::NoModifier);
    QApplication::sendEvent(&arena.surface.view, &moveOn);
    QMouseEvent moveOut(QEvent::MouseMove, QPointF(10, 10), QPointF(10, 10), Qt::NoButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(&arena.surface.view, &moveOut);
    EXPECT_EQ(arena.log.joined(), "hover:began hover:changed hover:ended");
}

TEST(NodeGestureTest, RemovingANodeMidGestureDropsItsRecognizers)
{
    Arena arena;
    auto* panR = arena.inner->addRecognizer<ui::NodePanRecognizer>(arena.log.record("pan"));
    (void)panR;
    press(&arena.surface.view, QPointF(100, 100));
    move(&arena.surface.view, QPointF(130, 100));
    // Takes the node out while its pan is running and destroys it with its recognizers. The move
    // and the release that follow must find nobody, so the log stops at "began", with neither an
    // end nor a cancel.
    auto removed = arena.inner->removeFromParent();
    removed.reset();
    move(&arena.surface.view, QPointF(140, 100));
    release(&arena.surface.view, QPointF(140, 100));
    EXPECT_EQ(arena.log.joined(), "pan:began");
}

TEST(NodeGestureTest, CtrlIsTheCommandKey)
{
    // Ctrl takes the part of the command key, so the control modifier is left to Meta, and Alt is
    // option. The zoom rule in the arbitration cases rests on the first of these.
    EXPECT_EQ(ui::keyModifiers(Qt::ControlModifier), ui::KeyModifiers(ui::KeyModifier::command));
    EXPECT_EQ(ui::keyModifiers(Qt::MetaModifier | Qt::ShiftModifier),
              ui::KeyModifier::control | ui::KeyModifier::shift);
    EXPECT_EQ(ui::keyModifiers(Qt::AltModifier), ui::KeyModifiers(ui::KeyModifier::option));
}

} // namespace

namespace {

// A node that draws a label, as the timeline's blocks do.
class Caption : public ui::Node {
public:
    // A plain field that tells nobody when it changes; it is read whenever the node is drawn.
    QString text;

protected:
    void draw(QPainter& painter) override
    {
        painter.setPen(Qt::white);
        painter.drawText(bounds(), Qt::AlignCenter, text);
    }
};

TEST(NodeTest, ASampleTreePaintsBackgroundsBordersShadowsAndContent)
{
    Surface surface(QSize(360, 200));
    surface.view.setBackgroundColor(rgb(28, 28, 30));
    ui::Node* root = surface.view.rootNode();

    auto* card = root->add<Caption>();
    card->text = QStringLiteral("clip");
    card->setFrame(QRectF(20, 30, 140, 60));
    card->setCornerRadius(8);
    card->setBackgroundColor(rgb(60, 110, 220));
    // Pushed down by 8, the shadow shows below the card's lower edge at y 90. The probe at y 96
    // lies in that strip.
    card->setShadow(ui::Shadow{QColor(0, 0, 0), 0.9, 6, QPointF(0, 8), std::nullopt});

    auto* selected = root->add<Caption>();
    selected->text = QStringLiteral("selected");
    selected->setFrame(QRectF(190, 30, 140, 60));
    selected->setCornerRadius(8);
    selected->setBackgroundColor(rgb(200, 120, 40));
    // 3 points wide from the left edge at x 190, so the probe at 191 falls inside it and the one
    // at 240 on the plain background.
    selected->setBorder(ui::NodeBorder{rgb(255, 220, 0), 3, {}});

    auto* spot = root->add<Caption>();
    spot->text = QStringLiteral("empty");
    spot->setFrame(QRectF(20, 120, 140, 50));
    spot->setCornerRadius(6);
    spot->setBorder(ui::NodeBorder{rgb(200, 200, 200), 2, {6, 4}});

    auto* strip = root->add<ui::Node>();
    strip->setFrame(QRectF(190, 120, 140, 50));
    strip->setCornerRadius(10);
    strip->setClipsToBounds(true);
    strip->setAlpha(0.6);
    for (int i = 0; i < 6; ++i) {
        auto* tile = strip->add<ui::Node>();
        // The tiles start 10 points left of the strip and stick out by 5 above and below, so
        // clipping has something to cut on those sides. The sixth begins at x 140, exactly at the
        // right edge, and is cut away whole.
        tile->setFrame(QRectF(-10 + i * 30, -5, 28, 60));
        tile->setBackgroundColor(rgb(90 + i * 25, 200 - i * 20, 120));
    }
    auto* tilted = root->add<ui::Node>();
    tilted->setFrame(QRectF(165, 95, 20, 20));
    // Turns about the centre, (175, 105) in the view. Half the diagonal of a 20 point square is
    // about 14.1, so the upper point reaches y 90.9 and covers the probe at 92, while the old
    // corner near (166, 96) is left bare.
    tilted->setTransform(QTransform().rotate(45));
    tilted->setBackgroundColor(rgb(255, 255, 255));

    const QImage image = render(&surface.view);
    saveScreenshot(image, QStringLiteral("node-sample"));
    // The shadow darkens the ground below the card; the border is yellow; the dashes
    // leave gaps; the clipped strip shows its tiles at 60 %.
    EXPECT_LT(pixelAt(image, QPointF(90, 96)).lightness(), QColor(28, 28, 30).lightness());
    EXPECT_TRUE(isNear(pixelAt(image, QPointF(191, 60)), QColor(255, 220, 0), 30));
    EXPECT_TRUE(isNear(pixelAt(image, QPointF(240, 60)), QColor(200, 120, 40)));
    EXPECT_TRUE(isNear(pixelAt(image, QPointF(191, 121)), QColor(28, 28, 30), 20)) << "the strip's corner is clipped";
    // The diamond's points reach past the unrotated square's sides.
    EXPECT_TRUE(isNear(pixelAt(image, QPointF(175, 92)), QColor(255, 255, 255), 40));
    EXPECT_TRUE(isNear(pixelAt(image, QPointF(166, 96)), QColor(28, 28, 30), 20));
}

} // namespace
