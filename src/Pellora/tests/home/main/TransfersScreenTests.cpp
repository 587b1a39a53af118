// The transfers list pushed in the kit's navigation stack, offscreen, over a fake upload
// queue and export center: groups, headers and trailing controls as a table of queue
// states; the empty state; Stop All following the stoppable uploads; choosing saved
// rows (a file, a Photos item, a Photos item that cannot be read); the stop prompt; a
// poster reaching every row of its clip; screenshots light and dark.

#include "DAVuvuvoziz/testing/FakePhotoLibrary.h"
#include "Pellora/home/main/TransfersFactory.h"
#include "Pellora/home/main/TransfersRouter.h"
#include "Pellora/home/main/TransfersViewController.h"
#include "Pellora/testing/FakePosterStore.h"
#include "Pellora/tests/ScreenFakes.h"
#include "PelloraUI/lists/PelloraListCell.h"
#include "PelloraUI/lists/PelloraRowContentView.h"
#include "PelloraUI/lists/PelloraSectionHeader.h"
#include "PelloraUI/lists/PelloraSectionHeaderView.h"
#include "PelloraUI/controls/PelloraPosterView.h"
#include "PelloraUI/controls/PelloraButton.h"
#include "PelloraUI/controls/PelloraIconButton.h"
#include "PelloraUI/presentation/PelloraNavigationController.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "YDExports/testing/FakeExportCenter.h"
#include "YDPresentationUI/YDAlertPresenter.h"
#include "platform/runtime/testing/EventLoop.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/WidgetTesting.h"
#include "platform/ui/testing/input/SyntheticInput.h"

#include <QApplication>
#include <QDir>

#include <gtest/gtest.h>

using namespace Pellora;
using namespace Pellora::testing;
using DAVuvuvoziz::UploadJob;
using DAVuvuvoziz::UploadPhase;
using YDExports::ExportJob;

// Named: these test files share unity batches.
namespace transfers_screen {

namespace {

// The name comes from the id, so "u1" is shown as "U1.mov", the name the stop prompt quotes.
UploadJob upload(const QString& id, UploadPhase phase)
{
    return UploadJob{.id = id, .name = id.toUpper() + QStringLiteral(".mov"), .size = 100, .phase = std::move(phase)};
}

// `minute` sets the job's time and with it the order: a higher minute is newer and is listed
// first. The clip id is the job id with "-clip" added, which is how a save and an upload can be
// made to share a clip.
ExportJob saving(const QString& id, ExportJob::Phase phase, int minute, std::optional<QUrl> file = std::nullopt,
                 std::optional<QString> photosId = std::nullopt)
{
    ExportJob job = ExportJob::clip(id, DAVuvuvoziz::OriginalSpec{.clipId = id + QStringLiteral("-clip"),
                                                                  .name = QStringLiteral("Clip.mov"),
                                                                  .size = 100},
                                    QDateTime(QDate(2026, 3, 5), QTime(12, minute), Qt::UTC));
    job.title = QStringLiteral("Save ") + id;
    job.phase = phase;
    job.savedFile = std::move(file);
    job.photosIdentifier = std::move(photosId);
    return job;
}

// Runs the real screen over fakes that belong to the fixture. A test fills the fakes, calls
// `open()`, and reads the drawn cells back through `describe()`, `rowOf()` and `header()`. After
// any later change to the fakes it has to call `settle()` before reading again.
class TransfersScreenTest : public ::testing::Test {
protected:
    ~TransfersScreenTest() override
    {
        // Members are destroyed only after this body, so the window and any pending deletions are
        // dealt with here, while the theme and the fakes the screen uses still exist.
        window.reset();
        ui::test::drainAndDelete();
    }

    void open(YDDesignSystem::AppTheme look = YDDesignSystem::AppTheme::light)
    {
        // A test may open the screen several times. The old window has to go before the theme is
        // replaced, because its views were built with a reference to that theme.
        window.reset();
        theme = std::make_unique<YDDesignSystem::ComponentTheme>(PelloraUI::PelloraPalette::provider(look));
        auto* home = new ui::ViewController;
        navigation = new PelloraUI::PelloraNavigationController(*theme, home, true, true);
        if (look == YDDesignSystem::AppTheme::dark)
            navigation->setOverrideUserInterfaceStyle(ui::UserInterfaceStyle::dark);
        window = std::make_unique<ui::Window>();
        window->setRootViewController(navigation);
        ui::test::showWindow(window.get(), QSize(430, 800));
        // Every collaborator is a fake but the theme. `placeName` is the word that turns up in
        // "Saving to Movies" and in the text of the empty state.
        auto* made = TransfersFactory{{.uploads = uploads,
                                       .exports = exports,
                                       .photos = photos,
                                       .placeName = QStringLiteral("Movies"),
                                       .showsSavedFile = [this](QUrl file) { revealed << file.toLocalFile(); },
                                       .posters = posters,
                                       .theme = *theme,
                                       .clock = clock}}
                         .make();
        // The factory's result is cast to the concrete screen, because the tests need its
        // collection, status and toaster.
        screen = dynamic_cast<TransfersViewController*>(made);
        ASSERT_NE(screen, nullptr);
        navigation->pushViewController(made, false);
        settle();
    }
    // The clock is manual, so anything timed by it waits until it is advanced here. Events are
    // drained before the layout so that new snapshots are in place, and again after it for
    // whatever the layout itself posted.
    void settle()
    {
        clock->advance(std::chrono::milliseconds(300));
        runtime::test::drainEvents(10);
        if (screen && screen->collection())
            screen->collection()->layoutCellsNow();
        runtime::test::drainEvents(5);
    }

    // Looks the row up afresh on each call, since its position can change with every snapshot.
    // Gives null when the row isn't in the list or has no list cell at the moment, so callers
    // check before use.
    PelloraUI::PelloraRowContentView* rowOf(const QString& rowId) const
    {
        const auto path = screen->collection()->indexPath(TransfersViewController::itemId(rowId));
        if (!path)
            return nullptr;
        auto* cell = dynamic_cast<PelloraUI::PelloraListCell*>(screen->collection()->cellForItem(*path));
        return cell ? cell->rowContent() : nullptr;
    }
    // "id:trailing" for each row of a section: the icon button's label, the button's title,
    // or "check" for the check mark; "" when nothing trails.
    QString trailingOf(const QString& rowId) const
    {
        auto* content = rowOf(rowId);
        // "?" stands for a row that couldn't be found, which keeps it apart from a row that is
        // there with nothing trailing.
        if (!content)
            return QStringLiteral("?");
        // The first visible view decides. Hidden ones are passed over, and a visible view that is
        // neither kind of button counts as the check mark.
        for (QWidget* view : content->trailingViews()) {
            if (view->isHidden())
                continue;
            if (auto* icon = dynamic_cast<PelloraUI::PelloraIconButton*>(view))
                return QStringLiteral("x ") + icon->accessibilityLabel();
            if (auto* button = dynamic_cast<PelloraUI::PelloraButton*>(view))
                return button->title();
            return QStringLiteral("check");
        }
        return {};
    }
    // Gives null when the section has no header cell or the cell holds no header view, so
    // `describe()` can print "?" and a test can assert on it.
    PelloraUI::PelloraSectionHeader* header(int section) const
    {
        auto* cell = screen->collection()->headerForSection(section);
        auto* host = cell ? cell->findChild<PelloraUI::PelloraSectionHeaderView*>() : nullptr;
        return host ? host->header() : nullptr;
    }
    // "Title [button]: id=trailing, ..." per section, the footnote as "note".
    QStringList describe() const
    {
        QStringList out;
        const auto& sections = screen->collection()->snapshot().sections();
        for (int index = 0; index < int(sections.size()); ++index) {
            const auto& section = sections[index];
            // The footnote is a section of its own in the snapshot, so it is written as one word
            // and its header and rows are not read.
            if (section.identifier == TransfersViewController::noteId) {
                out << QStringLiteral("note");
                continue;
            }
            auto* head = header(index);
            QString line = head ? head->titleLabel()->text() : QStringLiteral("?");
            if (head && head->button())
                line += QStringLiteral(" [") + head->button()->title() + QLatin1Char(']');
            QStringList rows;
            for (const auto& item : section.items) {
                // The item id of an empty row id is the bare prefix, so its length is what has to
                // be cut off to get the row id back.
                const QString id = item.mid(TransfersViewController::itemId({}).size());
                rows << id + QLatin1Char('=') + trailingOf(id);
            }
            out << line + QStringLiteral(": ") + rows.join(QStringLiteral(", "));
        }
        return out;
    }
    // A failed ASSERT in here leaves only this helper, not the test that called it, so the checks
    // after the call still run.
    void tapRow(const QString& rowId)
    {
        const auto path = screen->collection()->indexPath(TransfersViewController::itemId(rowId));
        ASSERT_TRUE(path);
        auto* cell = screen->collection()->cellForItem(*path);
        ASSERT_NE(cell, nullptr);
        // The row's middle, left of its trailing control.
        ui::test::tap(cell, QPointF(cell->width() / 3, cell->height() / 2));
        runtime::test::drainEvents(10);
    }

    // The fakes are made once per test and shared with each screen it opens, so jobs, recorded
    // calls and loads carry over from one `open()` to the next.
    std::shared_ptr<DAVuvuvoziz::test::FakeUploadCenter> uploads = std::make_shared<DAVuvuvoziz::test::FakeUploadCenter>();
    std::shared_ptr<YDExports::test::FakeExportCenter> exports = std::make_shared<YDExports::test::FakeExportCenter>();
    std::shared_ptr<DAVuvuvoziz::test::FakePhotoLibrary> photos = std::make_shared<DAVuvuvoziz::test::FakePhotoLibrary>();
    std::shared_ptr<Pellora::testing::FakePosterStore> posters = std::make_shared<Pellora::testing::FakePosterStore>();
    std::shared_ptr<runtime::ManualClock> clock = std::make_shared<runtime::ManualClock>();
    std::unique_ptr<YDDesignSystem::ComponentTheme> theme;
    std::unique_ptr<ui::Window> window;
    // These two are not owned here. As QPointers they turn null when the controllers are deleted,
    // where plain pointers would dangle after the window is reset.
    QPointer<PelloraUI::PelloraNavigationController> navigation;
    QPointer<TransfersViewController> screen;
    QStringList revealed;
};

} // namespace

TEST_F(TransfersScreenTest, NothingMovingShowsOnlyTheEmptyState)
{
    open();
    EXPECT_EQ(screen->navigationItem().title, "Transfers");
    EXPECT_TRUE(screen->collection()->snapshot().sections().empty()) << "no header, no footnote";
    ASSERT_FALSE(screen->status()->isHidden());
    const auto& shown = screen->status()->shown();
    // Counted rather than searched for, so that a text shown twice fails as well.
    EXPECT_EQ(std::count(shown.begin(), shown.end(), QStringLiteral("Nothing moving")), 1);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), QStringLiteral("Uploads and saves to Movies show here while they run.")), 1);
}

TEST_F(TransfersScreenTest, GroupsHeadersAndRowControls)
{
    struct Case {
        const char* name;
        std::vector<UploadJob> uploads;
        QSet<QString> retryable;
        std::vector<ExportJob> exports;
        QStringList drawn;
    };
    const QUrl file = QUrl::fromLocalFile(QStringLiteral("/movies/Tovo AI/a.mp4"));
    // In the first case e2 comes before e1 because it is a minute newer, and uploads come before
    // saves within Done. Only e1 has a file on disk, so it offers "Show in folder", while e2 has
    // just a Photos item and gets the check mark. In the second case both u2 and u3 failed, but
    // only u2 is retryable, so u3 offers Stop; u4 is finishing and offers nothing.
    const Case cases[] = {
        {"only finished transfers: one Done group, then the footnote",
         {upload("u1", UploadPhase::done())},
         {},
         {saving("e1", ExportJob::Phase::done, 1, file), saving("e2", ExportJob::Phase::done, 2, std::nullopt, "Tovo AI/b.mp4")},
         {"Done [Clear]: u1=check, e2=check, e1=Show in folder", "note"}},
        {"running uploads stop, a failed one retries or stops, newest first",
         {upload("u1", UploadPhase::uploading(10)), upload("u2", UploadPhase::failed("Gone")),
          upload("u3", UploadPhase::failed("Refused")), upload("u4", UploadPhase::finishing())},
         {QStringLiteral("u2")},
         {},
         {"Uploading [Stop All]: u4=, u3=x Stop, u2=Retry, u1=x Stop", "note"}},
        {"a running export cancels under its place's header",
         {upload("u1", UploadPhase::queued())},
         {},
         {saving("e1", ExportJob::Phase::rendering, 1)},
         {"Uploading [Stop All]: u1=x Stop", "Saving to Movies: e1=x Cancel", "note"}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        // Set before the jobs, so the answer is already in place when the new list goes out. It is
        // assigned for every case, which also clears what the case before left behind.
        uploads->retryable = each.retryable;
        uploads->setJobs(each.uploads);
        exports->list.send(each.exports);
        // A new screen per case, so each is drawn from the state of the queue at opening and not
        // as an update of the previous case.
        open();
        EXPECT_EQ(describe(), each.drawn);
        EXPECT_TRUE(screen->status()->isHidden());
    }
}

TEST_F(TransfersScreenTest, StopAllLeavesWithTheLastStoppableUploadAndOnlyThatHeaderIsRebuilt)
{
    uploads->setJobs({upload("u1", UploadPhase::uploading(10)), upload("u2", UploadPhase::failed("Gone"))});
    exports->list.send({saving("e1", ExportJob::Phase::done, 1)});
    open();
    ASSERT_NE(header(0), nullptr);
    ASSERT_NE(header(0)->button(), nullptr);
    EXPECT_EQ(header(0)->button()->title(), "Stop All");
    // Kept only to compare addresses later: the same pointer after the update means that this
    // header wasn't rebuilt.
    PelloraUI::PelloraSectionHeader* done = header(1);

    // Only u1 changes, from uploading to finishing. That is enough to take away the button, while
    // the group and its title stay.
    uploads->setJobs({upload("u1", UploadPhase::finishing()), upload("u2", UploadPhase::failed("Gone"))});
    settle();
    ASSERT_NE(header(0), nullptr);
    EXPECT_EQ(header(0)->titleLabel()->text(), "Uploading") << "failed and finishing uploads keep the group";
    EXPECT_EQ(header(0)->button(), nullptr);
    EXPECT_EQ(header(1), done) << "the Done header stays as it was";
}

TEST_F(TransfersScreenTest, ChoosingAFinishedSaveShowsItsFileOrItsPhotosItem)
{
    const QUrl file = QUrl::fromLocalFile(QStringLiteral("/movies/Tovo AI/a.mp4"));
    // Just one of the two Photos items has a file behind it. "Tovo AI/gone.mp4" is left out on
    // purpose, so that e3 takes the path where the item can't be read.
    photos->files.insert(QStringLiteral("Tovo AI/b.mp4"), QUrl::fromLocalFile(QStringLiteral("/videos/Tovo AI/b.mp4")));
    uploads->setJobs({upload("u1", UploadPhase::done())});
    exports->list.send({saving("e1", ExportJob::Phase::done, 1, file),
                        saving("e2", ExportJob::Phase::done, 2, std::nullopt, "Tovo AI/b.mp4"),
                        saving("e3", ExportJob::Phase::done, 3, std::nullopt, "Tovo AI/gone.mp4")});
    open();

    // A row can be highlighted only if choosing it does something, so the finished save can and
    // the finished upload can't.
    EXPECT_TRUE(screen->canHighlight(TransfersViewController::itemId("e1")));
    EXPECT_FALSE(screen->canHighlight(TransfersViewController::itemId("u1")));
    tapRow("u1");
    EXPECT_TRUE(revealed.isEmpty()) << "a finished upload does nothing";
    // The Photos library isn't asked either, so the tap on an upload stops before any lookup.
    EXPECT_TRUE(photos->asked.isEmpty());

    tapRow("e1");
    EXPECT_EQ(revealed, QStringList{"/movies/Tovo AI/a.mp4"});
    tapRow("e2");
    EXPECT_EQ(revealed, (QStringList{"/movies/Tovo AI/a.mp4", "/videos/Tovo AI/b.mp4"}));

    tapRow("e3");
    // Still the two files from e1 and e2: the failed lookup reveals nothing and brings up a toast
    // instead.
    EXPECT_EQ(revealed.size(), 2);
    ASSERT_NE(screen->toaster()->showing(), nullptr);
    EXPECT_EQ(TransfersRouter::photosRefusalText(),
              "Couldn’t open it in Photos. Allow Tovo AI to see your videos in Settings › Apps › Tovo AI › Photos.");

    // The row's own button reveals the file too.
    auto* content = rowOf("e1");
    ASSERT_NE(content, nullptr);
    ASSERT_NE(content->button(), nullptr);
    ui::test::tap(content->button(), content->button()->rect().center());
    runtime::test::drainEvents(5);
    // The third entry comes from the button alone. A tap that also counted as choosing the row
    // would make it four.
    EXPECT_EQ(revealed.size(), 3);
}

// The stop must reach the queue only after the prompt is answered, so the recorded calls are
// checked on both sides of the answer.
TEST_F(TransfersScreenTest, StoppingAnUploadAsksFirst)
{
    uploads->setJobs({upload("u1", UploadPhase::uploading(10))});
    open();
    auto* content = rowOf("u1");
    ASSERT_NE(content, nullptr);
    ASSERT_NE(content->symbolButton(), nullptr);
    ui::test::tap(content->symbolButton(), content->symbolButton()->rect().center());
    runtime::test::drainEvents(10);
    ASSERT_NE(screen->presentedViewController(), nullptr);
    YDPresentationUI::YDAlertView* alert = nullptr;
    // The alert's view isn't reachable through the screen's own accessors, so it is looked for
    // among all the widgets of the application, and the first match is used.
    for (QWidget* child : QApplication::allWidgets())
        if (!alert)
            alert = dynamic_cast<YDPresentationUI::YDAlertView*>(child);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->alert().title, "Stop uploading “U1.mov”?");
    EXPECT_TRUE(uploads->calls.isEmpty());
    // The first action is the one that confirms, and it is handled directly instead of by a tap on
    // its button.
    alert->handle(alert->alert().actions.at(0));
    runtime::test::drainEvents(10);
    EXPECT_EQ(uploads->calls, QStringList{"stop u1"});
}

TEST_F(TransfersScreenTest, PlaceholderTonesComeFromTheClipId)
{
    // The tone is the hexadecimal number after the dash: "clip-ff" gives 255. An id without a
    // readable number gives 0, and "clip-zz" doesn't fall back to the row id. Only a row with no
    // clip id at all uses its own id, so "edit-1a" gives 0x1a, which is 26.
    const std::pair<std::optional<QString>, int> cases[] = {
        {QStringLiteral("clip-ff"), 255}, {QStringLiteral("clip-zz"), 0}, {QStringLiteral("x"), 0}, {std::nullopt, 0x1a}};
    for (const auto& [clipId, tone] : cases) {
        YDExports::TransferRowModel row;
        row.id = QStringLiteral("edit-1a");
        row.clipId = clipId;
        EXPECT_EQ(TransfersViewController::placeholderTone(row), tone) << clipId.value_or("none").toStdString();
    }
}

TEST_F(TransfersScreenTest, APosterReachesEveryRowOfItsClip)
{
    uploads->setJobs({upload("c1", UploadPhase::uploading(10))});
    exports->list.send({saving("e1", ExportJob::Phase::rendering, 1)});
    // The clip export's clip is "e1-clip"; make the upload that very clip.
    uploads->setJobs({upload("e1-clip", UploadPhase::uploading(10))});
    // Stored before the screen opens, so that the first request for this clip already finds an
    // image.
    posters->store(QStringLiteral("e1-clip"), Qt::red);
    open();
    // Posters may arrive after `open()` has settled, so events are drained and the cells laid out
    // once more before the images are read.
    runtime::test::drainEvents(10);
    screen->collection()->layoutCellsNow();
    // The upload's row id is the clip id itself, while the save's row "e1" only refers to that
    // clip. Both must end up with the image.
    for (const QString& id : {QStringLiteral("e1-clip"), QStringLiteral("e1")}) {
        auto* content = rowOf(id);
        ASSERT_NE(content, nullptr) << id.toStdString();
        ASSERT_NE(content->leadingPoster(), nullptr);
        EXPECT_FALSE(content->leadingPoster()->image().isNull()) << id.toStdString();
    }
    // The fake records each load under its key, so a count of 1 shows that the two rows shared a
    // single request.
    EXPECT_EQ(posters->loads.count(QStringLiteral("id e1-clip")), 1) << "one load for both rows";
}

// Draws the screen filled and empty in each theme, which gives four images, such as
// "transfers-light" and "transfers-empty-light". The images are saved and not compared, so the
// only checks that can fail here are those inside `open()`.
TEST_F(TransfersScreenTest, Screenshots)
{
    uploads->retryable = {QStringLiteral("u2")};
    for (const auto look : {YDDesignSystem::AppTheme::light, YDDesignSystem::AppTheme::dark}) {
        // Filled again on each pass, because the end of the pass before has emptied both lists.
        uploads->setJobs({upload("u1", UploadPhase::done()), upload("u2", UploadPhase::failed("The network went away")),
                          upload("u3", UploadPhase::uploading(40)), upload("u4", UploadPhase::queued())});
        exports->list.send({saving("e1", ExportJob::Phase::rendering, 1),
                            saving("e2", ExportJob::Phase::done, 2, QUrl::fromLocalFile("/movies/Tovo AI/b.mp4"))});
        open(look);
        const QString name = look == YDDesignSystem::AppTheme::light ? "light" : "dark";
        ui::test::saveScreenshot(navigation->view()->grab().toImage(), "transfers-" + name);
        uploads->setJobs({});
        exports->list.send({});
        // Opened anew so that the empty state is drawn from the start and not reached by removing
        // rows.
        open(look);
        ui::test::saveScreenshot(navigation->view()->grab().toImage(), "transfers-empty-" + name);
    }
}

} // namespace transfers_screen
