// The video page over a library and edits synced from the stand-in: the preview column's
// width rule and the list's place beside it, the chosen version, the breadcrumb through
// folders (loops included), the toolbar while selecting, Open in Editor, New Version
// opening the auto-edit sheet, and a version cut while the page shows (a cutting card,
// then "Ready", then a ready row, then the preview); the column alone; screenshots.

#include "Pellora/testing/FakePosterStore.h"
#include "Pellora/windows/MacVideoPageFactory.h"
#include "Pellora/edits/SyncedEditsClient.h"
#include "Pellora/synced/SyncedLibraryClient.h"
#include "Pellora/testing/ExportFakes.h"
#include "Pellora/tests/LibraryFixture.h"
#include "Pellora/tests/OfflineEdits.h"
#include "Pellora/tests/ScreenFakes.h"
#include "YDAutoEdits/testing/FakeWaitingEdits.h"

#include "PelloraUI/cells/PelloraCuttingCell.h"
#include "PelloraUI/lists/PelloraCollectionCells.h"
#include "PelloraUI/lists/PelloraListCell.h"
#include "PelloraUI/lists/PelloraSectionHeader.h"
#include "PelloraUI/testing/KitLayout.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "platform/runtime/Sleep.h"
#include "platform/ui/Window.h"
#include "platform/ui/containers/NavigationController.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <QCoreApplication>
#include <QDir>

using namespace Pellora;
using namespace Pellora::testing;

// Named: these test files share unity batches.
namespace mac_video_page {

namespace {

// The page under test is always built for kVideo. kOther exists so that a version of another video
// can be put in the library and shown not to leak into the list.
const char* const kVideo = "3c3c3c3c-0000-4000-8000-000000000001";
const char* const kOther = "3c3c3c3c-0000-4000-8000-000000000002";
const char* const kCutting = "4d4d4d4d-0000-4000-8000-000000000001";
const char* const kReady = "4d4d4d4d-0000-4000-8000-0000000000ff";
const char* const kReady2 = "4d4d4d4d-0000-4000-8000-000000000003";
// Wall time when the manual clock reads zero. The rows from editRow() carry an updatedAt of 11:00
// on the same day, one hour earlier, so no version is dated in the future.
const QDateTime kStart(QDate(2025, 1, 3), QTime(12, 0), QTimeZone::utc());

// Builds one synced row as JSON by joining strings, with no escaping, so a name or id holding a
// quote or backslash would break it. The version is 3 in every row, so putting the same id again
// changes its fields under the same number. Each row names one take, "c1", which the test of a
// soundless version relies on.
std::string editRow(const char* id, const char* name, const char* cutState, const char* project = kVideo)
{
    return std::string(R"({"domain":"edit","id":")") + id + R"(","version":3,"deleted":false,"fields":{"name":")" +
           name + R"(","projectId":")" + project + R"(","clipIds":["c1"],"cutState":")" + cutState +
           R"(","durationSeconds":42,"options":{"auto":true,"overlapAudio":false,"removeFillers":true,"reorder":false,"captions":true},)"
           R"("cutNumber":1,"documentVersion":1,"createdAt":"2025-01-01T00:00:00Z","updatedAt":"2025-01-03T11:00:00Z"}})";
}

// Builds a live project row, always at version 1. A null folder leaves the field out altogether
// instead of sending an empty id, which is how a video outside every folder is told from one in a
// folder.
std::string projectRow(const char* id, const char* name, const char* folder)
{
    // The comma belongs to the optional field, so the JSON stays valid both with the folder and
    // without it.
    const std::string folderField = folder ? std::string(R"("folderId":")") + folder + R"(",)" : std::string();
    return std::string(R"({"domain":"project","id":")") + id + R"(","version":1,"deleted":false,"fields":{"name":")" +
           name + R"(",)" + folderField + R"("createdAt":"2025-01-01T00:00:00Z"}})";
}

// Stands in for the editor screen: it presents nothing and appends each id in the order asked.
// Repeated opens of one version are kept, so tests can count them as well as read the last one.
class RecordingEditor final : public EditorPresenting {
public:
    void presentEditor(const QString& editId, ui::ViewController*) override { opened.push_back(editId); }
    std::vector<QString> opened;
};

// Tests put their rows first, then call open() to sync them, then makePage() to show the page.
// Rows put after open() are not waited for by it; such tests must turn the loop themselves, with
// follow() or runUntil().
class MacVideoPageTest : public LibraryFixture {
protected:
    // Opened, with the video and every version the service holds listed: each list's first
    // read may come before the first pass has delivered its rows.
    void open()
    {
        library->start();
        videos->start();
        edits->start();
        openAs(accountA);
        // Counts every edit row, whatever its project or state, because the client lists the edits
        // of all videos. With two versions of kVideo and one of kOther, the wait below ends only
        // when projects and processing add up to three.
        const std::size_t held = standIn.rows("edit").size();
        ASSERT_TRUE(runtime::test::runUntil([&] {
            const EditsState state = edits->state();
            return state.load == EditsState::Load::loaded() && state.projects.size() + state.processing.size() == held &&
                   videos->state().project(kVideo);
        }));
    }

    // Builds the page with the fixture's clients and shows it in a new window. Each call replaces
    // the window of the call before, so a page pointer from an earlier call must not be used
    // afterwards; tests that walk sizes or looks call it once per round.
    MacVideoPageController* makePage(QSize size = QSize(1440, 900),
                                     YDDesignSystem::AppTheme look = YDDesignSystem::AppTheme::light)
    {
        const PelloraUI::ComponentTheme theme{PelloraUI::PelloraPalette::provider(look)};
        // Turns the manual clock into wall time: a reading of 1900 ms becomes 12:00:01.900. The
        // lambda keeps its own copy of the clock handle and does not reach through the fixture.
        const auto now = [clock = clock] {
            return kStart.addMSecs(std::chrono::duration_cast<std::chrono::milliseconds>(clock->now()).count());
        };
        // The posters are null on the whole page, so picture loading is tested apart, on the
        // column alone. The sheet callback captures the fixture, so the page has to be gone before
        // the fixture's members are.
        MacVideoPageFactory factory{
            {.library = videos,
             .posters = nullptr,
             .theme = theme,
             .clips = clips,
             .uploads = uploads,
             .edits = {.edits = edits,
                       .waitingEdits = waiting,
                       .exports = nullptr,
                       .destination = std::make_shared<AnsweringDestination>(),
                       .posters = nullptr,
                       .theme = theme,
                       .editor = editor,
                       .exportScreens = {{.edits = nullptr, .exports = nullptr, .destination = nullptr,
                                          .cloudCopies = {}, .defaults = nullptr, .update = {}, .theme = theme}},
                       .update = {},
                       .pullsToRefresh = false,
                       .clock = clock,
                       .now = now,
                       .soundless = soundlessTakes(clips)},
             .autoEditSheet = [this](std::vector<QString> clipIds, std::optional<QString> videoId,
                                     ui::ViewController* presenter) {
                 // The clip ids are joined by commas and a missing video id is stored as "-", so a
                 // request made without a video can be told from one made for kVideo.
                 sheets.push_back({QStringList(clipIds.begin(), clipIds.end()).join(','), videoId.value_or("-")});
                 sheetPresenter = presenter;
             }}};
        auto* page = factory.makeVideoPage(kVideo);
        window = std::make_unique<ui::Window>();
        // A blank controller is the root and the page is pushed over it, giving a stack of two.
        // The tests of popping and of a video deleted elsewhere need that root to fall back to.
        auto* navigation = new ui::NavigationController(new ui::ViewController);
        // The palette alone colours only what is drawn from the theme handed in; the navigation
        // controller is told the dark style separately, so that both agree.
        if (look == YDDesignSystem::AppTheme::dark)
            navigation->setOverrideUserInterfaceStyle(ui::UserInterfaceStyle::dark);
        window->setRootViewController(navigation);
        ui::test::showWindow(window.get(), size);
        navigation->pushViewController(page, false);
        runtime::test::drainEvents(30);
        return page;
    }

    // The loop is turned after the resize so that the layout has followed before a test reads any
    // geometry.
    void resize(QSize size)
    {
        window->resize(size);
        runtime::test::drainEvents(20);
    }

    // Lists the version ids of one group in the order shown. Items that are not versions are left
    // out, and a group with no section gives an empty list, so an absent section and one without
    // versions look alike to the caller.
    static QStringList section(EditsViewController* list, EditsGroup group)
    {
        QStringList out;
        const auto& shown = list->collection()->snapshot();
        if (const auto index = shown.sectionIndex(editsSectionId(group)))
            for (const auto& item : shown.sections()[std::size_t(*index)].items)
                if (const auto id = editIdOfItem(item))
                    out << *id;
        return out;
    }

    // Turns the loop, letting the edits client's follower of running cuts tick, until `done`.
    bool follow(const std::function<bool()>& done)
    {
        return runtime::test::runUntil([&] {
            // Time moves only while something waits on the clock and a version is still
            // processing. Once nothing is processing the clock stands still, so follow() does not
            // run on through the timings a test wants to step by hand.
            if (clock->pendingCount() > 0 && !edits->state().processing.empty())
                clock->advance(SyncedEditsClient::followInterval);
            return done();
        });
    }

    std::shared_ptr<SyncedLibraryClient> videos = SyncedLibraryClient::create(library);
    // Must stay above edits: default member initialisers run in the order of declaration, and the
    // edits client is created with this object.
    std::shared_ptr<YDSync::testing::FakeLifecycle> lifecycle = std::make_shared<YDSync::testing::FakeLifecycle>();
    // The client's sleeps run on the manual clock, so its follower of running cuts wakes only when
    // a test advances that clock, as follow() does by one interval at a time.
    std::shared_ptr<SyncedEditsClient> edits = SyncedEditsClient::create(
        library, offlineEditsAPI(), nullptr, lifecycle,
        [clock = clock](std::chrono::nanoseconds duration) { return runtime::sleepFor(duration, clock); });
    std::shared_ptr<YDAutoEdits::test::FakeWaitingEdits> waiting = std::make_shared<YDAutoEdits::test::FakeWaitingEdits>();
    std::shared_ptr<RecordingEditor> editor = std::make_shared<RecordingEditor>();
    std::shared_ptr<FakeClipsStore> clips = std::make_shared<FakeClipsStore>();
    std::shared_ptr<DAVuvuvoziz::test::FakeUploadCenter> uploads = std::make_shared<DAVuvuvoziz::test::FakeUploadCenter>();
    std::vector<std::pair<QString, QString>> sheets;
    // A QPointer clears itself when the controller is deleted, so a comparison with the page
    // cannot match a presenter that is already gone.
    QPointer<ui::ViewController> sheetPresenter;
    std::unique_ptr<ui::Window> window;

public:
    // The window goes first, since the page's callbacks reach into the fixture. Qt holds
    // deleteLater() objects back until their events are delivered, so they are flushed by hand
    // here. Then edits->reset() calls the client's own method, not the pointer's, and the last
    // turns of the loop run while the client still exists.
    ~MacVideoPageTest() override
    {
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        edits->reset();
        runtime::test::drainEvents(10);
    }
};

} // namespace

TEST_F(MacVideoPageTest, ThePreviewColumnShowsFrom788PointsAndTheListSitsBesideIt)
{
    standIn.putRow(projectRow(kVideo, "Trip", nullptr));
    standIn.putRow(editRow(kReady, "Launch cut", "ready"));
    open();
    auto* page = makePage(QSize(1200, 800));
    EXPECT_TRUE(page->showsPreview());
    const QRect list = page->list()->view()->geometry();
    // The height is set to zero on both sides so that only left, top and width are compared; the
    // bottom is checked on its own below. From 384 there are 816 points to the window's edge, yet
    // the list takes 672, its greatest width in these cases.
    EXPECT_EQ(QRect(list.left(), list.top(), list.width(), 0), QRect(384, 60, 672, 0)) << "28 + 340 + 16, under the toolbar";
    EXPECT_EQ(list.bottom() + 1, page->view()->height()) << "down to the bottom";
    // The cast holds because makePage() pushes the page straight onto a navigation controller,
    // which makes that controller its parent.
    auto* navigation = static_cast<ui::NavigationController*>(page->parentViewController());
    EXPECT_TRUE(navigation->isNavigationBarHidden()) << "the page's toolbar takes its place";
    EXPECT_EQ(page->preview()->geometry().left(), 28);
    EXPECT_EQ(page->preview()->geometry().width(), 340);

    struct Case {
        int width;
        bool shows;
        int listLeft;
        int listWidth;
    };
    // With the column the list runs from 384 to 12 points short of the edge: 900 - 384 - 12 = 504
    // and 788 - 384 - 12 = 392. One point narrower the column goes, and the list starts at 12 with
    // a margin on both sides: 600 - 24 = 576, while 787 - 24 = 763 is held to 672.
    const std::vector<Case> cases{{900, true, 384, 504}, {788, true, 384, 392}, {787, false, 12, 672}, {600, false, 12, 576}};
    for (const Case& row : cases) {
        SCOPED_TRACE(row.width);
        resize(QSize(row.width, 800));
        EXPECT_EQ(page->showsPreview(), row.shows);
        EXPECT_EQ(page->preview()->isHidden(), !row.shows);
        EXPECT_EQ(page->list()->view()->geometry().left(), row.listLeft);
        EXPECT_EQ(page->list()->view()->geometry().width(), row.listWidth);
        // The list marks a chosen version only while a column is there to show it. With the column
        // hidden a choice would mean nothing, so none is reported.
        EXPECT_EQ(page->list()->chosenEditId(), row.shows ? std::optional<QString>(kReady) : std::nullopt);
    }
    // Popping takes the page off the stack, so from here on only the navigation controller is
    // read.
    navigation->popViewController(false);
    runtime::test::drainEvents(10);
    EXPECT_FALSE(navigation->isNavigationBarHidden()) << "back on a screen without a toolbar";
}

TEST_F(MacVideoPageTest, ClicksChooseWithTheColumnAndOpenWithoutIt)
{
    standIn.putRow(projectRow(kVideo, "Trip", nullptr));
    standIn.putRow(editRow(kReady, "Launch cut", "ready"));
    standIn.putRow(editRow(kReady2, "Second cut", "ready"));
    // No project row is put for kOther. The edit still syncs and counts towards what open() waits
    // for, but it must not appear in this video's list.
    standIn.putRow(editRow("4d4d4d4d-0000-4000-8000-000000000009", "Elsewhere", "ready", kOther));
    open();
    auto* page = makePage();
    EXPECT_EQ(section(page->list(), EditsGroup::finished).size(), 2) << "only this video's versions";
    // Both versions carry the same dates, so the test does not assume which one the page picks by
    // itself. The id is copied, as the shown version changes with the next click.
    const QString first = page->preview()->shown()->id;

    const QString other = first == kReady ? kReady2 : kReady;
    // With the column showing, a click moves both the preview and the list's mark to the other
    // version and leaves the editor closed. Opening is a second, separate step.
    page->list()->tapped(editItemId(other));
    EXPECT_EQ(page->preview()->shown()->id, other);
    EXPECT_EQ(page->list()->chosenEditId(), other);
    EXPECT_TRUE(editor->opened.empty());

    page->openShownVersion();
    EXPECT_EQ(editor->opened, std::vector<QString>{other});
    page->preview()->openButton()->sendActions(ui::ControlEvent::primaryActionTriggered);
    EXPECT_EQ(editor->opened.size(), 2u) << "the column's button opens too";

    // While selecting, opening the shown version does nothing: the count stays at the two opens
    // made above. Selecting is then ended, because in that mode the click further down would tick
    // the row instead of opening it.
    page->list()->viewModel()->setSelecting(true);
    runtime::test::drainEvents(10);
    page->openShownVersion();
    EXPECT_EQ(editor->opened.size(), 2u) << "nothing while selecting";
    page->list()->viewModel()->setSelecting(false);
    runtime::test::drainEvents(10);

    // 700 points is below the 788 the column needs, so there is no preview to choose for and the
    // same click goes straight to the editor.
    resize(QSize(700, 800));
    page->list()->tapped(editItemId(first));
    EXPECT_EQ(editor->opened.back(), first) << "without the column the click opens";
}

TEST_F(MacVideoPageTest, TheToolbarNamesTheFoldersAndFollowsSelection)
{
    standIn.putRow(R"({"domain":"video_folder","id":"f-a","version":1,"deleted":false,"fields":{"name":"Work","createdAt":"2025-01-01T00:00:00Z"}})");
    // Clients names Work as its parent and the video lies in Clients, so the breadcrumb has to
    // climb from the inner folder and then print the outer one first.
    standIn.putRow(R"({"domain":"video_folder","id":"f-b","version":1,"deleted":false,"fields":{"name":"Clients","parentFolderId":"f-a","createdAt":"2025-01-01T00:00:00Z"}})");
    standIn.putRow(projectRow(kVideo, "Trip", "f-b"));
    standIn.putRow(editRow(kReady, "Launch cut", "ready"));
    open();
    auto* page = makePage();
    auto* toolbar = page->desktopToolbar();
    EXPECT_EQ(toolbar->title(), "Trip");
    EXPECT_EQ(toolbar->breadcrumb(), "Work \u203A Clients");
    EXPECT_EQ(toolbar->leadingControl(), page->backButton());

    page->list()->viewModel()->setSelecting(true);
    runtime::test::drainEvents(10);
    EXPECT_EQ(toolbar->title(), "Select Versions");
    EXPECT_EQ(toolbar->leadingControl(), page->cancelButton());
    // With no title action, a click on the title cannot ask for a new name while versions are
    // being picked. The action has to come back when selecting ends, as checked after Escape.
    EXPECT_FALSE(toolbar->titleAction());
    page->list()->tapped(editItemId(kReady));
    runtime::test::drainEvents(10);
    EXPECT_EQ(toolbar->title(), "1 Selected");
    ui::test::keyClick(page->view(), Qt::Key_Escape);
    runtime::test::drainEvents(10);
    EXPECT_FALSE(page->list()->viewModel()->state().isSelecting) << "Escape ends selecting";
    EXPECT_EQ(toolbar->title(), "Trip");
    EXPECT_EQ(toolbar->breadcrumb(), "Work \u203A Clients");
    EXPECT_TRUE(toolbar->titleAction());

    // Folder chains as the library may hold them.
    const auto library = [](std::vector<VideoFolder> folders, std::optional<QString> folderId) {
        // Inside the rest of this test the name library means this helper and hides the fixture's
        // client. It makes a state with one project, "v", in the given folder, without any
        // syncing.
        LibraryState state;
        LibraryClientProtocol::Project project;
        project.id = QStringLiteral("v");
        project.folderId = std::move(folderId);
        state.projects = {project};
        state.folders = std::move(folders);
        return state;
    };
    // Each folder is the other's parent. Starting at "a" the walk takes A, then its parent B, then
    // meets "a" again and stops; printed from the outside in, that is B before A. Without that
    // stop the walk would never end.
    const VideoFolder a{.id = "a", .name = "A", .parentId = "b"};
    const VideoFolder b{.id = "b", .name = "B", .parentId = "a"};
    EXPECT_EQ(MacVideoPageController::folderPath(library({a, b}, "a"), "v"), "B \u203A A") << "a loop shows each once";
    // Three ways to have no path give the same words: a video in no folder, a folder id that is
    // not in the library, and a video that the library does not hold at all.
    EXPECT_EQ(MacVideoPageController::folderPath(library({}, std::nullopt), "v"), "Your videos");
    EXPECT_EQ(MacVideoPageController::folderPath(library({}, "gone"), "v"), "Your videos");
    EXPECT_EQ(MacVideoPageController::folderPath(LibraryState{}, "v"), "Your videos");

    // More: rename and delete the video, each asking first.
    const auto more = page->moreMenu();
    // Asserted, not expected, because the next lines read both entries by index.
    ASSERT_EQ(more.size(), 2u);
    EXPECT_EQ(more[0].title, "Rename Video");
    EXPECT_EQ(more[1].title, "Delete Video");
    EXPECT_TRUE(more[1].destructive);
    // The first call fetches the toolbar's action and the second runs it. The dialog is presented
    // by the list, not by the page, so that is where the wait looks for it.
    toolbar->titleAction()();
    ASSERT_TRUE(runtime::test::runUntil([&] { return page->list()->presentedViewController() != nullptr; }))
        << "clicking the title asks for a name";
}

TEST_F(MacVideoPageTest, NewVersionOpensTheAutoEditSheetOverThePage)
{
    standIn.putRow(projectRow(kVideo, "Trip", nullptr));
    open();
    // Takes of the video: an upload under way gives it footage, a synced take is gathered.
    DAVuvuvoziz::UploadJob upload;
    upload.id = QStringLiteral("c2");
    upload.groupId = QString(kVideo);
    // An upload job counts for a video through its groupId, which is the project id here. The job
    // alone is enough to give the video footage before any of its takes is synced.
    uploads->setJobs({upload});
    FakeClipsStore::Clip take;
    take.id = QStringLiteral("c1");
    clips->set(PelloraCore::ClipScope{.projectId = QString(kVideo)},
               PelloraCore::ClipPages{.clips = {take}, .phase = PelloraCore::ClipPages::Phase::loaded()});
    auto* page = makePage();
    // The footage reaches the list through its stores over some turns of the loop, so the test
    // waits for what was drawn, not for what was set.
    ASSERT_TRUE(runtime::test::runUntil([&] { return page->list()->drawnVideo() && page->list()->drawnVideo()->hasFootage; }));
    auto* button = page->list()->recutButton();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->accessibilityIdentifier(), "edits.newVersion");
    EXPECT_EQ(button->title(), "New Version") << "no ready version yet";
    const auto& items = page->list()->collection()->snapshot().sections().back().items;
    EXPECT_EQ(items.back(), EditsViewController::footerItem());
    // No versions yet: the footage row, then the state row that says what New Version does.
    const auto stateRow = page->list()->collection()->indexPath(QStringLiteral("noVersions"));
    ASSERT_TRUE(stateRow);
    // The cell comes back as a general type. The cast gives null if the row is drawn by another
    // kind of cell, and the assertion below then stops the test before the cell is read.
    auto* stateCell = dynamic_cast<PelloraUI::PelloraStateCell*>(page->list()->collection()->cellForItem(*stateRow));
    ASSERT_NE(stateCell, nullptr);
    EXPECT_TRUE(QStringList(stateCell->state()->shown().begin(), stateCell->state()->shown().end()).contains("Make your first version"));
    EXPECT_TRUE(page->list()->collection()->indexPath(QStringLiteral("footage")).has_value());
    EXPECT_FALSE(page->list()->collection()->indexPath(QStringLiteral("script")).has_value()) << "wide: footage only";

    button->sendActions(ui::ControlEvent::primaryActionTriggered);
    // The sheet is not expected within the click itself, so the loop is turned until the callback
    // in makePage() has recorded a request.
    ASSERT_TRUE(runtime::test::runUntil([&] { return !sheets.empty(); }));
    EXPECT_EQ(sheets.front().second, kVideo);
    EXPECT_EQ(sheetPresenter, page) << "over the whole page, not the list";
}

TEST_F(MacVideoPageTest, AVersionCutWhileThePageShowsBecomesReadyThenThePreview)
{
    standIn.putRow(projectRow(kVideo, "Trip", nullptr));
    standIn.putRow(editRow(kCutting, "Morning cut", "cutting"));
    open();
    DAVuvuvoziz::UploadJob upload; // a take under way: the video has footage
    upload.id = QStringLiteral("c2");
    upload.groupId = QString(kVideo);
    uploads->setJobs({upload});
    auto* page = makePage();
    auto* list = page->list();
    EXPECT_EQ(list->recutButton()->title(), "New Version") << "nothing ready yet";
    // A version still being cut sits in the in-progress section only; it fills neither the preview
    // nor the title of the Re-cut button, which both wait for a ready version.
    EXPECT_EQ(section(list, EditsGroup::inProgress), QStringList{kCutting});
    const auto path = list->collection()->indexPath(editItemId(kCutting));
    ASSERT_TRUE(path);
    auto* card = dynamic_cast<PelloraUI::PelloraCuttingCell*>(list->collection()->cellForItem(*path));
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->accessibilityIdentifier(), QStringLiteral("edits.cutting.") + kCutting);
    EXPECT_FALSE(page->preview()->shown()) << "the empty panel while nothing is ready";
    EXPECT_FALSE(page->preview()->emptyPanel()->isHidden());

    // The same id comes back with a new cutState, as when the service finishes a cut. Nothing
    // tells the page directly: the edits client finds it on one of its follow ticks, which
    // follow() sets off.
    standIn.putRow(editRow(kCutting, "Morning cut", "ready"));
    // A landing is the time between the news that a cut is ready and its row joining the finished
    // ones. Its start is recorded once per version, and the checks below measure from it.
    ASSERT_TRUE(follow([&] { return list->memory().landings.started.count(kCutting) == 1; }));
    runtime::test::drainEvents(20);
    EXPECT_EQ(list->memory().drawnCards.constFind(kCutting)->detail, "Ready");
    EXPECT_FALSE(page->preview()->shown()) << "still landing in the in-progress section";

    // Taken as a copy, so the timing below does not depend on the entry staying in the list's
    // memory after the landing is over.
    const auto started = list->memory().landings.started.at(kCutting);
    // Sets the clock to a time since the landing began, not a further step. If it began at
    // 12:00:02, kStart.msecsTo() gives 2000, so 1900 puts the clock at 3900 ms; the later 2300 is
    // then only 400 ms more.
    const auto advanceTo = [&](qint64 ms) {
        clock->advanceTo(std::chrono::milliseconds(kStart.msecsTo(started) + ms));
        runtime::test::drainEvents(20);
    };
    // The landing ends in two steps. By 1.9 s the card has given way to a ready row, and by 2.3 s
    // the version is in the finished section, which is when the preview and the Re-cut title are
    // checked.
    advanceTo(1900);
    EXPECT_FALSE(list->memory().drawnCards.contains(kCutting)) << "a ready row after 1.9 s";
    advanceTo(2300);
    EXPECT_EQ(section(list, EditsGroup::finished), QStringList{kCutting});
    ASSERT_TRUE(page->preview()->shown());
    EXPECT_EQ(page->preview()->shown()->id, kCutting);
    EXPECT_EQ(page->preview()->nameLabel()->text(), "Morning cut");
    EXPECT_EQ(list->recutButton()->title(), "Re-cut…");
    // The page made room in the column for the title, status and Open in Editor that came
    // with the version: they show whole under the poster.
    runtime::test::drainEvents(5);
    EXPECT_TRUE(page->preview()->openButton()->isVisible());
    // The check returns one text per layout fault, so an empty list means none, and the texts are
    // joined into the message when there are some.
    const QStringList faults = PelloraUI::testing::kitLayoutFaults(window.get());
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();

    // The item keeps its id when the card turns into a row, but it has changed section, so its
    // place is looked up again; the path found earlier pointed into the in-progress section.
    const auto readyPath = list->collection()->indexPath(editItemId(kCutting));
    ASSERT_TRUE(readyPath);
    auto* row = dynamic_cast<PelloraUI::PelloraListCell*>(list->collection()->cellForItem(*readyPath));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->accessibilityIdentifier(), QStringLiteral("edits.version.") + kCutting);
    // From here the name open means the row's button and hides the fixture's method.
    auto* open = row->rowContent()->button();
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->accessibilityIdentifier(), "edits.openInEditor");
    open->sendActions(ui::ControlEvent::primaryActionTriggered);
    EXPECT_EQ(editor->opened, std::vector<QString>{kCutting});
}

TEST_F(MacVideoPageTest, Screenshots)
{
    standIn.putRow(projectRow(kVideo, "Trip to Lisbon", nullptr));
    standIn.putRow(editRow(kCutting, "Morning cut", "cutting"));
    standIn.putRow(editRow(kReady, "Launch cut", "ready"));
    open();
    // Both rounds share one synced library; only the window and page are built anew. With one
    // version cutting and one ready, each picture holds a card, a row and a filled preview.
    for (const auto look : {YDDesignSystem::AppTheme::light, YDDesignSystem::AppTheme::dark}) {
        makePage(QSize(1440, 900), look);
        const QString name = look == YDDesignSystem::AppTheme::dark ? "dark" : "light";
        ui::test::saveScreenshot(window->grab().toImage(), "video-page-" + name);
    }
}

// A version the service could not cut (no speech in its take) is not in progress: it is
// listed under "Couldn’t cut", between the version being cut and the ready ones, with its
// reason on its failed card.
TEST_F(MacVideoPageTest, AFailedVersionIsListedUnderWhatFailedNotInProgress)
{
    standIn.putRow(projectRow(kVideo, "Trip to Lisbon", nullptr));
    standIn.putRow(editRow(kCutting, "Morning cut", "cutting"));
    const char* const kMute = "4d4d4d4d-0000-4000-8000-0000000000aa";
    std::string failed = editRow(kMute, "Silent take", "failed");
    // Replacing zero characters inserts the reason just before "cutState", inside the fields
    // object. The key must be found: std::string::replace throws when given npos as its position.
    failed.replace(failed.find(R"("cutState")"), 0, R"("cutFailure":"no_footage",)");
    standIn.putRow(failed);
    standIn.putRow(editRow(kReady, "Launch cut", "ready"));
    open();
    auto* page = makePage(QSize(1440, 900));
    ASSERT_TRUE(follow([&] { return section(page->list(), EditsGroup::failed) == QStringList{kMute}; }));
    EXPECT_EQ(section(page->list(), EditsGroup::inProgress), QStringList{kCutting});
    EXPECT_EQ(section(page->list(), EditsGroup::finished), QStringList{kReady});
    const auto& shown = page->list()->collection()->snapshot();
    // The indexes can be read without a check because each of the three groups was just found to
    // hold a version, so each has a section.
    EXPECT_LT(*shown.sectionIndex(editsSectionId(EditsGroup::inProgress)), *shown.sectionIndex(editsSectionId(EditsGroup::failed)));
    EXPECT_LT(*shown.sectionIndex(editsSectionId(EditsGroup::failed)), *shown.sectionIndex(editsSectionId(EditsGroup::finished)));
    ASSERT_TRUE(page->list()->memory().drawnCards.contains(kMute));
    // The blank card is only the fallback that value() takes for a missing key; the line above has
    // already established that the key is there.
    EXPECT_EQ(page->list()->memory().drawnCards.value(kMute, PelloraUI::PelloraCutting({}, {}, {}, 0, {})).detail,
              "Couldn’t cut: no speech found.");
    QStringList headers;
    // Headers are picked out by their C++ type from all widgets under the page. Hidden ones are
    // left out, so the titles gathered are those a user could read.
    for (QWidget* widget : page->view()->findChildren<QWidget*>())
        if (auto* header = dynamic_cast<PelloraUI::PelloraSectionHeader*>(widget); header && header->isVisible())
            headers << header->titleLabel()->text();
    EXPECT_TRUE(headers.contains("Couldn’t cut")) << headers.join(" | ").toStdString();
    EXPECT_TRUE(headers.contains("In progress"));
    ui::test::saveScreenshot(window->grab().toImage(), QStringLiteral("video-page-failed-version"));
}

// A version the service found no sound in: its card shows no bar, the column shows the
// take it was cut from in place of an empty panel, and the page offers more footage, not
// another version of the same soundless take, which could not be cut either.
TEST_F(MacVideoPageTest, AVersionWithoutSoundShowsItsTakeAndOffersFootageNotAnotherVersion)
{
    standIn.putRow(projectRow(kVideo, "Silent walk", nullptr));
    // The clip row is written out here because the take must exist in the library with hasAudio
    // false. Its id, "c1", is the one that editRow() puts in every version's clipIds, which ties
    // the failed version to this take.
    standIn.putRow(std::string(R"({"domain":"clip","id":"c1","version":1,"deleted":false,"fields":{"name":"Walk",)")
                   + R"("projectId":")" + kVideo + R"(","contentType":"video/mp4","size":42,"uploadState":"ready",)"
                   + R"("hasAudio":false,"hasPoster":true,"wordsState":"none","createdAt":"2025-01-01T00:00:00Z"}})");
    const char* const kMute = "4d4d4d4d-0000-4000-8000-0000000000aa";
    std::string failed = editRow(kMute, "Silent walk", "failed");
    failed.replace(failed.find(R"("cutState")"), 0, R"("cutFailure":"no_footage",)");
    standIn.putRow(failed);
    PelloraAPIContract::Components::Schemas::Clip take;
    take.id = "c1";
    take.projectId = kVideo;
    take.hasAudio = false;
    // The clips store is a fake that is told about the take separately from the synced row. Both
    // must agree on the id, the project and the missing sound.
    clips->remember({take});
    open();
    auto* page = makePage(QSize(1440, 900));
    ASSERT_TRUE(follow([&] { return section(page->list(), EditsGroup::failed) == QStringList{kMute}; }));
    // The section may be listed before the take count has reached the page. What the button offers
    // depends on the takes, so the test waits for that as well.
    ASSERT_TRUE(runtime::test::runUntil([&] { return page->list()->video()->state().takes == 1; }));
    runtime::test::drainEvents(10);

    EXPECT_EQ(page->preview()->shownCover(), std::optional<QString>("c1"));
    PelloraUI::PelloraCuttingView* card = nullptr;
    // The card is found by the version it shows, so cards without a version or with another one do
    // not match.
    for (QWidget* widget : page->view()->findChildren<QWidget*>())
        if (auto* view = dynamic_cast<PelloraUI::PelloraCuttingView*>(widget); view && view->shown() && view->shown()->id == kMute)
            card = view;
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->bar()->isHidden()) << "a failed cut shows no progress";
    QStringList offers;
    // Hidden buttons are gathered too, so comparing the whole list shows that exactly one button
    // carries this identifier anywhere on the page and that it offers footage.
    for (QWidget* widget : page->view()->findChildren<QWidget*>())
        if (auto* button = dynamic_cast<PelloraUI::PelloraButton*>(widget);
            button && button->accessibilityIdentifier() == QStringLiteral("edits.newVersion"))
            offers << button->title();
    EXPECT_EQ(offers, QStringList{"Add Footage"});
    ui::test::saveScreenshot(window->grab().toImage(), QStringLiteral("video-page-soundless-version"));
}

namespace {

// Posters in memory for some clips; the others load after one second of a manual clock.
std::shared_ptr<Pellora::testing::FakePosterStore> slowPosters(std::shared_ptr<runtime::ManualClock> clock)
{
    // Clips listed in memory are given at once; every other clip gets the same red picture once
    // the caller has advanced the clock by a second. Tests can therefore act while a load is still
    // under way, and read the loads made from its list.
    auto posters = std::make_shared<Pellora::testing::FakePosterStore>();
    posters->everyPoster = QImage(8, 8, QImage::Format_RGB32);
    posters->everyPoster->fill(Qt::red);
    posters->clock = std::move(clock);
    posters->delay = std::chrono::seconds(1);
    return posters;
}

} // namespace

TEST(VideoPreviewColumnTest, ShowsAVersionLoadsOnlyTheLatestPosterAndKeepsItsShape)
{
    const PelloraUI::ComponentTheme theme{PelloraUI::PelloraPalette::provider(YDDesignSystem::AppTheme::light)};
    auto clock = std::make_shared<runtime::ManualClock>();
    auto posters = slowPosters(clock);
    // Declared before the column, whose callback holds a reference to it, so it also outlives the
    // column.
    int opened = 0;
    VideoPreviewColumn column(theme, posters, [&] { ++opened; });
    ui::test::showWindow(&column, QSize(340, 800));
    const auto show = [&](const std::optional<VersionPreview>& preview) {
        column.show(preview);
        runtime::test::drainEvents(5); // a load starts on the next turn
    };
    EXPECT_FALSE(column.emptyPanel()->isHidden()) << "empty at first";
    EXPECT_TRUE(column.openButton()->isHidden());

    const VersionPreview launch{.id = "edit-ff", .title = "Launch", .status = "0:42", .posterClipId = "clip-1"};
    show(launch);
    EXPECT_TRUE(column.emptyPanel()->isHidden());
    // The tone comes from the version's id: "ff" read as hexadecimal is 255. An id that does not
    // end in such digits, like "edit-zz" below, falls back to 0.
    EXPECT_EQ(column.poster()->tone(), 255);
    EXPECT_EQ(posters->loads, QStringList{"id clip-1"});
    show(launch);
    EXPECT_EQ(posters->loads.size(), 1) << "the same version again does nothing";

    // Same poster clip, another version: reloaded; a new status alone only relabels.
    VersionPreview copy = launch;
    copy.id = "edit-zz";
    show(copy);
    // Both versions use clip-1, yet a second load is made: what decides is the version shown, not
    // the clip. A changed status on the same version leaves the count at 2.
    EXPECT_EQ(posters->loads.size(), 2);
    EXPECT_EQ(column.poster()->tone(), 0) << "not hexadecimal";
    copy.status = "1:00";
    show(copy);
    EXPECT_EQ(posters->loads.size(), 2);
    EXPECT_EQ(column.status()->text(), "1:00");

    // Gone to none while the load runs: the empty panel at once, and the load lands nowhere.
    show(std::nullopt);
    EXPECT_FALSE(column.emptyPanel()->isHidden());
    // Moves past the one-second delay, so the loads begun for clip-1 can finish now that no
    // version is shown. The poster must stay without an image.
    clock->advance(std::chrono::seconds(1));
    runtime::test::drainEvents(10);
    EXPECT_TRUE(column.poster()->image().isNull());

    // A poster held in memory shows at once.
    QImage held(4, 4, QImage::Format_RGB32);
    held.fill(Qt::blue);
    posters->memory["clip-2"] = held;
    show(VersionPreview{.id = "edit-02", .title = "Second", .status = "", .posterClipId = "clip-2"});
    EXPECT_FALSE(column.poster()->image().isNull());
    // Still 2: a picture found in memory is used directly and never asked for as a load.
    EXPECT_EQ(posters->loads.size(), 2);

    runtime::test::drainEvents(10);
    EXPECT_EQ(column.frameView()->width(), 340);
    // The frame keeps a 9 to 16 shape at the column's width: 340 * 16 / 9 is about 604.4. A point
    // of slack allows for rounding to whole pixels.
    EXPECT_NEAR(column.frameView()->height(), 604.4, 1.0);
    // Both edges are mapped into the column's own coordinates, since the label and the button need
    // not share a parent. The gap of 12 is measured with an empty status text.
    const int statusBottom = column.status()->mapTo(&column, QPoint(0, column.status()->height())).y();
    EXPECT_EQ(column.openButton()->mapTo(&column, QPoint(0, 0)).y() - statusBottom, 12);

    // The poster and the button lead to the same callback, so one use of each gives 2.
    column.tappedPoster();
    column.openButton()->sendActions(ui::ControlEvent::primaryActionTriggered);
    EXPECT_EQ(opened, 2);
}

// No finished version but a take a version was cut from: its picture stands in the
// frame, not a button; a version shown later takes its place, and a late load of the
// take's picture lands nowhere.
TEST(VideoPreviewColumnTest, WithoutAFinishedVersionTheTakesPictureStandsInTheFrame)
{
    const PelloraUI::ComponentTheme theme{PelloraUI::PelloraPalette::provider(YDDesignSystem::AppTheme::light)};
    auto clock = std::make_shared<runtime::ManualClock>();
    auto posters = slowPosters(clock);
    VideoPreviewColumn column(theme, posters, [] {});
    ui::test::showWindow(&column, QSize(340, 800));
    // The second argument is the clip whose picture stands in when there is no version. It is
    // loaded through the same store as a version's poster.
    column.show(std::nullopt, QStringLiteral("take-1"));
    runtime::test::drainEvents(5);
    EXPECT_FALSE(column.cover()->isHidden());
    EXPECT_TRUE(column.emptyPanel()->isHidden());
    EXPECT_TRUE(column.openButton()->isHidden()) << "there is no version to open";
    EXPECT_EQ(posters->loads, QStringList{"id take-1"});
    clock->advance(std::chrono::seconds(1));
    runtime::test::drainEvents(10);
    EXPECT_FALSE(column.cover()->image().isNull());

    // The clock is not advanced after this, so the load for take-2 is still waiting when the
    // version arrives and takes the frame.
    column.show(std::nullopt, QStringLiteral("take-2"));
    runtime::test::drainEvents(5);
    column.show(VersionPreview{.id = "edit-01", .title = "First", .status = "", .posterClipId = "clip-1"});
    runtime::test::drainEvents(5);
    EXPECT_TRUE(column.cover()->isHidden());
    EXPECT_FALSE(column.poster()->isHidden());
    // Checked without turning the loop: the panels change within show() itself, and only loads
    // wait for the next turn.
    column.show(std::nullopt);
    EXPECT_FALSE(column.emptyPanel()->isHidden()) << "no take either: the empty panel";
    EXPECT_TRUE(column.cover()->isHidden());
}

TEST_F(MacVideoPageTest, AVideoDeletedElsewhereTakesThePageBackToTheRoot)
{
    standIn.putRow(projectRow(kVideo, "Trip", nullptr));
    open();
    auto* page = makePage();
    auto* navigation = static_cast<ui::NavigationController*>(page->parentViewController());
    // The blank root from makePage() and the page. This fixes the starting point, so that a count
    // of 1 below means the page itself was removed.
    ASSERT_EQ(navigation->viewControllers().size(), 2u);

    // Written by hand because projectRow() always makes a live row at version 1, while a deletion
    // has to come as a newer version of the same id.
    standIn.putRow(std::string(R"({"domain":"project","id":")") + kVideo +
                   R"(","version":2,"deleted":true,"fields":{"name":"Trip","createdAt":"2025-01-01T00:00:00Z"}})");
    // Nothing else brings the deletion in at this moment, so the library is refreshed explicitly.
    // The page may be gone once the stack shrinks, so only the navigation controller is read after
    // that.
    runtime::test::runTask([this] { return videos->refresh(); });
    ASSERT_TRUE(runtime::test::runUntil([&] { return navigation->viewControllers().size() == 1; }));
    EXPECT_FALSE(navigation->isNavigationBarHidden());
}

TEST(VersionsPagingTest, TheNextPageIsAskedForOnceTheLastFiveVersionsComeIntoView)
{
    const PelloraUI::ComponentTheme theme{PelloraUI::PelloraPalette::provider(YDDesignSystem::AppTheme::light)};
    // Edits of all videos as a test sets them, counting the asks for the next page.
    auto edits = std::make_shared<YDAutoEdits::test::FakeEditsClient>();
    YDAutoEdits::EditsState state;
    state.load = YDAutoEdits::EditsState::Load::loaded();
    // Forty versions are far more than a window 700 points high can show, so the last ones are out
    // of view until the list is scrolled. Each gets its own id, from 100 up.
    for (int index = 0; index < 40; ++index)
        state.projects.push_back(YDAutoEdits::Edit{.id = idText(testUuid(100 + index)),
                                                   .name = QStringLiteral("Cut %1").arg(index),
                                                   .state = YDAutoEdits::EditState::ready});
    edits->publish(state);
    EditsFactory factory{{.edits = edits,
                          .waitingEdits = std::make_shared<YDAutoEdits::test::FakeWaitingEdits>(),
                          .exports = nullptr,
                          .destination = std::make_shared<AnsweringDestination>(),
                          .posters = nullptr,
                          .theme = theme,
                          .editor = std::make_shared<RecordingEditor>(),
                          .exportScreens = {{.edits = nullptr, .exports = nullptr, .destination = nullptr,
                                             .cloudCopies = {}, .defaults = nullptr, .update = {}, .theme = theme}},
                          .update = {},
                          .pullsToRefresh = false}};
    auto* list = factory.make(EditsListPageKind::all, YDAutoEdits::EditsScope::all(), EditsListLayout::stack);
    ui::Window window;
    window.setRootViewController(new ui::NavigationController(list));
    ui::test::showWindow(&window, QSize(390, 700));
    runtime::test::drainEvents(20);
    EXPECT_EQ(edits->moreAsked, 0) << "the top of a long list asks for nothing";

    auto* collection = list->collection();
    // Jumps straight to the end, which brings the last five rows into view together. Each may ask,
    // so the test wants at least one ask and not an exact number.
    collection->setContentOffset(collection->maximumContentOffset());
    runtime::test::drainEvents(10);
    EXPECT_GE(edits->moreAsked, 1) << "one ask for each of the last rows coming into view";
    // The count is kept because the number of asks at the bottom is not fixed; only a rise on the
    // way back up would be wrong.
    const int asked = edits->moreAsked;
    collection->setContentOffset(collection->minimumContentOffset());
    runtime::test::drainEvents(10);
    EXPECT_EQ(edits->moreAsked, asked) << "back at the top nothing more";
}

// Every control a screen reader reaches on a video's page has a name, with the preview
// column and without it.
TEST_F(MacVideoPageTest, EveryControlHasAName)
{
    standIn.putRow(projectRow(kVideo, "Trip to Lisbon", nullptr));
    standIn.putRow(editRow(kCutting, "Morning cut", "cutting"));
    standIn.putRow(editRow(kReady, "Launch cut", "ready"));
    open();
    // The two sizes lie on either side of the 788 points the column needs: 1440 shows it and 700
    // does not, so the controls of both layouts are walked.
    for (const QSize size : {QSize(1440, 900), QSize(700, 800)}) {
        SCOPED_TRACE(size.width());
        makePage(size);
        const QStringList unnamed = ui::test::unnamedControls(window.get());
        EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(QLatin1Char('\n')).toStdString();
    }
}

// The page with a finished version in the main window's usual sizes holds at every text
// size: the poster column keeps its title, status and Open in Editor whole inside the
// window, beside the list, and nothing else is cut or lies over its neighbour.
TEST_F(MacVideoPageTest, ThePageWithAVersionHoldsAtEachTextSize)
{
    standIn.putRow(projectRow(kVideo, "Trip to Lisbon", nullptr));
    standIn.putRow(editRow(kReady, "Launch cut", "ready"));
    open();
    // Both widths are above 788, so the column shows in each; 1000 by 640 is the tight case, where
    // the poster has to leave height for the title, status and button.
    for (const QSize size : {QSize(1440, 900), QSize(1000, 640)})
        for (const auto& look : ui::test::walkedLooks()) {
            // The look is set before the page is built, so every label is made and measured at
            // that text size from the start.
            ui::test::useLook(look);
            auto* page = makePage(size, look.dark ? YDDesignSystem::AppTheme::dark : YDDesignSystem::AppTheme::light);
            ASSERT_TRUE(page->preview()->shown()) << "the column shows the finished version";
            const QStringList faults = PelloraUI::testing::kitLayoutFaults(window.get());
            EXPECT_TRUE(faults.isEmpty()) << size.width() << "x" << size.height() << " at " << look.name << ":\n"
                                          << faults.join(QLatin1Char('\n')).toStdString();
            ui::test::saveScreenshot(ui::test::render(window.get()),
                                     QStringLiteral("video-page-%1x%2-%3").arg(size.width()).arg(size.height()).arg(look.name));
        }
}

// The list's selection bar rests 20 points above the window's bottom (8 above the page's
// margin of 12 under the list, which is the column's 28 less a standard spacing), not 8.
TEST_F(MacVideoPageTest, TheSelectionBarRestsTwentyPointsAboveTheWindowsBottom)
{
    standIn.putRow(projectRow(kVideo, "Trip to Lisbon", nullptr));
    standIn.putRow(editRow(kReady, "Launch cut", "ready"));
    open();
    auto* page = makePage();
    auto* list = page->list();
    ASSERT_TRUE(list);
    list->viewModel()->setSelecting(true);
    runtime::test::drainEvents(10);
    // The bar is asked for only after selecting has begun and the loop has turned, as it must be
    // visible to have a place worth measuring.
    const QWidget* bar = list->selectionBar();
    ASSERT_TRUE(bar && bar->isVisible());
    // Mapping the bar's own origin into the window gives its top edge, and adding its height gives
    // the bottom. In this window of 900 points the bottom edge must lie at 880.
    EXPECT_EQ(window->height() - (bar->mapTo(window.get(), QPoint()).y() + bar->height()), 20);
}

} // namespace mac_video_page
