// The editor window's host screen: what each phase shows, the one editor it embeds,
// Try Again and Cancel, the re-cut ids it shares, and the notices it shows.
#include "Pellora/editor-host/EditorHostViewController.h"
#include "Pellora/editor-host/EditorUpdateView.h"
#include "Pellora/windows/EditorSceneDelegate.h"
#include "Pellora/windows/MacAppCommands.h"
#include "Pellora/windows/MacMenus.h"
#include "Pellora/relink/RelinkPrompt.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "YDVideoEditor/store/look/EditorToolbar.h"
#include "YDVideoEditor/store/look/EditorTopBar.h"
#include "YDVideoEditor/store/EditorSaving.h"
#include "YDVideoEditor/store/EditorStore.h"
#include "YDVideoEditor/panels/TextsAndImages.h"
#include "YDVideoEditor/playback/EditorPlayback.h"
#include "YDVideoEditor/screen/EditorCommands.h"
#include "YDVideoEditor/host/EditorButton.h"
#include "YDVideoEditor/timeline/TimelineView.h"
#include "YDVideoEditor/testing/FolderMediaProvider.h"
#include "platform/media/testing/TestMedia.h"
#include "platform/ui/desktop/CommandRouter.h"
#include "platform/ui/desktop/MenuModel.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>

using namespace Pellora;
using namespace ui::test;
using YDAutoEdits::EditorHostViewModel;
using Phase = EditorHostViewModel::Phase;

// The shortcut map's entry for a key press, as Qt's own test library reaches it.
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* object, ulong timestamp, int key, Qt::KeyboardModifiers modifiers,
                                               const QString& text, bool autorepeat, ushort count);

namespace {

// Answers the view model's routing calls without showing a screen. The coroutines co_return
// without awaiting anything, so a picker comes back empty-handed at once and no test waits on one.
// Closing and opening the next edit are recorded instead of carried out.
class CountingRouter final : public YDAutoEdits::EditorHostRouting {
public:
    void closeEditor() override { ++closes; }
    runtime::Task<std::vector<QString>> pickMainTrackClips(QSet<QString>, std::optional<QString>) override { co_return std::vector<QString>{}; }
    runtime::Task<std::optional<QString>> pickLayerVideo(QSet<QString>, std::optional<QString>) override { co_return std::nullopt; }
    runtime::Task<std::optional<QString>> pickOverlayImage(QString) override { co_return std::nullopt; }
    runtime::Task<std::optional<QString>> makeOverlay(QString) override { co_return std::nullopt; }
    runtime::Task<std::optional<QString>> pickReplacementTake(YDVideoEditor::ClipReplacement) override { co_return std::nullopt; }
    runtime::Task<std::optional<QUrl>> pickFontFile() override { co_return std::nullopt; }
    // The callback is dropped, so a rename that goes through the router ends here and the title
    // stays as it was.
    void askNewName(QString, std::function<void(QString)>) override {}
    // Says yes to restoring a draft, so an editor that asks while opening goes on without a person
    // to answer.
    runtime::Task<bool> askRestoreDraft(QDateTime, bool) override { co_return true; }
    void showFeedback(PelloraCore::FeedbackEdit, QImage) override {}
    void startRecut(PelloraCore::Edit) override {}
    void openNext(QString editId) override { opened.push_back(editId); }
    void showSavedFile(QUrl) override {}
    runtime::Task<YDVideoEditor::EditorOriginalsAnswer> findOriginals(std::vector<QString>,
                                                                     YDVideoEditor::EditorOriginalsMoment) override
    {
        co_return YDVideoEditor::EditorOriginalsAnswer::stay;
    }

    int closes = 0;
    std::vector<QString> opened;
};

// GoogleTest builds a new fixture for each test, so the counters start at zero and the re-cut ids
// start empty. What leaks from one test to the next is process-wide: the system settings and the
// router's last responder, which tests that change them put back at their end.
struct HostFixture : ::testing::Test {
    std::shared_ptr<CountingRouter> router = std::make_shared<CountingRouter>();
    std::shared_ptr<EditorHostViewModel> model;
    std::shared_ptr<YDAutoEdits::EditorRecuts> recuts = std::make_shared<YDAutoEdits::EditorRecuts>();
    std::shared_ptr<OpenRecuts> openRecuts = std::make_shared<OpenRecuts>();
    std::shared_ptr<YDDesignSystem::ThemeProvider> provider = PelloraUI::PelloraPalette::provider(YDDesignSystem::AppTheme::system);
    ui::Window window;
    // Set by make and null before it. The fixture does not delete it; the window receives it as
    // its root view controller.
    EditorHostViewController* host = nullptr;
    // Counts runs of the model's load. Starting the model makes the first, so a test of a second
    // load expects 2.
    int loads = 0;

    // Call once, before set or any use of the host. The defaults describe a host with no updater,
    // no way to find originals and no media; a test replaces just the part it is about.
    void make(std::function<void()> update = {},
              std::shared_ptr<OriginalsFinding> finding = std::make_shared<NoOriginalsFinding>(),
              std::shared_ptr<YDVideoEditorCore::EditorMediaProviding> media = nullptr)
    {
        model = std::make_shared<EditorHostViewModel>("5A0D3E8C-1F2B-4C3D-9E8F-0A1B2C3D4E5F",
                                                      EditorHostViewModel::Dependencies{.update = std::move(update)}, router);
        // Replaced before start, so the first load is already the counted one. The task finishes
        // without touching the state, which leaves the phase wholly to set; a real load could move
        // it in the middle of a check.
        model->load = [this] {
            ++loads;
            return runtime::spawnOnMain([]() -> runtime::Task<void> { co_return; });
        };
        EditorHostViewController::Tools tools;
        tools.originalsFinding = std::move(finding);
        tools.media = std::move(media);
        tools.access = std::make_shared<runtime::CurrentValueSubject<PelloraEditor::Access>>(PelloraEditor::access(true, false));
        host = new EditorHostViewController(model, recuts, openRecuts, tools, YDDesignSystem::ComponentTheme(provider),
                                            YDDesignSystem::ComponentTheme(PelloraUI::PelloraPalette::lightProvider()));
        window.setRootViewController(host);
        // The window is shown before the model starts, so the first phase lands on a host that is
        // already on screen and has a size to lay out in.
        showWindow(&window, QSize(900, 640));
        model->start();
        drainEvents();
    }

    // Sends a copy of the current state with three fields replaced, as the model would. The flag
    // and title fall back to their defaults on each call: after set(failed, true), a plain
    // set(gettingReady(3)) clears canRetry and the title is "Launch cut" again.
    void set(Phase phase, bool canRetry = false, QString title = "Launch cut")
    {
        auto state = model->state.value();
        state.phase = std::move(phase);
        state.canRetry = canRetry;
        state.title = std::move(title);
        model->state.send(state);
        // The first drain lets the host react to the state and swap its views. Layout is then
        // requested and drained separately, so that taps at a button's centre and screenshots use
        // the final geometry.
        drainEvents();
        window.setNeedsLayout();
        drainEvents();
    }

    // isVisibleTo follows the parents up to the window, so a button inside a hidden column counts
    // as not shown even if it was not hidden itself. A null widget also counts as not shown, which
    // covers a view that was not made.
    bool shown(QWidget* widget) const { return widget && widget->isVisibleTo(&window); }

    // The window with the editor window's menu bar, opening an edit of two 2 s clips of
    // small movies written into `folder`; the edit.
    QMenuBar* bar = nullptr;
    // The item of the menu bar with that title.
    QAction* menuItem(const QString& title) const
    {
        // Needs the bar that openTwoClipEditor installs. Titles must match exactly, including the
        // single "…" character of "Export…". An entry that opens a submenu is passed over, the
        // first match wins, and no match gives null.
        for (QMenu* menu : bar->findChildren<QMenu*>())
            for (QAction* each : menu->actions())
                if (each->text() == title && !each->menu())
                    return each;
        return nullptr;
    }
    // Returns as soon as the ready phase is sent, not when the editor has opened, so callers wait
    // for hasOpened before using it. The folder must live as long as the editor reads from it,
    // because QTemporaryDir removes its files when destroyed.
    YDVideoEditModel::EditProject openTwoClipEditor(const QTemporaryDir& folder)
    {
        auto media = std::make_shared<YDVideoEditor::testing::FolderMediaProvider>(folder.path());
        // The source ids are fixed and name the movie files, while the clip ids are made anew on
        // each run. Tests therefore take clip ids from the returned project.
        const QUuid first = QUuid::fromString(QStringLiteral("{6d1c3c8e-0b7a-4c1e-9a55-3f0f0e2a1b01}"));
        const QUuid second = QUuid::fromString(QStringLiteral("{6d1c3c8e-0b7a-4c1e-9a55-3f0f0e2a1b02}"));
        YDVideoEditModel::EditProject project;
        std::vector<YDVideoEditModel::EditClip> clips;
        for (const QUuid& source : {first, second}) {
            // The movie is written before the editor exists, so the file is there when the
            // provider is first asked for it. Its two seconds of sound match the clip's range from
            // 0 to 2.
            media::testing::writeTestMedia(media->pathFor(source), {.width = 180, .height = 320, .frameCount = 60, .audioSeconds = 2});
            clips.push_back(YDVideoEditModel::EditClip{.id = QUuid::createUuid(), .source = source, .inPoint = 0, .outPoint = 2});
        }
        project.clips = YDVideoEditModel::SharedList<YDVideoEditModel::EditClip>(std::move(clips));
        make({}, std::make_shared<NoOriginalsFinding>(), media);
        // The bar is built for this host, so it has to come after make. It is in place before the
        // ready phase brings the editor in.
        bar = MacMenus::installEditor(&window, host);
        EditorHostViewModel::Setup setup;
        setup.project = project;
        set(Phase::ready(setup));
        return project;
    }
};

// A default setup is enough for the host to embed an editor, so tests of the host itself need no
// movie files.
EditorHostViewModel::Setup emptySetup()
{
    return {};
}

} // namespace

TEST_F(HostFixture, EachPhaseShowsItsStatus)
{
    make();
    // One row of the table: the phase and retry flag to send, then the words and the controls
    // expected on screen.
    struct Case {
        const char* name;
        Phase phase;
        bool canRetry;
        QString message;
        bool spinner, cancel, tryAgain, close, update;
    };
    // The rows for 1, 2 and 0 takes pin the plural: just 1 reads "take", and 0 reads "takes" like
    // 2. The two failed rows differ in canRetry, which brings Try Again and leaves Close as it is.
    // Cancel and Close do not appear together in any row.
    const std::vector<Case> cases{
        {"loading", Phase::loading(), false, "Opening your edit…", true, false, false, true, false},
        {"one take", Phase::gettingReady(1), false, "Getting your take ready…", true, true, false, false, false},
        {"two takes", Phase::gettingReady(2), false, "Getting your takes ready…", true, true, false, false, false},
        {"no takes", Phase::gettingReady(0), false, "Getting your takes ready…", true, true, false, false, false},
        {"failed", Phase::failed("That edit is gone."), false, "That edit is gone.", false, false, false, true, false},
        {"failed, retry", Phase::failed("No connection."), true, "No connection.", false, false, true, true, false},
        {"newer", Phase::needsUpdate("Saved by a newer version."), false, "", false, false, false, false, true},
    };
    // One host goes through the rows in order, so each row also checks that the controls of the
    // row before have gone, such as the spinner after getting ready.
    for (const Case& c : cases) {
        set(c.phase, c.canRetry);
        // The update view takes the place of the whole status column. The message and spinner are
        // then not compared, which is why that row's message can be empty.
        const bool update = c.phase.kind == Phase::Kind::needsUpdate;
        EXPECT_EQ(shown(host->statusColumn()), !update) << c.name;
        if (!update) {
            EXPECT_EQ(host->message()->text(), c.message) << c.name;
            EXPECT_EQ(shown(host->spinner()), c.spinner) << c.name;
        }
        EXPECT_EQ(shown(host->cancelButton()), c.cancel) << c.name;
        EXPECT_EQ(shown(host->tryAgainButton()), c.tryAgain) << c.name;
        EXPECT_EQ(shown(host->closeButton()), c.close) << c.name;
        EXPECT_EQ(shown(host->updateView()), c.update) << c.name;
    }
    // No updater runs: the update view has no update button.
    EXPECT_FALSE(shown(host->updateView()->updateButton()));
    // The model is still in the last row's phase here, so the update view holds the words sent
    // with it.
    EXPECT_EQ(host->updateView()->message()->text(), "Saved by a newer version.");
    EXPECT_EQ(host->cancelButton()->objectName(), "editor.cancelWaiting");
    EXPECT_EQ(host->tryAgainButton()->objectName(), "editor.tryAgain");
}

TEST_F(HostFixture, AnUpdaterShowsTheUpdateButtonAndRunsIt)
{
    int updates = 0;
    // A non-empty update function is what gives the update view its button; the test before this
    // one passes none and sees no button.
    make([&] { ++updates; });
    set(Phase::needsUpdate("Saved by a newer version."));
    ASSERT_TRUE(shown(host->updateView()->updateButton()));
    // The tap point is in the button's own coordinates, hence the centre of its rect.
    tap(host->updateView()->updateButton(), QPointF(host->updateView()->updateButton()->rect().center()));
    drainEvents();
    EXPECT_EQ(updates, 1);
}

TEST_F(HostFixture, TryAgainLoadsAgainOnceAndCancelCloses)
{
    make();
    // This is the load made by start, the baseline for the count of 2 below.
    ASSERT_EQ(loads, 1);
    set(Phase::failed("No connection."), true);
    tap(host->tryAgainButton(), QPointF(host->tryAgainButton()->rect().center()));
    drainEvents();
    EXPECT_EQ(loads, 2);
    // The counted load changes no state, so it is the retry itself that has gone back to loading
    // and cleared the flag. That hides the button, and a second tap cannot start another load.
    EXPECT_EQ(model->state.value().phase.kind, Phase::Kind::loading);
    EXPECT_FALSE(model->state.value().canRetry);
    EXPECT_FALSE(shown(host->tryAgainButton()));

    set(Phase::gettingReady(3));
    tap(host->cancelButton(), QPointF(host->cancelButton()->rect().center()));
    drainEvents();
    // Cancel goes through the model, which marks itself closed, and reaches the router exactly
    // once.
    EXPECT_EQ(router->closes, 1);
    EXPECT_TRUE(model->isClosed());
}

TEST_F(HostFixture, ASecondReadyMakesNoSecondEditorAndReduceMotionShowsItAtOnce)
{
    // The setting holds for the whole process, so it is set before the host is made and put back
    // at the end of the test.
    ui::updateSystemSettings([](ui::SystemSettings& s) { s.reduceMotion = true; });
    make();
    // Re-cut work arrives while there is no editor yet, so the host has to accept it before it has
    // anywhere to show it.
    recuts->work.send(YDVideoEditor::EditorHostWork{.title = "Cutting a new version…"});
    drainEvents();
    set(Phase::ready(emptySetup()));
    // A QPointer turns null when its object is deleted. If the second ready phase replaced the
    // editor, the comparison below would fail instead of reading a dangling pointer.
    QPointer<YDVideoEditor::VideoEditorViewController> first = host->editor();
    ASSERT_TRUE(first);
    auto* editorView = dynamic_cast<ui::View*>(first->view());
    ASSERT_TRUE(editorView);
    // Read straight after the phase change, with no wait for an animation: under Reduce Motion the
    // editor has to be fully opaque already.
    EXPECT_EQ(editorView->alpha(), 1.0);
    EXPECT_FALSE(shown(host->statusColumn()));
    EXPECT_FALSE(shown(host->closeButton()));
    EXPECT_EQ(first->title(), QStringLiteral("Launch cut"));
    // The configuration the editor got.
    const auto& config = first->configuration();
    EXPECT_TRUE(config.hiddenFeatures.contains(YDVideoEditModel::VideoEditorFeatures::replaceClip));
    EXPECT_EQ(config.features, PelloraEditor::allFeatures());
    EXPECT_EQ(config.deviceWords, YDPlatformInterface::DeviceWords::mac);
    ASSERT_TRUE(config.cloudCopies);
    EXPECT_EQ(config.cloudCopies->maxResolution, YDVideoEditModel::ExportSettings::Resolution::p720);
    // The default NoOriginalsFinding is in use, so a take nobody has seen cannot be found.
    EXPECT_FALSE(config.cloudCopies->isFindable(QUuid::createUuid()));
    EXPECT_EQ(config.cloudCopies->note(2), "2 takes play from their 720p copies, so exports are 720p.");
    // Pins the number of key commands handed to the editor; adding or removing one means changing
    // this count.
    EXPECT_EQ(config.keyCommands.size(), 7u);

    // The group name makes this setup differ from the first, so the host sees a changed ready
    // phase and not a repeat. The title is still expected to follow the state.
    EditorHostViewModel::Setup other;
    other.groupName = "another";
    set(Phase::ready(other), false, "Renamed");
    EXPECT_EQ(host->editor(), first.data());
    // Counting the host's direct children catches a second editor that was embedded but is not the
    // one editor() returns.
    int editors = 0;
    for (QObject* child : host->children())
        if (dynamic_cast<YDVideoEditor::VideoEditorViewController*>(child))
            ++editors;
    EXPECT_EQ(editors, 1);
    EXPECT_EQ(first->title(), QStringLiteral("Renamed"));
    ui::updateSystemSettings([](ui::SystemSettings& s) { s.reduceMotion = false; });
}

TEST_F(HostFixture, ReCutsAreSharedLowerCasedWhileTheWindowIsOpen)
{
    make();
    // One id comes with capitals and one without, and both must end up lower case in the shared
    // set, so that the same edit cannot be listed under two spellings.
    host->followNewRecuts({"AAAA0000-1F2B-4C3D-9E8F-0A1B2C3D4E5F", "bbbb0000-1f2b-4c3d-9e8f-0a1b2c3d4e5f"}, false);
    drainEvents();
    EXPECT_EQ(openRecuts->editIds, (QSet<QString>{"aaaa0000-1f2b-4c3d-9e8f-0a1b2c3d4e5f", "bbbb0000-1f2b-4c3d-9e8f-0a1b2c3d4e5f"}));
    ASSERT_TRUE(host->toaster()->showing());
    EXPECT_EQ(host->toaster()->showing()->label()->text(),
              QStringLiteral("Cutting a new version. Keep editing; we’ll tell you when it’s ready."));

    // The set is shared between windows. An id from elsewhere is put in to show that closing takes
    // out this window's two ids and leaves the rest; clearing the set would fail here.
    openRecuts->editIds.insert("someone-else");
    host->windowClosed();
    EXPECT_EQ(openRecuts->editIds, QSet<QString>{"someone-else"});
}

TEST_F(HostFixture, ReCutNewsAndNoticesShowAsToasts)
{
    make();
    PelloraCore::Edit edit;
    edit.id = "cccc0000-1f2b-4c3d-9e8f-0a1b2c3d4e5f";
    edit.name = "Shorter cut";
    // Re-cut news comes through the recuts object and notices through the model, yet both end up
    // in the same toaster.
    recuts->events.send({.kind = YDAutoEdits::EditorRecuts::Event::Kind::ready, .edit = edit});
    drainEvents();
    ASSERT_TRUE(host->toaster()->showing());
    EXPECT_EQ(host->toaster()->showing()->label()->text(), QStringLiteral("“Shorter cut” is ready"));
    // Asserted, not expected, because the next line reads through the button.
    ASSERT_TRUE(host->toaster()->showing()->actionButton());
    EXPECT_EQ(host->toaster()->showing()->actionButton()->title(), QStringLiteral("Open"));

    model->notices.send({.words = "Saved.", .tone = YDAutoEdits::EditorNoticeTone::success, .offersUpdate = true});
    drainEvents();
    // The notice is the toast now showing although the re-cut's toast was not dismissed, so a
    // newer message does not wait behind an older one. Its button comes from offersUpdate.
    EXPECT_EQ(host->toaster()->showing()->label()->text(), QStringLiteral("Saved."));
    ASSERT_TRUE(host->toaster()->showing()->actionButton());
    EXPECT_EQ(host->toaster()->showing()->actionButton()->title(), QStringLiteral("Update"));
}

// The editor window's menu bar as the editor answers it through the window's chain:
// Undo and Redo follow its history, Delete its selection, Select All its clips, each by
// the menu and by the item's keys; Cut, Copy and Paste have no target in the editor and
// Hide Sidebar belongs to the main window.
TEST_F(HostFixture, TheEditorWindowsMenuItemsFollowTheEditor)
{
    QTemporaryDir folder;
    const YDVideoEditModel::EditProject project = openTwoClipEditor(folder);
    ASSERT_TRUE(runUntil([&] { return host->editor() && host->editor()->hasOpened(); }, std::chrono::seconds(30)));
    YDVideoEditor::VideoEditorViewController* editor = host->editor();

    const auto action = [&](const QString& title) { return menuItem(title); };
    // Asks the command router, starting from the window, and not the QAction, whose own enabled
    // flag may lag behind the editor. The item's object name serves as the command's id. A missing
    // item fails the test and reads as disabled, since ASSERT cannot be used in a lambda that
    // returns a value.
    const auto enabled = [&](const QString& title) {
        QAction* item = action(title);
        EXPECT_TRUE(item) << title.toStdString();
        return item && ui::CommandRouter::state({.action = item->objectName(), .data = item->data()}, &window).enabled;
    };
    // Keys go through the shortcut map, as a key pressed in the window does.
    window.activateWindow();
    // Qt matches a window's shortcuts while that window is active, so keys sent before it has the
    // focus would find no match.
    ASSERT_TRUE(runUntil([&] { return QGuiApplication::focusWindow() == window.windowHandle(); }));
    // Sends Z with the given modifiers and expects the shortcut map to take it. With no focus
    // widget the key goes to the window itself.
    const auto press = [&](Qt::KeyboardModifiers modifiers) {
        QWidget* focus = window.focusWidget() ? window.focusWidget() : &window;
        EXPECT_TRUE(qt_sendShortcutOverrideEvent(focus, 0, Qt::Key_Z, modifiers, QString(), false, 1));
        drainEvents();
    };
    // Triggering a disabled QAction does nothing, so the bar is settled first and the item has the
    // editor's current state when it is triggered.
    const auto choose = [&](const QString& title) {
        ui::MenuModel::settle(bar);
        action(title)->trigger();
        drainEvents();
    };
    const auto clipCount = [&] { return editor->store().stored().clips.size(); };

    // A step to run, then the clip count and the four enabled states expected after it.
    struct Row {
        const char* moment;
        std::function<void()> step;
        std::size_t clips;
        bool undo, redo, deletes, selectsAll;
    };
    // The rows form one story and cannot be reordered. Two clips are there; the second is selected
    // and deleted, leaving 1 with Undo on; Ctrl+Z brings back 2 and turns Redo on; Ctrl+Shift+Z
    // goes to 1 again. Delete is on in the second row alone, so undoing restores the clip but not
    // its selection.
    const Row rows[] = {
        {"opened", [] {}, 2, false, false, false, true},
        {"a clip selected", [&] { editor->store().select(YDVideoEditor::EditorSelection::clip(project.clips[1].id)); drainEvents(); }, 2,
         false, false, true, true},
        {"deleted from the menu", [&] { choose("Delete"); }, 1, true, false, false, true},
        {"undone by Ctrl+Z", [&] { press(Qt::ControlModifier); }, 2, false, true, false, true},
        {"redone by Ctrl+Shift+Z", [&] { press(Qt::ControlModifier | Qt::ShiftModifier); }, 1, true, false, false, true},
        {"undone from the menu", [&] { choose("Undo"); }, 2, false, true, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.moment);
        row.step();
        EXPECT_EQ(clipCount(), row.clips);
        EXPECT_EQ(enabled("Undo"), row.undo);
        EXPECT_EQ(enabled("Redo"), row.redo);
        EXPECT_EQ(enabled("Delete"), row.deletes);
        EXPECT_EQ(enabled("Select All"), row.selectsAll);
        for (const char* never : {"Cut", "Copy", "Paste", "Hide Sidebar"})
            EXPECT_FALSE(enabled(never)) << never;
        EXPECT_TRUE(enabled("Export…"));
    }
    // The last row ended with both clips back. The selection is compared with the ids from the
    // original project, so undo must also have kept the deleted clip's id.
    choose("Select All");
    EXPECT_EQ(editor->store().selection(), YDVideoEditor::EditorSelection::clips({project.clips[0].id, project.clips[1].id}));

    // The editor's own items of the View and Video menus and Rename answer too, and run
    // their commands.
    editor->store().select(YDVideoEditor::EditorSelection::none());
    // With nothing selected, the items below have to answer for the editor as a whole and not for
    // a clip.
    drainEvents();
    for (const char* live : {"Zoom In", "Zoom Out", "Play/Pause", "Rename"})
        EXPECT_TRUE(enabled(live)) << live;
    const double zoom = editor->timeline()->pointsPerSecond;
    choose("Zoom In");
    const double zoomedIn = editor->timeline()->pointsPerSecond;
    EXPECT_GT(zoomedIn, zoom);
    // Zooming out is compared with the zoomed-in scale and not the first one, so the two steps
    // need not cancel out exactly.
    choose("Zoom Out");
    EXPECT_LT(editor->timeline()->pointsPerSecond, zoomedIn);

    // The editor with a clip selected (its tools in the toolbar), at the default and the
    // largest text size.
    editor->store().select(YDVideoEditor::EditorSelection::clip(project.clips[0].id));
    for (const auto size : {ui::ContentSizeCategory::large, ui::ContentSizeCategory::accessibilityExtraExtraExtraLarge}) {
        // The text size changes for the whole process. Its effects are let through first, then a
        // new layout is requested and let through, so the pictures show settled text.
        ui::updateSystemSettings([size](ui::SystemSettings& settings) { settings.textSize = size; });
        drainEvents(6);
        window.setNeedsLayout();
        drainEvents(6);
        const QString name = size == ui::ContentSizeCategory::large ? "default" : "largest";
        saveScreenshot(window.grab().toImage(), "editor-" + name + "-text");
        saveScreenshot(editor->toolsBar()->grab().toImage(), "editor-toolbar-" + name + "-text");
        saveScreenshot(editor->topBar()->grab().toImage(), "editor-topbar-" + name + "-text");
    }
    // Large is the default size, put back for the tests that follow.
    ui::updateSystemSettings([](ui::SystemSettings& settings) { settings.textSize = ui::ContentSizeCategory::large; });
}

// With unsaved changes, File › Close Window and its key Ctrl+W reach the application's
// commands, which hand the close to the editor: its prompt asks and the window stays
// (Keep editing keeps it open); Ctrl+S, the File menu's Save, saves as the top bar does.
TEST_F(HostFixture, CloseWindowAsksTheEditorFirstAndCtrlSSaves)
{
    QTemporaryDir folder;
    const YDVideoEditModel::EditProject project = openTwoClipEditor(folder);
    ASSERT_TRUE(runUntil([&] { return host->editor() && host->editor()->hasOpened(); }, std::chrono::seconds(30)));
    YDVideoEditor::VideoEditorViewController* editor = host->editor();
    // Besides the theme, just the two parts that closing needs are given: which window is in
    // front, and the scene delegate's check that may ask first. A test of other commands would
    // have to fill in more.
    auto commands = std::make_shared<MacAppCommands>(MacAppCommands::Dependencies{
        .session = nullptr,
        .accountSignOut = {},
        .updates = {},
        .theme = PelloraUI::ComponentTheme(PelloraUI::PelloraPalette::provider(YDDesignSystem::AppTheme::light)),
        .screens = nullptr,
        .libraryShell = nullptr,
        .frontWindow = [this] { return &window; },
        .windows = nullptr,
        .sessionOf = nullptr,
        .asksBeforeClosing = &EditorSceneDelegate::asksBeforeClosing,
        .supportPage = {},
    });
    // Commands that nothing in the window's chain takes end up at the last responder. It is shared
    // by the process, so the end of the test clears it.
    ui::CommandRouter::setLastResponder(commands);
    window.activateWindow();
    ASSERT_TRUE(runUntil([&] { return QGuiApplication::focusWindow() == window.windowHandle(); }));
    const auto item = [&](const QString& title) { return menuItem(title); };
    // Returns whether the shortcut map took the key and leaves the expectation to the caller.
    const auto key = [&](Qt::Key key) {
        QWidget* focus = window.focusWidget() ? window.focusWidget() : &window;
        return qt_sendShortcutOverrideEvent(focus, 0, key, Qt::ControlModifier, QString(), false, 1);
    };
    // Looked up again on each call, because the prompt comes and goes: null means that nothing is
    // being asked.
    const auto prompt = [&] { return editor->saving()->unsavedChangesPrompt(); };

    editor->store().select(YDVideoEditor::EditorSelection::clip(project.clips[1].id));
    drainEvents();
    ui::MenuModel::settle(bar);
    item("Delete")->trigger();
    drainEvents();
    // Without an unsaved change there would be nothing to ask about, so the rest of the test
    // depends on this.
    ASSERT_FALSE(editor->saving()->isSaved());

    struct Path {
        const char* name;
        std::function<void()> close;
    };
    // The menu and the key are tried in turn on the same editor. Keep editing leaves the deletion
    // unsaved, so the second path has to ask again.
    const Path paths[] = {
        {"File › Close Window",
         [&] {
             ui::MenuModel::settle(bar);
             item("Close Window")->trigger();
         }},
        {"Ctrl+W", [&] { EXPECT_TRUE(key(Qt::Key_W)); }},
    };
    for (const Path& path : paths) {
        SCOPED_TRACE(path.name);
        path.close();
        // A prompt object alone is not enough; its view must be on screen before its button can be
        // tapped. viewIfLoaded looks without making the view.
        ASSERT_TRUE(runUntil([&] { return prompt() && prompt()->viewIfLoaded() && prompt()->viewIfLoaded()->isVisible(); }));
        EXPECT_TRUE(window.isVisible());
        // Still zero: while the question is open, the close must not have reached the router.
        EXPECT_EQ(router->closes, 0);
        saveScreenshot(window.grab().toImage(), "editor-close-asks");
        QWidget* keepEditing = nullptr;
        for (QWidget* each : window.findChildren<QWidget*>())
            if (each->objectName() == QLatin1String("editor.close.keepEditing") && each->isVisible())
                keepEditing = each;
        ASSERT_TRUE(keepEditing);
        tap(keepEditing, QRectF(keepEditing->rect()).center());
        ASSERT_TRUE(runUntil([&] { return !prompt(); }));
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(router->closes, 0);
        // The editor behind the prompt must still be usable, not just visible, after Keep editing.
        EXPECT_FALSE(editor->store().isDead());
    }

    // Save is the editor's while it is open, and Ctrl+S starts its save at once.
    ui::MenuModel::settle(bar);
    EXPECT_TRUE(ui::CommandRouter::state({.action = item("Save")->objectName()}, &window).enabled);
    // Nothing is drained between the key and the second check, so the save must begin within the
    // handling of the key itself. The wait after that is for it to finish.
    EXPECT_FALSE(editor->saving()->isSaving());
    EXPECT_TRUE(key(Qt::Key_S));
    EXPECT_TRUE(editor->saving()->isSaving());
    ASSERT_TRUE(runUntil([&] { return !editor->saving()->isSaving(); }));
    ui::CommandRouter::setLastResponder({});
}

// Space is the Play/Pause menu item's: it plays and pauses once wherever the focus is in
// the editor, the play button just clicked included, and a focused button does not take
// its release as a press of its own (a click on Play and then Space did nothing, and Undo
// focused undid); in a text field it is typed.
TEST_F(HostFixture, SpacePlaysAndPausesOnceWhereverTheFocusIsButInATextField)
{
    QTemporaryDir folder;
    const YDVideoEditModel::EditProject project = openTwoClipEditor(folder);
    ASSERT_TRUE(runUntil([&] { return host->editor() && host->editor()->hasOpened(); }, std::chrono::seconds(30)));
    YDVideoEditor::VideoEditorViewController* editor = host->editor();
    window.activateWindow();
    ASSERT_TRUE(runUntil([&] { return QGuiApplication::focusWindow() == window.windowHandle(); }));
    // As the window system delivers a key: the shortcut map first, else the press to the
    // focus widget; the release to the focus widget.
    const auto space = [&] {
        QWidget* focus = window.focusWidget() ? window.focusWidget() : &window;
        // The shortcut map has the first say, and the focus widget gets the press when the map
        // declines it. The release is sent either way, so a focused button can see a release whose
        // press it did not get, which is the case under test.
        if (!qt_sendShortcutOverrideEvent(focus, 0, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), false, 1)) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
            QCoreApplication::sendEvent(focus, &press);
        }
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        // The focus is read again, because handling the press may have moved it.
        QCoreApplication::sendEvent(window.focusWidget() ? window.focusWidget() : &window, &release);
        drainEvents();
    };
    const auto playing = [&] { return editor->playback()->isPlaying(); };
    // The toggle is called just while playing; on a paused editor it would start playback.
    const auto pause = [&] {
        if (playing())
            editor->playback()->togglePlayback();
        drainEvents();
    };
    // An undoable step, so that Undo can be focused.
    editor->applyChange([&](const YDVideoEditModel::EditProject& p) { return p.setVolume({project.clips[0].id}, 0.5); });
    drainEvents();
    ASSERT_TRUE(editor->store().history().canUndo());

    struct Case {
        const char* focus;
        std::function<void()> place;
    };
    // Each case puts the focus somewhere else before the same two presses of Space. The first also
    // proves that the click itself plays, then pauses again so that Space starts from rest.
    const Case cases[] = {
        {"the play button, just clicked",
         [&] {
             YDVideoEditor::EditorButton* play = editor->playButton();
             tap(play, QRectF(play->rect()).center());
             drainEvents();
             EXPECT_TRUE(playing()) << "the click played";
             pause();
             play->setFocus(Qt::MouseFocusReason);
         }},
        {"Undo", [&] { editor->undoButton()->setFocus(Qt::TabFocusReason); }},
        {"nothing", [&] {
             // With the focus cleared, the key goes to the window itself.
             if (QWidget* focus = window.focusWidget())
                 focus->clearFocus();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.focus);
        pause();
        c.place();
        drainEvents();
        const auto volume = editor->store().project().clips[0].volume;
        space();
        // If the release counted as a click as well, playback would toggle twice and end up
        // paused, so this catches a double press as well as a lost one.
        EXPECT_TRUE(playing()) << "one Space plays";
        space();
        EXPECT_FALSE(playing()) << "the next pauses";
        EXPECT_EQ(editor->store().project().clips[0].volume, volume) << "no button took Space as its press";
    }

    // Typing a text: Space is a space.
    pause();
    editor->textsAndImages()->addText();
    drainEvents();
    // The new text's panel holds its field.
    QWidget* field = nullptr;
    // The panel may be a window of its own, so the search covers all top-level widgets. A widget
    // that accepts input method text is taken to be the field; the first visible one wins.
    for (QWidget* top : QApplication::topLevelWidgets())
        for (QWidget* each : top->findChildren<QWidget*>())
            if (!field && each->isVisible() && each->inputMethodQuery(Qt::ImEnabled).toBool())
                field = each;
    ASSERT_NE(field, nullptr);
    field->activateWindow();
    field->setFocus(Qt::MouseFocusReason);
    // Waits until the editor's own commands see the text focus, not just Qt, because Space is
    // meant to go to typing from then on.
    ASSERT_TRUE(runUntil([&] { return editor->commands()->textInputHasFocus(); }));
    // Reads the text through the input method query, so the test does not depend on the field's
    // class. One Space must make it exactly one character longer.
    const QString typed = field->inputMethodQuery(Qt::ImSurroundingText).toString();
    space();
    EXPECT_FALSE(playing());
    EXPECT_EQ(field->inputMethodQuery(Qt::ImSurroundingText).toString().size(), typed.size() + 1) << "a space typed";
}

// The parameter is the appearance: true for dark, false for light.
class HostScreenshots : public HostFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(HostScreenshots, OpeningGettingReadyFailedNeedingAnUpdateAndReady)
{
    const bool dark = GetParam();
    ui::updateSystemSettings([dark](ui::SystemSettings& s) { s.darkAppearance = dark; });
    make();
    // Each entry is a file name part, the phase and its retry flag. Ready comes last, so the
    // status screens are taken before an editor is embedded.
    const std::vector<std::pair<QString, std::pair<Phase, bool>>> shots{
        {"opening", {Phase::loading(), false}},
        {"getting-ready", {Phase::gettingReady(3), false}},
        {"failed", {Phase::failed("Couldn’t open this edit. Check your connection and try again."), true}},
        // A document that cannot be read: no try again.
        {"unreadable", {Phase::failed("This version can't be opened."), false}},
        {"needs-update", {Phase::needsUpdate("This edit was saved with a newer version of Tovo AI."), false}},
        {"ready", {Phase::ready(emptySetup()), false}},
    };
    for (const auto& [name, phase] : shots) {
        set(phase.first, phase.second);
        const QImage image = window.grab().toImage();
        // The check is that something was drawn; how it looks is left to whoever opens the saved
        // pictures.
        EXPECT_FALSE(isBlank(image)) << name.toStdString();
        // For example, the failed phase in dark gives "editor-host-failed-dark".
        const QString file = QStringLiteral("editor-host-%1-%2").arg(name, dark ? "dark" : "light");
        saveScreenshot(image, file);
    }
    ui::updateSystemSettings([](ui::SystemSettings& s) { s.darkAppearance = false; });
}

// Two appearances of six phases each make twelve pictures.
INSTANTIATE_TEST_SUITE_P(Appearance, HostScreenshots, ::testing::Values(false, true));

TEST_F(HostFixture, TheRelinkPromptAnswersTheEditorsFindabilityByLowerCaseIdAndGivesItsRemedy)
{
    // Only the lower-case text of this take's id is away on a drive; any other spelling
    // would be an unknown clip with nothing to search by.
    const QUuid away = QUuid::fromString(QStringLiteral("{5A0D3E8C-1F2B-4C3D-9E8F-0A1B2C3D4E5F}"));
    // Keeps every id it is asked about, and compares with case. An id in capitals, or in the
    // braces that QUuid writes by default, would get notKept and so fail the test.
    class AwayOnArchive final : public OriginalBookmarking {
    public:
        void adopt(const QUrl&, const DAVuvuvoziz::OriginalFacts&, const QString&) override {}
        OriginalReach reach(const QString& clipId) override
        {
            asked.push_back(clipId);
            return clipId == QStringLiteral("5a0d3e8c-1f2b-4c3d-9e8f-0a1b2c3d4e5f")
                       ? OriginalReach::driveNotConnected("Archive")
                       : OriginalReach::notKept();
        }
        std::vector<QString> asked;
    };
    auto bookmarks = std::make_shared<AwayOnArchive>();
    make({}, makeRelinkPrompt(nullptr, bookmarks));
    set(Phase::ready(emptySetup()));
    ASSERT_TRUE(host->editor());
    // A reference into the editor's configuration, good for as long as the editor lives.
    const auto& copies = host->editor()->configuration().cloudCopies;
    ASSERT_TRUE(copies);
    EXPECT_EQ(copies->remedy, (YDVideoEditor::EditorCloudCopyRemedy{
                                  YDVideoEditor::EditorCloudCopyRemedy::FindOriginals{"Find Original Files…"}}));
    // A drive that is not connected still counts as findable, since the take is known to be on it;
    // the random id below gets notKept and does not.
    EXPECT_TRUE(copies->isFindable(away));
    EXPECT_FALSE(copies->isFindable(QUuid::createUuid()));
    // front() on an empty vector is undefined, so this has to stop the test first.
    ASSERT_FALSE(bookmarks->asked.empty());
    // The first id asked about is this take's, in lower case and without braces, so opening the
    // empty edit had asked about nothing.
    EXPECT_EQ(bookmarks->asked.front(), QStringLiteral("5a0d3e8c-1f2b-4c3d-9e8f-0a1b2c3d4e5f"));
}
