// The home screen's drag and drop over real library files synced with the stand-in:
// what a drag carries, which rows a drag lights, a drop on a folder that lands before it
// says "Moved to" with an Undo that moves back, videos dropped on a video that make a
// folder after the real name prompt, and the failures of both.

#include "Pellora/tests/home/HomeScreenFixture.h"

#include "PelloraCore/values/FailureTexts.h"
#include "PelloraUI/cells/PelloraVideoPosterCell.h"
#include "PelloraUI/controls/PelloraLabel.h"
#include "PelloraUI/lists/PelloraListCell.h"

using namespace Pellora;
using namespace Pellora::testing;
using YDDesignSystem::AppTheme;
using Notice = HomeViewModel::Notice;

namespace {

// Adds a record of notices and toasts to the home screen fixture, with helpers that drag by mouse
// or by a synthetic drop. The record grows through a whole test, so a test that repeats an action
// clears `said` or compares `toasts` with an earlier count.
class HomeDropTest : public HomeScreenTest {
protected:
    // Call this before the action under test, since only what is sent afterwards is recorded. A
    // toast going away reports false and adds nothing to the count.
    void listen(HomeViewController* home)
    {
        tokens.push_back(home->viewModel()->notices().sink([this](const Notice& notice) { said.push_back(notice); }));
        tokens.push_back(home->toaster()->onShowing.publisher().sink([this](bool on) { toasts += on ? 1 : 0; }));
    }
    // Press on the item and move far enough to begin a drag; the release after it.
    void lift(HomeViewController* home, QPointF at)
    {
        // The 30 point move turns the press into a drag rather than a click, and the release comes
        // at the place the move reached, as it does from a real mouse.
        ui::test::press(home->collection(), at);
        ui::test::move(home->collection(), at + QPointF(0, 30));
        ui::test::release(home->collection(), at + QPointF(0, 30));
        settle(home);
    }
    // The item's centre once it is scrolled to the middle, clear of the pinned button.
    QPointF middle(HomeViewController* home, const HomeItem& item)
    {
        // The centre has to be read after the scroll has settled, because scrolling moves every
        // row. An item with no index path is not scrolled to.
        if (const auto path = home->collection()->indexPath(HomeViewController::itemId(item))) {
            home->collection()->scrollToItem(*path, ui::ScrollPosition::centeredVertically, false);
            settle(home);
        }
        return centreOf(home, item);
    }
    // Drags the items onto the centre of the target and lets go; the last argument of dragTo is
    // true for a drop and false for a hover that stays. The result says whether the drop was
    // accepted, not whether the move behind it has succeeded.
    bool dropOn(HomeViewController* home, std::vector<HomeItem> items, const HomeItem& target)
    {
        std::unique_ptr<QMimeData> data(HomeItemDrag::mimeData(std::move(items)));
        const bool accepted = dragTo(home->view()->window(), *data, inWindow(home, middle(home, target)), true);
        settle(home);
        return accepted;
    }
    QString folderSubtitle(HomeViewController* home, const QString& folderId)
    {
        const auto path = home->collection()->indexPath(HomeViewController::itemId(HomeItem::folder(folderId)));
        auto* cell = path ? dynamic_cast<PelloraUI::PelloraListCell*>(home->collection()->cellForItem(*path)) : nullptr;
        // A missing row gives a text of its own, so a failed expectation tells a row that is not
        // there from one with an empty subtitle.
        return cell && cell->rowContent() ? cell->rowContent()->subtitleLabel()->text() : QStringLiteral("(no row)");
    }
    QString toastText(HomeViewController* home)
    {
        auto* toast = home->toaster()->showing();
        return toast ? toast->label()->text() : QString();
    }
    // Searches everything recorded so far, so waiting for a kind that was already said returns at
    // once unless `said` was cleared first.
    bool saidKind(Notice::Kind kind) const
    {
        return std::any_of(said.begin(), said.end(), [&](const Notice& notice) { return notice.kind == kind; });
    }

    std::vector<Notice> said;
    std::vector<runtime::AnyCancellable> tokens;
    int toasts = 0;
};

// Built by the function that words the failures, so the tests check that the server's failure
// reaches the toast and not how it is spelled.
QString serverText() { return PelloraCore::message(RUZadedaDUR::APIFailure::server(500)); }

} // namespace

TEST_F(HomeDropTest, ADragCarriesThePicksDraggedFirstAndOnlyVideosAndFoldersLift)
{
    std::unique_ptr<HomeViewController> home(screen(std::nullopt, AppTheme::light));
    std::vector<std::vector<HomeItem>> started;
    // The hook stands in for the system drag and owns the data it receives, hence the delete.
    // Unreadable data is recorded as an empty list, so it still counts as a drag but fails the
    // comparison.
    home->startDrag = [&](QMimeData* data) {
        started.push_back(HomeItemDrag::items(data).value_or(std::vector<HomeItem>{}));
        delete data;
    };
    const auto ids = shownIds(home.get());
    click(home.get(), ids[1], Qt::ControlModifier);
    // Control picks one video and Shift extends from it, so indexes 1 to 4 are picked in grid
    // order.
    click(home.get(), ids[4], Qt::ShiftModifier);
    ASSERT_EQ(home->shown()->picked, (std::vector<QString>{ids[1], ids[2], ids[3], ids[4]}));

    lift(home.get(), centreOf(home.get(), ids[3]));
    ASSERT_EQ(started.size(), 1u);
    // The video under the pointer leads and the other picks follow in their own order: 3, then 1,
    // 2, 4.
    EXPECT_EQ(started[0], (std::vector<HomeItem>{HomeItem::video(ids[3]), HomeItem::video(ids[1]), HomeItem::video(ids[2]),
                                                 HomeItem::video(ids[4])}));
    EXPECT_EQ(home->shown()->picked->size(), 4u) << "the release that ends a drag picks nothing";

    // The drag shows the poster cut to its lift outline on a clear background.
    auto* poster = dynamic_cast<PelloraUI::PelloraVideoPosterCell*>(
        home->collection()->cellForItem(*home->collection()->indexPath(HomeViewController::itemId(HomeItem::video(ids[3])))));
    ASSERT_TRUE(poster);
    const QImage preview = home->dragPreview(HomeItem::video(ids[3])).toImage();
    ASSERT_FALSE(preview.isNull());
    // The outline is used directly as a place in the preview, so the preview must keep the cell's
    // own coordinates and not be cropped to the poster.
    const QRectF outline = poster->liftPath().boundingRect();
    EXPECT_EQ(ui::test::pixelAt(preview, outline.center()).alpha(), 255);
    // The corner of the bounding rectangle lies outside the rounded outline; a little alpha is
    // allowed there for smoothed edges.
    EXPECT_LT(ui::test::pixelAt(preview, outline.topLeft()).alpha(), 40) << "outside the rounded corner";
    EXPECT_EQ(ui::test::pixelAt(preview, QPointF(outline.center().x(), outline.bottom() + 4)).alpha(), 0)
        << "the name under the poster is not lifted";

    lift(home.get(), centreOf(home.get(), ids[7]));
    ASSERT_EQ(started.size(), 2u);
    EXPECT_EQ(started[1], std::vector<HomeItem>{HomeItem::video(ids[7])}) << "an unpicked video goes alone";

    lift(home.get(), centreOf(home.get(), HomeItem::continueEditing()));
    EXPECT_EQ(started.size(), 2u) << "the continue-editing row does not lift";
    EXPECT_TRUE(home->dragItems(HomeItem::library()).empty());
    // The second argument is what the drag already carries. With 1 to 4 picked and 1 and 4
    // carried, lifting 2 adds 2 itself and then 3, the only pick left.
    EXPECT_EQ(home->dragItems(HomeItem::video(ids[2]), {HomeItem::video(ids[1]), HomeItem::video(ids[4])}),
              (std::vector<HomeItem>{HomeItem::video(ids[2]), HomeItem::video(ids[3])}))
        << "what the drag already carries is not added again";
}

TEST_F(HomeDropTest, ADragLightsOnlyTheFolderOrVideoThatTakesIt)
{
    const QString archive = runtime::test::runTask([&] { return client->createFolder(QStringLiteral("Archive"), std::nullopt); }).id;
    // The screen is mounted only after the folder has reached the client's state, so the row
    // lookups below can find it.
    ASSERT_TRUE(runtime::test::runUntil([&] { return client->state().folder(archive).has_value(); }));
    HomeViewController* home = mounted(std::nullopt, HomeLayout::stack);
    std::vector<std::vector<HomeItem>> started;
    home->startDrag = [&](QMimeData* data) {
        started.push_back(HomeItemDrag::items(data).value_or(std::vector<HomeItem>{}));
        delete data;
    };
    lift(home, centreOf(home, HomeItem::folder(trips)));
    EXPECT_EQ(started, std::vector<std::vector<HomeItem>>{{HomeItem::folder(trips)}}) << "a folder goes alone";

    const HomeItem v0 = HomeItem::video(videos[0]);
    const HomeItem v1 = HomeItem::video(videos[1]);
    const HomeItem tripsRow = HomeItem::folder(trips);
    const HomeItem archiveRow = HomeItem::folder(archive);
    const QRectF tripsFrame = home->collection()->layoutFrame(*home->collection()->indexPath(HomeViewController::itemId(tripsRow)));
    // Half the height reaches the row's lower edge and 6 more lands in the gap beneath it. The
    // point holds only for the scroll position that middle() has just set, so the case using it
    // must come first, before another case scrolls.
    const QPointF betweenRows = middle(home, tripsRow) + QPointF(0, tripsFrame.height() / 2 + 6);
    struct Case {
        const char* what;
        std::vector<HomeItem> dragged;
        std::optional<QPointF> over; // none: the target's centre
        HomeItem target;
        std::optional<HomeItem> lit;
    };
    // The rule behind the table: a video may go onto a folder or another video, a folder only onto
    // another folder, and nothing onto itself. Refusals follow accepted hovers in places, which
    // also shows that an old light goes out.
    const std::vector<Case> cases{
        {"a video between two rows", {v0}, betweenRows, tripsRow, std::nullopt},
        {"a video over a folder", {v0}, std::nullopt, tripsRow, tripsRow},
        {"a video over another video", {v0}, std::nullopt, v1, v1},
        {"a video over itself", {v0}, std::nullopt, v0, std::nullopt},
        {"a folder over another folder", {archiveRow}, std::nullopt, tripsRow, tripsRow},
        {"a folder over itself", {tripsRow}, std::nullopt, tripsRow, std::nullopt},
        {"a folder over a video", {tripsRow}, std::nullopt, v1, std::nullopt},
        {"a video over the continue-editing row", {v0}, std::nullopt, HomeItem::continueEditing(), std::nullopt},
    };
    for (const Case& c : cases) {
        std::unique_ptr<QMimeData> data(HomeItemDrag::mimeData(c.dragged));
        const QPointF at = c.over ? *c.over : middle(home, c.target);
        const bool accepted = dragTo(home->view()->window(), *data, inWindow(home, at), false);
        settle(home);
        // Acceptance and light must agree, so a row never lights for a drag it would refuse.
        EXPECT_EQ(accepted, c.lit.has_value()) << c.what;
        EXPECT_EQ(home->litTarget(), c.lit) << c.what;
        if (c.lit) {
            auto* cell = home->collection()->cellForItem(*home->collection()->indexPath(HomeViewController::itemId(*c.lit)));
            auto* group = dynamic_cast<PelloraUI::PelloraGroupCell*>(cell);
            auto* poster = dynamic_cast<PelloraUI::PelloraVideoPosterCell*>(cell);
            // The lit target is the controller's own record; this checks that the cell shows it
            // too. A row is one cell type or the other, so at most one of the casts succeeds.
            EXPECT_TRUE((group && group->isDropTarget()) || (poster && poster->isDropTarget())) << c.what;
        }
    }
    // The last case lights nothing, so the folder is hovered again to have a light for the picture
    // and for the leave event.
    if (home->litTarget() == std::nullopt) {
        std::unique_ptr<QMimeData> data(HomeItemDrag::mimeData({v0}));
        dragTo(home->view()->window(), *data, inWindow(home, centreOf(home, tripsRow)), false);
    }
    ASSERT_EQ(home->litTarget(), tripsRow);
    saveShot(ui::test::render(home->view()->window()), QStringLiteral("home-stack-drop-target-light"));
    QDragLeaveEvent leave;
    QApplication::sendEvent(home->collection(), &leave);
    EXPECT_EQ(home->litTarget(), std::nullopt) << "leaving the collection puts the light out";

    // Files from outside and a forged in-process type are not the home collection's.
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.mov"))});
    EXPECT_FALSE(dragTo(home->view()->window(), files, inWindow(home, centreOf(home, tripsRow)), true));
    QMimeData forged;
    // The type is the right one but the bytes name no drag, so matching the type alone must not be
    // enough to accept the drop.
    forged.setData(HomeItemDrag::mimeType(), QByteArray("not-a-token"));
    EXPECT_FALSE(dragTo(home->view()->window(), forged, inWindow(home, centreOf(home, tripsRow)), true));
    settle(home);
    EXPECT_EQ(home->litTarget(), std::nullopt);
    // Both drags above asked for a real drop, so this shows that the refusals changed nothing in
    // the library either.
    EXPECT_EQ(folderOf(videos[0]), std::nullopt);
}

// The confirmation needs two things: the model's report that the move is done, and 0.35 seconds on
// the test clock. The test runs them in both orders, then interrupts one landing with another.
TEST_F(HomeDropTest, AVideoDroppedOnAFolderLandsThenSaysMovedWithAnUndoThatMovesItBack)
{
    HomeViewController* home = mounted(std::nullopt, HomeLayout::stack);
    listen(home);
    EXPECT_EQ(folderSubtitle(home, trips), QStringLiteral("Empty"));

    ASSERT_TRUE(dropOn(home, {HomeItem::video(videos[2])}, HomeItem::folder(trips)));
    ASSERT_TRUE(home->landing());
    EXPECT_EQ(home->landing()->folderId, trips);
    EXPECT_FALSE(home->landing()->isNew);
    EXPECT_EQ(home->litTarget(), HomeItem::folder(trips)) << "the folder stays lit while the drop lands";
    EXPECT_EQ(shownIds(home).size(), 11u) << "the video leaves the grid at once through the pending mark";

    // The model reports before the wait has passed: nothing is said yet, and the folder
    // keeps the counts it had.
    ASSERT_TRUE(runtime::test::runUntil([&] { return saidKind(Notice::Kind::moved); }));
    settle(home);
    // The move is in the client's state before the subtitle is read, so “Empty” further down shows
    // that the screen is holding the old count back and not that the change is still on its way.
    ASSERT_TRUE(runtime::test::runUntil([&] { return folderOf(videos[2]) == trips; }));
    settle(home);
    // The value stays unset until the report arrives, so it also tells whether the model has
    // answered.
    EXPECT_EQ(home->landing()->undoable, true);
    EXPECT_EQ(toasts, 0);
    EXPECT_EQ(folderSubtitle(home, trips), QStringLiteral("Empty"));

    // 0.34 shows nothing and 0.01 more does, which pins the wait at 0.35 from both sides.
    pass(home, 0.34);
    EXPECT_EQ(toasts, 0);
    pass(home, 0.01);
    EXPECT_EQ(toasts, 1);
    EXPECT_EQ(toastText(home), QStringLiteral("Moved to Trips"));
    // The toast, the end of the light and the new count come together, once the landing is over.
    EXPECT_FALSE(home->landing());
    EXPECT_EQ(home->litTarget(), std::nullopt);
    EXPECT_EQ(folderSubtitle(home, trips), QStringLiteral("1 video"));
    saveShot(ui::test::render(home->view()->window()), QStringLiteral("home-stack-moved-light"));

    auto* toast = home->toaster()->showing();
    ASSERT_TRUE(toast && toast->actionButton());
    ui::test::tap(toast->actionButton(), toast->actionButton()->rect().center());
    EXPECT_TRUE(runtime::test::runUntil([&] { return folderOf(videos[2]) == std::nullopt; })) << "Undo moves it back";

    // The other order: the wait passes first, and the report shows the toast when it comes.
    said.clear();
    ASSERT_TRUE(dropOn(home, {HomeItem::video(videos[3])}, HomeItem::folder(trips)));
    const int before = toasts;
    pass(home, 0.35);
    // The report can arrive while the clock is being advanced, in which case the toast is rightly
    // up already. The count is therefore checked only while the landing still waits for its
    // report.
    if (home->landing() && !home->landing()->undoable)
        EXPECT_EQ(toasts, before) << "no report yet, no toast";
    ASSERT_TRUE(runtime::test::runUntil([&] { return !home->landing(); }));
    // Exactly one more toast: passing the wait and receiving the report must not each show one.
    EXPECT_EQ(toasts, before + 1);
    EXPECT_EQ(toastText(home), QStringLiteral("Moved to Trips"));

    // A second drop during a landing ends the first one, its wait with it.
    ASSERT_TRUE(dropOn(home, {HomeItem::video(videos[4])}, HomeItem::folder(trips)));
    ASSERT_TRUE(dropOn(home, {HomeItem::video(videos[5])}, HomeItem::folder(trips)));
    ASSERT_TRUE(home->landing());
    EXPECT_EQ(home->landing()->move.items, std::vector<MovedToFolder::Item>{MovedToFolder::Item::video(videos[5], std::nullopt)});
    // If the first wait were still running there would be two, and it could end the second landing
    // early.
    EXPECT_EQ(clock->pendingCount(), 1u) << "only the second landing waits";
}

TEST_F(HomeDropTest, AFailedMoveEndsTheLandingAndSaysTheTextOnly)
{
    HomeViewController* home = mounted(std::nullopt, HomeLayout::stack);
    listen(home);
    // Set before the drop, because an accepted drop starts the move straight away.
    scripted->failing[QStringLiteral("moveProjects")] = 1;
    ASSERT_TRUE(dropOn(home, {HomeItem::video(videos[6])}, HomeItem::folder(trips)));
    ASSERT_TRUE(runtime::test::runUntil([&] { return saidKind(Notice::Kind::dropFailed); }));
    settle(home);
    EXPECT_FALSE(home->landing());
    EXPECT_EQ(home->litTarget(), std::nullopt);
    EXPECT_EQ(toastText(home), serverText());
    // Well past the 0.35 second wait, so a wait left running by the failed landing would show its
    // “Moved to” here.
    pass(home, 1);
    EXPECT_EQ(toastText(home), serverText()) << "no confirmation follows";
    EXPECT_EQ(folderOf(videos[6]), std::nullopt);
}

TEST_F(HomeDropTest, VideosDroppedOnAVideoMakeAFolderAfterTheNamePrompt)
{
    HomeViewController* home = mounted(std::nullopt, HomeLayout::sidebar);
    listen(home);
    const auto folders = client->state().folders.size();

    // Cancel: nothing is made and nothing lands.
    ASSERT_TRUE(dropOn(home, {HomeItem::video(videos[1])}, HomeItem::video(videos[2])));
    auto* asked = prompt(home);
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->objectName(), QStringLiteral("prompt.name"));
    tapNamed(asked, QStringLiteral("prompt.cancel"));
    settle(home);
    EXPECT_FALSE(prompt(home));
    EXPECT_FALSE(home->landing());
    EXPECT_EQ(client->state().folders.size(), folders);

    // Named and saved: the folder is made, both videos go in, and the toast offers Undo.
    ASSERT_TRUE(dropOn(home, {HomeItem::video(videos[1])}, HomeItem::video(videos[2])));
    asked = prompt(home);
    ASSERT_TRUE(asked);
    // The name is typed key by key here, so the field's own key handling is covered; the other
    // tests set the text directly.
    asked->field()->setFocus();
    // The key code comes from the capital letter while the text keeps its case: “e” is sent as the
    // E key with the text “e”.
    for (const QChar c : QStringLiteral("Beach"))
        ui::test::keyClick(asked->field(), QKeySequence(QString(c).toUpper())[0].key(), QString(c));
    tapNamed(asked, QStringLiteral("prompt.name.confirm"));
    ASSERT_TRUE(runtime::test::runUntil([&] { return home->landing().has_value(); }));
    EXPECT_TRUE(home->landing()->isNew);
    // Copied out now, because the landing is cleared once its wait and report are through and the
    // id is needed after that.
    const QString beach = home->landing()->folderId;
    // The videos can reach the folder before the folder itself reaches the client's state.
    ASSERT_TRUE(runtime::test::runUntil([&] {
        return folderOf(videos[1]) == beach && folderOf(videos[2]) == beach && client->state().folder(beach).has_value();
    })) << "the made folder and both videos in it";
    EXPECT_EQ(client->state().folder(beach)->name, QStringLiteral("Beach"));
    ASSERT_TRUE(runtime::test::runUntil([&] { return saidKind(Notice::Kind::made); }));
    pass(home, 0.35);
    EXPECT_EQ(toastText(home), QStringLiteral("Made Beach"));
    auto* toast = home->toaster()->showing();
    ASSERT_TRUE(toast && toast->actionButton());

    ui::test::tap(toast->actionButton(), toast->actionButton()->rect().center());
    // Undo has two parts, moving the videos out and deleting the folder, and they can show up in
    // the state separately, so all three conditions are awaited together.
    EXPECT_TRUE(runtime::test::runUntil([&] {
        return !client->state().folder(beach) && folderOf(videos[1]) == std::nullopt && folderOf(videos[2]) == std::nullopt;
    })) << "Undo moves both back and deletes the folder";
}

TEST_F(HomeDropTest, AFailureDuringTheMoveDeletesTheMadeFolderAgainAndSaysTheText)
{
    HomeViewController* home = mounted(std::nullopt, HomeLayout::sidebar);
    listen(home);
    // Only the move is made to fail. Making the folder still succeeds, which leaves a folder that
    // has to be taken away again.
    scripted->failing[QStringLiteral("moveProjects")] = 1;
    ASSERT_TRUE(dropOn(home, {HomeItem::video(videos[3])}, HomeItem::video(videos[4])));
    auto* asked = prompt(home);
    ASSERT_TRUE(asked);
    asked->field()->setText(QStringLiteral("Beach"));
    tapNamed(asked, QStringLiteral("prompt.name.confirm"));
    ASSERT_TRUE(runtime::test::runUntil([&] { return saidKind(Notice::Kind::dropFailed); }));
    settle(home);
    EXPECT_FALSE(home->landing());
    EXPECT_EQ(toastText(home), serverText());
    // Deleting the folder is a request of its own, so its effect is waited for and not expected at
    // the moment the failure is said. The folder is looked up by name because its id was never
    // seen.
    EXPECT_TRUE(runtime::test::runUntil([&] {
        const auto& all = client->state().folders;
        return std::none_of(all.begin(), all.end(), [](const VideoFolder& f) { return f.name == QStringLiteral("Beach"); });
    })) << "the made folder is deleted again";
    EXPECT_EQ(folderOf(videos[3]), std::nullopt);
    EXPECT_EQ(folderOf(videos[4]), std::nullopt);
}

TEST_F(HomeDropTest, OnlyALitFolderSpringsOpenAfterTheHover)
{
    HomeViewController* home = mounted(std::nullopt, HomeLayout::stack);
    // The cast holds only for the stack layout, where the home screen sits directly in a
    // navigation controller.
    auto* stack = static_cast<ui::NavigationController*>(home->parentViewController());
    QWidget* window = home->view()->window();
    // Measured once, after scrolling; the hovers below do not scroll, so the point stays on the
    // row.
    const QPointF onTrips = inWindow(home, middle(home, HomeItem::folder(trips)));

    std::unique_ptr<QMimeData> itself(HomeItemDrag::mimeData({HomeItem::folder(trips)}));
    dragTo(window, *itself, onTrips, false);
    // Twice the one second hover, so a spring that was merely late would show as well.
    pass(home, 2);
    EXPECT_EQ(stack->viewControllers().size(), 1u) << "a folder over itself is not lit and does not spring";

    std::unique_ptr<QMimeData> video(HomeItemDrag::mimeData({HomeItem::video(videos[0])}));
    dragTo(window, *video, onTrips, false);
    pass(home, 0.9);
    dragTo(window, *video, onTrips, false); // moving within the row keeps the wait
    EXPECT_EQ(stack->viewControllers().size(), 1u);
    // 0.9 and 0.1 make one second counted from the first hover. Had the second move restarted the
    // wait, only 0.1 of it would have passed here and the folder would not open.
    pass(home, 0.1);
    ASSERT_TRUE(runtime::test::runUntil([&] { return stack->viewControllers().size() == 2; }));
    auto* inside = dynamic_cast<HomeViewController*>(stack->topViewController());
    ASSERT_TRUE(inside);
    EXPECT_EQ(inside->viewModel()->folderId(), trips);
}

TEST_F(HomeDropTest, MovedVideosFlyIntoTheMadeFolderAndUnderReduceMotionTheRedrawDissolves)
{
    // Holds the setting for a scope, so it is put back even when a failed ASSERT leaves the test
    // early. The destructor sets it to false rather than to its former value, so it relies on
    // tests starting with reduced motion off.
    struct Motion {
        explicit Motion(bool reduced)
        {
            ui::updateSystemSettings([reduced](ui::SystemSettings& settings) { settings.reduceMotion = reduced; });
        }
        ~Motion()
        {
            ui::updateSystemSettings([](ui::SystemSettings& settings) { settings.reduceMotion = false; });
        }
    };
    HomeViewController* home = mounted(std::nullopt, HomeLayout::sidebar);
    auto& animator = ui::test::recordingAnimator();
    const auto makeFolder = [&](const QString& dragged, const QString& onto, const QString& name) {
        // The clock is not advanced between the two folders, so the first landing may still be
        // there when the second drop is made. Waiting for a different folder id keeps the old
        // landing from passing for the new one.
        const auto before = home->landing() ? home->landing()->folderId : QString();
        ASSERT_TRUE(dropOn(home, {HomeItem::video(dragged)}, HomeItem::video(onto)));
        auto* asked = prompt(home);
        ASSERT_TRUE(asked);
        asked->field()->setText(name);
        tapNamed(asked, QStringLiteral("prompt.name.confirm"));
        ASSERT_TRUE(runtime::test::runUntil([&] { return home->landing() && home->landing()->folderId != before; }));
    };

    // Drops what mounting the screen recorded, so only the animations of this folder are counted.
    animator.records.clear();
    makeFolder(videos[1], videos[2], QStringLiteral("Beach"));
    const auto flights = animator.withLabel(QStringLiteral("home.fly"));
    ASSERT_EQ(flights.size(), 2u) << "one picture for each moved video";
    // As long as the landing's wait, so the toast does not come before the pictures have arrived.
    EXPECT_DOUBLE_EQ(flights[0].duration, 0.35);
    EXPECT_TRUE(animator.withLabel(QStringLiteral("home.dissolve")).empty());

    // Stays in force to the end of the test, so the setting is restored only after the last check.
    Motion reduced(true);
    animator.records.clear();
    makeFolder(videos[3], videos[4], QStringLiteral("Desk"));
    EXPECT_TRUE(animator.withLabel(QStringLiteral("home.fly")).empty()) << "the pictures vanish at once";
    const auto dissolves = animator.withLabel(QStringLiteral("home.dissolve"));
    // One dissolve covers the whole redraw, unlike the flights, which are recorded once for each
    // video.
    ASSERT_EQ(dissolves.size(), 1u);
    EXPECT_DOUBLE_EQ(dissolves[0].duration, 0.25);
}
