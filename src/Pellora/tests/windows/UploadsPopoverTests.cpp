// The uploads popover: its model over a queue and a library (grouping, ordering, which
// takes are listed and how), its rows and the sidebar's card, and the screen, which
// updates rows in place while only texts and progress change, rebuilds on a change of
// shape, asks before a stop and grows to 560 points; screenshots light and dark.

#include "Pellora/windows/UploadsCard.h"
#include "Pellora/windows/UploadsPopoverRouter.h"
#include "Pellora/windows/UploadsPopoverViewController.h"
#include "Pellora/tests/ScreenFakes.h"

#include "PelloraUI/controls/PelloraButton.h"
#include "PelloraUI/controls/PelloraLabel.h"
#include "PelloraUI/testing/KitLayout.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "YDPresentationUI/YDAlertPresenter.h"
#include "platform/runtime/testing/EventLoop.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <QApplication>
#include <QDir>

#include <gtest/gtest.h>

using namespace Pellora;
using namespace Pellora::testing;
using DAVuvuvoziz::UploadJob;
using DAVuvuvoziz::UploadPhase;
using Model = UploadsPopoverViewModel;
using Take = UploadsPopoverViewModel::Take;

// Named: these test files share unity batches.
namespace uploads_popover {

namespace {

// Builds one queue entry. The default size of 100 makes sent bytes read as a percentage:
// uploading(60) is 60 of 100 bytes, a progress of 0.6. A group of nullopt makes a take that
// belongs to no video.
UploadJob job(QString id, std::optional<QString> group, UploadPhase phase, qint64 size = 100,
              std::optional<double> preparing = std::nullopt, std::optional<QString> problem = std::nullopt)
{
    UploadJob made;
    made.id = std::move(id);
    // The name is built from made.id because the parameter was moved from on the line above. The
    // ".mov" is dropped again for display, so a job "n1" shows as "n1".
    made.name = made.id + QStringLiteral(".mov");
    made.size = size;
    made.groupId = std::move(group);
    made.phase = std::move(phase);
    made.preparing = preparing;
    made.problem = std::move(problem);
    return made;
}

// The ids here are the groups the jobs name: A is "Trip" in the folder "Summer", B is "Launch" in
// no folder. That difference is why A's detail ends in "in Summer" and B's is just "1 take".
LibraryState library()
{
    LibraryState state;
    LibraryClientProtocol::Project trip;
    trip.id = QStringLiteral("A");
    trip.name = QStringLiteral("Trip");
    trip.folderId = QStringLiteral("F");
    LibraryClientProtocol::Project launch;
    launch.id = QStringLiteral("B");
    launch.name = QStringLiteral("Launch");
    state.projects = {trip, launch};
    state.folders = {VideoFolder{.id = QStringLiteral("F"), .name = QStringLiteral("Summer")}};
    return state;
}

// Reduces a video's rows to their shapes, such as "a3 stop true". A shape holds no status text and
// no fraction, so a test can compare which rows are listed, and in what order, apart from what
// they say.
QStringList rowsOf(const Model::Video& video)
{
    QStringList out;
    for (const auto& row : video.rows)
        out << Model::shape(row);
    return out;
}

// Returns a reference into the state, so the state must outlive it. The index has to point at a
// take: std::get throws when the row is the line that counts the waiting takes.
const Take& takeAt(const Model::State& state, std::size_t video, std::size_t row)
{
    return std::get<Take>(state.videos.at(video).rows.at(row));
}

} // namespace

TEST(UploadsPopoverModelTest, GroupsOrderByNewestTakeAndListFailedMovingLastDoneThenWaiting)
{
    DAVuvuvoziz::test::FakeUploadCenter uploads;
    // A five-take video (two done, one uploading, two waiting) queued around a take of B.
    const std::vector<UploadJob> jobs{
        job("a1", "A", UploadPhase::done()),       job("b1", "B", UploadPhase::uploading(10)),
        job("a2", "A", UploadPhase::done()),       job("a3", "A", UploadPhase::uploading(150), 300),
        job("a4", "A", UploadPhase::queued()),     job("a5", "A", UploadPhase::queued()),
        job("x1", "Z", UploadPhase::done()),       // a group all done is not listed
        job("n1", std::nullopt, UploadPhase::queued(), 100, std::nullopt, QStringLiteral("Offline")),
    };
    const auto state = Model::makeState(jobs, library(), &uploads);
    // b1 and a3 are uploading, and n1 is counted with them because it has a problem to show,
    // though its phase is still queued. That makes 3, and leaves a4 and a5 as the 2 waiting.
    EXPECT_EQ(state.header, "Uploading 3 · 2 waiting");
    // The jobs fall into four groups, but Z holds only a finished take, so three are listed.
    ASSERT_EQ(state.videos.size(), 3u);
    // Newest take last in the queue first: the loose take, then A, then B.
    EXPECT_EQ(state.videos[0].id, std::nullopt);
    // A take without a group has no project to take a name from, so its section gets this fixed
    // one.
    EXPECT_EQ(state.videos[0].name, "Library");
    EXPECT_EQ(state.videos[1].name, "Trip");
    EXPECT_EQ(state.videos[2].name, "Launch");

    const auto& trip = state.videos[1];
    // Of A's five takes only two get a row of their own: a3, which is moving, and a2, the later of
    // the two done. a1 shows only in the "2 of 5" count, and a4 and a5 share the last row.
    EXPECT_EQ(rowsOf(trip), (QStringList{"a3 stop true", "a2 uploaded false", "more"}));
    EXPECT_EQ(std::get<Model::MoreWaiting>(trip.rows[2]).count, 2);
    EXPECT_EQ(trip.detail, "5 takes · in Summer");
    EXPECT_EQ(trip.done, "2 of 5");
    // The video's shape joins its id and its rows' shapes. The number of waiting takes is not in
    // it, so a change from 2 waiting to 1 leaves the shape as it was.
    EXPECT_EQ(trip.shape(), "A|a3 stop true|a2 uploaded false|more");
    EXPECT_EQ(takeAt(state, 1, 0).status, "150 B of 300 B");
    // This job's size is 300 rather than the default, so 150 bytes sent are half of it.
    EXPECT_DOUBLE_EQ(*takeAt(state, 1, 0).progress, 0.5);
    EXPECT_EQ(state.videos[2].detail, "1 take");

    // A queued take with a problem and nothing prepared: listed with its problem.
    const Take& loose = takeAt(state, 0, 0);
    EXPECT_EQ(loose.status, "Offline");
    // Zero, not absent: a row with a progress of zero still has a bar, while nullopt leaves the
    // bar out.
    EXPECT_EQ(loose.progress, 0.0);
    EXPECT_EQ(loose.action, Take::Action::stop);
    EXPECT_EQ(loose.name, "n1");
}

TEST(UploadsPopoverModelTest, EachPhaseGivesItsStatusToneProgressAndAction)
{
    DAVuvuvoziz::test::FakeUploadCenter uploads;
    // Whether a failed take offers Try Again is the upload center's answer, not the phase's. f1 is
    // in this set and gets tryAgain; f2 fails in the same way below but is not, and gets stop.
    uploads.retryable = {QStringLiteral("f1")};
    struct Case {
        const char* name;
        UploadJob job;
        QString status;
        Take::Tone tone;
        std::optional<double> progress;
        Take::Action action;
    };
    // The edges of the progress sum are here. A take being prepared passes its own 0.25 through, a
    // size of 0 gives 0.0 instead of a division by zero, and 500 bytes of 100 are held at 1.0
    // while the status keeps the real numbers.
    const std::vector<Case> cases{
        {"preparing", job("q1", "A", UploadPhase::queued(), 100, 0.25), "Getting the video ready…", Take::Tone::plain, 0.25,
         Take::Action::stop},
        {"finishing", job("s1", "A", UploadPhase::finishing()), "Finishing…", Take::Tone::plain, 1.0, Take::Action::nothing},
        {"failed, retryable", job("f1", "A", UploadPhase::failed("No network")), "No network", Take::Tone::problem,
         std::nullopt, Take::Action::tryAgain},
        {"failed, not retryable", job("f2", "A", UploadPhase::failed("Gone")), "Gone", Take::Tone::problem, std::nullopt,
         Take::Action::stop},
        {"size unknown", job("u0", "A", UploadPhase::uploading(10), 0), "10 B of 0 B", Take::Tone::plain, 0.0,
         Take::Action::stop},
        {"overcounted", job("u1", "A", UploadPhase::uploading(500), 100), "500 B of 100 B", Take::Tone::plain, 1.0,
         Take::Action::stop},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const auto state = Model::makeState({row.job}, library(), &uploads);
        // Asserted rather than expected, because takeAt reads the first video next.
        ASSERT_EQ(state.videos.size(), 1u);
        const Take& take = takeAt(state, 0, 0);
        EXPECT_EQ(take.status, row.status);
        EXPECT_EQ(take.tone, row.tone);
        // Both sides are optionals, so a missing progress and a progress of 0.0 count as different
        // here.
        EXPECT_EQ(take.progress, row.progress);
        EXPECT_EQ(take.action, row.action);
    }

    // Only the last extension goes, so "a.b.mp4" keeps "a.b". A name that is nothing but an
    // extension stays whole, since cutting it would leave an empty title.
    const std::vector<std::pair<QString, QString>> names{
        {"Beach.mov", "Beach"}, {"Notes", "Notes"}, {"a.b.mp4", "a.b"}, {".mov", ".mov"}};
    for (const auto& [file, shown] : names)
        EXPECT_EQ(Model::displayName(file), shown) << file.toStdString();

    // An empty queue and a queue of finished takes both give the default state, with no header and
    // no videos.
    EXPECT_EQ(Model::makeState({}, library(), &uploads), Model::State{});
    EXPECT_EQ(Model::makeState({job("d", "A", UploadPhase::done())}, library(), &uploads), Model::State{});
    // A failed take still counts as unfinished business: the queue has nothing moving or waiting,
    // yet the state is not the empty one.
    const auto failedOnly = Model::makeState({job("f2", "A", UploadPhase::failed("Gone"))}, library(), &uploads);
    EXPECT_EQ(failedOnly.header, "1 couldn’t upload");
}

namespace {

// Stands in for the question put to the user. It keeps the stop closure without running it, so a
// test gives the answer "yes" by calling pending, and "no" by leaving it alone. A second question
// replaces the closure of the first.
class RecordingRouter final : public UploadsPopoverRouting {
public:
    void confirmStop(QString name, std::function<void()> stop) override
    {
        names << name;
        pending = std::move(stop);
    }
    QStringList names;
    std::function<void()> pending;
};

} // namespace

TEST(UploadsPopoverModelTest, TryAgainRetriesAtOnceAndStopAsksForTakesStillQueued)
{
    auto uploads = std::make_shared<DAVuvuvoziz::test::FakeUploadCenter>();
    auto libraryClient = std::make_shared<FakeLibrary>();
    auto router = std::make_shared<RecordingRouter>();
    uploads->setJobs({job("a1", "A", UploadPhase::uploading(5))});
    auto model = std::make_shared<Model>(Model::Dependencies{.uploads = uploads, .library = libraryClient, .router = router});
    model->start();
    model->tryAgain("a1");
    EXPECT_EQ(uploads->calls, QStringList{"retry a1"});

    model->stop("gone");
    EXPECT_TRUE(router->names.isEmpty()) << "a take that left the queue asks nothing";
    model->stop("a1");
    // The question names the take by its display name, "a1.mov" without the extension, while the
    // call that follows the answer carries the id. The two happen to read alike here.
    EXPECT_EQ(router->names, QStringList{"a1"});
    EXPECT_EQ(uploads->calls.size(), 1) << "nothing stops before the answer";
    // The user says yes: only now does the model pass the stop on to the upload center.
    router->pending();
    EXPECT_EQ(uploads->calls.last(), "stop a1");

    // Every queue or library change rebuilds the state.
    uploads->setJobs({job("a1", "A", UploadPhase::uploading(5)), job("a2", "A", UploadPhase::queued())});
    // The loop runs before the state is read, so that a change delivered through it has arrived.
    runtime::test::drainEvents(5);
    EXPECT_EQ(model->state().header, "Uploading 1 · 1 waiting");
    libraryClient->subject.send(library());
    runtime::test::drainEvents(5);
    // The queue has not changed since the last check; the name appears because the library has now
    // sent the project that group A stands for.
    EXPECT_EQ(model->state().videos.at(0).name, "Trip");
}

TEST(UploadRowTest, RowsAndTheCardShowTheirValues)
{
    const PelloraUI::ComponentTheme theme{PelloraUI::PelloraPalette::provider(YDDesignSystem::AppTheme::light)};
    QStringList asked;
    // The closures write to asked by reference, so it is declared before them and before the rows
    // that hold them.
    const UploadRow::Actions actions{.tryAgain = [&](QString id) { asked << "retry " + id; },
                                     .stop = [&](QString id) { asked << "stop " + id; }};
    // The id ends in "zz" on purpose: the poster picks its tone from the hexadecimal digits at the
    // end of an id and falls back to 0 without them.
    const auto take = [](Take::Action action, std::optional<double> progress, Take::Tone tone = Take::Tone::plain) {
        return Take{.id = "take-zz", .name = "Beach", .status = "Status", .tone = tone, .progress = progress,
                    .action = action, .hasPoster = false};
    };

    UploadRow finishing(take(Take::Action::nothing, 1.0), theme, actions);
    // While a take is finishing it can be neither stopped nor retried, so the row has no view at
    // its end, but it keeps a full bar.
    EXPECT_EQ(finishing.actionView(), nullptr);
    ASSERT_NE(finishing.bar(), nullptr);
    EXPECT_DOUBLE_EQ(finishing.bar()->progress(), 1.0);
    EXPECT_EQ(finishing.poster()->tone(), 0) << "an id not ending in hexadecimal digits";

    UploadRow done(take(Take::Action::uploaded, std::nullopt), theme, actions);
    EXPECT_EQ(done.bar(), nullptr);
    ASSERT_NE(done.actionView(), nullptr);
    // The cast goes to a plain view, not a control: a finished take carries a mark to be read out,
    // with nothing to press.
    EXPECT_EQ(static_cast<ui::View*>(done.actionView())->accessibilityLabel(), "Uploaded");

    UploadRow stop(take(Take::Action::stop, 0.5), theme, actions);
    // The cast is unchecked and holds only because the row was made with the stop action, which
    // gives a control. The label includes the take's name, so that stop buttons in a list can be
    // told apart when read out.
    auto* stopButton = static_cast<ui::Control*>(stop.actionView());
    EXPECT_EQ(stopButton->accessibilityLabel(), "Stop uploading Beach");
    stopButton->sendActions(ui::ControlEvent::primaryActionTriggered);

    UploadRow failed(take(Take::Action::tryAgain, std::nullopt, Take::Tone::problem), theme, actions);
    EXPECT_EQ(failed.status()->color(), PelloraUI::ColorKey(&YDDesignSystem::ColorTokens::destructive));
    auto* retry = static_cast<PelloraUI::PelloraButton*>(failed.actionView());
    EXPECT_EQ(retry->title(), "Try Again");
    retry->sendActions(ui::ControlEvent::primaryActionTriggered);
    // The closures get the take's id, not its shown name, and in the order of the two presses
    // above.
    EXPECT_EQ(asked, (QStringList{"stop take-zz", "retry take-zz"}));

    UploadRow waiting(Model::MoreWaiting{3}, theme, actions);
    EXPECT_EQ(waiting.waitingWords()->text(), "3 more waiting");
    // The same row takes a new count without being built again. The popover depends on this when
    // only the number of waiting takes changes.
    waiting.setRow(Model::MoreWaiting{1});
    EXPECT_EQ(waiting.waitingWords()->text(), "1 more waiting");

    struct Case {
        std::optional<UploadsSummary> summary;
        QString uploading;
        std::optional<QString> waiting; // none: hidden
        QString label;
        QString note;
    };
    const QString goesOn = "Keeps going while Tovo AI is open";
    // The numbers in a summary are, in order: uploading, waiting, failed, the ring's fraction,
    // failed takes that go again by themselves, and failed takes the user cannot send again. Try
    // Again is offered when some failed take is in neither of the last two: 4 failed with 3 going
    // again leaves 1, and 3 failed with 2 unsendable leaves 1, but 3 failed with 1 and 2 leaves
    // none. In the last case the 5 failed takes go unmentioned, because others are still moving.
    const std::vector<Case> cases{
        {UploadsSummary{2, 0, 0, 0.5}, "Uploading 2", std::nullopt, "Uploads: uploading 2", goesOn},
        {UploadsSummary{0, 3, 0, 0}, "3 waiting", std::nullopt, "Uploads: 3 waiting", goesOn},
        // Takes that could not upload: what becomes of them, and the way to Try Again.
        {UploadsSummary{0, 0, 4, 0}, "4 couldn’t upload", std::nullopt, "Uploads: 4 couldn’t upload",
         "Click to see why and try again"},
        {UploadsSummary{0, 0, 4, 0, 3}, "4 couldn’t upload", std::nullopt, "Uploads: 4 couldn’t upload",
         "Click to see why and try again"},
        {UploadsSummary{0, 0, 2, 0, 2}, "2 couldn’t upload", std::nullopt, "Uploads: 2 couldn’t upload",
         "Tries again when Tovo AI next starts, or click to try now"},
        // None of them the user can send again: no Try Again is promised.
        {UploadsSummary{0, 0, 1, 0, 0, 1}, "1 couldn’t upload", std::nullopt, "Uploads: 1 couldn’t upload",
         "Click to see why"},
        {UploadsSummary{0, 0, 3, 0, 1, 2}, "3 couldn’t upload", std::nullopt, "Uploads: 3 couldn’t upload",
         "Click to see why"},
        {UploadsSummary{0, 0, 3, 0, 0, 2}, "3 couldn’t upload", std::nullopt, "Uploads: 3 couldn’t upload",
         "Click to see why and try again"},
        {UploadsSummary{1, 2, 5, 0.1, 5}, "Uploading 1", "· 2 waiting", "Uploads: uploading 1, 2 waiting", goesOn},
    };
    UploadsCard card(theme, [] {});
    // A new card stays hidden until it is given a summary.
    EXPECT_TRUE(card.isHidden());
    for (const Case& row : cases) {
        SCOPED_TRACE(row.label.toStdString());
        card.setSummary(row.summary);
        EXPECT_FALSE(card.isHidden());
        EXPECT_EQ(card.uploading()->text(), row.uploading);
        // The second label is for a waiting count beside an uploading one. With nothing uploading,
        // the waiting count moves into the first label, as in "3 waiting", and the second is
        // hidden.
        EXPECT_EQ(card.waiting()->isHidden(), !row.waiting.has_value());
        if (row.waiting)
            EXPECT_EQ(card.waiting()->text(), *row.waiting);
        EXPECT_EQ(card.accessibilityLabel(), row.label);
        EXPECT_EQ(card.note()->text(), row.note);
        EXPECT_DOUBLE_EQ(card.ring()->fraction(), row.summary->fraction);
    }
    card.setSummary(std::nullopt);
    EXPECT_TRUE(card.isHidden());
    // Hiding is not final: the next summary brings the card back with fresh texts.
    card.setSummary(UploadsSummary{0, 1, 0, 0});
    EXPECT_FALSE(card.isHidden());
    EXPECT_EQ(card.uploading()->text(), "1 waiting");
}

// The sidebar's card keeps its one-line counts inside it at every text size: a count too
// long for the card is cut at its tail there, not run out of the card.
TEST(UploadRowTest, TheCardsCountsStayInsideItAtTheLargestTextSize)
{
    const PelloraUI::ComponentTheme theme{PelloraUI::PelloraPalette::provider(YDDesignSystem::AppTheme::light)};
    ui::Window window;
    window.setRootViewController(new ui::ViewController);
    ui::test::showWindow(&window, QSize(600, 600));
    // The parent set on the next line owns the card, so it goes with the window and is not deleted
    // here.
    auto* card = new UploadsCard(theme, [] {});
    card->setParent(window.rootViewController()->view());
    // Tells the layout walk that one-line labels may be cut at their tail, so a shortened count is
    // not reported as a fault, while a label that runs out of the card still is.
    const ui::test::LayoutWalk walk{.shortens = [](const QWidget* view) {
        const auto* label = dynamic_cast<const PelloraUI::PelloraLabel*>(view);
        return label && label->numberOfLines() == 1;
    }};
    // The text size is a setting of the whole process, not of this window, which is why the test
    // puts it back at its end.
    ui::updateSystemSettings([](ui::SystemSettings& settings) {
        settings.textSize = ui::ContentSizeCategory::accessibilityExtraExtraExtraLarge;
    });
    for (const UploadsSummary& summary : {UploadsSummary{0, 0, 1, 0}, UploadsSummary{0, 12, 0, 0}, UploadsSummary{1, 2, 0, 0.1}}) {
        card->setSummary(summary);
        // The height is asked for again with each summary, because it depends on the texts and the
        // text size; the width stays at 236, as in the popover's tests.
        ui::setFrame(card, QRectF(12, 12, 236, card->sizeThatFits(QSizeF(236, 0)).height()));
        card->show();
        runtime::test::drainEvents(5);
        const QStringList faults = PelloraUI::testing::kitLayoutFaults(card, walk);
        EXPECT_TRUE(faults.isEmpty()) << card->uploading()->text().toStdString() << ":\n" << faults.join('\n').toStdString();
    }
    // Without this the tests that run later in the same process would start at the largest size.
    ui::updateSystemSettings([](ui::SystemSettings& settings) { settings.textSize = ui::ContentSizeCategory::large; });
}

namespace {

class UploadsPopoverScreenTest : public ::testing::Test {
protected:
    // Puts up a window with the card at its lower left and opens the popover from it. The queue
    // has to be filled before the call: the card's summary is taken from it once, here, and does
    // not follow later changes.
    void open(YDDesignSystem::AppTheme look = YDDesignSystem::AppTheme::light)
    {
        theme = std::make_unique<PelloraUI::ComponentTheme>(PelloraUI::PelloraPalette::provider(look));
        window = std::make_unique<ui::Window>();
        auto* root = new ui::ViewController;
        // The dark look is set twice, in the palette our own components draw from and in the style
        // that the platform's views inherit from the root controller.
        if (look == YDDesignSystem::AppTheme::dark)
            root->setOverrideUserInterfaceStyle(ui::UserInterfaceStyle::dark);
        window->setRootViewController(root);
        ui::test::showWindow(window.get(), QSize(1440, 900));
        card = new UploadsCard(*theme, [] {});
        card->setParent(root->view());
        card->setSummary(UploadsSummary::make(uploads->state().jobs));
        // The card gets its frame before the popover is presented, since the popover is placed by
        // it.
        ui::setFrame(card, QRectF(12, 780, 236, card->sizeThatFits(QSizeF(236, 0)).height()));
        screen = presentUploadsPopover({.uploads = uploads, .library = libraryClient, .theme = *theme, .posters = nullptr},
                                       root, card);
        runtime::test::drainEvents(20);
    }

    // The window goes first, and deferred deletions are run while the theme, the queue and the
    // library still exist; the members are destroyed only after this body.
    ~UploadsPopoverScreenTest() override
    {
        window.reset();
        ui::test::drainAndDelete();
    }

    std::shared_ptr<DAVuvuvoziz::test::FakeUploadCenter> uploads = std::make_shared<DAVuvuvoziz::test::FakeUploadCenter>();
    // The library's state is sent before a screen opens, so group A already has its name "Trip" in
    // the first layout.
    std::shared_ptr<FakeLibrary> libraryClient = [] {
        auto made = std::make_shared<FakeLibrary>();
        made->subject.send(library());
        return made;
    }();
    std::unique_ptr<PelloraUI::ComponentTheme> theme;
    std::unique_ptr<ui::Window> window;
    // Owned by the root view, so it dangles once the window is reset.
    UploadsCard* card = nullptr;
    // A guarded pointer: it turns null when the popover is deleted, which lets a test ask whether
    // it is still there after it closes.
    QPointer<UploadsPopoverViewController> screen;
};

} // namespace

TEST_F(UploadsPopoverScreenTest, ItsNoteSaysTheOriginalsStayOnTheMac)
{
    uploads->setJobs({job("a1", "A", UploadPhase::uploading(10))});
    open();
    ASSERT_TRUE(screen);
    const QStringList shown = PelloraUI::testing::kitLabelTexts(screen->view());
    EXPECT_TRUE(shown.contains("Originals stay on this Mac. Tovo AI uploads a 720p copy.")) << shown.join(" | ").toStdString();
}

TEST_F(UploadsPopoverScreenTest, ProgressUpdatesInPlaceAndShapeChangesRebuild)
{
    uploads->setJobs({job("a1", "A", UploadPhase::uploading(10)), job("a2", "A", UploadPhase::queued()),
                      job("a3", "A", UploadPhase::queued()), job("a4", "A", UploadPhase::queued())});
    open();
    ASSERT_TRUE(screen);
    // Four takes make two rows: a1, which is moving, and one line for the three that wait.
    ASSERT_EQ(screen->rows().size(), 2u);
    EXPECT_EQ(screen->header()->text(), "Uploading 1 · 3 waiting");
    // The later checks count from here, so they do not depend on how many builds it took to open.
    const int built = screen->rebuilds();
    UploadRow* sending = screen->rows()[0];
    QWidget* button = sending->actionView();
    EXPECT_EQ(screen->rows()[1]->waitingWords()->text(), "3 more waiting");

    // Sending on, and one waiting take gone: the same views, new texts.
    uploads->setJobs({job("a1", "A", UploadPhase::uploading(60)), job("a2", "A", UploadPhase::queued()),
                      job("a3", "A", UploadPhase::queued())});
    runtime::test::drainEvents(10);
    // a1 is still uploading with a stop button and some takes still wait, so the shape is the
    // same. The kept pointers below prove that the row and its button are the very same objects,
    // with new values: 60 of 100 bytes is 0.6.
    EXPECT_EQ(screen->rebuilds(), built);
    EXPECT_EQ(screen->rows()[0], sending);
    EXPECT_EQ(sending->actionView(), button);
    EXPECT_DOUBLE_EQ(sending->bar()->progress(), 0.6);
    EXPECT_EQ(sending->status()->text(), "60 B of 100 B");
    EXPECT_EQ(screen->rows()[1]->waitingWords()->text(), "2 more waiting");

    // Finishing takes the stop button away: rebuilt.
    uploads->setJobs({job("a1", "A", UploadPhase::finishing()), job("a2", "A", UploadPhase::queued())});
    runtime::test::drainEvents(10);
    // One queue change gives one rebuild, although a waiting take left in the same step.
    EXPECT_EQ(screen->rebuilds(), built + 1);
    EXPECT_EQ(screen->rows()[0]->actionView(), nullptr);

    // Nothing left unfinished: the popover closes instead of staying as an empty box.
    uploads->setJobs({job("a1", "A", UploadPhase::done())});
    runtime::test::drainEvents(10);
    ui::test::drainAndDelete();
    // The popover may be deleted already or merely dismissed; either counts as closed. The next
    // line asks the same from the window's side.
    EXPECT_TRUE(!screen || !screen->presentingViewController());
    EXPECT_EQ(window->rootViewController()->presentedViewController(), nullptr);
}

// The popover hangs from the sidebar's card at the window's left edge: it stays inside
// the window, whatever part of the screen the window is on.
TEST_F(UploadsPopoverScreenTest, StaysInsideTheWindowBesideItsCard)
{
    uploads->setJobs({job("a1", "A", UploadPhase::uploading(10))});
    open();
    ASSERT_TRUE(screen);
    // With the window away from the screen's left edge there is room on the screen to the left of
    // it, so a popover kept only within the screen could still leave the window.
    window->move(200, 0);
    ui::test::drainEvents(4);
    // One point wider than the usual width, so the preferred size really changes and is not the
    // value already set.
    screen->setPreferredContentSize(QSizeF(UploadsPopoverViewController::width + 1, 300));
    ui::test::drainEvents(4);
    const QRect popup = screen->view()->window()->geometry();
    const QRect inside = window->frameGeometry();
    EXPECT_GE(popup.left(), inside.left()) << popup.left() << " left of the window at " << inside.left();
    EXPECT_LE(popup.right(), inside.right());
    EXPECT_GE(popup.top(), inside.top());
    EXPECT_LE(popup.bottom(), inside.bottom());
}

TEST_F(UploadsPopoverScreenTest, StopAsksFirstAndDecliningChangesNothing)
{
    uploads->setJobs({job("a1", "A", UploadPhase::uploading(10))});
    open();
    ASSERT_TRUE(screen);
    static_cast<ui::Control*>(screen->rows()[0]->actionView())->sendActions(ui::ControlEvent::primaryActionTriggered);
    runtime::test::drainEvents(10);
    ui::ViewController* prompt = screen->presentedViewController();
    ASSERT_NE(prompt, nullptr);
    YDPresentationUI::YDAlertView* alert = nullptr;
    // The alert view is searched for among the application's widgets, as it need not be a child of
    // the popover. The first one found is taken, so no other alert may be open.
    for (QWidget* child : QApplication::allWidgets())
        if (!alert)
            alert = dynamic_cast<YDPresentationUI::YDAlertView*>(child);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->alert().title, "Stop uploading “a1”?");
    alert->handle(alert->alert().actions.at(1)); // Cancel
    runtime::test::drainEvents(10);
    // Declining reaches neither the queue nor the list: no call was recorded and the row is still
    // there.
    EXPECT_TRUE(uploads->calls.isEmpty());
    EXPECT_EQ(screen->rows().size(), 1u);
}

TEST_F(UploadsPopoverScreenTest, GrowsWithItsContentUpTo560Points)
{
    uploads->setJobs({job("a1", "A", UploadPhase::uploading(10))});
    open();
    ASSERT_TRUE(screen);
    const QSizeF small = screen->preferredContentSize();
    EXPECT_EQ(small.width(), UploadsPopoverViewController::width);
    EXPECT_LT(small.height(), UploadsPopoverViewController::maximumHeight);

    std::vector<UploadJob> many;
    // Each take gets a group of its own, so thirty videos are listed, far more than fit, and the
    // height stops exactly at the maximum.
    for (int index = 0; index < 30; ++index)
        many.push_back(job(QStringLiteral("t%1").arg(index), QStringLiteral("V%1").arg(index), UploadPhase::uploading(index)));
    uploads->setJobs(many);
    runtime::test::drainEvents(20);
    EXPECT_EQ(screen->preferredContentSize().height(), UploadsPopoverViewController::maximumHeight);
}

// Why a take could not upload is the row's point: its status shows whole, on as many
// lines as it takes, at the default and the largest text size (where the popover, which
// keeps its width, keeps its text at the first accessibility size), as does the rest.
TEST_F(UploadsPopoverScreenTest, AFailedTakeShowsItsWholeReason)
{
    // Makes the row show its Try Again button, which leaves the reason less width to wrap in.
    uploads->retryable = {QStringLiteral("b2")};
    uploads->setJobs({job("b2", "B", UploadPhase::failed("This clip didn't upload. Try again."))});
    open();
    ASSERT_TRUE(screen);
    for (const auto size : {ui::ContentSizeCategory::large, ui::ContentSizeCategory::accessibilityExtraExtraExtraLarge}) {
        ui::updateSystemSettings([size](ui::SystemSettings& settings) { settings.textSize = size; });
        runtime::test::drainEvents(20);
        std::vector<UploadRow*> rows;
        // The rows are looked up again at each size, so the checks hold even if the change of size
        // built new ones. Hidden rows are left out.
        for (QWidget* view : screen->view()->findChildren<QWidget*>())
            if (auto* row = dynamic_cast<UploadRow*>(view); row && row->isVisibleTo(screen->view()))
                rows.push_back(row);
        ASSERT_EQ(rows.size(), 1u);
        ASSERT_TRUE(rows.front()->status());
        EXPECT_EQ(rows.front()->status()->text(), "This clip didn't upload. Try again.");
        // The reason's own label is examined first, then the whole popover, so a failure tells
        // which of the two is at fault.
        const QStringList faults = PelloraUI::testing::kitLabelFaults(rows.front()->status());
        EXPECT_TRUE(faults.isEmpty()) << "text size " << int(size) << ": " << faults.join(' ').toStdString();
        const QStringList all = PelloraUI::testing::kitLayoutFaults(screen->view()->window());
        EXPECT_TRUE(all.isEmpty()) << "text size " << int(size) << ":\n" << all.join('\n').toStdString();
    }
    ui::updateSystemSettings([](ui::SystemSettings& settings) { settings.textSize = ui::ContentSizeCategory::large; });
}

TEST_F(UploadsPopoverScreenTest, Screenshots)
{
    uploads->retryable = {QStringLiteral("b2")};
    for (const auto look : {YDDesignSystem::AppTheme::light, YDDesignSystem::AppTheme::dark}) {
        uploads->setJobs({job("a1", "A", UploadPhase::done(), 2'000'000), job("b2", "B", UploadPhase::failed("The network went away")),
                          job("a2", "A", UploadPhase::uploading(1'200'000), 3'000'000), job("a3", "A", UploadPhase::queued()),
                          job("a4", "A", UploadPhase::queued())});
        open(look);
        ASSERT_TRUE(screen);
        // The popover is a top-level window of its own, so it is grabbed apart from the card.
        QWidget* popup = screen->view()->window();
        const QString name = look == YDDesignSystem::AppTheme::dark ? "dark" : "light";
        ui::test::saveScreenshot(popup->grab().toImage(), "popover-" + name);
        ui::test::saveScreenshot(card->grab().toImage(), "card-" + name);
        // Every control of the popover and of the card it opens from can be named.
        for (QWidget* shown : {popup, card->window()}) {
            const QStringList unnamed = ui::test::unnamedControls(shown);
            EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(QLatin1Char('\n')).toStdString();
        }
        ui::test::saveScreenshot(popup->grab().toImage(), "uploads-popover-" + name + "-default-text");
        // The largest text size: every label still fits its row.
        ui::updateSystemSettings([](ui::SystemSettings& settings) {
            settings.textSize = ui::ContentSizeCategory::accessibilityExtraExtraExtraLarge;
        });
        runtime::test::drainEvents(20);
        ui::test::saveScreenshot(screen->view()->window()->grab().toImage(), "uploads-popover-" + name + "-largest-text");
        // Back to the default size before the card is pictured again, and before the next look
        // opens.
        ui::updateSystemSettings([](ui::SystemSettings& settings) { settings.textSize = ui::ContentSizeCategory::large; });
        // The card once only takes that could not upload are left: some, or all, go again.
        for (const qint64 goingAgain : {1, 2}) {
            // Two takes have failed. With 1 going again the card invites a click to try again;
            // with 2 it says that they are tried again at the next start. The note's length
            // differs, so the frame is worked out anew.
            card->setSummary(UploadsSummary{0, 0, 2, 0, goingAgain});
            ui::setFrame(card, QRectF(12, 780, 236, card->sizeThatFits(QSizeF(236, 0)).height()));
            runtime::test::drainEvents(5);
            ui::test::saveScreenshot(card->grab().toImage(), "card-failed-" + QString::number(goingAgain) + "-" + name);
        }
        // The views are gone before the next round's open replaces the theme they were made with.
        window.reset();
        ui::test::drainAndDelete();
    }
}

} // namespace uploads_popover
