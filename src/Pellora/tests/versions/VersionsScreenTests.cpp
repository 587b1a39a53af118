// The versions screen over edits synced from the stand-in: the list it draws, selection,
// menus whose actions start once the menu has closed, delete asking first, the landing
// of a finished cut on a manual clock, and screenshots light and dark. Over fakes, a
// video's page in the stack: taps on the video's name and the refresh on coming back.

#include "Pellora/versions/EditsFactory.h"
#include "Pellora/edits/SyncedEditsClient.h"
#include "Pellora/testing/ExportFakes.h"
#include "Pellora/tests/LibraryFixture.h"
#include "Pellora/tests/OfflineEdits.h"
#include "Pellora/tests/ScreenFakes.h"
#include "YDAutoEdits/testing/FakeWaitingEdits.h"

#include "PelloraUI/cells/PelloraCuttingCell.h"
#include "PelloraUI/controls/PelloraLabel.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "platform/runtime/Continuation.h"
#include "platform/runtime/Sleep.h"
#include "platform/ui/Window.h"
#include "platform/ui/containers/NavigationController.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <QCoreApplication>
#include <QDir>

using namespace Pellora;
using namespace Pellora::testing;

namespace {

// Joins the JSON of one edit without escaping, so `name` must hold no quotes or backslashes.
// `extra` lands between two members and therefore has to end in a comma of its own.
std::string versionRow(const char* id, const char* name, const char* cutState, const char* updatedAt,
                       const char* extra = "")
{
    return std::string(R"({"domain":"edit","id":")") + id + R"(","version":3,"deleted":false,"fields":{"name":")" +
           name + R"(","clipIds":["c1"],"cutState":")" + cutState + R"(",)" + extra +
           R"("options":{"auto":true,"overlapAudio":false,"removeFillers":true,"reorder":false,"captions":true},)"
           R"("cutNumber":1,"documentVersion":1,"createdAt":"2025-01-01T00:00:00Z","updatedAt":")" + updatedAt + R"("}})";
}

const char* const kCutting = "2b2b2b2b-0000-4000-8000-000000000001";
const char* const kFailed = "2b2b2b2b-0000-4000-8000-000000000002";
// The last two digits matter: `ff` is what the placeholder tone of 255 is checked against.
const char* const kReady = "2b2b2b2b-0000-4000-8000-0000000000ff";
const char* const kRetry = "2b2b2b2b-0000-4000-8000-000000000004";

// Takes the editor's place and notes the ids it was asked to open, in order and with repeats, so a
// test can tell one opening from two. The presenting controller is ignored.
class RecordingEditor final : public EditorPresenting {
public:
    void presentEditor(const QString& editId, ui::ViewController*) override { opened.push_back(editId); }
    std::vector<QString> opened;
};

// The moment at which the manual clock reads zero. The screen's "now" is this plus the clock's
// time, so a clock at 30 s means 12:00:30.
const QDateTime kStart(QDate(2025, 1, 3), QTime(12, 0), QTimeZone::utc());

class VersionsScreenTest : public LibraryFixture {
protected:
    // Opened, with every version the service holds listed: the rows' first read may come
    // before the first pass has delivered them.
    void open()
    {
        library->start();
        edits->start();
        openAs(accountA);
        const std::size_t held = standIn.rows("edit").size();
        ASSERT_TRUE(runtime::test::runUntil([&] {
            const EditsState state = edits->state();
            // Loaded alone is not enough, since the first local read can finish with no rows; the
            // counts must match as well.
            return state.load == EditsState::Load::loaded() && state.projects.size() + state.processing.size() == held;
        }));
    }

    // Builds a screen inside a navigation controller and a shown window, then lets the first draw
    // happen. The window owns the result, so the pointer is good until `window` is reset or this
    // is called again.
    EditsViewController* makeScreen(EditsListLayout layout = EditsListLayout::stack,
                                    YDDesignSystem::AppTheme look = YDDesignSystem::AppTheme::light)
    {
        const PelloraUI::ComponentTheme theme{PelloraUI::PelloraPalette::provider(look)};
        EditsFactory factory{{.edits = edits,
                              .waitingEdits = waiting,
                              .exports = nullptr,
                              .destination = std::make_shared<AnsweringDestination>(),
                              .posters = nullptr,
                              .theme = theme,
                              .editor = editor,
                              .exportScreens = {{.edits = nullptr, .exports = nullptr, .destination = nullptr, .cloudCopies = {}, .defaults = nullptr, .update = {}, .theme = theme}},
                              .update = {},
                              .pullsToRefresh = false,
                              .clock = clock,
                              .now = [clock = clock] {
                                  // Ages and landing times are worked out from the same clock the
                                  // screen's timers sleep on, so one advance moves both together.
                                  return kStart.addMSecs(
                                      std::chrono::duration_cast<std::chrono::milliseconds>(clock->now()).count());
                              }}};
        auto* screen = factory.make(EditsListPageKind::all, YDAutoEdits::EditsScope::all(), layout);
        // Replacing the window destroys the one from an earlier call along with its screen.
        window = std::make_unique<ui::Window>();
        auto* navigation = new ui::NavigationController(screen);
        // The style is overridden besides the theme, so that parts drawn by the containers follow
        // the dark look too.
        if (look == YDDesignSystem::AppTheme::dark)
            navigation->setOverrideUserInterfaceStyle(ui::UserInterfaceStyle::dark);
        window->setRootViewController(navigation);
        ui::test::showWindow(window.get(), layout == EditsListLayout::wide ? QSize(720, 640) : QSize(390, 700));
        // Queued layout and drawing run here; without it the tests would read a list that may not
        // be filled yet.
        runtime::test::drainEvents(20);
        return screen;
    }

    // The ids of one group as the collection holds them, in drawn order. A group with no section
    // gives an empty list, so a test can't tell the two apart through this.
    static QStringList section(EditsViewController* screen, EditsGroup group)
    {
        QStringList out;
        const auto& list = screen->collection()->snapshot();
        if (const auto index = list.sectionIndex(editsSectionId(group)))
            for (const auto& item : list.sections()[std::size_t(*index)].items)
                out << *editIdOfItem(item);
        return out;
    }

    // Flattens a menu to its titles with a "|" after each group, the last one included: a menu
    // with just Delete becomes "Delete", "|". This checks the grouping and the order in one
    // comparison.
    static QStringList titles(const std::vector<EditsViewController::MenuGroup>& groups)
    {
        QStringList out;
        for (const auto& group : groups) {
            for (const auto& item : group)
                out << item.title;
            out << "|";
        }
        return out;
    }

    // Asks the screen for a fresh menu on each call and returns a copy of the first item with this
    // title. The edit must have a menu, as the result is unwrapped unchecked. A missing title is
    // recorded as a failure and an empty item comes back, so the message names what was sought.
    static PelloraUI::PelloraMenuItem menuItem(EditsViewController* screen, const char* edit, const QString& title)
    {
        const auto groups = screen->contextMenu(editItemId(edit)).value();
        for (const auto& group : groups)
            for (const auto& item : group)
                if (item.title == title)
                    return item;
        ADD_FAILURE() << "no menu item " << title.toStdString();
        return {};
    }

    // One cut in progress, two failures and one ready version. The failures differ in their
    // reason, which decides whether "Try Again" is offered, and `kRetry` is six hours newer than
    // `kFailed`, so it is listed first though it is put later.
    void putUsualRows()
    {
        standIn.putRow(versionRow(kCutting, "Morning cut", "cutting", "2025-01-03T00:00:00Z"));
        standIn.putRow(versionRow(kFailed, "Beach take", "failed", "2025-01-02T00:00:00Z",
                                  R"("cutFailure":"clips_missing",)"));
        standIn.putRow(versionRow(kRetry, "Studio take", "failed", "2025-01-02T06:00:00Z", R"("cutFailure":"no_footage",)"));
        standIn.putRow(versionRow(kReady, "Launch video", "ready", "2025-01-03T10:00:00Z", R"("durationSeconds":75,)"));
    }

    std::shared_ptr<YDSync::testing::FakeLifecycle> lifecycle = std::make_shared<YDSync::testing::FakeLifecycle>();
    // Created with `lifecycle`, which therefore has to be declared above it. Its waits run on the
    // manual clock, so a test decides when it looks at a running cut again.
    std::shared_ptr<SyncedEditsClient> edits = SyncedEditsClient::create(
        library, offlineEditsAPI(), nullptr, lifecycle,
        [clock = clock](std::chrono::nanoseconds duration) { return runtime::sleepFor(duration, clock); });
    std::shared_ptr<YDAutoEdits::test::FakeWaitingEdits> waiting = std::make_shared<YDAutoEdits::test::FakeWaitingEdits>();
    std::shared_ptr<RecordingEditor> editor = std::make_shared<RecordingEditor>();
    std::unique_ptr<ui::Window> window;

public:
    // The screen goes with its window, before the edits client it holds.
    ~VersionsScreenTest() override
    {
        window.reset();
        // Deferred deletions normally wait for the event loop to come round; sending them here
        // makes the widgets go now, while the clients they use are still alive.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        edits->reset(); // its follower of running cuts sleeps on the manual clock
        // Gives whatever the reset woke a chance to finish before the members and the base fixture
        // are destroyed.
        runtime::test::drainEvents(10);
    }
};

} // namespace

TEST_F(VersionsScreenTest, DrawsSyncedEditsAsCardsAndRows)
{
    putUsualRows();
    open();
    auto* screen = makeScreen();
    EXPECT_EQ(screen->navigationItem().title, "All Versions");
    EXPECT_TRUE(screen->status()->isHidden());
    EXPECT_EQ(section(screen, EditsGroup::inProgress), QStringList{kCutting});
    // Newest update first: 06:00 on 2 January comes before midnight of the same day.
    EXPECT_EQ(section(screen, EditsGroup::failed), (QStringList{kRetry, kFailed}));
    EXPECT_EQ(section(screen, EditsGroup::finished), QStringList{kReady});
    // Cards are remembered for cuts in progress; a ready version is drawn as a plain row.
    EXPECT_TRUE(screen->memory().drawnCards.contains(kCutting));
    EXPECT_FALSE(screen->memory().drawnCards.contains(kReady));
    const auto path = screen->collection()->indexPath(editItemId(kCutting));
    ASSERT_TRUE(path);
    // The snapshot tells just which items are listed, so the cell's class is checked to show that
    // the card is really on screen.
    EXPECT_NE(dynamic_cast<PelloraUI::PelloraCuttingCell*>(screen->collection()->cellForItem(*path)), nullptr);
    // The id's final `ff` is 255 in hexadecimal, while `zz` is no hexadecimal number and falls
    // back to 0.
    EXPECT_EQ(EditsViewController::placeholderTone(kReady), 255);
    EXPECT_EQ(EditsViewController::placeholderTone("ab-zz"), 0);

    screen->tapped(editItemId(kReady));
    EXPECT_EQ(editor->opened, std::vector<QString>{kReady});

    // The router holds the screen weakly: closing the window frees the screen and its model.
    QPointer<EditsViewController> alive(screen);
    // Held weakly so that the test itself does not keep the model alive past the window.
    std::weak_ptr<YDAutoEdits::EditsViewModel> model = screen->viewModel();
    // The window goes first, then the posted deletions, then the remaining events; the two checks
    // below hold once these have run.
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    runtime::test::drainEvents(10);
    EXPECT_FALSE(alive);
    EXPECT_TRUE(model.expired());
}

TEST_F(VersionsScreenTest, AnEmptyLibraryShowsTheEmptyState)
{
    open();
    auto* screen = makeScreen();
    EXPECT_FALSE(screen->status()->isHidden());
    EXPECT_EQ(screen->collection()->snapshot().numberOfSections(), 0);
}

TEST_F(VersionsScreenTest, SelectionPicksReadyVersionsAndFillsTheBar)
{
    putUsualRows();
    open();
    auto* screen = makeScreen();
    EXPECT_TRUE(screen->selectionBar()->isHidden());

    // Selection is switched on through the model, and the title and bar follow once its change has
    // been delivered, hence the drain.
    screen->viewModel()->setSelecting(true);
    runtime::test::drainEvents(10);
    EXPECT_EQ(screen->navigationItem().title, "Select Versions");
    EXPECT_FALSE(screen->selectionBar()->isHidden());
    EXPECT_TRUE(screen->navigationItem().rightBarButtonItems.empty());
    EXPECT_FALSE(screen->contextMenu(editItemId(kReady))) << "no menus while selecting";

    // Two taps but one selected: a cut in progress can't be picked, so just the ready version
    // counts. Neither tap opens the editor, as the check on `opened` shows.
    screen->tapped(editItemId(kCutting));
    screen->tapped(editItemId(kReady));
    runtime::test::drainEvents(10);
    EXPECT_EQ(screen->navigationItem().title, "1 Selected");
    EXPECT_TRUE(editor->opened.empty());
    // Relies on the export button being the first view in the bar; the cast is unchecked, so a
    // change of order there must be followed here.
    auto* exportButton = static_cast<PelloraUI::PelloraButton*>(screen->selectionBar()->arrangedSubviews()[0]);
    EXPECT_EQ(exportButton->title(), "Export 1 Version");
    EXPECT_TRUE(exportButton->isEnabled());

    // Leaving the mode must bring back the usual title and hide the bar.
    screen->viewModel()->setSelecting(false);
    runtime::test::drainEvents(10);
    EXPECT_EQ(screen->navigationItem().title, "All Versions");
    EXPECT_TRUE(screen->selectionBar()->isHidden());
}

TEST_F(VersionsScreenTest, MenusActOnlyAfterTheyCloseAndDeleteAsksFirst)
{
    putUsualRows();
    open();
    auto* screen = makeScreen();

    EXPECT_FALSE(screen->contextMenu(editItemId(kCutting))) << "a cut in progress has no menu";
    // A cut whose clips are gone offers just Delete, while one that found no footage can be tried
    // again.
    EXPECT_EQ(titles(screen->contextMenu(editItemId(kFailed)).value()), (QStringList{"Delete", "|"}));
    EXPECT_EQ(titles(screen->contextMenu(editItemId(kRetry)).value()), (QStringList{"Try Again", "|", "Delete", "|"}));
    EXPECT_EQ(titles(screen->contextMenu(editItemId(kReady)).value()),
              (QStringList{"Open in Editor", "Export Pack", "Export…", "|", "Duplicate", "Copy with a New Hook", "|",
                           "Rename", "|", "Delete", "|"}));

    // Choosing an item stores its action, and `contextMenuEnded()` runs it. This keeps a new
    // screen from being presented while the menu is still closing.
    menuItem(screen, kReady, "Open in Editor").handler();
    EXPECT_TRUE(editor->opened.empty()) << "nothing while the menu is up";
    screen->contextMenuEnded();
    EXPECT_EQ(editor->opened, std::vector<QString>{kReady});
    // A second end with nothing chosen in between must not run the stored action again.
    screen->contextMenuEnded();
    EXPECT_EQ(editor->opened.size(), 1u) << "a closed menu runs its action once";

    // Delete takes the same path, but what runs after the menu closes is a question, so the
    // version is still in the client's state at the end.
    menuItem(screen, kReady, "Delete").handler();
    EXPECT_EQ(screen->presentedViewController(), nullptr);
    screen->contextMenuEnded();
    runtime::test::drainEvents(10);
    EXPECT_NE(screen->presentedViewController(), nullptr) << "the delete prompt";
    EXPECT_TRUE(edits->state().edit(kReady).has_value()) << "nothing deleted before the answer";
}

TEST_F(VersionsScreenTest, AFinishedCutLandsThenMoves)
{
    putUsualRows();
    open();
    auto* screen = makeScreen();
    ASSERT_TRUE(section(screen, EditsGroup::inProgress).contains(kCutting));

    // The service reports the finish as a newer row under the same id.
    standIn.putRow(versionRow(kCutting, "Morning cut", "ready", "2025-01-04T00:00:00Z"));
    ASSERT_TRUE(runtime::test::runUntil([&] {
        // Advancing stops as soon as the client knows the cut is ready. Further steps would use up
        // part of the landing before it is measured. The wait then goes on until the screen has
        // noted the landing's start.
        if (clock->pendingCount() > 0 && !edits->state().processing.empty() &&
            edits->state().edit(kCutting)->state != YDAutoEdits::EditState::ready)
            clock->advance(SyncedEditsClient::followInterval);
        return screen->memory().landings.started.count(kCutting) == 1;
    }));
    runtime::test::drainEvents(20); // the landing tick starts waiting
    // The client already counts the version as ready, yet the list holds it in its old section
    // under a "Ready" card.
    EXPECT_TRUE(section(screen, EditsGroup::inProgress).contains(kCutting));
    EXPECT_EQ(screen->memory().drawnCards.constFind(kCutting)->detail, "Ready");
    EXPECT_FALSE(screen->contextMenu(editItemId(kCutting))) << "no menu while it lands";

    const auto started = screen->memory().landings.started.at(kCutting);
    // `ms` counts from the start of the landing, while the clock counts from `kStart`, so the two
    // are added. For a landing that began 5 s after `kStart`, 1900 sets the clock to 6900 ms.
    const auto advanceTo = [&](qint64 ms) {
        const qint64 at = kStart.msecsTo(started) + ms;
        clock->advanceTo(std::chrono::milliseconds(at));
        runtime::test::drainEvents(20);
    };
    advanceTo(1900);
    EXPECT_TRUE(section(screen, EditsGroup::inProgress).contains(kCutting));
    // The card gives way to a row first and the section changes later, so the two changes are not
    // drawn at once.
    EXPECT_FALSE(screen->memory().drawnCards.contains(kCutting)) << "a ready row after 1.9 s";
    // The move to the finished versions comes 0.4 s after the card has gone.
    advanceTo(2300);
    EXPECT_FALSE(section(screen, EditsGroup::inProgress).contains(kCutting));
    EXPECT_TRUE(section(screen, EditsGroup::finished).contains(kCutting));
}

// A shown row's "Just now" moves on as the minutes pass; while the screen is covered no
// redraw is timed, and coming back shows the time as it is then.
TEST_F(VersionsScreenTest, ReadyRowsTimesMoveOnWhileShown)
{
    // Updated 30 s before `kStart`, so the version's age is the clock's seconds plus 30.
    standIn.putRow(versionRow(kReady, "Launch video", "ready", "2025-01-03T11:59:30Z"));
    open();
    auto* screen = makeScreen();
    // Gives an empty text when the row has not been drawn, which fails the comparison instead of
    // reading past the end.
    const auto status = [&] {
        const auto row = screen->memory().drawn.constFind(kReady);
        return row == screen->memory().drawn.constEnd() ? QString() : (*row)->status;
    };
    // Takes seconds since `kStart`, not a step from the last call, so the values must rise.
    const auto advanceTo = [&](int seconds) {
        clock->advanceTo(std::chrono::seconds(seconds));
        runtime::test::drainEvents(20);
    };
    EXPECT_EQ(status(), "Just now");
    // The age is 59 s, the last second before the text changes.
    advanceTo(29);
    EXPECT_EQ(status(), "Just now");
    // At 60 s the minute is full. The redraw has to come from the screen's own timer, since no
    // edit has changed.
    advanceTo(30);
    EXPECT_EQ(status(), "1 min ago");
    // Now 120 s old; the timer must have been set again after the first redraw.
    advanceTo(90);
    EXPECT_EQ(status(), "2 min ago");

    screen->viewDidDisappear(false);
    // The age is 430 s by now, but the remembered row keeps the text from before the screen was
    // covered.
    advanceTo(400);
    EXPECT_EQ(status(), "2 min ago") << "nothing drawn while covered";
    // Appearing draws at once with the present time: 430 s is seven full minutes.
    screen->viewWillAppear(false);
    runtime::test::drainEvents(20);
    EXPECT_EQ(status(), "7 min ago");
    // At 480 s the eighth minute is full, which shows that the timer runs again after coming back.
    advanceTo(450);
    EXPECT_EQ(status(), "8 min ago");
}

TEST_F(VersionsScreenTest, Screenshots)
{
    putUsualRows();
    open();
    for (const auto look : {YDDesignSystem::AppTheme::light, YDDesignSystem::AppTheme::dark})
        for (const auto layout : {EditsListLayout::stack, EditsListLayout::wide}) {
            // Each round replaces the window, so the picture is taken from `window` and the
            // returned screen is not needed.
            makeScreen(layout, look);
            // Four images, named by layout and look, for example `versions-wide-dark`.
            ui::test::saveScreenshot(window->grab().toImage(),
                                     QStringLiteral("versions-%1-%2")
                                         .arg(layout == EditsListLayout::stack ? "stack" : "wide",
                                              look == YDDesignSystem::AppTheme::dark ? "dark" : "light"));
        }
}

namespace {

// Notes requests for a name and ignores the router's other calls. The callback is never run, so
// asking leaves the video's name as it was and the same prompt text can be expected again.
class NamePrompts final : public VideoRouting {
public:
    // Title and current name are joined into one text, such as "Rename Video: Trip".
    void askName(QString title, QString text, std::function<void(QString)>) override { asked << title + ": " + text; }
    void confirm(QString, QString, QString, std::function<void()>) override {}
    void editScript(Project) override {}
    void openTakes(QString) override {}
    void autoEdit(std::vector<QString>, std::optional<QString>) override {}
    void addFootage(Project) override {}
    void leave() override {}

    QStringList asked;
};

const char* const kVersionNamedLikeTheVideo = "3c3c3c3c-0000-4000-8000-000000000001";

// A video's versions pushed in a navigation stack, shown as the container shows its top
// screen (will appear, did appear).
class VideoVersionsPage : public ::testing::Test {
protected:
    // Everything is in place before a screen exists: the library has sent a video "v" named Trip,
    // and the edits are loaded with one ready version. That version has the video's own name on
    // purpose, so a tap can't be told apart by its text.
    void SetUp() override
    {
        LibraryState videos;
        LibraryClientProtocol::Project trip;
        trip.id = QStringLiteral("v");
        trip.name = QStringLiteral("Trip");
        videos.projects.push_back(trip);
        library->subject.send(videos);
        edits->group = {YDAutoEdits::Edit{.id = kVersionNamedLikeTheVideo, .name = "Trip", .state = YDAutoEdits::EditState::ready}};
        YDAutoEdits::EditsState loaded;
        loaded.load = YDAutoEdits::EditsState::Load::loaded();
        edits->publish(loaded);
    }

    // Puts a page in a new navigation controller and calls the appearance methods by hand, will
    // before did, which counts as the first appearance. Calling it again replaces the page, so
    // pointers from an earlier call should not be used.
    EditsViewController* show(EditsListPageKind page)
    {
        const PelloraUI::ComponentTheme theme{PelloraUI::PelloraPalette::provider(YDDesignSystem::AppTheme::light)};
        EditsFactory factory{{.edits = edits,
                              .waitingEdits = std::make_shared<YDAutoEdits::test::FakeWaitingEdits>(),
                              .exports = nullptr,
                              .destination = std::make_shared<AnsweringDestination>(),
                              .posters = nullptr,
                              .theme = theme,
                              .editor = editor,
                              .exportScreens = {{.edits = nullptr, .exports = nullptr, .destination = nullptr,
                                                 .cloudCopies = {}, .defaults = nullptr, .update = {}, .theme = theme}},
                              .update = {},
                              .pullsToRefresh = false}};
        // Stays null for the page of all versions, which has no video to name or rename.
        std::shared_ptr<VideoViewModel> video;
        if (page == EditsListPageKind::video) {
            video = VideoViewModel::create("v", {.library = library, .clips = clips, .uploads = uploads, .router = prompts});
            video->start();
        }
        // The group's id is the same "v" the video's model was created with, so the page's title
        // and its list belong to one video.
        auto* screen = factory.make(page, page == EditsListPageKind::video ? YDAutoEdits::EditsScope::group("v")
                                                                         : YDAutoEdits::EditsScope::all(),
                                    EditsListLayout::stack, video);
        navigation = new ui::NavigationController(screen);
        window.setRootViewController(navigation);
        ui::test::showWindow(&window, QSize(390, 700));
        runtime::test::drainEvents(20);
        screen->viewWillAppear(false);
        screen->viewDidAppear(false);
        runtime::test::drainEvents(20);
        return screen;
    }

    ui::NavigationBar* bar() const { return navigation->navigationBar(); }

    // The video's versions as a test sets them, counting the reads asked for again.
    std::shared_ptr<YDAutoEdits::test::FakeEditsClient> edits =
        std::make_shared<YDAutoEdits::test::FakeEditsClient>();
    std::shared_ptr<FakeLibrary> library = std::make_shared<FakeLibrary>();
    std::shared_ptr<FakeClipsStore> clips = std::make_shared<FakeClipsStore>();
    std::shared_ptr<DAVuvuvoziz::test::FakeUploadCenter> uploads = std::make_shared<DAVuvuvoziz::test::FakeUploadCenter>();
    std::shared_ptr<NamePrompts> prompts = std::make_shared<NamePrompts>();
    std::shared_ptr<RecordingEditor> editor = std::make_shared<RecordingEditor>();
    // Declared after the fakes, so it is destroyed before them and the screen goes while they
    // still exist.
    ui::Window window;
    // Not owned here: the window holds it as its root, and each `show()` points this at the new
    // one.
    ui::NavigationController* navigation = nullptr;
};

} // namespace

TEST_F(VideoVersionsPage, ATapOnTheVideosNameInTheBarAsksToRenameIt)
{
    auto* screen = show(EditsListPageKind::video);
    ASSERT_EQ(screen->navigationItem().title, "Trip");
    // The frame is in the bar's coordinates, as are the taps below. It is checked not to be empty,
    // since a tap at the centre of an empty frame would prove nothing.
    const QRectF name = bar()->titleFrame();
    ASSERT_FALSE(name.isEmpty());
    const QString renaming = QStringLiteral("Rename Video: Trip");

    struct Touch {
        const char* where;
        QPointF point;
        bool renames;
    };
    // The name takes taps a little beyond its edge: 6 points to the right still count, 12 do not,
    // and the rest of the bar does nothing.
    const Touch touches[] = {
        {"on the name", name.center(), true},
        {"6 points right of the name", QPointF(name.right() + 6, name.center().y()), true},
        {"12 points right of the name", QPointF(name.right() + 12, name.center().y()), false},
        {"on the bar, away from the name", QPointF(bar()->width() - 100, name.center().y()), false},
    };
    for (const Touch& touch : touches) {
        SCOPED_TRACE(touch.where);
        // Cleared for each touch, so the comparison below also catches a prompt asked twice.
        prompts->asked.clear();
        ui::test::tap(bar(), touch.point);
        runtime::test::drainEvents(10);
        EXPECT_EQ(prompts->asked, touch.renames ? QStringList{renaming} : QStringList{});
    }

    // While selecting the bar shows the selection's title, and the name takes no taps.
    screen->viewModel()->setSelecting(true);
    runtime::test::drainEvents(10);
    prompts->asked.clear();
    // The frame is read again because the title has changed, and with it the place to tap.
    ui::test::tap(bar(), bar()->titleFrame().center());
    EXPECT_TRUE(prompts->asked.isEmpty());
    screen->viewModel()->setSelecting(false);
    runtime::test::drainEvents(10);
    // The name must take taps again once selection ends, not just stop taking them when it starts.
    ui::test::tap(bar(), bar()->titleFrame().center());
    EXPECT_EQ(prompts->asked, QStringList{renaming});

    // Gone with the screen about to leave.
    prompts->asked.clear();
    // Just the "will" half is sent: taps must stop as soon as the screen starts to leave, before
    // it has gone.
    screen->viewWillDisappear(false);
    ui::test::tap(bar(), bar()->titleFrame().center());
    EXPECT_TRUE(prompts->asked.isEmpty());
}

TEST_F(VideoVersionsPage, AVersionNamedLikeTheVideoOpensAndRenamesNothing)
{
    auto* screen = show(EditsListPageKind::video);
    const auto path = screen->collection()->indexPath(editItemId(kVersionNamedLikeTheVideo));
    ASSERT_TRUE(path);
    QWidget* cell = screen->collection()->cellForItem(*path);
    ASSERT_TRUE(cell);
    // The row's title label shows "Trip", as the bar does.
    PelloraUI::PelloraLabel* title = nullptr;
    // Looks for the label by its text, so the tap lands on the very words that also stand in the
    // bar.
    for (QWidget* view : cell->findChildren<QWidget*>())
        if (auto* label = dynamic_cast<PelloraUI::PelloraLabel*>(view); label && label->text() == "Trip")
            title = label;
    ASSERT_TRUE(title);
    // The tap goes to the label itself, not through `tapped()`, so it takes the route a real touch
    // takes through the row's views.
    ui::test::tap(title, QPointF(title->width() / 2, title->height() / 2));
    runtime::test::drainEvents(10);
    EXPECT_TRUE(prompts->asked.isEmpty());
    // Without this check, a tap that reached nothing would pass the one above.
    EXPECT_EQ(editor->opened, std::vector<QString>{kVersionNamedLikeTheVideo}) << "the tap still opens the version";
}

// The same tap on a page without a video: the title is there, but asks for no name.
TEST_F(VideoVersionsPage, TheAllPageTakesNoNameTaps)
{
    show(EditsListPageKind::all);
    ASSERT_EQ(bar()->title(), "All Versions");
    ui::test::tap(bar(), bar()->titleFrame().center());
    runtime::test::drainEvents(10);
    EXPECT_TRUE(prompts->asked.isEmpty());
}

TEST_F(VideoVersionsPage, ComingBackToAVideoPageReadsItsVersionsAgain)
{
    for (const auto page : {EditsListPageKind::video, EditsListPageKind::all}) {
        SCOPED_TRACE(page == EditsListPageKind::video ? "video page" : "all page");
        auto* screen = show(page);
        // `show()` has already sent one appearance, so this proves that the first one is told
        // apart from a return.
        const int first = edits->refreshes;
        EXPECT_EQ(first, 0) << "the first appearance reads nothing again";
        // Two returns, since a flag that is cleared after one would pass a single round. The video
        // page expects 1 and then 2 refreshes, the page of all versions 0 both times.
        for (int comeBack = 1; comeBack <= 2; ++comeBack) {
            screen->viewWillDisappear(false);
            screen->viewWillAppear(false);
            runtime::test::drainEvents(10);
            EXPECT_EQ(edits->refreshes, page == EditsListPageKind::video ? comeBack : 0);
        }
        // The fake outlives the round, so its count must start from zero for the next page.
        edits->refreshes = 0;
    }
}

// Holds a read open while the screen goes, then answers it. A page that is merely covered still
// takes the answer; one that was popped must not.
TEST_F(VideoVersionsPage, AScreenThatLeavesForGoodStopsReadingItsVersions)
{
    struct Case {
        const char* how;
        bool leavesItsParent;
        bool readLands;
    };
    const Case cases[] = {
        {"covered by a screen pushed over it", false, true},
        {"popped from its stack", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        edits->holdsGroupReads = true;
        // Drops the reads held in the earlier case, so the check after `show()` sees just those of
        // the new screen.
        edits->heldGroupReads.clear();
        auto* screen = show(EditsListPageKind::video);
        ASSERT_FALSE(edits->heldGroupReads.empty()) << "the video's versions are being read";
        screen->viewWillDisappear(false);
        // Set before `viewDidDisappear`, because this is what tells being popped from being
        // covered at that moment; both cases send the same two calls.
        screen->setMovingFromParent(c.leavesItsParent);
        screen->viewDidDisappear(false);
        screen->setMovingFromParent(false);
        // The answer comes after the screen has left, from the latest read asked for. It carries
        // the fixture's one version, so finding that version in the model's state means the read
        // landed.
        edits->heldGroupReads.back().resume(edits->group);
        runtime::test::drainEvents(10);
        const bool landed = screen->viewModel()->state().edits.edit(kVersionNamedLikeTheVideo).has_value();
        EXPECT_EQ(landed, c.readLands);
    }
}

// Every control a screen reader reaches on the versions screen has a name, in either
// layout, empty, listing versions and while selecting.
TEST_F(VersionsScreenTest, EveryControlHasAName)
{
    putUsualRows();
    open();
    for (const auto layout : {EditsListLayout::stack, EditsListLayout::wide})
        for (const bool selecting : {false, true}) {
            // Names the combination, as one test walks through four of them.
            SCOPED_TRACE(std::string(layout == EditsListLayout::stack ? "stack" : "wide") + (selecting ? ", selecting" : ""));
            auto* screen = makeScreen(layout);
            if (selecting) {
                screen->viewModel()->setSelecting(true);
                // One version is picked so that the selection bar is checked with its buttons in
                // use.
                screen->tapped(editItemId(kReady));
                runtime::test::drainEvents(10);
            }
            // Searches the whole window, so the navigation bar's controls are covered along with
            // the list's; a failure lists the unnamed ones, one to a line.
            const QStringList unnamed = ui::test::unnamedControls(window.get());
            EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(QLatin1Char('\n')).toStdString();
        }
}
