// The main container's bar chrome, made directly (the desktop builds the sidebar one):
// its bar items and their order with the search gate, the transfers count and when the
// bar is rebuilt, the success haptic of a landing by the screen on top, the waiting-edits
// toasts, and the pages and sheet its buttons open; the same count, haptic and toasts in
// the sidebar chrome with no bar item set, its transfers button on Home's toolbar.

#include "Pellora/home/HomeViewController.h"
#include "Pellora/windows/MainController.h"
#include "Pellora/home/main/TransfersFactory.h"
#include "Pellora/home/main/TransfersViewController.h"
#include "Pellora/search/SearchFactory.h"
#include "Pellora/search/SearchViewController.h"
#include "Pellora/tests/search/SearchFakes.h"
#include "Pellora/testing/ExportFakes.h"
#include "Pellora/testing/AutoEditSheetFakes.h"
#include "Pellora/tests/ScreenFakes.h"
#include "PelloraUI/presentation/PelloraBarItem.h"
#include "PelloraUI/presentation/PelloraNavigationController.h"
#include "PelloraUI/sheets/PelloraToastWindow.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "YDAutoEdits/testing/FakeWaitingEdits.h"
#include "YDExports/testing/FakeExportCenter.h"
#include "platform/runtime/testing/EventLoop.h"
#include "platform/ui/SheetPresentationController.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/WidgetTesting.h"
#include "platform/ui/testing/input/SyntheticInput.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace Pellora;
using namespace Pellora::testing;
using DAVuvuvoziz::UploadJob;
using DAVuvuvoziz::UploadPhase;
using YDExports::ExportJob;

// Named: these test files share unity batches.
namespace main_bar {

namespace {

// The id doubles as the name, so a job needs only an id and a phase. The size is fixed at 100,
// which leaves the phase as what tells one test job from another.
UploadJob uploadJob(const QString& id, UploadPhase phase)
{
    return UploadJob{.id = id, .name = id, .size = 100, .phase = std::move(phase)};
}

// Builds the job through ExportJob::clip and then overwrites its phase, so a test can start from a
// job in any phase without running an export. The one id serves as both the job's and the clip's,
// and the date is fixed in UTC so that no result depends on the clock or time zone.
ExportJob exportJob(const QString& id, ExportJob::Phase phase)
{
    ExportJob job = ExportJob::clip(id, DAVuvuvoziz::OriginalSpec{.clipId = id, .name = "Clip.mov", .size = 1},
                                    QDateTime(QDate(2026, 3, 5), QTime(12, 0), Qt::UTC));
    job.phase = phase;
    return job;
}

// Tests drive the real MainController through fakes: they send values on uploads, exports, gate
// and waiting, drain the event loop, then read the bar, the haptics, or the opened and toasted
// logs. Values may be sent before open() as well as after it, and the drain is needed before
// either kind is checked.
class MainBarTest : public ::testing::Test {
protected:
    // The haptics instance is shared by the whole process, so each test puts in a fresh one;
    // otherwise lastHaptic() could report what an earlier test played.
    MainBarTest() { PelloraUI::PelloraHaptics::installShared(std::make_shared<PlayingHaptics>(), runtime::suspendingClock()); }
    // The window goes first and its deferred deletions are run here, because a destructor's body
    // runs before the members are destroyed: the theme and the fakes are still alive while the
    // screens go away.
    ~MainBarTest() override
    {
        window.reset();
        ui::test::drainAndDelete();
    }

    // Builds the theme, window, toaster and controller, in that order because each is handed to
    // the next. It can be called again within a test, which replaces all four, while the opened
    // and toasted logs carry on growing.
    void open(MainChrome chrome)
    {
        theme = std::make_unique<YDDesignSystem::ComponentTheme>(PelloraUI::PelloraPalette::provider(YDDesignSystem::AppTheme::light));
        window = std::make_unique<ui::Window>();
        toaster = new PelloraUI::PelloraToaster(*theme, window.get());
        // Only the start of a toast is recorded; the false sent when one goes away is ignored. The
        // subscription is kept in toasts so that it stays active after open() returns.
        toasts.push_back(toaster->onShowing.publisher().sink([this](bool showing) {
            if (showing && toaster->showing())
                toasted << toaster->showing()->label()->text();
        }));
        // A copy for the home closure to hold by value; the transfers closure instead reads the
        // fixture's theme at the moment it is called.
        const YDDesignSystem::ComponentTheme made = *theme;
        // Only home, transfers, search and settings get a maker. The other three are left empty,
        // so a test that goes to one of those pages has to supply it here first.
        MainScreens screens{
            .home = [this, made](std::optional<QString> folderId, HomeLayout layout) -> HomeViewController* {
                auto model = HomeViewModel::create(std::move(folderId), layout,
                                                   {library, clips, overlays, edits, nullptr, defaults, {}, {}});
                model->start();
                return new HomeViewController(model, made, nullptr);
            },
            .library = {},
            .earnings = {},
            .videoPage = {},
            .transfers =
                [this]() -> ui::ViewController* {
                    // Logged before the screen is made, so opened keeps the order in which the
                    // controller asked for its pages.
                    opened << QStringLiteral("transfers");
                    // The real transfers screen, on the same upload and export fakes as the
                    // controller, so the rows in the list and the count on the button come from
                    // the same jobs.
                    return TransfersFactory{{.uploads = uploads,
                                             .exports = exports,
                                             .photos = nullptr,
                                             .placeName = QStringLiteral("Movies"),
                                             .showsSavedFile = {},
                                             .posters = nullptr,
                                             .theme = *theme}}
                        .make();
                },
            .search =
                [this]() -> ui::ViewController* {
                    opened << QStringLiteral("search");
                    return searchScreen ? searchScreen() : new ui::ViewController;
                },
            .settings =
                [this](QString accountId) -> ui::ViewController* {
                    // The account id becomes part of the log entry, which lets a test check that
                    // the controller passed on the id it was made with: "settings account-1".
                    opened << QStringLiteral("settings ") + accountId;
                    return new ui::ViewController;
                },
        };
        main = new MainController({.affiliateClient = nullptr,
                                   .theme = *theme,
                                   .toaster = toaster,
                                   .editors = nullptr,
                                   .screens = std::move(screens),
                                   .uploads = uploads,
                                   .exports = exports,
                                   .waitingEdits = waiting,
                                   .showsSearch = gate.setting()},
                                  QStringLiteral("account-1"), chrome);
        window->setRootViewController(main);
        ui::test::showWindow(window.get(), QSize(430, 800));
        toaster->install(window.get());
        // Lets the values sent before open() reach the bar, so callers can check it straight away.
        runtime::test::drainEvents(10);
    }
    // The home's bar button with this accessibility label.
    QWidget* barButton(const QString& label) const
    {
        // The buttons are not bar items of their own: they sit together in one group, the custom
        // view of the first item. The result is null when there is no item, when its view is not
        // such a group, or when no button has the label.
        const auto& items = main->home()->navigationItem().rightBarButtonItems;
        auto* group = items.empty() ? nullptr : dynamic_cast<PelloraUI::PelloraBarItemGroup*>(items.front()->customView.data());
        if (group)
            for (const auto& view : group->views())
                if (auto* button = dynamic_cast<PelloraUI::PelloraIconButton*>(view.data()); button && button->accessibilityLabel() == label)
                    return button;
        return nullptr;
    }
    // The accessibility labels of the home's bar group, in order.
    QStringList barLabels() const
    {
        QStringList labels;
        const auto& items = main->home()->navigationItem().rightBarButtonItems;
        if (items.empty())
            return labels;
        auto* group = dynamic_cast<PelloraUI::PelloraBarItemGroup*>(items.front()->customView.data());
        // Keeps an item of an unexpected kind apart from no item at all: the first gives "?", the
        // second an empty list, so a comparison cannot take one for the other.
        if (!group)
            return {QStringLiteral("?")};
        for (const auto& view : group->views())
            if (auto* button = dynamic_cast<PelloraUI::PelloraIconButton*>(view.data()))
                labels << button->accessibilityLabel();
        return labels;
    }
    // Empty when nothing has played since the shared haptics were last installed.
    std::optional<PelloraUI::PelloraHaptic> lastHaptic() const
    {
        const auto last = PelloraUI::PelloraHaptics::shared().last();
        return last ? std::optional(last->haptic) : std::nullopt;
    }
    // Swaps in a new shared instance, so that a later lastHaptic() speaks only of what came after
    // this call.
    void resetHaptics() { PelloraUI::PelloraHaptics::installShared(std::make_shared<PlayingHaptics>(), runtime::suspendingClock()); }

    // The fakes are declared before the window, so they are destroyed after it. Home's model, the
    // controller and the transfers list share these same objects, so one send reaches every screen
    // that listens.
    std::shared_ptr<FakeLibrary> library = std::make_shared<FakeLibrary>();
    std::shared_ptr<FakeClipsStore> clips = std::make_shared<FakeClipsStore>();
    std::shared_ptr<Pellora::testing::FakeOverlaysClient> overlays = sheetOverlays();
    std::shared_ptr<YDAutoEdits::test::FakeEditsClient> edits =
        std::make_shared<YDAutoEdits::test::FakeEditsClient>();
    std::shared_ptr<defaults::InMemoryStore> defaults = std::make_shared<defaults::InMemoryStore>();
    std::shared_ptr<DAVuvuvoziz::test::FakeUploadCenter> uploads = std::make_shared<DAVuvuvoziz::test::FakeUploadCenter>();
    std::shared_ptr<YDExports::test::FakeExportCenter> exports = std::make_shared<YDExports::test::FakeExportCenter>();
    std::shared_ptr<YDAutoEdits::test::FakeWaitingEdits> waiting = [] {
        auto made = std::make_shared<YDAutoEdits::test::FakeWaitingEdits>();
        // Set before the fake is given to anyone, so a controller that subscribes to it already
        // finds the setting in place.
        made->sendsListAtOnce = false;
        return made;
    }();
    FakeGate gate;
    std::unique_ptr<YDDesignSystem::ComponentTheme> theme;
    std::unique_ptr<ui::Window> window;
    // The toaster and the controller are watched, not owned: these pointers turn null when the
    // objects are deleted along with their window.
    QPointer<PelloraUI::PelloraToaster> toaster;
    QPointer<MainController> main;
    QStringList opened;
    // What the bar's Search opens; a bare screen when not set.
    std::function<ui::ViewController*()> searchScreen;
    QStringList toasted;
    std::vector<runtime::AnyCancellable> toasts;
};

} // namespace

TEST_F(MainBarTest, TheBarHoldsSearchOnlyWhileTheGateIsOnAndTransfersOnlyWhileSomethingMoves)
{
    open(MainChrome::bar);
    EXPECT_EQ(barLabels(), (QStringList{"New folder", "Settings"}));
    EXPECT_FALSE(main->showsTransfers());

    // Search comes in between New folder and Settings rather than at the end, which is why whole
    // ordered lists are compared.
    gate.subject.send(true);
    runtime::test::drainEvents(5);
    EXPECT_EQ(barLabels(), (QStringList{"New folder", "Search", "Settings"}));
    // The item itself is kept, not its labels: a needlessly rebuilt bar would carry the same
    // labels and could only be told apart by its identity.
    const auto group = main->home()->navigationItem().rightBarButtonItems.front();
    gate.subject.send(true);
    runtime::test::drainEvents(5);
    EXPECT_EQ(main->home()->navigationItem().rightBarButtonItems.front(), group) << "a repeated value changes nothing";

    // Of these five jobs three count: uploading a, queued b and rendering e. The done upload c and
    // the interrupted export f do not.
    uploads->setJobs({uploadJob("a", UploadPhase::uploading(10)), uploadJob("b", UploadPhase::queued()),
                      uploadJob("c", UploadPhase::done())});
    exports->list.send({exportJob("e", ExportJob::Phase::rendering), exportJob("f", ExportJob::Phase::interrupted)});
    runtime::test::drainEvents(5);
    EXPECT_EQ(main->transfersButton()->count(), 3);
    EXPECT_EQ(main->transfersButton()->accessibilityValue(), "3 in progress");
    EXPECT_EQ(barLabels(), (QStringList{"New folder", "Search", "Transfers", "Settings"}));

    // Staying above 0 only changes the badge: the bar item is not rebuilt.
    const auto shown = main->home()->navigationItem().rightBarButtonItems.front();
    // b is gone and a is finishing, which still counts, and e is still rendering from the last
    // send, so the count goes from 3 to 2.
    uploads->setJobs({uploadJob("a", UploadPhase::finishing()), uploadJob("c", UploadPhase::done())});
    runtime::test::drainEvents(5);
    EXPECT_EQ(main->transfersButton()->count(), 2);
    EXPECT_EQ(main->home()->navigationItem().rightBarButtonItems.front(), shown);

    // The gate, the uploads and the exports all change before one drain. Only the done upload c is
    // left, so the count is 0 and both Search and Transfers leave the bar.
    gate.subject.send(false);
    uploads->setJobs({uploadJob("c", UploadPhase::done())});
    exports->list.send({});
    runtime::test::drainEvents(5);
    EXPECT_EQ(main->transfersButton()->accessibilityValue(), QString());
    EXPECT_FALSE(main->showsTransfers());
    EXPECT_EQ(barLabels(), (QStringList{"New folder", "Settings"}));
}

TEST_F(MainBarTest, TheButtonsOpenTheirPagesAndTheSettingsSheet)
{
    // Sent before open(), unlike in the test above, so this also covers a bar that starts out with
    // Search on and an upload moving.
    gate.subject.send(true);
    uploads->setJobs({uploadJob("a", UploadPhase::uploading(10))});
    open(MainChrome::bar);
    // A bare page on top of Home, so that the sheet is asked for while Home is not the top screen.
    main->navigation()->pushViewController(new ui::ViewController, false);
    runtime::test::drainEvents(5);

    // This holds the whole bar group, not the Settings button: it shows that Home keeps its bar
    // while covered, and the sheet is then opened by calling openSettings() directly.
    auto* settings = main->home()->navigationItem().rightBarButtonItems.empty()
                         ? nullptr
                         : dynamic_cast<PelloraUI::PelloraBarItemGroup*>(
                               main->home()->navigationItem().rightBarButtonItems.front()->customView.data());
    ASSERT_NE(settings, nullptr);
    main->openSettings();
    runtime::test::drainEvents(10);
    EXPECT_EQ(opened, QStringList{"settings account-1"});
    auto* sheet = dynamic_cast<PelloraUI::PelloraNavigationController*>(main->presentedViewController());
    ASSERT_NE(sheet, nullptr) << "presented even with pages pushed";
    // The size is asserted because front() on an empty list is undefined; a single large detent
    // means the sheet has no smaller height to rest at.
    ASSERT_EQ(sheet->sheetPresentationController()->detents().size(), 1u);
    EXPECT_EQ(sheet->sheetPresentationController()->detents().front().identifier,
              ui::SheetPresentationController::Detent::large().identifier);
    // The sheet has to be gone before the navigation stack is used again, hence the drain after
    // the dismissal.
    sheet->dismiss(false);
    runtime::test::drainEvents(10);

    // Back to Home, where the transfers button is, before it is tapped.
    main->navigation()->popToRootViewController(false);
    runtime::test::drainEvents(5);
    QWidget* transfers = main->transfersButton();
    ui::test::tap(transfers, transfers->rect().center());
    runtime::test::drainEvents(10);
    EXPECT_TRUE(opened.contains("transfers"));
    EXPECT_NE(dynamic_cast<TransfersViewController*>(main->navigation()->topViewController()), nullptr);
    main->openSearch();
    runtime::test::drainEvents(5);
    EXPECT_EQ(opened.last(), "search");
    // Home, transfers and search: openSearch() pushes on top of the current page and does not
    // replace it.
    EXPECT_EQ(main->navigation()->viewControllers().size(), 3u);
}

// The take search has no way in but the bar's Search: tapped, it pushes the search screen
// its factory makes, whose field searches as typed keys and Return send it.
TEST_F(MainBarTest, TheBarsSearchOpensTheTakeSearchThatSearches)
{
    auto search = std::make_shared<ScriptedSearch>();
    // Hides the fixture's member of the same name for this test. Only the search screen gets this
    // store, while Home goes on reading the fixture's.
    auto clips = std::make_shared<FakeClipsStore>();
    SearchViewModel::Clip welcome;
    welcome.id = QStringLiteral("9c8b7a6d-5e4f-4a3b-9c2d-1e0f9a8b7c6d");
    welcome.name = QStringLiteral("Welcome take");
    welcome.createdAt = QStringLiteral("2026-03-05T10:00:00Z");
    clips->setAll({welcome});
    // The answer ignores the query, so a hit alone does not prove what was typed; the check on
    // search->queries does that. The lambda is a coroutine that reads id from its own closure, so
    // the closure must outlive any search still running.
    search->answer = [id = welcome.id](PelloraCore::SearchQuery) -> runtime::Task<std::vector<SearchViewModel::Hit>> {
        SearchViewModel::Hit hit;
        hit.clipId = id;
        PelloraAPIContract::Components::Schemas::SearchMoment moment;
        moment.kind = PelloraAPIContract::Components::Schemas::SearchMoment::KindPayload::speech;
        moment.start = 0.2;
        moment.end = 1.6;
        moment.text = QStringLiteral("Hi, welcome to the beach.");
        hit.moments.push_back(moment);
        co_return std::vector{hit};
    };
    // Only stored here and run when Search is tapped, so the theme that open() makes exists by
    // then. The local fakes are captured as shared pointers, which keeps them alive as long as the
    // closure.
    searchScreen = [this, search, clips]() -> ui::ViewController* {
        return SearchFactory{{.search = search, .footage = nullptr, .library = library, .clips = clips, .posters = nullptr,
                              .downloads = nullptr, .theme = *theme, .autoEdit = nullptr}}
            .make();
    };
    gate.subject.send(true);
    open(MainChrome::bar);
    QWidget* button = barButton(QStringLiteral("Search"));
    ASSERT_NE(button, nullptr);
    // The tap is given to the window at the button's mapped position, not to the button, so it
    // also depends on the button being laid out and reachable there.
    ui::test::tap(window.get(), button->mapTo(window.get(), QPointF(button->rect().center())));
    runtime::test::drainEvents(20);
    auto* screen = dynamic_cast<SearchViewController*>(main->navigation()->topViewController());
    ASSERT_NE(screen, nullptr) << "the bar's Search pushes the take search";
    EXPECT_EQ(main->navigation()->viewControllers().size(), 2u);

    QWidget* field = screen->field()->field();
    ui::test::tap(window.get(), field->mapTo(window.get(), QPointF(field->rect().center())));
    // Typed letter by letter, as a user would. The key code is 0 because the field needs only the
    // text; Return, which has no letter, is sent by its code.
    for (const QChar letter : QStringLiteral("beach"))
        ui::test::keyClick(field, 0, QString(letter));
    ui::test::keyClick(field, Qt::Key_Return);
    // The answer arrives asynchronously, so the test waits for the phase rather than draining a
    // fixed number of times.
    ASSERT_TRUE(runtime::test::runUntil([&] { return screen->viewModel()->state().phase.kind == SearchViewModel::Phase::Kind::found; }));
    // Five letters and a Return leave exactly one query, holding the whole word. The size is
    // asserted because the next line reads the first entry.
    ASSERT_EQ(search->queries.size(), 1u);
    EXPECT_EQ(search->queries[0].text, QStringLiteral("beach"));
    runtime::test::drainEvents(10);
    // Cells are laid out on demand here, so the lookup that follows does not depend on a paint
    // having happened.
    screen->collection()->layoutCellsNow();
    EXPECT_TRUE(screen->collection()->indexPath(SearchItem::take(welcome.id))) << "the take found is listed";
}

TEST_F(MainBarTest, LandingsPlaySuccessByWhatLandedAndWhatIsOnTop)
{
    // Each case is two snapshots: the jobs while moving, then the same ids after landing. The
    // haptic is decided by the change between them, so a job must appear in both to count as
    // landing.
    struct Case {
        const char* name;
        bool listOnTop;
        std::vector<UploadJob> moving, landed;
        std::vector<ExportJob> movingExports, landedExports;
        bool plays;
    };
    // Finished exports play success on any screen, but one failure silences the batch: e1 done
    // with e2 failed plays nothing. Uploads play only when the transfers list is on top.
    const Case cases[] = {
        {"saves landing well play whatever is shown", false, {}, {},
         {exportJob("e1", ExportJob::Phase::rendering), exportJob("e2", ExportJob::Phase::saving)},
         {exportJob("e1", ExportJob::Phase::done), exportJob("e2", ExportJob::Phase::done)}, true},
        {"a batch with a failure plays nothing", false, {}, {},
         {exportJob("e1", ExportJob::Phase::rendering), exportJob("e2", ExportJob::Phase::saving)},
         {exportJob("e1", ExportJob::Phase::done), exportJob("e2", ExportJob::Phase::failed)}, false},
        {"uploads landing under another screen play nothing", false,
         {uploadJob("a", UploadPhase::uploading(1))}, {uploadJob("a", UploadPhase::done())}, {}, {}, false},
        {"uploads landing under the transfers list play", true,
         {uploadJob("a", UploadPhase::uploading(1))}, {uploadJob("a", UploadPhase::done())}, {}, {}, true},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        // Cleared before the new controller is made, so it does not start from the jobs the
        // previous case left behind.
        uploads->setJobs({});
        exports->list.send({});
        open(MainChrome::bar);
        if (each.listOnTop)
            main->openTransfers();
        uploads->setJobs(each.moving);
        exports->list.send(each.movingExports);
        // The controller has to see the moving jobs before the landed ones replace them; without
        // this drain there might be no change to notice.
        runtime::test::drainEvents(5);
        resetHaptics();
        // Both lists are sent before a single drain, so all that lands in a case is handled in one
        // go.
        uploads->setJobs(each.landed);
        exports->list.send(each.landedExports);
        runtime::test::drainEvents(5);
        // An empty result or any other haptic compares unequal to success, so for the silent cases
        // this checks only that success was not played.
        EXPECT_EQ(lastHaptic() == PelloraUI::PelloraHaptic::success, each.plays);
    }
}

// The desktop's sidebar chrome sets no bar item: the transfers button is at the end of
// Home's desktop toolbar instead, shown while a transfer moves and while an export waits
// for the user (paused, or failed with its Retry in the list), and pressed it opens the
// list; the count, the landing's haptic and the toasts are as in the bar chrome.
TEST_F(MainBarTest, TheSidebarChromePutsTransfersOnHomesToolbarAndCountsLandsAndToasts)
{
    open(MainChrome::sidebar);
    EXPECT_TRUE(main->home()->navigationItem().rightBarButtonItems.empty());
    // The button exists even while hidden, so it can be asked for at any time. isVisibleTo() tells
    // whether it would show within the window, whatever the state of the window itself.
    EXPECT_FALSE(main->transfersButton()->isVisibleTo(window.get()));
    // Showing the button and counting are separate rules: an interrupted or failed export keeps
    // the button with a count of 0, since it waits for the user but does not move. Only done hides
    // it.
    const struct {
        ExportJob::Phase phase;
        bool shown;
        int count;
    } cases[] = {
        {ExportJob::Phase::rendering, true, 1}, {ExportJob::Phase::interrupted, true, 0}, {ExportJob::Phase::failed, true, 0},
        {ExportJob::Phase::done, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.phase));
        exports->list.send({exportJob("e1", c.phase)});
        runtime::test::drainEvents(5);
        EXPECT_EQ(main->showsTransfers(), c.shown);
        EXPECT_EQ(main->transfersButton()->count(), c.count);
        EXPECT_EQ(main->transfersButton()->isVisibleTo(window.get()), c.shown);
        EXPECT_TRUE(main->home()->navigationItem().rightBarButtonItems.empty());
    }
    // Clears what the cases above may have played. The new id e2 then goes from rendering to done,
    // with a drain between so that both states are seen.
    resetHaptics();
    exports->list.send({exportJob("e2", ExportJob::Phase::rendering)});
    runtime::test::drainEvents(5);
    exports->list.send({exportJob("e2", ExportJob::Phase::done)});
    runtime::test::drainEvents(5);
    EXPECT_EQ(lastHaptic(), PelloraUI::PelloraHaptic::success) << "the render landed";

    // A failed export brings the button back with a count of 0, and the tap below shows that it
    // still opens the list.
    exports->list.send({exportJob("e1", ExportJob::Phase::failed)});
    runtime::test::drainEvents(5);
    QWidget* transfers = main->transfersButton();
    ASSERT_TRUE(transfers->isVisibleTo(window.get()));
    EXPECT_TRUE(main->home()->viewIfLoaded()->isAncestorOf(transfers)) << "on Home's toolbar";
    ui::test::tap(transfers, transfers->rect().center());
    runtime::test::drainEvents(10);
    auto* list = dynamic_cast<TransfersViewController*>(main->navigation()->topViewController());
    ASSERT_NE(list, nullptr);
    // The rows reach the list's model later than the push, and front() below needs at least one.
    ASSERT_TRUE(runtime::test::runUntil([&] { return !list->viewModel()->state().exportRows().empty(); }));
    EXPECT_EQ(list->viewModel()->state().exportRows().front().action, YDExports::TransferRowModel::Action::retry);

    // A message is toasted word for word, while made edits give a fixed sentence once for each
    // send, not for each id: one id and then two ids make two toasts, not three.
    waiting->messageTexts.send(QStringLiteral("Your takes didn’t upload."));
    waiting->madeIds.send({QStringLiteral("edit-1")});
    waiting->madeIds.send({QStringLiteral("edit-2"), QStringLiteral("edit-3")});
    runtime::test::drainEvents(10);
    EXPECT_EQ(toasted, (QStringList{"Your takes didn’t upload.", "Your takes are in, and your new version is being cut.",
                                    "Your takes are in, and your new version is being cut."}));
}

// The count is a static function of the two job lists, so no window is opened. Every phase the
// test knows is passed in, and a new phase should be added here along with its place in the sum.
TEST_F(MainBarTest, CountsOfTransfersInProgress)
{
    const std::vector<UploadJob> jobs{uploadJob("q", UploadPhase::queued()), uploadJob("u", UploadPhase::uploading(5)),
                                      uploadJob("f", UploadPhase::finishing()), uploadJob("d", UploadPhase::done()),
                                      uploadJob("x", UploadPhase::failed("no"))};
    std::vector<ExportJob> saves;
    for (const auto phase : {ExportJob::Phase::queued, ExportJob::Phase::downloading, ExportJob::Phase::rendering,
                             ExportJob::Phase::saving, ExportJob::Phase::done, ExportJob::Phase::failed,
                             ExportJob::Phase::interrupted})
        saves.push_back(exportJob(QStringLiteral("e%1").arg(int(phase)), phase));
    // Three uploads count (queued, uploading, finishing) and four exports (queued, downloading,
    // rendering, saving). Done, failed and interrupted jobs are left out on both sides.
    EXPECT_EQ(MainController::transfersInProgress(DAVuvuvoziz::UploadQueueState{.jobs = jobs}, saves), 3 + 4);
    EXPECT_EQ(MainController::transfersInProgress({}, {}), 0);
}

TEST_F(MainBarTest, Screenshot)
{
    // The gate and two moving uploads are set up first so that the picture has all four buttons;
    // the labels are checked before it is saved. The image is only written out and is not compared
    // with another here.
    gate.subject.send(true);
    uploads->setJobs({uploadJob("a", UploadPhase::uploading(10)), uploadJob("b", UploadPhase::queued())});
    open(MainChrome::bar);
    runtime::test::drainEvents(10);
    EXPECT_EQ(barLabels(), (QStringList{"New folder", "Search", "Transfers", "Settings"}));
    ui::test::saveScreenshot(window->grab().toImage(), QStringLiteral("main-bar-light"));
}

} // namespace main_bar
