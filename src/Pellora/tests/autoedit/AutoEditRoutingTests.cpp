// The auto-edit sheet as the factory assembles it, against the loopback stand-in of the
// service through the synced library, clips and edits: a start sends the chosen clips
// with their options and spoken-overlay limits, takes still uploading queue the edit,
// a refused start shows its words over the open sheet, the versions open where the
// video's page already is (or the list of all versions), and a re-cut from the editor is
// dark and hands the new ids back. videoPageIndex on its own.

#include "Pellora/autoedit/AutoEditFactory.h"
#include "Pellora/autoedit/AutoEditViewController.h"
#include "Pellora/synced/SyncedClipsStore.h"
#include "Pellora/edits/SyncedEditsClient.h"
#include "Pellora/synced/SyncedLibraryClient.h"
#include "Pellora/desktop/notifications/PelloraNotificationAskSheet.h"
#include "Pellora/desktop/VideoPageShowing.h"
#include "Pellora/tests/autoedit/AutoEditModelFakes.h"
#include "Pellora/testing/AutoEditSheetFakes.h"
#include "Pellora/tests/LibraryFixture.h"
#include "PelloraCore/testing/FakeReferenceUploads.h"
#include "PelloraCore/testing/FakeReferencesAPI.h"
#include "YDAutoEdits/testing/FakeWaitingEdits.h"

#include "PelloraCore/edits/LiveEditsAPI.h"
#include "PelloraCore/testing/FakeKeptOriginals.h"
#include "PelloraUI/presentation/PelloraNavigationController.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "platform/runtime/Sleep.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/LayoutFaults.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using PelloraCore::testing::FakeReferenceUploads;
using PelloraCore::testing::FakeReferencesAPI;
using namespace Pellora;
using namespace Pellora::testing;
using Clip = PelloraAPIContract::Components::Schemas::Clip;

namespace {

// Stands in for each page these tests need. With an id it answers as that video's page; without
// one it serves as the home page or the list of all versions, told apart from a video's page by
// its empty projectId().
class Page final : public ui::ViewController, public VideoPageShowing {
public:
    explicit Page(std::optional<QString> video) : video_(std::move(video)) {}
    std::optional<QString> projectId() const override { return video_; }

private:
    std::optional<QString> video_;
};

// A new id on each call, so videos, takes and edits of one test can't collide with those of
// another.
QString freshId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// The text of a toast shown over `view` (its card is placed among the view's descendants).
std::optional<QString> toastOver(QWidget* view)
{
    // Searches depth first in child order and returns the first toast met, so with several toasts
    // below `view` the result is the earliest in the tree, not the newest.
    for (QObject* child : view->children()) {
        // dynamic_cast, because the kit's views carry no meta-object of their own for qobject_cast
        // to tell apart. Plain widgets do, which is why the descent below can use qobject_cast.
        if (auto* toast = dynamic_cast<PelloraUI::PelloraToastView*>(child))
            return toast->label()->text();
        if (auto* widget = qobject_cast<QWidget*>(child))
            if (auto text = toastOver(widget))
                return text;
    }
    return std::nullopt;
}

// Runs the real factory and synced stores against the loopback service, and replaces the uploads,
// the waiting queue, the overlays and the pages with doubles. SetUp leaves two ready takes and a
// shown window with `home` at the root of `stack`. A test then presents a sheet over a page, finds
// it with sheetOf, starts it with tapStart and waits for the outcome on the service, the queue or
// the stack.
class AutoEditRoutingTest : public LibraryFixture {
protected:
    void SetUp() override
    {
        // The haptics player is shared by the whole process, so each test installs a new one.
        // Otherwise last() could still hold a haptic from an earlier test, and the check that a
        // queued edit plays none would fail.
        PelloraUI::PelloraHaptics::installShared(std::make_shared<PlayingHaptics>(), clock);
        library->start();
        clips->start();
        videos->start();
        openAs(accountA);
        // Both takes are kept as ready, so a start goes to the service at once unless a test marks
        // one as uploading in `uploads`.
        for (const QString& id : takeIds) {
            Clip clip;
            clip.id = id;
            clip.name = QStringLiteral("Take");
            clip.contentType = QStringLiteral("video/mp4");
            clip.durationSeconds = 12;
            clip.state = Clip::StatePayload::ready;
            clip.createdAt = QStringLiteral("2026-01-01T00:00:00Z");
            clips->clipKeeper()(clip);
        }
        // Kept clips are not assumed to be readable at once. Waiting for the last one kept stops a
        // test from opening a sheet over a library that lacks it.
        ASSERT_TRUE(runtime::test::runUntil([&] { return clips->clip(takeIds[1]).has_value(); }));

        theme = std::make_unique<YDDesignSystem::ComponentTheme>(
            PelloraUI::PelloraPalette::provider(YDDesignSystem::AppTheme::light));
        home = new Page(std::nullopt);
        stack = new PelloraUI::PelloraNavigationController(*theme, home, false, true);
        window = std::make_unique<ui::Window>();
        window->setRootViewController(stack);
        ui::test::showWindow(window.get(), QSize(900, 800));
    }

    // Builds a new factory from the members as they are at the call, so a test that swaps
    // `notificationAsk` or `theme` must do it before calling. Tests use the result as a temporary,
    // gone at the end of the statement, so nothing may rely on the factory outliving present().
    AutoEditFactory factory()
    {
        return AutoEditFactory{{.clips = clips,
                                .library = videos,
                                .edits = edits,
                                .waitingEdits = waiting,
                                .uploads = uploads,
                                .defaults = defaults,
                                .references =
                                    [] {
                                        // No references listed: these sheets never read one.
                                        auto api = std::make_shared<FakeReferencesAPI>();
                                        api->pages.push_back(FakeReferencesAPI::page({}, std::nullopt));
                                        return ReferenceLibrary::create(api, std::make_shared<FakeReferenceUploads>(),
                                                                        [](std::exception_ptr) { return QString(); });
                                    },
                                .editsLikeAVideo = gate.setting(),
                                .downloads = nullptr,
                                .overlays = overlays,
                                .notificationAsk = notificationAsk,
                                .theme = *theme,
                                .screens = {.makeVideoPage = [this](QString id) {
                                                // Both page makers count here, so `pagesMade`
                                                // staying 0 proves that an open page was reused or
                                                // that no page was opened.
                                                ++pagesMade;
                                                return new Page(id);
                                            },
                                            .makeAllVersions = [this] {
                                                ++pagesMade;
                                                return new Page(std::nullopt);
                                            },
                                            .makeOverlayLibrary = {},
                                            .makeReferencePicker =
                                                [this](std::shared_ptr<ReferenceLibrary>, std::optional<QString> chosen,
                                                       std::function<void(YDAutoEdits::AutoEditReference)> picked,
                                                       std::function<void(QString)> forgot) -> ui::ViewController* {
                                                    // The picker is a blank controller. Its callbacks
                                                    // are kept in the fixture, so a test can pick or
                                                    // forget a reference at a moment of its choosing,
                                                    // and `pick` stays empty until the picker has really
                                                    // been opened.
                                                    pickerChosen = chosen;
                                                    pick = std::move(picked);
                                                    forget = std::move(forgot);
                                                    return new ui::ViewController;
                                                }}}};
    }

    // Pushes without animation and drains the events, so the page is in place before a sheet is
    // presented from it.
    void push(ui::ViewController* controller)
    {
        stack->pushViewController(controller, false);
        ui::test::drainEvents();
    }

    // Returns null when nothing is presented, since dynamic_cast of a null pointer gives null, and
    // also when something other than an auto-edit sheet is. It takes the front of the presented
    // stack, not the top, so the sheet is found even with the advanced options pushed over it.
    AutoEditViewController* sheetOf(ui::ViewController* presenter) const
    {
        auto* navigation = dynamic_cast<ui::NavigationController*>(presenter->presentedViewController());
        return navigation ? dynamic_cast<AutoEditViewController*>(navigation->viewControllers().front()) : nullptr;
    }

    // Taps the centre in the button's own coordinates and deliberately leaves the events
    // undrained, so a caller can still change a double between the tap and what follows from it.
    // `sheet` must not be null.
    void tapStart(AutoEditViewController* sheet)
    {
        auto* button = sheet->button();
        ui::test::tap(button, QRectF(QPointF(), QSizeF(button->size())).center());
    }

    // The order matters, as tests compare the ids sent or queued with this list. The second take
    // is the one that tests mark as uploading.
    std::vector<QString> takeIds{freshId(), freshId()};
    std::shared_ptr<SyncedClipsStore> clips = SyncedClipsStore::create(library, std::make_shared<PelloraCore::testing::FakeKeptOriginals>());
    std::shared_ptr<SyncedLibraryClient> videos = SyncedLibraryClient::create(library);
    // Its waits run on the fixture's `clock`, which the lambda copies so that it needs no pointer
    // to the fixture.
    std::shared_ptr<SyncedEditsClient> edits = SyncedEditsClient::create(
        library, std::make_shared<PelloraCore::LiveEditsAPI>(AppSync::testing::loopbackAPI(service.origin())), nullptr,
        std::make_shared<YDSync::testing::FakeLifecycle>(),
        [clock = clock](std::chrono::nanoseconds duration) { return runtime::sleepFor(duration, clock); });
    std::shared_ptr<YDAutoEdits::test::FakeWaitingEdits> waiting = std::make_shared<YDAutoEdits::test::FakeWaitingEdits>();
    std::shared_ptr<DAVuvuvoziz::test::FakeUploadCenter> uploads = std::make_shared<DAVuvuvoziz::test::FakeUploadCenter>();
    std::shared_ptr<defaults::InMemoryStore> defaults = std::make_shared<defaults::InMemoryStore>();
    std::shared_ptr<Pellora::testing::FakeOverlaysClient> overlays = sheetOverlays();
    // Asks nothing unless a test gives it a permission.
    std::shared_ptr<PelloraNotificationAsk> notificationAsk = std::make_shared<PelloraNotificationAsk>();
    FakeGate gate;
    int pagesMade = 0;
    std::optional<QString> pickerChosen;
    std::function<void(YDAutoEdits::AutoEditReference)> pick;
    std::function<void(QString)> forget;
    std::unique_ptr<YDDesignSystem::ComponentTheme> theme;
    Page* home = nullptr;
    PelloraUI::PelloraNavigationController* stack = nullptr;
    // Declared last and so destroyed first: the window goes while the stores and doubles above
    // still exist.
    std::unique_ptr<ui::Window> window;
};

} // namespace

TEST_F(AutoEditRoutingTest, AStartSendsTheClipsOptionsAndLimitsAndPopsBackToTheOpenVideoPage)
{
    const QString video = freshId();
    auto* page = new Page(video);
    push(page);
    // A start takes this page off the stack, so it is held by a QPointer, which turns null if the
    // page is deleted.
    QPointer<Page> above = new Page(std::nullopt);
    push(above);

    const auto model = factory().present(AutoEditOrigin::footage(takeIds, video), AutoEditRouter::Finishing::versions(), above);
    ui::test::drainEvents();
    auto* sheet = sheetOf(above);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->navigationItem().title, QStringLiteral("Auto Edit"));
    EXPECT_EQ(overlays->refreshes, 1) << "overlays never listed are read once";
    ui::test::saveScreenshot(ui::test::render(window.get()), QStringLiteral("autoedit-factory-sheet-light"));

    tapStart(sheet);
    // The tap only begins the start. The request arrives later, so its body can't be read before
    // this wait has passed.
    ASSERT_TRUE(runtime::test::runUntil([&] { return !service.requests("createEdits").empty(); }));
    const auto body = QJsonDocument::fromJson(QByteArray::fromStdString(service.requests("createEdits")[0].body)).object();
    const auto sent = body.value("edits").toArray().at(0).toObject();
    EXPECT_EQ(sent.value("clipIds").toArray().size(), 2);
    EXPECT_EQ(sent.value("clipIds").toArray().at(0).toString(), takeIds[0]);
    const auto options = sent.value("options").toObject();
    // No limits were set in this test and its defaults store is new, so these are the default 1.5
    // and 8 seconds: they are sent even when the user never opened the advanced options.
    EXPECT_EQ(options.value("spokenOverlayMinSeconds").toDouble(), 1.5);
    EXPECT_EQ(options.value("spokenOverlayMaxSeconds").toDouble(), 8);
    EXPECT_TRUE(options.contains("overlapAudio"));

    // Before the start the stack held home, `page` and `above`. Only `above` may go, which leaves
    // the two pages counted below.
    ASSERT_TRUE(runtime::test::runUntil([&] { return stack->topViewController() == page; },
                                        std::chrono::seconds(20)));
    EXPECT_EQ(stack->viewControllers().size(), 2u) << "popped back to the open page; no second page";
    EXPECT_FALSE(page->presentedViewController());
    EXPECT_EQ(pagesMade, 0);
    EXPECT_EQ(PelloraUI::PelloraHaptics::shared().last()->haptic, PelloraUI::PelloraHaptic::success);
}

// The advanced options are pushed on the sheet's stack: Escape there goes back to the sheet,
// as the back button does, keeping the sheet and its choices, with the focus on the row
// that opened them; a second Escape closes it. Before, the first Escape closed the whole
// sheet, and then going back focused the sheet's first row.
TEST_F(AutoEditRoutingTest, EscapeOnTheAdvancedOptionsGoesBackToTheSheetAndTheRowThatOpenedThem)
{
    const auto model = factory().present(AutoEditOrigin::footage(takeIds, std::nullopt), AutoEditRouter::Finishing::versions(), home);
    ui::test::drainEvents();
    auto* sheet = sheetOf(home);
    ASSERT_TRUE(sheet);
    auto* navigation = dynamic_cast<ui::NavigationController*>(home->presentedViewController());
    ASSERT_FALSE(sheet->advanced()->rowViews().empty());
    QWidget* opener = sheet->advanced()->rowViews().front();
    // The row needs the focus for two reasons: the space key then acts on it as for a keyboard
    // user, and it is the place to which the focus must return at the end.
    opener->setFocus(Qt::TabFocusReason);
    ui::test::keyClick(opener, Qt::Key_Space, QStringLiteral(" "));
    ui::test::drainEvents();
    // Two controllers are the sheet and the advanced options over it, so the key press did open
    // them.
    ASSERT_EQ(navigation->viewControllers().size(), 2u);
    QWidget* focus = window->focusWidget();
    QWidget* advanced = navigation->topViewController()->view();
    ASSERT_TRUE(focus && advanced->isAncestorOf(focus)) << "the focus went into the advanced options";
    // The key goes to the widget that has the focus, inside the advanced page, because that is
    // where a real Escape would land.
    ui::test::keyClick(focus, Qt::Key_Escape);
    ui::test::drainEvents();
    // Comparing with the same navigation controller, and not just with null, also rules out a
    // sheet that was closed and presented anew.
    ASSERT_EQ(home->presentedViewController(), navigation) << "the sheet stays";
    EXPECT_EQ(navigation->topViewController(), sheet);
    EXPECT_EQ(window->focusWidget(), opener) << ui::test::describeWalk({window->focusWidget()});
    ui::test::saveScreenshot(window->grab().toImage(), QStringLiteral("auto-edit-back-from-advanced"));

    ui::test::keyClick(sheet->view(), Qt::Key_Escape);
    // The closing is awaited, since the sheet need not be gone as soon as the key has been
    // handled.
    ASSERT_TRUE(runtime::test::runUntil([&] { return !home->presentedViewController(); }));
}

TEST_F(AutoEditRoutingTest, TakesStillUploadingQueueTheEditAndTheVideoPageTellsSo)
{
    const QString video = freshId();
    // One take still uploading is enough to queue the whole edit, even though the other is ready.
    // The phase is set before the sheet is presented, so it holds from the sheet's first look at
    // the uploads.
    uploads->setPhases({{takeIds[1], DAVuvuvoziz::UploadPhase::uploading(0)}});
    factory().present(AutoEditOrigin::footage(takeIds, video), AutoEditRouter::Finishing::versions(), home);
    ui::test::drainEvents();
    tapStart(sheetOf(home));
    ASSERT_TRUE(runtime::test::runUntil([&] { return !home->presentedViewController(); }));
    ui::test::drainEvents();

    ASSERT_EQ(waiting->added.size(), 1u);
    // The first edit of the first call to the queue. It must name both takes in the chosen order,
    // not only the one being waited for.
    EXPECT_EQ(waiting->added[0][0].clipIds, takeIds);
    EXPECT_TRUE(service.requests("createEdits").empty());
    // The sheet was presented over home, which shows no video, so there was no page to go back to
    // and one had to be made.
    ASSERT_EQ(stack->viewControllers().size(), 2u) << "the video's page was pushed";
    EXPECT_EQ(dynamic_cast<Page*>(stack->topViewController())->projectId(), video);
    ASSERT_TRUE(PelloraUI::PelloraHaptics::shared().last() == std::nullopt) << "no haptic for a queued edit";
    // Looked up below the page now on top: the words have to outlive the sheet, which is already
    // closed.
    EXPECT_EQ(toastOver(stack->topViewController()->view()), QStringLiteral("It starts cutting once your takes are in."));
}

// A queued edit is worth a ping while it still waits for its takes; one given up at once
// (its take failed for good as the sheet went) is not: the ask stays away, as it does over
// a started edit that failed.
TEST_F(AutoEditRoutingTest, APingIsOfferedOverAQueuedEditOnlyWhileItStillWaits)
{
    const QString video = freshId();
    auto permissions = std::make_shared<defaults::InMemoryStore>();
    // Set before factory() is called in the loop, as the factory takes the pointer it finds then.
    notificationAsk = std::make_shared<PelloraNotificationAsk>(
        std::make_shared<PelloraNotificationPermission>(
            nullptr, true, permissions,
            []() -> runtime::Task<YDNotifications::NotificationAuthorizationStatus> {
                // Undetermined means the user has neither allowed nor refused notifications, so
                // there is still something to ask.
                co_return YDNotifications::NotificationAuthorizationStatus::notDetermined;
            }),
        *theme);
    uploads->setPhases({{takeIds[1], DAVuvuvoziz::UploadPhase::uploading(0)}});
    for (const bool givenUp : {false, true}) {
        SCOPED_TRACE(givenUp ? "given up" : "still waiting");
        // Queued under the video: the queue lists it as the sheet closes.
        YDAutoEdits::WaitingEdit queued;
        queued.edit.id = freshId();
        queued.edit.groupId = video;
        queued.edit.clipIds = takeIds;
        queued.uploading = {takeIds[1]};
        // Sets by hand what the queue reports as the sheet closes; the edit recorded by the start
        // itself is read from `added`.
        waiting->list = {queued};
        factory().present(AutoEditOrigin::footage(takeIds, video), AutoEditRouter::Finishing::versions(), home);
        ui::test::drainEvents();
        ASSERT_TRUE(sheetOf(home));
        tapStart(sheetOf(home));
        // Falls between the tap and the wait below, so by the time the sheet has gone the queue is
        // already empty and no ping could come of it.
        if (givenUp)
            waiting->publish({});
        ASSERT_TRUE(runtime::test::runUntil([&] { return !sheetOf(home); }));
        // An ask that must not appear gives no condition to wait for. Both rounds therefore get
        // the same fixed number of turns, in which a wrongly offered ask would have time to show.
        for (int turn = 0; turn < 8; ++turn)
            ui::test::drainEvents();
        auto* ask = dynamic_cast<PelloraNotificationAskSheet*>(stack->presentedViewController());
        EXPECT_EQ(ask != nullptr, !givenUp);
        // `added` isn't cleared between the rounds, so it holds 1 after the first and 2 after the
        // second.
        EXPECT_EQ(waiting->added.size(), givenUp ? 2u : 1u) << "queued behind the take either way";
        if (ask) {
            // Closes the ask, so that the next round again starts with nothing presented on the
            // stack.
            ask->notNow();
            ASSERT_TRUE(runtime::test::runUntil([&] { return !stack->presentedViewController(); }));
        }
        // Takes off the video's page pushed by this round, so that home is on top again for the
        // next one.
        stack->popToRootViewController(false);
        ui::test::drainEvents();
    }
}

TEST_F(AutoEditRoutingTest, ARefusedStartShowsTheLimitOverTheOpenSheet)
{
    // The reset lies far in the future, so it is still to come whenever the test runs.
    service.answerError("createEdits", 429, "daily_limit", "2099-01-01T17:00:00Z");
    factory().present(AutoEditOrigin::footage(takeIds, std::nullopt), AutoEditRouter::Finishing::versions(), home);
    ui::test::drainEvents();
    auto* sheet = sheetOf(home);
    tapStart(sheet);
    ASSERT_TRUE(runtime::test::runUntil([&] { return !service.requests("createEdits").empty(); }));
    // isWorking is also false before a start gets going, so this wait means something only after
    // the request has been seen above.
    ASSERT_TRUE(runtime::test::runUntil([&] { return !sheet->viewModel().state().isWorking; }, std::chrono::seconds(20)));
    ui::test::drainEvents();
    EXPECT_TRUE(home->presentedViewController()) << "the sheet stays open";
    // Searched below the presented sheet and not below home, which proves that the words show
    // where the user still is.
    const auto toast = toastOver(home->presentedViewController()->view());
    ASSERT_TRUE(toast);
    // Only the fixed words are compared, because the text of the reset time that follows them
    // isn't pinned down here.
    EXPECT_TRUE(toast->startsWith(QStringLiteral("Fucking stop. You\u2019ve hit today\u2019s limit. It resets "))) << toast->toStdString();
    EXPECT_EQ(pagesMade, 0);
}

// Without a video in the origin there is no page to look for, so the router pushes the one from
// makeAllVersions, recognised by its empty projectId().
TEST_F(AutoEditRoutingTest, ClipsOfNoVideoPushTheVersionsOfAllVideos)
{
    factory().present(AutoEditOrigin::footage(takeIds, std::nullopt), AutoEditRouter::Finishing::versions(), home);
    ui::test::drainEvents();
    tapStart(sheetOf(home));
    ASSERT_TRUE(runtime::test::runUntil([&] { return stack->viewControllers().size() == 2; }, std::chrono::seconds(20)));
    EXPECT_FALSE(dynamic_cast<Page*>(stack->topViewController())->projectId());
    EXPECT_EQ(pagesMade, 1);
}

TEST_F(AutoEditRoutingTest, AReCutFromTheEditorIsDarkAndHandsTheNewIdsBack)
{
    YDAutoEdits::Edit source;
    source.id = freshId();
    source.name = QStringLiteral("Intro");
    source.state = YDAutoEdits::EditState::ready;
    source.clipIds = takeIds;
    std::vector<QString> handed;
    // Starts empty, so it also tells that the handover has run: false means handed over and not
    // waiting, no value means not yet called.
    std::optional<bool> handedWaiting;
    // The system theme follows the sheet's forced dark style.
    theme = std::make_unique<YDDesignSystem::ComponentTheme>(
        PelloraUI::PelloraPalette::provider(YDDesignSystem::AppTheme::system));
    const auto model = factory().presentRecut(
        source, [](QString) -> runtime::Task<std::vector<QString>> { co_return std::vector<QString>{}; }, home,
        AutoEditRouter::Finishing::into([&](std::vector<QString> ids, bool waits) {
            // Writes to locals of the test by reference, so the test must not end normally before
            // the handover; the wait for `handedWaiting` sees to that.
            handed = ids;
            handedWaiting = waits;
        }));
    ui::test::drainEvents();
    auto* navigation = home->presentedViewController();
    ASSERT_TRUE(navigation);
    EXPECT_EQ(navigation->overrideUserInterfaceStyle(), ui::UserInterfaceStyle::dark);
    auto* sheet = sheetOf(home);
    EXPECT_EQ(sheet->navigationItem().title, QStringLiteral("New version"));
    ui::test::saveScreenshot(ui::test::render(window.get()), QStringLiteral("autoedit-factory-recut-dark"));

    tapStart(sheet);
    ASSERT_TRUE(runtime::test::runUntil([&] { return handedWaiting.has_value(); }, std::chrono::seconds(20)));
    // Both takes are in, so the re-cut went to the service and nothing is left waiting for an
    // upload.
    EXPECT_FALSE(*handedWaiting);
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(service.requests("createEdits").size(), 1u);
    // Checked without another wait: at the handover the sheet must already be gone, or the editor
    // would be handed the ids beneath it.
    EXPECT_FALSE(home->presentedViewController()) << "handed over after the sheet went";
    EXPECT_EQ(PelloraUI::PelloraHaptics::shared().last()->haptic, PelloraUI::PelloraHaptic::success);
}

TEST_F(AutoEditRoutingTest, APickedReferenceCountsOnlyWhileTheGateIsOn)
{
    // Turned on before the sheet is presented, as the test goes on to tap the row that opens the
    // reference picker.
    gate.subject.send(true);
    factory().present(AutoEditOrigin::footage(takeIds, std::nullopt), AutoEditRouter::Finishing::versions(), home);
    ui::test::drainEvents();
    auto* sheet = sheetOf(home);
    auto* row = sheet->reference()->rowViews().at(0);
    ui::test::tap(row, QRectF(QPointF(), QSizeF(row->size())).center());
    ui::test::drainEvents();
    ASSERT_TRUE(pick) << "the reference picker was opened over the sheet";
    // No reference has been chosen yet, so the picker is told of none.
    EXPECT_FALSE(pickerChosen);

    const YDAutoEdits::AutoEditReference reference{.id = freshId(),
                                                   .readiness = YDAutoEdits::AutoEditReference::Readiness::ready,
                                                   .copyableParts = {PelloraCore::ReferencePart::pacing}};
    // The gate closes while the picker is still open, so this is a late pick. The same callback
    // and reference are used again once it reopens, which leaves the gate as the only difference
    // between the two results.
    gate.subject.send(false);
    pick(reference);
    EXPECT_FALSE(sheet->viewModel().state().reference) << "ignored while the gate is off";
    gate.subject.send(true);
    pick(reference);
    ASSERT_TRUE(sheet->viewModel().state().reference);
    EXPECT_EQ(sheet->viewModel().state().reference->id, reference.id);
    // Forgetting the reference that is chosen also clears it from the sheet, so a later start
    // can't send its id.
    forget(reference.id);
    EXPECT_FALSE(sheet->viewModel().state().reference);
}

TEST(VideoPageIndexTest, TheLastPageOfTheVideoWins)
{
    Page home(std::nullopt), first(QStringLiteral("v")), other(QStringLiteral("w")), second(QStringLiteral("v"));
    ui::ViewController plain;
    // "v" is at 1 and 3, and the later one wins. `plain` shows no video and can't match, yet it
    // keeps its place in the count: skipping it would give 2.
    EXPECT_EQ(videoPageIndex({&home, &first, &plain, &second, &other}, QStringLiteral("v")), 3u);
    EXPECT_EQ(videoPageIndex({&home, &first}, QStringLiteral("v")), 1u);
    // A page without a video matches no id, so home is never taken for the page of "v".
    EXPECT_FALSE(videoPageIndex({&home, &other}, QStringLiteral("v")));
    EXPECT_FALSE(videoPageIndex({}, QStringLiteral("v")));
}

namespace {

// The ask for a ping after a start: only while the started edit is still being cut, never
// over one already ready (a quick cut) or failed; the started edits are awaited for their
// ping either way.
TEST(AutoEditRouterAsk, APingIsOfferedOnlyWhileAStartedEditIsStillBeingCut)
{
    // Outlives each round's window, which is closed inside the loop, so no view is left holding a
    // theme that has gone.
    const YDDesignSystem::ComponentTheme theme(PelloraUI::PelloraPalette::provider(YDDesignSystem::AppTheme::light));
    using YDAutoEdits::EditState;
    // No state: the store does not list the edit yet, as right after its start.
    const struct {
        std::optional<EditState> state;
        bool asks;
    } cases[] = {
        {std::nullopt, true},
        {EditState::transcribing, true},
        {EditState::cutting, true},
        {EditState::ready, false},
        {EditState::failed, false},
    };
    // Each case gets its own defaults, router and window, so an ask shown in one can't affect
    // whether the next one asks.
    for (const auto& [state, asks] : cases) {
        auto defaults = std::make_shared<defaults::InMemoryStore>();
        auto permission = std::make_shared<PelloraNotificationPermission>(
            nullptr, true, defaults,
            []() -> runtime::Task<YDNotifications::NotificationAuthorizationStatus> {
                co_return YDNotifications::NotificationAuthorizationStatus::notDetermined;
            });
        // Only the list of all versions is supplied, because the router is given no video here and
        // needs no other page.
        auto router = std::make_shared<AutoEditRouter>(
            AutoEditRouter::Finishing::versions(), std::make_shared<PelloraNotificationAsk>(permission, theme), theme,
            AutoEditScreens{.makeAllVersions = [] { return new Page(std::nullopt); }});
        auto edits = std::make_shared<YDAutoEdits::test::FakeEditsClient>();
        edits->holdsCreates = true;
        YDAutoEdits::Edit started;
        started.id = freshId();
        started.name = QStringLiteral("Beach");
        YDAutoEdits::EditsState now;
        // With no state `now` stays empty, so the store doesn't know the id. A ready edit goes
        // under `projects`, the others under `processing`. That includes the failed one, so being
        // listed there isn't enough to earn an ask: the state has to be read too.
        if (state) {
            started.state = *state;
            (state == EditState::ready ? now.projects : now.processing) = {started};
        }
        // Published before the start is reported, so the state is there when the router decides
        // whether to ask.
        edits->publish(now);
        router->edits = edits;
        std::vector<QString> awaited;
        router->awaitEdits = [&awaited](const std::vector<QString>& ids) { awaited = ids; };

        auto* home = new Page(std::nullopt);
        auto* stack = new PelloraUI::PelloraNavigationController(theme, home, false, true);
        auto window = std::make_unique<ui::Window>();
        window->setRootViewController(stack);
        ui::test::showWindow(window.get(), QSize(900, 800));
        // An empty stack in place of the real sheet: the router only has to close it.
        auto* sheet = new PelloraUI::PelloraNavigationController(theme, new ui::ViewController, false, true);
        home->present(sheet, false);
        ui::test::drainEvents();
        // No factory is involved, so the test itself tells the router where the sheet was
        // presented and which one to close. Both must be set before started().
        router->presenter = home;
        router->sheet = sheet;

        router->started({started.id});
        ASSERT_TRUE(runtime::test::runUntil([&] { return !home->presentedViewController(); }));
        // Again a fixed number of turns, since half the story is an ask that must stay away.
        for (int turn = 0; turn < 8; ++turn)
            ui::test::drainEvents();
        const bool asked = dynamic_cast<PelloraNotificationAskSheet*>(stack->presentedViewController()) != nullptr;
        // Prints -1 for the case without a state, so that a failure can be told from the first
        // state of the enum.
        EXPECT_EQ(asked, asks) << "the started edit is " << (state ? int(*state) : -1);
        EXPECT_EQ(awaited, std::vector<QString>{started.id}) << "the ping waits for the started edit";
        // Closes the window and then runs the pending deletions, so that no view of this case
        // lives on into the next.
        window.reset();
        ui::test::drainAndDelete();
    }
}

} // namespace
