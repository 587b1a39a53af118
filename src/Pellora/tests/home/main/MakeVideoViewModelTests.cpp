// The "New Video" sheet's model over small fakes: the tiles of the library's takes, the
// source switch and its one read, picks against the limit of 50, the three ways of making
// the video (names, folder, uploads queued into it, the clip ids handed on, the version's
// answers), a failed create that leaves the picks, and the preview's items.

#include "Pellora/home/main/MakeVideoViewModel.h"
#include "Pellora/tests/ScreenFakes.h"
#include "Pellora/testing/FakeVersions.h"
#include "PelloraCore/testing/FakeFirstLines.h"
#include "PelloraCore/testing/FakeFootageAPI.h"
#include "PelloraCore/values/FailureTexts.h"
#include "platform/runtime/testing/RunTask.h"

#include <gtest/gtest.h>

using namespace Pellora;
using namespace Pellora::testing;
using PelloraCore::ClipPages;
using PelloraCore::ClipScope;
using Clip = MakeVideoViewModel::Clip;
using Making = MakeVideoViewModel::Making;
using Source = MakeVideoViewModel::Source;

namespace {

// The name is the id in upper case, so "a" becomes "A" and a test can tell a shown name from an
// id. Despite the function's name, the last argument can give another state; the tile test uses it
// for a take still uploading. An empty duration stands for a take whose length is not known.
Clip readyClip(const QString& id, std::optional<double> duration = 5, std::optional<QString> video = std::nullopt,
               Clip::StatePayload state = Clip::StatePayload::ready)
{
    Clip clip;
    clip.id = id;
    clip.name = id.toUpper();
    clip.projectId = std::move(video);
    clip.durationSeconds = duration;
    clip.state = state;
    return clip;
}

// The same name goes into the file path, the suggested name and the second argument. The making
// tests find it again in the upload log, as in "enqueue p0 into video-3", and in the clip id
// "upload-p0".
std::shared_ptr<DAVuvuvoziz::PickedVideo> photo(const QString& name)
{
    return std::make_shared<DAVuvuvoziz::PhotoPickerVideo>(
        DAVuvuvoziz::PhotoPickerVideo::Provider{.file = QStringLiteral("/videos/") + name + ".mov", .suggestedName = name},
        name);
}

// Names run from p0 to p(count - 1), so no two photos in a list share one. A count of 0 gives an
// empty list.
std::vector<std::shared_ptr<DAVuvuvoziz::PickedVideo>> somePhotos(int count)
{
    std::vector<std::shared_ptr<DAVuvuvoziz::PickedVideo>> all;
    for (int index = 0; index < count; ++index)
        all.push_back(photo(QStringLiteral("p%1").arg(index)));
    return all;
}

// Each route adds one line to a single log, in the order of the calls. Comparing the whole log
// with a list therefore also fails on a route too many or in the wrong order.
class RecordingMakeRouter final : public MakeVideoRouting {
public:
    void close() override { log << QStringLiteral("close"); }
    // The log gets only the word "preview"; the items, the index and the callbacks are kept in
    // fields, so a test can check them and call the callbacks later as the preview screen would.
    void preview(std::vector<PreviewItem> items, int index, Links links, std::function<bool(QString)> isPicked,
                 std::function<void(QString)> pickTake) override
    {
        previewed = std::move(items);
        previewIndex = index;
        // Three parameters share their names with members, so this-> is needed on the left;
        // without it the move would go from the parameter to itself and the member would stay
        // empty.
        this->isPicked = std::move(isPicked);
        this->pickTake = std::move(pickTake);
        this->links = std::move(links);
        log << QStringLiteral("preview");
    }
    void film(const QString& videoId) override { log << QStringLiteral("film ") + videoId; }
    void autoEdit(const QString& videoId, std::vector<QString> clipIds) override
    {
        // The ids are joined in the order they arrive, which lets one string check both the set
        // and the order: "autoEdit video-1 c,a" is not the same as "autoEdit video-1 a,c".
        log << QStringLiteral("autoEdit %1 %2").arg(videoId, QStringList(clipIds.begin(), clipIds.end()).join(','));
    }
    void openEditor(const QString& videoId, const QString& editId) override
    {
        log << QStringLiteral("openEditor %1 %2").arg(videoId, editId);
    }
    void showNotice(const QString& videoId, const MakeVideoNotice& notice) override
    {
        // A notice with a wait is logged by the wait's message and its text is left out; the text
        // counts only when there is no wait.
        log << QStringLiteral("notice %1 %2").arg(videoId, notice.wait ? notice.wait->message() : notice.text);
    }

    QStringList log;
    std::vector<PreviewItem> previewed;
    // Starts at -1, which no tile has as its index, so an index of 0 can only come from a preview
    // call.
    int previewIndex = -1;
    Links links;
    std::function<bool(QString)> isPicked;
    std::function<void(QString)> pickTake;
};

// GoogleTest builds a new fixture for each test, so the fakes start fresh there. Cases looped
// inside one test share them, which is why those loops clear logs and resend state by hand.
class MakeVideoModelTest : public ::testing::Test {
protected:
    // The making tests rely on this: they expect a create to end in a video id such as "video-1".
    // The failed create is set up separately, through the library's refusal.
    void SetUp() override { library->makesProjects = true; }

    std::shared_ptr<MakeVideoViewModel> make(std::optional<QString> folderId = std::nullopt)
    {
        // The clock is fixed at 5 March 2026, noon UTC, because the new video's name carries the
        // date: "Video · Mar 5". Haptics go to an empty function. The fakes are passed as shared
        // pointers, so a test drives the same objects the model holds.
        auto model = MakeVideoViewModel::create(
            std::move(folderId), {.library = library,
                                  .clips = clips,
                                  .uploads = uploads,
                                  .firstLines = lines,
                                  .footage = footage,
                                  .versions = versions,
                                  .router = router,
                                  .now = [] { return QDateTime(QDate(2026, 3, 5), QTime(12, 0), Qt::UTC); },
                                  .play = [](PelloraUI::PelloraHaptic) {}});
        model->start();
        // The token is stored in the fixture to keep the subscription for the rest of the test.
        // Models made in one test all add to the same notices list.
        tokens.push_back(model->notices().sink([this](const QString& text) { notices << text; }));
        // Runs what start() queued, so a caller can read the model's state straight after make()
        // without draining first.
        runtime::test::drainEvents();
        return model;
    }
    // Replaces the whole list of the "all" scope and marks it loaded. It works before make(), when
    // the model finds the pages already there, and after it, when the model has to follow the
    // change; the drain covers the second case.
    void setFootage(std::vector<Clip> all)
    {
        clips->set(ClipScope::all(), ClipPages{.clips = std::move(all), .phase = ClipPages::Phase::loaded()});
        runtime::test::drainEvents();
    }
    // Sends a whole new library state, so earlier videos are gone afterwards. The "old-" prefix
    // keeps these ids apart from those of created videos, such as "video-3". There is no drain
    // here, so call it before make() or drain afterwards.
    void setVideos(QStringList names)
    {
        LibraryState state;
        for (const auto& name : names) {
            LibraryClientProtocol::Project project;
            project.id = QStringLiteral("old-") + name;
            project.name = name;
            state.projects.push_back(project);
        }
        library->subject.send(state);
    }
    // `count` ready takes c0, c1, ... in the library.
    void setManyTakes(int count)
    {
        // The number in the id is also the position in the list, so a test can look up c3 as
        // tiles[3].
        std::vector<Clip> all;
        for (int index = 0; index < count; ++index)
            all.push_back(readyClip(QStringLiteral("c%1").arg(index)));
        setFootage(std::move(all));
    }

    std::shared_ptr<FakeLibrary> library = std::make_shared<FakeLibrary>();
    std::shared_ptr<FakeClipsStore> clips = std::make_shared<FakeClipsStore>();
    std::shared_ptr<DAVuvuvoziz::test::FakeUploadCenter> uploads = std::make_shared<DAVuvuvoziz::test::FakeUploadCenter>();
    std::shared_ptr<PelloraCore::testing::FakeFirstLines> lines = std::make_shared<PelloraCore::testing::FakeFirstLines>();
    std::shared_ptr<PelloraCore::testing::FakeFootageAPI> footage = std::make_shared<PelloraCore::testing::FakeFootageAPI>();
    std::shared_ptr<FakeVersions> versions = std::make_shared<FakeVersions>();
    std::shared_ptr<RecordingMakeRouter> router = std::make_shared<RecordingMakeRouter>();
    QStringList notices;
    // Declared after notices and so destroyed before it: the subscriptions that write to that list
    // go first.
    std::vector<runtime::AnyCancellable> tokens;
};

} // namespace

TEST_F(MakeVideoModelTest, OpensOnTheCameraRollLoadingWithNothingPicked)
{
    const auto model = make();
    // Compares the whole state with a default one, so a field that start() changes by mistake
    // shows up here. The next check is still needed, as this one would pass with any default
    // phase.
    EXPECT_EQ(model->state(), MakeVideoViewModel::State{});
    EXPECT_EQ(model->state().phase, ClipPages::Phase::loading());
}

TEST_F(MakeVideoModelTest, TilesAreTheReadyTakesWithTheirDurationAndFirstLine)
{
    struct Case {
        const char* name;
        Clip clip;
        // Empty means the take has no entry among the known lines, while an empty string means an
        // entry without words. Both must give a tile without a quote.
        std::optional<QString> line;
        QString badge; // "" for none
        std::optional<QString> quote;
    };
    // Durations are rounded to whole seconds before they are split: 59.4 gives 59 and "0:59",
    // 3599.6 gives 3600 and "1:00:00", and 3725 is 3600 + 2 * 60 + 5, so "1:02:05". Rounding after
    // the split could show a minute with 60 seconds.
    const Case cases[] = {
        {"59.4 s rounds down", readyClip("a", 59.4), std::nullopt, "0:59", std::nullopt},
        {"just short of an hour rounds up to it", readyClip("b", 3599.6), QStringLiteral("Hello there"), "1:00:00",
         QStringLiteral("Hello there")},
        {"hours, minutes and seconds", readyClip("c", 3725), QString(), "1:02:05", std::nullopt},
        {"no duration, no badge", readyClip("d", std::nullopt), std::nullopt, "", std::nullopt},
    };
    std::vector<Clip> all;
    PelloraCore::ClipLines known;
    for (const auto& each : cases) {
        all.push_back(each.clip);
        if (each.line)
            known.insert(each.clip.id, *each.line);
    }
    // Added last, so the tiles that remain keep the same indexes as the cases.
    all.push_back(readyClip("uploading", 4, std::nullopt, Clip::StatePayload::uploading));
    // The lines are sent before the model exists, so it has to take up what is already known and
    // not only later changes.
    lines->subject.send(known);
    const auto model = make();
    setFootage(all);

    const auto tiles = model->state().tiles;
    // Stops the test on a wrong count, since the loop below uses each tile's index to read from
    // cases.
    ASSERT_EQ(tiles.size(), std::size(cases)) << "a take still uploading is never a tile";
    for (std::size_t index = 0; index < tiles.size(); ++index) {
        SCOPED_TRACE(cases[index].name);
        EXPECT_EQ(tiles[index].id, cases[index].clip.id);
        EXPECT_EQ(tiles[index].badge.text, cases[index].badge);
        EXPECT_EQ(tiles[index].badge.kind,
                  cases[index].badge.isEmpty() ? ClipBadge::Kind::none : ClipBadge::Kind::duration);
        EXPECT_EQ(tiles[index].quote, cases[index].quote);
        EXPECT_EQ(tiles[index].meta, cases[index].clip.name);
        EXPECT_EQ(tiles[index].isSelected, false);
    }
}

TEST_F(MakeVideoModelTest, SwitchingToFootageReadsOnlyWhileThereAreNoPages)
{
    const auto model = make();
    model->setSource(Source::footage);
    runtime::test::drainEvents();
    // The read is only recorded here; the pages come from setFootage() further down. Until then
    // the model has none, which is the one situation in which a switch may read.
    ASSERT_EQ(clips->reads.size(), 1u);
    EXPECT_EQ(clips->reads.front(), ClipScope::all());
    EXPECT_EQ(model->state().source, Source::footage);

    // Choosing the source that is already shown, still without pages, must not start a second
    // read. The count of 1 at the end covers this call too.
    model->setSource(Source::footage);
    setFootage({readyClip("a")});
    EXPECT_GT(lines->asked, 0u) << "the shown footage asks for its first lines";
    model->setSource(Source::cameraRoll);
    model->setSource(Source::footage);
    runtime::test::drainEvents();
    EXPECT_EQ(clips->reads.size(), 1u) << "once pages exist, switching reads nothing";
}

TEST_F(MakeVideoModelTest, PicksKeepTheirOrderAndStopAtTheLimit)
{
    // One take more than the 30 picked below, so c30 has a tile and can only be refused because of
    // the limit: 30 picks + 20 photos = 50.
    setManyTakes(31);
    const auto model = make();
    for (int index = 0; index < 30; ++index)
        ASSERT_TRUE(model->togglePick(QStringLiteral("c%1").arg(index)));
    // Photos are handed over as a whole list and count together with the picked takes.
    model->setPhotos(somePhotos(20));
    runtime::test::drainEvents();
    EXPECT_EQ(model->state().count, 50);

    EXPECT_FALSE(model->togglePick(QStringLiteral("c30")));
    // Checked before the unknown id is tried, so the one notice belongs to the refusal at the
    // limit.
    EXPECT_EQ(notices, QStringList{"A video takes up to 50 takes."});
    EXPECT_TRUE(model->togglePick(QStringLiteral("c3"))) << "unpicking works at the limit";
    // By now c3 is unpicked and 49 are left, so there is room; the refusal comes from the missing
    // tile and not from the limit.
    EXPECT_FALSE(model->togglePick(QStringLiteral("nothing"))) << "an id without a tile";
    runtime::test::drainEvents();
    EXPECT_EQ(model->state().count, 49);
    EXPECT_TRUE(model->isPicked(QStringLiteral("c4")));
    EXPECT_FALSE(model->isPicked(QStringLiteral("c3")));
    EXPECT_EQ(model->state().tiles[3].isSelected, false);
    EXPECT_EQ(model->state().tiles[4].isSelected, true);
}

TEST_F(MakeVideoModelTest, PhotosAboveTheLimitMakeNothing)
{
    setManyTakes(30);
    const auto model = make();
    for (int index = 0; index < 30; ++index)
        model->togglePick(QStringLiteral("c%1").arg(index));
    // Unlike togglePick(), setPhotos() does not refuse what goes over the limit: 30 + 30 gives a
    // count of 60. Both ways that use the picks must therefore check the count themselves before
    // they create a video.
    model->setPhotos(somePhotos(30));
    runtime::test::drainEvents();
    EXPECT_EQ(model->state().count, 60);
    model->autoEdit();
    model->openInEditor();
    runtime::test::drainEvents();
    EXPECT_EQ(model->state().making, std::nullopt);
    EXPECT_TRUE(library->calls.isEmpty());
}

TEST_F(MakeVideoModelTest, TheThreeWaysMakeTheVideoInTheFolderAndRouteOn)
{
    struct Case {
        const char* name;
        std::function<void(MakeVideoViewModel&)> act;
        Making making;
        QStringList uploaded;
        QStringList routed;
    };
    // Two videos of the day already exist, plain and "(2)", so the free name is "Video · Mar 5
    // (3)". The editor case has no route yet, because its version is still waiting for an answer
    // when the log is checked.
    const Case cases[] = {
        {"auto edit: photos queued into the new video first, then the picks in pick order",
         [](MakeVideoViewModel& model) { model.autoEdit(); }, Making::autoEdit,
         {"enqueue p0 into video-3", "enqueue p1 into video-3"},
         {"autoEdit video-3 upload-p0,upload-p1,b,a"}},
        {"editor: the same takes go to a plain version", [](MakeVideoViewModel& model) { model.openInEditor(); },
         Making::editor, {"enqueue p0 into video-3", "enqueue p1 into video-3"}, {}},
        {"film: no picks used", [](MakeVideoViewModel& model) { model.filmNewTakes(); }, Making::camera, {},
         {"film video-3"}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        // The fakes outlive a case, so what the last one logged has to go before the whole logs
        // are compared again.
        library->calls.clear();
        uploads->calls.clear();
        router->log.clear();
        setVideos({"Video · Mar 5", "Video · Mar 5 (2)"});
        setFootage({readyClip("a"), readyClip("b")});
        const auto model = make(QStringLiteral("folder-1"));
        // Picked against the order of the tiles, so "b,a" in the route can only come from the
        // order of the picks.
        model->togglePick(QStringLiteral("b"));
        model->togglePick(QStringLiteral("a"));
        // Set after the picks, yet their upload ids are expected in front of them: the kind of
        // take decides here, not the time it was added.
        model->setPhotos({photo("p0"), photo("p1")});
        each.act(*model);
        runtime::test::drainEvents();
        EXPECT_EQ(library->calls, QStringList{"create Video · Mar 5 (3) in folder-1"});
        EXPECT_EQ(uploads->calls, each.uploaded);
        EXPECT_EQ(router->log, each.routed);
        EXPECT_EQ(model->state().making, each.making) << "the making stays: the route closes the sheet";
        EXPECT_FALSE(model->togglePick(QStringLiteral("a"))) << "picks are frozen while making";
        // Tried after each of the three ways, so a making of one kind also blocks one of another
        // kind.
        model->autoEdit();
        runtime::test::drainEvents();
        EXPECT_EQ(library->calls.size(), 1) << "a second making waits for none";
        // Answers the version that the editor case left open while its model is still alive. The
        // route this causes is logged after the checks above and cleared when the next case
        // starts.
        for (const auto& pending : versions->pending)
            pending.resume(PlainVersionMaking::Answer(QStringLiteral("edit")));
        runtime::test::drainEvents();
        versions->pending.clear();
    }
}

TEST_F(MakeVideoModelTest, LibraryTakesAloneQueueNoUpload)
{
    setFootage({readyClip("a"), readyClip("b"), readyClip("c")});
    const auto model = make();
    // Two of three takes, picked from last to first: the route must carry "c,a", without b and
    // without sorting.
    model->togglePick(QStringLiteral("c"));
    model->togglePick(QStringLiteral("a"));
    model->autoEdit();
    runtime::test::drainEvents();
    EXPECT_TRUE(uploads->calls.isEmpty());
    EXPECT_EQ(router->log, QStringList{"autoEdit video-1 c,a"});
}

TEST_F(MakeVideoModelTest, TheVersionsAnswerRoutesOverTheNewVideo)
{
    struct Case {
        const char* name;
        // Takes the waiting continuation by reference, so a case can either resume it with an
        // answer or throw into it.
        std::function<void(runtime::Continuation<PlainVersionMaking::Answer>&)> answer;
        QString routed;
    };
    // Only an edit id opens the editor. Both waits and the thrown failure end in a notice on the
    // new video, which exists by then whatever became of its version.
    const Case cases[] = {
        {"made", [](auto& c) { c.resume(PlainVersionMaking::Answer(QStringLiteral("edit-9"))); },
         "openEditor video-1 edit-9"},
        {"takes still uploading",
         [](auto& c) { c.resume(PlainVersionMaking::Answer(PlainVersionWait::takes())); },
         "notice video-1 Your version is ready to edit once your takes are in."},
        {"offline", [](auto& c) { c.resume(PlainVersionMaking::Answer(PlainVersionWait::connection())); },
         "notice video-1 You’re offline. Your version is ready to edit once you’re back online."},
        {"failed",
         [](auto& c) { c.resumeThrowing(std::make_exception_ptr(RUZadedaDUR::APIFailure::offline())); },
         "notice video-1 " + PelloraCore::message(RUZadedaDUR::APIFailure::offline())},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        // An empty library again, so every case creates its video under the same name and can
        // expect the id "video-1".
        library->subject.send(LibraryState{});
        router->log.clear();
        versions->pending.clear();
        versions->made.clear();
        setFootage({readyClip("a")});
        const auto model = make();
        model->togglePick(QStringLiteral("a"));
        model->openInEditor();
        runtime::test::drainEvents();
        // Must hold before front() is used below, as front() on an empty list is undefined.
        ASSERT_EQ(versions->pending.size(), 1u);
        EXPECT_EQ(versions->made.front().first, std::vector<QString>{"a"});
        EXPECT_EQ(versions->made.front().second, QStringLiteral("video-1"));
        each.answer(versions->pending.front());
        runtime::test::drainEvents();
        EXPECT_EQ(router->log, QStringList{each.routed});
        // The making stays set even after a failed version, unlike after a failed create, where no
        // video exists and the sheet is free again.
        EXPECT_EQ(model->state().making, Making::editor);
    }
}

TEST_F(MakeVideoModelTest, AFailedCreateSaysWhyAndKeepsThePicks)
{
    setFootage({readyClip("a")});
    const auto model = make();
    model->togglePick(QStringLiteral("a"));
    // Set after the pick, so only the create that autoEdit() starts meets the failure.
    library->refusal = RUZadedaDUR::APIFailure::offline();
    model->autoEdit();
    runtime::test::drainEvents();
    // Back to empty, which unfreezes the picks and allows another try; a making left set would
    // block it.
    EXPECT_EQ(model->state().making, std::nullopt);
    EXPECT_EQ(notices, QStringList{PelloraCore::message(RUZadedaDUR::APIFailure::offline())});
    EXPECT_TRUE(model->isPicked(QStringLiteral("a")));
    EXPECT_TRUE(router->log.isEmpty());
}

TEST_F(MakeVideoModelTest, PreviewListsTheTilesWithTheirVideosAndPicksThroughTheModel)
{
    LibraryState state;
    LibraryClientProtocol::Project trip;
    trip.id = QStringLiteral("trip");
    trip.name = QStringLiteral("Trip");
    state.projects.push_back(trip);
    library->subject.send(state);
    // One take for each way a subtitle is found: a video the library knows, one it does not know,
    // and no video at all. The last two both give an empty subtitle.
    setFootage({readyClip("a", 5, QStringLiteral("trip")), readyClip("b", 5, QStringLiteral("gone")), readyClip("c")});
    const auto model = make();

    // An id without a tile has no index to open at, so nothing is routed.
    model->preview(QStringLiteral("missing"));
    EXPECT_TRUE(router->log.isEmpty());

    model->preview(QStringLiteral("b"));
    ASSERT_EQ(router->log, QStringList{"preview"});
    EXPECT_EQ(router->previewIndex, 1);
    ASSERT_EQ(router->previewed.size(), 3u);
    EXPECT_EQ(router->previewed[0].subtitle, QStringLiteral("Trip"));
    EXPECT_EQ(router->previewed[1].subtitle, QString()) << "a video not in the library";
    EXPECT_EQ(router->previewed[2].subtitle, QString());
    EXPECT_EQ(router->previewed[0].title, QStringLiteral("A"));

    // Goes through the callbacks the router was given, so both must reach the live model: the pick
    // made by one is seen at once by the other.
    router->pickTake(QStringLiteral("b"));
    EXPECT_TRUE(router->isPicked(QStringLiteral("b")));
    // The link comes from an asynchronous call, which runTask() runs to its end. The capture
    // copies the callback, so the task does not depend on the router's field.
    const auto link = runtime::test::runTask([links = router->links] { return links(QStringLiteral("c")); });
    EXPECT_EQ(link, QUrl(QStringLiteral("https://cdn.example/c")));
}
