// The windows as scenes, through our own registry: one editor window per edit whatever
// the id's letter case, windows brought back without an edit closing, a session change
// closing the editors through their own close (drafts written first), the front window,
// and where windows are placed.

#include "Pellora/account/AccountSignOut.h"
#include "Pellora/desktop/windows/MacWindows.h"
#include "Pellora/tests/LibraryFixture.h"
#include "Pellora/windows/EditorSceneDelegate.h"
#include "Pellora/windows/EditorsBeforeQuit.h"
#include "PelloraCore/testing/FakeAccountAPI.h"

#include "PelloraUI/tokens/PelloraPalette.h"
#include "design-system/YDDesignSystem/ComponentTheme.h"
#include "platform/runtime/Subject.h"
#include "platform/runtime/testing/EventLoop.h"
#include "platform/runtime/testing/LogCapture.h"
#include "platform/ui/Traits.h"
#include "platform/ui/controls/TintColor.h"

#include <QCoreApplication>
#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTimer>

#include <map>

#include <gtest/gtest.h>

using namespace Pellora;

// Named: these test files share unity batches.
namespace windows {

namespace {

const QString edit = QStringLiteral("3f2a9c1e-7b4d-4e8a-9f10-2c3d4e5f6a7b");
const QString otherEdit = QStringLiteral("9b1d2c3e-4f5a-4b6c-8d7e-0f1a2b3c4d5e");

// An editor host that writes its draft (noted in `events`) a turn after it is asked to
// close, as a real editor finishing its last save would. Asked to close as its own close
// button asks, it notes "ask" and keeps who waits on a decline.
class FakeHost final : public ui::ViewController, public EditorHosting {
public:
    FakeHost(QString editId, std::vector<QString>& events) : editId_(std::move(editId)), events_(events) {}
    ui::ViewController* controller() override { return this; }
    void askToClose(std::function<void()> declined) override
    {
        events_.push_back(QStringLiteral("ask ") + editId_);
        declined_ = std::move(declined);
        asking_ = unsaved;
    }
    bool isAskingToSave() const override { return asking_; }
    bool hasUnsavedChanges() const override { return unsaved; }
    // The editor holds changes: a close asks to save them.
    bool unsaved = true;
    // The user chose Keep editing.
    void keepEditing()
    {
        if (declined_)
            declined_();
    }
    void closeEditor(std::function<void()> done) override
    {
        QTimer::singleShot(0, [this, done = std::move(done), guard = QPointer<FakeHost>(this)] {
            if (!guard)
                return;
            events_.push_back(QStringLiteral("draft ") + editId_);
            done();
        });
    }
    void shutDown() override { events_.push_back(QStringLiteral("shutDown ") + editId_); }

private:
    QString editId_;
    std::vector<QString>& events_;
    std::function<void()> declined_;
    bool asking_ = false;
};

class MainScene final : public WindowSceneDelegate {
public:
    Kind kind() const override { return Kind::main; }
    void willConnect(SceneSession& session) override
    {
        auto* window = new ui::Window;
        MacWindows::setUpMainWindow(window);
        session.window = window;
        window->show();
    }
};

class WindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sessions->set(PelloraCore::SessionState::signedIn(QStringLiteral("account-1")));
        scenes = std::make_shared<LiveSceneRequests>([this](const QString& configuration) -> std::unique_ptr<WindowSceneDelegate> {
            if (configuration == QStringLiteral("Editor"))
                return std::make_unique<EditorSceneDelegate>(
                    windows, *scenes, [this](const QString& editId) { return hosts[editId] = new FakeHost(editId, events); },
                    edits.publisher(), std::weak_ptr<PelloraUI::PelloraToaster>(), theme);
            if (configuration == QStringLiteral("Default Configuration"))
                return std::make_unique<MainScene>();
            return nullptr;
        });
        windows = std::make_shared<MacWindows>(scenes, sessions);
        windows->watch();
        scenes->request(std::nullopt, nullptr);
        runtime::test::drainEvents(3);
    }

    // Presents `edit` and answers its one editor window (none when it did not open).
    QWidget* openEditorWindow()
    {
        windows->presentEditor(edit, nullptr);
        runtime::test::drainEvents(3);
        if (scenes->editorWindows().size() != 1u)
            return nullptr;
        auto* session = scenes->session(scenes->editorWindows().front().sessionId);
        return session ? session->window : nullptr;
    }

    // The window of the edit's editor, and its scene's id.
    SceneSession* editorSession(const QString& editId) const
    {
        for (const auto& window : scenes->editorWindows())
            if (window.editId == editId)
                return scenes->session(window.sessionId);
        return nullptr;
    }

    int windowCount(const QString& editId) const
    {
        int count = 0;
        for (const auto& window : scenes->editorWindows())
            count += window.editId == editId ? 1 : 0;
        return count;
    }

    runtime::test::LogCapture log;
    std::vector<QString> events;
    std::map<QString, QPointer<FakeHost>> hosts;
    std::shared_ptr<PelloraCore::testing::FakeSessionClient> sessions =
        std::make_shared<PelloraCore::testing::FakeSessionClient>(PelloraCore::SessionState::signedOut());
    runtime::CurrentValueSubject<YDAutoEdits::EditsState> edits{YDAutoEdits::EditsState::initial()};
    std::shared_ptr<YDDesignSystem::ComponentTheme> theme = std::make_shared<YDDesignSystem::ComponentTheme>(
        PelloraUI::PelloraPalette::provider(YDDesignSystem::AppTheme::light));
    std::shared_ptr<LiveSceneRequests> scenes;
    std::shared_ptr<MacWindows> windows;
};

PelloraCore::Edit windowsTestEdit(const QString& id, const QString& name)
{
    PelloraCore::Edit made;
    made.id = id;
    made.name = name;
    return made;
}

} // namespace

TEST(EditIdTest, WindowsKeyOnTheLowerCaseUuidAndNothingElseIsAnEdit)
{
    struct Case {
        QString id;
        std::optional<QString> key;
    };
    const std::vector<Case> cases{
        {edit, edit},
        {edit.toUpper(), edit},
        {QStringLiteral("{") + edit + QStringLiteral("}"), std::nullopt},
        {QStringLiteral("not-an-edit"), std::nullopt},
        {QString(), std::nullopt},
        {QStringLiteral("3f2a9c1e-7b4d-4e8a-9f10-2c3d4e5f6a7g"), std::nullopt},
    };
    for (const Case& row : cases)
        EXPECT_EQ(canonicalEditId(row.id), row.key) << row.id.toStdString();
}

// The editor window is titled after its edit while the edits' state knows it: the
// processing entry before the listed one, renames followed, "Editor" before and after.
TEST_F(WindowsTest, TheEditorsTitleFollowsTheEditsName)
{
    QWidget* window = openEditorWindow();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Editor"));

    struct Step {
        std::vector<PelloraCore::Edit> processing;
        std::vector<PelloraCore::Edit> projects;
        QString title;
    };
    const Step steps[] = {
        {{}, {windowsTestEdit(otherEdit, QStringLiteral("Other"))}, QStringLiteral("Editor")},
        {{}, {windowsTestEdit(edit, QStringLiteral("Intro"))}, QStringLiteral("Intro")},
        {{windowsTestEdit(edit, QStringLiteral("Intro, cut again"))}, {windowsTestEdit(edit, QStringLiteral("Intro"))},
         QStringLiteral("Intro, cut again")},
        {{}, {windowsTestEdit(edit, QStringLiteral("Launch day"))}, QStringLiteral("Launch day")},
        // A nameless edit and one that is gone both read "Editor".
        {{}, {windowsTestEdit(edit, QString())}, QStringLiteral("Editor")},
        {{}, {}, QStringLiteral("Editor")},
    };
    for (const Step& step : steps) {
        auto state = YDAutoEdits::EditsState::initial();
        state.processing = step.processing;
        state.projects = step.projects;
        edits.send(state);
        runtime::test::drainEvents(2);
        EXPECT_EQ(window->windowTitle(), step.title);
    }
}

// The editor window is dark and tinted with the theme's tint, so the plain controls in
// it draw in the application's colour rather than the system's.
TEST_F(WindowsTest, TheEditorWindowIsDarkAndTintedWithTheTheme)
{
    QWidget* window = openEditorWindow();
    ASSERT_TRUE(window);
    const ui::TraitCollection traits = ui::traitCollection(window);
    EXPECT_EQ(traits.userInterfaceStyle, ui::UserInterfaceStyle::dark);
    const auto own = ui::ownTintColor(window);
    ASSERT_TRUE(own.has_value());
    EXPECT_EQ(own->qColor(traits), PelloraUI::PelloraColors::tint(theme->state().colors).qColor(traits));
    EXPECT_NE(own->qColor(traits), ui::SystemColor::systemBlue().qColor(traits));
}

TEST_F(WindowsTest, PresentingAnEditTwiceRaisesOneWindowAlsoInCapitals)
{
    windows->presentEditor(edit, nullptr);
    runtime::test::drainEvents(3);
    ASSERT_EQ(windowCount(edit), 1);
    windows->presentEditor(edit.toUpper(), nullptr);
    runtime::test::drainEvents(3);
    EXPECT_EQ(windowCount(edit), 1);
    EXPECT_EQ(scenes->editorWindows().size(), 1u);
    EXPECT_EQ(log.count(QStringLiteral("mac-windows: the editor on ") + edit + QStringLiteral(" comes to the front")), 1);

    // The editor window is dark, titled and placed within its minimum.
    auto* session = scenes->session(scenes->editorWindows().front().sessionId);
    ASSERT_TRUE(session && session->window);
    EXPECT_EQ(ui::traitCollection(session->window).userInterfaceStyle, ui::UserInterfaceStyle::dark);
    EXPECT_EQ(session->window->windowTitle(), QStringLiteral("Editor"));
    EXPECT_EQ(session->window->minimumSize(), QSize(900, 640));


    // Not an edit id: nothing opens.
    windows->presentEditor(QStringLiteral("../../etc"), nullptr);
    runtime::test::drainEvents(3);
    EXPECT_EQ(scenes->editorWindows().size(), 1u);
    EXPECT_EQ(scenes->sessions().size(), 2u);
}

TEST_F(WindowsTest, TwoRequestsBeforeTheFirstConnectsLeaveOneWindow)
{
    windows->presentEditor(edit, nullptr);
    windows->presentEditor(edit.toUpper(), nullptr);
    windows->presentEditor(otherEdit, nullptr);
    runtime::test::drainEvents(5);
    EXPECT_EQ(windowCount(edit), 1);
    EXPECT_EQ(windowCount(otherEdit), 1);
    EXPECT_EQ(scenes->sessions().size(), 3u); // the main window and two editors
    EXPECT_EQ(log.count(edit + QStringLiteral(" already has a window, so this one closes")), 1);
}

TEST_F(WindowsTest, ARestoredEditorWindowWithoutAnEditCloses)
{
    EXPECT_EQ(configurationForConnecting({}, QStringLiteral("Editor")), QStringLiteral("Editor"));
    EXPECT_EQ(configurationForConnecting({settingsActivityType}, std::nullopt), QStringLiteral("Settings"));
    EXPECT_EQ(configurationForConnecting({}, std::nullopt), QStringLiteral("Default Configuration"));
    scenes->restore(QStringLiteral("Editor"));
    // An editor activity without its id is as good as none.
    scenes->request(UserActivity{editorActivityType, std::nullopt, {}}, nullptr);
    runtime::test::drainEvents(3);
    EXPECT_TRUE(scenes->editorWindows().empty());
    EXPECT_EQ(scenes->sessions().size(), 1u);
    EXPECT_EQ(log.count(QStringLiteral("mac-windows: a restored editor window closes")), 2);
}

TEST_F(WindowsTest, ASessionChangeClosesEveryEditorThroughItsOwnCloseAndKeepsTheMainWindow)
{
    windows->presentEditor(edit, nullptr);
    windows->presentEditor(otherEdit, nullptr);
    runtime::test::drainEvents(3);
    ASSERT_EQ(scenes->editorWindows().size(), 2u);
    const auto mainId = scenes->mainSessionId();
    ASSERT_TRUE(mainId);

    // The same state again closes nothing.
    sessions->set(PelloraCore::SessionState::signedIn(QStringLiteral("account-1")));
    runtime::test::drainEvents(3);
    EXPECT_EQ(scenes->editorWindows().size(), 2u);

    sessions->set(PelloraCore::SessionState::signedOut());
    ASSERT_TRUE(runtime::test::runUntil([&] { return scenes->editorWindows().empty(); }));
    EXPECT_EQ(log.count(QStringLiteral("mac-windows: the session changed, so 2 editor windows close")), 1);
    // Each draft was written before its editor shut down.
    for (const QString& id : {edit, otherEdit}) {
        const auto draft = std::find(events.begin(), events.end(), QStringLiteral("draft ") + id);
        const auto shut = std::find(events.begin(), events.end(), QStringLiteral("shutDown ") + id);
        ASSERT_NE(draft, events.end()) << id.toStdString();
        ASSERT_NE(shut, events.end()) << id.toStdString();
        EXPECT_LT(draft, shut) << id.toStdString();
    }
    EXPECT_EQ(scenes->mainSessionId(), mainId);
    EXPECT_EQ(scenes->sessions().size(), 1u);
}

// The window manager's close (a close event, as its title bar's button sends) and Close
// Window's question both hand the close to the editor, which asks first: the window stays
// until the host closes it. Another window's root is not the editor's to close.
// A field that ends its edit when it loses the focus and, as the editor's caption field
// does, lays out again the controls beside it.
class FieldEndingOnFocusOut final : public QLineEdit {
public:
    FieldEndingOnFocusOut(bool& ended, QWidget* parent) : QLineEdit(parent), ended_(ended) {}

protected:
    void focusOutEvent(QFocusEvent* event) override
    {
        QLineEdit::focusOutEvent(event);
        ended_ = true;
        (new QWidget(parentWidget()))->show();
    }

private:
    bool& ended_;
};

// A window that goes deletes it: it goes out of sight first, so a focused field inside that
// ends its edit as the focus leaves does so in a window still whole (deleted while shown,
// the focus left from inside its destructor, and the new control crashed the application).
// So whether its scene is closed or every scene is let go, as they are at a quit.
TEST_F(WindowsTest, AWindowClosedWithAFieldFocusedLetsTheFieldEndFirst)
{
    struct Case {
        const char* how;
        std::function<void()> go;
    };
    const std::vector<Case> cases{
        {"its scene closed", [&] { scenes->close(editorSession(edit)->persistentIdentifier); }},
        {"every scene let go", [&] {
             windows.reset();
             scenes.reset();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        QWidget* window = openEditorWindow();
        ASSERT_TRUE(window);
        bool ended = false;
        auto* field = new FieldEndingOnFocusOut(ended, window);
        field->show();
        window->activateWindow();
        field->setFocus();
        runtime::test::drainEvents(3);
        ASSERT_EQ(QApplication::focusWidget(), field);
        QPointer<QWidget> watched = field;

        c.go();

        EXPECT_TRUE(ended);
        EXPECT_FALSE(watched);
        if (scenes)
            EXPECT_FALSE(editorSession(edit));
    }
}

TEST_F(WindowsTest, TheWindowManagersCloseAndCloseWindowAskTheEditorFirst)
{
    windows->presentEditor(edit, nullptr);
    runtime::test::drainEvents(3);
    SceneSession* session = editorSession(edit);
    ASSERT_TRUE(session && session->window);
    EXPECT_FALSE(session->window->close());
    runtime::test::drainEvents(2);
    ASSERT_TRUE(editorSession(edit));
    EXPECT_TRUE(session->window->isVisible());
    EXPECT_TRUE(EditorSceneDelegate::asksBeforeClosing(session->window->rootViewController()));
    EXPECT_EQ(events, (std::vector<QString>{"ask " + edit, "ask " + edit}));

    SceneSession* main = scenes->session(*scenes->mainSessionId());
    ui::ViewController plain;
    EXPECT_FALSE(EditorSceneDelegate::asksBeforeClosing(&plain));
    EXPECT_FALSE(EditorSceneDelegate::asksBeforeClosing(main->window->rootViewController()));
    EXPECT_EQ(events.size(), 2u);

    // Once the host has shut down, the window closes as any other.
    scenes->close(session->persistentIdentifier);
    EXPECT_FALSE(editorSession(edit));
}

// A quit from the main window asks the editor windows one after another, each that asks
// brought to the front (raised and activated) as it asks, the next once the one before
// has closed; it goes on by itself once the last one has closed. An editor that stays
// open (Keep editing) gives the quit up before the others are asked, and the next quit
// asks again. An editor without unsaved changes closes without coming forward. Without
// editor windows the quit goes on at once.
TEST_F(WindowsTest, QuittingAsksEachEditorInTurnInFrontAndGoesOnOnceTheyHaveClosed)
{
    // Installed first, so it runs after the editors' turn: a quit that gets here went on.
    class QuitSink final : public QObject {
    public:
        int passed = 0;
        bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::Quit && ++passed > 0; }
    } sink;
    qApp->installEventFilter(&sink);
    int quits = 0;
    EditorsBeforeQuit beforeQuit([this] { return scenes.get(); }, [&quits] { ++quits; });
    const auto quit = [] {
        QEvent event(QEvent::Quit);
        QCoreApplication::sendEvent(qApp, &event);
        runtime::test::drainEvents(3);
    };
    const auto front = [] { return QGuiApplication::focusWindow(); };
    const auto windowOf = [&](const QString& id) { return editorSession(id)->window->windowHandle(); };
    ui::Window* main = scenes->session(*scenes->mainSessionId())->window;
    const auto backToMain = [&] {
        bringToFront(main);
        runtime::test::drainEvents(3);
        ASSERT_EQ(front(), main->windowHandle()) << "the quit is asked from the main window";
    };

    windows->presentEditor(edit, nullptr);
    windows->presentEditor(otherEdit, nullptr);
    runtime::test::drainEvents(3);
    ASSERT_EQ(scenes->editorWindows().size(), 2u);
    backToMain();

    quit();
    EXPECT_EQ(sink.passed, 0);
    EXPECT_TRUE(beforeQuit.isWaiting());
    EXPECT_EQ(events, std::vector<QString>{"ask " + edit}) << "one editor asks at a time";
    EXPECT_EQ(front(), windowOf(edit)) << "the asking editor is not in front";

    // It keeps editing: the quit is given up, and the other editor is never asked.
    hosts[edit]->keepEditing();
    EXPECT_FALSE(beforeQuit.isWaiting());
    runtime::test::drainEvents(3);
    EXPECT_EQ(std::count(events.begin(), events.end(), "ask " + otherEdit), 0);
    EXPECT_EQ(quits, 0);

    // The next quit asks it again, then, once it has closed, the other, each in front.
    backToMain();
    quit();
    EXPECT_EQ(std::count(events.begin(), events.end(), "ask " + edit), 2);
    EXPECT_EQ(front(), windowOf(edit));
    backToMain();
    quit(); // asked again meanwhile: the editor asking comes forward again
    EXPECT_EQ(std::count(events.begin(), events.end(), "ask " + edit), 2);
    EXPECT_EQ(front(), windowOf(edit));
    scenes->close(editorSession(edit)->persistentIdentifier);
    runtime::test::drainEvents(3);
    EXPECT_EQ(std::count(events.begin(), events.end(), "ask " + otherEdit), 1);
    EXPECT_EQ(front(), windowOf(otherEdit));
    EXPECT_EQ(quits, 0);
    scenes->close(editorSession(otherEdit)->persistentIdentifier);
    runtime::test::drainEvents(3);
    EXPECT_EQ(quits, 1);
    EXPECT_FALSE(beforeQuit.isWaiting());

    // An editor with nothing to lose is asked, closes, and never comes forward.
    windows->presentEditor(edit, nullptr);
    runtime::test::drainEvents(3);
    hosts[edit]->unsaved = false;
    backToMain();
    quit();
    EXPECT_EQ(front(), main->windowHandle());
    scenes->close(editorSession(edit)->persistentIdentifier);
    runtime::test::drainEvents(3);
    EXPECT_EQ(quits, 2);

    // With no editor window the quit goes on.
    quit();
    EXPECT_EQ(sink.passed, 1);
    EXPECT_EQ(quits, 2);
    qApp->removeEventFilter(&sink);
}

// Signing out asks the editors as a quit does, in turn and in front: the session ends
// only once they have closed, and an editor kept open gives the sign-out up.
TEST_F(WindowsTest, SigningOutAsksEachEditorInTurnInFrontBeforeTheSessionEnds)
{
    auto account = std::make_shared<PelloraCore::testing::FakeAccountAPI>();
    account->signOuts.otherwise = std::monostate{};
    int stayed = 0;
    const AccountSignOut signOut{.account = account,
                                 .session = sessions,
                                 .wait = std::chrono::seconds(5),
                                 .closeEditors = editorsInTurn([this] { return scenes.get(); })};
    windows->presentEditor(edit, nullptr);
    windows->presentEditor(otherEdit, nullptr);
    runtime::test::drainEvents(3);
    ui::Window* main = scenes->session(*scenes->mainSessionId())->window;
    bringToFront(main);
    runtime::test::drainEvents(3);

    signOut.run([&stayed] { ++stayed; });
    runtime::test::drainEvents(3);
    EXPECT_EQ(events, std::vector<QString>{"ask " + edit});
    EXPECT_EQ(QGuiApplication::focusWindow(), editorSession(edit)->window->windowHandle());
    hosts[edit]->keepEditing();
    runtime::test::drainEvents(3);
    EXPECT_EQ(stayed, 1);
    EXPECT_EQ(account->signOuts.count(), 0u) << "signed out past an editor kept open";
    EXPECT_FALSE(sessions->calls.contains("forget"));

    signOut.run([&stayed] { ++stayed; });
    runtime::test::drainEvents(3);
    scenes->close(editorSession(edit)->persistentIdentifier);
    runtime::test::drainEvents(3);
    EXPECT_EQ(std::count(events.begin(), events.end(), "ask " + otherEdit), 1);
    EXPECT_EQ(QGuiApplication::focusWindow(), editorSession(otherEdit)->window->windowHandle());
    EXPECT_EQ(account->signOuts.count(), 0u);
    scenes->close(editorSession(otherEdit)->persistentIdentifier);
    ASSERT_TRUE(runtime::test::runUntil([&] { return sessions->calls.contains("forget"); }));
    EXPECT_EQ(account->signOuts.count(), 1u);
    EXPECT_EQ(stayed, 1);
}

TEST_F(WindowsTest, TheFrontWindowIsTheMainOrEditorActiveLast)
{
    windows->presentEditor(edit, nullptr);
    runtime::test::drainEvents(3);
    auto* editor = scenes->session(scenes->editorWindows().front().sessionId);
    auto* main = scenes->session(*scenes->mainSessionId());
    // The new editor window took the focus, and the platform's activation recorded it.
    ASSERT_TRUE(runtime::test::runUntil([&] { return windows->frontWindow().isEditor; }));
    EXPECT_EQ(windows->frontWindow().window, editor->window);
    windows->recordActivation(*main);
    EXPECT_FALSE(windows->frontWindow().isEditor);
    EXPECT_EQ(windows->frontWindow().window, main->window);
    windows->recordActivation(*editor);
    // Once that window is gone, the main window again.
    scenes->close(editor->persistentIdentifier);
    EXPECT_FALSE(windows->frontWindow().isEditor);
    EXPECT_EQ(windows->frontWindow().window, main->window);
}

TEST(PlaceWindowTest, TheWindowTakesThePreferredSizeWithinTheScreenButNeverUnderTheMinimum)
{
    struct Case {
        QRect screen;
        QRect frame;
    };
    const QSize preferred(1440, 900);
    const QSize minimum(760, 540);
    const std::vector<Case> cases{
        {QRect(0, 0, 1280, 800), QRect(0, 0, 1280, 800)},
        {QRect(0, 0, 2560, 1440), QRect(560, 270, 1440, 900)},
        {QRect(0, 0, 640, 480), QRect(-60, -30, 760, 540)},
        {QRect(1920, 32, 1920, 1048), QRect(1920 + 240, 32 + 74, 1440, 900)},
    };
    for (const Case& row : cases)
        EXPECT_EQ(MacWindows::placedFrame(row.screen, preferred, minimum), row.frame);
}

// The title bar and borders the window system adds lie inside the screen's available
// area too: an editor window as large as a 1600 x 1000 area gives up the frame's room.
TEST(PlaceWindowTest, TheWindowSystemsFrameFitsInsideTheScreenToo)
{
    const QMargins frame(1, 30, 1, 1);
    const QSize preferred(1600, 1000), minimum(900, 640);
    EXPECT_EQ(MacWindows::placedFrame(QRect(0, 0, 1600, 1000), preferred, minimum, frame), QRect(1, 30, 1598, 969));
    EXPECT_EQ(MacWindows::placedFrame(QRect(0, 0, 2560, 1440), preferred, minimum, frame), QRect(480, 234, 1600, 1000));
    EXPECT_EQ(MacWindows::placedFrame(QRect(0, 0, 1600, 1000), preferred, minimum), QRect(0, 0, 1600, 1000));
}

// The main window comes back where and as the user left it: its frame, or maximised; a
// kept place that cannot be read leaves the first placement. Bringing it to the front
// (a second launch, Your videos) keeps it maximised and takes it out of the dock.
TEST(PlaceWindowTest, TheMainWindowKeepsItsPlaceFromOneRunToTheNext)
{
    auto store = std::make_shared<defaults::InMemoryStore>();
    {
        ui::Window first;
        EXPECT_FALSE(MacWindows::keepMainWindowPlace(&first, store));
        first.setGeometry(QRect(100, 80, 1000, 700));
        first.show();
        first.close();
    }
    {
        ui::Window second;
        EXPECT_TRUE(MacWindows::keepMainWindowPlace(&second, store));
        EXPECT_EQ(second.geometry(), QRect(100, 80, 1000, 700));
        second.showMaximized();
        second.close();
    }
    ui::Window third;
    EXPECT_TRUE(MacWindows::keepMainWindowPlace(&third, store));
    bringToFront(&third);
    EXPECT_TRUE(third.isMaximized());
    third.showMinimized();
    bringToFront(&third);
    EXPECT_FALSE(third.isMinimized());
    EXPECT_TRUE(third.isMaximized());
    EXPECT_TRUE(third.isVisible());

    store->set(MacWindows::mainWindowPlaceKey, QByteArray("not a place"));
    ui::Window damaged;
    damaged.setGeometry(QRect(10, 20, 800, 600));
    EXPECT_FALSE(MacWindows::keepMainWindowPlace(&damaged, store));
    EXPECT_EQ(damaged.geometry(), QRect(10, 20, 800, 600));
}

} // namespace windows
