// The "New Video" sheet presented offscreen over a home stack, over fakes: how it opens,
// the titles and enabled states that follow the picks and the making, footage states,
// picking tiles through the real hit test, the Photos picker's files (first 50, in order),
// the routes that push the new video's page and then act over it, and screenshots.

#include "Pellora/home/main/MakeVideoFactory.h"
#include "Pellora/home/main/MakeVideoViewController.h"
#include "Pellora/testing/FakePosterStore.h"
#include "Pellora/tests/ScreenFakes.h"
#include "Pellora/testing/FakeVersions.h"
#include "PelloraCore/testing/FakeFirstLines.h"
#include "PelloraCore/testing/FakeFootageAPI.h"
#include "PelloraUI/presentation/PelloraNavigationController.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "platform/runtime/testing/EventLoop.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/WidgetTesting.h"
#include "platform/ui/testing/input/SyntheticInput.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace Pellora;
using namespace Pellora::testing;
using PelloraCore::ClipPages;
using PelloraCore::ClipScope;
using Clip = MakeVideoViewModel::Clip;

namespace {

// Ready unless changed afterwards, so that it can be picked as it is.
Clip take(const QString& id, double duration = 12)
{
    Clip clip;
    clip.id = id;
    clip.name = QStringLiteral("Take ") + id;
    clip.durationSeconds = duration;
    clip.state = Clip::StatePayload::ready;
    return clip;
}

// Records the edits that would be opened. The controller is held in a QPointer, which turns null
// if that controller is deleted before the test looks at it.
class RecordingEditors final : public EditorPresenting {
public:
    void presentEditor(const QString& editId, ui::ViewController* from) override
    {
        opened << editId;
        over = from;
    }
    QStringList opened;
    QPointer<ui::ViewController> over;
};

class MakeVideoSheetTest : public ::testing::Test {
protected:
    // Creating a project works by default; a test about failure switches this off before it calls
    // open().
    MakeVideoSheetTest() { library->makesProjects = true; }
    ~MakeVideoSheetTest() override
    {
        // The window goes first, then the deletions it left waiting are run, all while the theme
        // and the fakes still exist; the members themselves are destroyed after this body.
        window.reset();
        ui::test::drainAndDelete();
    }

    // Builds a home stack in a shown window, has the factory present the sheet over it, and finds
    // the sheet's screen. Set up the fakes a test needs before calling it. It may be called again
    // for a fresh sheet.
    void open(YDDesignSystem::AppTheme look = YDDesignSystem::AppTheme::light)
    {
        // On a second call the old window has to go before the theme is replaced, because its
        // stack was built with a reference to that theme.
        window.reset();
        theme = std::make_unique<YDDesignSystem::ComponentTheme>(PelloraUI::PelloraPalette::provider(look));
        home = new ui::ViewController;
        stack = new PelloraUI::PelloraNavigationController(*theme, home, true, true);
        if (look == YDDesignSystem::AppTheme::dark)
            stack->setOverrideUserInterfaceStyle(ui::UserInterfaceStyle::dark);
        window = std::make_unique<ui::Window>();
        window->setRootViewController(stack);
        ui::test::showWindow(window.get(), QSize(430, 860));
        MakeVideoScreens screens{
            .videoPage = [this](QString videoId) -> ui::ViewController* {
                log << QStringLiteral("page ") + videoId;
                // The title carries the video id, which lets the autoEdit route below log the page
                // it was given and lets a test recognise the page on top of the stack.
                auto* page = new ui::ViewController;
                page->navigationItem().title = videoId;
                return page;
            },
            .film = [this](QString videoId, ui::ViewController*) { log << QStringLiteral("film ") + videoId; },
            .autoEdit =
                [this](QString videoId, std::vector<QString> clipIds, ui::ViewController* page) {
                    log << QStringLiteral("autoEdit %1 %2 over %3")
                               .arg(videoId, QStringList(clipIds.begin(), clipIds.end()).join(','), page->navigationItem().title);
                },
            .preview = {},
        };
        auto made = MakeVideoFactory{{.library = library,
                                      .clips = clips,
                                      .uploads = uploads,
                                      .firstLines = lines,
                                      .footage = footage,
                                      .versions = versions,
                                      .posters = posters,
                                      .theme = *theme,
                                      .screens = screens,
                                      .editors = editors}}
                        .make(home, std::nullopt);
        model = made;
        // The presentation needs the event loop to run before the sheet can be read from home.
        settle();
        sheet = home->presentedViewController();
        // A failed ASSERT leaves just this function, not the test that called it, so look for the
        // first failure when a test breaks here.
        ASSERT_NE(sheet, nullptr);
        if (look == YDDesignSystem::AppTheme::dark)
            sheet->setOverrideUserInterfaceStyle(ui::UserInterfaceStyle::dark);
        screen = dynamic_cast<MakeVideoViewController*>(static_cast<ui::NavigationController*>(sheet.data())->topViewController());
        ASSERT_NE(screen, nullptr);
        settle();
    }
    // Runs pending events, lays out the cells the new state needs, then runs what that layout set
    // off. The check on screen matters twice: it is null during the first call in open(), and
    // again once a closed sheet has been deleted.
    void settle()
    {
        runtime::test::drainEvents(10);
        if (screen)
            screen->collection()->layoutCellsNow();
        runtime::test::drainEvents(5);
    }
    // Just paths, numbered from 0; no files are created. The names differ so that each one counts
    // as its own take.
    QStringList files(int count) const
    {
        QStringList all;
        for (int index = 0; index < count; ++index)
            all << QStringLiteral("/videos/Tovo AI/clip%1.mov").arg(index);
        return all;
    }

    std::shared_ptr<FakeLibrary> library = std::make_shared<FakeLibrary>();
    std::shared_ptr<FakeClipsStore> clips = std::make_shared<FakeClipsStore>();
    std::shared_ptr<DAVuvuvoziz::test::FakeUploadCenter> uploads = std::make_shared<DAVuvuvoziz::test::FakeUploadCenter>();
    std::shared_ptr<PelloraCore::testing::FakeFirstLines> lines = std::make_shared<PelloraCore::testing::FakeFirstLines>();
    std::shared_ptr<PelloraCore::testing::FakeFootageAPI> footage = std::make_shared<PelloraCore::testing::FakeFootageAPI>();
    std::shared_ptr<FakeVersions> versions = std::make_shared<FakeVersions>();
    std::shared_ptr<Pellora::testing::FakePosterStore> posters = std::make_shared<Pellora::testing::FakePosterStore>();
    std::shared_ptr<RecordingEditors> editors = std::make_shared<RecordingEditors>();
    // Declared before the window so that it is destroyed after it.
    std::unique_ptr<YDDesignSystem::ComponentTheme> theme;
    std::unique_ptr<ui::Window> window;
    // These QPointers watch the controllers and do not own them; each turns null when its
    // controller is deleted, as the sheet's may be when it closes.
    QPointer<ui::ViewController> home;
    QPointer<PelloraUI::PelloraNavigationController> stack;
    QPointer<ui::ViewController> sheet;
    QPointer<MakeVideoViewController> screen;
    std::weak_ptr<MakeVideoViewModel> model;
    // Routes write here in the order they are taken, so one comparison checks both what was called
    // and what came first.
    QStringList log;
};

} // namespace

// Nothing is picked yet, so both buttons that make a video are off and a swipe may close the
// sheet, as there is nothing to lose.
TEST_F(MakeVideoSheetTest, OpensOnTheCameraRollWithNothingToMake)
{
    open();
    EXPECT_EQ(screen->navigationItem().title, "New Video");
    EXPECT_EQ(screen->sources()->selectedIndex(), 0);
    EXPECT_FALSE(screen->photos()->isHidden());
    EXPECT_TRUE(screen->collection()->isHidden());
    EXPECT_EQ(screen->nextButton()->title(), "Auto Edit");
    EXPECT_FALSE(screen->nextButton()->isEnabled());
    EXPECT_FALSE(screen->editorButton()->isEnabled());
    EXPECT_FALSE(sheet->isModalInPresentation()) << "it can be swiped away";
}

TEST_F(MakeVideoSheetTest, PhotosPickedSetTheTitleAndTheButtons)
{
    struct Case {
        int files;
        QString title;
        bool enabled;
    };
    const Case cases[] = {
        {1, "Auto Edit 1 Take", true}, {3, "Auto Edit 3 Takes", true}, {50, "Auto Edit 50 Takes", true},
        {60, "Auto Edit 50 Takes", true}, // the picker's limit keeps the first 50
    };
    open();
    for (const auto& each : cases) {
        SCOPED_TRACE(each.files);
        // Each call replaces the earlier photos and does not add to them: after 1 and then 3 files
        // the title says 3, not 4.
        screen->pickedPhotos(files(each.files));
        settle();
        EXPECT_EQ(screen->nextButton()->title(), each.title);
        EXPECT_EQ(screen->nextButton()->isEnabled(), each.enabled);
        EXPECT_EQ(screen->editorButton()->isEnabled(), each.enabled);
        // With something picked, a swipe no longer closes the sheet.
        EXPECT_TRUE(sheet->isModalInPresentation());
    }
}

TEST_F(MakeVideoSheetTest, MoreThanFiftyTakesShowTheLimitAndMakeNothing)
{
    // 30 tiles and 30 photos are each under the limit, so the cut to the first 50 photos does not
    // come into play. Together they make 60, and the sheet then refuses and says why; it does not
    // drop any of them by itself.
    std::vector<Clip> all;
    for (int index = 0; index < 30; ++index)
        all.push_back(take(QStringLiteral("c%1").arg(index)));
    clips->set(ClipScope::all(), ClipPages{.clips = all, .phase = ClipPages::Phase::loaded()});
    open();
    for (int index = 0; index < 30; ++index)
        screen->viewModel()->togglePick(QStringLiteral("c%1").arg(index));
    screen->pickedPhotos(files(30));
    settle();
    EXPECT_EQ(screen->nextButton()->title(), "A video takes up to 50 takes.");
    EXPECT_FALSE(screen->nextButton()->isEnabled());
    EXPECT_FALSE(screen->editorButton()->isEnabled());
}

TEST_F(MakeVideoSheetTest, EmptyFootageOffersTheCameraRoll)
{
    // Answers any scope the sheet reads with a loaded but empty page, so it shows the empty state
    // and not a loading one.
    clips->onRead = [this](const ClipScope& scope) { clips->set(scope, ClipPages{.clips = {}, .phase = ClipPages::Phase::loaded()}); };
    open();
    // Three quarters of the way across lands on the footage side; the camera roll is at index 0 on
    // the left.
    ui::test::tap(screen->sources(), QPointF(screen->sources()->width() * 0.75, screen->sources()->height() / 2));
    settle();
    EXPECT_FALSE(screen->collection()->isHidden());
    ASSERT_FALSE(screen->status()->isHidden());
    const auto& shown = screen->status()->shown();
    EXPECT_NE(std::find(shown.begin(), shown.end(), QStringLiteral("No footage yet")), shown.end());
    EXPECT_NE(std::find(shown.begin(), shown.end(), QStringLiteral("Open Camera Roll")), shown.end());
    // The source is changed through the model here, so this checks that the control at the top
    // follows the model and not just the other way round.
    screen->viewModel()->setSource(MakeVideoViewModel::Source::cameraRoll);
    settle();
    EXPECT_EQ(screen->sources()->selectedIndex(), 0);
    EXPECT_FALSE(screen->photos()->isHidden());
}

TEST_F(MakeVideoSheetTest, TappingATilePicksItAndAutoEditRoutesOverTheNewPage)
{
    clips->set(ClipScope::all(), ClipPages{.clips = {take("a"), take("b")}, .phase = ClipPages::Phase::loaded()});
    open();
    screen->viewModel()->setSource(MakeVideoViewModel::Source::footage);
    settle();
    // The cell is looked up by clip id, so the test does not depend on where the grid puts b.
    const auto path = screen->collection()->indexPath(QStringLiteral("b"));
    ASSERT_TRUE(path);
    auto* cell = screen->collection()->cellForItem(*path);
    ASSERT_NE(cell, nullptr);
    ui::test::tap(cell, QPointF(cell->width() / 2, cell->height() * 0.8));
    settle();
    EXPECT_TRUE(screen->viewModel()->isPicked(QStringLiteral("b")));
    EXPECT_EQ(screen->nextButton()->title(), "Auto Edit 1 Take");

    // Adding a photo keeps the tile already picked, so both go into the video.
    screen->pickedPhotos({QStringLiteral("/videos/Tovo AI/beach.mov")});
    settle();
    ui::test::tap(screen->nextButton(), screen->nextButton()->rect().center());
    // More rounds than settle() gives, as the create, the upload, the push and the closing of the
    // sheet all have to run.
    runtime::test::drainEvents(20);
    EXPECT_EQ(uploads->calls, QStringList{"enqueue beach into video-1"});
    // The upload's id comes from the file name, beach.mov giving upload-beach. It stands before b
    // although b was picked first. The page must be logged ahead of autoEdit, which needs that
    // page to act over.
    EXPECT_EQ(log, (QStringList{"page video-1", "autoEdit video-1 upload-beach,b over video-1"}));
    EXPECT_EQ(home->presentedViewController(), nullptr) << "the sheet closed";
    EXPECT_EQ(stack->topViewController()->navigationItem().title, "video-1");
}

TEST_F(MakeVideoSheetTest, WhileMakingEverythingButTheSourcesWaits)
{
    clips->set(ClipScope::all(), ClipPages{.clips = {take("a")}, .phase = ClipPages::Phase::loaded()});
    open();
    screen->viewModel()->togglePick(QStringLiteral("a"));
    settle();
    // The fake holds the request for a version in pending until the test answers it, which stops
    // the making halfway.
    screen->viewModel()->openInEditor();
    settle();
    ASSERT_EQ(versions->pending.size(), 1u);
    // The sheet closes only once the version answers; meanwhile the page is behind it.
    EXPECT_TRUE(screen.isNull() || screen->editorButton()->isLoading());
    // The answer says that takes are still on their way, so the page is shown but the editor stays
    // closed.
    versions->pending.front().resume(PlainVersionMaking::Answer(PlainVersionWait::takes()));
    runtime::test::drainEvents(20);
    EXPECT_EQ(log, QStringList{"page video-1"});
    EXPECT_TRUE(editors->opened.isEmpty()) << "no editor while takes upload";
}

TEST_F(MakeVideoSheetTest, MakingDisablesTheControlsButNotTheSources)
{
    clips->set(ClipScope::all(), ClipPages{.clips = {take("a")}, .phase = ClipPages::Phase::loaded()});
    library->makesProjects = false; // the create fails: stays open, idle again
    open();
    screen->viewModel()->togglePick(QStringLiteral("a"));
    screen->viewModel()->autoEdit();
    // Before the create's answer reaches the model the state says autoEdit.
    runtime::test::drainEvents(1);
    runtime::test::drainEvents(10);
    EXPECT_TRUE(screen->nextButton()->isEnabled()) << "idle again after the failure";
    EXPECT_NE(screen->toaster()->showing(), nullptr) << "the failure is said";
    // The pick survives the failure, so the user can try again without choosing the takes a second
    // time.
    EXPECT_TRUE(screen->viewModel()->isPicked(QStringLiteral("a")));

    // Renders a copied state with making set by hand, because the real one may come and go within
    // a few events. The model's own state is not changed.
    MakeVideoViewModel::State making = screen->viewModel()->state();
    making.making = MakeVideoViewModel::Making::autoEdit;
    screen->render(making);
    EXPECT_TRUE(screen->nextButton()->isLoading());
    for (QWidget* control : std::vector<QWidget*>{screen->nextButton(), screen->editorButton(), screen->recordButton(),
                                                  screen->cancelButton(), screen->photosButton()})
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    EXPECT_TRUE(screen->sources()->isEnabled());
}

TEST_F(MakeVideoSheetTest, Screenshots)
{
    // The lengths cover a few seconds, just over a minute (65) and just over an hour (3725), so
    // each size of duration label appears in the pictures; d uses the default of 12.
    clips->set(ClipScope::all(), ClipPages{.clips = {take("a", 8), take("b", 65), take("c", 3725), take("d")},
                                           .phase = ClipPages::Phase::loaded()});
    for (const auto look : {YDDesignSystem::AppTheme::light, YDDesignSystem::AppTheme::dark}) {
        open(look);
        const QString name = look == YDDesignSystem::AppTheme::light ? "light" : "dark";
        screen->pickedPhotos(files(2));
        settle();
        ui::test::saveScreenshot(window->grab().toImage(), "makevideo-cameraroll-" + name);
        screen->viewModel()->setSource(MakeVideoViewModel::Source::footage);
        // The two photos stay picked when the source changes, so the footage picture shows a title
        // for three takes.
        screen->viewModel()->togglePick(QStringLiteral("b"));
        settle();
        ui::test::saveScreenshot(window->grab().toImage(), "makevideo-footage-" + name);
    }
}
