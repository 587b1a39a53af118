#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ConfiguredButton.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/DrawnStandardIcons.h"
#include "platform/ui/FileDialogSizing.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Control.h"
#include "platform/ui/parts/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/parts/StackView.h"
#include "platform/ui/TabOrder.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/ValueOut.h"
#include "platform/ui/View.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <QAccessible>
#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QMenuBar>
#include <QProxyStyle>
#include <QStyle>
#include <QTreeView>
#include <QScreen>
#include <QAccessibleActionInterface>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QWheelEvent>
#include <functional>
#include <memory>
#include <gtest/gtest.h>

namespace {

using namespace ui::test;

// A view that records the presses it gets and takes touches 10 points beyond its bounds.
class Pad : public ui::View {
public:
    using View::View;
    int presses = 0;
    bool pointInside(const QPointF& p) const override { return bounds().adjusted(-10, -10, 10, 10).contains(p); }

protected:
    void mousePressEvent(QMouseEvent* e) override
    {
        ++presses;
        e->accept();
    }
};

TEST(ViewTest, AlphaMultipliesThroughParentViews)
{
    ui::View outer;
    auto* inner = new ui::View(&outer);
    outer.setAlpha(0.5);
    inner->setAlpha(0.4);
    EXPECT_DOUBLE_EQ(inner->effectiveAlpha(), 0.2);
}

TEST(ViewTest, PressesGoToTheViewTheHitTestPicks)
{
    ui::View window;
    auto* pad = new Pad(&window);
    pad->setGeometry(50, 50, 40, 20);
    showWindow(&window, QSize(200, 200));
    // Just above the pad: outside its bounds but inside its touch area.
    tap(&window, QPointF(60, 44));
    EXPECT_EQ(pad->presses, 1);
    tap(&window, QPointF(60, 30));
    EXPECT_EQ(pad->presses, 1);
    // Nearly transparent or not interactive views take nothing.
    pad->setAlpha(0.01);
    tap(&window, QPointF(60, 55));
    EXPECT_EQ(pad->presses, 1);
}

// A mouse wheel's turn goes, as the window system sends it, to the widget under the
// pointer; the hit test may pick another view (a control's touch area reaches beyond its
// bounds), and the turn must still climb from there to the first view that scrolls.
TEST(ViewTest, AWheelTurnClimbsFromTheHitViewToTheFirstThatScrolls)
{
    struct Case {
        const char* where;
        bool inInner;
        double outerMoves, innerMoves;
    };
    for (const Case& c : {Case{"beside a control in a card", false, 60, 0}, Case{"beside a control in a nested scroller", true, 0, 60}}) {
        SCOPED_TRACE(c.where);
        ui::View window;
        auto* outer = new ui::ScrollView(&window);
        outer->setGeometry(0, 0, 300, 300);
        outer->setContentSize(QSizeF(300, 2000));
        auto* card = new ui::View(outer->contentView());
        card->setGeometry(20, 20, 260, 200);
        auto* inner = new ui::ScrollView(outer->contentView());
        inner->setGeometry(20, 230, 260, 60);
        inner->setContentSize(QSizeF(260, 500));
        auto* pad = new Pad(c.inInner ? inner->contentView() : static_cast<QWidget*>(card));
        pad->setGeometry(10, 20, 100, 20);
        showWindow(&window, QSize(300, 300));

        // Just above the control: the window system picks what holds it, the hit test the control.
        const QPointF point = pad->mapTo(&window, QPointF(20, -5));
        QWidget* receiver = window.childAt(point.toPoint());
        ASSERT_TRUE(receiver);
        ASSERT_NE(receiver, pad);
        // A mouse wheel: two notches down, in angles only.
        QWheelEvent turn(receiver->mapFrom(&window, point), window.mapToGlobal(point), QPoint(), QPoint(0, -240),
                         Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(receiver, &turn);
        EXPECT_EQ(outer->contentOffset().y(), c.outerMoves);
        EXPECT_EQ(inner->contentOffset().y(), c.innerMoves);
    }
}

// A notch of a mouse wheel is one step, 30 points, on every scroll view, whatever pixel
// delta the window system guesses for it (a few pixels on X11, or none); a touchpad's
// turns go by its pixels. A turn up or down over a row that scrolls only sideways goes
// on to the scroll view around the row.
TEST(ViewTest, AWheelNotchIsOneStepOnEveryScrollView)
{
    QPointingDevice touchpad(QStringLiteral("touchpad"), 4242, QInputDevice::DeviceType::TouchPad,
                             QPointingDevice::PointerType::Finger,
                             QInputDevice::Capability::Position | QInputDevice::Capability::Scroll, 2, 0);
    const struct {
        const char* name;
        QPoint pixels;
        QPoint angle;
        const QPointingDevice* device;
        bool overRow;
        double outerMoves;
    } cases[] = {
        {"a notch with a driver's pixels", QPoint(0, -6), QPoint(0, -120), QPointingDevice::primaryPointingDevice(), false, 30},
        {"a notch in angles only", QPoint(), QPoint(0, -120), QPointingDevice::primaryPointingDevice(), false, 30},
        {"a touchpad's pixels", QPoint(0, -6), QPoint(0, -120), &touchpad, false, 6},
        {"a notch over a sideways row", QPoint(0, -6), QPoint(0, -120), QPointingDevice::primaryPointingDevice(), true, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui::View window;
        auto* outer = new ui::ScrollView(&window);
        outer->setGeometry(0, 0, 300, 300);
        outer->setContentSize(QSizeF(300, 2000));
        auto* row = new ui::ScrollView(outer->contentView());
        row->setGeometry(0, 100, 300, 80);
        row->setContentSize(QSizeF(1200, 80));
        showWindow(&window, QSize(300, 300));
        const QPointF point(150, c.overRow ? 140 : 40);
        QWidget* receiver = c.overRow ? static_cast<QWidget*>(row) : static_cast<QWidget*>(outer);
        // As the window system passes a turn on: to each widget up from the one under it.
        for (QWidget* each = receiver; each; each = each->parentWidget()) {
            QWheelEvent turn(each->mapFrom(&window, point), window.mapToGlobal(point), c.pixels, c.angle, Qt::NoButton,
                             Qt::NoModifier, Qt::NoScrollPhase, false, Qt::MouseEventNotSynthesized, c.device);
            if (QApplication::sendEvent(each, &turn) && turn.isAccepted())
                break;
        }
        EXPECT_EQ(outer->contentOffset().y(), c.outerMoves);
        EXPECT_EQ(row->contentOffset(), QPointF(0, 0));
    }
}

// A layer over the window that takes no touch of its own, as the toasts' layer.
class PassThrough : public ui::View {
public:
    using View::View;
    QWidget* hitTest(const QPointF&) override { return nullptr; }
};

// The wheel over a scroll view's content scrolls it: the content takes no turns, so they
// go on up to the scroll view, under a layer that passes touches through too.
TEST(ViewTest, AWheelTurnOverContentThatTakesNoneScrollsTheScrollViewAroundIt)
{
    for (const bool layered : {false, true}) {
        SCOPED_TRACE(layered ? "under a pass-through layer" : "over the content");
        ui::View window;
        auto* scroll = new ui::ScrollView(&window);
        scroll->setGeometry(0, 0, 200, 150);
        scroll->setContentSize(QSizeF(200, 1000));
        auto* card = new ui::View(scroll->contentView());
        card->setGeometry(0, 0, 200, 400);
        PassThrough layer(&window);
        layer.setGeometry(0, 0, 200, 200);
        layer.setVisible(layered);
        showWindow(&window, QSize(200, 200));
        wheel(&window, QPointF(100, 75), QPoint(0, -120));
        EXPECT_GT(scroll->contentOffset().y(), 0);
        const double once = scroll->contentOffset().y();
        wheel(&window, QPointF(100, 75), QPoint(0, 120));
        EXPECT_LT(scroll->contentOffset().y(), once) << "and back";
    }
}

TEST(ViewTest, ParentViewsPaintTheShadowsOfTheirChildren)
{
    ui::View window;
    window.setBackgroundColor(Qt::white);
    auto* card = new ui::View(&window);
    card->setGeometry(40, 40, 60, 60);
    card->setBackgroundColor(Qt::white);
    card->setLayerShadow(ui::Shadow{Qt::black, 0.8, 4, QPointF(0, 10), std::nullopt});
    showWindow(&window, QSize(140, 140));
    const QImage image = render(&window);
    // Below the card, where only the shadow falls.
    EXPECT_LT(pixelAt(image, QPointF(70, 104)).lightness(), 200);
    EXPECT_EQ(pixelAt(image, QPointF(5, 5)), QColor(Qt::white));
}

// A child's shadow lies outside the child, painted by its parent: a child hidden or
// deleted has its parent paint that area again, or the shadow stays on screen (a toast
// that left over a page left its shadow's outline behind).
TEST(ViewTest, AShadowGoesWithItsHiddenOrDeletedView)
{
    for (const bool deleted : {false, true}) {
        SCOPED_TRACE(deleted ? "deleted" : "hidden");
        ui::View window;
        window.setBackgroundColor(Qt::white);
        auto* card = new ui::View(&window);
        card->setGeometry(40, 40, 60, 60);
        card->setBackgroundColor(Qt::white);
        card->setLayerShadow(ui::Shadow{Qt::black, 0.8, 4, QPointF(0, 10), std::nullopt});
        showWindow(&window, QSize(140, 140));
        drainEvents();
        PaintedArea area;
        window.installEventFilter(&area);
        if (deleted)
            delete card;
        else
            card->hide();
        drainEvents();
        // Below the card, where only the shadow fell.
        EXPECT_TRUE(area.painted.contains(QPoint(70, 104)));
    }
}

// Thin marks show however thin they are, where their fractional frame lies; a frame
// placed the ordinary way still rounds its edges to whole points.
TEST(ViewTest, AMarkDrawsAtItsFractionalFrameAtLeastOnePixelWide)
{
    const struct {
        const char* name;
        QRectF frame;
        // The columns of the window that the mark colours; the one after them stays white.
        int first, last;
    } cases[] = {
        {"half a point past a whole point", {149.5, 2, 0.5, 10}, 149, 149},
        {"a quarter point", {10.25, 2, 0.25, 10}, 10, 10},
        {"two whole points", {20, 2, 2, 10}, 20, 21},
        {"nothing wide", {30, 2, 0, 10}, 30, 29},
    };
    for (const auto& c : cases) {
        ui::View window;
        window.setBackgroundColor(Qt::white);
        auto* mark = new ui::View(&window);
        mark->setBackgroundColor(Qt::black);
        ui::setMarkFrame(mark, c.frame);
        showWindow(&window, QSize(200, 20));
        const QImage image = render(&window);
        for (int x = c.first; x <= c.last; ++x)
            EXPECT_LT(pixelAt(image, QPointF(x + 0.5, 7)).lightness(), 100) << c.name << " at " << x;
        EXPECT_EQ(pixelAt(image, QPointF(c.last + 1.5, 7)), QColor(Qt::white)) << c.name;
        EXPECT_EQ(pixelAt(image, QPointF(c.first - 0.5, 7)), QColor(Qt::white)) << c.name;
    }
    ui::View window;
    auto* plain = new ui::View(&window);
    ui::setFrame(plain, QRectF(149.5, 2, 0.5, 10));
    EXPECT_EQ(plain->geometry(), QRect(150, 2, 0, 10));
}

// A view whose wanted height is a fixed fraction of its width, as text that wraps.
class Ratio : public ui::View {
public:
    explicit Ratio(bool follows) { setHeightFollowsWidth(follows); }
    double ratio = 0.5;
    mutable int asked = 0;
    QSizeF sizeThatFits(const QSizeF& size) const override
    {
        ++asked;
        return QSizeF(size.width(), size.width() * ratio);
    }
};

TEST(ViewTest, HeightForWidthRoundsTheFittingHeightUp)
{
    struct Case {
        int width;
        double ratio;
        int height;
    };
    // A fraction of a point rounds up, so the last line of text is never cut; whole
    // heights stay as they are.
    for (const Case& c : {Case{101, 0.5, 51}, Case{100, 0.5, 50}, Case{10, 0.01, 1}, Case{0, 0.5, 0}}) {
        Ratio view(true);
        view.ratio = c.ratio;
        EXPECT_TRUE(view.hasHeightForWidth());
        EXPECT_EQ(view.heightForWidth(c.width), c.height) << c.width << " at " << c.ratio;
    }
}

TEST(ViewTest, OnlyViewsThatSaySoReportAHeightForWidth)
{
    Ratio view(false);
    EXPECT_FALSE(view.hasHeightForWidth());
    EXPECT_EQ(view.heightForWidth(200), -1);
    EXPECT_EQ(view.asked, 0);

    // A plain view that opts in without its own sizeThatFits() answers from its size
    // hint, not by asking itself again.
    struct Plain : ui::View {
        Plain() { setHeightFollowsWidth(); }
        QSize sizeHint() const override { return QSize(10, 17); }
    } plain;
    EXPECT_EQ(plain.heightForWidth(300), 17);
}

// A view that puts coloured swatches in a row: a new count makes new swatches and asks for
// a layout, as the kit's views do when they swap their pieces.
class Swatches : public ui::View {
public:
    using View::View;
    Swatches* inner = nullptr;

    void setCount(int count)
    {
        qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
        inner = nullptr;
        for (int index = 0; index < count; ++index) {
            auto* swatch = new ui::View(this);
            swatch->setBackgroundColor(QColor::fromHsv(index * 60 % 360, 200, 220));
            swatch->show();
        }
        setNeedsLayout();
    }
    // The last swatch holds swatches of its own, whose count its owner gives as it lays
    // it out: the inner view's layout is asked during this one's.
    void setInnerCount(int count)
    {
        innerCount_ = count;
        setNeedsLayout();
    }

protected:
    void layoutSubviews() override
    {
        const auto swatches = findChildren<ui::View*>(Qt::FindDirectChildrenOnly);
        double x = 8;
        for (ui::View* swatch : swatches) {
            ui::setFrame(swatch, QRectF(x, 8, 40, 40));
            x += 48;
        }
        if (innerCount_ > 0 && !swatches.isEmpty()) {
            if (!inner) {
                inner = new Swatches(swatches.back());
                inner->setBackgroundColor(QColor(Qt::black));
                ui::setFrame(inner, QRectF(0, 0, 40, 40));
                inner->show();
            }
            // The same size as before: only its own layout places what it now holds.
            inner->setCount(innerCount_);
        }
    }

private:
    int innerCount_ = 0;
};

// A change made while a paint is due (in the same turn of the event loop, ahead of the
// paint) is painted laid out: the window runs the layouts asked for before it paints,
// those its views ask for as they lay out included. Before, the new pieces showed piled
// at their parent's corner for one frame.
TEST(ViewTest, AChangeDueBeforeAPaintIsPaintedLaidOut)
{
    ui::View window;
    window.setBackgroundColor(QColor(Qt::white));
    auto* swatches = new Swatches(&window);
    ui::setFrame(swatches, QRectF(0, 0, 320, 120));
    swatches->setCount(2);
    showWindow(&window, QSize(320, 120));
    drainEvents();
    const std::vector<std::pair<const char*, std::function<void()>>> changes{
        {"new swatches", [&] { swatches->setCount(5); }},
        {"an inner view's own layout asked during its parent's", [&] { swatches->setInnerCount(1); }},
        {"both", [&] {
             swatches->setCount(3);
             swatches->setInnerCount(2);
         }},
    };
    for (const auto& [name, change] : changes) {
        const QRect differs = firstPaintDiffers(&window, change);
        EXPECT_TRUE(differs.isEmpty()) << name << ": the first paint differs from the laid-out view over "
                                       << differs.width() << "x" << differs.height() << " at " << differs.x()
                                       << "," << differs.y();
    }
}

// A row hidden or shown after the stack was laid out gives up or takes its room at the
// next layout, and the stack says so to its owner; a view hidden before it was arranged,
// or the stack hiding with its rows, says nothing.
TEST(StackViewTest, ARowShownOrHiddenAfterLayoutMovesTheRowsBelowIt)
{
    struct Fixed : ui::View {
        QSize sizeHint() const override { return QSize(50, 20); }
    };
    ui::View window;
    auto* stack = new ui::StackView(&window);
    stack->setSpacing(4);
    Fixed* rows[3] = {new Fixed, new Fixed, new Fixed};
    for (Fixed* row : rows)
        stack->addArrangedSubview(row);
    int told = 0;
    stack->onArrangedVisibilityChange = [&] { ++told; };
    showWindow(&window, QSize(200, 200));
    stack->setGeometry(0, 0, 100, 100);
    drainEvents();
    ASSERT_EQ(rows[2]->y(), 48);
    told = 0; // the rows coming on screen with the window

    struct Case {
        bool middleShown;
        int lastTop;
    };
    for (const Case& c : {Case{false, 24}, Case{true, 48}, Case{false, 24}}) {
        rows[1]->setVisible(c.middleShown);
        drainEvents();
        EXPECT_EQ(rows[2]->y(), c.lastTop) << c.middleShown;
        EXPECT_EQ(stack->heightForWidth(100), c.lastTop + 20) << c.middleShown;
    }
    EXPECT_EQ(told, 3);
    rows[1]->setVisible(false); // no change
    stack->hide();
    stack->show();
    EXPECT_EQ(told, 3);
    stack->removeArrangedSubview(rows[0]);
    rows[0]->hide();
    EXPECT_EQ(told, 3) << "a row taken out is no longer watched";
}

// A row of three views of natural widths 100, 40 and 150 with gaps of 10 (310 in all),
// the last one flexible, laid out at a width: the widths each gets.
struct RowWidths {
    int first, second, flexible;
    int end; // where the last view ends
};

RowWidths layRowOfThree(int rowWidth, bool firstTwoYield)
{
    struct Wide : ui::View {
        explicit Wide(int natural) : natural(natural) {}
        QSize sizeHint() const override { return QSize(natural, 20); }
        int natural;
    };
    ui::StackView stack;
    stack.setAxis(ui::StackView::Axis::horizontal);
    stack.setSpacing(10);
    auto* first = new Wide(100);
    auto* second = new Wide(40);
    auto* flexible = new Wide(150);
    for (ui::View* view : {static_cast<ui::View*>(first), static_cast<ui::View*>(second), static_cast<ui::View*>(flexible)})
        stack.addArrangedSubview(view);
    stack.setFlexibleView(flexible);
    if (firstTwoYield)
        stack.setYieldingViews({first, second});
    stack.setGeometry(0, 0, rowWidth, 20);
    stack.layoutIfNeeded();
    return {first->width(), second->width(), flexible->width(), flexible->geometry().right() + 1};
}

struct RowCase {
    int rowWidth;
    int first, second, flexible;
};

// A row too narrow for its views' natural widths: the yielding views give up the room
// equally (one that runs out hands the rest on) before the flexible one does.
TEST(StackViewTest, YieldingViewsGiveUpTheRoomBeforeTheFlexibleOne)
{
    for (const RowCase& c : {RowCase{400, 100, 40, 240}, RowCase{310, 100, 40, 150}, RowCase{250, 70, 10, 150},
                             RowCase{180, 10, 0, 150}, RowCase{150, 0, 0, 130}}) {
        const RowWidths laid = layRowOfThree(c.rowWidth, true);
        EXPECT_EQ(laid.first, c.first) << c.rowWidth;
        EXPECT_EQ(laid.second, c.second) << c.rowWidth;
        EXPECT_EQ(laid.flexible, c.flexible) << c.rowWidth;
    }
}

// Too narrow even once the flexible view has given all it has (a count at the largest text
// size in a sidebar's card): the others give up the rest, the last first, so nothing runs
// out of the row.
TEST(StackViewTest, ARowTooNarrowForItsFlexibleViewToMakeRoomCutsTheOthersLastFirst)
{
    for (const RowCase& c : {RowCase{310, 100, 40, 150}, RowCase{170, 100, 40, 10}, RowCase{160, 100, 40, 0},
                             RowCase{130, 100, 10, 0}, RowCase{100, 80, 0, 0}, RowCase{20, 0, 0, 0}}) {
        const RowWidths laid = layRowOfThree(c.rowWidth, false);
        EXPECT_EQ(laid.first, c.first) << c.rowWidth;
        EXPECT_EQ(laid.second, c.second) << c.rowWidth;
        EXPECT_EQ(laid.flexible, c.flexible) << c.rowWidth;
        EXPECT_LE(laid.end, std::max(c.rowWidth, 20)) << c.rowWidth << ": runs out of the row";
    }
}

// A row that says it spans the side margins is framed out to the stack's edges and
// measured at that width; the rows around it keep inside the margins.
TEST(StackViewTest, ARowThatSpansTheSideMarginsReachesTheStacksEdges)
{
    class Quarter : public ui::View {
    public:
        QSizeF sizeThatFits(const QSizeF& size) const override { return QSizeF(size.width(), size.width() / 4); }
    };
    ui::StackView stack;
    stack.setLayoutMargins(ui::EdgeInsets{.top = 5, .left = 20, .bottom = 5, .right = 20});
    stack.setSpacing(10);
    auto* above = new Quarter;
    auto* wide = new Quarter;
    auto* below = new Quarter;
    for (QWidget* row : {static_cast<QWidget*>(above), static_cast<QWidget*>(wide), static_cast<QWidget*>(below)})
        stack.addArrangedSubview(row);
    ui::StackView::setSpansSideMargins(wide, true);
    ui::setFrame(&stack, QRectF(0, 0, 440, 400));
    stack.layoutIfNeeded();
    EXPECT_EQ(ui::frame(above), QRectF(20, 5, 400, 100));
    EXPECT_EQ(ui::frame(wide), QRectF(0, 115, 440, 110));
    EXPECT_EQ(ui::frame(below), QRectF(20, 235, 400, 100));
    EXPECT_DOUBLE_EQ(stack.sizeThatFits(QSizeF(440, 0)).height(), 340);
    ui::StackView::setSpansSideMargins(wide, false);
    stack.layoutIfNeeded();
    EXPECT_EQ(ui::frame(wide), QRectF(20, 115, 400, 100));
}

TEST(ControlTest, ThePrimaryActionKeepsItsPlaceWhenReplaced)
{
    ui::Control control;
    std::vector<QString> ran;
    control.addAction(ui::ControlEvent::primaryActionTriggered, [&] { ran.push_back("before"); });
    control.setPrimaryAction([&] { ran.push_back("first"); });
    control.addAction(ui::ControlEvent::primaryActionTriggered, [&] { ran.push_back("after"); });
    control.setPrimaryAction([&] { ran.push_back("second"); });
    EXPECT_EQ(control.actionCount(ui::ControlEvent::primaryActionTriggered), 3);
    EXPECT_TRUE(control.sendActions(ui::ControlEvent::primaryActionTriggered));
    EXPECT_EQ(ran, (std::vector<QString>{"before", "second", "after"}));

    ran.clear();
    control.setPrimaryAction({});
    control.sendActions(ui::ControlEvent::primaryActionTriggered);
    EXPECT_EQ(ran, (std::vector<QString>{"before", "after"}));
}

TEST(ControlTest, APrimaryActionThatDeletesItsControlEndsTheSending)
{
    auto* control = new ui::Control;
    int later = 0;
    control->setPrimaryAction([control] { delete control; });
    control->addAction(ui::ControlEvent::primaryActionTriggered, [&] { ++later; });
    EXPECT_FALSE(control->sendActions(ui::ControlEvent::primaryActionTriggered));
    EXPECT_EQ(later, 0);
}

TEST(ControlTest, APrimaryActionMayUseWhatItHoldsAfterDeletingItsControl)
{
    auto* control = new ui::Control;
    auto note = std::make_shared<QString>(QStringLiteral("closed"));
    QString seen;
    control->setPrimaryAction([control, note, &seen] {
        delete control;
        seen = *note; // the action's own copy of `note` must still be alive here
    });
    EXPECT_FALSE(control->sendActions(ui::ControlEvent::primaryActionTriggered));
    EXPECT_EQ(seen, QStringLiteral("closed"));
    EXPECT_EQ(note.use_count(), 1);
}

TEST(ValueOutTest, TheNamedHandlerAndBoundOwnersGetEveryValue)
{
    ui::ValueOut<int> out{[](int) {}};
    std::vector<int> named;
    std::vector<int> bound;
    ui::SubscriptionBag bag;
    bag.bind(out.publisher(), [&](int value) { bound.push_back(value); });
    out.send(1);
    out.setHandler([&](int value) { named.push_back(value); });
    out.send(2);
    out.setHandler({});
    out.send(3);
    EXPECT_FALSE(out.handler());
    out = [&](int value) { named.push_back(value * 10); }; // as a public member is assigned
    out.send(4);
    EXPECT_EQ(named, (std::vector<int>{2, 40}));
    EXPECT_EQ(bound, (std::vector<int>{1, 2, 3, 4}));
}

TEST(ValueOutTest, AHandlerMayDeleteTheOwnerWhileAValueIsDelivered)
{
    struct Owner {
        ui::ValueOut<int> out;
    };
    auto* owner = new Owner;
    int got = 0;
    owner->out.setHandler([&](int value) {
        got = value;
        delete owner;
    });
    owner->out.send(7);
    EXPECT_EQ(got, 7);
}

TEST(ValueOutTest, AnEventWithoutAValueReachesTheNamedHandlerAndBoundOwners)
{
    struct Owner {
        ui::ValueOut<void> dismissed;
    };
    auto* owner = new Owner;
    int bound = 0;
    QString seen;
    ui::SubscriptionBag bag;
    bag.bind(owner->dismissed.publisher(), [&](std::monostate) { ++bound; });
    auto note = std::make_shared<QString>(QStringLiteral("gone"));
    owner->dismissed = [owner, note, &seen] {
        delete owner;
        seen = *note; // the handler's own copy of `note` must outlive the owner
    };
    owner->dismissed.send();
    EXPECT_EQ(seen, QStringLiteral("gone"));
    EXPECT_EQ(bound, 1);
}

TEST(LabelTest, WrapsByWordsUpToItsNumberOfLines)
{
    ui::Label label(QStringLiteral("one two three four five six"));
    label.setFont(ui::systemFont(14));
    const double oneLine = label.textSize(-1).height();
    label.setNumberOfLines(0);
    EXPECT_GT(label.heightForWidth(60), oneLine * 2.5);
    label.setNumberOfLines(2);
    EXPECT_NEAR(label.heightForWidth(60), oneLine * 2, 2);
}

TEST(LabelTest, BreaksAtTheTextsOwnLineBreaks)
{
    ui::Label label(QStringLiteral("Two cuts.\nTap a line"));
    label.setFont(ui::systemFont(14));
    label.setNumberOfLines(0);
    ui::Label single(QStringLiteral("Two cuts."));
    single.setFont(ui::systemFont(14));
    const double oneLine = single.textSize(-1).height();
    EXPECT_NEAR(label.heightForWidth(1000), oneLine * 2, 2) << "a wide label still takes two lines";
    label.setNumberOfLines(1);
    EXPECT_NEAR(label.heightForWidth(1000), oneLine, 2);
}

// A label keeps its measures and drawn lines between asks: each change after a measure and
// a draw must leave it measuring and drawing as a label made that way at once.
TEST(LabelTest, AChangeAfterMeasuresAndADrawEndsLikeALabelMadeThatWay)
{
    struct Case {
        const char* change;
        std::function<void(ui::Label&)> apply;
    };
    const std::vector<Case> cases = {
        {"a longer text", [](ui::Label& l) { l.setText(QStringLiteral("one two three four five six seven eight nine")); }},
        {"a larger font", [](ui::Label& l) { l.setFont(ui::systemFont(20)); }},
        {"one line", [](ui::Label& l) { l.setNumberOfLines(1); }},
        {"the text size, followed",
         [](ui::Label& l) {
             l.setAdjustsFontForContentSizeCategory(true);
             ui::updateSystemSettings([](ui::SystemSettings& s) { s.textSize = ui::ContentSizeCategory::extraExtraLarge; });
         }},
        {"a narrower frame", [](ui::Label& l) { l.resize(70, 120); }},
    };
    const std::vector<double> widths = {160, 70, -1};
    for (const Case& c : cases) {
        ui::updateSystemSettings([](ui::SystemSettings& s) { s = {}; });
        const auto setUp = [](ui::Label& l) {
            l.setText(QStringLiteral("one two three four five six"));
            l.setFont(ui::systemFont(14));
            l.setNumberOfLines(0);
        };
        ui::Label changed;
        setUp(changed);
        ui::test::showWindow(&changed, QSize(160, 120));
        for (double width : widths)
            (void)changed.textSize(width);
        (void)changed.heightForWidth(160);
        (void)ui::test::render(&changed);
        c.apply(changed);
        ui::test::drainEvents();

        ui::Label made;
        setUp(made);
        c.apply(made);
        ui::test::showWindow(&made, changed.size());
        for (double width : widths)
            EXPECT_EQ(changed.textSize(width), made.textSize(width)) << c.change << " at " << width;
        EXPECT_EQ(changed.heightForWidth(100), made.heightForWidth(100)) << c.change;
        EXPECT_EQ(changed.sizeHint(), made.sizeHint()) << c.change;
        EXPECT_EQ(ui::test::render(&changed), ui::test::render(&made)) << c.change;
    }
}

// An owner that sets what the label already shows (at every refresh) repaints nothing.
TEST(LabelTest, TheTextAndColourItShowsAlreadyRepaintNothing)
{
    ui::test::PaintCount count;
    const ui::Color grey = ui::SystemColor::secondaryLabel();
    ui::Label label(QStringLiteral("0:04 / 3:00"));
    label.setTextColor(grey);
    ui::test::showWindow(&label, QSize(160, 40));
    ui::test::drainEvents();
    label.installEventFilter(&count);
    label.setText(QStringLiteral("0:04 / 3:00"));
    label.setTextColor(grey);
    ui::test::drainEvents();
    EXPECT_EQ(count.paints, 0);
    label.setTextColor(ui::Color(QColor(255, 0, 0)));
    ui::test::drainEvents();
    EXPECT_GE(count.paints, 1) << "another colour is painted";
}

TEST(ButtonTest, TapKeyAndAssistiveActivationTriggerThePrimaryAction)
{
    ui::View window;
    auto* button = new ui::Button(QStringLiteral("Go"), &window);
    button->setObjectName(QStringLiteral("test.go"));
    button->setGeometry(10, 10, 100, 44);
    int triggered = 0;
    button->addAction(ui::ControlEvent::primaryActionTriggered, [&] { ++triggered; });
    showWindow(&window, QSize(200, 100));

    tap(&window, QPointF(50, 30));
    EXPECT_EQ(triggered, 1);
    // Released outside: nothing.
    press(&window, QPointF(50, 30));
    move(&window, QPointF(190, 95));
    release(&window, QPointF(190, 95));
    EXPECT_EQ(triggered, 1);

    keyClick(button, Qt::Key_Space, QStringLiteral(" "));
    EXPECT_EQ(triggered, 2);

    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::Button);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Go"));
    accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(triggered, 3);

    button->setEnabled(false);
    EXPECT_TRUE(accessible->state().disabled);
    tap(&window, QPointF(50, 30));
    EXPECT_EQ(triggered, 3);
}

// The walk lists a button without a name, a drawn button without a label and a nameless
// field, and leaves out named and hidden controls and plain views.
TEST(AccessibilityWalkTest, ListsTheControlsWithoutANameOnly)
{
    ui::View window;
    window.resize(400, 300);
    auto* named = new ui::Button(QStringLiteral("Go"), &window);
    named->setObjectName(QStringLiteral("walk.named"));
    auto* unnamed = new ui::Button(QString(), &window);
    unnamed->setObjectName(QStringLiteral("walk.unnamed"));
    auto* hidden = new ui::Button(QString(), &window);
    hidden->setObjectName(QStringLiteral("walk.hidden"));
    hidden->hide();
    auto* labelled = new ui::View(&window);
    labelled->setAccessibilityTraits(ui::AccessibilityTrait::button);
    labelled->setAccessibilityLabel(QStringLiteral("Close"));
    auto* bare = new ui::View(&window);
    bare->setObjectName(QStringLiteral("walk.bare"));
    bare->setAccessibilityTraits(ui::AccessibilityTrait::button);
    new ui::View(&window); // a plain view is no control
    window.show();
    drainEvents();
    const QStringList found = unnamedControls(&window);
    EXPECT_EQ(found.size(), 2) << found.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(found.filter(QStringLiteral("walk.unnamed")).size() == 1) << found.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(found.filter(QStringLiteral("walk.bare")).size() == 1) << found.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(found.filter(QStringLiteral("walk.hidden")).isEmpty());
}

// A field's clear button, Qt's own, is named as screen readers name it, so a screen with
// a clearable field has no unnamed control.
TEST(AccessibilityWalkTest, AFieldsClearButtonHasAName)
{
    ui::View window;
    window.resize(300, 100);
    auto* field = new ui::TextField(&window);
    field->setAccessibleName(QStringLiteral("Name"));
    field->setGeometry(10, 10, 200, 30);
    field->setClearButtonMode(ui::TextFieldViewMode::always);
    field->setText(QStringLiteral("Trips"));
    window.show();
    drainEvents();
    const QStringList found = unnamedControls(&window);
    EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
}

// Emoji runs take the colour face, with everything that joins them; text, digits and
// text-style symbols keep the label's own font.
TEST(EmojiRunsTest, EmojiAndTheirSequencesAreTheRunsAndNothingElse)
{
    struct Case {
        QString text;
        std::vector<std::pair<int, int>> runs; // start, length in UTF-16 units
    };
    const Case cases[] = {
        {QStringLiteral("None yet"), {}},
        {QString::fromUtf8("😴 None yet"), {{0, 2}}},
        {QString::fromUtf8("⚡ SideShift"), {{0, 1}}},
        {QString::fromUtf8("☕️ 25 to 30"), {{0, 2}}},          // a text symbol asked as emoji
        {QString::fromUtf8("★ 4.5 → 5"), {}},                   // text symbols stay text
        {QString::fromUtf8("a👍🏽b"), {{1, 4}}},                 // a skin tone
        {QString::fromUtf8("👩‍💻 and 🎧"), {{0, 5}, {10, 2}}},    // joined, then another
        {QString::fromUtf8("12:30 © 2025"), {}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.text.toStdString());
        const auto formats = ui::emojiFormats(row.text);
        std::vector<std::pair<int, int>> runs;
        for (const auto& range : formats) {
            runs.emplace_back(range.start, range.length);
            EXPECT_EQ(range.format.fontFamilies().toStringList(), QStringList{ui::emojiFontFamily()});
        }
        EXPECT_EQ(runs, row.runs);
    }
}

TEST(TextFieldTest, AsksBeforeEachChangeWithTheReplacedRange)
{
    ui::TextField field;
    field.setAutocapitalizationType(ui::TextAutocapitalization::none);
    std::vector<std::pair<ui::TextRange, QString>> asked;
    field.shouldChangeCharacters = [&](const QString& text, ui::TextRange range, const QString& replacement) {
        asked.emplace_back(range, replacement);
        return text.size() - range.length + replacement.size() <= 4;
    };
    field.setText(QStringLiteral("abc"));
    field.setCursorPosition(1);
    field.insertTextAsTyped(QStringLiteral("x"));
    EXPECT_EQ(field.text(), QStringLiteral("axbc"));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].first, (ui::TextRange{1, 0}));
    field.insertTextAsTyped(QStringLiteral("y"));
    EXPECT_EQ(field.text(), QStringLiteral("axbc"));
}

TEST(TextFieldTest, CapitalizesTypedWords)
{
    ui::TextField field;
    field.setAutocapitalizationType(ui::TextAutocapitalization::words);
    field.insertTextAsTyped(QStringLiteral("my clip"));
    EXPECT_EQ(field.text(), QStringLiteral("My Clip"));
}

} // namespace

// The ring shows while the user works by keyboard, however the focus came: moved in by
// a presentation or on from a view that went, after a key it shows; after a click not.
TEST(FocusRingTest, ShowsOnlyWhileTheLastInputWasAKey)
{
    ui::View window;
    auto* first = new ui::Button(QStringLiteral("First"), &window);
    auto* second = new ui::Button(QStringLiteral("Second"), &window);
    ui::setFrame(first, QRectF(10, 10, 100, 40));
    ui::setFrame(second, QRectF(10, 60, 100, 40));
    ui::test::showWindow(&window, QSize(200, 120));
    window.activateWindow();
    ASSERT_TRUE(ui::test::runUntil([&] { return QApplication::activeWindow() == &window; }));
    const auto ringShown = [](QWidget* button) {
        const auto* ring = button->findChild<QWidget*>(QStringLiteral("ui.focusHalo"), Qt::FindDirectChildrenOnly);
        return ring && ring->isVisible();
    };
    const struct {
        const char* name;
        std::function<void()> lastInput;
        Qt::FocusReason reason;
        bool shown;
    } cases[] = {
        {"a click, then focus moved in", [&] { ui::test::tap(&window, QPointF(150, 110)); }, Qt::OtherFocusReason, false},
        {"a click, then focus moving on", [&] { ui::test::tap(&window, QPointF(150, 110)); }, Qt::TabFocusReason, false},
        {"a key, then focus moved in", [&] { ui::test::typeKey(&window, Qt::Key_A, Qt::NoModifier, QStringLiteral("a")); },
         Qt::OtherFocusReason, true},
        {"a key, then focus given back", [&] { ui::test::typeKey(&window, Qt::Key_A, Qt::NoModifier, QStringLiteral("a")); },
         Qt::PopupFocusReason, true},
        {"a modifier alone after a click", [&] {
             ui::test::tap(&window, QPointF(150, 110));
             ui::test::typeKey(&window, Qt::Key_Shift, Qt::ShiftModifier);
         }, Qt::OtherFocusReason, false},
    };
    for (const auto& c : cases) {
        first->setFocus(Qt::OtherFocusReason);
        c.lastInput();
        second->setFocus(c.reason);
        EXPECT_EQ(ringShown(second), c.shown) << c.name;
        EXPECT_FALSE(ringShown(first)) << c.name;
    }
    // A key while the focus rests shows its ring at once; a click hides it.
    ui::test::tap(&window, QPointF(150, 110));
    EXPECT_FALSE(ringShown(second));
    ui::test::typeKey(&window, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    EXPECT_TRUE(ringShown(second));
    ui::test::tap(&window, QPointF(150, 110));
    EXPECT_FALSE(ringShown(second));
}

// A clear button whose title meets its edges (no insets) takes its ring outside them, in
// full though it sits in a row exactly its height: the letters stay as they were, and the
// ring follows the row as it moves and goes as the button hides. Before, the ring ran
// inside the button, over the first and last letters.
TEST(FocusRingTest, AButtonWithNoInsetsHasItsRingOutsideItsLetters)
{
    ui::View window;
    window.setBackgroundColor(QColor(Qt::white));
    auto* row = new ui::View(&window);
    auto* button = new ui::ConfiguredButton({}, row);
    ui::ButtonConfiguration look;
    look.title = QStringLiteral("Select All");
    look.foreground = QColor(Qt::black);
    look.contentInsets = ui::EdgeInsets{};
    button->setButtonConfiguration(look);
    const QSize size = button->sizeHint();
    ui::setFrame(row, QRectF(QPointF(30, 30), QSizeF(size.width() + 20, size.height())));
    ui::setFrame(button, QRectF(QPointF(10, 0), QSizeF(size)));
    showWindow(&window, QSize(size.width() + 100, size.height() + 80));
    window.activateWindow();
    ASSERT_TRUE(runUntil([&] { return QApplication::activeWindow() == &window; }));
    const QImage unfocused = render(&window);
    typeKey(&window, Qt::Key_Tab);
    ASSERT_TRUE(button->hasFocus());
    saveScreenshot(render(&window), QStringLiteral("no-insets-button-focused"));
    EXPECT_EQ(ringOutsideFaults(&window, button, unfocused).join(QLatin1String("; ")).toStdString(), "");
    ui::setFrame(row, QRectF(QPointF(30, 50), QSizeF(size.width() + 20, size.height())));
    const QImage moved = render(&window);
    button->clearFocus();
    const QImage movedUnfocused = render(&window);
    button->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(ringOutsideFaults(&window, button, movedUnfocused).join(QLatin1String("; ")).toStdString(), "")
        << "after its row moved";
    EXPECT_TRUE(areaThatDiffers(moved, render(&window)).isEmpty()) << "the ring followed the row as it moved";
    button->hide();
    const QImage hidden = render(&window);
    const QColor accent = ui::SystemColor::systemBlue().qColor(ui::traitCollection(&window));
    EXPECT_FALSE(isNear(hidden.pixelColor(QPoint(40 + size.width() / 2, 50 - 3)), accent, 40)) << "the ring went with it";
}

// A ring drawn from a view around its control stays inside the scroll view the control
// scrolls in: a row as wide as the list has no room for it in the list, and a ring drawn
// from above the list showed over what lies beside the list as the row scrolled under it.
TEST(FocusRingTest, ARingOutsideAControlStaysInsideTheListItScrollsIn)
{
    ui::View window;
    window.setBackgroundColor(QColor(Qt::white));
    auto* list = new ui::ScrollView(&window);
    ui::setFrame(list, QRectF(20, 60, 240, 160));
    list->setContentSize(QSizeF(240, 600));
    auto* button = new ui::ConfiguredButton({}, list->contentView());
    ui::ButtonConfiguration look;
    look.title = QStringLiteral("Select All");
    look.foreground = QColor(Qt::black);
    look.contentInsets = ui::EdgeInsets{};
    button->setButtonConfiguration(look);
    ui::setFrame(button, QRectF(0, 40, 240, button->sizeHint().height()));
    showWindow(&window, QSize(280, 280));
    window.activateWindow();
    ASSERT_TRUE(runUntil([&] { return QApplication::activeWindow() == &window; }));
    typeKey(&window, Qt::Key_Tab);
    ASSERT_TRUE(button->hasFocus());
    list->setContentOffset(QPointF(0, 50));
    drainEvents();
    const QImage shown = render(&window);
    saveScreenshot(shown, QStringLiteral("ring-in-scrolled-list"));
    const QColor accent = ui::SystemColor::systemBlue().qColor(ui::traitCollection(&window));
    int outside = 0;
    int inside = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (isNear(shown.pixelColor(x, y), accent, 60))
                ++(QRect(20, 60, 240, 160).contains(x, y) ? inside : outside);
    EXPECT_EQ(outside, 0) << "ring pixels outside the list";
    EXPECT_GT(inside, 0) << "the ring's part still in the list shows";
}

// A screen's Tab chain in the order its parts read, whatever order they were made in:
// each part's stops keep their own order, and a view whose focus goes to another is none.
TEST(TabOrderTest, TheChainFollowsThePartsInReadingOrder)
{
    ui::View window;
    auto* content = new ui::View(&window);
    auto* find = new ui::Button(QStringLiteral("Find"), content);
    auto* grid = new ui::View(content);
    grid->setFocusPolicy(Qt::StrongFocus);
    auto* insideCell = new ui::Button(QStringLiteral("More"), grid);
    insideCell->setFocusProxy(grid);
    auto* sidebar = new ui::View(&window);
    auto* make = new ui::Button(QStringLiteral("Make a Video"), sidebar);
    auto* settings = new ui::Button(QStringLiteral("Settings"), sidebar);
    ui::setFrame(content, QRectF(200, 0, 200, 300));
    ui::setFrame(sidebar, QRectF(0, 0, 200, 300));
    for (auto* each : std::initializer_list<QWidget*>{find, grid, make, settings})
        each->resize(100, 40);
    ui::test::showWindow(&window, QSize(400, 300));
    window.activateWindow();
    ASSERT_TRUE(ui::test::runUntil([&] { return QApplication::activeWindow() == &window; }));

    ui::orderTabChain({sidebar, content});
    make->setFocus(Qt::OtherFocusReason);
    std::vector<QWidget*> walked{window.focusWidget()};
    for (int press = 0; press < 4; ++press) {
        ui::test::typeKey(&window, Qt::Key_Tab);
        walked.push_back(window.focusWidget());
    }
    EXPECT_EQ(walked, (std::vector<QWidget*>{make, settings, find, grid, make}));
}

// A file dialog opens wide enough for its columns, not at Qt's 624 x 412, within the screen;
// one made larger keeps its size.
TEST(FileDialogSizingTest, AFileDialogOpensWideEnoughForItsColumns)
{
    EXPECT_EQ(ui::fileDialogSize(nullptr), QSize(960, 600));
    for (const QSize made : {QSize(), QSize(1200, 700)}) {
        QFileDialog dialog;
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        if (made.isValid())
            dialog.resize(made);
        dialog.show();
        QCoreApplication::processEvents();
        const QSize wanted = ui::fileDialogSize(dialog.screen());
        EXPECT_EQ(dialog.size(), made.isValid() ? made.expandedTo(wanted) : wanted) << made.width();
        EXPECT_LE(wanted.width(), dialog.screen()->availableGeometry().width());
        auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_TRUE(details);
        for (int column = 1; column < details->header()->count(); ++column)
            EXPECT_EQ(details->header()->sectionResizeMode(column), QHeaderView::ResizeToContents) << column;
        dialog.close();
    }
}

// The extension chevrons a menu bar and a tool bar ask for as they are made come drawn,
// in the look's text colour, at any size, from the style Qt chose, which answers
// everything else as before.
TEST(DrawnStandardIconsTest, TheBarsChevronsAreDrawnAndTheRestIsTheStylesOwn)
{
    QMenuBar bar;
    for (const auto which : {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton}) {
        const QIcon icon = bar.style()->standardIcon(which, nullptr, &bar);
        for (const int side : {16, 32}) {
            const QImage picture = icon.pixmap(QSize(side, side)).toImage();
            ASSERT_EQ(picture.size(), QSize(side, side)) << which;
            int drawn = 0;
            for (int y = 0; y < side; ++y)
                for (int x = 0; x < side; ++x)
                    drawn += qAlpha(picture.pixel(x, y)) > 128;
            EXPECT_GT(drawn, side / 2) << which << " at " << side;
            EXPECT_LT(drawn, side * side / 3) << which << " at " << side;
        }
    }
    // Another icon still comes from the style's own files.
    EXPECT_FALSE(bar.style()->standardIcon(QStyle::SP_DialogOkButton, nullptr, &bar).isNull());
    const auto* proxy = qobject_cast<const QProxyStyle*>(QApplication::style());
    ASSERT_TRUE(proxy);
    EXPECT_FALSE(proxy->baseStyle()->name().isEmpty());
    ui::installDrawnStandardIcons(); // once is enough: a second call wraps nothing again
    EXPECT_EQ(QApplication::style(), proxy);
}
