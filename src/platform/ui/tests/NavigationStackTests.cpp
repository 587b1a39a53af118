/*
 * Drives real navigation and tab bar controllers, often in a window of known size, and checks what
 * a user would meet: the stack, the bar's contents, frames, and which widget a press reaches.
 * screen() makes the pages, while swipe() and the testing helpers supply the input. Under the
 * recording animator a slide is over at once and its result can be read straight away; HeldSlides
 * takes its place where a slide must be stopped midway. Tests run drainAndDelete before they ask
 * whether a popped screen is gone.
 */
#include "platform/ui/ScrollView.h"
#include "platform/ui/SubscriptionBag.h"
#include "platform/ui/containers/NavigationController.h"
#include "platform/ui/containers/TabBarController.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPointer>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <cmath>

namespace {

// Writes each call down as one string, such as "will Library animated", so a single comparison
// checks the order, the screen and the animated flag together.
struct RecordingDelegate : ui::NavigationControllerDelegate {
    std::vector<QString> calls;
    void navigationControllerWillShow(ui::NavigationController&, ui::ViewController* shown, bool animated) override
    {
        calls.push_back(QStringLiteral("will ") + shown->navigationItem().title + (animated ? " animated" : ""));
    }
    void navigationControllerDidShow(ui::NavigationController&, ui::ViewController* shown, bool animated) override
    {
        calls.push_back(QStringLiteral("did ") + shown->navigationItem().title + (animated ? " animated" : ""));
    }
};

// Gives the answer the test has set. The comma operator raises the count first and then yields the
// answer, so a refusal is counted too.
struct Refusing : ui::GestureRecognizerDelegate {
    int asked = 0;
    bool answer = false;
    bool gestureRecognizerShouldBegin(ui::GestureRecognizer&) override { return ++asked, answer; }
};

// Returns a bare pointer for the caller to hand to a controller. A navigation controller deletes
// the screen when it leaves the stack, so a test that looks at it after that holds it in a
// QPointer.
ui::ViewController* screen(const QString& title)
{
    auto* controller = new ui::ViewController();
    controller->navigationItem().title = title;
    return controller;
}

// Sends a whole trackpad gesture in one go: begin, two updates of half the distance each, end. For
// dx = 200 the deltas are 0, 100, 100 and 0. A positive dx is the way back.
void swipe(QWidget* widget, double dx)
{
    const QPointF local(200, 200);
    const QPointF global = widget->mapToGlobal(local);
    for (auto [phase, delta] : {std::pair{Qt::ScrollBegin, 0.0}, std::pair{Qt::ScrollUpdate, dx / 2},
                                std::pair{Qt::ScrollUpdate, dx / 2}, std::pair{Qt::ScrollEnd, 0.0}}) {
        QWheelEvent event(local, global, QPoint(int(delta), 0), QPoint(int(delta), 0), Qt::NoButton, Qt::NoModifier,
                          phase, false);
        QApplication::sendEvent(widget, &event);
    }
}

TEST(NavigationStackTest, PushesAndPopsSlideAndTellTheDelegate)
{
    RecordingDelegate delegate;
    auto* navigation = new ui::NavigationController(screen(QStringLiteral("Home")));
    navigation->setDelegate(&delegate);
    ui::test::showWindow(navigation->view(), QSize(400, 500));
    EXPECT_FALSE(navigation->isBackButtonShown());

    navigation->pushViewController(screen(QStringLiteral("Library")), true);
    const auto slides = ui::test::recordingAnimator().withLabel(QStringLiteral("navigation"));
    ASSERT_EQ(slides.size(), 1u);
    EXPECT_EQ(slides[0].duration, 0.35);
    EXPECT_TRUE(navigation->isBackButtonShown());
    EXPECT_TRUE(navigation->backButton()->isVisible());
    EXPECT_EQ(navigation->navigationBar()->title(), QStringLiteral("Library"));
    // The bar takes 52 of the 500 pixels and leaves 448 for the screen. The slide is already over,
    // so the left edge stands at 0.
    EXPECT_EQ(ui::frame(navigation->topViewController()->view()), QRectF(0, 0, 400, 448));

    ui::test::tap(navigation->backButton(), QPointF(10, 10));
    ui::test::drainAndDelete();
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    // Home is announced without "animated" because it appears with the window. The push and the
    // tap on the back button then each give a will and a did, and the did of one comes before the
    // will of the next.
    EXPECT_EQ(delegate.calls, (std::vector<QString>{"will Home", "did Home", "will Library animated", "did Library animated",
                                                    "will Home animated", "did Home animated"}));
    delete navigation->view();
}

// Slides that stand where the test puts them until it ends them.
class HeldSlides final : public ui::Animator {
public:
    // Keeps the callbacks and calls neither, so nothing moves until stepTo or finish. There is
    // room for one slide: owner and key are ignored, and a new run replaces what was held.
    void run(QObject*, const QByteArray&, const ui::Animation&, std::function<void(double)> step,
             std::function<void(bool)> completion) override
    {
        step_ = std::move(step);
        completion_ = std::move(completion);
    }
    void stop(QObject*, const QByteArray&) override
    {
        // std::exchange empties completion_ before the call. isRunning therefore answers false
        // inside the completion, and a slide started from there keeps its own completion instead
        // of losing it.
        if (auto completion = std::exchange(completion_, {}))
            completion(false);
    }
    bool isRunning(QObject*, const QByteArray&) const override { return bool(completion_); }
    void stepTo(double t) { step_(t); }
    void finish()
    {
        step_(1);
        if (auto completion = std::exchange(completion_, {}))
            completion(true);
    }

private:
    std::function<void(double)> step_;
    std::function<void(bool)> completion_;
};

TEST(NavigationStackTest, TheScreenSlidingAwayTakesNoPressesUntilItIsBack)
{
    auto* home = screen(QStringLiteral("Home"));
    auto* navigation = new ui::NavigationController(home);
    ui::test::showWindow(navigation->view(), QSize(400, 500));
    // A tile filling the home screen, as the videos' grid does.
    auto* tile = new ui::View(home->view());
    tile->setGeometry(home->view()->rect());
    tile->show();
    QWidget* window = navigation->view()->window();
    // x = 60 lies over home at every moment tested: half way through the push home spans about -67
    // to 333, and the new screen covers 200 to 400. The same point thus tells each time whether
    // home takes presses, while x = 300 lies on the screen coming in.
    const QPoint left = navigation->view()->mapTo(window, QPoint(60, 200));
    ASSERT_EQ(window->childAt(left), tile);

    auto slides = std::make_shared<HeldSlides>();
    ui::setAnimator(slides);
    navigation->pushViewController(screen(QStringLiteral("Video")), true);
    slides->stepTo(0.5); // the new screen covers the right half; home has moved a sixth left
    ASSERT_LT(tile->mapTo(window, QPoint(0, 0)).x(), 0);
    QWidget* hit = window->childAt(left);
    EXPECT_TRUE(hit != tile && !tile->isAncestorOf(hit)) << "a press on the sliding home screen reached its tile";
    EXPECT_NE(ui::hitTestWidget(window, left), tile);
    const QPoint right = navigation->view()->mapTo(window, QPoint(300, 200));
    // childAt gives the deepest widget, and isAncestorOf is false for the view itself, so a child
    // of the new screen and the bare screen both have to be allowed.
    EXPECT_TRUE(navigation->topViewController()->view()->isAncestorOf(window->childAt(right))
                || window->childAt(right) == navigation->topViewController()->view())
        << "the screen coming in takes presses as it comes";
    slides->finish();

    // Back (at once, and then sliding): home takes presses again once it stands.
    navigation->popViewController(false);
    ui::test::drainAndDelete();
    EXPECT_EQ(window->childAt(left), tile);
    navigation->pushViewController(screen(QStringLiteral("Video")), true);
    slides->finish();
    // A pop turns the roles round: home is now the screen arriving, so half way through it must
    // already take presses.
    navigation->popViewController(true);
    slides->stepTo(0.5);
    EXPECT_EQ(window->childAt(left), tile) << "the screen coming back takes presses";
    slides->finish();
    ui::test::drainAndDelete();
    EXPECT_EQ(window->childAt(left), tile);
    // The recording animator is handed out by reference and owned elsewhere, so this shared_ptr
    // gets a deleter that does nothing. The default one would delete an object it does not own.
    ui::setAnimator(std::shared_ptr<ui::Animator>(&ui::test::recordingAnimator(), [](ui::Animator*) {}));
    delete navigation->view();
}

TEST(NavigationStackTest, ReplacingTheStackDeletesOnlyTheScreensThatLeaveIt)
{
    auto* home = screen(QStringLiteral("Home"));
    auto* navigation = new ui::NavigationController(home);
    ui::test::showWindow(navigation->view(), QSize(400, 500));
    // QPointers turn null when the controllers are deleted, which shows that popped screens are
    // destroyed and not just taken off the stack.
    QPointer<ui::ViewController> library = screen(QStringLiteral("Library"));
    QPointer<ui::ViewController> page = screen(QStringLiteral("Page"));
    navigation->pushViewController(library, false);
    navigation->pushViewController(page, false);

    // Back to the root: both screens above it go, and the root shows again.
    navigation->popToRootViewController(false);
    ui::test::drainAndDelete();
    EXPECT_EQ(navigation->viewControllers(), std::vector<ui::ViewController*>{home});
    EXPECT_FALSE(library);
    EXPECT_FALSE(page);
    EXPECT_TRUE(home->view()->isVisible());

    // A new root alone: the old one goes, the new one shows; the same list again changes nothing.
    QPointer<ui::ViewController> oldRoot = home;
    auto* folder = screen(QStringLiteral("Folder"));
    navigation->setViewControllers({folder}, false);
    ui::test::drainAndDelete();
    EXPECT_FALSE(oldRoot);
    EXPECT_EQ(navigation->topViewController(), folder);
    EXPECT_TRUE(folder->view()->isVisible());
    EXPECT_EQ(navigation->navigationBar()->title(), QStringLiteral("Folder"));
    // Given the list it already has, the controller must not treat folder as a screen that leaves,
    // or it would delete the one it is showing.
    navigation->setViewControllers({folder}, false);
    EXPECT_EQ(navigation->viewControllers(), std::vector<ui::ViewController*>{folder});

    // A hidden bar gives its height to the screens.
    navigation->setNavigationBarHidden(true);
    EXPECT_EQ(ui::frame(folder->view()), QRectF(0, 0, 400, 500));
    EXPECT_FALSE(navigation->navigationBar()->isVisible());
    delete navigation->view();
}

TEST(NavigationStackTest, ALeftItemReplacesTheBackButtonAndRightItemsStandAtTheTrailingEdge)
{
    auto* navigation = new ui::NavigationController(screen(QStringLiteral("Home")));
    ui::test::showWindow(navigation->view(), QSize(400, 500));
    auto* detail = screen(QStringLiteral("Detail"));
    auto left = std::make_shared<ui::BarButtonItem>();
    left->customView = new ui::View();
    left->customView->resize(34, 34);
    auto close = std::make_shared<ui::BarButtonItem>();
    int closes = 0;
    close->title = QStringLiteral("Close");
    close->primaryAction = [&] { ++closes; };
    detail->navigationItem().leftBarButtonItem = left;
    detail->navigationItem().rightBarButtonItems = {close};
    navigation->pushViewController(detail, false);
    ui::NavigationBar* bar = navigation->navigationBar();
    EXPECT_FALSE(navigation->backButton()->isVisible());
    EXPECT_EQ(bar->leftView(), left->customView.data());
    // Both ends keep a margin of 16: the left item starts at 16 and, in a bar 400 wide, the right
    // one ends at 384.
    EXPECT_EQ(ui::frame(bar->leftView()).left(), 16);
    ASSERT_EQ(bar->rightViews().size(), 1u);
    QWidget* right = bar->rightViews()[0];
    EXPECT_EQ(ui::frame(right).right(), 400 - 16);
    ui::test::tap(right, QPointF(5, 5));
    EXPECT_EQ(closes, 1);
    const QImage image = ui::test::render(navigation->view());
    ui::test::saveScreenshot(image, QStringLiteral("navigation-bar-platform"));
    delete navigation->view();
}

// The title stands in the middle of the bar while it fits there; one too wide for the
// middle moves aside into the room the items leave (a sheet's Cancel with nothing across
// from it, at a large text size) and is cut short only where even that room ends.
TEST(NavigationStackTest, ATitleTooWideForTheMiddleMovesAsideBeforeItIsCut)
{
    const struct {
        const char* name;
        QString title;
        bool centred;
        bool whole;
    } cases[] = {
        {"fits in the middle", QStringLiteral("New"), true, true},
        {"fits beside the item", QStringLiteral("New version of it"), false, true},
        {"wider than the room", QStringLiteral("A new version of this video, cut again"), false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui::ViewController* shown = screen(c.title);
        auto cancel = std::make_shared<ui::BarButtonItem>();
        cancel->title = QStringLiteral("Cancel");
        shown->navigationItem().leftBarButtonItem = cancel;
        auto* navigation = new ui::NavigationController(shown);
        ui::test::showWindow(navigation->view(), QSize(300, 500));
        ui::test::drainEvents();
        ui::NavigationBar* bar = navigation->navigationBar();
        const QRectF title = bar->titleFrame();
        const QFontMetricsF metrics(bar->currentAppearance().title.font);
        EXPECT_EQ(title.width() >= std::floor(metrics.horizontalAdvance(c.title)), c.whole) << title.width();
        // The window is 300 wide, so the middle is 150, and less than 1 off counts as centred.
        // "New version of it" keeps its full width but has its centre elsewhere, which is the
        // moving aside.
        EXPECT_EQ(std::abs(title.center().x() - 150) < 1, c.centred) << title.center().x();
        EXPECT_GE(title.left(), ui::frame(bar->leftView()).right()) << "over Cancel";
        EXPECT_LE(title.right(), 300 - 16);
        delete navigation->view();
    }
}

// The focus ring is drawn inside a control: a bar item's ring runs around its title and
// never over it, whether the title is short or long.
TEST(NavigationStackTest, ABarItemsFocusRingLeavesItsTitleWhole)
{
    for (const QString& title : {QStringLiteral("Cancel"), QStringLiteral("Ok"), QStringLiteral("Close Window")}) {
        auto* sheet = screen(QStringLiteral("Sheet"));
        auto cancel = std::make_shared<ui::BarButtonItem>();
        cancel->title = title;
        sheet->navigationItem().leftBarButtonItem = cancel;
        auto* navigation = new ui::NavigationController(sheet);
        QWidget* window = navigation->view();
        ui::test::showWindow(window, QSize(400, 300));
        // Qt gives a widget keyboard focus only in the active window, so the test waits for the
        // activation before it sends any Tab.
        window->activateWindow();
        ASSERT_TRUE(ui::test::runUntil([&] { return QApplication::activeWindow() == window; }));
        auto* button = dynamic_cast<ui::BarItemButton*>(navigation->navigationBar()->leftView());
        ASSERT_NE(button, nullptr) << title.toStdString();
        button->clearFocus();
        const QImage unfocused = ui::test::render(button);
        // Focus arrives by Tab, as it does for a user at the keyboard. Four presses are the limit,
        // so a button that Tab cannot reach fails the check below instead of looping for ever.
        for (int tab = 0; tab < 4 && !button->hasFocus(); ++tab)
            ui::test::typeKey(window, Qt::Key_Tab);
        ASSERT_TRUE(button->hasFocus()) << title.toStdString();
        const auto* ring = button->findChild<QWidget*>(QStringLiteral("ui.focusHalo"), Qt::FindDirectChildrenOnly);
        ASSERT_TRUE(ring && ring->isVisible()) << title.toStdString();
        const QImage focused = ui::test::render(button);
        ASSERT_EQ(focused.size(), unfocused.size());
        // Every pixel the title inks (apart from the background at the corner) stays as it was.
        const QRgb background = unfocused.pixel(unfocused.width() / 2, 1);
        // The background is sampled at half the width, in the second row from the top, where the
        // title must have no ink. Every pixel that differs from it counts as inked, the soft edges
        // of the letters included.
        int inked = 0, covered = 0;
        for (int y = 0; y < unfocused.height(); ++y)
            for (int x = 0; x < unfocused.width(); ++x)
                if (unfocused.pixel(x, y) != background) {
                    ++inked;
                    // The comparison gives 0 or 1, so this counts the inked pixels that changed.
                    // Ring pixels over plain background are left out.
                    covered += focused.pixel(x, y) != unfocused.pixel(x, y);
                }
        // Without this, a button that drew no title would pass the next check.
        EXPECT_GT(inked, 0) << title.toStdString();
        EXPECT_EQ(covered, 0) << title.toStdString() << ": the ring covers the title";
        ui::test::saveScreenshot(focused,
                                 QStringLiteral("bar-item-focus-") + QString(title).replace(QLatin1Char(' '), QLatin1Char('-')));
        delete window;
    }
}

TEST(NavigationStackTest, AnItemThatGoesBackIsLeftOutWhereThereIsNoScreenBefore)
{
    // Gives the item a view of its own, so the test can tell by pointer which item the bar is
    // showing.
    auto item = [](ui::ViewController* controller, bool goesBack) {
        auto left = std::make_shared<ui::BarButtonItem>();
        left->customView = new ui::View();
        left->customView->resize(34, 34);
        left->goesBack = goesBack;
        controller->navigationItem().leftBarButtonItem = left;
        return left;
    };
    auto* root = screen(QStringLiteral("Earnings"));
    const auto rootBack = item(root, true);
    auto* navigation = new ui::NavigationController(root);
    ui::test::showWindow(navigation->view(), QSize(400, 500));
    ui::NavigationBar* bar = navigation->navigationBar();
    EXPECT_EQ(bar->leftView(), nullptr) << "the first screen has nothing to go back to";
    EXPECT_FALSE(rootBack->customView->isVisible());

    auto* history = screen(QStringLiteral("History"));
    const auto historyBack = item(history, true);
    navigation->pushViewController(history, false);
    EXPECT_EQ(bar->leftView(), historyBack->customView.data());
    EXPECT_TRUE(historyBack->customView->isVisible());

    navigation->popViewController(false);
    EXPECT_EQ(bar->leftView(), nullptr);

    // The same stack made afresh with a screen before: the item shows.
    navigation->setViewControllers({screen(QStringLiteral("Home")), root}, false);
    // root is in the old list and in the new one, so it is kept and only its place changes. As the
    // second screen it has Home before it, and the item left out a moment ago appears.
    EXPECT_EQ(bar->leftView(), rootBack->customView.data());

    // Any other item stands on the first screen too.
    auto* plain = screen(QStringLiteral("Sheet"));
    const auto cancel = item(plain, false);
    navigation->setViewControllers({plain}, false);
    EXPECT_EQ(bar->leftView(), cancel->customView.data());
    delete navigation->view();
}

TEST(NavigationStackTest, TheEdgeDragAndTheTrackpadSwipeGoBackWhenAllowed)
{
    auto* navigation = new ui::NavigationController(screen(QStringLiteral("Home")));
    ui::test::showWindow(navigation->view(), QSize(400, 500));
    QWidget* view = navigation->view();

    swipe(view, 200);
    EXPECT_EQ(navigation->viewControllers().size(), 1u) << "the root never goes back";

    navigation->pushViewController(screen(QStringLiteral("A")), false);
    navigation->pushViewController(screen(QStringLiteral("B")), false);
    QWidget* content = navigation->topViewController()->view();
    // Where the drag starts decides first: from x = 100 even 280 pixels do nothing. From x = 5 the
    // distance counts: 295 of 400 pixels goes back, while 55 falls short of a third, about 133,
    // and the screen stays.
    ui::test::drag(content, QPointF(100, 200), QPointF(380, 200));
    EXPECT_EQ(navigation->viewControllers().size(), 3u) << "a drag away from the edge does nothing";
    ui::test::drag(content, QPointF(5, 200), QPointF(300, 200));
    EXPECT_EQ(navigation->viewControllers().size(), 2u);
    // The top view is asked for again because content belonged to the screen that was just popped.
    ui::test::drag(navigation->topViewController()->view(), QPointF(5, 200), QPointF(60, 200));
    EXPECT_EQ(navigation->viewControllers().size(), 2u) << "released before a third of the width: stays";

    Refusing refusing;
    navigation->interactivePopGestureRecognizer()->setDelegate(&refusing);
    // The delegate is asked once for the whole gesture, not once per update, and its refusal keeps
    // both screens on the stack.
    swipe(navigation->topViewController()->view(), 200);
    EXPECT_EQ(refusing.asked, 1);
    EXPECT_EQ(navigation->viewControllers().size(), 2u);
    refusing.answer = true;
    swipe(navigation->topViewController()->view(), -200);
    EXPECT_EQ(navigation->viewControllers().size(), 2u) << "a swipe to the left is not back";
    swipe(navigation->topViewController()->view(), 200);
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    navigation->interactivePopGestureRecognizer()->setDelegate(nullptr);
    ui::test::drainAndDelete();
    delete view;
}

} // namespace

TEST(NavigationStackScrollEdgeTest, TheBarIsTransparentAtTheTopAndOpaqueOnceContentScrollsUnder)
{
    auto* root = new ui::ViewController();
    root->navigationItem().title = QStringLiteral("List");
    auto* scroll = new ui::ScrollView(root->view());
    auto* navigation = new ui::NavigationController(root);
    ui::test::showWindow(navigation->view(), QSize(400, 500));
    scroll->setGeometry(0, 0, 400, 448);
    scroll->setContentSize(QSizeF(400, 2000));
    ui::NavigationBar* bar = navigation->navigationBar();
    // The test never names the scroll view to the controller, which finds it in the top screen's
    // view by itself.
    EXPECT_EQ(navigation->observedScrollView(), scroll);
    EXPECT_TRUE(bar->isAtScrollEdge());
    EXPECT_EQ(bar->currentAppearance().background, ui::NavigationBarAppearance::Background::transparent);
    // Nothing is called on the bar: moving the offset alone has to switch its appearance, and a
    // return to 0 has to put it back at the edge.
    scroll->setContentOffset(QPointF(0, 120));
    EXPECT_FALSE(bar->isAtScrollEdge());
    EXPECT_EQ(bar->currentAppearance().background, ui::NavigationBarAppearance::Background::defaultBackground);
    scroll->setContentOffset(QPointF(0, 0));
    EXPECT_TRUE(bar->isAtScrollEdge());

    navigation->pushViewController(new ui::ViewController(), false);
    EXPECT_EQ(navigation->observedScrollView(), nullptr);
    EXPECT_TRUE(bar->isAtScrollEdge()) << "a screen without a scroll view is at its edge";
    delete navigation->view();
}
TEST(TabBarTest, ATappedTitleSelectsItsTabAndReachesBoundOwners)
{
    ui::TabBarController tabs;
    tabs.setViewControllers({screen(QStringLiteral("One")), screen(QStringLiteral("Two"))});
    ui::TabBar* bar = tabs.tabBar();
    ui::setFrame(bar, QRectF(0, 0, 200, ui::TabBar::barHeight));
    std::vector<int> bound;
    // The controller follows the bar as well, so a tap has to reach both it and this binding.
    // Declared last, the bag is destroyed first, which ends the binding before bound and the tabs
    // go.
    ui::SubscriptionBag bag;
    bag.bind(bar->onSelect.publisher(), [&](int index) { bound.push_back(index); });
    // Two titles share 200 pixels, so x = 150 falls on the second, index 1, and x = 20 on the
    // first, index 0.
    ui::test::tap(bar, QPointF(150, 20));
    EXPECT_EQ(tabs.selectedIndex(), 1);
    EXPECT_EQ(bar->selectedIndex(), 1);
    ui::test::tap(bar, QPointF(20, 20));
    EXPECT_EQ(tabs.selectedIndex(), 0);
    EXPECT_EQ(bound, (std::vector<int>{1, 0}));
}

TEST(TabBarTest, AHandlerMayDeleteTheBarDuringATap)
{
    auto* bar = new ui::TabBar();
    bar->setTitles({QStringLiteral("One"), QStringLiteral("Two")});
    ui::setFrame(bar, QRectF(0, 0, 200, ui::TabBar::barHeight));
    int picked = -1;
    // picked is written before the delete, so the handler touches nothing of its own once the bar
    // is gone. The bar's tap handling, in turn, must not use its members after the handler
    // returns.
    bar->onSelect = [&](int index) {
        picked = index;
        delete bar;
    };
    ui::test::tap(bar, QPointF(150, 20));
    EXPECT_EQ(picked, 1);
}
