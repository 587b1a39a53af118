// The screen of a video's takes over its real model and fake stores: the sections and
// status of each state, select mode's buttons and a click through the real hit test, the
// menu of each kind of tile, the notices (Undo only when every take knows where it came
// from), the uploads pill, and the factory's wiring. Pictures of a video with twelve takes
// (three uploading, one failed) in light and dark, and in select mode (saveScreenshot).

#include "Pellora/project/ProjectFactory.h"
#include "Pellora/project/ProjectRouter.h"
#include "Pellora/project/ProjectViewController.h"
#include "Pellora/testing/FakePosterStore.h"
#include "Pellora/tests/project/ProjectFakes.h"
#include "Pellora/tests/ScreenFakes.h"
#include "PelloraUI/presentation/PelloraBottomFade.h"
#include "PelloraUI/presentation/PelloraNavigationController.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "platform/runtime/testing/EventLoop.h"
#include "platform/runtime/testing/RunTask.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/Traits.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <QDir>
#include <QPainter>

#include <gtest/gtest.h>

using namespace Pellora;
using namespace Pellora::testing;
using DAVuvuvoziz::UploadJob;
using DAVuvuvoziz::UploadPhase;
using PelloraCore::ClipPages;
using PelloraCore::ClipScope;
using Clip = ProjectViewModel::Clip;

namespace {

void shootProject(QWidget* widget, const QString& name)
{
    ui::test::saveScreenshot(widget->grab().toImage(), name);
}

// The name drops the first letter of the id and the length adds its last digit to 12, so "c03"
// becomes "Take 03" with 15 seconds. A last character that is not a digit adds 0.
Clip readyClip(const QString& id, std::optional<QString> video = QStringLiteral("v"), std::vector<QString> tags = {})
{
    Clip made;
    made.id = id;
    made.name = QStringLiteral("Take ") + id.mid(1);
    made.projectId = std::move(video);
    made.tagIds = std::move(tags);
    made.state = Clip::StatePayload::ready;
    made.durationSeconds = 12 + id.right(1).toInt();
    return made;
}

// Every job belongs to video "v", the one the screen shows by default. The file name comes from
// the id, which is why the question about stopping "f1" speaks of "f1.mov".
UploadJob job(const QString& id, UploadPhase phase)
{
    return UploadJob{.id = id, .name = id + QStringLiteral(".mov"), .size = 1000, .groupId = QStringLiteral("v"),
                     .phase = std::move(phase)};
}

// Posters in memory for ready clips: a soft two-tone picture per id.
std::shared_ptr<Pellora::testing::FakePosterStore> paintedPosters()
{
    auto posters = std::make_shared<Pellora::testing::FakePosterStore>();
    // Only ids that begin with c get a picture, so the uploads u1 to u3 and f1 stay without a
    // poster.
    posters->drawn = [](const QString& clipId) -> std::optional<QImage> {
        if (!clipId.startsWith(QLatin1Char('c')))
            return std::nullopt;
        QImage image(90, 160, QImage::Format_RGB32);
        // The last digit picks the colour and the result wraps at 360: c03 gives 141, and c08
        // gives 376, which becomes 16. Ids with the same last digit look alike.
        const int hue = (clipId.right(1).toInt() * 47) % 360;
        QPainter painter(&image);
        QLinearGradient gradient(0, 0, 0, 160);
        gradient.setColorAt(0, QColor::fromHsv(hue, 90, 220));
        gradient.setColorAt(1, QColor::fromHsv((hue + 40) % 360, 140, 120));
        painter.fillRect(image.rect(), gradient);
        return image;
    };
    return posters;
}

// A test fills the stores with video() and pages(), or with twelveTakes(), and then calls open(),
// which puts the real model and screen over them. After that it changes a store or presses a
// control, and lets the event loop run before it looks at what was drawn.
struct ProjectScreenFixture : ::testing::Test {
    std::shared_ptr<FakeLibrary> library = std::make_shared<FakeLibrary>();
    std::shared_ptr<FakeClipsStore> clips = std::make_shared<FakeClipsStore>();
    std::shared_ptr<DAVuvuvoziz::test::FakeUploadCenter> uploads = std::make_shared<DAVuvuvoziz::test::FakeUploadCenter>();
    std::shared_ptr<PelloraCore::testing::FakeFirstLines> lines = std::make_shared<PelloraCore::testing::FakeFirstLines>();
    std::shared_ptr<PelloraCore::testing::FakeFootageAPI> footage = std::make_shared<PelloraCore::testing::FakeFootageAPI>();
    std::shared_ptr<PelloraCore::testing::FakeKeptOriginals> kept = std::make_shared<PelloraCore::testing::FakeKeptOriginals>();
    std::shared_ptr<FakeVersions> versions = std::make_shared<FakeVersions>();
    std::shared_ptr<RecordingProjectRouter> router = std::make_shared<RecordingProjectRouter>();
    std::shared_ptr<Pellora::testing::FakePosterStore> posters = paintedPosters();
    runtime::CurrentValueSubject<bool> gate{false};
    std::vector<PelloraUI::PelloraHaptic> played;
    // Declared after the stores, the gate and the played list, so it is destroyed before them. The
    // model's play callback and the scripts setting both point back into this fixture.
    ui::Window window;
    // Null until open() is called, and replaced by each later call, so views must be taken from it
    // again after opening a second time.
    ProjectViewController* screen = nullptr;

    // Sends a whole new library state with the single video "v", so a second call drops the script
    // and tags of the first. The tags keep the order given, which the filter chips follow.
    void video(std::optional<QString> script = std::nullopt, std::vector<std::pair<QString, QString>> tags = {})
    {
        LibraryState state;
        LibraryClientProtocol::Project project;
        project.id = QStringLiteral("v");
        project.name = QStringLiteral("Beach day");
        project.script = std::move(script);
        state.projects = {project};
        for (const auto& [id, name] : tags) {
            LibraryClientProtocol::Tag tag;
            tag.id = id;
            tag.name = name;
            state.tags.push_back(tag);
        }
        library->subject.send(state);
    }
    // Answers for one scope only. The takes behind a tag's chip need a call of their own with that
    // tag, and All Footage needs one with no project.
    void pages(std::vector<Clip> shown, std::optional<QString> tagId = std::nullopt,
               ClipPages::Phase phase = ClipPages::Phase::loaded(), std::optional<QString> projectId = QStringLiteral("v"))
    {
        clips->set(ClipScope{.projectId = std::move(projectId), .tagId = std::move(tagId)},
                   ClipPages{.clips = std::move(shown), .phase = std::move(phase)});
    }
    RemoteSetting<bool> writesScripts()
    {
        // The current value and the later changes both come from the same gate, so the two cannot
        // disagree. The gate starts false.
        return {[this] { return gate.value(); }, gate.publisher()};
    }
    ProjectViewController* open(std::optional<QString> projectId = QStringLiteral("v"), bool dark = false)
    {
        // The palette here and the interface style set on the navigation controller below are
        // chosen by the same flag. If only one changed, a picture would mix light and dark.
        const YDDesignSystem::ComponentTheme theme(dark ? PelloraUI::PelloraPalette::darkProvider()
                                                        : PelloraUI::PelloraPalette::lightProvider());
        auto model = ProjectViewModel::create(projectId, {.library = library,
                                                          .clips = clips,
                                                          .uploads = uploads,
                                                          .firstLines = lines,
                                                          .footage = footage,
                                                          .kept = kept,
                                                          .versions = versions,
                                                          .router = router,
                                                          .play = [this](PelloraUI::PelloraHaptic haptic) {
                                                              played.push_back(haptic);
                                                          }});
        // Started before the screen is built over it. The events drained at the end of this
        // function give the first state time to be drawn.
        model->start();
        screen = new ProjectViewController(model, theme, posters, nullptr, writesScripts(), false);
        auto* navigation = new PelloraUI::PelloraNavigationController(theme, screen, true, true);
        navigation->setOverrideUserInterfaceStyle(dark ? ui::UserInterfaceStyle::dark : ui::UserInterfaceStyle::light);
        window.setRootViewController(navigation);
        // A fixed size, so that the layout, the scroll distances and the pictures do not depend on
        // the display.
        ui::test::showWindow(&window, QSize(620, 1180));
        runtime::test::drainEvents(5);
        return screen;
    }
    std::vector<QString> sections() const
    {
        std::vector<QString> ids;
        for (const auto& section : screen->collection()->snapshot().sections())
            ids.push_back(section.identifier);
        return ids;
    }
    // A destructive item is marked with an exclamation mark, so the expected lists check that as
    // well as the title. A tile without a menu and one with an empty menu both give an empty list.
    QStringList menuOf(const QString& id)
    {
        QStringList titles;
        if (auto items = screen->tileMenu(id))
            for (const auto& item : *items)
                titles << item.title + (item.destructive ? QStringLiteral("!") : QString());
        return titles;
    }
    // The view may still hold texts while it is hidden, so a hidden status counts as showing
    // nothing.
    bool statusShows(const QString& text) const
    {
        const auto& shown = screen->status()->shown();
        return !screen->status()->isHidden() && std::find(shown.begin(), shown.end(), text) != shown.end();
    }
    // Twelve takes: three uploading, one failed, eight ready.
    void twelveTakes()
    {
        video(QStringLiteral("HOOK: Three things nobody tells you about the beach.\nFirst, the wind."),
              {{QStringLiteral("t1"), QStringLiteral("Hooks")}, {QStringLiteral("t2"), QStringLiteral("B-roll")}});
        std::vector<Clip> ready;
        for (int n = 1; n <= 8; ++n)
            ready.push_back(readyClip(QStringLiteral("c0%1").arg(n)));
        // Only the eight ready takes are in the clip page. The four jobs set below come from the
        // upload queue, and the model joins both into twelve tiles.
        pages(ready);
        uploads->retryable.insert(QStringLiteral("f1"));
        uploads->setJobs({job(QStringLiteral("u1"), UploadPhase::uploading(250)), job(QStringLiteral("u2"), UploadPhase::uploading(700)),
                          job(QStringLiteral("u3"), UploadPhase::queued()),
                          job(QStringLiteral("f1"), UploadPhase::failed(QStringLiteral("Network")))});
    }
};

} // namespace

TEST_F(ProjectScreenFixture, SectionsAndStatusFollowTheState)
{
    // No video: no script section; no tags: no filters; the clips section always.
    pages({}, std::nullopt, ClipPages::Phase::loaded(), std::nullopt);
    // The clip page for no project has to be set first, as open() starts the model, which reads
    // it.
    open(std::nullopt);
    ASSERT_TRUE(screen->drawn());
    EXPECT_EQ(screen->navigationItem().title, "All Footage");
    EXPECT_EQ(sections(), std::vector<QString>{ProjectViewController::clipsSection});
    EXPECT_TRUE(statusShows("Add footage"));
}

TEST_F(ProjectScreenFixture, EmptyFilteredAndFailedReads)
{
    video(QStringLiteral("Hello"), {{QStringLiteral("t1"), QStringLiteral("Hooks")}});
    pages({});
    open();
    EXPECT_EQ(screen->navigationItem().title, "Footage");
    EXPECT_EQ(sections(), (std::vector<QString>{ProjectViewController::scriptSection, ProjectViewController::filtersSection,
                                                ProjectViewController::clipsSection}));
    EXPECT_TRUE(statusShows("Add footage"));
    // One tag gives two chips: All comes first, then the tags in order, so the chip at index 1 is
    // "Hooks".
    ASSERT_EQ(screen->chips()->chips().size(), 2u);
    EXPECT_TRUE(screen->chips()->chips()[0]->isSelected()) << "All";

    // Set before the chip is pressed, so the answer for the narrower scope is there when the model
    // turns to it.
    pages({}, QStringLiteral("t1"));
    screen->chips()->chips()[1]->sendActions(ui::ControlEvent::primaryActionTriggered);
    // The press changes the model and the drawing follows through the event loop, so the drawn
    // state is waited for and not read straight away.
    ASSERT_TRUE(ui::test::runUntil([&] { return screen->drawn()->tagId == QStringLiteral("t1"); }));
    EXPECT_TRUE(statusShows("No clips with this tag"));
    EXPECT_TRUE(screen->chips()->chips()[1]->isSelected());
    EXPECT_FALSE(screen->chips()->chips()[0]->isSelected());

    // The same scope now fails. The status shows a fixed headline together with the reason carried
    // by the phase.
    pages({}, QStringLiteral("t1"), ClipPages::Phase::failed(QStringLiteral("You’re offline.")));
    ASSERT_TRUE(ui::test::runUntil([&] { return statusShows("Couldn’t read your clips"); }));
    EXPECT_TRUE(statusShows("You’re offline."));
    // Opening and filtering have already caused reads, so the count is taken here and only growth
    // beyond it proves the new one.
    const auto reads = clips->reads.size();
    screen->viewWillAppear(false);
    EXPECT_TRUE(ui::test::runUntil([&] { return clips->reads.size() > reads; })) << "each appearance reads the scope again";
}

TEST_F(ProjectScreenFixture, SelectModeButtonsAndAClickThroughTheHitTest)
{
    twelveTakes();
    open();
    ASSERT_EQ(screen->drawn()->tiles.size(), 12u);
    EXPECT_TRUE(screen->recordButton()->isHidden()) << "no camera here";
    EXPECT_FALSE(screen->importButton()->isHidden());
    EXPECT_TRUE(screen->autoEditButton()->isHidden());

    screen->selectChip()->sendActions(ui::ControlEvent::primaryActionTriggered);
    ASSERT_TRUE(ui::test::runUntil([&] { return screen->drawn()->selection.has_value(); }));
    EXPECT_EQ(screen->selectChip()->title(), "Cancel");
    EXPECT_TRUE(screen->recordButton()->isHidden());
    EXPECT_TRUE(screen->importButton()->isHidden());
    // With nothing chosen yet these five are visible but disabled, so entering select mode does
    // not by itself offer an action on no takes.
    for (auto* button : {screen->autoEditButton(), screen->editorButton(), screen->tagButton(), screen->moveButton(),
                         screen->deleteButton()}) {
        EXPECT_FALSE(button->isHidden()) << button->title().toStdString();
        EXPECT_FALSE(button->isEnabled()) << button->title().toStdString();
    }
    EXPECT_EQ(screen->autoEditButton()->title(), "Auto Edit");
    EXPECT_FALSE(screen->tileMenu(QStringLiteral("c01"))) << "no menus in select mode";

    // Click two ready tiles where they are drawn.
    for (const QString& id : {QStringLiteral("c01"), QStringLiteral("c02")}) {
        auto* collection = screen->collection();
        // Cells are laid out before the position is looked up and again after the scroll, since
        // scrolling changes which cells exist and where they are.
        collection->layoutCellsNow();
        const auto path = collection->indexPath(id);
        ASSERT_TRUE(path);
        // Brought to the middle of the grid, where the floating buttons at the bottom cannot take
        // the click.
        collection->scrollToItem(*path, ui::ScrollPosition::centeredVertically, false);
        collection->layoutCellsNow();
        // The layout gives positions within the whole content, while a click needs one within the
        // visible grid. A centre at 900 with the content scrolled by 600 is clicked at 300.
        const QPointF at = collection->layoutFrame(*path).center() - collection->contentOffset();
        ui::test::tap(collection, at);
        runtime::test::drainEvents(3);
    }
    // The title, the enabled buttons and the log below all depend on both picks, so the test waits
    // until the drawn selection holds two.
    ASSERT_TRUE(ui::test::runUntil([&] { return screen->drawn()->selection && screen->drawn()->selection->size() == 2; }));
    EXPECT_EQ(played.size(), 2u) << "a pick plays for each chosen take";
    EXPECT_EQ(screen->autoEditButton()->title(), "Auto Edit 2 Takes");
    EXPECT_TRUE(screen->deleteButton()->isEnabled());
    screen->tagButton()->sendActions(ui::ControlEvent::primaryActionTriggered);
    EXPECT_EQ(router->log.back(), "editTags c01,c02");

    // The clicks left the grid scrolled. It goes back to the top, and the view is made shorter, so
    // the picture has a known start.
    screen->collection()->scrollToItem({0, 0}, ui::ScrollPosition::top, false);
    screen->view()->resize(620, 900);
    runtime::test::drainEvents(3);
    shootProject(window.rootViewController()->view(), QStringLiteral("project-select-light"));
}

// The takes run on under the floating buttons and their fade, and the grid's bottom inset
// lets the last row scroll clear of them: scrolled to the end, the last row, its names
// included, shows whole above the fade.
TEST_F(ProjectScreenFixture, TheLastRowScrollsClearOfTheButtonsAndTheirFade)
{
    twelveTakes();
    open();
    ASSERT_EQ(screen->drawn()->tiles.size(), 12u);
    auto* collection = screen->collection();
    QWidget* root = screen->view();
    PelloraUI::PelloraBottomFade* fade = nullptr;
    // The fade is looked for by its type among the direct children of the screen's view, so it
    // must stay a direct child for this test to find it.
    for (QObject* child : root->children())
        if (auto* found = dynamic_cast<PelloraUI::PelloraBottomFade*>(child))
            fade = found;
    ASSERT_NE(fade, nullptr);
    ASSERT_GT(fade->coveredHeight(), screen->importButton()->height());
    // The height the fade covers counts from the bottom edge. A view 1000 high with 150 covered
    // has the fade begin at 850.
    const double fadeTop = root->height() - fade->coveredHeight();
    // Turns a widget's place into the coordinates of the screen's view, so cells inside the
    // scrolled grid can be compared with the fade.
    const auto onScreen = [root](const QWidget* view) { return QRect(view->mapTo(root, QPoint(0, 0)), view->size()); };
    EXPECT_EQ(onScreen(collection).bottom(), root->rect().bottom()) << "the grid ends above the fade";
    EXPECT_EQ(collection->contentInset().bottom, fade->coveredHeight());

    // The furthest the grid can scroll: content 1500 high with an inset of 120, in a grid 1180
    // high, ends at 440.
    const double end = collection->contentSize().height() + collection->adjustedContentInset().bottom - collection->height();
    // If everything fitted without scrolling, the last row could be clear of the fade without the
    // inset doing anything.
    ASSERT_GT(end, 0) << "the takes fill more than the screen";
    collection->setContentOffset(QPointF(0, end));
    runtime::test::drainEvents(3);
    collection->layoutCellsNow();
    int lowest = 0;
    for (ui::CollectionViewCell* cell : collection->visibleCells())
        lowest = std::max(lowest, onScreen(cell).bottom());
    // With no visible cells the lowest edge would stay 0 and the next check would pass for
    // nothing.
    EXPECT_GT(lowest, 0);
    EXPECT_LE(lowest, fadeTop) << "the last row stays under the fade";
}

// Every control a screen reader reaches on the takes screen has a name: a video's takes
// with its script panel and chips, in select mode, and All Footage.
TEST_F(ProjectScreenFixture, EveryControlHasAName)
{
    twelveTakes();
    for (const char* face : {"a video's takes", "selecting", "All Footage"}) {
        SCOPED_TRACE(face);
        // Held as a std::string so that the comparisons below look at the text. Comparing two char
        // pointers would compare addresses.
        const std::string shown = face;
        // Each face gets a newly opened screen, so select mode from the second does not carry over
        // into All Footage.
        open(shown == "All Footage" ? std::nullopt : std::optional<QString>(QStringLiteral("v")));
        if (shown == "selecting") {
            screen->selectChip()->sendActions(ui::ControlEvent::primaryActionTriggered);
            ASSERT_TRUE(ui::test::runUntil([&] { return screen->drawn()->selection.has_value(); }));
        }
        const QStringList unnamed = ui::test::unnamedControls(&window);
        EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(QLatin1Char('\n')).toStdString();
    }
}

TEST_F(ProjectScreenFixture, EachKindOfTileHasItsMenu)
{
    twelveTakes();
    // A kept original gives the uploading take u1 something to play. The queued u3 has none, and
    // its menu below is without Play.
    kept->files.insert(QStringLiteral("u1"));
    open();
    // The last two ids are no takes, one unknown and one the script panel's own item, and both
    // must come back without a menu.
    const struct {
        const char* id;
        QStringList menu;
    } cases[] = {
        {"c01", {"Play", "Rename", "Tags", "Move to Video", "Delete!"}},
        {"u1", {"Play", "Stop Upload!"}},
        {"u3", {"Stop Upload!"}},
        {"f1", {"Retry Upload", "Stop Upload!"}},
        {"nowhere", {}},
        {"project.scriptItem", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(menuOf(QString::fromLatin1(c.id)), c.menu) << c.id;

    // The menu's actions reach the model with the tile they were made for.
    auto items = *screen->tileMenu(QStringLiteral("f1"));
    // The order in the table above matters here: for a failed upload the first item retries and
    // the last one stops. Retrying goes straight to the upload queue, while stopping only asks the
    // router to confirm, under the file's name.
    items.front().handler();
    EXPECT_TRUE(uploads->calls.contains("retry f1"));
    items.back().handler();
    EXPECT_EQ(router->log.back(), "confirmStopUpload f1.mov");
}

TEST_F(ProjectScreenFixture, MoveNoticesOfferUndoOnlyWhenEveryTakeKnowsItsVideo)
{
    twelveTakes();
    open();
    LibraryClientProtocol::Project target;
    target.id = QStringLiteral("w");
    target.name = QStringLiteral("Harbour");
    // Each take is paired with the video it came from. In the second case c02 has none, so an Undo
    // could put back c01 only, and the notice must not offer it.
    const struct {
        std::vector<MovedTakes::Take> takes;
        bool undo;
    } cases[] = {
        {{{QStringLiteral("c01"), QStringLiteral("v")}, {QStringLiteral("c02"), QStringLiteral("v")}}, true},
        {{{QStringLiteral("c01"), QStringLiteral("v")}, {QStringLiteral("c02"), std::nullopt}}, false},
    };
    for (const auto& c : cases) {
        // Called directly on the model, in place of the router's answer after a move.
        screen->viewModel->moved(MovedTakes{.project = target, .takes = c.takes});
        ASSERT_TRUE(ui::test::runUntil([&] { return screen->toaster().showing() != nullptr; }));
        auto* toast = screen->toaster().showing();
        // A notice may have no action button or a hidden one, and both count as no Undo.
        EXPECT_EQ(toast->actionButton() != nullptr && !toast->actionButton()->isHidden(), c.undo);
        // Taken away before the next case, whose wait would otherwise be met at once by the old
        // notice.
        screen->toaster().dismiss();
        runtime::test::drainEvents(3);
    }
}

TEST_F(ProjectScreenFixture, ThePillComesWithUploadsAndPushesTheGridDown)
{
    video();
    pages({readyClip(QStringLiteral("c01")), readyClip(QStringLiteral("c02"))});
    open();
    EXPECT_FALSE(screen->isPillShown());
    EXPECT_TRUE(screen->pillHolder()->isHidden());
    EXPECT_EQ(screen->collection()->contentInset().top, 0);

    uploads->setJobs({job(QStringLiteral("u1"), UploadPhase::uploading(500))});
    ASSERT_TRUE(ui::test::runUntil([&] { return screen->isPillShown(); }));
    runtime::test::drainEvents(3);
    EXPECT_FALSE(screen->pillHolder()->isHidden());
    EXPECT_EQ(screen->uploadsPill()->uploading(), 1);
    // The grid starts below the pill with 16 between them, so a pill 40 high gives an inset of 56.
    EXPECT_DOUBLE_EQ(screen->collection()->contentInset().top, screen->pillHolder()->height() + 16);
    // A grid resting at its top has an offset of minus its inset. If the inset grew and the offset
    // stayed at 0, the first row would lie under the pill.
    EXPECT_NEAR(screen->collection()->contentOffset().y(), -screen->collection()->adjustedContentInset().top, 1)
        << "content at the top stays at the top";

    // The pill points at the upload's tile; with Reduce Motion it jumps there and still
    // tells assistive technologies.
    EXPECT_EQ(screen->drawn()->uploads->tileIds, std::vector<QString>{QStringLiteral("u1")});
    std::vector<ui::PostedAccessibilityNotification> posted;
    auto token = ui::accessibilityNotifications().sink([&](const ui::PostedAccessibilityNotification& n) { posted.push_back(n); });
    // This setting is shared by the whole process. It is put back right after the call and before
    // the assertions, since a failed one leaves the test early and later tests would run with it
    // on.
    ui::updateSystemSettings([](ui::SystemSettings& settings) { settings.reduceMotion = true; });
    screen->showUploads();
    ui::updateSystemSettings([](ui::SystemSettings& settings) { settings.reduceMotion = false; });
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].kind, ui::AccessibilityNotification::layoutChanged);
    EXPECT_TRUE(posted[0].element) << "the first uploading tile's cell";

    // Scrolling down past the pill's travel hides it; back at the top it shows fully.
    std::vector<Clip> many;
    // The number is padded to two digits, c00 to c29, which keeps the ids the same length.
    for (int n = 0; n < 30; ++n)
        many.push_back(readyClip(QStringLiteral("c%1").arg(n, 2, 10, QLatin1Char('0'))));
    pages(many);
    // Thirty ready takes and the tile of the upload still running make 31.
    ASSERT_TRUE(ui::test::runUntil([&] { return screen->drawn()->tiles.size() == 31; }));
    runtime::test::drainEvents(3);
    const double travel = screen->pillHolder()->height() + 16;
    auto* grid = screen->collection();
    // Negative, because the content rests below the inset. The offsets that follow are counted
    // from this point and not from 0.
    const double top = -grid->adjustedContentInset().top;
    grid->setContentOffset(QPointF(0, top + 1));
    grid->setContentOffset(QPointF(0, top + travel + 200));
    runtime::test::drainEvents(3);
    // The grid went 200 further than the pill has to travel, yet the hidden part stops at the
    // travel itself.
    EXPECT_DOUBLE_EQ(screen->pillHidden(), travel);
    EXPECT_NEAR(screen->pillHolder()->alpha(), 0, 0.001);
    grid->setContentOffset(QPointF(0, top));
    runtime::test::drainEvents(3);
    EXPECT_DOUBLE_EQ(screen->pillHidden(), 0);
    EXPECT_NEAR(screen->pillHolder()->alpha(), 1, 0.001);

    uploads->setJobs({});
    // The flag and the holder are waited for separately, as the holder may stay visible for a
    // while after the pill counts as gone.
    ASSERT_TRUE(ui::test::runUntil([&] { return !screen->isPillShown(); }));
    ASSERT_TRUE(ui::test::runUntil([&] { return screen->pillHolder()->isHidden(); }));
    EXPECT_EQ(screen->collection()->contentInset().top, 0);
}

TEST_F(ProjectScreenFixture, TwelveTakesLightAndDark)
{
    for (const bool dark : {false, true}) {
        // The stores are filled again for each pass, though the content is the same, and open()
        // then builds a new screen in the other style.
        twelveTakes();
        open(QStringLiteral("v"), dark);
        ASSERT_EQ(screen->drawn()->tiles.size(), 12u);
        ASSERT_TRUE(screen->drawn()->uploads);
        // u1 and u2 are uploading and u3 is waiting. The failed f1 is in neither count, although
        // it still has a tile.
        EXPECT_EQ(screen->drawn()->uploads->uploading, 2);
        EXPECT_EQ(screen->drawn()->uploads->waiting, 1);
        runtime::test::drainEvents(5);
        shootProject(window.rootViewController()->view(), dark ? QStringLiteral("project-twelve-dark")
                                                                : QStringLiteral("project-twelve-light"));
        // Select mode is entered after this pass's plain picture is taken, and the dark pass is
        // the last one, so neither plain picture shows a selection.
        if (dark) {
            screen->viewModel->toggleSelecting();
            screen->viewModel->toggle(QStringLiteral("c01"));
            screen->viewModel->toggle(QStringLiteral("c03"));
            ASSERT_TRUE(ui::test::runUntil([&] { return screen->drawn()->selection && screen->drawn()->selection->size() == 2; }));
            runtime::test::drainEvents(5);
            // Scrolled down so that the picture shows takes further along the grid together with
            // the select mode buttons.
            screen->collection()->setContentOffset(QPointF(0, 300));
            runtime::test::drainEvents(5);
            shootProject(window.rootViewController()->view(), QStringLiteral("project-select-dark"));
        }
    }
}

TEST(ProjectFactory, MakesTheScreenWithItsRouterAndScripts)
{
    auto library = std::make_shared<FakeLibrary>();
    // Captured by reference in the setting below, so it has to stay declared before the screens,
    // which are then destroyed first.
    runtime::CurrentValueSubject<bool> gate{false};
    const YDDesignSystem::ComponentTheme theme(PelloraUI::PelloraPalette::lightProvider());
    // Edits, waiting edits, editors and the auto edit sheet are null: making the screen needs none
    // of them, and this test goes no further than making it.
    ProjectFactory::Dependencies deps{.library = library,
                                      .clips = std::make_shared<FakeClipsStore>(),
                                      .uploads = std::make_shared<DAVuvuvoziz::test::FakeUploadCenter>(),
                                      .firstLines = std::make_shared<PelloraCore::testing::FakeFirstLines>(),
                                      .footage = std::make_shared<PelloraCore::testing::FakeFootageAPI>(),
                                      .kept = std::make_shared<PelloraCore::testing::FakeKeptOriginals>(),
                                      .edits = nullptr,
                                      .waitingEdits = nullptr,
                                      .posters = paintedPosters(),
                                      .writesScripts = {[&] { return gate.value(); }, gate.publisher()},
                                      .theme = theme,
                                      .scripts = ScriptsFactory::Dependencies{.library = library, .theme = theme},
                                      .editors = nullptr,
                                      .autoEditSheet = nullptr};
    // The screens made here are never put in a window, so the test owns each one and deletes it
    // itself.
    std::unique_ptr<ProjectViewController> all(ProjectFactory{deps}.make(std::nullopt));
    EXPECT_FALSE(all->scripts) << "no scripts entry without a video";
    EXPECT_FALSE(all->films);
    EXPECT_EQ(all->viewModel->state().title, "All Footage");

    // The library holds no video "v" at this point. The id alone is enough for the screen to get
    // its scripts entry.
    std::unique_ptr<ProjectViewController> one(ProjectFactory{deps}.make(QStringLiteral("v")));
    ASSERT_TRUE(one->scripts);
    EXPECT_EQ(one->scripts->router->presenter.data(), one.get()) << "the scripts sheets present from the screen";
    EXPECT_FALSE(one->scripts->isStarted) << "nothing loads before the panel shows with the gate on";

    // Record shows where the camera screen can film.
    deps.recording = TakeRecording::Dependencies{.theme = theme};
    std::unique_ptr<ProjectViewController> filming(ProjectFactory{deps}.make(QStringLiteral("v")));
    EXPECT_TRUE(filming->films);

}
