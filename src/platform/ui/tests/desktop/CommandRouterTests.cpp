/*
 * Tests how a command finds the object that performs it, from the focused widget outward to an
 * application-wide last responder, and how menus and shortcuts take their state from the same
 * chain. The responders here write what they perform to one shared log, so a test sets who can
 * perform what, sends an action and reads the log to see who answered. The fixture nests a text
 * field in a panel in the root controller's view. The menu tree test needs no window and compares
 * plain model values. The About test changes application-wide settings and resets them at its end.
 */
#include "platform/ui/desktop/CommandRouter.h"
#include "platform/ui/desktop/MenuModel.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/WidgetTesting.h"
#include "platform/runtime/testing/EventLoop.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QVBoxLayout>

// The shortcut map's entry for a key press, as Qt's own test library reaches it.
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* object, ulong timestamp, int key, Qt::KeyboardModifiers modifiers,
                                               const QString& text, bool autorepeat, ushort count);

namespace {

using ui::Command;
using ui::CommandRouter::send;
using ui::CommandRouter::state;
using ui::MenuItem;
using ui::MenuModel;
using ui::MenuNode;

// Performs the actions it is given and records them as "<name> <action> <data>".
struct Performer : ui::CommandResponder {
    Performer(QString name, QStringList* log) : name(std::move(name)), log(log) {}
    // Reads the list at each call, so a test can change who performs what between two sends
    // without building anything anew.
    bool canPerform(const Command& command) const override { return performs.contains(command.action); }
    // A command with data 7 is logged as "panel x: 7". Without data the third part is empty and
    // trimmed() removes the space left behind, giving "root split:".
    void perform(const Command& command) override
    {
        *log << QStringLiteral("%1 %2 %3").arg(name, command.action, command.data.toString()).trimmed();
    }
    // Writes only `hidden`, to true or false, and leaves `enabled` as it finds it.
    void validate(const Command& command, ui::CommandState& state) const override
    {
        state.hidden = hidden.contains(command.action);
    }
    QString name;
    QStringList* log;
    QStringList performs;
    QStringList hidden;
};

// Both a view and a responder. The chain lists such an object by its CommandResponder base, which
// is what the pointer converts to when a test compares it.
class PerformingView final : public ui::View, public Performer {
public:
    PerformingView(QString name, QStringList* log) : Performer(std::move(name), log) {}
};

class PerformingController final : public ui::ViewController, public Performer {
public:
    PerformingController(QString name, QStringList* log) : Performer(std::move(name), log) {}
};

// A window whose root controller's view holds a responding panel with a text field in it.
class CommandRouterTest : public ::testing::Test {
protected:
    // Builds the tree from the outside in and shows the window last, so the panel and the field
    // are shown along with it.
    void SetUp() override
    {
        root = new PerformingController("root", &log);
        window.setRootViewController(root);
        panel = new PerformingView("panel", &log);
        panel->setParent(root->view());
        field = new QLineEdit(panel);
        ui::test::showWindow(&window, QSize(400, 300));
        ui::CommandRouter::setLastResponder(last);
    }
    // The last responder is set for the whole application, so it is cleared before another test
    // runs; its `log` points into this fixture.
    void TearDown() override { ui::CommandRouter::setLastResponder({}); }

    // Declared first and so destroyed last: the responders below keep pointers to it.
    QStringList log;
    ui::Window window;
    PerformingController* root = nullptr;
    PerformingView* panel = nullptr;
    QLineEdit* field = nullptr;
    std::shared_ptr<Performer> last = std::make_shared<Performer>("last", &log);
};

TEST_F(CommandRouterTest, theChainRunsFromTheFocusOutwardToTheRootThenTheLastResponder)
{
    field->setFocus();
    // The field is no responder itself, so the chain begins at the panel around it. The root
    // controller appears because the panel lies in its view.
    EXPECT_EQ(ui::CommandRouter::chain(&window),
              (std::vector<ui::CommandResponder*>{panel, root, last.get()}));

    struct Case {
        const char* what;
        QStringList panel, root, last;
        QString performed;
    };
    const std::vector<Case> cases{
        {"everyone can: the innermost performs", {"x:"}, {"x:"}, {"x:"}, "panel x: 7"},
        {"the panel cannot: the root", {}, {"x:"}, {"x:"}, "root x: 7"},
        {"only the application's last responder", {}, {}, {"x:"}, "last x: 7"},
    };
    // The log is emptied for each row and compared whole, so a command that also reached a second
    // responder would fail the row.
    for (const Case& test : cases) {
        panel->performs = test.panel;
        root->performs = test.root;
        last->performs = test.last;
        log.clear();
        EXPECT_TRUE(send({.action = "x:", .data = 7}, field)) << test.what;
        EXPECT_EQ(log, QStringList{test.performed}) << test.what;
    }
    panel->performs.clear();
    root->performs.clear();
    last->performs.clear();
    // With nobody to perform the action, send() reports false and the state is a default one.
    EXPECT_FALSE(send({.action = "x:"}, &window));
    EXPECT_EQ(state({.action = "x:"}, &window), ui::CommandState{});
}

TEST_F(CommandRouterTest, editCommandsFollowTheFocusedTextField)
{
    field->setFocus();
    struct Case {
        const char* what;
        QString text;
        bool select;
        bool readOnly;
        std::map<QString, bool> enabled;
    };
    // Copy needs a selection, cut and delete need a field that can be edited as well, and select
    // all needs text. Each row lists only the actions it checks.
    const std::vector<Case> cases{
        {"empty", "", false, false, {{"copy:", false}, {"cut:", false}, {"selectAll:", false}}},
        {"text, nothing selected", "clip", false, false, {{"copy:", false}, {"selectAll:", true}}},
        {"selected", "clip", true, false, {{"copy:", true}, {"cut:", true}, {"delete:", true}}},
        {"selected, read only", "clip", true, true, {{"copy:", true}, {"cut:", false}, {"delete:", false}}},
    };
    for (const Case& test : cases) {
        // Setting the text drops any earlier selection, so only the rows that ask for one have it.
        field->setText(test.text);
        field->setReadOnly(test.readOnly);
        if (test.select)
            field->selectAll();
        for (const auto& [action, enabled] : test.enabled)
            EXPECT_EQ(state({.action = action}, &window).enabled, enabled) << test.what << " " << action.toStdString();
    }
    // The last row left the field read only, which would keep delete from changing it.
    field->setReadOnly(false);
    field->setText("clip");
    field->selectAll();
    // Sent to the window, not the field: the focus leads the command to the selected text.
    EXPECT_TRUE(send({.action = "delete:"}, &window));
    EXPECT_EQ(field->text(), "");

    // Without a text field in focus nobody answers them.
    panel->setFocus();
    EXPECT_FALSE(state({.action = "selectAll:"}, &window).enabled);
}

TEST(MenuModel, theSixChangesFindMenusAtAnyDepth)
{
    auto group = [](const char* id, std::vector<MenuNode> children = {}) { return MenuNode::menu(id, "", std::move(children)); };
    // Writes the tree as one string to compare: a node without children is its identifier, one
    // with children adds them in brackets.
    auto titles = [](const MenuModel& model) {
        // A std::function because the walk calls itself by name, which a lambda held in `auto`
        // could not do here.
        std::function<QStringList(const std::vector<MenuNode>&)> walk = [&](const std::vector<MenuNode>& nodes) {
            QStringList out;
            for (const MenuNode& node : nodes)
                out << (node.children.empty() ? node.identifier : node.identifier + "(" + walk(node.children).join(' ') + ")");
            return out;
        };
        return walk(model.menus()).join(' ');
    };
    // Written by titles(), this is "a(a1 a2(a21)) b".
    const MenuModel start({MenuNode::menu("a", "A", {group("a1"), group("a2", {group("a21")})}), MenuNode::menu("b", "B", {})});
    struct Case {
        const char* what;
        std::function<bool(MenuModel&)> change;
        bool found;
        QString after;
    };
    // Targets are named by identifier alone, at the top or two levels down. Replacing a2 drops its
    // child a21 too, and removing a21 leaves a2 without brackets. An unknown identifier gives
    // false and leaves the tree as it was.
    const std::vector<Case> cases{
        {"remove", [&](MenuModel& m) { return m.remove("a21"); }, true, "a(a1 a2) b"},
        {"sibling after", [&](MenuModel& m) { return m.insertSibling(group("x"), "a1"); }, true, "a(a1 x a2(a21)) b"},
        {"sibling after a top menu", [&](MenuModel& m) { return m.insertSibling(group("x"), "a"); }, true, "a(a1 a2(a21)) x b"},
        {"replace", [&](MenuModel& m) { return m.replace("a2", group("x")); }, true, "a(a1 x) b"},
        {"first child", [&](MenuModel& m) { return m.insertAtStart(group("x"), "a2"); }, true, "a(a1 a2(x a21)) b"},
        {"last child", [&](MenuModel& m) { return m.insertAtEnd(group("x"), "b"); }, true, "a(a1 a2(a21)) b(x)"},
        {"children", [&](MenuModel& m) { return m.replaceChildren("a", {group("x"), group("y")}); }, true, "a(x y) b"},
        {"missing", [&](MenuModel& m) { return m.insertAtEnd(group("x"), "zz"); }, false, "a(a1 a2(a21)) b"},
    };
    for (const Case& test : cases) {
        // Works on a copy, so each row changes the same starting tree.
        MenuModel model = start;
        EXPECT_EQ(test.change(model), test.found) << test.what;
        EXPECT_EQ(titles(model), test.after) << test.what;
    }
}

TEST_F(CommandRouterTest, aMenuBarSettlesItsItemsFromTheChainAndSendsTheirCommands)
{
    MenuModel model = MenuModel::standard();
    model.insertAtEnd(MenuNode::menu("app.video", "",
                                     {MenuNode::of({.title = "Split", .action = "perform:", .shortcut = QKeySequence("Ctrl+B"), .data = "split"}),
                                      MenuNode::of({.title = "Play", .action = "play:", .shortcut = QKeySequence(Qt::Key_Space)}),
                                      MenuNode::of({.title = "Library", .action = "library:"})}),
                      ui::StandardMenu::view);
    auto* bar = new QMenuBar(&window);
    model.fill(bar);
    auto* view = bar->findChild<QMenu*>(ui::StandardMenu::view);
    ASSERT_TRUE(view);
    // These items are given no identifier, and their QAction carries the command's action as its
    // object name, so that is what the lookup uses.
    auto actionNamed = [&](const char* name) -> QAction* {
        for (QAction* action : view->actions())
            if (action->objectName() == QLatin1String(name))
                return action;
        return nullptr;
    };
    QAction* split = actionNamed("perform:");
    QAction* library = actionNamed("library:");
    ASSERT_TRUE(split && library);
    EXPECT_EQ(split->data().toString(), "split");
    // Nobody performs the action yet, so the item starts out disabled.
    EXPECT_FALSE(split->isEnabled());

    // Both the panel and the last responder can perform "library:", but only the panel hides it.
    // Being further in, the panel decides, and the item disappears.
    panel->performs = {"perform:", "library:"};
    last->performs = {"library:"};
    panel->hidden = {"library:"};
    // The items are settled when the menu is about to open. Emitting the signal by hand does that
    // without putting a menu on the screen.
    Q_EMIT view->aboutToShow();
    EXPECT_TRUE(split->isEnabled());
    EXPECT_FALSE(library->isVisible());
    split->trigger();
    EXPECT_EQ(log, QStringList{"panel perform: split"});

    // Two fills in a row give the same bar.
    const int menus = int(bar->actions().size());
    model.fill(bar);
    EXPECT_EQ(int(bar->actions().size()), menus);
    // The search covers everything below the bar, so a view menu left over from the first fill
    // would be counted even if the bar no longer showed it.
    EXPECT_EQ(bar->findChildren<QMenu*>(ui::StandardMenu::view).size(), 1);
}

TEST_F(CommandRouterTest, aShortcutFiresOnlyWhileSomebodyPerformsIt)
{
    MenuModel model({MenuNode::menu("app.video", "Video",
                                    {MenuNode::of({.title = "Split", .action = "split:", .shortcut = QKeySequence("Ctrl+B")})})});
    auto* bar = new QMenuBar(&window);
    model.fill(bar);
    bar->show();
    window.activateWindow();
    field->setFocus();
    // Activating a window is only a request to the platform, and Qt matches a window's shortcuts
    // only while that window is active, so the test waits for the focus to arrive.
    ASSERT_TRUE(runtime::test::runUntil([&] { return QGuiApplication::focusWindow() == window.windowHandle(); }));
    // Returns whether a shortcut took the key; false means it is still free for the focused
    // widget.
    auto press = [&] { return qt_sendShortcutOverrideEvent(field, 0, Qt::Key_B, Qt::ControlModifier, QString(), false, 1); };
    // Set after the bar was filled and with no menu opened since, so the shortcut has to ask the
    // chain when the key is pressed.
    root->performs = {"split:"};
    EXPECT_TRUE(press());
    EXPECT_EQ(log, QStringList{"root split:"});
    // With the performer gone the same key must be left alone, and the log must still hold just
    // the first entry.
    root->performs.clear();
    EXPECT_FALSE(press()); // the key goes on to the field
    EXPECT_EQ(log, QStringList{"root split:"});
}

} // namespace

namespace {

// The standard About box: titled with the name, the name and version, the application's
// details below, and wide enough for its title to show whole. With a title marker (a
// stand-in run) the marker ends the box's title and every window's, while the menus and
// the box's text keep the bare name.
TEST_F(CommandRouterTest, theAboutBoxSaysTheNameTheVersionAndTheDetails)
{
    struct Case {
        QString marker;
        QString title;
    };
    const Case cases[] = {{{}, "About Tovo AI"}, {" — stand-in service", "About Tovo AI — stand-in service"}};
    QCoreApplication::setApplicationVersion("1.2 (34)");
    ui::CommandRouter::setAboutDetails("Icons from Lucide.");
    for (const Case& row : cases) {
        SCOPED_TRACE(row.marker.toStdString());
        ui::setApplicationName("Tovo AI", row.marker);
        // Qt adds the display name after a title that does not end with it already.
        EXPECT_EQ(QGuiApplication::applicationDisplayName(), "Tovo AI" + row.marker);
        EXPECT_TRUE(row.title.endsWith(QGuiApplication::applicationDisplayName()));
        // Built after the name is set, since the title of the application menu comes from it.
        const MenuModel menus = MenuModel::standard();
        const MenuNode* application = menus.find(ui::StandardMenu::application);
        ASSERT_TRUE(application);
        EXPECT_EQ(application->title, "Tovo AI");
        // None of the fixture's responders lists this action, so it is answered without them. The
        // call returns while the box is still open, which lets the test inspect it.
        ASSERT_TRUE(send({.action = ui::CommandRouter::about}, &window));
        runtime::test::drainEvents(4);
        auto* box = window.findChild<QMessageBox*>("ui.about");
        ASSERT_TRUE(box);
        EXPECT_EQ(box->windowTitle(), row.title);
        EXPECT_EQ(box->text(), "<b>Tovo AI</b>");
        EXPECT_TRUE(box->informativeText().contains("Version 1.2 (34)"));
        EXPECT_TRUE(box->informativeText().contains("Icons from Lucide."));
        EXPECT_GE(box->sizeHint().width(), 420);
        if (row.marker.isEmpty())
            ui::test::saveScreenshot(box->grab().toImage(), "about-box");
        // Closing is not enough: the box is a child of the window, and the next row's search by
        // name could find this one again.
        box->done(0);
        delete box;
    }
    // The name, details and version belong to the whole process. Setting the name without a marker
    // takes the marker off again for later tests.
    ui::setApplicationName("Tovo AI");
    ui::CommandRouter::setAboutDetails({});
    QCoreApplication::setApplicationVersion({});
}

} // namespace
