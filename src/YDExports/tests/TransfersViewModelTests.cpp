// The transfers list's model: rows for uploads and exports, the actions on them, and how
// it follows both queues.

#include "YDExports/TransfersViewModel.h"
#include "YDExports/testing/FakeExportCenter.h"

#include "DAVuvuvoziz/testing/FakeUploadCenter.h"
#include "DAVuvuvoziz/uploads/ByteSize.h"
#include "platform/runtime/testing/EventLoop.h"
#include "platform/ui/parts/SystemSymbols.h"

#include <gtest/gtest.h>

#include <QLocale>

using namespace YDExports;
using DAVuvuvoziz::UploadJob;
using DAVuvuvoziz::UploadPhase;
using Action = TransferRowModel::Action;
using Tone = TransferRowModel::Tone;
using namespace std::chrono_literals;

namespace {

// Records what the model asks for and answers a question on the spot. With confirms set to false
// the callback is dropped, not kept, so that question cannot be answered later.
class Router final : public TransfersRouting {
public:
    bool confirms = true;
    std::vector<QString> asked;
    std::vector<QString> shownPhotos;
    std::vector<QUrl> revealed;
    void confirmStopUpload(const QString& title, std::function<void()> onConfirm) override
    {
        asked.push_back(title);
        if (confirms)
            onConfirm();
    }
    void confirmStopAll(std::function<void()> onConfirm) override
    {
        asked.push_back(QStringLiteral("all"));
        if (confirms)
            onConfirm();
    }
    void showPhotosItem(const QString& id) override { shownPhotos.push_back(id); }
    void revealFile(const QUrl& file) override { revealed.push_back(file); }
};

UploadJob upload(const QString& id, std::int64_t size, UploadPhase phase, std::optional<double> preparing = std::nullopt)
{
    UploadJob job;
    job.id = id;
    job.name = id + ".mov";
    job.size = size;
    job.phase = std::move(phase);
    job.preparing = preparing;
    return job;
}

// minute sets the creation time, counted from 09:00, so 5 means 09:05 and a larger number is a
// newer job.
ExportJob exportJob(const QString& id, bool edit, ExportJob::Phase phase, qint64 minute)
{
    const QDateTime at = QDateTime::fromString("2026-03-01T09:00:00Z", Qt::ISODate).addSecs(60 * minute);
    ExportJob job = edit ? ExportJob::edit(id, "e", {}, "Edit " + id, at)
                         : ExportJob::clip(id, {"clip-" + id, "take.mov", 10}, at);
    job.phase = phase;
    return job;
}

struct ModelFixture {
    std::shared_ptr<DAVuvuvoziz::test::FakeUploadCenter> uploads = std::make_shared<DAVuvuvoziz::test::FakeUploadCenter>();
    std::shared_ptr<test::FakeExportCenter> exports = std::make_shared<test::FakeExportCenter>();
    std::shared_ptr<Router> router = std::make_shared<Router>();
    std::shared_ptr<runtime::ManualClock> clock = std::make_shared<runtime::ManualClock>();
    // Declared last because members are initialised in order and this one uses the four above. It
    // sees the queues as they are now, still empty; tests that fill them later make a new model or
    // call start().
    std::shared_ptr<TransfersViewModel> model =
        TransfersViewModel::make(uploads, exports, QStringLiteral("Movies"), router, clock);
};

} // namespace

TEST(TransfersViewModelTest, UploadRowsShowEachPhase)
{
    QLocale::setDefault(QLocale::c());
    struct Case {
        const char* name;
        UploadJob job;
        std::optional<QString> note;
        bool retryable;
        QString status;
        std::optional<double> progress;
        Tone tone;
        Action action;
    };
    const QString bytes = DAVuvuvoziz::ByteSize::text(512) + " of " + DAVuvuvoziz::ByteSize::text(1024);
    // The first case has a size of 0 and expects progress 0.0, where dividing sent by size would
    // give no number. On an upload under way, a note replaces the status and turns the tone to
    // waiting but keeps the 0.5, while preparing hides the note and brings its own progress. The
    // failed jobs get cancel or retry by whether the retryable set names them. A finishing upload
    // offers no action.
    const std::vector<Case> cases = {
        {"empty file uploading", upload("a", 0, UploadPhase::uploading(0)), std::nullopt, false,
         DAVuvuvoziz::ByteSize::text(0) + " of " + DAVuvuvoziz::ByteSize::text(0), 0.0, Tone::active, Action::cancel},
        {"uploading", upload("b", 1024, UploadPhase::uploading(512)), std::nullopt, false, bytes, 0.5, Tone::active,
         Action::cancel},
        {"uploading with a note", upload("c", 1024, UploadPhase::uploading(512)), "Waiting for a connection…", false,
         "Waiting for a connection…", 0.5, Tone::waiting, Action::cancel},
        {"preparing beats a note", upload("d", 1024, UploadPhase::queued(), 0.3), "Getting the video ready…", false,
         "Preparing…", 0.3, Tone::active, Action::cancel},
        {"queued with a note", upload("e", 1024, UploadPhase::queued()), "Waiting for the clips before it…", false,
         "Waiting for the clips before it…", std::nullopt, Tone::waiting, Action::cancel},
        {"queued", upload("f", 1024, UploadPhase::queued()), std::nullopt, false, "Waiting…", std::nullopt, Tone::waiting,
         Action::cancel},
        {"finishing", upload("g", 1024, UploadPhase::finishing()), std::nullopt, false, "Finishing…", 1.0, Tone::active,
         Action::noAction},
        {"done", upload("h", 1024, UploadPhase::done()), std::nullopt, false, "Uploaded", std::nullopt, Tone::done,
         Action::finished},
        {"failed for good", upload("i", 1024, UploadPhase::failed("Gone")), std::nullopt, false, "Gone", std::nullopt,
         Tone::problem, Action::cancel},
        {"failed, retryable", upload("j", 1024, UploadPhase::failed("Try")), std::nullopt, true, "Try", std::nullopt,
         Tone::problem, Action::retry},
    };
    // One state holds the jobs of every case at once, so a note or retryable mark that reached a
    // wrong row would show.
    TransfersViewModel::State state;
    for (const auto& test : cases) {
        state.uploads.push_back(test.job);
        if (test.note)
            state.notes.insert(test.job.id, *test.note);
        if (test.retryable)
            state.retryable.insert(test.job.id);
    }
    const auto rows = state.uploadRows();
    // The sizes must match before the loop, which counts back from the end: with ten cases, case 0
    // is rows[9].
    ASSERT_EQ(rows.size(), cases.size());
    for (std::size_t index = 0; index < cases.size(); ++index) {
        const auto& test = cases[index];
        const auto& row = rows[cases.size() - 1 - index]; // newest first
        EXPECT_EQ(row.id, test.job.id) << test.name;
        EXPECT_EQ(row.status, test.status) << test.name;
        EXPECT_EQ(row.progress, test.progress) << test.name;
        EXPECT_EQ(row.tone, test.tone) << test.name;
        EXPECT_EQ(row.action, test.action) << test.name;
        EXPECT_EQ(row.symbol, "arrow.up.circle");
    }
    // Queued and uploading jobs can be stopped, listed in queue order rather than row order.
    // Upload i is not among them although its row offers cancel, because it has already failed.
    EXPECT_EQ(state.stoppableUploadIds(), (std::vector<QString>{"a", "b", "c", "d", "e", "f"}));

    // A name from a file shows its controls, not what they would make it read as.
    UploadJob spoofed = upload("k", 1, UploadPhase::queued());
    // U+202E makes the text after it run right to left, so this name would be displayed as
    // clipexe.mov. The title spells the character out instead.
    spoofed.name = QStringLiteral("clip\u202Evom.exe");
    TransfersViewModel::State named;
    named.uploads = {spoofed};
    EXPECT_EQ(named.uploadRows().front().title, QStringLiteral("clip[U+202E]vom.exe"));
}

TEST(TransfersViewModelTest, ExportRowsAreNewestFirstWithTheirActions)
{
    TransfersViewModel::State state;
    state.placeName = "Movies";
    auto photos = exportJob("photos", true, ExportJob::Phase::done, 5);
    photos.photosIdentifier = QStringLiteral("Tovo AI/Edit.mp4");
    auto plain = exportJob("plain", false, ExportJob::Phase::done, 1);
    auto paused = exportJob("paused", true, ExportJob::Phase::interrupted, 3);
    auto waiting = exportJob("waiting", true, ExportJob::Phase::interrupted, 4);
    // For an interrupted job the row shows this message in place of Paused, which the job without
    // one gets.
    waiting.message = QStringLiteral("Waiting for a connection…");
    auto lost = exportJob("lost", true, ExportJob::Phase::failed, 2);
    // Losing the project rules out a retry, so this failed job offers cancel instead.
    lost.editorsProject = ExportJob::EditorsProject::lost;
    auto rendering = exportJob("rendering", true, ExportJob::Phase::rendering, 0);
    rendering.progress = 0.5;
    // The list is not in time order: sorting by the creation minutes, 5 down to 0, gives the order
    // expected below.
    state.exports = {plain, rendering, photos, lost, paused, waiting};

    const auto rows = state.exportRows();
    std::vector<QString> order;
    for (const auto& row : rows)
        order.push_back(row.id);
    EXPECT_EQ(order, (std::vector<QString>{"photos", "waiting", "paused", "lost", "plain", "rendering"}));
    // Both this job and plain are done. This one has a Photos identifier to open, so it gets
    // saved; plain has no place recorded and gets finished.
    EXPECT_EQ(rows[0].action, Action::saved);
    EXPECT_EQ(rows[0].symbol, "wand.and.stars");
    EXPECT_FALSE(rows[0].clipId);
    EXPECT_EQ(rows[1].status, "Waiting for a connection…");
    EXPECT_EQ(rows[1].action, Action::retry);
    EXPECT_EQ(rows[2].status, "Paused");
    EXPECT_EQ(rows[2].tone, Tone::waiting);
    EXPECT_EQ(rows[3].action, Action::cancel);
    EXPECT_EQ(rows[3].tone, Tone::problem);
    EXPECT_EQ(rows[4].action, Action::finished);
    EXPECT_EQ(rows[4].symbol, "square.and.arrow.down");
    EXPECT_EQ(rows[4].clipId, "clip-plain");
    // The row carries the overall progress, not the job's own 0.5: 0.2 + 0.5 × 0.75.
    EXPECT_EQ(rows[5].progress, 0.575);
    EXPECT_EQ(rows[5].tone, Tone::active);
}

TEST(TransfersViewModelTest, EveryRowSymbolHasAPicture)
{
    // These are the names the row tests above expect; a symbol added to a row has to be added here
    // to be covered.
    for (const char* name : {"arrow.up.circle", "square.and.arrow.down", "wand.and.stars"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(ui::systemSymbolImage(QString::fromLatin1(name), 20).isNull());
    }
}

TEST(TransfersViewModelTest, StoppingAnExportIsAtOnceAndAnUploadAsksFirst)
{
    ModelFixture f;
    f.exports->list.send({exportJob("x", true, ExportJob::Phase::rendering, 0)});
    f.uploads->subject.send({{upload("u", 10, UploadPhase::uploading(1)), upload("v", 10, UploadPhase::done())}, false});
    // Made again because the model reads the queues when it is made, and the fixture's model was
    // made before these jobs were sent.
    f.model = TransfersViewModel::make(f.uploads, f.exports, "Movies", f.router, f.clock);
    const auto exportRow = f.model->state().exportRows().front();
    f.model->act(Action::cancel, exportRow);
    EXPECT_EQ(f.exports->cancelled, std::vector<QString>{"x"});
    EXPECT_TRUE(f.router->asked.empty());

    f.router->confirms = false;
    // Rows are newest first, so the last one is u, the first job sent.
    const auto uploadRow = f.model->state().uploadRows().back();
    f.model->act(Action::cancel, uploadRow);
    EXPECT_EQ(f.router->asked, std::vector<QString>{"u.mov"});
    EXPECT_TRUE(f.uploads->cancelled.empty());
    f.router->confirms = true;
    f.model->act(Action::cancel, uploadRow);
    EXPECT_EQ(f.uploads->cancelled, std::vector<QString>{"u"});

    // The job is still rendering, yet the retry is passed on: act does not weigh the action
    // against the job's phase. saved adds nothing to the retried list.
    f.model->act(Action::retry, exportRow);
    f.model->act(Action::saved, exportRow);
    EXPECT_EQ(f.exports->retried, std::vector<QString>{"x"});
    f.model->clearFinished();
    EXPECT_EQ(f.uploads->cleared + f.exports->cleared, 2);
}

TEST(TransfersViewModelTest, StopAllAsksOnlyWhenSomethingCanStopAndReadsTheQueueAgain)
{
    ModelFixture f;
    f.uploads->subject.send({{upload("done", 10, UploadPhase::done())}, false});
    f.model = TransfersViewModel::make(f.uploads, f.exports, "Movies", f.router, f.clock);
    // A done upload is nothing to stop, so no question is asked.
    f.model->stopAll();
    EXPECT_TRUE(f.router->asked.empty());

    f.uploads->subject.send({{upload("a", 10, UploadPhase::queued()), upload("b", 10, UploadPhase::uploading(2))}, false});
    f.model = TransfersViewModel::make(f.uploads, f.exports, "Movies", f.router, f.clock);
    // While the question is open "a" finishes and "c" is queued.
    f.router->confirms = false;
    f.model->stopAll();
    f.uploads->subject.send({{upload("a", 10, UploadPhase::done()), upload("b", 10, UploadPhase::uploading(2)),
                              upload("c", 10, UploadPhase::queued())},
                             false});
    f.router->confirms = true;
    // start() was not called and the clock does not move, so the model's own state need not know
    // of the change. Expecting b and c, not a and b, shows that the ids come from the queue itself
    // when the answer is yes.
    f.model->stopAll();
    EXPECT_EQ(f.uploads->cancelled, (std::vector<QString>{"b", "c"}));
}

TEST(TransfersViewModelTest, PickingASavedExportOpensWhereItWent)
{
    ModelFixture f;
    auto file = exportJob("file", false, ExportJob::Phase::done, 0);
    file.savedFile = QUrl::fromLocalFile("/home/me/Movies/Tovo AI/take.mov");
    auto photos = exportJob("photos", true, ExportJob::Phase::done, 1);
    photos.photosIdentifier = QStringLiteral("Tovo AI/Edit.mp4");
    auto neither = exportJob("neither", true, ExportJob::Phase::done, 2);
    f.exports->list.send({file, photos, neither});
    f.model = TransfersViewModel::make(f.uploads, f.exports, "Movies", f.router, f.clock);
    // Both calls are made on each row: file is revealed by either one, so its URL appears twice;
    // photos is shown by openSaved alone; neither has no place recorded and triggers nothing.
    for (const auto& row : f.model->state().exportRows()) {
        f.model->openSaved(row);
        f.model->revealSavedFile(row);
    }
    EXPECT_EQ(f.router->revealed, (std::vector<QUrl>{*file.savedFile, *file.savedFile}));
    EXPECT_EQ(f.router->shownPhotos, std::vector<QString>{"Tovo AI/Edit.mp4"});
}

TEST(TransfersViewModelTest, ABurstOfChangesIsOneUpdateWithTheLastState)
{
    ModelFixture f;
    f.uploads->notes.insert("a", "Getting the video ready…");
    f.uploads->retryable.insert("b");
    f.model->start();
    runtime::test::drainEvents();
    EXPECT_EQ(f.uploads->followed, 0); // the empty queue was followed at once: no jobs to ask about
    int exportUpdates = 0;
    // The count is set back to 0 right after subscribing, so a state delivered on subscription is
    // not counted. seen keeps the subscription alive.
    auto seen = f.model->statePublisher().sink([&](const TransfersViewModel::State&) { ++exportUpdates; });
    exportUpdates = 0;

    // Three changes to both queues with no clock step between them fall into one window.
    for (int n = 1; n <= 3; ++n) {
        f.uploads->subject.send({{upload("a", 10, UploadPhase::queued()), upload("b", 10, UploadPhase::failed("x"))}, false});
        f.exports->list.send({exportJob(QString::number(n), true, ExportJob::Phase::queued, n)});
    }
    runtime::test::drainEvents();
    // Draining the event loop alone releases nothing; the wait is on the clock.
    EXPECT_EQ(exportUpdates, 0);
    f.clock->advance(200ms);
    runtime::test::drainEvents();
    EXPECT_EQ(f.uploads->followed, 2); // one follow of the last queue, two jobs
    EXPECT_EQ(exportUpdates, 4);       // uploads, notes, retryable, then the exports
    EXPECT_EQ(f.model->state().exports.front().id, "3");
    EXPECT_EQ(f.model->state().notes.value("a"), "Getting the video ready…");
    EXPECT_TRUE(f.model->state().retryable.contains("b"));
}

// After a quiet spell the queues' next burst is one redraw too, with its last state: the
// burst's first change is not drawn on its own ahead of it.
TEST(TransfersViewModelTest, ABurstAfterAQuietSpellIsOneUpdateWithTheLastState)
{
    ModelFixture f;
    f.model->start();
    // Lets the window opened by start() run out, then a full second pass with no change, so the
    // burst below does not fall into a window already open.
    f.clock->advance(200ms);
    runtime::test::drainEvents();
    f.clock->advance(1s);
    runtime::test::drainEvents();
    std::vector<QString> shown;
    auto seen = f.model->statePublisher().sink([&](const TransfersViewModel::State& state) {
        // A state without exports is recorded as an empty string, so a redraw for another reason
        // would show up in the list too.
        shown.push_back(state.exports.empty() ? QString() : state.exports.front().id);
    });
    shown.clear();

    for (int n = 1; n <= 3; ++n)
        f.exports->list.send({exportJob(QString::number(n), true, ExportJob::Phase::queued, n)});
    // 199 ms and then 1 ms put the redraw exactly 200 ms after the burst.
    f.clock->advance(199ms);
    runtime::test::drainEvents();
    EXPECT_TRUE(shown.empty()) << "the burst's first state was drawn at once";
    f.clock->advance(1ms);
    runtime::test::drainEvents();
    EXPECT_EQ(shown, std::vector<QString>{"3"});
}
