#include "platform/ui/containers/AlertController.h"
#include "platform/ui/containers/NavigationController.h"
#include "platform/ui/SheetPresentationController.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ConfiguredButton.h"
#include "platform/ui/testing/WidgetTesting.h"
#include "platform/runtime/testing/EventLoop.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>

#include <functional>
#include <set>

namespace {

using namespace ui::test;

struct Log {
    std::vector<std::string> entries;
    void add(std::string entry) { entries.push_back(std::move(entry)); }
};

class LoggingPresentation : public ui::PresentationController {
public:
    LoggingPresentation(ui::ViewController* presented, ui::ViewController* presenting, Log& log)
        : PresentationController(presented, presenting), log_(log)
    {
    }
    QRectF frameOfPresentedViewInContainerView() const override { return QRectF(10, 20, 100, 50); }
    void presentationTransitionWillBegin() override { log_.add("willBegin"); }
    void presentationTransitionDidEnd(bool completed) override { log_.add(completed ? "didEnd" : "didEnd:cancelled"); }
    void dismissalTransitionWillBegin() override { log_.add("dismissWillBegin"); }
    void dismissalTransitionDidEnd(bool completed) override { log_.add(completed ? "dismissDidEnd" : "dismissDidEnd:no"); }

private:
    Log& log_;
};

class Card : public ui::ViewController, public ui::TransitioningDelegate {
public:
    explicit Card(Log& log) : log_(log)
    {
        setModalPresentationStyle(ui::ModalPresentationStyle::custom);
        setTransitioningDelegate(this);
    }
    using ViewController::presentationController;
    ui::PresentationController* presentationController(ui::ViewController* presented, ui::ViewController* presenting,
                                                       ui::ViewController*) override
    {
        return new LoggingPresentation(presented, presenting, log_);
    }
    void viewDidAppear(bool) override { log_.add("viewDidAppear"); }
    void viewDidDisappear(bool) override { log_.add(isBeingDismissed() ? "viewDidDisappear:dismissing" : "viewDidDisappear"); }

private:
    Log& log_;
};

struct Stage {
    ui::Window window;
    ui::ViewController* root = new ui::ViewController();
    Stage()
    {
        window.setRootViewController(root);
        showWindow(&window, QSize(400, 600));
    }
};

TEST(PresentationTest, PresentingAndDismissingRunInTheOrderControllersRelyOn)
{
    Stage stage;
    Log log;
    QPointer<Card> card = new Card(log);
    stage.root->present(card, true, [&] { log.add("presented"); });
    EXPECT_EQ(stage.root->presentedViewController(), card.data());
    EXPECT_EQ(card->presentingViewController(), stage.root);
    EXPECT_EQ(ui::frame(card->view()), QRectF(10, 20, 100, 50));
    EXPECT_TRUE(card->view()->isVisible());

    // A second presentation while one is shown is refused.
    auto* other = new Card(log);
    stage.root->present(other, false);
    EXPECT_EQ(stage.root->presentedViewController(), card.data());
    delete other;

    card->dismiss(true, [&] { log.add("dismissed"); });
    EXPECT_EQ(log.entries, (std::vector<std::string>{"willBegin", "didEnd", "viewDidAppear", "presented",
                                                     "dismissWillBegin", "dismissDidEnd", "viewDidDisappear:dismissing",
                                                     "dismissed"}));
    EXPECT_EQ(stage.root->presentedViewController(), nullptr);
    drainAndDelete();
    EXPECT_TRUE(card.isNull()); // deleted once dismissed
}

// A dismissal that holds its transition until told: one on its way out.
class HeldDismissal : public ui::AnimatedTransitioning {
public:
    double transitionDuration(ui::TransitionContext*) const override { return 0.3; }
    void animateTransition(ui::TransitionContext* context) override { held = context; }
    ui::TransitionContext* held = nullptr;
};

class SlowCard : public Card {
public:
    explicit SlowCard(Log& log) : Card(log) {}
    std::shared_ptr<ui::AnimatedTransitioning> animationControllerForDismissed(ui::ViewController*) override
    {
        return dismissal;
    }
    std::shared_ptr<HeldDismissal> dismissal = std::make_shared<HeldDismissal>();
};

// Asking to dismiss what is already going (a window closing while its sheet slides away)
// hears when it has gone, once, after the first asker: the window waits on that to close.
TEST(PresentationTest, ADismissalAskedForWhileOneRunsHearsWhenItEnds)
{
    Stage stage;
    Log log;
    QPointer<SlowCard> card = new SlowCard(log);
    stage.root->present(card, false);
    const std::shared_ptr<HeldDismissal> dismissal = card->dismissal;
    stage.root->dismiss(true, [&] { log.add("first"); });
    ASSERT_NE(dismissal->held, nullptr);
    stage.root->dismiss(false, [&] { log.add("second"); });
    EXPECT_TRUE(std::find(log.entries.begin(), log.entries.end(), "second") == log.entries.end())
        << "heard before it has gone";
    dismissal->held->completeTransition(true);
    const std::vector<std::string> after(log.entries.end() - 3, log.entries.end());
    EXPECT_EQ(after, (std::vector<std::string>{"viewDidDisappear:dismissing", "first", "second"}));
    EXPECT_EQ(stage.root->presentedViewController(), nullptr);
    drainAndDelete();
    EXPECT_TRUE(card.isNull());
}

// A screen inside a presented stack that dismisses itself dismisses the stack, however
// deep it sits; one that is in no presentation changes nothing.
TEST(PresentationTest, AScreenInsideAPresentedStackDismissesTheStack)
{
    Stage stage;
    auto* top = new ui::ViewController();
    QPointer<ui::NavigationController> stack = new ui::NavigationController(top);
    auto* pushed = new ui::ViewController();
    stage.root->present(stack, false);
    stack->pushViewController(pushed, false);
    drainEvents();
    ASSERT_EQ(stage.root->presentedViewController(), stack.data());

    bool done = false;
    pushed->dismiss(false, [&] { done = true; });
    drainEvents();
    EXPECT_EQ(stage.root->presentedViewController(), nullptr);
    EXPECT_TRUE(done);

    auto* alone = new ui::ViewController();
    auto* lone = new ui::NavigationController(alone);
    alone->dismiss(false);
    EXPECT_EQ(lone->viewControllers().size(), 1u);
    delete lone;
    drainAndDelete();
}

TEST(PresentationTest, SheetsFitTheirDetentAtTheBottomOfTheWindow)
{
    Stage stage;
    auto* sheet = new ui::ViewController();
    sheet->setModalPresentationStyle(ui::ModalPresentationStyle::pageSheet);
    auto* controller = sheet->sheetPresentationController();
    ASSERT_NE(controller, nullptr);
    controller->setDetents({ui::SheetPresentationController::Detent::custom(
        "fit", [](const ui::SheetPresentationController::DetentResolutionContext&) -> std::optional<double> {
            return 200.0;
        })});
    controller->setPrefersGrabberVisible(true);
    stage.root->present(sheet, true);
    EXPECT_EQ(ui::frame(sheet->view()), QRectF(0, 400, 400, 200));
    EXPECT_DOUBLE_EQ(controller->maximumDetentValue(), 600 - ui::SheetPresentationController::topMargin);

    // A drag of the grabber past a third of the height swipes it away.
    bool swiped = false;
    controller->onDidDismiss = [&] { swiped = true; };
    controller->dragBy(40);
    controller->endDrag();
    EXPECT_EQ(stage.root->presentedViewController(), sheet);
    controller->dragBy(90);
    controller->endDrag();
    EXPECT_TRUE(swiped);
    EXPECT_EQ(stage.root->presentedViewController(), nullptr);
}

struct DetentLog : ui::SheetPresentationControllerDelegate {
    std::vector<std::string> entries;
    void sheetDidChangeSelectedDetent(ui::SheetPresentationController* sheet) override
    {
        entries.push_back("detent:" + sheet->selectedDetentIdentifier().value_or("none").toStdString());
    }
    void sheetDidAttemptToDismiss(ui::SheetPresentationController*) override { entries.push_back("attempt"); }
    void sheetDidDismiss(ui::SheetPresentationController*) override { entries.push_back("dismissed"); }
};

ui::SheetPresentationController::Detent fixedDetent(const QString& name, std::optional<double> height)
{
    return ui::SheetPresentationController::Detent::custom(
        name, [height](const ui::SheetPresentationController::DetentResolutionContext&) { return height; });
}

TEST(PresentationTest, GrabberDragsUpToTheTallerDetentAndBackWithTheDimmingFollowing)
{
    Stage stage;
    DetentLog log;
    auto* sheet = new ui::ViewController();
    sheet->setModalPresentationStyle(ui::ModalPresentationStyle::pageSheet);
    auto* controller = sheet->sheetPresentationController();
    controller->setDetents({fixedDetent("base", 200.0), fixedDetent("up", 420.0), fixedDetent("gone", std::nullopt)});
    controller->setLargestUndimmedDetentIdentifier(QString("base"));
    controller->setDelegate(&log);
    stage.root->present(sheet, false);
    EXPECT_EQ(ui::frame(sheet->view()), QRectF(0, 400, 400, 200));
    EXPECT_DOUBLE_EQ(controller->dimmingLevel(), 0);

    // Up past the tallest detent stops there; the release settles on it and dims.
    controller->dragBy(-500);
    EXPECT_EQ(ui::frame(sheet->view()), QRectF(0, 180, 400, 420));
    controller->dragBy(-150);
    controller->endDrag();
    EXPECT_EQ(controller->selectedDetentIdentifier(), QString("up"));
    EXPECT_EQ(ui::frame(sheet->view()), QRectF(0, 180, 400, 420));
    EXPECT_DOUBLE_EQ(controller->dimmingLevel(), 1);
    // A short drag down settles back on the base detent.
    controller->dragBy(100);
    controller->endDrag();
    EXPECT_EQ(controller->selectedDetentIdentifier(), QString("up"));
    controller->dragBy(130);
    controller->endDrag();
    EXPECT_EQ(ui::frame(sheet->view()), QRectF(0, 400, 400, 200));
    EXPECT_EQ(log.entries, (std::vector<std::string>{"detent:up", "detent:base"}));

    // A sheet that is modal in presentation refuses the swipe and says so.
    sheet->setModalInPresentation(true);
    controller->dragBy(150);
    controller->endDrag();
    EXPECT_EQ(stage.root->presentedViewController(), sheet);
    sheet->setModalInPresentation(false);
    controller->dragBy(150);
    controller->endDrag();
    EXPECT_EQ(log.entries.back(), "dismissed");
    EXPECT_EQ(log.entries[log.entries.size() - 2], "attempt");
}

TEST(PresentationTest, FormSheetsAreCentredAtTheirPreferredSize)
{
    Stage stage;
    auto* dialog = new ui::ViewController();
    dialog->setModalPresentationStyle(ui::ModalPresentationStyle::formSheet);
    dialog->setPreferredContentSize(QSizeF(300, 200));
    stage.root->present(dialog, false);
    EXPECT_EQ(ui::frame(dialog->view()), QRectF(50, 200, 300, 200));
    dialog->setPreferredContentSize(QSizeF(300, 260));
    EXPECT_EQ(ui::frame(dialog->view()), QRectF(50, 170, 300, 260));
}

// A sheet's screen that may answer the escape itself, as a sheet with a close button of
// its own does. It counts into `escapes`, which the test owns: a dismissed sheet's screen
// is deleted.
class EscapeScreen : public ui::ViewController {
public:
    explicit EscapeScreen(int& escapes) : escapes_(escapes) {}
    bool answersEscape = false;
    bool accessibilityPerformEscape() override
    {
        ++escapes_;
        return answersEscape;
    }

private:
    int& escapes_;
};

// Escape from a view deep inside the sheet, that the view leaves unanswered, is the
// user's dismissal for a sheet that asks for it: refused while the screen is modal in
// presentation (saving), and never taken from a sheet that did not ask or with a
// modifier held.
TEST(PresentationTest, EscapeInsideASheetIsTheUsersDismissalWhereTheSheetAsks)
{
    struct Case {
        const char* name;
        bool dismissesOnEscape;
        bool modal;
        bool answersEscape;
        Qt::KeyboardModifiers modifiers;
        bool stays;
        std::vector<std::string> told;
        int screenEscapes;
    };
    const std::vector<Case> cases{
        {"closes", true, false, false, Qt::NoModifier, false, {"dismissed"}, 1},
        {"refused while saving", true, true, false, Qt::NoModifier, true, {"attempt"}, 1},
        {"the screen's own escape", true, false, true, Qt::NoModifier, true, {}, 1},
        {"not asked", false, false, false, Qt::NoModifier, true, {}, 0},
        {"with a modifier", true, false, false, Qt::ShiftModifier, true, {}, 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Stage stage;
        DetentLog log;
        int escapes = 0;
        QPointer<EscapeScreen> screen = new EscapeScreen(escapes);
        screen->answersEscape = test.answersEscape;
        auto* sheet = ui::SheetPresentationController::configurePageSheet(screen, {fixedDetent("fit", 200.0)});
        EXPECT_EQ(screen->modalPresentationStyle(), ui::ModalPresentationStyle::pageSheet);
        EXPECT_TRUE(sheet->prefersGrabberVisible());
        sheet->setDelegate(&log);
        sheet->setDismissesOnEscape(test.dismissesOnEscape);
        screen->setModalInPresentation(test.modal);
        auto* inner = new QWidget(new QWidget(screen->view()));
        stage.root->present(screen, false);
        keyClick(inner, Qt::Key_Escape, {}, test.modifiers);
        drainEvents();
        EXPECT_EQ(screen && stage.root->presentedViewController() == screen, test.stays);
        EXPECT_EQ(log.entries, test.told);
        EXPECT_EQ(escapes, test.screenEscapes);
        if (test.stays && screen)
            screen->dismiss(false);
        drainAndDelete();
    }
}

// A sheet that holds a navigation stack: Escape on a pushed screen goes back one, as its
// back button does; on the stack's first screen, or a pushed one that hides its back
// button, it closes the sheet. The focus inside the pushed screen or on nothing.
TEST(PresentationTest, EscapeOnAScreenPushedInsideASheetGoesBackOne)
{
    struct Case {
        const char* name;
        bool hidesBack;
        bool focusInside;
        std::vector<std::size_t> depths; // after each Escape; 0: the sheet closed
    };
    const std::vector<Case> cases{
        {"focus inside", false, true, {2, 1, 0}},
        {"nothing focused", false, false, {2, 1, 0}},
        {"the back button hidden", true, true, {0}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Stage stage;
        DetentLog log;
        auto* stack = new ui::NavigationController(new ui::ViewController());
        QPointer<ui::NavigationController> alive = stack;
        auto* sheet = ui::SheetPresentationController::configurePageSheet(stack, {fixedDetent("fit", 300.0)});
        sheet->setDelegate(&log);
        sheet->setDismissesOnEscape(true);
        stage.root->present(stack, false);
        stack->pushViewController(new ui::ViewController(), false);
        auto* top = new ui::ViewController();
        top->navigationItem().hidesBackButton = test.hidesBack;
        stack->pushViewController(top, false);
        drainEvents();
        auto* field = new ui::View(top->view());
        field->setFocusPolicy(Qt::StrongFocus);
        field->show();
        if (test.focusInside)
            field->setFocus(Qt::TabFocusReason);
        for (std::size_t depth : test.depths) {
            QWidget* target = alive && alive->topViewController() ? alive->topViewController()->view() : nullptr;
            ASSERT_TRUE(target);
            keyClick(target, Qt::Key_Escape);
            drainEvents();
            const bool shown = alive && stage.root->presentedViewController() == alive;
            EXPECT_EQ(shown ? alive->viewControllers().size() : 0u, depth);
        }
        EXPECT_EQ(log.entries, std::vector<std::string>{"dismissed"});
        drainAndDelete();
    }
}

// Once the sheet has gone, its view no longer hands Escape to it.
TEST(PresentationTest, ADismissedSheetTakesNoMoreEscapes)
{
    Stage stage;
    DetentLog log;
    int escapes = 0;
    QPointer<EscapeScreen> screen = new EscapeScreen(escapes);
    auto* sheet = ui::SheetPresentationController::configureFormSheet(screen, QSizeF(300, 200));
    sheet->setDelegate(&log);
    sheet->setDismissesOnEscape(true);
    stage.root->present(screen, false);
    EXPECT_EQ(ui::frame(screen->view()), QRectF(50, 200, 300, 200));
    screen->dismiss(false);
    ASSERT_TRUE(screen);
    keyClick(screen->view(), Qt::Key_Escape);
    EXPECT_EQ(escapes, 0);
    EXPECT_TRUE(log.entries.empty());
    drainAndDelete();
}

// What is presented inside the window leaves its menu bar above it, and starts below it:
// a click on a menu's title opens that menu, and the sheet or alert stays; a click below
// the bar still goes to the presentation (the sheet's dimming takes it and closes the
// sheet).
TEST(PresentationTest, TheWindowsMenuBarStaysAboveWhatIsPresentedAndTakesItsClicks)
{
    const auto makeSheet = [] {
        auto* sheet = new ui::ViewController();
        sheet->setModalPresentationStyle(ui::ModalPresentationStyle::pageSheet);
        sheet->sheetPresentationController()->setDetents({fixedDetent("fit", 200.0)});
        return sheet;
    };
    const auto makeAlert = [] {
        auto* alert = new ui::AlertController(QStringLiteral("Sign out?"), QString());
        alert->addAction(std::make_shared<ui::AlertAction>(QStringLiteral("Cancel"), ui::AlertAction::Style::cancel, [](ui::AlertAction&) {}));
        return static_cast<ui::ViewController*>(alert);
    };
    const auto makeFullScreen = [] {
        auto* screen = new ui::ViewController();
        screen->setModalPresentationStyle(ui::ModalPresentationStyle::fullScreen);
        return screen;
    };
    const struct {
        const char* name;
        std::function<ui::ViewController*()> make;
        bool closesOnADimmedClick;
    } cases[] = {{"a sheet", makeSheet, true}, {"an alert", makeAlert, false}, {"a full screen", makeFullScreen, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui::Window window;
        auto* root = new ui::ViewController();
        window.setRootViewController(root);
        auto* bar = new QMenuBar();
        QMenu* menu = bar->addMenu(QStringLiteral("Tovo AI"));
        menu->addAction(QStringLiteral("About Tovo AI"));
        window.setMenuBar(bar);
        showWindow(&window, QSize(400, 600));
        ui::ViewController* shown = c.make();
        root->present(shown, false);
        drainEvents();
        ASSERT_EQ(root->presentedViewController(), shown);
        // Nothing presented lies under the bar, where its top edge (a close button, a
        // title) would be hidden.
        EXPECT_GE(shown->view()->mapTo(&window, QPoint(0, 0)).y(), bar->height());

        const QPoint title = bar->actionGeometry(menu->menuAction()).center();
        tap(&window, QPointF(bar->mapTo(&window, title)));
        drainEvents();
        EXPECT_TRUE(menu->isVisible()) << "the menu did not open";
        EXPECT_EQ(root->presentedViewController(), shown);
        menu->hide();
        drainEvents();

        tap(&window, QPointF(200, bar->height() + 40));
        for (int turn = 0; turn < 4; ++turn)
            drainEvents();
        EXPECT_EQ(root->presentedViewController() == nullptr, c.closesOnADimmedClick);
    }
}

// A window whose screen has two buttons behind whatever it presents, the first one
// focused by a click, and a window shortcut on the space bar (as the editor's Play/Pause
// is), counting what each of them did.
struct KeyStage {
    ui::Window window;
    ui::ViewController* root = new ui::ViewController();
    ui::Button* behind = nullptr;
    int behindPresses = 0;
    int shortcuts = 0;

    KeyStage()
    {
        window.setRootViewController(root);
        behind = new ui::Button(QStringLiteral("Copy link"), root->view());
        auto* other = new ui::Button(QStringLiteral("Hide sidebar"), root->view());
        for (ui::Button* button : {behind, other}) {
            button->addAction(ui::ControlEvent::primaryActionTriggered, [this] { ++behindPresses; });
            ui::setFrame(button, QRectF(20, button == behind ? 20 : 80, 160, 44));
        }
        auto* playPause = new QAction(&window);
        playPause->setShortcut(QKeySequence(Qt::Key_Space));
        window.addAction(playPause);
        QObject::connect(playPause, &QAction::triggered, [this] { ++shortcuts; });
        showWindow(&window, QSize(400, 600));
        window.activateWindow();
        EXPECT_TRUE(runtime::test::runUntil([&] { return QGuiApplication::focusWindow() == window.windowHandle(); }));
        behind->setFocus(Qt::MouseFocusReason);
    }

    QWidget* focus() const { return window.focusWidget(); }
};

bool isInside(const QWidget* container, const QWidget* widget)
{
    return container && widget && (widget == container || container->isAncestorOf(widget));
}

// A screen with two buttons of its own, presented in any of the ways the window offers.
class KeyScreen : public ui::ViewController, public ui::TransitioningDelegate {
public:
    int presses = 0;
    // A screen shown full screen or as a card closes itself on the escape.
    bool closesOnEscape = false;

    bool accessibilityPerformEscape() override
    {
        if (!closesOnEscape)
            return false;
        dismiss(false);
        return true;
    }
    using ViewController::presentationController;
    ui::PresentationController* presentationController(ui::ViewController* presented, ui::ViewController* presenting,
                                                       ui::ViewController*) override
    {
        return new CardPresentation(presented, presenting);
    }

protected:
    void loadView() override
    {
        auto* view = new ui::View();
        for (int row = 0; row < 2; ++row) {
            auto* button = new ui::Button(row == 0 ? QStringLiteral("Save") : QStringLiteral("Share"), view);
            button->addAction(ui::ControlEvent::primaryActionTriggered, [this] { ++presses; });
            ui::setFrame(button, QRectF(20, 20 + row * 60, 160, 44));
        }
        setView(view);
    }

private:
    struct CardPresentation : ui::PresentationController {
        using PresentationController::PresentationController;
        QRectF frameOfPresentedViewInContainerView() const override { return QRectF(50, 100, 300, 200); }
    };
};

// Every presentation inside the window, whatever its kind, holds the keyboard from the
// moment it shows until it ends: the focus moves into it, Tab and Shift+Tab go round its
// own controls, focus and keys sent to what lies behind come back into it or go nowhere,
// and the window's shortcut on the space bar does not fire. Escape is the user's cancel,
// and the focus then goes back to the control that had it.
TEST(PresentationKeysTest, EveryPresentationInsideTheWindowHoldsTheKeyboardUntilItEnds)
{
    struct Made {
        ui::ViewController* shown;
        std::function<bool()> cancelled;
    };
    const struct {
        const char* name;
        std::function<Made()> make;
    } cases[] = {
        {"page sheet",
         [] {
             auto* screen = new KeyScreen();
             ui::SheetPresentationController::configurePageSheet(screen, {fixedDetent("fit", 300.0)});
             return Made{screen, {}};
         }},
        {"form sheet",
         [] {
             auto* screen = new KeyScreen();
             ui::SheetPresentationController::configureFormSheet(screen, QSizeF(300, 200));
             return Made{screen, {}};
         }},
        {"card",
         [] {
             auto* screen = new KeyScreen();
             screen->closesOnEscape = true;
             screen->setModalPresentationStyle(ui::ModalPresentationStyle::custom);
             screen->setTransitioningDelegate(screen);
             return Made{screen, {}};
         }},
        {"full screen",
         [] {
             auto* screen = new KeyScreen();
             screen->closesOnEscape = true;
             screen->setModalPresentationStyle(ui::ModalPresentationStyle::fullScreen);
             return Made{screen, {}};
         }},
        {"alert",
         [] {
             auto* alert = new ui::AlertController(QStringLiteral("Discard the take?"), QStringLiteral("It is not kept."));
             auto cancelled = std::make_shared<bool>(false);
             alert->addAction(std::make_shared<ui::AlertAction>(QStringLiteral("Discard"), ui::AlertAction::Style::destructive,
                                                                [](ui::AlertAction&) {}));
             alert->addAction(std::make_shared<ui::AlertAction>(QStringLiteral("Cancel"), ui::AlertAction::Style::cancel,
                                                                [cancelled](ui::AlertAction&) { *cancelled = true; }));
             return Made{alert, [cancelled] { return *cancelled; }};
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KeyStage stage;
        const Made made = c.make();
        QPointer<ui::ViewController> shown = made.shown;
        stage.root->present(shown, false);
        QWidget* inside = shown->view();
        EXPECT_TRUE(isInside(inside, stage.focus())) << "the focus stayed behind";

        // A key no view inside answers (on the presented view itself: an alert's focused
        // button would take Space) reaches no shortcut of the window.
        inside->setFocus(Qt::OtherFocusReason);
        typeKey(&stage.window, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        keyClick(stage.behind, Qt::Key_Space, QStringLiteral(" "));
        EXPECT_EQ(stage.shortcuts, 0);
        EXPECT_EQ(stage.behindPresses, 0);
        stage.behind->setFocus(Qt::OtherFocusReason);
        EXPECT_TRUE(isInside(inside, stage.focus())) << "the focus went behind";

        std::set<QWidget*> visited;
        for (const auto modifiers : {Qt::NoModifier, Qt::ShiftModifier})
            for (int press = 0; press < 4; ++press) {
                typeKey(&stage.window, modifiers == Qt::NoModifier ? Qt::Key_Tab : Qt::Key_Backtab, modifiers);
                ASSERT_TRUE(isInside(inside, stage.focus())) << "Tab left the presentation";
                visited.insert(stage.focus());
            }
        std::set<QWidget*> buttons;
        for (QWidget* each : inside->findChildren<QWidget*>())
            if (dynamic_cast<ui::Button*>(each))
                buttons.insert(each);
        EXPECT_EQ(visited, buttons);

        typeKey(&stage.window, Qt::Key_Escape);
        drainEvents();
        EXPECT_EQ(stage.root->presentedViewController(), nullptr);
        if (made.cancelled)
            EXPECT_TRUE(made.cancelled());
        EXPECT_EQ(stage.focus(), stage.behind);
        typeKey(&stage.window, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        EXPECT_EQ(stage.shortcuts, 1);
        drainAndDelete();
    }
}

// A focused control put aside with its row into a window of its own (a panel keeping a
// row for later) takes the focus out of the window with it. A turn later the focus is
// back inside the presentation: on the control that took its place, if one did, else on
// the presented view, from which the first Tab reaches a control.
TEST(PresentationKeysTest, AFocusedControlPutAsideLeavesTheFocusInside)
{
    for (const bool replaced : {false, true}) {
        SCOPED_TRACE(replaced ? "a control in its place" : "nothing in its place");
        KeyStage stage;
        auto* screen = new KeyScreen();
        ui::SheetPresentationController::configureFormSheet(screen, QSizeF(300, 200));
        stage.root->present(screen, false);
        QWidget* inside = screen->view();
        ui::Button* save = inside->findChildren<ui::Button*>().value(0);
        ASSERT_NE(save, nullptr);
        save->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(stage.focus(), save);

        QWidget aside;
        save->hide();
        save->setParent(&aside);
        ui::Button* inPlace = nullptr;
        if (replaced) {
            inPlace = new ui::Button(QStringLiteral("Saved"), inside);
            ui::setFrame(inPlace, QRectF(20, 20, 160, 44));
            inPlace->show();
        }
        drainEvents();
        if (replaced) {
            EXPECT_EQ(stage.focus(), inPlace);
        } else {
            EXPECT_TRUE(isInside(inside, stage.focus())) << "the window kept no focus";
            typeKey(&stage.window, Qt::Key_Tab);
            EXPECT_TRUE(dynamic_cast<ui::Button*>(stage.focus()) && isInside(inside, stage.focus()))
                << "the first Tab reached no control";
        }
        EXPECT_EQ(stage.behindPresses, 0);
        drainAndDelete();
    }
}

// Return that the focused view leaves alone takes the alert's default action: the
// preferred one, else the cancel action, else the only one; an alert with none of them
// stays, as one without a cancel action stays on Escape. A focused button that answers
// Return itself is pressed alone.
TEST(PresentationKeysTest, ReturnTakesTheAlertsDefaultActionAndEscapeItsCancel)
{
    enum class Make { preferredAndCancel, cancelOnly, lone, twoWithoutDefault };
    const struct {
        const char* name;
        Make make;
        int key;
        bool tabFirst;
        std::vector<std::string> ran;
        bool stays;
    } cases[] = {
        {"Return: the preferred action", Make::preferredAndCancel, Qt::Key_Return, false, {"Save"}, false},
        {"Enter as Return", Make::preferredAndCancel, Qt::Key_Enter, false, {"Save"}, false},
        {"Return: the cancel action", Make::cancelOnly, Qt::Key_Return, false, {"Cancel"}, false},
        {"Return: the only action", Make::lone, Qt::Key_Return, false, {"Retry"}, false},
        {"Return with no default", Make::twoWithoutDefault, Qt::Key_Return, false, {}, true},
        {"Escape without a cancel action", Make::twoWithoutDefault, Qt::Key_Escape, false, {}, true},
        {"Return on a focused button", Make::preferredAndCancel, Qt::Key_Return, true, {"Cancel"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KeyStage stage;
        std::vector<std::string> ran;
        auto* alert = new ui::AlertController(QStringLiteral("Save the edit?"), std::nullopt);
        const auto add = [&](const char* title, ui::AlertAction::Style style) {
            auto action = std::make_shared<ui::AlertAction>(QString::fromLatin1(title), style,
                                                            [&ran, title](ui::AlertAction&) { ran.push_back(title); });
            alert->addAction(action);
            return action;
        };
        switch (c.make) {
        case Make::preferredAndCancel:
            add("Cancel", ui::AlertAction::Style::cancel);
            alert->setPreferredAction(add("Save", ui::AlertAction::Style::defaultStyle));
            break;
        case Make::cancelOnly:
            add("Delete", ui::AlertAction::Style::destructive);
            add("Cancel", ui::AlertAction::Style::cancel);
            break;
        case Make::lone:
            add("Retry", ui::AlertAction::Style::defaultStyle);
            break;
        case Make::twoWithoutDefault:
            add("Keep", ui::AlertAction::Style::defaultStyle);
            add("Delete", ui::AlertAction::Style::destructive);
            break;
        }
        QPointer<ui::AlertController> shown = alert;
        stage.root->present(alert, false);
        if (c.tabFirst)
            typeKey(&stage.window, Qt::Key_Tab);
        typeKey(&stage.window, c.key);
        drainEvents();
        EXPECT_EQ(ran, c.ran);
        EXPECT_EQ(stage.root->presentedViewController() == shown.data() && shown, c.stays);
        if (shown && c.stays)
            shown->dismiss(false);
        drainAndDelete();
    }
}

// By keys, as a desktop dialog: the alert's focus (and its ring) starts on its default
// button, so the first Tab or Shift+Tab moves it; Return and Space press the button the
// focus is on. The sign-out prompt as the menu's Sign Out builds it: Sign Out, then Cancel.
TEST(PresentationKeysTest, AnAlertsKeysStartOnItsDefaultButtonAndPressTheFocusedOne)
{
    const struct {
        const char* name;
        std::vector<int> keys;
        std::vector<std::string> ran;
    } cases[] = {
        {"Return", {Qt::Key_Return}, {"Cancel"}},
        {"Space", {Qt::Key_Space}, {"Cancel"}},
        {"Tab, Return", {Qt::Key_Tab, Qt::Key_Return}, {"Sign Out"}},
        {"Shift+Tab, Return", {Qt::Key_Backtab, Qt::Key_Return}, {"Sign Out"}},
        {"Tab, Space", {Qt::Key_Tab, Qt::Key_Space}, {"Sign Out"}},
        {"Tab, Tab, Return", {Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Return}, {"Cancel"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KeyStage stage;
        typeKey(&stage.window, Qt::Key_F5); // the user works by keyboard
        std::vector<std::string> ran;
        auto* alert = new ui::AlertController(QStringLiteral("Sign out?"), QStringLiteral("You can sign in again."));
        for (const auto& made : {std::pair{"Sign Out", ui::AlertAction::Style::destructive},
                                 std::pair{"Cancel", ui::AlertAction::Style::cancel}}) {
            const std::string title = made.first;
            alert->addAction(std::make_shared<ui::AlertAction>(QString::fromStdString(title), made.second,
                                                               [&ran, title](ui::AlertAction&) { ran.push_back(title); }));
        }
        stage.root->present(alert, false);
        drainEvents();
        ui::Button* cancel = alert->actions()[1]->button;
        ui::Button* signOut = alert->actions()[0]->button;
        ASSERT_TRUE(cancel && signOut);
        EXPECT_EQ(stage.focus(), cancel) << "the focus starts on the default button";
        const auto ringed = [&](ui::Button* button) {
            const QImage shown = render(button);
            const QColor accent = ui::SystemColor::systemBlue().qColor(button->traitCollection());
            return isNear(pixelAt(shown, QPointF(1.5, button->height() / 2.0)), accent, 40);
        };
        EXPECT_TRUE(ringed(cancel));
        EXPECT_FALSE(ringed(signOut));
        for (const int key : c.keys) {
            if (key == Qt::Key_Return || key == Qt::Key_Space) {
                // Only the focused button rings.
                EXPECT_EQ(ringed(cancel), stage.focus() == cancel);
                EXPECT_EQ(ringed(signOut), stage.focus() == signOut);
            }
            typeKey(&stage.window, key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier,
                    key == Qt::Key_Space ? QStringLiteral(" ") : key == Qt::Key_Return ? QStringLiteral("\r") : QString());
        }
        drainEvents();
        EXPECT_EQ(ran, c.ran);
        drainAndDelete();
    }
}

// Presented over a sheet, which holds the keyboard as the alert arrives, the alert still
// starts on its default button, and the focus goes back to the sheet's control after.
TEST(PresentationKeysTest, AnAlertOverASheetStartsOnItsDefaultButton)
{
    KeyStage stage;
    auto* sheet = new KeyScreen();
    ui::SheetPresentationController::configurePageSheet(sheet, {fixedDetent("fit", 300.0)});
    stage.root->present(sheet, false);
    auto* share = sheet->view()->findChildren<ui::Button*>().at(1);
    share->setFocus(Qt::TabFocusReason);

    auto* alert = new ui::AlertController(QStringLiteral("Delete the folder?"), QStringLiteral("Its videos stay."));
    alert->addAction(std::make_shared<ui::AlertAction>(QStringLiteral("Delete"), ui::AlertAction::Style::destructive,
                                                       [](ui::AlertAction&) {}));
    alert->addAction(
        std::make_shared<ui::AlertAction>(QStringLiteral("Cancel"), ui::AlertAction::Style::cancel, [](ui::AlertAction&) {}));
    sheet->present(alert, false);
    drainEvents();
    EXPECT_EQ(stage.focus(), alert->actions()[1]->button) << "the focus starts on the default button";
    typeKey(&stage.window, Qt::Key_Escape);
    drainEvents();
    EXPECT_EQ(sheet->presentedViewController(), nullptr);
    EXPECT_EQ(stage.focus(), share);
    drainAndDelete();
}

// The default button's mark is a fill, told apart from the focus ring (a line) at a
// glance: a default button without the focus shows no line along its edge, and with the
// focus shows both.
TEST(PresentationKeysTest, TheDefaultButtonsMarkIsAFillAndTheRingALine)
{
    KeyStage stage;
    typeKey(&stage.window, Qt::Key_F5);
    auto* screen = new ui::ViewController();
    auto* view = static_cast<ui::View*>(screen->view());
    view->setFocusPolicy(Qt::StrongFocus);
    auto* primary = new ui::Button(QStringLiteral("Export"), view);
    ui::setFrame(primary, QRectF(20, 20, 160, 44));
    screen->setDefaultButton(primary);
    ui::SheetPresentationController::configurePageSheet(screen, {fixedDetent("fit", 300.0)});
    stage.root->present(screen, false);
    const QColor accent = ui::SystemColor::systemBlue().qColor(primary->traitCollection());
    const QPointF edge(1.5, 22), inside(12, 8);
    view->setFocus(Qt::OtherFocusReason);
    const QImage marked = render(primary);
    screen->setDefaultButton(nullptr);
    const QImage plain = render(primary);
    screen->setDefaultButton(primary);
    EXPECT_FALSE(isNear(pixelAt(marked, edge), accent, 60)) << "no line where the ring runs";
    EXPECT_FALSE(isNear(pixelAt(marked, inside), pixelAt(plain, inside), 6)) << "a wash inside";
    primary->setFocus(Qt::TabFocusReason);
    const QImage focused = render(primary);
    EXPECT_TRUE(isNear(pixelAt(focused, edge), accent, 40)) << "the ring";
    EXPECT_FALSE(isNear(pixelAt(focused, inside), pixelAt(plain, inside), 6)) << "and the wash";
    screen->dismiss(false);
    drainAndDelete();
}

// A button filled with a strong colour already reads as the one Return presses: the
// accent's wash over it would muddy it into what looks like a disabled button (the
// editor's yellow Export turned olive). A grey fill or no fill still takes the wash.
TEST(PresentationKeysTest, AButtonFilledWithAColourIsItsOwnDefaultMark)
{
    const struct {
        const char* name;
        std::optional<QColor> fill;
        bool washed;
    } cases[] = {
        {"no fill", std::nullopt, true},
        {"a grey fill", QColor(0xe5, 0xe5, 0xea), true},
        {"a yellow fill", QColor(0xff, 0xd6, 0x0a), false},
        {"a blue fill", QColor(0x1f, 0x5e, 0xff), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KeyStage stage;
        auto* screen = new ui::ViewController();
        auto* view = static_cast<ui::View*>(screen->view());
        view->setFocusPolicy(Qt::StrongFocus);
        auto* primary = new ui::ConfiguredButton({}, view);
        ui::ButtonConfiguration look;
        look.kind = c.fill ? ui::ButtonConfiguration::Kind::filled : ui::ButtonConfiguration::Kind::plain;
        look.title = QStringLiteral("Export");
        look.foreground = QColor(Qt::black);
        look.corners = ui::ButtonConfiguration::Corners::fixed;
        look.cornerRadius = 10;
        if (c.fill)
            look.background = ui::Color(*c.fill);
        primary->setButtonConfiguration(look);
        ui::setFrame(primary, QRectF(20, 20, 160, 44));
        ui::SheetPresentationController::configurePageSheet(screen, {fixedDetent("fit", 300.0)});
        stage.root->present(screen, false);
        view->setFocus(Qt::OtherFocusReason);
        const QPointF inside(14, 10);
        const QImage plain = render(primary);
        screen->setDefaultButton(primary);
        drainEvents();
        const QImage marked = render(primary);
        EXPECT_EQ(!isNear(pixelAt(marked, inside), pixelAt(plain, inside), 6), c.washed);
        screen->dismiss(false);
        drainAndDelete();
    }
}

// A sheet's screen with a primary button takes Return for it where no control inside
// took the key, also at the top of a presented stack, and marks that button; a focused
// button answers its own Return, a disabled or hidden default does nothing, and a screen
// without one leaves Return alone.
TEST(PresentationKeysTest, ReturnPressesTheSheetsDefaultButtonAndTheButtonShowsIt)
{
    enum class Focus { inside, otherButton, defaultButton };
    const struct {
        const char* name;
        bool hasDefault;
        bool inStack;
        Focus focus;
        bool enabled;
        int key;
        int defaultPresses;
        int otherPresses;
        bool marked;
    } cases[] = {
        {"Return with the focus on the screen", true, false, Focus::inside, true, Qt::Key_Return, 1, 0, true},
        {"Enter as Return", true, false, Focus::inside, true, Qt::Key_Enter, 1, 0, true},
        {"the top screen of a stack", true, true, Focus::inside, true, Qt::Key_Return, 1, 0, true},
        {"another button focused", true, false, Focus::otherButton, true, Qt::Key_Return, 0, 1, false},
        {"the default button focused", true, false, Focus::defaultButton, true, Qt::Key_Return, 1, 0, true},
        {"a disabled default", true, false, Focus::inside, false, Qt::Key_Return, 0, 0, false},
        {"no default button", false, false, Focus::inside, true, Qt::Key_Return, 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KeyStage stage;
        auto* screen = new ui::ViewController();
        auto* view = static_cast<ui::View*>(screen->view());
        view->setFocusPolicy(Qt::StrongFocus);
        auto* primary = new ui::Button(QStringLiteral("Export"), view);
        auto* other = new ui::Button(QStringLiteral("Cancel"), view);
        ui::setFrame(primary, QRectF(20, 20, 160, 44));
        ui::setFrame(other, QRectF(20, 80, 160, 44));
        int defaultPresses = 0, otherPresses = 0;
        primary->addAction(ui::ControlEvent::primaryActionTriggered, [&] { ++defaultPresses; });
        other->addAction(ui::ControlEvent::primaryActionTriggered, [&] { ++otherPresses; });
        primary->setEnabled(c.enabled);
        if (c.hasDefault)
            screen->setDefaultButton(primary);
        ui::ViewController* presented = screen;
        if (c.inStack) {
            auto* stack = new ui::NavigationController(new ui::ViewController());
            stack->pushViewController(screen, false);
            presented = stack;
        }
        ui::SheetPresentationController::configurePageSheet(presented, {fixedDetent("fit", 300.0)});
        stage.root->present(presented, false);
        switch (c.focus) {
        case Focus::inside:
            view->setFocus(Qt::OtherFocusReason);
            break;
        case Focus::otherButton:
            other->setFocus(Qt::OtherFocusReason);
            break;
        case Focus::defaultButton:
            primary->setFocus(Qt::OtherFocusReason);
            break;
        }
        const auto* mark = primary->findChild<QWidget*>(QStringLiteral("ui.focusHalo"), Qt::FindDirectChildrenOnly);
        EXPECT_EQ(mark && mark->isVisible(), c.marked);
        typeKey(&stage.window, c.key, Qt::NoModifier, QStringLiteral("\r"));
        drainEvents();
        EXPECT_EQ(defaultPresses, c.defaultPresses);
        EXPECT_EQ(otherPresses, c.otherPresses);
        EXPECT_EQ(stage.behindPresses, 0);
        presented->dismiss(false);
        drainAndDelete();
    }
}

// A sheet that leaves the screen behind it usable (resting undimmed) holds no keyboard:
// the focus stays where it was and the window's shortcuts go on working.
TEST(PresentationKeysTest, AnUndimmedSheetLeavesTheKeyboardToTheScreenBehind)
{
    KeyStage stage;
    auto* screen = new KeyScreen();
    auto* sheet = ui::SheetPresentationController::configurePageSheet(screen, {fixedDetent("base", 200.0)});
    sheet->setLargestUndimmedDetentIdentifier(QStringLiteral("base"));
    stage.root->present(screen, false);
    EXPECT_FALSE(sheet->isHoldingKeyboard());
    EXPECT_EQ(stage.focus(), stage.behind);
    typeKey(&stage.window, Qt::Key_Tab);
    typeKey(&stage.window, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    EXPECT_EQ(stage.shortcuts, 1);
    screen->dismiss(false);
    drainAndDelete();
}

TEST(AlertControllerTest, ChoosingAnActionClosesTheAlertBeforeItsHandlerRuns)
{
    Stage stage;
    auto* alert = new ui::AlertController(QStringLiteral("Rename"), QStringLiteral("Give it a name"));
    bool closedFirst = false;
    alert->addAction(std::make_shared<ui::AlertAction>(QStringLiteral("OK"), ui::AlertAction::Style::defaultStyle,
                                                       [&](ui::AlertAction&) {
                                                           closedFirst = stage.root->presentedViewController() == nullptr;
                                                       }));
    alert->addTextField({});
    stage.root->present(alert, true);
    const QImage image = render(alert->view());
    EXPECT_FALSE(isBlank(image));
    alert->choose(alert->actions()[0].get());
    EXPECT_TRUE(closedFirst);
}

} // namespace
