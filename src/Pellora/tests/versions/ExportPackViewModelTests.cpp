// The export pack's model: reading the edit, the chosen videos, and the six jobs it
// queues (their titles, shapes and captions), a refusing destination and the guards.

#include "Pellora/versions/ExportPackViewModel.h"
#include "Pellora/testing/ExportFakes.h"
#include "YDExports/testing/FakeExportCenter.h"

#include "platform/runtime/testing/RunTask.h"

#include <gtest/gtest.h>

using namespace Pellora;
using namespace Pellora::testing;
using YDAutoEdits::EditorNoticeTone;
using YDVideoEditModel::EditAspect;
using YDVideoEditModel::EditClip;
using YDVideoEditModel::EditProject;
using YDVideoEditModel::ExportSettings;

namespace {

// Keeps each way out of the sheet apart, so a test can tell a finished export from a plain close
// or a move to the newer-edit screen.
class RecordingPackRouter final : public ExportPackRouting {
public:
    int closed = 0;
    int newer = 0;
    std::vector<std::pair<QString, EditorNoticeTone>> finished;
    void close() override { ++closed; }
    void finish(QString text, EditorNoticeTone tone) override { finished.emplace_back(text, tone); }
    void showNewerEdit() override { ++newer; }
};


EditProject tripProject()
{
    EditProject project;
    project.aspect = EditAspect::ratio16x9;
    // The clips last 4 - 0 and 3 - 1 seconds, so the edit is 6 seconds long. Their sources differ,
    // so a test can put one of them in the cloud and leave the other here.
    project.clips = {EditClip{.id = testUuid(1), .source = testUuid(901), .inPoint = 0, .outPoint = 4},
                     EditClip{.id = testUuid(2), .source = testUuid(902), .inPoint = 1, .outPoint = 3}};
    project.captions.look.letterSpacing = 0.05; // a look of its own, kept in every copy
    return project;
}

// Members are built in the order they are declared: the store must come before the quality that
// reads it, and the model is last so that it goes before the things its callbacks use.
struct PackFixture : ::testing::Test {
    std::shared_ptr<YDAutoEdits::test::FakeEditsClient> edits =
        std::make_shared<YDAutoEdits::test::FakeEditsClient>();
    std::shared_ptr<YDExports::test::FakeExportCenter> exports = std::make_shared<YDExports::test::FakeExportCenter>();
    std::shared_ptr<AnsweringDestination> destination = std::make_shared<AnsweringDestination>();
    std::shared_ptr<defaults::InMemoryStore> store = std::make_shared<defaults::InMemoryStore>();
    std::shared_ptr<ExportQualityModel> quality = ExportQualityModel::create(ExportQuality{store});
    std::shared_ptr<RecordingPackRouter> router = std::make_shared<RecordingPackRouter>();
    // Source ids, without braces, whose original is not on this device. The model asks through a
    // callback that looks here each time, so a test can add an id after the model is made.
    std::set<QString> cloud;
    std::shared_ptr<ExportPackViewModel> model;

    PackFixture()
    {
        YDAutoEdits::Edit trip;
        trip.id = QStringLiteral("trip");
        trip.name = QStringLiteral("Trip");
        trip.state = YDAutoEdits::EditState::ready;
        trip.document = YDAutoEdits::EditDocument{tripProject()};
        edits->documents[trip.id] = trip;
        // Saved before the count below, because the quality model reads the remembered choice when
        // the count arrives. The other way round it would still hold the default, 1080p at 30.
        ExportQuality{store}.save(ExportSettings(ExportSettings::Resolution::p2160, 24));
        quality->setTakesInCloud(0);
        model = make("trip");
    }
    // Another model for the same store, queue, router and quality. What one of them does to the
    // shared quality is seen by the others.
    std::shared_ptr<ExportPackViewModel> make(QString editId)
    {
        return ExportPackViewModel::create({.editId = editId,
                                            .edits = edits,
                                            .exports = exports,
                                            .destination = destination,
                                            .quality = quality,
                                            .cloudCopies = {.hasOriginal = [this](const QString& id) {
                                                return !cloud.contains(id);
                                            }},
                                            .router = router,
                                            .describe = [](std::exception_ptr) { return QStringLiteral("No network."); },
                                            .appName = QStringLiteral("Tovo AI")});
    }
    // Takes the method as a pointer so that load and exportPack run the same way, and returns when
    // the task is done. Without a model given it uses the fixture's own. The local pointer keeps
    // the model alive for the whole run.
    void run(runtime::Task<void> (ExportPackViewModel::*operation)(), std::shared_ptr<ExportPackViewModel> on = {},
             runtime::test::CalledFrom where = {})
    {
        auto target = on ? on : model;
        runtime::test::runTask([&] { return (target.get()->*operation)(); }, runtime::test::defaultWait, where);
    }
};

} // namespace

TEST_F(PackFixture, SixVideosQueueSixJobsInPackOrderWithTheirShapesAndCaptions)
{
    // All six are chosen from the start, before anything is read.
    EXPECT_EQ(model->state().chosen.size(), 6u);
    run(&ExportPackViewModel::load);
    EXPECT_EQ(model->state().phase, ExportPackViewModel::Phase::ready());
    EXPECT_EQ(model->state().name, "Trip");
    EXPECT_EQ(quality->state().videos.videos.size(), 6u);
    // Each video is the whole edit in another shape, so it lasts the full 4 + 2 = 6 seconds.
    EXPECT_DOUBLE_EQ(quality->state().videos.videos.front().seconds, 6);

    run(&ExportPackViewModel::exportPack);
    EXPECT_EQ(exports->titles(), (QStringList{"Trip · 9:16", "Trip · 9:16 · no captions", "Trip · 4:5",
                                                     "Trip · 4:5 · no captions", "Trip · 1:1",
                                                     "Trip · 1:1 · no captions"}));
    // Jobs and pack are matched by position, so this checks the order as well as the content. The
    // expected project is built afresh each time, so one video's shape cannot leak into the next
    // comparison.
    for (std::size_t index = 0; index < exports->queued.size(); ++index) {
        const auto& job = exports->queued[index];
        const auto& video = ExportPackVideo::all()[index];
        // The project is opened just below, so a missing one has to end the test here.
        ASSERT_TRUE(job.project);
        auto expected = tripProject();
        expected.aspect = video.aspect;
        expected.captions.enabled = video.hasCaptions;
        EXPECT_EQ(*job.project, expected); // only the shape and the captions switch differ
        EXPECT_EQ(job.editId, "trip");
        EXPECT_EQ(job.settings, ExportSettings(ExportSettings::Resolution::p2160, 24));
    }
    ASSERT_EQ(router->finished.size(), 1u);
    EXPECT_EQ(router->finished[0],
              std::pair(QStringLiteral("Saving 6 videos to Videos, one after another."), EditorNoticeTone::success));
    // Stays true once the jobs are queued. A finished sheet therefore cannot be made to queue them
    // again.
    EXPECT_TRUE(model->state().isExporting);
}

TEST_F(PackFixture, OneVideoAndTheChoiceInPackOrder)
{
    run(&ExportPackViewModel::load);
    // Turns off four of the six, leaving 4:5 without captions and 1:1 with them.
    for (const auto& video : ExportPackVideo::all())
        if (!(video == ExportPackVideo{EditAspect::ratio4x5, false}) && !(video == ExportPackVideo{EditAspect::ratio1x1, true}))
            model->toggle(video);
    model->toggle({EditAspect::ratio9x16, true});
    model->toggle({EditAspect::ratio9x16, true}); // twice: as it was
    EXPECT_EQ(model->chosenInOrder(), (std::vector<ExportPackVideo>{{EditAspect::ratio4x5, false}, {EditAspect::ratio1x1, true}}));
    // The quality model gets the new list with each toggle, without another read, so length and
    // size follow the choice.
    EXPECT_EQ(quality->state().videos.videos.front().aspect, EditAspect::ratio4x5);
    // Leaves 4:5 without captions as the only video.
    model->toggle({EditAspect::ratio1x1, true});

    // One cloud source out of two is enough for the cap: the remembered 4K at 24 is queued as
    // 720p. The second load also keeps the choice made above, as the single job shows.
    cloud.insert(testUuid(902).toString(QUuid::WithoutBraces));
    run(&ExportPackViewModel::load); // a cloud copy caps the settings
    run(&ExportPackViewModel::exportPack);
    ASSERT_EQ(exports->queued.size(), 1u);
    EXPECT_EQ(exports->queued[0].project->aspect, EditAspect::ratio4x5);
    EXPECT_FALSE(exports->queued[0].project->captions.enabled);
    EXPECT_EQ(exports->queued[0].settings.resolution, ExportSettings::Resolution::p720);
    EXPECT_EQ(router->finished.at(0).first, "Saving to Videos in the background.");
}

TEST_F(PackFixture, NothingIsQueuedWithoutAProjectAChoiceOrAUsableDestination)
{
    // No load has run, so there is no project to copy and the call ends without a word to the
    // router.
    run(&ExportPackViewModel::exportPack); // not read yet
    run(&ExportPackViewModel::load);
    for (const auto& video : ExportPackVideo::all())
        model->toggle(video);
    // An empty choice is a list that was read and holds nothing. It must not be mixed up with the
    // reading state, which has no list yet.
    EXPECT_EQ(quality->state().videos, ExportVideos::read({}));
    run(&ExportPackViewModel::exportPack); // nothing chosen
    // Both early exits come before the destination is asked, so no folder is made for an export
    // that cannot happen.
    EXPECT_EQ(destination->prepared, 0);

    model->toggle(ExportPackVideo::all().front());
    destination->usable = false;
    run(&ExportPackViewModel::exportPack);
    // The destination is asked before the first job is queued, so a refusal leaves nothing half
    // done in the queue.
    EXPECT_TRUE(exports->queued.empty());
    ASSERT_EQ(router->finished.size(), 1u);
    EXPECT_EQ(router->finished[0],
              std::pair(QStringLiteral("Couldn’t make the Tovo AI folder in Videos."), EditorNoticeTone::problem));
    run(&ExportPackViewModel::exportPack); // one export per sheet
    // A refusal uses up the sheet's one export as well: the last call never reaches the
    // destination, so the count stays at 1 and the router hears nothing more.
    EXPECT_EQ(destination->prepared, 1);
}

TEST_F(PackFixture, ReadingFailuresAndNewerDocuments)
{
    // Has a name but no ready state and no document, so the read itself succeeds and the model has
    // to turn the edit down.
    edits->documents["cutting"] = YDAutoEdits::Edit{.id = "cutting", .name = "Cutting"};
    auto cutting = make("cutting");
    run(&ExportPackViewModel::load, cutting);
    EXPECT_EQ(cutting->state().phase, ExportPackViewModel::Phase::failed("This edit can’t be exported until it’s ready."));

    // A failed read is put into words by the describe callback, which is where "No network." comes
    // from.
    edits->documentFailure = RUZadedaDUR::APIFailure::offline();
    run(&ExportPackViewModel::load);
    EXPECT_EQ(model->state().phase, ExportPackViewModel::Phase::failed("No network."));
    // The store is shared, so a failure left here would also stop the next model's read.
    edits->documentFailure.reset();

    // A copy of the ready edit in which only the id and the document change, so the result can
    // only come from the document being newer.
    auto newer = edits->documents["trip"];
    newer.id = "newer";
    newer.document = YDAutoEdits::EditDocument{PelloraCore::EditDocument::Newer{3}};
    edits->documents["newer"] = newer;
    auto fromTheFuture = make("newer");
    run(&ExportPackViewModel::load, fromTheFuture);
    EXPECT_EQ(router->newer, 1);
    // A newer document is not a failure: the router takes over, and the sheet stays as it was
    // while loading.
    EXPECT_EQ(fromTheFuture->state().phase, ExportPackViewModel::Phase::loading());
    EXPECT_EQ(quality->state().videos, ExportVideos::reading());
}
