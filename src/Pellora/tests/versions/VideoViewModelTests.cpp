// The model behind a video's page: the footage line and script line as tables, following
// the library until the video goes (one leave), New Version gathering takes (limits,
// order, uploads, failures, a second press), and rename and delete with their refusals.

#include "Pellora/versions/VideoViewModel.h"
#include "Pellora/tests/ScreenFakes.h"
#include "PelloraCore/values/FailureTexts.h"
#include "platform/runtime/testing/EventLoop.h"
#include "platform/runtime/testing/RunTask.h"
#include "platform/runtime/testing/HeldBytes.h"

#include <gtest/gtest.h>

#include <cstdlib> // the C library's own macros, __GLIBC__ among them

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// The check for __has_feature is nested, since a compiler without it could not parse the inner
// condition. AddressSanitizer puts its own allocator in place of the C library's, so the test that
// measures held bytes is left out under it.
#define TOVO_UNDER_ASAN 1
#endif
#endif

using namespace Pellora;
using namespace Pellora::testing;
using DAVuvuvoziz::UploadJob;
using DAVuvuvoziz::UploadPhase;
using PelloraCore::ClipPages;
using PelloraCore::ClipScope;
using Clip = PelloraAPIContract::Components::Schemas::Clip;
using Project = VideoViewModel::Project;

namespace {

// Stands in for the screens: each request becomes one line in the log, so a test can compare both
// the calls and their order. Dialogs are not answered here; their callbacks are kept for the test
// to run when it wants the user's answer.
class RecordingVideoRouter final : public VideoRouting {
public:
    void askName(QString title, QString text, std::function<void(QString)> submit) override
    {
        log << QStringLiteral("askName %1 %2").arg(title, text);
        // The parameter has the member's name, so this-> is what reaches the member. A later
        // prompt replaces the stored callback, so submit belongs to the latest one.
        this->submit = std::move(submit);
    }
    void confirm(QString title, QString message, QString action, std::function<void()> run) override
    {
        log << QStringLiteral("confirm %1|%2|%3").arg(title, message, action);
        this->run = std::move(run);
    }
    void editScript(Project video) override { log << QStringLiteral("editScript %1").arg(video.id); }
    void openTakes(QString videoId) override { log << QStringLiteral("openTakes %1").arg(videoId); }
    void autoEdit(std::vector<QString> clipIds, std::optional<QString> videoId) override
    {
        // The log line carries just the video id, or "-" when there is none. The clip ids go to
        // edits, where their exact order can be compared.
        log << QStringLiteral("autoEdit %1").arg(videoId.value_or("-"));
        edits.push_back(std::move(clipIds));
    }
    void addFootage(Project video) override { log << QStringLiteral("addFootage %1").arg(video.id); }
    void leave() override { log << QStringLiteral("leave"); }

    QStringList log;
    std::vector<std::vector<QString>> edits;
    std::function<void(QString)> submit;
    std::function<void()> run;
};

// The name is the same "Trip" for any id, so tests that expect "Trip" in a title or state rely on
// this helper.
Project video(const QString& id, std::int64_t clipCount, std::optional<QString> script = std::nullopt)
{
    Project project;
    project.id = id;
    project.name = QStringLiteral("Trip");
    project.clipCount = clipCount;
    project.script = std::move(script);
    return project;
}

// The group id ties an upload to a video; without one the job belongs to no video and must not be
// counted for any.
UploadJob pageJob(const QString& id, std::optional<QString> groupId, UploadPhase phase)
{
    return UploadJob{.id = id, .name = id, .size = 100, .groupId = std::move(groupId), .phase = std::move(phase)};
}

// The clip is ready and belongs to "v", the video that the fixture's model is made for.
Clip pageClip(const QString& id)
{
    Clip made;
    made.id = id;
    made.name = id;
    made.projectId = QStringLiteral("v");
    made.state = Clip::StatePayload::ready;
    return made;
}

std::vector<QString> ids(const QString& prefix, int from, int to) // from..to inclusive, descending when from > to
{
    std::vector<QString> result;
    // The direction is decided by comparing the two ends on every step: ids("c", 50, 1) counts
    // down from c50 to c1, ids("c", 1, 60) counts up, and equal ends give one id.
    for (int i = from; from <= to ? i <= to : i >= to; from <= to ? ++i : --i)
        result.push_back(prefix + QString::number(i));
    return result;
}

// GoogleTest builds a new fixture for each test, so logs, reads and library calls start out empty.
// The model and the test share the same fakes, which lets a test change what the model follows and
// then read what it asked for.
class VideoViewModelTest : public ::testing::Test {
protected:
    // Starts the model and drains the loop, so the state already reflects whatever was put in the
    // fakes before this call. Tests that need a late arrival change the fakes afterwards.
    std::shared_ptr<VideoViewModel> make()
    {
        auto model = VideoViewModel::create(QStringLiteral("v"), {.library = library, .clips = clips, .uploads = uploads,
                                                                  .router = router});
        model->start();
        runtime::test::drainEvents();
        return model;
    }
    void setVideos(std::vector<Project> projects)
    {
        // Works on a copy of the current state and replaces just the projects, so the rest of the
        // library's state is sent on unchanged. The drain means the model has seen the new list
        // when this returns.
        LibraryState state = library->state();
        state.projects = std::move(projects);
        library->subject.send(state);
        runtime::test::drainEvents();
    }
    // Unlike setVideos this doesn't drain, so a test decides when a waiting gathering gets to see
    // the pages.
    void setClips(const std::vector<QString>& clipIds, ClipPages::Phase phase = ClipPages::Phase::loaded())
    {
        ClipPages pages{.phase = phase};
        for (const auto& id : clipIds)
            pages.clips.push_back(pageClip(id));
        // The scope is the key under which the fake holds the pages, so it has to match the one
        // the model reads for "v".
        clips->set(ClipScope{.projectId = QStringLiteral("v")}, pages);
    }

    std::shared_ptr<FakeLibrary> library = std::make_shared<FakeLibrary>();
    std::shared_ptr<FakeClipsStore> clips = std::make_shared<FakeClipsStore>();
    std::shared_ptr<DAVuvuvoziz::test::FakeUploadCenter> uploads = std::make_shared<DAVuvuvoziz::test::FakeUploadCenter>();
    std::shared_ptr<RecordingVideoRouter> router = std::make_shared<RecordingVideoRouter>();
};

} // namespace

TEST(VideoViewModelTexts, FootageLineAndFirstScriptLine)
{
    struct FootageCase {
        qint64 clips, uploading;
        const char* text;
    };
    // A part with a zero count is left out along with its separator: 3 and 2 give both parts, 0
    // and 1 just "1 uploading". One clip takes the singular, and negative counts read like zero.
    for (const auto& c : {FootageCase{3, 2, "3 clips · 2 uploading"}, FootageCase{1, 0, "1 clip"},
                          FootageCase{0, 1, "1 uploading"}, FootageCase{0, 0, "No clips yet"},
                          FootageCase{-1, -1, "No clips yet"}})
        EXPECT_EQ(VideoViewModel::footageText(c.clips, c.uploading), QString::fromUtf8(c.text)) << c.clips << c.uploading;

    struct ScriptCase {
        std::optional<QString> script;
        std::optional<QString> line;
    };
    // A script without a line to show gives no value at all, not an empty string. The line and
    // paragraph separators, vertical tab, form feed and U+0085 each end a line, so in the fifth
    // case the blank lines are skipped and " first" is trimmed to "first".
    const ScriptCase scripts[] = {
        {std::nullopt, std::nullopt},
        {QStringLiteral(""), std::nullopt},
        {QStringLiteral(" \t\n   \r\n"), std::nullopt},
        {QStringLiteral("\n  \n\t Hook me in \t\nsecond"), QStringLiteral("Hook me in")},
        {QStringLiteral("\u2028\u2029\x0B\x0C\u0085 first"), QStringLiteral("first")},
        // Only spaces and tabs are trimmed from a line.
        {QStringLiteral("\u00A0line"), QStringLiteral("\u00A0line")},
    };
    for (const auto& c : scripts)
        EXPECT_EQ(VideoViewModel::firstScriptLine(c.script), c.line) << c.script.value_or("(none)").toStdString();
}

TEST(VideoViewModelTexts, OnlyOpenUploadsOfTheVideoCount)
{
    LibraryState library;
    library.projects = {video("v", 3, "  \nFirst line")};
    // Jobs a, b and c are uploading, queued and finishing, which gives the three open ones for
    // "v". The failed d, the done e, f of another video and g without a group are all left out.
    const std::vector<UploadJob> jobs{pageJob("a", "v", UploadPhase::uploading(5)), pageJob("b", "v", UploadPhase::queued()),
                                      pageJob("c", "v", UploadPhase::finishing()), pageJob("d", "v", UploadPhase::failed("x")),
                                      pageJob("e", "v", UploadPhase::done()),      pageJob("f", "other", UploadPhase::queued()),
                                      pageJob("g", std::nullopt, UploadPhase::queued())};
    const auto state = VideoViewModel::makeState("v", library, jobs, false);
    // The script begins with a blank line, so the line shown is its second one. The comparison
    // covers the whole state, so a field given a wrong value fails here even if the footage text
    // is right.
    EXPECT_EQ(state, (VideoViewModel::State{.name = "Trip", .footage = QString::fromUtf8("3 clips · 3 uploading"),
                                            .scriptLine = "First line", .hasFootage = true, .takes = 3,
                                            .uploadingTakes = 3, .isGathering = false}));

    // Failed and done uploads give no footage; a missing video shows "" and its uploads.
    const auto ended = VideoViewModel::makeState("v", LibraryState{}, {jobs[3], jobs[4]}, true);
    // The fields left out of this expected state stand at their defaults, so no script line and no
    // takes are expected. The gathering flag is just the last argument passed through.
    EXPECT_EQ(ended, (VideoViewModel::State{.name = "", .footage = "No clips yet", .hasFootage = false, .isGathering = true}));
    EXPECT_EQ(VideoViewModel::makeState("v", LibraryState{}, {jobs[1]}, false).footage, QStringLiteral("1 uploading"));
}

TEST(TakesGatheringIds, KeepsFiftyNewestClipsReversedThenOpenUploads)
{
    // The list runs newest first, as in the store's pages, so c1 is the newest and c60 the oldest.
    std::vector<Clip> sixty;
    for (const auto& id : ids("c", 1, 60))
        sixty.push_back(pageClip(id));
    // The first fifty, c1 to c50, are kept and then turned round, so the takes run from the oldest
    // kept clip to the newest; c51 to c60 fall away.
    EXPECT_EQ(TakesGathering::takeIds(sixty, {}, "v"), ids("c", 50, 1));

    const std::vector<Clip> fifty(sixty.begin(), sixty.begin() + 50);
    const std::vector<UploadJob> jobs{pageJob("u1", "v", UploadPhase::queued()), pageJob("c7", "v", UploadPhase::uploading(1)),
                                      pageJob("u2", "v", UploadPhase::finishing()), pageJob("x", "v", UploadPhase::failed("no")),
                                      pageJob("u3", "v", UploadPhase::uploading(3)), pageJob("y", "w", UploadPhase::queued())};
    // The limit of fifty covers clips and uploads together. Fifty clips and three new uploads make
    // 53, so the three oldest at the front, c50, c49 and c48, go and c47 to c1 stay. Uploads keep
    // their own order at the end, and x (failed) and y (another video) are not taken.
    auto expected = ids("c", 47, 1);
    expected.insert(expected.end(), {"u1", "u2", "u3"});
    EXPECT_EQ(TakesGathering::takeIds(fifty, jobs, "v"), expected) << "the first 3 of 53 are dropped, c7 is not added twice";
}

TEST_F(VideoViewModelTest, FollowsTheLibraryAndLeavesOnceWhenTheVideoGoes)
{
    // A page opened before the library holds its video waits and never leaves for it.
    uploads->setJobs({pageJob("u1", "v", UploadPhase::queued())});
    auto model = make();
    EXPECT_EQ(model->state().name, QString());
    EXPECT_EQ(model->state().footage, QStringLiteral("1 uploading"));
    // A library without the video is not a reason to leave until the video has been seen once;
    // otherwise a page opened during loading would close at once.
    setVideos({});
    EXPECT_TRUE(router->log.isEmpty());

    setVideos({video("v", 2)});
    EXPECT_EQ(model->state().name, QStringLiteral("Trip"));
    EXPECT_EQ(model->state().footage, QString::fromUtf8("2 clips · 1 uploading"));

    // Two updates in a row lack the video, so a model that left on every such update would log
    // "leave" twice.
    setVideos({});
    setVideos({video("other", 0)});
    EXPECT_EQ(router->log, QStringList{"leave"});
    EXPECT_EQ(model->state().name, QStringLiteral("Trip")) << "the state keeps its last value";
}

#if defined(__GLIBC__) && !defined(TOVO_UNDER_ASAN)
// A page over a library of many videos holds the library's own state as its uploads
// move on, not a copy of every video kept by the step that joins the two.
TEST_F(VideoViewModelTest, FollowsALargeLibraryWithoutACopyOfIt)
{
    constexpr int kVideos = 10'000;
    std::vector<Project> many;
    many.reserve(kVideos);
    for (int i = 0; i < kVideos; ++i)
        many.push_back(video(QStringLiteral("other%1").arg(i), 1));
    // The video followed is the last of 10,001, so the model has to find it among all the others.
    many.push_back(video("v", 2));
    setVideos(std::move(many));
    // Counts just the Project structs themselves, not the heap text their strings hold, so a real
    // copy would weigh at least this much.
    const std::size_t copy = kVideos * sizeof(Project);
    // Measured after the library holds its list and before the model exists, so the library's own
    // memory is part of the baseline and what the model keeps is not.
    const std::size_t before = runtime::test::heldBytes();
    auto model = make();
    // Each progress change makes the model join uploads and library again, which is when a step
    // that stored the list by value would be holding a second one.
    for (int percent : {10, 50, 90}) {
        uploads->setJobs({pageJob("u1", "v", UploadPhase::uploading(percent))});
        runtime::test::drainEvents();
    }
    EXPECT_EQ(model->state().footage, QString::fromUtf8("2 clips · 1 uploading"));
    // The bound leaves a quarter of one copy for the model's own state and allocator noise: 2,500
    // structs' worth, far below the 10,000 that a held copy would add.
    EXPECT_LT(runtime::test::heldBytes(), before + copy / 4) << "a copy of the library's videos is " << copy << " bytes";
}
#endif

TEST_F(VideoViewModelTest, NewVersionGathersTakesOnceOrAddsFootage)
{
    // No footage: the file intake at once, nothing read.
    setVideos({video("v", 0)});
    auto model = make();
    model->newVersion();
    EXPECT_EQ(router->log, QStringList{"addFootage v"});
    EXPECT_TRUE(clips->reads.empty());

    // The pages arrive after the read; a second press while gathering does nothing.
    router->log.clear();
    setVideos({video("v", 2)});
    uploads->setJobs({pageJob("u1", "v", UploadPhase::uploading(10))});
    // The pages already hold both clips but are still loading, so the gathering must wait for the
    // phase to change and not settle for the clips it can see.
    setClips({"c2", "c1"}, ClipPages::Phase::loading());
    // The event loop isn't run between the two presses, so the gathering flag must already be set
    // when the first call returns.
    model->newVersion();
    model->newVersion();
    EXPECT_TRUE(model->state().isGathering);
    runtime::test::drainEvents();
    EXPECT_TRUE(router->edits.empty()) << "still loading";
    setClips({"c2", "c1"});
    runtime::test::drainEvents();
    EXPECT_FALSE(model->state().isGathering);
    EXPECT_EQ(router->log, QStringList{"autoEdit v"});
    // The store lists c2 before c1, newest first; the takes come out reversed as c1, c2, and the
    // open upload u1 follows them.
    EXPECT_EQ(router->edits, (std::vector<std::vector<QString>>{{"c1", "c2", "u1"}}));
    // This counts reads over the whole test: the press without footage made none and the two later
    // presses share one.
    EXPECT_EQ(clips->reads.size(), 1u);
}

TEST_F(VideoViewModelTest, NewVersionWithoutTakesShowsThePagesFailureOrAddsFootage)
{
    // The count of 4 makes the model believe there is footage, so it starts a gathering; a count
    // of 0 would go straight to adding footage and leave the pages unread.
    setVideos({video("v", 4)}); // counted in the library, but the pages hold none
    auto model = make();
    std::vector<QString> notices;
    auto token = model->notices().sink([&](const QString& text) { notices.push_back(text); });

    // The pages failed and hold no clips, so their own message is shown as the notice and the
    // router isn't asked for anything.
    setClips({}, ClipPages::Phase::failed("Couldn't load"));
    model->newVersion();
    runtime::test::drainEvents();
    EXPECT_EQ(notices, std::vector<QString>{"Couldn't load"});
    EXPECT_TRUE(router->log.isEmpty());

    // Failed pages that still hold clips open the sheet anyway.
    setClips({"c1"}, ClipPages::Phase::failed("Couldn't load"));
    // A second press must work after the first one failed, so a failure has to end the gathering
    // as well.
    model->newVersion();
    runtime::test::drainEvents();
    EXPECT_EQ(router->edits, (std::vector<std::vector<QString>>{{"c1"}}));

    router->log.clear();
    // Loaded but empty pages are no failure, so the press falls back to adding footage, just as
    // for a video with a count of zero.
    setClips({});
    model->newVersion();
    runtime::test::drainEvents();
    EXPECT_EQ(router->log, QStringList{"addFootage v"});
}

TEST_F(VideoViewModelTest, AGatheringThatOutlivesItsModelChangesNothing)
{
    setVideos({video("v", 1)});
    setClips({"c1"}, ClipPages::Phase::loading());
    auto model = make();
    model->newVersion();
    // Lets the gathering get under way and wait on the loading pages before the model is dropped.
    runtime::test::drainEvents();
    // Gives up the test's reference while the gathering still waits. The loaded pages that follow
    // would normally open the edit, so an empty log shows that the late result goes nowhere.
    model.reset();
    setClips({"c1"});
    runtime::test::drainEvents();
    EXPECT_TRUE(router->log.isEmpty());
}

TEST_F(VideoViewModelTest, RenameAndDeleteGoThroughTheirDialogsAndReportRefusals)
{
    setVideos({video("v", 1)});
    auto model = make();
    std::vector<QString> notices;
    auto token = model->notices().sink([&](const QString& text) { notices.push_back(text); });

    model->rename();
    ASSERT_EQ(router->log, QStringList{"askName Rename Video Trip"});
    // Plays the user's answer. Until this call the library has not been asked for anything, since
    // rename just opens the prompt with the current name.
    router->submit(QStringLiteral("  New name "));
    runtime::test::drainEvents();
    // One space is the fake's separator and two were typed in front, which makes three before
    // "New", and the trailing space stays too. The model therefore doesn't trim the name.
    EXPECT_EQ(library->calls, QStringList{"rename v   New name "}) << "the name goes as typed";
    EXPECT_TRUE(notices.empty());

    model->deleteVideo();
    EXPECT_EQ(router->log.last(), QString::fromUtf8("confirm Delete “Trip”?|Its takes stay in All Footage, and its "
                                                    "versions in Edits.|Delete"));
    // The refusal is set after the dialog is asked for and before it is confirmed, so it meets the
    // delete request itself, which is sent only when run is called.
    library->refusal = APIFailure::offline();
    router->run();
    runtime::test::drainEvents();
    EXPECT_EQ(library->calls.last(), QStringLiteral("delete v"));
    // The thrown failure reaches the page as its user text through the notices; the earlier rename
    // succeeded and added none, so there is exactly one.
    EXPECT_EQ(notices, std::vector<QString>{PelloraCore::message(APIFailure::offline())});

    // Without the video nothing is asked.
    router->log.clear();
    setVideos({});
    model->rename();
    model->deleteVideo();
    model->newVersion();
    // The one "leave" comes from the video going. The three calls after it add nothing, although
    // the state still shows the last name, so they must look for the video itself and not trust
    // the state.
    EXPECT_EQ(router->log, QStringList{"leave"});
}
