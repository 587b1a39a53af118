/*
 * Drives the window's drop handling from the first drag event to the opened video. Real Qt drag
 * events go to a window the controller is attached to; the controller shows the overlay, lists the
 * dropped folders, hands the items to an intake and then tells a router what to show. Intake and
 * Router are recording fakes, while the folder listing reads real files in a temporary directory.
 * Listing and the end of a drag finish in later turns of the event loop, so tests run the loop
 * before checking them. The last test checks the real MacDropRouter, with closures in place of its
 * surroundings.
 */
#include "Pellora/intake/MacDropController.h"

#include "Pellora/intake/DropTargetView.h"
#include "Pellora/tests/ScreenFakes.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "platform/runtime/testing/RunTask.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>

namespace {

using Pellora::DroppedItem;
using Pellora::DropPreview;
using Pellora::DropSession;
using Pellora::DropTarget;
using Pellora::IntakeReceipt;
using Pellora::MacDropController;
using Source = Pellora::FinderDropTaking::Source;
using Shown = Pellora::FinderDropTaking::Shown;

// Records what the window was asked to do, in order.
class Router final : public Pellora::MacDropRouting {
public:
    // Both methods write to one list, so a test can check the order between notes and opening as
    // well as their content, for example "open v1 c1,c2".
    void openVideo(const QString& projectId, const std::vector<QString>& clipIds) override
    {
        calls << QStringLiteral("open %1 %2").arg(projectId, QStringList(clipIds.begin(), clipIds.end()).join(','));
    }
    void showNotes(const QStringList& notes) override { calls << QStringLiteral("notes ") + notes.join('|'); }
    QStringList calls;
};

// Answers every intake with the receipt a test sets and records what it was handed.
class Intake final : public Pellora::TakeIntaking {
public:
    // Answers with a copy, so the receipt set by a test stays as it was for the next intake. The
    // count of items not in place is passed back, because the note about them is made from the
    // receipt.
    runtime::Task<IntakeReceipt> intake(std::vector<DroppedItem> items, std::int64_t notInPlace, DropTarget into) override
    {
        seen.push_back({std::move(items), notInPlace, std::move(into)});
        IntakeReceipt answer = receipt;
        answer.notInPlace = notInPlace;
        co_return answer;
    }
    struct Call {
        std::vector<DroppedItem> items;
        std::int64_t notInPlace;
        DropTarget into;
    };
    std::vector<Call> seen;
    IntakeReceipt receipt;
};

// Clip ids run from c1 to the number of takes, so the expected calls can be written out; 0 gives a
// video without clips.
IntakeReceipt::Video video(QString id, int takes, bool isNew = true)
{
    std::vector<QString> clips;
    for (int n = 1; n <= takes; ++n)
        clips.push_back(QStringLiteral("c%1").arg(n));
    return {.projectId = std::move(id), .name = QStringLiteral("V"), .clipIds = std::move(clips), .isNew = isNew};
}

// Holds one window, one controller and the fakes around it. The members' order matters: the
// controller is built from those above it and uses the theme and shown, so it comes last and is
// destroyed first.
class MacDropControllerTest : public ::testing::Test {
protected:
    // The library is filled before the controller is attached. Project "p" and folder "f" are what
    // let a preview say "Intro" and "Ideas" where a target holds only an id.
    void SetUp() override
    {
        ui::test::showWindow(&window, QSize(800, 600));
        Pellora::LibraryState state;
        PelloraAPIContract::Components::Schemas::Project intro;
        intro.id = "p";
        intro.name = "Intro";
        state.projects.push_back(intro);
        Pellora::VideoFolder ideas;
        ideas.id = "f";
        ideas.name = "Ideas";
        state.folders.push_back(ideas);
        library->subject.send(state);
        controller.attach(&window);
    }

    QUrl file(const QString& relative)
    {
        const QString path = dir.path() + "/" + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("movie");
        return QUrl::fromLocalFile(path);
    }
    QUrl folder(const QString& relative)
    {
        QDir().mkpath(dir.path() + "/" + relative);
        return QUrl::fromLocalFile(dir.path() + "/" + relative);
    }

    // Sends the event straight to the window and keeps the answer in lastAction and lastAccepted;
    // a leave has no answer and changes neither. The drag offers both copy and move, so a test can
    // tell that copy was chosen.
    void send(QEvent::Type type, QMimeData& data)
    {
        if (type == QEvent::DragLeave) {
            QDragLeaveEvent leave;
            QCoreApplication::sendEvent(&window, &leave);
        } else if (type == QEvent::Drop) {
            QDropEvent drop(QPointF(100, 100), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(&window, &drop);
            lastAction = drop.dropAction();
            lastAccepted = drop.isAccepted();
        } else {
            // Everything but a leave or a drop goes out as an enter event, DragMove included, so a
            // move in these tests is a further enter at the same point.
            QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(&window, &enter);
            lastAction = enter.dropAction();
            lastAccepted = enter.isAccepted();
        }
    }

    // Both halves are needed: the overlay has to sit in this window and be visible there.
    bool overlayShown() { return controller.overlay()->parentWidget() == &window && controller.overlay()->isVisible(); }
    std::optional<DropPreview> shownPreview() { return controller.overlay()->preview(); }

    QTemporaryDir dir;
    QWidget window;
    std::shared_ptr<Pellora::testing::FakeLibrary> library = std::make_shared<Pellora::testing::FakeLibrary>();
    std::shared_ptr<Intake> intake = std::make_shared<Intake>();
    std::shared_ptr<Router> router = std::make_shared<Router>();
    // The controller reads this through a closure, so a test can change what the main area shows
    // in the middle of a drag.
    Shown shown;
    Qt::DropAction lastAction = Qt::IgnoreAction;
    bool lastAccepted = false;
    PelloraUI::ComponentTheme theme{PelloraUI::PelloraPalette::provider(YDDesignSystem::AppTheme::light)};
    // The time and the default name are fixed, so no plan depends on the day of the run.
    MacDropController controller{MacDropController::Dependencies{
        .intake = intake,
        .library = library,
        .listing = std::make_shared<Pellora::LiveFolderListing>(),
        .router = router,
        .theme = theme,
        .shown = [this] { return shown; },
        .now = [] { return QDateTime(QDate(2026, 12, 16), QTime(12, 0), Qt::UTC); },
        .defaultName = [](const QDateTime&, const QSet<QString>&) { return QStringLiteral("Video · Dec 16"); },
    }};
};

// A video page on top wins even when a folder is set as well. A folder counts only while folders
// are open; otherwise the drop goes to the top of the library.
TEST_F(MacDropControllerTest, theContentTargetFollowsWhatTheMainAreaShows)
{
    struct Case {
        const char* what;
        Shown shown;
        DropTarget target;
    };
    const std::vector<Case> cases{
        {"your videos", {}, DropTarget::library(std::nullopt)},
        {"a video page on top", {.folderId = "f", .videoId = "p", .foldersOpen = true}, DropTarget::video("p")},
        {"a folder while folders are open", {.folderId = "f", .foldersOpen = true}, DropTarget::library("f")},
        {"a folder while folders are closed", {.folderId = "f", .foldersOpen = false}, DropTarget::library(std::nullopt)},
    };
    for (const Case& test : cases) {
        shown = test.shown;
        EXPECT_EQ(controller.contentTarget(), test.target) << test.what;
    }
}

TEST_F(MacDropControllerTest, refusesDragsFromInsideTheAppAndDragsWithoutFiles)
{
    QMimeData files;
    files.setUrls({file("a.mov")});
    QMimeData text;
    text.setText("hello");
    struct Case {
        const char* what;
        DropSession session;
        bool handled;
    };
    // A drag has to carry files and come from outside the app: the same files are refused once
    // isLocal is set.
    const std::vector<Case> cases{
        {"files from the file manager", {.data = &files, .isLocal = false}, true},
        {"files dragged inside the app", {.data = &files, .isLocal = true}, false},
        {"a text snippet", {.data = &text, .isLocal = false}, false},
    };
    for (const Case& test : cases)
        EXPECT_EQ(controller.canHandle(test.session), test.handled) << test.what;

    // A refused drag must also leave no state behind, so no drag may be under way afterwards.
    send(QEvent::DragEnter, text);
    EXPECT_FALSE(lastAccepted);
    EXPECT_FALSE(controller.isDragging());
}

TEST_F(MacDropControllerTest, aDragShowsItsCountsThenItsPlanAndEndsWhenItLeavesTheWindow)
{
    QMimeData data;
    data.setUrls({folder("Trip"), file("loose.mov")});
    // Written after the URLs are set but before the drag enters, since listing begins with the
    // drag and would miss files added later.
    file("Trip/a.mov");
    file("Trip/b.mov");

    send(QEvent::DragEnter, data);
    EXPECT_TRUE(lastAccepted);
    EXPECT_EQ(lastAction, Qt::CopyAction); // never a move
    ASSERT_TRUE(overlayShown());
    // On entering, the preview has only what the URLs tell: one folder and one file. There are no
    // planned numbers until the folder has been listed.
    EXPECT_EQ(shownPreview(), (DropPreview{.into = DropPreview::Into::library(std::nullopt), .folders = {"Trip"}, .files = 1}));

    ASSERT_TRUE(runtime::test::runUntil([&] { return controller.isListed(); }));
    // Two takes in "Trip" and the loose one make 3 takes. The folder gives one video and the loose
    // file another, so 2 videos.
    EXPECT_EQ(shownPreview()->planned, (DropPreview::Planned{.takes = 3, .videos = 2}));
    ui::test::saveScreenshot(ui::test::render(&window), QStringLiteral("drop-over-window"));

    // Over a video page the same drag is planned again for the video.
    shown.videoId = "p";
    // The target changed while the drag stayed the same. The new plan is expected without another
    // wait: still 3 takes, now all for one video.
    send(QEvent::DragMove, data);
    EXPECT_EQ(shownPreview()->into, DropPreview::Into::video("Intro"));
    EXPECT_EQ(shownPreview()->planned, (DropPreview::Planned{.takes = 3, .videos = 1}));

    // The overlay goes at once, but the drag itself ends only after the loop has run, which the
    // next test relies on. A drag that leaves hands nothing to the intake.
    send(QEvent::DragLeave, data);
    EXPECT_FALSE(overlayShown());
    runtime::test::drainEvents();
    EXPECT_FALSE(controller.isDragging());
    EXPECT_TRUE(intake->seen.empty());
}

// The listing could speak for a.mov alone, so one item that is not local holds back the numbers
// for the whole drag. The line falls back to counting items, the remote one included.
TEST_F(MacDropControllerTest, aDragNotAllInPlaceNeverGetsPlanNumbers)
{
    QMimeData data;
    data.setUrls({file("a.mov"), QUrl("https://example.com/b.mov")});
    send(QEvent::DragEnter, data);
    runtime::test::drainEvents(10);
    EXPECT_FALSE(controller.isListed());
    EXPECT_EQ(shownPreview()->planned, std::nullopt);
    EXPECT_EQ(shownPreview()->line(), "2 items · into Your videos");
}

TEST_F(MacDropControllerTest, aSidebarExitNeverHidesTheContentAreasHighlightAndALeaveFollowedByAnEnterKeepsTheDrag)
{
    QMimeData data;
    data.setUrls({file("a.mov")});
    const DropSession session{.data = &data};
    send(QEvent::DragEnter, data);
    // The overlay was put up by the main area, so an exit reported by the sidebar must not take it
    // down.
    controller.exit(Source::sidebar);
    EXPECT_TRUE(overlayShown());

    // Leaving the main area for a sidebar row in the same loop turn keeps the drag.
    send(QEvent::DragLeave, data);
    // Comes before the loop runs again, so the end that the leave has set in motion finds the drag
    // taken up by the sidebar.
    controller.update(session, DropTarget::library("f"), Source::sidebar);
    EXPECT_TRUE(overlayShown());
    EXPECT_EQ(shownPreview()->into, DropPreview::Into::library("Ideas"));
    // Gives that pending end its chance to run; the drag must survive it.
    runtime::test::drainEvents();
    EXPECT_TRUE(controller.isDragging());

    // A row without a target hides what the sidebar put up.
    controller.update(session, std::nullopt, Source::sidebar);
    EXPECT_FALSE(overlayShown());
    // An explicit end takes effect at once, with no turn of the loop in between.
    controller.end(session);
    EXPECT_FALSE(controller.isDragging());
}

TEST_F(MacDropControllerTest, aDropOfTwoMoviesGoesToTheIntakeThenTheNotesShowAndTheNewVideoOpens)
{
    const QUrl first = file("a.mov");
    const QUrl second = file("b.mov");
    // One new video with two takes is a result that opens, so both router calls are expected after
    // the drop.
    intake->receipt.videos = {video("v1", 2)};
    shown.folderId = "f";
    shown.foldersOpen = true;

    EXPECT_EQ(ui::test::dropFiles(&window, {first, second, QUrl("https://example.com/c.mov")}, QPointF(100, 100)),
              Qt::CopyAction); // never a move: the file manager keeps its file
    EXPECT_FALSE(overlayShown());
    // The intake runs as a task, so its outcome has to be waited for. Two calls are due: the notes
    // and the opened video.
    ASSERT_TRUE(runtime::test::runUntil([&] { return router->calls.size() == 2; }));

    ASSERT_EQ(intake->seen.size(), 1u);
    EXPECT_EQ(intake->seen[0].items, (std::vector<DroppedItem>{{.url = first}, {.url = second}}));
    // The https URL is not among the items and is only counted, which then gives the note about
    // the file manager. The target is folder "f", because folders are open and no video page is on
    // top.
    EXPECT_EQ(intake->seen[0].notInPlace, 1);
    EXPECT_EQ(intake->seen[0].into, DropTarget::library("f"));
    EXPECT_EQ(router->calls, (QStringList{"notes Drag videos from your file manager to upload them.", "open v1 c1,c2"}));
    EXPECT_FALSE(controller.isDragging());
}

// Opening needs exactly one video, which is new and has 1 to 50 takes. The rows lie on both sides
// of these limits: 50 opens and 51 does not, 0 takes do not, and neither do two new videos or
// takes added to an old one.
TEST_F(MacDropControllerTest, onlyOneNewVideoWithOneToFiftyTakesOpens)
{
    struct Case {
        const char* what;
        std::vector<IntakeReceipt::Video> videos;
        QStringList calls;
    };
    const std::vector<Case> cases{
        {"one new video of three takes", {video("v", 3)}, {"open v c1,c2,c3"}},
        {"fifty takes", {video("v", 50)}, {QStringLiteral("open v ") + [] { QStringList ids; for (int n = 1; n <= 50; ++n) ids << QStringLiteral("c%1").arg(n); return ids.join(','); }()}},
        {"fifty-one takes", {video("v", 51)}, {}},
        {"two new videos", {video("v", 1), video("w", 1)}, {}},
        {"takes added to an existing video", {video("p", 2, false)}, {}},
        {"a new video without takes", {video("v", 0)}, {}},
        {"nothing made", {}, {}},
    };
    for (const Case& test : cases) {
        // All rows share one router, so the calls of the row before have to go first.
        router->calls.clear();
        intake->receipt.videos = test.videos;
        // Calls take() directly with no items, since the fake answers with its receipt whatever it
        // is handed. Nothing was out of place, so no notes mix with the open calls, and runTask
        // returns once the task is done.
        runtime::test::runTask([&] { return controller.take({}, 0, DropTarget::library(std::nullopt)); });
        EXPECT_EQ(router->calls, test.calls) << test.what;
    }
}

// The page opens in its own time, so the auto edit has to wait for the page's callback before it
// can be presented over it. The origin carries the clip ids, and the video's id as its group.
TEST(MacDropRouter, opensThePageThenPresentsTheAutoEditForItsTakesOverIt)
{
    QStringList calls;
    ui::ViewController page;
    ui::ViewController* top = &page;
    // Keeps the callback instead of calling it, so the test decides when the page counts as shown.
    std::function<void(ui::ViewController*)> pending;
    Pellora::MacDropRouter router({
        .toast = [&](const QString& text) { calls << "toast " + text; },
        .openPage = [&](const QString& id, std::function<void(ui::ViewController*)> whenShown) {
            calls << "page " + id;
            pending = std::move(whenShown);
        },
        .autoEdit = [&](YDAutoEdits::AutoEditOrigin origin, ui::ViewController* over) {
            calls << QStringLiteral("sheet %1 %2 %3")
                         .arg(QStringList(origin.clipIds.begin(), origin.clipIds.end()).join(','), origin.groupId.value_or("-"),
                              over == &page ? "over page" : "elsewhere");
        },
    });
    // Several notes make one toast with a line for each, not one toast after another.
    router.showNotes({"one", "two"});
    router.openVideo("v", {"c1", "c2"});
    EXPECT_EQ(calls, (QStringList{"toast one\ntwo", "page v"})); // the sheet waits for the page
    // The first call presents the sheet over the given page. The second passes null, and the list
    // below must still hold just one sheet.
    pending(top);
    pending(nullptr); // no top page: no sheet
    EXPECT_EQ(calls, (QStringList{"toast one\ntwo", "page v", "sheet c1,c2 v over page"}));
}

} // namespace
