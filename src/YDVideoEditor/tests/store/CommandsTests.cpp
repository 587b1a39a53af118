/*
 * Runs the editor's commands against a real store and toolbar, while the screen's parts and host
 * are structs whose fields a test sets directly. CommandsFixture joins them with clip A selected,
 * focus on a plain widget, a toolbar that offers Split alone and a set of key bindings. Playback,
 * seeks and panel closing land in a string log, zoom and playhead in fields, and the tests read
 * the result of a command from there. Whether a command may run is judged when it is asked, so a
 * test changes the state or the focus first and then asks.
 */
#include "YDVideoEditor/screen/EditorCommands.h"
#include "YDVideoEditor/tests/store/SavingFixture.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace YDVideoEditor::test {
namespace {

using YDVideoEditModel::SafeZone;

// Answers come straight from the fields, with no logic tying them together: a test that wants a
// consistent state has to set each field it needs.
struct FakeParts : EditorCommandParts {
    double zoom = 100;
    bool zoomsOut = true;
    double playhead = 0;
    bool activePanel = false;
    bool safeZones = true;
    // Empty stands for safe zones being off, which is itself a choice that a command can make and
    // report.
    std::optional<SafeZone::Platform> platform;
    bool showCuts = true;
    // Separate from showCuts: without showCuts the toggle reports no state at all, while without
    // cutsToggle the command may not run.
    bool cutsToggle = true;
    bool showingCuts = false;
    std::vector<QUuid> selectable{clipA, clipB};
    QStringList log;

    double pointsPerSecond() const override { return zoom; }
    bool canZoomOut() const override { return zoomsOut; }
    // Stores whatever it is given. Any limit seen in a test therefore comes from the commands and
    // not from this fake, and the same goes for the playhead below.
    void setZoom(double value) override { zoom = value; }
    double playheadTime() const override { return playhead; }
    void setPlayheadTime(double seconds) override { playhead = seconds; }
    bool hasActivePanel() const override { return activePanel; }
    // Only logs the call; activePanel stays true, so a test that needs the panel gone must clear
    // the field itself.
    void closeActivePanel() override { log << "closePanel"; }
    bool hasSafeZones() const override { return safeZones; }
    std::optional<SafeZone::Platform> safeZonePlatform() const override { return platform; }
    void chooseSafeZone(std::optional<SafeZone::Platform> value) override { platform = value; }
    bool hasShowCuts() const override { return showCuts; }
    bool canToggleShowCuts() const override { return cutsToggle; }
    bool isShowingCuts() const override { return showingCuts; }
    void toggleShowCuts() override { showingCuts = !showingCuts; }
    std::vector<QUuid> selectableClipIDs() const override { return selectable; }
    void togglePlayback() override { log << "togglePlayback"; }
    void stopPlayback() override { log << "stop"; }
    void seekExact(double seconds) override { log << QStringLiteral("seek %1").arg(seconds); }
    // Leaves no trace in the log, so the tests that count log entries do not see these calls.
    void followPlayhead(double) override {}
};

struct FakeHost : EditorCommandsHost {
    bool opened = true;
    bool findingOriginals = false;
    // A borrowed pointer: the view controller has to outlive every fixture that is pointed at it.
    ui::ViewController* presented = nullptr;
    std::vector<QWidget*> views;
    int exports = 0;

    bool hasOpened() const override { return opened; }
    bool isFindingOriginals() const override { return findingOriginals; }
    EditorTopBar* topBar() override { return nullptr; }
    void startExport() override { ++exports; }
    std::vector<QWidget*> keyViews() const override { return views; }
    ui::ViewController* presentedViewController() const override { return presented; }
};

// The application's bindings.
std::vector<EditorKeyCommand> bindings()
{
    // The order matters, because the tests pick actions by position: 4 is Zoom In and 5 is Close
    // Panel. Left and Right appear twice and differ by Shift alone.
    return {{EditorCommand::stepBackward, QStringLiteral("Left"), {}, QStringLiteral("Back One Frame")},
            {EditorCommand::stepForward, QStringLiteral("Right"), {}, QStringLiteral("Forward One Frame")},
            {EditorCommand::jumpBackward, QStringLiteral("Left"), Qt::ShiftModifier, QStringLiteral("Back One Second")},
            {EditorCommand::jumpForward, QStringLiteral("Right"), Qt::ShiftModifier, QStringLiteral("Forward One Second")},
            {EditorCommand::zoomIn, QStringLiteral("="), Qt::ControlModifier, QStringLiteral("Zoom In")},
            {EditorCommand::closePanel, QStringLiteral("Esc"), {}, QStringLiteral("Close Panel")},
            {EditorCommand::delete_, QStringLiteral("Del"), {}, QStringLiteral("Delete")}};
}

struct CommandsFixture {
    std::shared_ptr<EditorStore> store;
    // Comes before the two widgets below because members are initialised in this order, and both
    // need it as their parent. It also deletes them, so their pointers are plain.
    std::unique_ptr<QWidget> root = std::make_unique<QWidget>();
    QLineEdit* field = new QLineEdit(root.get());
    QWidget* plain = new QWidget(root.get());
    std::unique_ptr<EditorToolbar> toolbar = std::make_unique<EditorToolbar>(plainTheme());
    std::shared_ptr<FakeParts> parts = std::make_shared<FakeParts>();
    std::shared_ptr<FakeHost> host = std::make_shared<FakeHost>();
    // Declared last and so released first, before the toolbar it was given as a plain pointer.
    std::shared_ptr<EditorCommands> commands;

    explicit CommandsFixture(EditProject project = smallEdit(), std::vector<EditorKeyCommand> keys = bindings())
    {
        VideoEditorConfiguration configuration = testConfiguration(project, std::nullopt, nullptr);
        configuration.keyCommands = std::move(keys);
        store = std::make_shared<EditorStore>(project, smallSources(), VideoEditorFeatures::all);
        // Starting with a selection matters: Close Panel is allowed with no panel open as long as
        // something is selected.
        store->select(EditorSelection::clip(clipA));
        plain->setFocusPolicy(Qt::StrongFocus);
        auto* layout = new QVBoxLayout(root.get());
        layout->addWidget(field);
        layout->addWidget(plain);
        root->show();
        // Moves focus off the text field, which could otherwise hold it once the window is shown.
        // While the field has focus no command may run.
        plain->setFocus();
        host->views = {root.get()};
        toolbar->setUp();
        // Split is the one tool on offer, so delete may not run in any of the tests. The tool
        // keeps a pointer to this fixture, which must therefore stay where it was built.
        toolbar->showTools({{QStringLiteral("split"), QStringLiteral("Split"), EditorIcon::split,
                             EditorTool::Look::plain(), [this] { parts->log << "split"; }}},
                           {});
        EditorContext context{configuration, plainTheme(), store, nullptr, nullptr, {}, {}, {}, {}, {}, {}};
        commands = std::make_shared<EditorCommands>(context, toolbar.get(), nullptr, parts, host);
    }

    std::set<EditorCommand> allowed() const
    {
        std::set<EditorCommand> result;
        // Walks the commands by number, which works as long as they count up from 0 without gaps
        // and closePanel is the last. A command placed after it would go untested.
        for (int i = 0; i <= int(EditorCommand::closePanel); ++i) {
            if (commands->canPerform(EditorCommand(i)))
                result.insert(EditorCommand(i));
        }
        return result;
    }
};

// Starts from the full set, so a new command is expected to be allowed in each case that does not
// name it. The loop has the same upper bound as allowed() and the two must change together.
std::set<EditorCommand> allBut(std::initializer_list<EditorCommand> left)
{
    std::set<EditorCommand> result;
    for (int i = 0; i <= int(EditorCommand::closePanel); ++i)
        result.insert(EditorCommand(i));
    for (EditorCommand command : left)
        result.erase(command);
    return result;
}

TEST(EditorCommands, MayRunAsTheEditorsStateAllows)
{
    using C = EditorCommand;
    EditProject square = smallEdit();
    // Despite the variable's name this is a 4:5 edit, the shape for which the safe zone commands
    // are expected to be barred.
    square.aspect = YDVideoEditModel::EditAspect::ratio4x5;
    // Lives on the stack above the cases, so it outlasts the fixtures that point at it.
    ui::ViewController dialog;
    struct Case {
        const char* what;
        std::function<void(CommandsFixture&)> setup;
        std::set<EditorCommand> allowed;
        // Most cases leave this at the small edit; a case that needs another project names it
        // last.
        EditProject project = smallEdit();
    };
    // An empty set means that nothing may run. The limits are part of the cases: a zoom of 479.99
    // already bars zooming in, and an empty edit bars the steps and jumps because there is nowhere
    // to move.
    const std::vector<Case> cases = {
        {"open, a clip selected", [](CommandsFixture&) {}, allBut({C::delete_})},
        {"typing in a field", [](CommandsFixture& f) { f.field->setFocus(); }, {}},
        {"not opened yet", [](CommandsFixture& f) { f.host->opened = false; }, {}},
        {"closed", [](CommandsFixture& f) { f.store->close(); }, {}},
        {"a dialog up", [&](CommandsFixture& f) { f.host->presented = &dialog; }, {}},
        {"a dialog up over an open panel",
         [&](CommandsFixture& f) {
             f.host->presented = &dialog;
             // Compared with the case before, the open panel is the only difference, and closing
             // it is the one thing still allowed under a dialog.
             f.parts->activePanel = true;
         },
         {C::closePanel}},
        {"nothing selected, no panel", [](CommandsFixture& f) { f.store->select(EditorSelection::none()); },
         allBut({C::delete_, C::closePanel})},
        {"nothing selected, a panel open",
         [](CommandsFixture& f) {
             // Close Panel needs either a panel or a selection. With neither it is barred, as in
             // the case above, and here the panel alone is enough.
             f.store->select(EditorSelection::none());
             f.parts->activePanel = true;
         },
         allBut({C::delete_})},
        {"zoomed in to the ceiling", [](CommandsFixture& f) { f.parts->zoom = 479.99; }, allBut({C::delete_, C::zoomIn})},
        {"zoomed out to the floor", [](CommandsFixture& f) { f.parts->zoomsOut = false; },
         allBut({C::delete_, C::zoomOut})},
        {"looking for originals", [](CommandsFixture& f) { f.host->findingOriginals = true; },
         allBut({C::delete_, C::export_})},
        {"no script to show cuts of", [](CommandsFixture& f) { f.parts->cutsToggle = false; },
         allBut({C::delete_, C::toggleShowCuts})},
        {"without safe zones", [](CommandsFixture& f) { f.parts->safeZones = false; },
         allBut({C::delete_, C::safeZoneOff, C::safeZoneTikTok, C::safeZoneInstagram})},
        {"a 4:5 edit", [](CommandsFixture&) {},
         allBut({C::delete_, C::safeZoneOff, C::safeZoneTikTok, C::safeZoneInstagram}), square},
        {"an empty edit", [](CommandsFixture& f) { f.store->select(EditorSelection::none()); },
         allBut({C::delete_, C::closePanel, C::stepBackward, C::stepForward, C::jumpBackward, C::jumpForward}),
         EditProject()},
    };
    for (const Case& c : cases) {
        // Each case gets its own fixture, since a setup may close the store or move the focus and
        // nothing puts that back.
        CommandsFixture f(c.project);
        c.setup(f);
        EXPECT_EQ(f.allowed(), c.allowed) << c.what;
    }
}

TEST(EditorCommands, BindingsBecomeActionsThatTakeTheirKeysFirst)
{
    CommandsFixture f;
    const auto& actions = f.commands->keyCommands();
    // Stops the test here if an action is missing, as the lines below index into the list.
    ASSERT_EQ(actions.size(), 7u);
    QStringList shortcuts, data;
    for (QAction* action : actions) {
        // The portable form spells modifiers the same on every platform, so the expected strings
        // hold on macOS too.
        shortcuts << action->shortcut().toString(QKeySequence::PortableText);
        // The data holds the command's raw value, the text that editorCommandFromRawValue reads.
        // For delete_ that is "delete", without the underscore C++ needs.
        data << action->data().toString();
    }
    EXPECT_EQ(shortcuts, (QStringList{"Left", "Right", "Shift+Left", "Shift+Right", "Ctrl+=", "Esc", "Del"}));
    EXPECT_EQ(data, (QStringList{"stepBackward", "stepForward", "jumpBackward", "jumpForward", "zoomIn",
                                 "closePanel", "delete"}));
    EXPECT_EQ(actions[4]->text(), QStringLiteral("Zoom In"));

    // Qt sends this event before it tries its shortcuts. Here it is built by hand and passed to
    // the commands directly, so no widget has a say.
    const QKeyEvent left(QEvent::ShortcutOverride, Qt::Key_Left, Qt::NoModifier);
    const QKeyEvent shiftLeft(QEvent::ShortcutOverride, Qt::Key_Left, Qt::ShiftModifier);
    const QKeyEvent letter(QEvent::ShortcutOverride, Qt::Key_A, Qt::NoModifier);
    EXPECT_TRUE(f.commands->takesShortcutOverride(left));
    EXPECT_TRUE(f.commands->takesShortcutOverride(shiftLeft));
    EXPECT_FALSE(f.commands->takesShortcutOverride(letter));
    // A field being typed in keeps its arrows and Escape.
    f.field->setFocus();
    EXPECT_FALSE(f.commands->takesShortcutOverride(left));

    // Triggering runs the command only when it may run.
    actions[4]->trigger();
    // The field still has focus from above, so the trigger changed nothing. With focus moved away,
    // the same action takes the zoom from 100 to 150.
    EXPECT_EQ(f.parts->zoom, 100);
    f.plain->setFocus();
    actions[4]->trigger();
    EXPECT_EQ(f.parts->zoom, 150);
    actions[5]->trigger();
    // No panel is open, so the first trigger clears the selection instead.
    EXPECT_EQ(f.store->selection(), EditorSelection::none());
    actions[5]->trigger(); // nothing left to close
    // Neither trigger asked the parts to close a panel, because hasActivePanel was false both
    // times.
    EXPECT_TRUE(f.parts->log.isEmpty());
}

TEST(EditorCommands, BoundKeysReachTheActionsBeforeTheFocusedWidget)
{
    CommandsFixture f;
    // Watches the window's root widget, while the events below go to its children, so a bound key
    // has to be caught on its way to the focused widget.
    f.commands->takeKeysFirst(f.root.get());
    for (QAction* action : f.commands->keyCommands())
        f.root->addAction(action);
    const auto overrideTaken = [](QWidget* target, Qt::Key key) {
        QKeyEvent event(QEvent::ShortcutOverride, key, Qt::NoModifier);
        // Qt events start out accepted. Without this the check would report a key as taken even
        // when nothing had claimed it.
        event.ignore();
        // Sending is synchronous, so the accepted flag is final when the call returns.
        QCoreApplication::sendEvent(target, &event);
        return event.isAccepted();
    };
    EXPECT_TRUE(overrideTaken(f.plain, Qt::Key_Escape));
    EXPECT_FALSE(overrideTaken(f.plain, Qt::Key_A));
    f.field->setFocus();
    // The field keeps Escape (and its own arrows, which it takes itself).
    EXPECT_FALSE(overrideTaken(f.field, Qt::Key_Escape));
}

TEST(EditorCommands, WithoutBindingsTheEditorTakesNoKeys)
{
    // The empty list replaces the default bindings.
    CommandsFixture f(smallEdit(), {});
    EXPECT_TRUE(f.commands->keyCommands().empty());
    EXPECT_FALSE(f.commands->takesShortcutOverride(QKeyEvent(QEvent::ShortcutOverride, Qt::Key_Left, Qt::NoModifier)));
}

TEST(EditorCommands, StepsStayWithinTheEdit)
{
    struct Case {
        EditorCommand command;
        double from;
        double to;
    };
    // The edit ends at 6, so a jump from 5.5 stops there and not at 6.5, and one from 0.4 stops at
    // 0. A step is a thirtieth of a second, and a step back from 0 stays put.
    for (const Case& c : {Case{EditorCommand::jumpBackward, 0.4, 0}, Case{EditorCommand::jumpForward, 5.5, 6},
                          Case{EditorCommand::stepForward, 3, 3 + 1.0 / 30}, Case{EditorCommand::stepBackward, 0, 0}}) {
        CommandsFixture f;
        f.parts->playhead = c.from;
        // A drag is left open on purpose, to see that a command settles it before moving the
        // playhead.
        const InteractiveChange drag = f.store->beginInteractiveChange();
        f.store->updateInteractiveChange(drag, volumeOf(clipA, 0.5));
        f.commands->perform(c.command);
        EXPECT_FALSE(f.store->isOpen(drag)); // committed first
        EXPECT_DOUBLE_EQ(f.parts->playhead, c.to);
        // Playback stops before the seek, so it can't carry the playhead on from the target.
        EXPECT_EQ(f.parts->log.first(), QStringLiteral("stop"));
        EXPECT_EQ(f.parts->log.size(), 3); // stop, seek to the target, seek to where the playhead stands
    }
}

TEST(EditorCommands, RunsTheToolbarsToolsAndReportsToggles)
{
    CommandsFixture f;
    // The command runs the toolbar's own Split tool, and it is that tool's closure that writes the
    // log entry.
    f.commands->perform(EditorCommand::split);
    f.commands->perform(EditorCommand::delete_); // not offered: nothing
    EXPECT_EQ(f.parts->log, QStringList{"split"});

    // No platform is chosen yet, so Off is the one that counts as on. The three states come from a
    // single value, which is why picking another platform below turns this one off.
    EXPECT_EQ(f.commands->state(EditorCommand::safeZoneOff), EditorCommands::State::on);
    f.commands->perform(EditorCommand::safeZoneInstagram);
    EXPECT_EQ(f.parts->platform, SafeZone::Platform::reels);
    EXPECT_EQ(f.commands->state(EditorCommand::safeZoneOff), EditorCommands::State::off);
    EXPECT_EQ(f.commands->state(EditorCommand::safeZoneInstagram), EditorCommands::State::on);
    EXPECT_EQ(f.commands->state(EditorCommand::safeZoneTikTok), EditorCommands::State::off);
    f.commands->perform(EditorCommand::toggleShowCuts);
    EXPECT_EQ(f.commands->state(EditorCommand::toggleShowCuts), EditorCommands::State::on);
    // Play has no on or off to show in a menu, so it gives no state, which is different from
    // reporting off.
    EXPECT_EQ(f.commands->state(EditorCommand::playPause), std::nullopt);
    f.parts->safeZones = false;
    f.parts->showCuts = false;
    // Once a feature is absent its toggles lose their state too, though a platform is still set in
    // the fake.
    EXPECT_EQ(f.commands->state(EditorCommand::safeZoneOff), std::nullopt);
    EXPECT_EQ(f.commands->state(EditorCommand::toggleShowCuts), std::nullopt);

    f.parts->activePanel = true;
    f.commands->perform(EditorCommand::closePanel);
    EXPECT_EQ(f.parts->log.last(), QStringLiteral("closePanel"));
    // With a panel open the command closes just that and keeps the selection; clearing the
    // selection takes a further call with no panel open.
    EXPECT_EQ(f.store->selection(), EditorSelection::clip(clipA));
}

TEST(EditorCommands, SelectAllPicksTheSelectableClips)
{
    CommandsFixture f;
    EXPECT_TRUE(f.commands->canSelectAll());
    f.commands->selectAll();
    EXPECT_EQ(f.store->selection(), EditorSelection::clips({clipA, clipB}));
    // Selecting everything also stops playback, and that is the only call into the parts that gets
    // logged.
    EXPECT_EQ(f.parts->log, QStringList{"stop"});
    // With nothing left to pick, the command is no longer offered.
    f.parts->selectable.clear();
    EXPECT_FALSE(f.commands->canSelectAll());
}

TEST(EditorCommands, MenuValuesMustBeExact)
{
    EXPECT_EQ(editorCommandFromRawValue(QStringLiteral("split")), EditorCommand::split);
    // The match takes no liberties: a trailing space or a capital letter is refused, and so is the
    // C++ name delete_, whose raw value has no underscore.
    for (const char* raw : {"split ", "Split", "", "delete_"})
        EXPECT_EQ(editorCommandFromRawValue(QString::fromLatin1(raw)), std::nullopt) << raw;
}

} // namespace
} // namespace YDVideoEditor::test
