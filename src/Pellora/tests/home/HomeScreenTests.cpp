// The home screen over real library files synced with the stand-in, drawn offscreen: the
// sections and the toolbar, the empty, loading and failed states, the grid at the largest
// text, and picking with Ctrl and Shift clicks and Escape through the real hit test.

#include "Pellora/tests/home/HomeScreenFixture.h"
#include "Pellora/services/PosterStore.h"
#include "Pellora/tests/ScreenFakes.h"
#include "PelloraUI/cells/PelloraVideoPosterCell.h"
#include "PelloraUI/controls/PelloraLabel.h"
#include "PelloraUI/testing/KitLayout.h"
#include "platform/ui/testing/LayoutFaults.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QTemporaryDir>
#include <QUuid>

using namespace Pellora;
using namespace Pellora::testing;
using YDDesignSystem::AppTheme;

// Both screens are drawn in each look. At the top of the library the status view is hidden and the
// sections come in a fixed order, the edit to continue before the videos.
TEST_F(HomeScreenTest, DrawsTheSectionsAndTheToolbarInBothLooks)
{
    for (const auto& [look, name] : {std::pair{AppTheme::light, QStringLiteral("light")}, std::pair{AppTheme::dark, QStringLiteral("dark")}}) {
        std::unique_ptr<HomeViewController> home(screen(std::nullopt, look));
        const auto& snapshot = home->collection()->snapshot();
        ASSERT_EQ(snapshot.sections().size(), 2u);
        EXPECT_EQ(snapshot.sections()[0].identifier, QStringLiteral("continueEditing"));
        EXPECT_EQ(snapshot.sections()[1].identifier, QStringLiteral("videos"));
        EXPECT_EQ(snapshot.sections()[1].items.size(), 12u) << "the sidebar shows the folders, not home";
        EXPECT_EQ(home->desktopToolbar()->title(), QStringLiteral("Your videos"));
        EXPECT_FALSE(home->status()->isVisible());
        saveShot(ui::test::render(home->view()), QStringLiteral("home-sidebar-") + name);

        // Trips has no videos, since SetUp puts them all at the top. The status view then shows
        // together with the collection, whereas an empty top of the library hides the collection.
        std::unique_ptr<HomeViewController> inside(screen(trips, look));
        EXPECT_TRUE(inside->status()->isVisible());
        EXPECT_EQ(inside->desktopToolbar()->title(), QStringLiteral("Trips"));
        EXPECT_TRUE(inside->collection()->isVisible()) << "an empty folder still takes drops";
        saveShot(ui::test::render(inside->view()), QStringLiteral("home-empty-folder-") + name);
    }
}

// A change of one video configures again that video's cell alone, the others keeping
// what they show; starting to pick configures every one of them.
TEST_F(HomeScreenTest, ALibraryChangeConfiguresAgainOnlyTheVideosItChanged)
{
    std::unique_ptr<HomeViewController> home(screen(std::nullopt, AppTheme::light));
    const auto ids = shownIds(home.get());
    ASSERT_EQ(ids.size(), 12u);
    // Gives null for a video without a cell on screen as well as for a cell of another type, so
    // the results are checked before use.
    const auto posterOf = [&](const QString& id) {
        const auto path = home->collection()->indexPath(HomeViewController::itemId(HomeItem::video(id)));
        return path ? dynamic_cast<PelloraUI::PelloraVideoPosterCell*>(home->collection()->cellForItem(*path)) : nullptr;
    };
    auto* renamed = posterOf(ids[0]);
    auto* kept = posterOf(ids[1]);
    // Both tiles have to be on screen, because the test compares these very cells before and after
    // the change.
    ASSERT_TRUE(renamed && kept);
    const QString keptName = kept->nameLabel()->text();
    // A configuring names the cell after its video again: a mark of our own shows none came.
    renamed->setObjectName(QStringLiteral("unconfigured"));
    // Both cells get the mark, so the renamed one shows that configuring does overwrite it and the
    // other that it was left alone.
    kept->setObjectName(QStringLiteral("unconfigured"));

    runtime::test::runTask([&] { return client->renameProject(ids[0], QStringLiteral("Evening run")); });
    // The rename travels through the client to the model before the screen hears of it. Looking at
    // the front works because the rename leaves the video in first place, which the next check
    // confirms.
    ASSERT_TRUE(runtime::test::runUntil([&] { return home->shown()->videos.front().project.name == QStringLiteral("Evening run"); }));
    settle(home.get());
    ASSERT_EQ(shownIds(home.get()), ids) << "the same videos in the same order";
    // The same pointer means the cell was updated where it stands, not replaced by a new one.
    EXPECT_EQ(posterOf(ids[0]), renamed);
    EXPECT_EQ(renamed->nameLabel()->text(), QStringLiteral("Evening run"));
    // The name is back to "home.video." and the id, so this cell was configured again.
    EXPECT_EQ(renamed->objectName(), QStringLiteral("home.video.") + ids[0]);
    EXPECT_EQ(posterOf(ids[1]), kept);
    // The mark is still there, so the change of the first video did not reach this cell.
    EXPECT_EQ(kept->objectName(), QStringLiteral("unconfigured"));
    EXPECT_EQ(kept->nameLabel()->text(), keptName);

    // Picking changes how every tile looks, so here the mark has to go from the untouched cell
    // too.
    home->viewModel()->setPicking(true);
    settle(home.get());
    EXPECT_EQ(kept->objectName(), QStringLiteral("home.video.") + ids[1]);
    // The value is present and false: the tile shows that it can be picked and is not. An empty
    // optional would fail this.
    EXPECT_EQ(kept->isPicked(), std::optional<bool>(false));
    EXPECT_EQ(renamed->isPicked(), std::optional<bool>(false));
}

// The model tells which videos changed against the state it published before; a state
// drawn over another one (one passed over) is compared with what shows instead.
TEST_F(HomeScreenTest, AStateDrawnOverAnotherThanItsOwnBeforeConfiguresWhatChangedOnScreen)
{
    std::unique_ptr<HomeViewController> home(screen(std::nullopt, AppTheme::light));
    const auto shown = home->shown();
    // The rows carry the list of changed videos; without them in the first state there would be
    // nothing to compare the later ones with.
    ASSERT_TRUE(shown->rows);
    // Reads the name from the tile itself, not from the state, since the question is what was
    // drawn. A video without a cell gives an empty text, which fails the checks below.
    const auto nameShown = [&](std::size_t place) {
        const auto path = home->collection()->indexPath(HomeViewController::itemId(HomeItem::video(shown->videos[place].project.id)));
        auto* poster = path ? dynamic_cast<PelloraUI::PelloraVideoPosterCell*>(home->collection()->cellForItem(*path)) : nullptr;
        return poster ? poster->nameLabel()->text() : QString();
    };
    // Passed over: the first video renamed. Drawn: the second renamed too, its rows
    // telling only that change, against the state passed over.
    auto passedOver = std::make_shared<HomeViewModel::State>(*shown);
    passedOver->videos[0].project.name = QStringLiteral("Evening run");
    // The rows of a state are worked out against the state handed in second, here the one on
    // screen.
    passedOver->rows = HomeViewModel::videoRows(*passedOver, shown);
    auto drawn = std::make_shared<HomeViewModel::State>(*passedOver);
    drawn->videos[1].project.name = QStringLiteral("Night walk");
    drawn->rows = HomeViewModel::videoRows(*drawn, passedOver);
    // Only place 1 is listed: the first video already had its new name in the state passed over,
    // so between these two states it did not change.
    ASSERT_EQ(drawn->rows->changed, std::vector<std::size_t>{1});

    // The screen is handed the second state without having seen the first. Following its list {1}
    // alone would leave the first tile with its old name; comparing with what shows finds both 0
    // and 1.
    home->render(drawn, false);
    settle(home.get());
    EXPECT_EQ(nameShown(0), QStringLiteral("Evening run"));
    EXPECT_EQ(nameShown(1), QStringLiteral("Night walk"));
    // The third video was renamed in neither state and keeps its name.
    EXPECT_EQ(nameShown(2), shown->videos[2].project.name);
}

TEST_F(HomeScreenTest, CtrlAndShiftClicksPickAndEscapeEnds)
{
    std::unique_ptr<HomeViewController> home(screen(std::nullopt, AppTheme::light));
    const auto ids = shownIds(home.get());
    ASSERT_EQ(ids.size(), 12u);

    // A Ctrl click starts picking with this one video and opens nothing, although no picking was
    // on before.
    click(home.get(), ids[1], Qt::ControlModifier);
    EXPECT_EQ(home->shown()->picked, (std::vector<QString>{ids[1]}));
    // Shift picks from the last picked video to the clicked one, both ends included: from place 1
    // to place 4 gives four videos.
    click(home.get(), ids[4], Qt::ShiftModifier);
    EXPECT_EQ(home->shown()->picked, (std::vector<QString>{ids[1], ids[2], ids[3], ids[4]}));
    // None of the clicks so far may have been taken for opening a video.
    EXPECT_TRUE(router->opened.isEmpty());
    EXPECT_TRUE(home->moveButton()->isVisible());
    EXPECT_TRUE(home->moveButton()->isEnabled());
    saveShot(ui::test::render(home->view()), QStringLiteral("home-picking-light"));

    // With 1, 2, 3 and 4 picked, a click without keys on 2 takes it out and leaves 1, 3 and 4.
    click(home.get(), ids[2]);
    EXPECT_EQ(home->shown()->picked, (std::vector<QString>{ids[1], ids[3], ids[4]})) << "a plain click toggles while picking";
    ui::test::keyClick(home->view(), Qt::Key_Escape);
    settle(home.get());
    // Picking has ended altogether: the optional is empty, which is not the same as picking with
    // an empty list.
    EXPECT_EQ(home->shown()->picked, std::nullopt);
    EXPECT_FALSE(home->moveButton()->isVisible());

    click(home.get(), ids[5]);
    EXPECT_EQ(router->opened, QStringList{QStringLiteral("video:") + ids[5]}) << "not picking, a click opens";
    // A second plain click opens as well. Had the Ctrl or Shift of the earlier clicks stayed in
    // force, it would have picked the video and the count would have stayed at 1.
    click(home.get(), ids[6]);
    EXPECT_EQ(router->opened.size(), 2) << "the held keys were cleared";
}

TEST_F(HomeScreenTest, SearchWithoutMatchesSaysSoAndTheFindFieldFeedsTheModel)
{
    std::unique_ptr<HomeViewController> home(screen(std::nullopt, AppTheme::light));
    // Typed in small letters, it finds "Take 2" and "Take 10" among the twelve, so the search does
    // not mind the case.
    type(home.get(), QStringLiteral("take"));
    EXPECT_EQ(home->shown()->query, QStringLiteral("take"));
    EXPECT_EQ(home->shown()->videos.size(), 2u);
    // The edit to continue is left out while a search is on, even though the library still has
    // one.
    EXPECT_FALSE(home->shown()->continueEditing);
    // type() adds to what the field holds, so without this the search would be for "takezebra".
    home->findField()->setText(QString());
    type(home.get(), QStringLiteral("zebra"));
    // With no match the status view takes the place of the grid instead of standing beside it.
    EXPECT_TRUE(home->status()->isVisible());
    EXPECT_FALSE(home->collection()->isVisible());
    saveShot(ui::test::render(home->view()), QStringLiteral("home-no-match-light"));
}

TEST_F(HomeScreenTest, AMoveSaysWhereWithUndoThatMovesBackAndFailuresSayTheirText)
{
    std::unique_ptr<HomeViewController> home(screen(std::nullopt, AppTheme::light));
    const auto ids = shownIds(home.get());
    // The Ctrl click picks the video, which brings up the move button that is tapped next.
    click(home.get(), ids[0], Qt::ControlModifier);
    ui::test::tap(home->moveButton(), home->moveButton()->rect().center());
    // The recording router only noted the request, so nothing has moved yet and picking is still
    // on.
    ASSERT_EQ(router->sheets.size(), 1u);
    EXPECT_EQ(router->sheets[0], FolderMoveSubject::videos({ids[0]}));

    // The sheet writes its move, then reports it.
    runtime::test::runTask([&] { return client->moveProjects({ids[0]}, trips); });
    // The test stands in for the sheet and calls the callback it was given. The empty value beside
    // the video's id is the place it came from, the top of the library, which is what the undo
    // needs.
    router->finish(MovedToFolder{.folderId = trips, .name = QStringLiteral("Trips"),
                                 .items = {MovedToFolder::Item::video(ids[0], std::nullopt)}});
    settle(home.get());
    auto* toast = home->toaster()->showing();
    ASSERT_TRUE(toast);
    EXPECT_EQ(toast->label()->text(), QStringLiteral("Moved to Trips"));
    // The button has to be there before it is tapped, since it carries the undo.
    ASSERT_TRUE(toast->actionButton());
    EXPECT_EQ(home->shown()->picked, std::nullopt) << "a finished move ends picking";
    saveShot(ui::test::render(home->view()), QStringLiteral("home-moved-toast-light"));

    ui::test::tap(toast->actionButton(), toast->actionButton()->rect().center());
    // The undo is written through the client and takes a while to show in its state, so this waits
    // for the video to have no folder again. A check made at once could still see Trips.
    ASSERT_TRUE(runtime::test::runUntil([&] { return client->state().project(ids[0])->folderId == std::nullopt; }));
}

TEST_F(HomeScreenTest, EmptyLoadingAndFailedStatesSayWhatTheySayOnlyWhileNothingShows)
{
    // A video for the case where something is already showing while the library loads.
    LibraryClientProtocol::Project one;
    one.id = QStringLiteral("00000000-0000-4000-8000-0000000000a1");
    one.name = QStringLiteral("Beach day");
    struct Case {
        const char* name;
        LibraryState::Phase phase;
        std::vector<LibraryClientProtocol::Project> projects;
        std::vector<QString> shown; // empty: the status view is hidden
    };
    // The headline holds U+2060, the word joiner, on both sides of each hyphen, which keeps
    // "ready-to-post" on one line. The texts are compared exactly, so those invisible characters
    // have to be in the expected text as well.
    const std::vector<Case> cases{
        {"loading", LibraryState::Phase::loading(), {}, {QStringLiteral("Reading your videos…")}},
        {"failed", LibraryState::Phase::failed(QStringLiteral("You’re offline.")), {},
         {QStringLiteral("Couldn’t read your videos"), QStringLiteral("You’re offline."), QStringLiteral("Try Again")}},
        {"empty", LibraryState::Phase::loaded(), {},
         {QStringLiteral("Turn your takes into a ready\u2060-\u2060to\u2060-\u2060post video"),
          QStringLiteral("Pick your takes and we cut them for you, keeping your best lines. You can change anything after.")}},
        {"loading-with-a-video", LibraryState::Phase::loading(), {one}, {}},
    };
    for (const auto& [look, lookName] : {std::pair{AppTheme::light, QStringLiteral("light")}, std::pair{AppTheme::dark, QStringLiteral("dark")}}) {
        for (const Case& c : cases) {
            // This library has no client behind it: its state is whatever the test sends, so a
            // loading or failed phase stays put for as long as the checks need.
            auto still = std::make_shared<FakeLibrary>();
            LibraryState state = LibraryState::initial();
            state.phase = c.phase;
            state.projects = c.projects;
            still->subject.send(state);
            // The clips and edits stores are fresh ones. The fixture's edits store holds the edit
            // published by SetUp, which does not belong in a library meant to be empty.
            auto model = HomeViewModel::create(std::nullopt, HomeLayout::sidebar,
                                               {still, std::make_shared<FakeClipsStore>(), overlays,
                                                std::make_shared<YDAutoEdits::test::FakeEditsClient>(), router, defaults, {}, {}});
            model->start();
            std::unique_ptr<HomeViewController> home(new HomeViewController(model, theme(look), nullptr, clock));
            ui::test::showWindow(home->view(), QSize(1100, 760));
            settle(home.get());
            // One rule for all cases: the status view shows exactly when texts are expected.
            // Loading with a video at hand expects none, so the video stays in view without a
            // message over it.
            EXPECT_EQ(home->status()->isVisible(), !c.shown.empty()) << c.name;
            if (!c.shown.empty()) {
                const auto& shown = home->status()->shown();
                // Each text has to be somewhere among those shown; their order and any further
                // texts are not checked.
                for (const QString& text : c.shown)
                    EXPECT_NE(std::find(shown.begin(), shown.end(), text), shown.end()) << c.name << " " << text.toStdString();
                EXPECT_FALSE(home->collection()->isVisible()) << c.name << ": an empty root hides the collection";
                // The name is made of the case and the look, as in "home-failed-dark", so no
                // picture overwrites another.
                saveShot(ui::test::render(home->view()), QStringLiteral("home-%1-%2").arg(QLatin1String(c.name), lookName));
            }
        }
    }
}

TEST_F(HomeScreenTest, TheLargestTextGivesTheGridTwoColumnsWhateverTheWidth)
{
    // The text size is a setting of the whole process. The destructor puts it back however the
    // test ends, and as this object is made before the screens it goes after them, so no screen
    // lives through the change back.
    struct Text {
        Text() { ui::updateSystemSettings([](ui::SystemSettings& s) { s.textSize = ui::ContentSizeCategory::accessibilityExtraExtraExtraLarge; }); }
        ~Text() { ui::updateSystemSettings([](ui::SystemSettings& s) { s.textSize = ui::ContentSizeCategory::large; }); }
    } largest;
    for (const auto& [look, name] : {std::pair{AppTheme::light, QStringLiteral("light")}, std::pair{AppTheme::dark, QStringLiteral("dark")}}) {
        std::unique_ptr<HomeViewController> home(screen(std::nullopt, look));
        const auto ids = shownIds(home.get());
        // Asks the layout rather than a cell, so it also works for a tile that the large text has
        // pushed out of view.
        const auto top = [&](int i) {
            return home->collection()->layoutFrame(*home->collection()->indexPath(HomeViewController::itemId(HomeItem::video(ids[i])))).top();
        };
        // Equal tops put the first two videos in one row, and a third one lower down means the row
        // holds just two.
        EXPECT_DOUBLE_EQ(top(0), top(1));
        EXPECT_GT(top(2), top(1)) << "two columns at 1100 points";
        saveShot(ui::test::render(home->view()), QStringLiteral("home-sidebar-largest-text-") + name);
    }
}

namespace {

// A portrait picture of a single colour, so any point of it can be checked after the losses of
// JPEG. The result is empty if the picture could not be written.
QByteArray posterJpeg(QColor color)
{
    QImage picture(90, 160, QImage::Format_RGB32);
    picture.fill(color);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPEG");
    return jpeg;
}

// The thread pool, or, once held, nowhere until released: what a card shows while its
// poster is being read is what it shows with the reads held.
class HoldableReaders final : public runtime::Executor {
public:
    void enqueue(runtime::Job job) override
    {
        // While holding, a job is kept and not started, so the work it stands for cannot finish
        // until release().
        if (holding)
            held.push_back(std::move(job));
        else
            runtime::threadPoolExecutor()->enqueue(std::move(job));
    }
    // No thread counts as this executor's own, so a caller that asks before running a job in place
    // is told to queue it.
    bool isCurrent() const override { return false; }
    void release()
    {
        // Holding ends before the jobs are handed on, so one enqueued from then on goes straight
        // to the pool. The exchange empties the list first, so the loop walks a list nobody else
        // adds to.
        holding = false;
        for (auto& job : std::exchange(held, {}))
            runtime::threadPoolExecutor()->enqueue(std::move(job));
    }

    bool holding = false;
    // Jobs in the order they came. An empty list after a stretch of holding proves that no read
    // was asked for in that time.
    std::vector<runtime::Job> held;
};

} // namespace

// A poster the upload center kept on an earlier run: the store of a new run reads it from
// disk off the main thread, and the video's tile draws it once it lands.
TEST_F(HomeScreenTest, AVideosTileDrawsThePosterItsStoreLoads)
{
    // Declared first so that the folder outlives the stores that read from it; it is removed when
    // the test ends.
    QTemporaryDir folder;
    const QByteArray jpeg = posterJpeg(Qt::red);
    ASSERT_FALSE(jpeg.isEmpty());
    const QString clipId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // The store that keeps the poster is gone at the end of this statement. The next one shares
    // only the folder with it, so the poster can come from nowhere but the disk.
    PosterStore::create({.directory = folder.path()})->keep(jpeg, clipId);
    auto posters = PosterStore::create({.directory = folder.path()});

    PelloraAPIContract::Components::Schemas::Clip clip;
    clip.id = clipId;
    // The clip's id names the poster and its project id ties it to the last video made, and so to
    // that video's tile.
    clip.projectId = videos[11];
    clip.name = QStringLiteral("take-1");
    clips->setAll({clip});
    auto model = HomeViewModel::create(std::nullopt, HomeLayout::sidebar, {scripted, clips, overlays, edits, router, defaults, {}, {}});
    model->start();
    std::unique_ptr<HomeViewController> home(new HomeViewController(model, theme(AppTheme::light), posters, clock));
    home->viewWillAppear(false);
    ui::test::showWindow(home->view(), QSize(1100, 760));
    // The file is read and decoded on another thread, so the decoded poster is waited for before
    // the tile is looked at.
    ASSERT_TRUE(runtime::test::runUntil([&] { return posters->cachedPoster(clipId).has_value(); }));
    settle(home.get());

    // Configuring a tile names it after its video, which is how it can be found without asking the
    // grid for a path.
    auto* tile = home->view()->findChild<QWidget*>(QStringLiteral("home.video.") + videos[11]);
    ASSERT_TRUE(tile);
    const QImage drawn = tile->grab().toImage();
    saveShot(drawn, QStringLiteral("home-tile-poster"));
    // Samples halfway across and a third of the way down: in a tile of 160 by 300 that is (80,
    // 100). Pure red is 255 with no green, and the limits of 200 and 60 leave room for JPEG and
    // scaling.
    const QColor middle = drawn.pixelColor(drawn.width() / 2, drawn.height() / 3);
    EXPECT_GT(middle.red(), 200);
    EXPECT_LT(middle.green(), 60);
}

// The store keeps decoded only a few posters that nothing shows: the tiles on screen keep
// theirs however many posters came in since (takes made, other screens), so configuring
// them again draws every poster at once with no read, and once the home is gone its
// posters leave memory, to be read back from their files.
TEST_F(HomeScreenTest, TilesOnScreenKeepTheirPostersWhateverCameInSinceAndLetThemGoWhenGone)
{
    QTemporaryDir folder;
    const QByteArray jpeg = posterJpeg(Qt::red);
    std::vector<PelloraAPIContract::Components::Schemas::Clip> covers;
    {
        // The store that writes the posters lives only in this block, so none of them is still in
        // memory through it when the store under test is made.
        auto earlier = PosterStore::create({.directory = folder.path()});
        for (const QString& video : videos) {
            PelloraAPIContract::Components::Schemas::Clip clip;
            clip.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
            clip.projectId = video;
            clip.name = QStringLiteral("take-1");
            earlier->keep(jpeg, clip.id);
            covers.push_back(clip);
        }
    }
    clips->setAll(covers);
    // The budget is counted in bytes of decoded pictures, so one poster is decoded here to measure
    // it. Twice that size leaves room for two, whatever the size of a decoded poster is.
    const qsizetype onePoster = RUZadedaDUR::SignedImageLoader::prepare(jpeg)->sizeInBytes();
    auto readers = std::make_shared<HoldableReaders>();
    auto posters = PosterStore::create({.directory = folder.path(), .readers = readers, .memoryBytes = 2 * onePoster});
    auto model = HomeViewModel::create(std::nullopt, HomeLayout::sidebar, {scripted, clips, overlays, edits, router, defaults, {}, {}});
    model->start();
    std::unique_ptr<HomeViewController> home(new HomeViewController(model, theme(AppTheme::light), posters, clock));
    home->viewWillAppear(false);
    ui::test::showWindow(home->view(), QSize(1100, 760));
    settle(home.get());

    // Collects the posters of tiles that are really visible. It is worked out anew on each call,
    // since a layout can change which tiles have cells.
    const auto shownPosters = [&] {
        std::vector<PelloraUI::PelloraPosterView*> out;
        for (const auto& item : home->shown()->videos) {
            const auto path = home->collection()->indexPath(HomeViewController::itemId(HomeItem::video(item.project.id)));
            auto* cell = path ? dynamic_cast<PelloraUI::PelloraVideoPosterCell*>(home->collection()->cellForItem(*path)) : nullptr;
            if (cell && cell->isVisible())
                out.push_back(cell->poster());
        }
        return out;
    };
    // Counts the visible tiles that have a picture; a tile still waiting for its poster has a null
    // image.
    const auto drawn = [&] {
        const auto shown = shownPosters();
        return std::size_t(std::count_if(shown.begin(), shown.end(), [](auto* poster) { return !poster->image().isNull(); }));
    };
    // With two tiles or fewer the budget alone could keep every poster and the test would prove
    // nothing.
    ASSERT_GT(shownPosters().size(), 2u) << "more tiles on screen than the memory keeps of posters nothing shows";
    // Settling inside the condition lets each poster that has landed reach its tile before the
    // count. Both sides are counted afresh each time, as the visible tiles may change meanwhile.
    ASSERT_TRUE(runtime::test::runUntil([&] { settle(home.get()); return drawn() == shownPosters().size(); }))
        << drawn() << " of " << shownPosters().size() << " tiles drew their posters";

    // Posters of takes nobody looks at push the tiles' own past the memory's budget.
    for (int take = 0; take < 8; ++take) {
        const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        // Eight further posters against a budget for two. Each is waited for until it is decoded,
        // so it has truly taken its place in memory before the next one comes.
        posters->keep(jpeg, id);
        ASSERT_TRUE(runtime::test::runUntil([&] { return posters->cachedPoster(id).has_value(); }));
    }
    // From here a read is held back, so a tile that had lost its poster would be left without a
    // picture and could not hide it by reading quickly.
    readers->holding = true;
    // Picking is a handy way to have every tile configured again without any change to the videos.
    home->viewModel()->setPicking(true);
    settle(home.get());
    EXPECT_EQ(drawn(), shownPosters().size()) << "a tile configured again drew its tone, its poster being read";
    // The count of pictures shows that no tile went blank; this shows that none of them asked for
    // a read either.
    EXPECT_TRUE(readers->held.empty()) << "posters on screen were read again";
    // The reads have to run again, because the last check of this test gets a poster back from its
    // file.
    readers->release();

    home.reset();
    // Widgets whose deletion was posted still hold their posters until the event loop has run, so
    // they are deleted before the memory is examined.
    ui::test::drainAndDelete();
    const QString last = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // One more poster gives the store a reason to drop what is over its budget now that no tile
    // holds the old ones.
    posters->keep(jpeg, last);
    ASSERT_TRUE(runtime::test::runUntil([&] { return posters->cachedPoster(last).has_value(); }));
    const auto kept = std::count_if(covers.begin(), covers.end(), [&](const auto& clip) { return posters->cachedPoster(clip.id).has_value(); });
    // The budget has room for two and the newest poster takes one of the places, so at most one
    // cover can be left.
    EXPECT_LE(kept, 1) << "the posters of a home that is gone stay decoded";
    // Leaving memory must not cost the file: the first cover can still be loaded from the folder.
    EXPECT_TRUE(runtime::test::runTask([&] { return posters->localPoster(covers.front().id); })) << "read back from its file";
}

// Every label of the home shows its whole text at the default and the largest text: the
// tiles' titles and dates, the continue-editing card and the toolbar.
TEST_F(HomeScreenTest, EveryLabelFitsAtEachTextSize)
{
    // The default size comes first, and the setting is changed before the screen is made, so each
    // screen is built at its size from the start.
    for (const auto textSize : {ui::ContentSizeCategory::large, ui::ContentSizeCategory::accessibilityExtraExtraExtraLarge}) {
        const bool largest = textSize != ui::ContentSizeCategory::large;
        SCOPED_TRACE(largest ? "largest text" : "default text");
        ui::updateSystemSettings([&](ui::SystemSettings& s) { s.textSize = textSize; });
        std::unique_ptr<HomeViewController> home(screen(std::nullopt, AppTheme::light));
        // Two searches are joined, one for the platform's labels and one for the kit's own, so a
        // label of either sort that is cut off appears in the message.
        const QStringList found = ui::test::labelsThatDoNotFit(home->view()) + PelloraUI::testing::kitLabelsThatDoNotFit(home->view());
        EXPECT_TRUE(found.isEmpty()) << found.join(QStringLiteral("\n")).toStdString();
        saveShot(ui::test::render(home->view()), QStringLiteral("home-labels-") + (largest ? "largest" : "default"));
    }
    // The setting outlives the test, so the default is put back for those that follow. The checks
    // in the loop do not end the test early, so this line is reached even after one of them fails.
    ui::updateSystemSettings([](ui::SystemSettings& s) { s.textSize = ui::ContentSizeCategory::large; });
}

// Every control a screen reader reaches on the home screen has a name: at the top of the
// library, inside a folder and while picking videos, in either layout.
TEST_F(HomeScreenTest, EveryControlHasAName)
{
    // The ids come from a screen made only to read them and gone before the first case starts.
    const auto ids = [&] {
        std::unique_ptr<HomeViewController> probe(screen(std::nullopt, AppTheme::light));
        return shownIds(probe.get());
    }();
    ASSERT_FALSE(ids.empty());
    // Each case gets a screen of its own, so picking in one cannot carry over into the next. The
    // folder case shows Trips, which has no videos, and so covers the controls of an empty folder.
    const struct {
        const char* name;
        std::optional<QString> folder;
        HomeLayout layout;
        bool picking;
    } cases[] = {
        {"the library", std::nullopt, HomeLayout::sidebar, false},
        {"a folder", trips, HomeLayout::sidebar, false},
        {"picking", std::nullopt, HomeLayout::sidebar, true},
        {"the stacked layout", std::nullopt, HomeLayout::stack, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<HomeViewController> home(screen(c.folder, AppTheme::light, c.layout));
        // A Ctrl click is enough to start picking and bring up the controls that exist only then.
        if (c.picking)
            click(home.get(), ids[1], Qt::ControlModifier);
        // Gives the controls that have no name, so an empty list is a pass and a failure lists
        // which ones to look at.
        const QStringList unnamed = ui::test::unnamedControls(home->view());
        EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(QLatin1Char('\n')).toStdString();
    }
}

// By keyboard alone: Tab reaches the grid once (the screen's root is no stop) and leaves
// it in one step; the arrows move a visible focus over the videos, Return opens the
// focused one, and while picking Space picks it as a click does.
TEST_F(HomeScreenTest, TheGridIsOneTabStopWhoseFocusedVideoTheKeysOpenAndPick)
{
    std::unique_ptr<HomeViewController> home(screen(std::nullopt, AppTheme::light));
    QWidget* window = home->view()->window();
    // Keyboard focus follows the active window, and activation may take a turn of the event loop,
    // so it is waited for before the first key.
    window->activateWindow();
    ASSERT_TRUE(runtime::test::runUntil([&] { return QApplication::activeWindow() == window; }));
    ui::CollectionView* grid = home->collection();
    grid->setFocus(Qt::OtherFocusReason);
    std::vector<QWidget*> walked;
    // The first press is always made, as the walk starts on the grid; after that it goes on until
    // the focus is back there. Twelve presses are the limit, so a chain that never returns fails
    // the check below instead of looping for ever.
    for (int press = 0; press < 12 && (walked.empty() || window->focusWidget() != grid); ++press) {
        ui::test::typeKey(window, Qt::Key_Tab);
        walked.push_back(window->focusWidget());
    }
    EXPECT_EQ(walked.back(), grid) << "Tab comes round to the grid";
    // The list holds where the focus landed after each press and not the starting place, so a full
    // round has the grid in it once, at the end.
    EXPECT_EQ(std::count(walked.begin(), walked.end(), grid), 1) << "one stop";
    EXPECT_EQ(std::count(walked.begin(), walked.end(), home->view()), 0) << "the root is no stop";

    const auto ids = shownIds(home.get());
    ASSERT_GE(ids.size(), 3u);
    // The grid knows its items by strings of this form, the kind of item followed by its id.
    const auto item = [](const QString& id) { return QStringLiteral("video:") + id; };
    grid->setFocusedItem(item(ids[0]));
    ASSERT_EQ(grid->focusedItem(), item(ids[0]));
    ui::test::typeKey(window, Qt::Key_Right);
    settle(home.get());
    // The first two videos share a row at this width, so the right arrow moves from place 0 to
    // place 1.
    ASSERT_EQ(grid->focusedItem(), item(ids[1])) << "the next video in the row";
    // The focus has to be visible on the tile as well, not just known to the grid.
    EXPECT_TRUE(grid->cellForItem(*grid->indexPath(item(ids[1])))->showsFocus());
    ui::test::typeKey(window, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    settle(home.get());
    ASSERT_EQ(router->opened.size(), 1);
    // Return opened one thing only, and it is the video the arrow had moved to, not the one the
    // focus started on.
    EXPECT_TRUE(router->opened.front().endsWith(ids[1])) << router->opened.front().toStdString();

    click(home.get(), ids[2], Qt::ControlModifier); // picking
    // The focus is put on another video than the clicked one, so Space has something new to pick.
    grid->setFocusedItem(item(ids[1]));
    ui::test::typeKey(window, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    settle(home.get());
    // The picked videos are listed in the order they were picked, 2 and then 1, not in the order
    // of the grid.
    EXPECT_EQ(home->shown()->picked, (std::vector<QString>{ids[2], ids[1]}));
    // The one entry is still that of the Return key above.
    EXPECT_EQ(router->opened.size(), 1) << "picking, Space opens nothing";
}
