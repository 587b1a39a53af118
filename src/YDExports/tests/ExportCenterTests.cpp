// The export center and its runs over stand-ins: scheduling, the jobs file and folder,
// cancelling, restarts, and how each way a run ends shows in the list.

#include "DAVuvuvoziz/testing/FakePhotoLibrary.h"
#include "PelloraCore/testing/FakeContinuedProcessing.h"
#include "YDExports/tests/ExportFakes.h"

#include "YDVideoEditorCore/report/VideoRendererError.h"
#include "edit-model/YDVideoEditModel/DecodingErrors.h"
#include "platform/runtime/testing/EventLoop.h"
#include "platform/runtime/testing/LogCapture.h"
#include "platform/runtime/testing/NoDescriptors.h"
#include "platform/runtime/testing/RunTask.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace YDExports;
using namespace YDExports::test;
using runtime::test::drainEvents;
using runtime::test::runUntil;
using Phase = ExportJob::Phase;
using runtime::test::LogCapture;

namespace {

const YDVideoEditModel::ExportSettings kSettings(YDVideoEditModel::ExportSettings::Resolution::p720, 30);

DAVuvuvoziz::OriginalSpec spec(const QString& clipId, const QString& name)
{
    return {clipId, name, 8};
}

QString clipId(int n) { return QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0')); }

// The job files of the folder, sorted (the folder's backup tag left out).
QStringList listing(const QString& folder)
{
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    names.removeAll(QStringLiteral("CACHEDIR.TAG"));
    names.sort();
    return names;
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

ExportJob only(const std::shared_ptr<ExportCenter>& center)
{
    const auto jobs = center->jobs();
    EXPECT_EQ(jobs.size(), 1u);
    return jobs.empty() ? ExportJob{} : jobs.front();
}

bool allEnded(const std::shared_ptr<ExportCenter>& center)
{
    for (const auto& job : center->jobs())
        if (job.isUnfinished())
            return false;
    return center->runningIds().empty();
}

} // namespace

TEST(ExportCenterTest, OneEditAndThreeClipsRunSideBySide)
{
    CenterFixture f;
    f.renderer->waits = true;
    f.originals->holdsFetches = true;
    for (int n = 1; n <= 4; ++n)
        f.original(clipId(n), QStringLiteral("take%1.mp4").arg(n));
    auto center = f.makeCenter();
    const QString first = center->exportEdit("e1", "First", YDVideoEditModel::EditProject(), kSettings);
    const QString second = center->exportEdit("e2", "Second", YDVideoEditModel::EditProject(), kSettings);
    center->exportClips({spec(clipId(1), "take1.mp4"), spec(clipId(2), "take2.mp4"), spec(clipId(3), "take3.mp4"),
                         spec(clipId(4), "take4.mp4")});
    ASSERT_TRUE(runUntil([&] { return f.renderer->gate.waiting() == 1 && f.originals->heldFetches() == 3; }));
    const auto jobs = center->jobs();
    EXPECT_EQ(center->runningIds(), (std::vector<QString>{first, jobs[2].id, jobs[3].id, jobs[4].id}));
    EXPECT_EQ(jobs[1].phase, Phase::queued);
    EXPECT_EQ(jobs[5].phase, Phase::queued);

    f.originals->release();
    f.renderer->gate.open();
    ASSERT_TRUE(runUntil([&] { return allEnded(center); }));
    for (const auto& job : center->jobs()) {
        EXPECT_EQ(job.phase, Phase::done) << job.title.toStdString();
        EXPECT_TRUE(job.savedFile);
    }
    EXPECT_EQ(f.renderer->projects.size(), 2u);
    EXPECT_EQ(f.background->begun, 6);
    EXPECT_EQ(f.background->ended, 6);
    // Each success took its files with it.
    EXPECT_TRUE(listing(f.jobsFolder()).isEmpty());
    EXPECT_TRUE(second.size() == 36);
}

TEST(ExportCenterTest, ProgressReachesTheListButNotTheFile)
{
    CenterFixture f;
    f.originals->holdsFetches = true;
    f.original(clipId(1), "take.mov");
    auto center = f.makeCenter();
    std::vector<std::vector<ExportJob>> published;
    auto subscription = center->jobsPublisher().sink([&](const std::vector<ExportJob>& jobs) { published.push_back(jobs); });
    EXPECT_EQ(published.size(), 1u); // the current list at once

    center->exportClips({});
    EXPECT_FALSE(QFileInfo::exists(f.jobsFile()));

    center->exportClips({spec(clipId(1), "take.mov")});
    ASSERT_TRUE(runUntil([&] { return only(center).progress == 0.5; }));
    const auto stored = ExportJobsFile(f.jobsFile()).load();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->front().phase, Phase::downloading);
    EXPECT_EQ(stored->front().progress, 0);

    f.originals->release();
    ASSERT_TRUE(runUntil([&] { return allEnded(center); }));
    EXPECT_EQ(ExportJobsFile(f.jobsFile()).load()->front().phase, Phase::done);
    // A clip's copy is named by the job and keeps the original's extension.
    EXPECT_EQ(f.destination->savedNames, std::vector<QString>{only(center).id + ".mov"});
    EXPECT_TRUE(QFileInfo::exists(f.originals->files.value(clipId(1)).toLocalFile()));
}

TEST(ExportCenterTest, CancelRefusesIdsThatAreNoJobIds)
{
    CenterFixture f;
    f.renderer->waits = true;
    auto center = f.makeCenter();
    const QString id = center->exportEdit("e1", "Edit", YDVideoEditModel::EditProject(), kSettings);
    ASSERT_TRUE(runUntil([&] { return f.renderer->gate.waiting() == 1; }));
    for (const QString& name : {id + ".notes", id + "x.json", id.left(8) + ".json", QStringLiteral("other.mp4")}) {
        QFile file(QDir(f.jobsFolder()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QStringList before = listing(f.jobsFolder());
    const QByteArray storedBefore = contents(f.jobsFile());
    ASSERT_TRUE(before.contains(id + ".json"));

    for (const QString& refused : {QString(), QStringLiteral("abc"), QStringLiteral("../.."), id.left(8), id.toUpper(),
                                   QStringLiteral("{") + id + QStringLiteral("}")}) {
        center->cancel(refused);
        EXPECT_EQ(listing(f.jobsFolder()), before) << refused.toStdString();
        EXPECT_EQ(center->jobs().size(), 1u);
        EXPECT_EQ(contents(f.jobsFile()), storedBefore);
    }
    EXPECT_EQ(center->runningIds(), std::vector<QString>{id});

    LogCapture log;
    center->cancel(id);
    EXPECT_TRUE(center->jobs().empty());
    QStringList left{id.left(8) + ".json", id + "x.json", "other.mp4"};
    left.sort();
    EXPECT_EQ(listing(f.jobsFolder()), left);
    EXPECT_EQ(f.renderer->gate.waiting(), 0u); // the render was cancelled
    drainEvents();
    EXPECT_EQ(log.count("failed"), 0);
    EXPECT_EQ(f.background->begun, f.background->ended);
    EXPECT_TRUE(f.backgroundTime->open.empty());
}

TEST(ExportCenterTest, ARestartPausesEditsRequeuesClipsAndDropsOldDoneJobs)
{
    CenterFixture f;
    auto job = [&](Phase phase, bool edit, qint64 hoursAgo) {
        ExportJob made = edit ? ExportJob::edit(QUuid::createUuid().toString(QUuid::WithoutBraces), "e", kSettings, "Edit",
                                                f.now.addSecs(-3600 * hoursAgo))
                              : ExportJob::clip(QUuid::createUuid().toString(QUuid::WithoutBraces),
                                                spec(clipId(1), "take.mp4"), f.now.addSecs(-3600 * hoursAgo));
        made.phase = phase;
        made.progress = 0.4;
        if (phase == Phase::rendering)
            made.removingBackgrounds = true;
        if (phase == Phase::failed)
            made.message = QStringLiteral("Something went wrong.");
        return made;
    };
    const std::vector<ExportJob> before = {job(Phase::rendering, true, 1), job(Phase::downloading, false, 1),
                                           job(Phase::done, false, 25), job(Phase::done, true, 23),
                                           job(Phase::failed, true, 24 * 7)};
    ExportJobsFile(f.jobsFile()).save(before);

    auto center = ExportCenter::make(f.dependencies());
    center->start();
    const auto jobs = center->jobs();
    ASSERT_EQ(jobs.size(), 4u);
    EXPECT_EQ(jobs[0].phase, Phase::interrupted);
    EXPECT_EQ(jobs[0].message, ExportCenter::pausedText());
    EXPECT_EQ(jobs[0].statusText("Movies"), "Paused");
    EXPECT_EQ(jobs[0].progress, 0);
    EXPECT_FALSE(jobs[0].removingBackgrounds);
    EXPECT_EQ(jobs[1].phase, Phase::queued);
    EXPECT_EQ(jobs[1].progress, 0);
    EXPECT_EQ(jobs[2].id, before[3].id);
    EXPECT_EQ(jobs[3].phase, Phase::failed);
    // The file says what the list shows: the render is paused, not running at 0 %.
    EXPECT_EQ(ExportJobsFile(f.jobsFile()).load(), jobs);
    drainEvents();
    EXPECT_TRUE(center->runningIds().empty()); // paused until the sign-in check
}

// The hidden file a killed render was writing goes with its job: at the restart that
// starts the render over, on cancel and on wipe (with any partial file no job names),
// whatever its age; one that a running render holds stays, for that render to remove.
TEST(ExportCenterTest, AKilledRendersPartialFileGoesWithItsJob)
{
    CenterFixture f;
    QDir().mkpath(f.jobsFolder());
    const auto partial = [&](const QString& base, char digit) {
        const QString path = QDir(f.jobsFolder()).filePath(QStringLiteral(".%1-%2.partial.mp4").arg(base, QString(16, QLatin1Char(digit))));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("mdat");
        return QFileInfo(path).fileName();
    };
    ExportJob killed = ExportJob::edit(QUuid::createUuid().toString(QUuid::WithoutBraces), "e1", kSettings, "Killed", f.now);
    killed.phase = Phase::rendering;
    ExportJob failed = ExportJob::edit(QUuid::createUuid().toString(QUuid::WithoutBraces), "e2", kSettings, "Failed", f.now);
    failed.phase = Phase::failed;
    ExportJobsFile(f.jobsFile()).save({killed, failed});
    const QString killedPartial = partial(killed.id, '1');
    const QString failedPartial = partial(failed.id, '2');
    const QString orphan = partial(QUuid::createUuid().toString(QUuid::WithoutBraces), '3');
    // Another destination whose name begins the same is not the job's.
    const QString longer = partial(killed.id + QStringLiteral("-copy"), '4');

    auto center = ExportCenter::make(f.dependencies());
    center->start();
    QStringList left = listing(f.jobsFolder());
    EXPECT_FALSE(left.contains(killedPartial)) << "the restarted render's old file stayed";
    EXPECT_TRUE(left.contains(failedPartial));
    EXPECT_TRUE(left.contains(orphan));
    EXPECT_TRUE(left.contains(longer));

    center->cancel(failed.id);
    EXPECT_FALSE(listing(f.jobsFolder()).contains(failedPartial));

    // A render under way holds its file locked.
    const QString running = partial(killed.id, '5');
    const int held = ::open(QFile::encodeName(QDir(f.jobsFolder()).filePath(running)).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    center->wipe();
    left = listing(f.jobsFolder());
    EXPECT_EQ(left, QStringList{running});
    ::close(held);
}

TEST(ExportCenterTest, AnUnreadableJobsFileGivesAnEmptyQueue)
{
    CenterFixture f;
    QFile file(f.jobsFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"([{"id":"","kind":{},"title":"x","phase":"queued","progress":0,"createdAt":"2026-03-01T09:30:00Z"}])");
    file.close();
    auto center = ExportCenter::make(f.dependencies());
    center->start();
    EXPECT_TRUE(center->jobs().empty());
    // Set aside, so the next save does not silently replace it.
    EXPECT_FALSE(QFileInfo::exists(f.jobsFile()));
    EXPECT_EQ(QDir(f.folder.path()).entryList({"exports.json.damaged-*"}, QDir::Files).size(), 1);
}

TEST(ExportCenterTest, EachWayARunFailsShowsInTheList)
{
    struct Case {
        const char* name;
        std::exception_ptr error;
        bool waitsForConnection;
        Phase phase;
        QString message;
    };
    const std::vector<Case> cases = {
        {"background", std::make_exception_ptr(RenderInterrupted()), true, Phase::interrupted, ExportCenter::pausedText()},
        {"offline, waiting", std::make_exception_ptr(RUZadedaDUR::APIFailure::offline()), true, Phase::interrupted,
         "Waiting for a connection…"},
        {"offline, not waiting", std::make_exception_ptr(RUZadedaDUR::APIFailure::offline()), false, Phase::failed,
         "You're offline."},
        {"caption font", std::make_exception_ptr(YDVideoEditorCore::VideoRendererError::captionFontUnavailable(QUuid::createUuid())),
         true, Phase::failed, "The captions' font didn't download. Try again."},
        {"newer edit", std::make_exception_ptr(YDVideoEditModel::NewerEditProject(2)), true, Phase::failed,
         "Update to open this edit"},
        {"anything else", std::make_exception_ptr(std::runtime_error("disk full")), true, Phase::failed,
         "Something went wrong."},
    };
    for (const auto& test : cases) {
        CenterFixture f;
        f.waitsForConnection = test.waitsForConnection;
        f.renderer->failure = test.error;
        auto center = f.makeCenter();
        const QString id = center->exportEdit("e1", "Edit", YDVideoEditModel::EditProject(), kSettings);
        ASSERT_TRUE(runUntil([&] { return allEnded(center); })) << test.name;
        const auto job = only(center);
        EXPECT_EQ(job.phase, test.phase) << test.name;
        EXPECT_EQ(job.message, test.message) << test.name;
        if (test.phase == Phase::interrupted)
            EXPECT_EQ(job.progress, 0) << test.name;
        // The project copy stays for a retry.
        EXPECT_TRUE(QFileInfo::exists(QDir(f.jobsFolder()).filePath(id + ".json"))) << test.name;
        EXPECT_EQ(ExportJobsFile(f.jobsFile()).load()->front().phase, test.phase);
    }
}

// "Couldn't export. Not enough space…": the render (or the clip's copy) made before the
// save failed goes with the failure; only the editor's project copy stays, and its retry
// renders from it and then leaves nothing either.
TEST(ExportCenterTest, AFailedExportLeavesNothingButTheCopyItsRetryRendersFrom)
{
    enum class What { editorsEdit, storedEdit, clip };
    const struct {
        const char* name;
        What what;
        bool keepsCopy;
    } cases[] = {
        {"the editor's edit", What::editorsEdit, true},
        {"an edit loaded from the library", What::storedEdit, false},
        {"a clip", What::clip, false},
    };
    for (const auto& test : cases) {
        CenterFixture f;
        f.destination->failure = std::make_exception_ptr(std::system_error(ENOSPC, std::generic_category(), "save"));
        auto center = f.makeCenter();
        QString id;
        if (test.what == What::clip) {
            f.original(clipId(1), "take.mov");
            center->exportClips({spec(clipId(1), "Take")});
            id = only(center).id;
        } else {
            std::optional<YDVideoEditModel::EditProject> project;
            if (test.what == What::editorsEdit)
                project = YDVideoEditModel::EditProject();
            id = center->exportEdit("e1", "Edit", project, kSettings);
        }
        ASSERT_TRUE(runUntil([&] { return allEnded(center); })) << test.name;
        ASSERT_EQ(only(center).phase, Phase::failed) << test.name;
        EXPECT_EQ(listing(f.jobsFolder()), test.keepsCopy ? QStringList{id + ".json"} : QStringList{}) << test.name;

        f.destination->failure = nullptr;
        center->retry(id);
        ASSERT_TRUE(runUntil([&] { return allEnded(center); })) << test.name;
        EXPECT_EQ(only(center).phase, Phase::done) << test.name;
        EXPECT_EQ(listing(f.jobsFolder()), QStringList{}) << test.name;
        EXPECT_EQ(f.projects->loaded.size(), test.what == What::storedEdit ? 2u : 0u) << test.name;
    }
}

TEST(ExportCenterTest, TheEditorsLostCopyFailsForGoodButAMissingStoredCopyIsLoadedAgain)
{
    CenterFixture f;
    f.renderer->waits = false;
    auto center = f.makeCenter();
    const QString kept = center->exportEdit("e1", "Edit", YDVideoEditModel::EditProject(), kSettings);
    QFile::remove(QDir(f.jobsFolder()).filePath(kept + ".json")); // before its run begins
    ASSERT_TRUE(runUntil([&] { return allEnded(center); }));
    auto job = only(center);
    EXPECT_EQ(job.phase, Phase::failed);
    EXPECT_EQ(job.message, "The edit as you exported it wasn't kept. Export it again from the editor.");
    EXPECT_EQ(job.editorsProject, ExportJob::EditorsProject::lost);
    EXPECT_TRUE(f.projects->loaded.empty());
    center->retry(kept);
    EXPECT_EQ(only(center).phase, Phase::failed);

    center->cancel(kept);
    const QString loaded = center->exportEdit("e2", "Stored edit", std::nullopt, kSettings);
    ASSERT_TRUE(runUntil([&] { return allEnded(center); }));
    EXPECT_EQ(only(center).phase, Phase::done);
    EXPECT_EQ(f.projects->loaded, std::vector<QString>{"e2"});
    EXPECT_FALSE(QFileInfo::exists(QDir(f.jobsFolder()).filePath(loaded + ".json")));
}

TEST(ExportCenterTest, StagesMoveTheJobAndTheNoteTellsWhatWasKept)
{
    CenterFixture f;
    f.renderer->waits = true;
    f.renderer->stages = {RenderStage::gathering(0.5), RenderStage::removingBackgrounds(0.5)};
    f.renderer->report.uncutClips = {QUuid::createUuid()};
    f.renderer->report.uncleanedAudio = {YDVideoEditorCore::AudioVariant{}};
    auto center = f.makeCenter();
    center->exportEdit("e1", "Edit", YDVideoEditModel::EditProject(), kSettings);
    ASSERT_TRUE(runUntil([&] { return f.renderer->gate.waiting() == 1; }));
    auto job = only(center);
    EXPECT_EQ(job.phase, Phase::rendering);
    EXPECT_EQ(job.removingBackgrounds, true);
    EXPECT_DOUBLE_EQ(job.overallProgress(), 0.325);
    f.renderer->gate.open();
    ASSERT_TRUE(runUntil([&] { return allEnded(center); }));
    job = only(center);
    EXPECT_EQ(job.phase, Phase::done);
    EXPECT_EQ(job.message, "Saved to Movies · some clips kept their background");
    EXPECT_EQ(f.destination->savedNames, std::vector<QString>{job.id + ".mp4"});
}

TEST(ExportCenterTest, PausingInterruptsAndOnlyResumeInterruptedStartsThemAgain)
{
    CenterFixture f;
    f.renderer->waits = true;
    auto center = f.makeCenter();
    center->exportEdit("e1", "Edit", YDVideoEditModel::EditProject(), kSettings);
    ASSERT_TRUE(runUntil([&] { return f.renderer->gate.waiting() == 1; }));
    center->pause();
    EXPECT_EQ(only(center).phase, Phase::interrupted);
    EXPECT_FALSE(only(center).message);
    EXPECT_TRUE(center->runningIds().empty());
    center->resumeInterrupted();
    EXPECT_EQ(only(center).phase, Phase::interrupted);
    center->resume();
    drainEvents();
    EXPECT_EQ(only(center).phase, Phase::interrupted);
    f.renderer->gate.open();
    center->resumeInterrupted();
    ASSERT_TRUE(runUntil([&] { return allEnded(center); }));
    EXPECT_EQ(only(center).phase, Phase::done);
    EXPECT_EQ(f.renderer->projects.size(), 2u);
}

TEST(ExportCenterTest, BackgroundTimeRunningOutPausesTheRender)
{
    CenterFixture f;
    f.renderer->waits = true;
    auto center = f.makeCenter();
    const QString id = center->exportEdit("e1", "Edit", YDVideoEditModel::EditProject(), kSettings);
    ASSERT_TRUE(runUntil([&] { return f.renderer->gate.waiting() == 1; }));
    EXPECT_EQ(f.backgroundTime->names, std::vector<QString>{"Render " + id});
    f.backgroundTime->expireAll();
    EXPECT_EQ(only(center).phase, Phase::interrupted);
    EXPECT_EQ(only(center).message, ExportCenter::pausedText());
    EXPECT_TRUE(f.backgroundTime->open.empty());
    ASSERT_TRUE(runUntil([&] { return f.background->ended == 1; }));
    EXPECT_EQ(only(center).phase, Phase::interrupted);
}

TEST(ExportCenterTest, WipeEmptiesTheQueueAndTheFolder)
{
    CenterFixture f;
    f.renderer->waits = true;
    f.renderer->failure = std::make_exception_ptr(std::runtime_error("no"));
    auto center = f.makeCenter();
    center->exportEdit("e1", "Running", YDVideoEditModel::EditProject(), kSettings);
    center->exportEdit("e2", "Queued", YDVideoEditModel::EditProject(), kSettings);
    ASSERT_TRUE(runUntil([&] { return f.renderer->gate.waiting() == 1; }));
    EXPECT_EQ(listing(f.jobsFolder()).size(), 2);
    center->wipe();
    EXPECT_TRUE(center->jobs().empty());
    EXPECT_TRUE(ExportJobsFile(f.jobsFile()).load()->empty());
    EXPECT_TRUE(listing(f.jobsFolder()).isEmpty());
    drainEvents();
    EXPECT_EQ(f.background->begun, f.background->ended);
}

// A list that could not be read at the start (no descriptors were left) is kept from
// later saves, but a wipe replaces it: the account's jobs go whatever the file held.
TEST(ExportCenterTest, AWipeReplacesAListThatCouldNotBeRead)
{
    CenterFixture f;
    f.renderer->waits = true;
    f.makeCenter()->exportEdit("e1", "Kept", YDVideoEditModel::EditProject(), kSettings);
    drainEvents();
    ASSERT_EQ(ExportJobsFile(f.jobsFile()).load()->size(), 1u);
    std::shared_ptr<ExportCenter> center;
    {
        runtime::test::NoDescriptors none;
        center = ExportCenter::make(f.dependencies());
        center->start();
    }
    EXPECT_TRUE(center->jobs().empty());
    center->wipe();
    const auto kept = ExportJobsFile(f.jobsFile()).load();
    ASSERT_TRUE(kept);
    EXPECT_TRUE(kept->empty()) << "the wipe left the unread list";
}

TEST(ExportCenterTest, AClipWhoseOriginalIsNotReturnedFailsAsNotFound)
{
    CenterFixture f;
    auto center = f.makeCenter();
    center->exportClips({spec(clipId(9), "gone.mp4")});
    ASSERT_TRUE(runUntil([&] { return allEnded(center); }));
    EXPECT_EQ(only(center).phase, Phase::failed);
    EXPECT_EQ(only(center).message, "The service said no.");
    EXPECT_TRUE(only(center).canRetry());
}

namespace {

} // namespace

TEST(ExportCenterTest, AGrantedTaskFollowsItsJobAndEndsWithIt)
{
    CenterFixture f;
    f.renderer->waits = true;
    auto scheduler = std::make_shared<PelloraCore::testing::FakeContinuedProcessing>();
    scheduler->grants = true;
    auto dependencies = f.dependencies();
    dependencies.scheduler = scheduler;
    auto center = ExportCenter::make(dependencies);
    center->start();
    center->resume();
    EXPECT_EQ(scheduler->start(QUuid::createUuid().toString(QUuid::WithoutBraces))->finishes, std::vector<bool>{false});

    const QString id = center->exportEdit("e1", "Beach", YDVideoEditModel::EditProject(), kSettings);
    ASSERT_TRUE(runUntil([&] { return f.renderer->gate.waiting() == 1; }));
    EXPECT_EQ(scheduler->requests, std::vector<QString>{id + " | Saving “Beach” | Getting the clips ready"});
    EXPECT_TRUE(f.backgroundTime->names.empty()); // the task carries it, no background time
    auto handle = scheduler->start(id);
    ASSERT_EQ(handle->updates.size(), 1u);
    EXPECT_EQ(handle->updates[0].text(), "Saving “Beach” | Rendering 50% | 0.575");

    handle->expire();
    EXPECT_EQ(handle->finishes, std::vector<bool>{false});
    EXPECT_EQ(only(center).phase, Phase::interrupted);
    EXPECT_EQ(only(center).message, ExportCenter::pausedText());

    // A paused job takes no task; queued again, it does, and the task ends with it.
    EXPECT_EQ(scheduler->start(id)->finishes, std::vector<bool>{false});
    f.renderer->gate.open();
    center->resumeInterrupted();
    auto second = scheduler->start(id);
    EXPECT_TRUE(second->finishes.empty());
    ASSERT_TRUE(runUntil([&] { return allEnded(center); }));
    EXPECT_EQ(only(center).phase, Phase::done);
    EXPECT_EQ(second->finishes, std::vector<bool>{true});
    ASSERT_FALSE(second->updates.empty());
    EXPECT_EQ(second->updates.back().text(), "Saving “Beach” | Saving to Movies | 0.95");
}

TEST(ExportCenterTest, ThePhotosDestinationMovesTheRenderAndMayGetNoIdentifier)
{
    auto library = std::make_shared<DAVuvuvoziz::test::FakePhotoLibrary>();
    library->removesSaved = true;
    auto photos = std::make_shared<PhotosDestination>(library);
    EXPECT_EQ(photos->placeName(), "Photos");
    EXPECT_FALSE(photos->keepsFiles());
    library->allowsAccess = false;
    EXPECT_FALSE(runtime::test::runTask([photos] { return photos->prepare(); }));
    EXPECT_EQ(photos->refusalText("Tovo AI"), DAVuvuvoziz::PhotoLibraryError::notAllowed("Tovo AI").userText());
    EXPECT_TRUE(library->saved.empty());

    CenterFixture f;
    auto dependencies = f.dependencies();
    dependencies.destination = photos;
    auto center = ExportCenter::make(dependencies);
    center->start();
    center->resume();
    const QString id = center->exportEdit("e1", "A title Photos never sees", YDVideoEditModel::EditProject(), kSettings);
    ASSERT_TRUE(runUntil([&] { return allEnded(center); }));
    const auto job = only(center);
    EXPECT_EQ(job.phase, Phase::done);
    EXPECT_FALSE(job.photosIdentifier);
    EXPECT_FALSE(job.savedFile);
    EXPECT_EQ(job.statusText(photos->placeName()), "Saved to Photos");
    ASSERT_EQ(library->saved.size(), 1u);
    EXPECT_EQ(library->saved[0].first.fileName(), id + ".mp4");
    EXPECT_TRUE(library->saved[0].second);
}
