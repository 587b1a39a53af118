// Where the keyboard's focus goes: Tab in the order a screen reads, every navigation onto
// the first control of what it shows (going back, onto the control that opened what
// covered it), a view that goes handing the focus to what takes
// its place, a focused control scrolled into view, the menu bar by its mnemonics and F10,
// and a text field's ring.

#include "platform/ui/FocusVisibility.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SheetPresentationController.h"
#include "platform/ui/TabOrder.h"
#include "platform/ui/Window.h"
#include "platform/ui/containers/NavigationController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/desktop/CommandRouter.h"
#include "platform/ui/desktop/MenuBar.h"
#include "platform/ui/desktop/MenuModel.h"
#include "platform/ui/testing/LayoutFaults.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using namespace ui::test;

ui::Button* keyboardButton(const char* title, QWidget* parent, QRectF frame)
{
    auto* button = new ui::Button(QString::fromLatin1(title), parent);
    button->setObjectName(QString::fromLatin1(title));
    ui::setFrame(button, frame);
    return button;
}

// A shown, active window of its own.
struct KeyboardWindow {
    KeyboardWindow() { window.resize(600, 500); }
    void show()
    {
        showWindow(&window, QSize(600, 500));
        window.activateWindow();
        EXPECT_TRUE(runUntil([&] { return QApplication::activeWindow() == &window; }));
    }
    ui::Window window;
};

// Tab goes round the stops in the order the screen reads, whatever order its views were
// made in: a header before what lies under it, a row from its leading edge (mirrored
// right to left), a column before the page beside it, a view laid over another where its
// controls lie, only the page a paged scroll view shows, and no view that is hidden,
// disabled or faded out all the way.
TEST(ReadingOrderTest, TabGoesRoundTheStopsInTheOrderTheyRead)
{
    struct Built {
        std::vector<QWidget*> expected;
    };
    const struct {
        const char* name;
        std::function<Built(QWidget*)> build;
    } cases[] = {
        {"the header made after the page under it",
         [](QWidget* root) {
             auto* content = keyboardButton("Open", root, QRectF(20, 200, 120, 44));
             auto* header = new ui::View(root);
             ui::setFrame(header, QRectF(0, 0, 600, 60));
             auto* select = keyboardButton("Select", header, QRectF(480, 8, 100, 44));
             auto* find = keyboardButton("Find", header, QRectF(300, 8, 160, 44));
             return Built{{find, select, content}};
         }},
        {"a row made from its trailing end",
         [](QWidget* root) {
             auto* c = keyboardButton("C", root, QRectF(400, 20, 80, 44));
             auto* b = keyboardButton("B", root, QRectF(200, 24, 80, 44));
             auto* a = keyboardButton("A", root, QRectF(20, 20, 80, 44));
             return Built{{a, b, c}};
         }},
        {"a row right to left",
         [](QWidget* root) {
             root->setLayoutDirection(Qt::RightToLeft);
             auto* a = keyboardButton("A", root, QRectF(20, 20, 80, 44));
             auto* b = keyboardButton("B", root, QRectF(200, 20, 80, 44));
             auto* c = keyboardButton("C", root, QRectF(400, 20, 80, 44));
             return Built{{c, b, a}};
         }},
        {"a column beside the page",
         [](QWidget* root) {
             auto* page = new ui::View(root);
             ui::setFrame(page, QRectF(200, 0, 400, 500));
             auto* pageTop = keyboardButton("Search", page, QRectF(20, 10, 120, 44));
             auto* column = new ui::View(root);
             ui::setFrame(column, QRectF(0, 0, 200, 500));
             auto* first = keyboardButton("Make", column, QRectF(10, 60, 180, 44));
             auto* last = keyboardButton("Settings", column, QRectF(10, 440, 180, 44));
             return Built{{first, last, pageTop}};
         }},
        {"a layer laid over its sibling, and a button floating on a corner",
         [](QWidget* root) {
             auto* host = new ui::View(root);
             ui::setFrame(host, QRectF(0, 0, 600, 500));
             auto* panel = keyboardButton("Looks", host, QRectF(20, 300, 120, 44));
             auto* tools = new ui::View(root);
             ui::setFrame(tools, QRectF(0, 0, 600, 100));
             auto* tool = keyboardButton("Captions", tools, QRectF(300, 40, 120, 44));
             auto* floating = keyboardButton("Show", root, QRectF(8, 8, 40, 30));
             return Built{{floating, tool, panel}};
         }},
        {"a paged scroll view",
         [](QWidget* root) {
             auto* pager = new ui::ScrollView(root);
             pager->setPagingEnabled(true);
             ui::setFrame(pager, QRectF(0, 0, 600, 300));
             pager->setContentSize(QSizeF(1800, 300));
             std::vector<QWidget*> pages;
             for (int page = 0; page < 3; ++page)
                 pages.push_back(keyboardButton(page == 0 ? "One" : page == 1 ? "Two" : "Three", pager->contentView(),
                                                QRectF(page * 600 + 20, 20, 120, 44)));
             pager->setContentOffset(QPointF(600, 0));
             auto* below = keyboardButton("Below", root, QRectF(20, 320, 120, 44));
             return Built{{pages[1], below}};
         }},
        {"views that cannot be seen or used",
         [](QWidget* root) {
             auto* shown = keyboardButton("Shown", root, QRectF(20, 20, 120, 44));
             auto* faded = new ui::View(root);
             ui::setFrame(faded, QRectF(0, 80, 600, 60));
             keyboardButton("Faded", faded, QRectF(20, 8, 120, 44));
             faded->setAlpha(0);
             keyboardButton("Hidden", root, QRectF(20, 160, 120, 44))->hide();
             keyboardButton("Disabled", root, QRectF(20, 220, 120, 44))->setEnabled(false);
             auto* last = keyboardButton("Last", root, QRectF(20, 280, 120, 44));
             return Built{{shown, last}};
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KeyboardWindow stage;
        auto* root = new ui::View(&stage.window);
        ui::setFrame(root, QRectF(0, 0, 600, 500));
        const Built built = c.build(root);
        stage.show();
        // From nothing: the window's first Tab goes to its first stop.
        if (QWidget* focus = stage.window.focusWidget())
            focus->clearFocus();
        const auto walked = tabWalk(&stage.window, int(built.expected.size()) + 1);
        std::vector<QWidget*> round(built.expected);
        round.insert(round.begin(), nullptr);
        round.push_back(built.expected.front());
        EXPECT_EQ(walked, round) << describeWalk(walked);
        EXPECT_EQ(ui::tabStops(&stage.window), built.expected);
    }
}

// A focused view that goes hands the focus to what takes its place (the content that
// replaces a "Try Again" state); with nothing in its place the focus rests, and Tab goes
// on from where the view was, not from the start of Qt's chain; a control only disabled
// for a while gets it back.
TEST(ReadingOrderTest, AFocusedViewThatGoesHandsTheFocusToWhatTakesItsPlace)
{
    KeyboardWindow stage;
    auto* back = keyboardButton("Back", &stage.window, QRectF(20, 20, 100, 44));
    auto* retry = keyboardButton("Try Again", &stage.window, QRectF(200, 200, 200, 44));
    auto* content = keyboardButton("First video", &stage.window, QRectF(180, 180, 240, 90));
    content->hide();
    auto* below = keyboardButton("Below", &stage.window, QRectF(200, 400, 200, 44));
    stage.show();
    retry->setFocus(Qt::TabFocusReason);
    retry->hide();
    content->show();
    drainEvents();
    EXPECT_EQ(stage.window.focusWidget(), content) << "into the content in its place";

    content->setFocus(Qt::TabFocusReason);
    content->hide();
    drainEvents();
    EXPECT_NE(stage.window.focusWidget(), back) << "not on to the chain's next view";
    EXPECT_NE(stage.window.focusWidget(), below);
    typeKey(&stage.window, Qt::Key_Tab);
    EXPECT_EQ(stage.window.focusWidget(), below) << "Tab goes on from where the view was";

    // A control disabled while it works (a sign-in) takes the focus back once enabled.
    back->setFocus(Qt::TabFocusReason);
    back->setEnabled(false);
    drainEvents();
    EXPECT_NE(stage.window.focusWidget(), back);
    back->setEnabled(true);
    drainEvents();
    EXPECT_EQ(stage.window.focusWidget(), back);
    const auto* ring = back->findChild<QWidget*>(QStringLiteral("ui.focusHalo"), Qt::FindDirectChildrenOnly);
    EXPECT_TRUE(ring && ring->isVisible()) << "with its ring";
}

// A screen of a stack: its bar (the back button the focus passes over on arrival) and
// its content's controls, or content that comes in a turn later.
class FocusScreen : public ui::ViewController {
public:
    FocusScreen(QString name, bool contentLater = false) : name_(std::move(name)), later_(contentLater) {}
    ui::Button* back = nullptr;
    ui::Button* first = nullptr;
    ui::Button* second = nullptr;

protected:
    void viewDidLoad() override
    {
        auto* root = view();
        root->setFocusPolicy(Qt::ClickFocus);
        auto* bar = new ui::View(root);
        ui::setFrame(bar, QRectF(0, 0, 600, 52));
        ui::setArrivalChrome(bar);
        back = keyboardButton("Back", bar, QRectF(8, 4, 80, 44));
        first = keyboardButton((name_ + QStringLiteral(" 1")).toLatin1().constData(), root, QRectF(20, 100, 160, 44));
        second = keyboardButton((name_ + QStringLiteral(" 2")).toLatin1().constData(), root, QRectF(20, 160, 160, 44));
        if (later_) {
            first->hide();
            second->hide();
            QTimer::singleShot(0, first, [this] {
                first->show();
                second->show();
            });
        }
    }

private:
    QString name_;
    bool later_;
};

// The window's root: a side button beside a stack.
class FocusRoot : public ui::ViewController {
public:
    explicit FocusRoot(FocusScreen* top) : stack(new ui::NavigationController(top)) { addChildViewController(stack); }
    ui::NavigationController* stack;
    ui::Button* side = nullptr;

protected:
    void viewDidLoad() override
    {
        side = keyboardButton("Side", view(), QRectF(0, 0, 100, 44));
        stack->view()->setParent(view());
        ui::setFrame(stack->view(), QRectF(100, 0, 500, 500));
        stack->view()->show();
    }
};

// Every navigation puts the focus on the first control of what it shows, past that
// screen's bar: a push, a pop, a section's new stack, a page whose content comes in after
// it shows, a sheet that closes once the page under it moved on, a window's new root. A
// section changed from outside the stack (a sidebar's keys) leaves the focus there. Going
// back to a screen returns the focus to the control that opened the page (by a pop or by
// the stack set back), unless that control went meanwhile.
TEST(NavigationFocusTest, EachNavigationPutsTheFocusOnTheFirstControlOfWhatShows)
{
    enum class Step { push, pop, popToOpener, setBackToOpener, popOpenerGone, section, sectionFromSide, pushLater, pushUnderSheet,
                      newRoot };
    const struct {
        const char* name;
        Step step;
    } cases[] = {
        {"a push from the page", Step::push},
        {"a pop from the back button", Step::pop},
        {"a pop back to the control that opened the page", Step::popToOpener},
        {"the stack set back to the screen under the page", Step::setBackToOpener},
        {"a pop after the control that opened the page went", Step::popOpenerGone},
        {"a section changed from the page", Step::section},
        {"a section changed from the side", Step::sectionFromSide},
        {"a page whose content comes later", Step::pushLater},
        {"a sheet that closes after a push under it", Step::pushUnderSheet},
        {"a new root screen", Step::newRoot},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KeyboardWindow stage;
        auto* home = new FocusScreen(QStringLiteral("Home"));
        auto* root = new FocusRoot(home);
        stage.window.setRootViewController(root);
        stage.show();
        home->first->setFocus(Qt::TabFocusReason);
        QWidget* expected = nullptr;
        switch (c.step) {
        case Step::push: {
            auto* page = new FocusScreen(QStringLiteral("Page"));
            root->stack->pushViewController(page, false);
            expected = page->first;
            break;
        }
        case Step::pop: {
            auto* page = new FocusScreen(QStringLiteral("Page"));
            root->stack->pushViewController(page, false);
            page->back->setFocus(Qt::TabFocusReason);
            root->stack->popViewController(false);
            expected = home->first;
            break;
        }
        case Step::popToOpener:
        case Step::setBackToOpener:
        case Step::popOpenerGone: {
            home->second->setFocus(Qt::TabFocusReason);
            auto* page = new FocusScreen(QStringLiteral("Page"));
            root->stack->pushViewController(page, false);
            ASSERT_EQ(stage.window.focusWidget(), page->first);
            expected = home->second;
            if (c.step == Step::popOpenerGone) {
                home->second->hide();
                expected = home->first;
            }
            if (c.step == Step::setBackToOpener)
                root->stack->setViewControllers({home}, false);
            else
                root->stack->popViewController(false);
            break;
        }
        case Step::section:
        case Step::sectionFromSide: {
            if (c.step == Step::sectionFromSide)
                root->side->setFocus(Qt::TabFocusReason);
            auto* section = new FocusScreen(QStringLiteral("Library"));
            root->stack->setViewControllers({section}, false);
            expected = c.step == Step::section ? static_cast<QWidget*>(section->first) : root->side;
            break;
        }
        case Step::pushLater: {
            auto* page = new FocusScreen(QStringLiteral("Page"), true);
            root->stack->pushViewController(page, false);
            expected = page->first;
            break;
        }
        case Step::pushUnderSheet: {
            auto* sheet = new FocusScreen(QStringLiteral("Sheet"));
            ui::SheetPresentationController::configurePageSheet(sheet, {ui::SheetPresentationController::Detent::large()});
            home->present(sheet, false);
            auto* page = new FocusScreen(QStringLiteral("Page"));
            root->stack->pushViewController(page, false);
            EXPECT_TRUE(sheet->view()->isAncestorOf(stage.window.focusWidget())) << "the sheet keeps the keyboard";
            sheet->dismiss(false);
            expected = page->first;
            break;
        }
        case Step::newRoot: {
            auto* next = new FocusScreen(QStringLiteral("Welcome"));
            stage.window.setRootViewController(next);
            expected = next->first;
            break;
        }
        }
        drainEvents();
        EXPECT_EQ(stage.window.focusWidget(), expected) << describeWalk({stage.window.focusWidget()});
        drainAndDelete();
    }
}

// A control inside a scroll view that the keyboard focuses is scrolled into view (a click
// scrolls nothing), and content that shrinks leaves the offset within what it allows.
TEST(ScrollViewFocusTest, TheKeyboardsFocusIsScrolledIntoViewAndTheOffsetStaysInRange)
{
    KeyboardWindow stage;
    auto* scroll = new ui::ScrollView(&stage.window);
    ui::setFrame(scroll, QRectF(0, 0, 600, 200));
    scroll->setContentSize(QSizeF(600, 1000));
    auto* top = keyboardButton("Top", scroll->contentView(), QRectF(20, 0, 120, 44));
    auto* half = keyboardButton("Half", scroll->contentView(), QRectF(20, 180, 120, 44));
    auto* far = keyboardButton("Far", scroll->contentView(), QRectF(20, 900, 120, 44));
    stage.show();
    top->setFocus(Qt::TabFocusReason);

    // A click (the pointer's press, then the focus it gives).
    tap(half, QPointF(10, 10));
    half->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(scroll->contentOffset(), QPointF(0, 0)) << "a click's focus scrolls nothing";
    typeKey(&stage.window, Qt::Key_Tab);
    ASSERT_EQ(stage.window.focusWidget(), far);
    EXPECT_EQ(scroll->contentOffset(), QPointF(0, 944 - 200)) << "the focused control shows whole";

    // The text grows smaller: the content no longer reaches that far down.
    scroll->setContentSize(QSizeF(600, 500));
    EXPECT_EQ(scroll->contentOffset(), QPointF(0, 300));
    scroll->setContentSize(QSizeF(600, 150));
    EXPECT_EQ(scroll->contentOffset(), QPointF(0, 0)) << "content shorter than the view rests at its top";
}

// The menu bar by keys: each top menu's title marks its first letter that no menu before
// it took (a title's own "&" shows as it is), Alt and that letter open it, F10 opens the
// first, and Alt alone puts the bar in the keyboard's hands (Down then opens the first),
// also over a sheet that holds the keyboard.
TEST(MenuKeysTest, TopMenusOpenByTheirMnemonicsAndF10OpensTheFirst)
{
    const QStringList titles{QStringLiteral("Tovo AI"), QStringLiteral("File"), QStringLiteral("Edit"), QStringLiteral("View"),
                             QStringLiteral("Video"), QStringLiteral("Window"), QStringLiteral("Help"), QStringLiteral("R&D")};
    std::vector<ui::MenuNode> menus;
    for (const QString& title : titles)
        menus.push_back(ui::MenuNode::menu(QStringLiteral("test.") + title, title,
                                           {ui::MenuNode::of({.title = QStringLiteral("Item"), .action = QStringLiteral("item:")})}));
    const struct {
        const char* name;
        int key;
        Qt::KeyboardModifiers modifiers;
        const char* text;
        bool overSheet;
        int opened;
        int then = 0; // a key typed after it, if any
    } cases[] = {
        {"F10", Qt::Key_F10, Qt::NoModifier, "", false, 0},
        {"Alt and Video's letter", Qt::Key_I, Qt::AltModifier, "i", false, 4},
        {"Alt and File's letter", Qt::Key_F, Qt::AltModifier, "f", false, 1},
        {"F10 over a sheet", Qt::Key_F10, Qt::NoModifier, "", true, 0},
        {"Alt alone, then Down", Qt::Key_Alt, Qt::AltModifier, "", false, 0, Qt::Key_Down},
        {"Alt alone over a sheet, then Down", Qt::Key_Alt, Qt::AltModifier, "", true, 0, Qt::Key_Down},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KeyboardWindow stage;
        auto* bar = new QMenuBar;
        stage.window.setMenuBar(bar);
        ui::MenuModel(menus).fill(bar);
        QStringList shown;
        for (QAction* each : bar->actions())
            shown << each->text();
        EXPECT_EQ(shown, (QStringList{QStringLiteral("&Tovo AI"), QStringLiteral("&File"), QStringLiteral("&Edit"),
                                      QStringLiteral("&View"), QStringLiteral("V&ideo"), QStringLiteral("&Window"),
                                      QStringLiteral("&Help"), QStringLiteral("&R&&D")}));
        auto* root = new FocusScreen(QStringLiteral("Screen"));
        stage.window.setRootViewController(root);
        stage.show();
        if (c.overSheet) {
            auto* sheet = new FocusScreen(QStringLiteral("Sheet"));
            ui::SheetPresentationController::configurePageSheet(sheet, {ui::SheetPresentationController::Detent::large()});
            root->present(sheet, false);
            ASSERT_TRUE(sheet->view()->isAncestorOf(stage.window.focusWidget()) || stage.window.focusWidget() == sheet->view());
        }
        const auto openMenu = [&]() -> QMenu* {
            for (QAction* each : bar->actions())
                if (each->menu() && each->menu()->isVisible())
                    return each->menu();
            return nullptr;
        };
        typeKey(&stage.window, c.key, c.modifiers, QString::fromLatin1(c.text));
        if (c.then) {
            drainEvents();
            EXPECT_EQ(openMenu(), nullptr) << "Alt alone opens nothing yet";
            typeKey(&stage.window, c.then);
        }
        ASSERT_TRUE(runUntil([&] { return openMenu() != nullptr; }));
        EXPECT_EQ(openMenu(), bar->actions()[c.opened]->menu());
        openMenu()->hide();
        drainAndDelete();
    }
}

// A shown window with a ui::MenuBar filled from `menus` over a screen, worked by keyboard.
struct MenuStage {
    explicit MenuStage(const std::vector<ui::MenuNode>& menus)
    {
        stage.window.setMenuBar(bar);
        ui::MenuModel(menus).fill(bar);
        stage.window.setRootViewController(root);
        stage.show();
        typeKey(&stage.window, Qt::Key_Tab); // works by keyboard from here on
    }
    KeyboardWindow stage;
    ui::MenuBar* bar = new ui::MenuBar;
    FocusScreen* root = new FocusScreen(QStringLiteral("Screen"));
};

// The bar holding the keys between its menus (Alt alone, or a menu closed by Escape)
// shows it: its title is highlighted, and Tab, Shift+Tab or a second Escape hands the keys back to the page, to
// the control that had the focus with its ring, else to the page's first control.
TEST(MenuKeysTest, TheMenuBarShowsWhileItHoldsTheKeysAndTabHandsThemBack)
{
    std::vector<ui::MenuNode> menus;
    for (const char* title : {"File", "Edit"})
        menus.push_back(ui::MenuNode::menu(QStringLiteral("test.") + QString::fromLatin1(title), QString::fromLatin1(title),
                                           {ui::MenuNode::of({.title = QStringLiteral("Item"), .action = QStringLiteral("item:")})}));
    const struct {
        const char* name;
        int leave; // 0: a click on a view that takes no focus
        bool focusBefore;
    } cases[] = {
        {"Tab", Qt::Key_Tab, true},
        {"Shift+Tab", Qt::Key_Backtab, true},
        {"a second Escape", Qt::Key_Escape, true},
        {"Tab with no focus before", Qt::Key_Tab, false},
        {"a click beside it", 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MenuStage shown(menus);
        KeyboardWindow& stage = shown.stage;
        ui::MenuBar* bar = shown.bar;
        FocusScreen* root = shown.root;
        if (c.focusBefore)
            root->second->setFocus(Qt::TabFocusReason);
        else
            stage.window.focusWidget()->clearFocus();
        QAction* file = bar->actions().front();
        const auto highlighted = [&](QAction* action) {
            const QImage shown = render(bar);
            const QColor highlight = bar->palette().color(QPalette::Highlight);
            const QRect rect = bar->actionGeometry(action);
            int count = 0;
            for (int y = rect.top(); y <= rect.bottom(); ++y)
                for (int x = rect.left(); x <= rect.right(); ++x)
                    count += isNear(pixelAt(shown, QPointF(x + 0.5, y + 0.5)), highlight, 8) ? 1 : 0;
            return count > rect.width() * rect.height() / 3;
        };
        EXPECT_FALSE(highlighted(file));

        // Alt alone leaves the bar holding the keys as a menu closed by Escape does (the
        // offscreen platform leaves a window inactive once a popup went).
        typeKey(&stage.window, Qt::Key_Alt, Qt::AltModifier);
        drainEvents();
        EXPECT_TRUE(bar->holdsKeyboard()) << "between its menus";
        EXPECT_TRUE(highlighted(file)) << "its title shows it";
        EXPECT_FALSE(highlighted(bar->actions()[1]));

        if (c.leave) {
            typeKey(&stage.window, c.leave, c.leave == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        } else {
            // Nothing on the way up takes the focus on a click either.
            root->view()->setFocusPolicy(Qt::NoFocus);
            auto* plain = new ui::View(root->view());
            ui::setFrame(plain, QRectF(300, 300, 100, 100));
            plain->show();
            tap(plain, QPointF(50, 50));
        }
        drainEvents();
        EXPECT_FALSE(bar->holdsKeyboard());
        EXPECT_FALSE(highlighted(file));
        EXPECT_FALSE(file->menu()->isVisible());
        EXPECT_FALSE(bar->actions()[1]->menu()->isVisible());
        ui::Button* owner = c.focusBefore ? root->second : root->first;
        EXPECT_EQ(stage.window.focusWidget(), owner) << describeWalk({stage.window.focusWidget()});
        const auto* ring = owner->findChild<QWidget*>(QStringLiteral("ui.focusHalo"), Qt::FindDirectChildrenOnly);
        EXPECT_EQ(ring && ring->isVisible(), c.leave != 0) << "with its ring by keys, without it after a click";
        drainAndDelete();
    }
}

// Between its menus the bar's keys are its own: a window's shortcuts on the same keys
// (a player's arrows and space bar) take none of them while a title is highlighted.
TEST(MenuKeysTest, TheBarsKeysBetweenItsMenusGoToNoWindowShortcut)
{
    std::vector<ui::MenuNode> menus;
    for (const char* title : {"File", "Edit", "View"})
        menus.push_back(ui::MenuNode::menu(QStringLiteral("test.") + QString::fromLatin1(title), QString::fromLatin1(title),
                                           {ui::MenuNode::of({.title = QStringLiteral("Item"), .action = QStringLiteral("item:")})}));
    MenuStage shown(menus);
    ui::MenuBar* bar = shown.bar;
    int fired = 0;
    for (const QKeySequence& key : {QKeySequence(Qt::Key_Left), QKeySequence(Qt::Key_Right), QKeySequence(Qt::Key_Down),
                                   QKeySequence(Qt::Key_Space), QKeySequence(Qt::SHIFT | Qt::Key_Right)}) {
        auto* action = new QAction(&shown.stage.window);
        action->setShortcut(key);
        shown.stage.window.addAction(action);
        QObject::connect(action, &QAction::triggered, [&fired] { ++fired; });
    }
    typeKey(&shown.stage.window, Qt::Key_Right);
    ASSERT_EQ(fired, 1) << "the shortcuts work on the page";

    typeKey(&shown.stage.window, Qt::Key_Alt, Qt::AltModifier);
    drainEvents();
    ASSERT_TRUE(bar->holdsKeyboard());
    typeKey(&shown.stage.window, Qt::Key_Right);
    EXPECT_EQ(bar->activeAction(), bar->actions()[1]);
    typeKey(&shown.stage.window, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(bar->activeAction(), bar->actions()[2]);
    typeKey(&shown.stage.window, Qt::Key_Left);
    EXPECT_EQ(bar->activeAction(), bar->actions()[1]);
    typeKey(&shown.stage.window, Qt::Key_Down);
    EXPECT_TRUE(runUntil([&] { return bar->actions()[1]->menu()->isVisible(); })) << "Down opens the title's menu";
    EXPECT_EQ(fired, 1) << "a window shortcut took a key of the bar";
    bar->actions()[1]->menu()->hide();
    drainAndDelete();
}

// A menu opened by keys shows where Down and Return act: its first item that can be chosen
// is highlighted (past a separator and an item nobody performs), so that Return chooses it.
// One opened by the pointer highlights nothing until the pointer moves onto an item.
TEST(MenuKeysTest, AMenuOpenedByKeysHighlightsItsFirstItemThatCanBeChosen)
{
    struct Opens : ui::CommandResponder {
        bool canPerform(const ui::Command& command) const override { return command.action == QLatin1String("open:"); }
        void perform(const ui::Command&) override { ++opened; }
        int opened = 0;
    };
    const std::vector<ui::MenuNode> menus{
        ui::MenuNode::menu(QStringLiteral("test.file"), QStringLiteral("File"),
                           {ui::MenuNode::menu(QString(), QString(),
                                               {ui::MenuNode::of({.title = QStringLiteral("Nobody"), .action = QStringLiteral("nobody:")})}),
                            ui::MenuNode::of({.title = QStringLiteral("Open"), .action = QStringLiteral("open:")})}),
        ui::MenuNode::menu(QStringLiteral("test.edit"), QStringLiteral("Edit"),
                           {ui::MenuNode::of({.title = QStringLiteral("Open too"), .action = QStringLiteral("open:")})}),
    };
    enum class Way { keys, escapeThenDown, click };
    const struct {
        const char* name;
        Way way;
        std::vector<std::pair<int, Qt::KeyboardModifiers>> keys;
        int opened; // which top menu
    } cases[] = {
        {"F10", Way::keys, {{Qt::Key_F10, Qt::NoModifier}}, 0},
        {"Alt and File's letter", Way::keys, {{Qt::Key_F, Qt::AltModifier}}, 0},
        {"Alt and Edit's letter", Way::keys, {{Qt::Key_E, Qt::AltModifier}}, 1},
        {"Alt alone, then Down", Way::keys, {{Qt::Key_Alt, Qt::AltModifier}, {Qt::Key_Down, Qt::NoModifier}}, 0},
        {"Alt alone, Right, then Return", Way::keys,
         {{Qt::Key_Alt, Qt::AltModifier}, {Qt::Key_Right, Qt::NoModifier}, {Qt::Key_Return, Qt::NoModifier}}, 1},
        {"a menu closed by Escape, then Down", Way::escapeThenDown, {{Qt::Key_F10, Qt::NoModifier}}, 0},
        {"a click on its title", Way::click, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto performer = std::make_shared<Opens>();
        ui::CommandRouter::setLastResponder(performer);
        MenuStage shown(menus);
        KeyboardWindow& stage = shown.stage;
        ui::MenuBar* bar = shown.bar;
        QMenu* expected = bar->actions()[c.opened]->menu();
        const auto typeAll = [&] {
            for (const auto& [key, modifiers] : c.keys)
                typeKey(&stage.window, key, modifiers, key == Qt::Key_F || key == Qt::Key_E ? QString(QChar(key)).toLower() : QString());
        };
        if (c.way == Way::click) {
            tap(bar, bar->actionGeometry(bar->actions()[c.opened]).center());
        } else {
            typeAll();
            if (c.way == Way::escapeThenDown) {
                ASSERT_TRUE(runUntil([&] { return expected->isVisible(); }));
                keyClick(expected, Qt::Key_Escape);
                ASSERT_TRUE(runUntil([&] { return !expected->isVisible() && bar->holdsKeyboard(); }));
                typeKey(&stage.window, Qt::Key_Down);
            }
        }
        ASSERT_TRUE(runUntil([&] { return expected->isVisible(); })) << "the menu opened";
        drainEvents();
        if (c.way == Way::click) {
            EXPECT_EQ(expected->activeAction(), nullptr) << "nothing is highlighted under a still pointer";
        } else {
            const QAction* highlighted = expected->activeAction();
            EXPECT_EQ(highlighted ? highlighted->objectName() : QString(), QStringLiteral("open:"));
            keyClick(expected, Qt::Key_Return);
            drainEvents();
            EXPECT_EQ(performer->opened, 1) << "Return chose the highlighted item";
        }
        expected->hide();
        ui::CommandRouter::setLastResponder({});
        drainAndDelete();
    }
}

// A text field shows its ring while the keyboard focused it, not a click; a field whose
// box hands its focus to it (the box's focus proxy) leaves the ring to the box.
TEST(TextFieldFocusTest, AFieldRingsForTheKeyboardOrLeavesTheRingToItsBox)
{
    class Box : public ui::View {
    public:
        explicit Box(QWidget* parent) : ui::View(parent), field(new ui::TextField(this))
        {
            setFocusProxy(field);
            ui::setFrame(field, QRectF(8, 8, 184, 28));
        }
        QPainterPath focusHaloShape() const override { return ui::focusRingShape(bounds(), 8, false); }
        ui::TextField* field;
    };
    KeyboardWindow stage;
    auto* before = keyboardButton("Before", &stage.window, QRectF(20, 20, 100, 44));
    auto* field = new ui::TextField(&stage.window);
    ui::setFrame(field, QRectF(20, 100, 200, 36));
    field->setFocusRingRadius(8);
    auto* box = new Box(&stage.window);
    ui::setFrame(box, QRectF(20, 200, 200, 44));
    stage.show();
    const auto boxRings = [&] {
        const auto* halo = box->findChild<QWidget*>(QStringLiteral("ui.focusHalo"), Qt::FindDirectChildrenOnly);
        return halo && halo->isVisible();
    };

    before->setFocus(Qt::TabFocusReason);
    const QImage resting = render(field);
    typeKey(&stage.window, Qt::Key_Tab);
    ASSERT_EQ(stage.window.focusWidget(), field) << describeWalk({before, stage.window.focusWidget()}) << describeWalk(ui::tabStops(&stage.window));
    EXPECT_TRUE(field->showsFocusRing());
    EXPECT_NE(render(field), resting) << "the ring is drawn";
    typeKey(&stage.window, Qt::Key_Tab);
    ASSERT_EQ(stage.window.focusWidget(), box->field);
    EXPECT_FALSE(box->field->showsFocusRing());
    EXPECT_TRUE(boxRings());
    // A click (the pointer's press, then the focus it gives).
    tap(field, QPointF(20, 10));
    field->setFocus(Qt::MouseFocusReason);
    EXPECT_FALSE(field->showsFocusRing()) << "a click's focus";
    EXPECT_FALSE(boxRings());
}

} // namespace
