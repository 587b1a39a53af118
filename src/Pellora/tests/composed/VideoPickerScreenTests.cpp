// The video picker sheet made by its factory and presented over a screen, searching the
// stand-in: the purpose's texts, the status under the field and the hint (with the
// Part's text for an unconfigured search and no Try Again after a limit), tiles that may
// not be picked, and the caller's answer, given exactly once however the sheet ends.

#include "Pellora/editor-host/EditorHostRouter.h"
#include "Pellora/home/VideoPickerFactory.h"
#include "Pellora/home/VideoPickerViewController.h"
#include "Pellora/testing/FakePosterStore.h"
#include "Pellora/tests/project/ProjectFakes.h"
#include "Pellora/tests/ScreenFakes.h"
#include "PelloraCore/footage/LiveSearchAPI.h"
#include "PelloraUI/lists/PelloraCollectionCells.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "app-sync/testing/LoopbackAPI.h"
#include "platform/ui/controls/NavigationBar.h"
#include "platform/ui/SheetPresentationController.h"
#include "platform/ui/TabOrder.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/WidgetTesting.h"
#include "service-contract/testing/ServiceStandIn.h"
#include "service-contract/testing/StandInAnswers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>

using namespace Pellora;
using namespace Pellora::testing;
using Clip = PelloraAPIContract::Components::Schemas::Clip;
using PelloraCore::ClipPages;
using PelloraCore::ClipScope;
using YDDesignSystem::AppTheme;
namespace answers = PelloraAPIContract::Testing::answers;

namespace {

Clip clip(QString id, Clip::StatePayload state = Clip::StatePayload::ready)
{
    Clip made;
    made.id = id;
    made.name = QStringLiteral("Take ") + id;
    made.state = state;
    made.durationSeconds = 42;
    return made;
}

// Every clip's poster is a plain picture of its own hue, at hand in memory.
std::shared_ptr<Pellora::testing::FakePosterStore> paintedPosters()
{
    auto posters = std::make_shared<Pellora::testing::FakePosterStore>();
    // The hue is the id's hash modulo 360, which stays within the 0 to 359 that fromHsv accepts,
    // so a clip looks the same each time it is drawn in a run.
    posters->drawn = [](const QString& clipId) -> std::optional<QImage> {
        QImage image(90, 160, QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor::fromHsv(int(qHash(clipId) % 360), 120, 200));
        return image;
    };
    return posters;
}

class VideoPickerScreenTest : public ::testing::Test {
protected:
    // The sheet's answer callback writes to `answers`, which is declared after `window` and so
    // destroyed before it. Dropping the window here means an answer given during teardown still
    // finds the vector alive.
    void TearDown() override { window.reset(); }

    // The sheet over a screen in a window of the given look.
    void open(VideoPickerPurpose purpose = VideoPickerPurpose::layer, AppTheme look = AppTheme::light)
    {
        const YDDesignSystem::ComponentTheme theme(PelloraUI::PelloraPalette::provider(look));
        // A second open() replaces the window of the first, so a test can go through several
        // sheets. The fakes and `answers` carry over: clips set earlier are still there, and old
        // answers stay until the test clears them.
        window = std::make_unique<ui::Window>();
        host = new ui::ViewController();
        window->setRootViewController(host);
        ui::test::showWindow(window.get(), QSize(900, 760));
        VideoPickerFactory factory{{.clips = clips,
                                    .uploads = uploads,
                                    .firstLines = lines,
                                    .search = std::make_shared<PelloraCore::LiveSearchAPI>(
                                        AppSync::testing::loopbackAPI(service.origin())),
                                    .posters = paintedPosters(),
                                    .theme = theme}};
        // "c1" is passed as a clip the edit already uses, which lets a test check that such a clip
        // can still be picked.
        sheet = factory.make({QStringLiteral("c1")}, QStringLiteral("video-1"), purpose,
                             [this](std::optional<QString> clipId) { answers.push_back(clipId); });
        host->present(sheet, false);
        // The factory returns the navigation controller; the picker itself is the screen on top of
        // it.
        screen = dynamic_cast<VideoPickerViewController*>(sheet->topViewController());
        ASSERT_TRUE(screen);
        settle();
    }
    void settle()
    {
        // One round is not always enough, since handling events can change the list and laying out
        // its cells can queue further events. `screen` is checked in every round because the sheet
        // may close, and its picker be deleted, while events are drained.
        for (int i = 0; i < 3; ++i) {
            ui::test::drainEvents();
            if (screen && screen->collection())
                screen->collection()->layoutCellsNow();
        }
    }
    void search(const QString& text)
    {
        // The field is emptied first, so a second search does not append to the text of the one
        // before; the new text then goes in the way a user's typing does.
        screen->field()->field()->setText(QString());
        screen->field()->field()->insertTextAsTyped(text);
        ui::test::keyClick(screen->field()->field(), Qt::Key_Return);
        // Counted after Return and before events run again, as the baseline for the request this
        // search sends.
        const std::size_t sent = service.requests("searchFootage").size();
        // Both conditions are needed. A settled kind alone could be left over from the search
        // before, as when several failing searches run in a row, and a new request alone only
        // shows that the service was reached, not that the answer has been taken in.
        EXPECT_TRUE(runtime::test::runUntil([&] {
            const auto kind = screen->viewModel()->state().search.kind;
            return service.requests("searchFootage").size() > sent && kind != VideoPickerViewModel::Search::Kind::searching;
        }, std::chrono::seconds(20))) << "sent " << service.requests("searchFootage").size() - sent;
        settle();
    }
    // The status view's title, message and button titles while it shows (its kind and
    // symbol left out).
    std::vector<QString> statusTexts() const
    {
        // A hidden view may still hold its last texts, so hidden counts as no texts at all.
        if (!screen->status()->isVisible())
            return {};
        std::vector<QString> texts = screen->status()->shown();
        // The first entry is the kind. Erasing from an empty vector is undefined, hence the check.
        if (!texts.empty())
            texts.erase(texts.begin());
        // What remains is in display order: the title, then the message, then a button such as
        // "Try Again". A status without a button gives two texts, one with a button gives three.
        std::erase_if(texts, [](const QString& text) { return text.startsWith(QStringLiteral("symbol:")); });
        return texts;
    }
    ui::CollectionViewCell* tile(const QString& clipId) const
    {
        // An id that is not in the grid has no index path, and the result is null.
        const auto path = screen->collection()->indexPath(VideoPickerItem::tile(clipId).identifier());
        return path ? screen->collection()->cellForItem(*path) : nullptr;
    }
    void click(const QString& clipId)
    {
        auto* cell = tile(clipId);
        ASSERT_TRUE(cell);
        // The press is sent to the collection view and not to the cell, so the cell's centre has
        // to be in the collection's coordinates.
        const QPointF at = cell->mapTo(screen->collection(), QPointF(cell->rect().center()));
        ui::test::press(screen->collection(), at);
        // Read between press and release: highlighting belongs to the held press, and the release
        // may pick the clip and close the sheet, taking the cell with it.
        highlighted = cell->isHighlighted();
        ui::test::release(screen->collection(), at);
        settle();
    }
    void shot(const QString& name)
    {
        ui::test::saveScreenshot(ui::test::render(window.get()), name);
    }

    PelloraAPIContract::Testing::ServiceStandIn service;
    std::shared_ptr<FakeClipsStore> clips = std::make_shared<FakeClipsStore>();
    std::shared_ptr<DAVuvuvoziz::test::FakeUploadCenter> uploads = std::make_shared<DAVuvuvoziz::test::FakeUploadCenter>();
    std::shared_ptr<PelloraCore::testing::FakeFirstLines> lines = std::make_shared<PelloraCore::testing::FakeFirstLines>();
    std::unique_ptr<ui::Window> window;
    // `host` and `sheet` are plain pointers that hold only as long as the current window and sheet
    // do. `screen` is a QPointer and turns null when the picker is deleted, so it can be tested
    // after the sheet closes.
    ui::ViewController* host = nullptr;
    PelloraUI::PelloraNavigationController* sheet = nullptr;
    QPointer<VideoPickerViewController> screen;
    // One entry per answer. A cancelled sheet adds an entry that holds nullopt, which differs from
    // an empty vector, where nothing was answered.
    std::vector<std::optional<QString>> answers;
    bool highlighted = false;
};

} // namespace

TEST_F(VideoPickerScreenTest, ThePurposeNamesTheSheetAndItsHintAndTheSheetStaysDark)
{
    const std::vector<std::tuple<VideoPickerPurpose, QString, QString>> cases{
        {VideoPickerPurpose::layer, "Add Video", "Pick one. It goes on top of the video at the playhead."},
        {VideoPickerPurpose::mainTrack, "Add Clip", "Pick one. It goes into your video."},
    };
    for (const auto& [purpose, title, hint] : cases) {
        SCOPED_TRACE(title.toStdString());
        // The clips fake is shared by both rounds, so its reads are compared with the count before
        // this sheet opened.
        const std::size_t readsBefore = clips->reads.size();
        open(purpose);
        EXPECT_EQ(screen->navigationItem().title, title);
        const auto path = screen->collection()->indexPath(VideoPickerItem::hint().identifier());
        ASSERT_TRUE(path);
        // Going through the cell on screen checks the text a user reads, not just the one the
        // model holds.
        auto* cell = dynamic_cast<PelloraUI::PelloraFootnoteCell*>(screen->collection()->cellForItem(*path));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->footnote()->label()->text(), hint);
        // open() was given the light look, so the dark style comes from the sheet itself.
        EXPECT_EQ(sheet->overrideUserInterfaceStyle(), ui::UserInterfaceStyle::dark);
        EXPECT_FALSE(screen->importsFromPhotos()) << "no camera roll on this computer";
        EXPECT_TRUE(screen->navigationItem().rightBarButtonItems.empty());
        EXPECT_TRUE(window->findChild<QWidget*>(QStringLiteral("videoPicker.search")));
        EXPECT_EQ(clips->reads.size(), readsBefore + 1) << "every appearance reads the clips";
    }
}

TEST_F(VideoPickerScreenTest, TheStatusUnderTheFieldFollowsTheClipsAndTheSearch)
{
    open();
    // No pages have been set on the clips fake yet, which is the state before the first read ends.
    EXPECT_EQ(statusTexts(), (std::vector<QString>{"Reading your clips…"}));
    // Loaded with no clips is a different state from not loaded: the reading text gives way to the
    // empty one.
    clips->set(ClipScope::all(), ClipPages{{}, ClipPages::Phase::loaded()});
    settle();
    EXPECT_EQ(statusTexts(), (std::vector<QString>{"No clips yet",
                                                   "Upload one from the File menu. You can pick it once it’s uploaded."}));
    EXPECT_TRUE(screen->collection()->indexPath(VideoPickerItem::field().identifier())) << "the field stays above";
    shot(QStringLiteral("video-picker-empty"));

    clips->set(ClipScope::all(), ClipPages{{}, ClipPages::Phase::failed(QStringLiteral("You’re offline."))});
    settle();
    EXPECT_EQ(statusTexts(), (std::vector<QString>{"Couldn’t read your clips", "You’re offline.", "Try Again"}));

    // These two clips stay in the library for the rest of the test; the searches below hide them
    // and the last step brings them back.
    clips->set(ClipScope::all(), ClipPages{{clip(QStringLiteral("c1")), clip(QStringLiteral("c2"))}, ClipPages::Phase::loaded()});
    settle();
    EXPECT_FALSE(screen->status()->isVisible());

    struct Case {
        int status;
        const char* code;
        QString title;
        QString message; // empty: the failure's own text
        bool tryAgain;
    };
    // The first case replaces the failure's own text and offers another try. The two 403 limits
    // keep the failure's text and offer none, so they show two texts instead of three.
    const std::vector<Case> cases{
        {503, "models_not_configured", "Couldn’t search", "Search isn’t working right now. Clear it to see all your clips.", true},
        {403, "daily_limit", "Couldn’t search", {}, false},
        {403, "spending_paused", "Couldn’t search", {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // The answer is scripted before the search is sent, because search() returns only once
        // that answer has been handled.
        service.answer("searchFootage", answers::failure(c.status, c.code));
        search(QStringLiteral("dog"));
        ASSERT_EQ(screen->viewModel()->state().search.kind, VideoPickerViewModel::Search::Kind::failed);
        const auto texts = statusTexts();
        ASSERT_EQ(texts.size(), c.tryAgain ? 3u : 2u);
        EXPECT_EQ(texts[0], c.title);
        // Where the case names no message, only the number of texts above shows that there is one.
        if (!c.message.isEmpty())
            EXPECT_EQ(texts[1], c.message);
        EXPECT_EQ(texts.back() == QStringLiteral("Try Again"), c.tryAgain);
        // The library still holds c1 and c2, so an empty grid means a failed search does not fall
        // back to showing every clip.
        EXPECT_TRUE(screen->viewModel()->state().tiles.empty());
    }
    shot(QStringLiteral("video-picker-search-failed"));

    // The service does find a clip here, but "gone" is not in the library of c1 and c2. The picker
    // has no tile to show for it and reports that nothing was found.
    service.answer("searchFootage", answers::ok(R"({"results":[{"clipId":"gone","moments":[]}]})"));
    search(QStringLiteral("cat"));
    EXPECT_EQ(statusTexts(), (std::vector<QString>{"Nothing found", "Try other words, or what the video shows."}));
    // A single typed space counts as an empty query, so the search ends without Return being
    // pressed.
    screen->field()->field()->setText(QString());
    screen->field()->field()->insertTextAsTyped(QStringLiteral(" "));
    settle();
    EXPECT_FALSE(screen->status()->isVisible()) << "an empty query brings the library back";
    EXPECT_EQ(screen->viewModel()->state().tiles.size(), 2u);
}

TEST_F(VideoPickerScreenTest, OnlyPickableTilesHighlightAndThePickAnswersOnce)
{
    open();
    clips->set(ClipScope::all(), ClipPages{{clip(QStringLiteral("c1")), clip(QStringLiteral("c2"))}, ClipPages::Phase::loaded()});
    settle();
    // A video brought in from Photos (the Videos folder's dialog over the sheet) shows
    // on top while it uploads, and cannot be picked yet.
    QTemporaryDir videos;
    // The dialog only needs a file that exists under this name; its content is empty.
    QFile(videos.filePath(QStringLiteral("Beach.mov"))).open(QIODevice::WriteOnly);
    // The fake hands out this id for the next upload. The job below has the same id, which ties
    // the imported file to an upload that is still queued.
    uploads->nextIds = {QStringLiteral("up1")};
    uploads->setJobs({DAVuvuvoziz::UploadJob{.id = QStringLiteral("up1"), .name = QStringLiteral("Beach"), .phase = DAVuvuvoziz::UploadPhase::queued()}});
    screen->viewModel()->importFromPhotos();
    // Importing opens the dialog through the event loop, so events have to run before it can be
    // found among the window's children.
    ui::test::drainEvents(3);
    auto* dialog = window->findChild<QFileDialog*>();
    ASSERT_TRUE(dialog);
    dialog->setDirectory(videos.path());
    // "fileNameEdit" is the object name Qt gives the name field in its own widget dialog. A native
    // dialog has no such child, so this relies on Qt's dialog being used.
    dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("Beach.mov"));
    // QFileDialog makes accept() protected while QDialog has it public. The call is virtual, so
    // the cast still runs the file dialog's version, which checks the name and reports the file.
    static_cast<QDialog*>(dialog)->accept();
    settle();
    ASSERT_EQ(screen->viewModel()->imported(), std::vector<QString>{QStringLiteral("up1")});
    ASSERT_FALSE(screen->viewModel()->canPick(QStringLiteral("up1")));
    ASSERT_TRUE(tile(QStringLiteral("up1")));
    // The tile must also tell assistive technology that it is disabled. c2 is checked as well, so
    // a trait set on every tile would not pass.
    EXPECT_TRUE(tile(QStringLiteral("up1"))->accessibilityTraits() & ui::AccessibilityTrait::notEnabled);
    EXPECT_FALSE(tile(QStringLiteral("c2"))->accessibilityTraits() & ui::AccessibilityTrait::notEnabled);
    // A click on a clip that cannot be picked neither highlights it nor answers, and the sheet
    // stays open for the next click.
    click(QStringLiteral("up1"));
    EXPECT_FALSE(highlighted);
    EXPECT_TRUE(answers.empty());
    shot(QStringLiteral("video-picker-uploading"));

    click(QStringLiteral("c1")); // already in the edit, still pickable
    EXPECT_TRUE(highlighted);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], QStringLiteral("c1"));
    // The pick may already have deleted the picker. If it is still there, a late cancel and a
    // second pick must not add to the one answer given.
    if (screen) {
        screen->viewModel()->cancel();
        screen->viewModel()->pick(QStringLiteral("c2"));
    }
    settle();
    EXPECT_EQ(answers.size(), 1u) << "answered once";
    EXPECT_FALSE(host->presentedViewController()) << "the pick closes the sheet";
}

TEST_F(VideoPickerScreenTest, CancelAndASwipeAwayEachAnswerNoneOnce)
{
    open();
    // The view on the left of the bar is taken by position and then identified by its object name,
    // so the tap is known to land on Cancel.
    auto* cancel = sheet->navigationBar()->leftView();
    ASSERT_TRUE(cancel);
    EXPECT_EQ(cancel->objectName(), QStringLiteral("videoPicker.cancel"));
    ui::test::tap(cancel, QPointF(cancel->rect().center()));
    settle();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], std::nullopt);
    EXPECT_FALSE(host->presentedViewController());

    // open() does not clear the answers; without this the swipe's answer would be the second entry
    // and the count of one would fail.
    answers.clear();
    open();
    auto* controller = sheet->sheetPresentationController();
    // Dragging by the sheet's full height leaves no doubt that letting go closes it, whatever
    // share of the height is needed.
    controller->dragBy(sheet->view()->height());
    controller->endDrag();
    settle();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], std::nullopt);
    EXPECT_FALSE(host->presentedViewController());
}

TEST_F(VideoPickerScreenTest, Screenshots)
{
    std::vector<Clip> takes;
    for (int i = 1; i <= 7; ++i)
        takes.push_back(clip(QStringLiteral("c%1").arg(i)));
    for (const auto& [look, name] : {std::pair{AppTheme::light, QStringLiteral("light")}, std::pair{AppTheme::dark, QStringLiteral("dark")}}) {
        // Set before the sheet opens, so the picker finds all seven takes on its first read.
        clips->set(ClipScope::all(), ClipPages{takes, ClipPages::Phase::loaded()});
        open(VideoPickerPurpose::layer, look);
        EXPECT_EQ(screen->viewModel()->state().tiles.size(), 7u);
        shot(QStringLiteral("video-picker-") + name);
    }
    // Text size is a setting of the whole process and not of this window. It is put back to
    // `large` at the end, or later tests in the same run would lay out with the largest text.
    ui::updateSystemSettings([](ui::SystemSettings& s) { s.textSize = ui::ContentSizeCategory::accessibilityExtraExtraExtraLarge; });
    open();
    shot(QStringLiteral("video-picker-largest-text"));
    ui::updateSystemSettings([](ui::SystemSettings& s) { s.textSize = ui::ContentSizeCategory::large; });
}

TEST_F(VideoPickerScreenTest, TheEditorsLayerPickerWaitsForTheClipPickedOnTheSheet)
{
    const YDDesignSystem::ComponentTheme theme(PelloraUI::PelloraPalette::lightProvider());
    clips->set(ClipScope::all(), ClipPages{{clip(QStringLiteral("c1")), clip(QStringLiteral("c2"))}, ClipPages::Phase::loaded()});
    window = std::make_unique<ui::Window>();
    EditorHostRouter::Parts parts{.dialogTheme = theme};
    VideoPickerFactory factory{{.clips = clips,
                                .uploads = uploads,
                                .firstLines = lines,
                                .search = std::make_shared<PelloraCore::LiveSearchAPI>(AppSync::testing::loopbackAPI(service.origin())),
                                .posters = paintedPosters(),
                                .theme = theme}};
    QSet<QString> usedSeen;
    // The callback stands in for the application's way of making the sheet. It also fills the
    // fixture's `sheet` and `screen`, which settle() and click() need because open() is not used
    // here. It refers to locals of this test, so it may run only while the test does.
    parts.videoPicker = [&](QSet<QString> used, std::optional<QString> videoId, VideoPickerPurpose purpose,
                            std::function<void(std::optional<QString>)> answer) {
        // Copied before the set is moved into the factory on the next line; afterwards it could no
        // longer be relied on.
        usedSeen = used;
        sheet = factory.make(std::move(used), std::move(videoId), purpose, std::move(answer));
        screen = dynamic_cast<VideoPickerViewController*>(sheet->topViewController());
        return sheet;
    };
    auto router = std::make_shared<EditorHostRouter>(parts);
    auto model = std::make_shared<YDAutoEdits::EditorHostViewModel>(QStringLiteral("e1"), YDAutoEdits::EditorHostViewModel::Dependencies{},
                                                                    router);
    auto* editor = new EditorHostViewController(model, std::make_shared<YDAutoEdits::EditorRecuts>(), std::make_shared<OpenRecuts>(),
                                                EditorHostViewController::Tools{}, theme, theme);
    // The editor needs the model, and the model needs the router, so the router can only be given
    // its controller once the editor exists.
    router->controller = editor;
    window->setRootViewController(editor);
    ui::test::showWindow(window.get(), QSize(900, 760));

    // The task ends only when the sheet answers, so it is spawned and not waited for; the test has
    // to go on and click the tile.
    auto picking = runtime::spawnOnMain([&] { return router->pickLayerVideo({QStringLiteral("c2")}, QStringLiteral("video-1")); });
    // The callback may have set `screen` before the sheet is up, so the wait also asks for the
    // editor to be presenting it.
    ASSERT_TRUE(runtime::test::runUntil([&] { return screen && editor->presentedViewController() == sheet; }));
    EXPECT_EQ(usedSeen, QSet<QString>{QStringLiteral("c2")});
    settle();
    click(QStringLiteral("c1"));
    ASSERT_TRUE(runtime::test::runUntil([&] { return picking.isFinished(); }));
    EXPECT_EQ(picking.get(), QStringLiteral("c1"));
    EXPECT_EQ(answers.size(), 0u) << "the editor's own answer, not the fixture's";
}

// Every control a screen reader reaches on the video picker has a name, for either
// purpose and with a search typed.
TEST_F(VideoPickerScreenTest, EveryControlHasAName)
{
    for (const VideoPickerPurpose purpose : {VideoPickerPurpose::layer, VideoPickerPurpose::mainTrack}) {
        SCOPED_TRACE(purpose == VideoPickerPurpose::layer ? "a layer" : "the main track");
        open(purpose);
        QStringList unnamed = ui::test::unnamedControls(window.get());
        EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(QLatin1Char('\n')).toStdString();
        // Return is not pressed, so this checks the controls that show while text stands in the
        // field, before a search is submitted.
        screen->field()->field()->insertTextAsTyped(QStringLiteral("beach"));
        settle();
        unnamed = ui::test::unnamedControls(window.get());
        EXPECT_TRUE(unnamed.isEmpty()) << "searching\n" << unnamed.join(QLatin1Char('\n')).toStdString();
    }
}

// Tab goes as the sheet reads: the search field above the clips comes before the grid.
TEST_F(VideoPickerScreenTest, TabReadsTheFieldBeforeTheClips)
{
    open();
    clips->set(ClipScope::all(), ClipPages{{clip(QStringLiteral("c1")), clip(QStringLiteral("c2"))}, ClipPages::Phase::loaded()});
    settle();
    const std::vector<QWidget*> stops = ui::tabStops(screen->view());
    const auto field = std::find(stops.begin(), stops.end(), screen->field()->field());
    const auto grid = std::find(stops.begin(), stops.end(), screen->collection());
    // Only the grid needs this check. A field missing from the stops would be `end`, which does
    // not come before the grid, so the comparison below fails for that too.
    ASSERT_NE(grid, stops.end());
    EXPECT_LT(field, grid);
}
