// The model behind the screen of a video's takes: the tiles and upload summary of
// library, clip pages and upload queue as tables of small fixtures; select mode across
// tag filters; auto edit and the editor on picked takes; preview; deletes that stop
// unfinished uploads; stop and retry; moves and their undo; and the same on real library
// files synced with the stand-in.

#include "Pellora/project/ProjectViewModel.h"
#include "Pellora/synced/SyncedClipsStore.h"
#include "Pellora/synced/SyncedLibraryClient.h"
#include "Pellora/tests/LibraryFixture.h"
#include "Pellora/tests/project/ProjectFakes.h"
#include "Pellora/tests/ScreenFakes.h"
#include "PelloraCore/values/FailureTexts.h"

using namespace Pellora;
using namespace Pellora::testing;
using DAVuvuvoziz::UploadJob;
using DAVuvuvoziz::UploadPhase;
using PelloraCore::ClipPages;
using PelloraCore::ClipScope;
using PelloraUI::PelloraHaptic;
using Clip = ProjectViewModel::Clip;
using Notice = ProjectViewModel::Notice;
using Uploads = ProjectViewModel::Uploads;

namespace {

// The name is the id in capitals, so expected texts can be read off the id: "c1" gives the title
// "C1". The 5 seconds appear as the badge "0:05" on a ready clip. Passing `std::nullopt` as the
// video makes a clip that belongs to none.
Clip takeClip(const QString& id, std::optional<QString> video = QStringLiteral("v"), std::vector<QString> tags = {},
          Clip::StatePayload state = Clip::StatePayload::ready)
{
    Clip made;
    made.id = id;
    made.name = id.toUpper();
    made.projectId = std::move(video);
    made.tagIds = std::move(tags);
    made.state = state;
    made.durationSeconds = 5;
    return made;
}

// With the default size of 100, the number given to `uploading` reads the same as a percentage:
// `uploading(50)` shows "50%". The group is the video the upload was started for, which need not
// be the video its clip is in now.
UploadJob takeJob(const QString& id, UploadPhase phase, std::optional<QString> group = QStringLiteral("v"),
              std::int64_t size = 100)
{
    return UploadJob{.id = id, .name = id + QStringLiteral(".mov"), .size = size, .groupId = std::move(group),
                     .phase = std::move(phase)};
}

// One tile as "id:badge", with "+up" for an uploading tile and "+sel"/"-sel" for its mark.
QString describe(const ClipTileItem& item)
{
    // The mark has three states. An empty `isSelected` adds nothing, which is how a tile looks
    // outside select mode and how an upload's tile looks inside it.
    QString text = item.id + QLatin1Char(':') + item.badge.text;
    if (item.isUploading)
        text += QStringLiteral("+up");
    if (item.isSelected)
        text += *item.isSelected ? QStringLiteral("+sel") : QStringLiteral("-sel");
    return text;
}

// Tiles are listed in their shown order, so comparing the lists checks the order as well as the
// content.
QStringList describe(const ProjectViewModel::State& state)
{
    QStringList out;
    for (const auto& item : state.tiles)
        out << describe(item);
    return out;
}

// The fakes belong to the fixture and are shared by each model a test makes, as are the recorded
// haptics and notices. A test that makes a second model therefore has to clear or replace what the
// first one left behind.
class ProjectModelTest : public ::testing::Test {
protected:
    // Starts the model, records its notices and drains events, so the first state has settled when
    // this returns. A test that wants pages, jobs or tags in that first state has to set them
    // before calling this.
    std::shared_ptr<ProjectViewModel> make(std::optional<QString> projectId = QStringLiteral("v"))
    {
        auto model = ProjectViewModel::create(projectId, {.library = library,
                                                          .clips = clips,
                                                          .uploads = uploads,
                                                          .firstLines = lines,
                                                          .footage = footage,
                                                          .kept = kept,
                                                          .versions = versions,
                                                          .router = router,
                                                          .play = [this](PelloraHaptic haptic) { played.push_back(haptic); }});
        model->start();
        // The subscription lives in `tokens`, so notices are recorded for the rest of the test. It
        // does not keep the model alive: the preview test drops its model and expects it to be
        // gone.
        tokens.push_back(model->notices().sink([this](const Notice& notice) { notices.push_back(notice); }));
        runtime::test::drainEvents();
        return model;
    }
    // Pages are kept under the exact pair of video and tag. Setting them for a video without a tag
    // does not fill any tag filter of that video; a tag whose pages were not set shows as loading.
    void setPages(std::optional<QString> projectId, std::optional<QString> tagId, std::vector<Clip> shown)
    {
        clips->set(ClipScope{.projectId = std::move(projectId), .tagId = std::move(tagId)},
                   ClipPages{.clips = std::move(shown), .phase = ClipPages::Phase::loaded()});
    }
    // Replaces the tags alone and sends the whole state again, so the rest of the library stays as
    // it was. Order and repeated ids are kept, which the test with two tags of the same id relies
    // on.
    void setTags(std::vector<std::pair<QString, QString>> tags)
    {
        LibraryState state = library->state();
        state.tags.clear();
        for (const auto& [id, name] : tags) {
            LibraryClientProtocol::Tag tag;
            tag.id = id;
            tag.name = name;
            state.tags.push_back(tag);
        }
        library->subject.send(state);
    }

    std::shared_ptr<FakeLibrary> library = std::make_shared<FakeLibrary>();
    std::shared_ptr<FakeClipsStore> clips = std::make_shared<FakeClipsStore>();
    std::shared_ptr<DAVuvuvoziz::test::FakeUploadCenter> uploads = std::make_shared<DAVuvuvoziz::test::FakeUploadCenter>();
    std::shared_ptr<PelloraCore::testing::FakeFirstLines> lines = std::make_shared<PelloraCore::testing::FakeFirstLines>();
    // The id "unanswered" is set up as the one for which no link comes back, so a missing link can
    // be tested beside a normal one.
    std::shared_ptr<PelloraCore::testing::FakeFootageAPI> footage = [] {
        auto made = std::make_shared<PelloraCore::testing::FakeFootageAPI>();
        made->unlinked = {"unanswered"};
        return made;
    }();
    std::shared_ptr<PelloraCore::testing::FakeKeptOriginals> kept = std::make_shared<PelloraCore::testing::FakeKeptOriginals>();
    std::shared_ptr<FakeVersions> versions = std::make_shared<FakeVersions>();
    std::shared_ptr<RecordingProjectRouter> router = std::make_shared<RecordingProjectRouter>();
    std::vector<PelloraHaptic> played;
    std::vector<Notice> notices;
    // Declared last so that it is destroyed first: the subscriptions end before the `notices`
    // vector they write to goes away.
    std::vector<runtime::AnyCancellable> tokens;
};

} // namespace

TEST_F(ProjectModelTest, TilesOfPagesAndUploads)
{
    struct Case {
        const char* name;
        std::optional<QString> projectId;
        std::optional<QString> tagId;
        std::vector<Clip> shown;      // the pages of the shown scope
        std::vector<Clip> elsewhere;  // clips the store knows in another scope
        std::vector<UploadJob> jobs;
        QStringList tiles;
    };
    const QString waiting = QStringLiteral("Waiting");
    // In the first case c1's job marks the clip's own tile and d is done, which leaves a and b,
    // with b on top as the later one. In the second, "moved-in" is shown because its clip is in v
    // although it was uploaded for w, and "moved-out" is dropped for the opposite reason. In the
    // last, c2 has the uploading state but no job, so its badge has no percentage and it gets no
    // "+up".
    const Case cases[] = {
        {"all footage: every job but a listed or done one, newest first", std::nullopt, std::nullopt,
         {takeClip("c1", std::nullopt)}, {},
         {takeJob("a", UploadPhase::queued(), std::nullopt), takeJob("b", UploadPhase::uploading(50), "w"),
          takeJob("c1", UploadPhase::uploading(10), std::nullopt), takeJob("d", UploadPhase::done())},
         {"b:Uploading · 50%+up", "a:Waiting+up", "c1:Uploading · 10%+up"}},
        {"a known clip counts by its own video, an unknown one by the upload's", QStringLiteral("v"), std::nullopt,
         {}, {takeClip("moved-in", "v"), takeClip("moved-out", "w")},
         {takeJob("moved-in", UploadPhase::queued(), "w"), takeJob("moved-out", UploadPhase::queued(), "v"),
          takeJob("fresh", UploadPhase::queued(), "v"), takeJob("other", UploadPhase::queued(), "w")},
         {"fresh:Waiting+up", "moved-in:Waiting+up"}},
        {"a tag filter shows no upload tiles", QStringLiteral("v"), QStringLiteral("t"),
         {takeClip("c1", "v", {"t"})}, {}, {takeJob("u", UploadPhase::queued()), takeJob("c1", UploadPhase::uploading(99))},
         {"c1:Uploading · 99%+up"}},
        {"a done job is no tile and marks nothing; a failed one is a tile", QStringLiteral("v"), std::nullopt,
         {takeClip("c1"), takeClip("c2", "v", {}, Clip::StatePayload::uploading)}, {},
         {takeJob("c1", UploadPhase::done()), takeJob("f", UploadPhase::failed("x"))},
         {QString::fromUtf8("f:Couldn’t upload+up"), "c1:0:05", "c2:Uploading"}},
    };
    // The pages of the previous case would otherwise still be known to the store and decide which
    // video an upload counts for. The jobs need no clearing, as `setJobs` is given the whole queue
    // each time.
    for (const auto& c : cases) {
        clips->clear();
        setPages(c.projectId, c.tagId, c.shown);
        // The scope's name does not matter. It makes the clips known to the store without listing
        // them in the pages being shown.
        if (!c.elsewhere.empty())
            setPages(QStringLiteral("elsewhere"), std::nullopt, c.elsewhere);
        uploads->setJobs(c.jobs);
        auto model = make(c.projectId);
        if (c.tagId)
            model->chooseTag(c.tagId);
        // Choosing a tag changes the scope after `make()` has drained its events, so the new pages
        // need another round.
        runtime::test::drainEvents();
        EXPECT_EQ(describe(model->state()), c.tiles) << c.name;
        EXPECT_EQ(model->state().title, c.projectId ? QStringLiteral("Footage") : QStringLiteral("All Footage")) << c.name;
        EXPECT_EQ(model->state().phase, ClipPages::Phase::loaded()) << c.name;
    }
}

TEST_F(ProjectModelTest, QuoteAndMetaOfClipTiles)
{
    // The repeated "t1" checks that a second tag with the same id does not replace the name of the
    // first.
    setTags({{"t1", "Intro"}, {"t2", "Outro"}, {"t1", "Shadowed"}});
    lines->subject.send({{"c1", "Hello there"}, {"c2", ""}});
    Clip fromDisk = takeClip("c3");
    fromDisk.name = QStringLiteral("C3\u202Evom.exe"); // named after its file, whose controls show
    setPages("v", std::nullopt, {takeClip("c1", "v", {"t2", "gone", "t1"}), takeClip("c2"), fromDisk});
    auto model = make();
    const auto tiles = model->state().tiles;
    // Stops the test here if the count is wrong, as the lines below index into the tiles.
    ASSERT_EQ(tiles.size(), 3u);
    EXPECT_EQ(tiles[0].quote, std::optional<QString>("Hello there"));
    // The tags follow the clip's order, not the library's: the clip lists t2 before t1, so "Outro"
    // comes before "Intro".
    EXPECT_EQ(tiles[0].meta, QString::fromUtf8("C1 · Outro · Intro")) << "unknown tags are left out, the first of an id wins";
    EXPECT_EQ(tiles[1].quote, std::nullopt) << "an empty first line is no quote";
    // U+202E makes the text after it run from right to left, so drawn as it is the name would look
    // like "C3exe.mov" and hide its real ending. Spelling the character out keeps the order of the
    // letters.
    EXPECT_EQ(tiles[2].meta, QStringLiteral("C3[U+202E]vom.exe"));
    EXPECT_EQ(lines->asked, 3u) << "the first lines of shown clips are asked for";
}

TEST_F(ProjectModelTest, UploadsSummaryFollowsOneBatch)
{
    struct Step {
        const char* name;
        std::vector<UploadJob> jobs;
        std::optional<Uploads> summary;
    };
    // Fractions are bytes sent over the bytes of the batch. One moving: 50 of 200 is 0.25. With a
    // finished: 100 + 20 of 200 is 0.6, so the failed f is left out; counting its 100 would give
    // 0.4. In the last step the old a is still listed as done but belongs to the ended batch, and
    // c has size 0, which must give 0 and not a division by zero. The ids name the moving uploads,
    // or the waiting ones when none is moving.
    const Step steps[] = {
        {"only queued", {takeJob("a", UploadPhase::queued()), takeJob("b", UploadPhase::queued())},
         Uploads{.uploading = 0, .waiting = 2, .fraction = 0, .tileIds = {"b", "a"}}},
        {"one moving", {takeJob("a", UploadPhase::uploading(50)), takeJob("b", UploadPhase::queued())},
         Uploads{.uploading = 1, .waiting = 1, .fraction = 0.25, .tileIds = {"a"}}},
        {"a finished upload counts in full while it stays",
         {takeJob("a", UploadPhase::done()), takeJob("b", UploadPhase::uploading(20)), takeJob("f", UploadPhase::failed("x"))},
         Uploads{.uploading = 1, .waiting = 0, .fraction = 0.6, .tileIds = {"b"}}},
        {"nothing active", {takeJob("a", UploadPhase::done()), takeJob("b", UploadPhase::failed("x"))}, std::nullopt},
        {"the next batch starts empty", {takeJob("a", UploadPhase::done()), takeJob("c", UploadPhase::uploading(10), "v", 0)},
         Uploads{.uploading = 1, .waiting = 0, .fraction = 0, .tileIds = {"c"}}},
    };
    // One model runs through all the steps, as the summary depends on what came before: a step
    // tried on a new model would not know which finished uploads belong to the current batch. The
    // order of the steps therefore matters.
    auto model = make();
    for (const auto& step : steps) {
        uploads->setJobs(step.jobs);
        runtime::test::drainEvents();
        EXPECT_EQ(model->state().uploads, step.summary) << step.name;
    }
}

TEST_F(ProjectModelTest, SelectionKeepsPickedTakesAcrossTagFilters)
{
    setPages("v", std::nullopt, {takeClip("c1", "v", {"t"}), takeClip("c2"), takeClip("c3", "v", {"t"})});
    // The pages of the tag leave out c2, so choosing the tag hides a take that has been picked.
    setPages("v", QStringLiteral("t"), {takeClip("c1", "v", {"t"}), takeClip("c3", "v", {"t"})});
    uploads->setJobs({takeJob("u", UploadPhase::queued())});
    auto model = make();

    // Outside select mode a clip is not selected and its tile has no mark; uploads can't be picked.
    EXPECT_EQ(model->isSelected("c1"), std::optional<bool>(false));
    EXPECT_EQ(model->state().tiles[1].isSelected, std::nullopt);
    // An empty answer means the id cannot be picked at all, while `false` means it can be but is
    // not. `toggle` reports the same by returning false, and it must not turn select mode on for
    // such an id.
    EXPECT_EQ(model->isSelected("u"), std::nullopt);
    EXPECT_FALSE(model->toggle("u"));
    EXPECT_EQ(model->state().selection, std::nullopt);

    // Picking turns select mode on; the picking order is kept.
    EXPECT_TRUE(model->toggle("c2"));
    EXPECT_TRUE(model->toggle("c3"));
    EXPECT_TRUE(model->toggle("c1"));
    runtime::test::drainEvents();
    EXPECT_EQ(describe(model->state()), (QStringList{"u:Waiting+up", "c1:0:05+sel", "c2:0:05+sel", "c3:0:05+sel"}));

    // The filter hides c2 without dropping it. `selectedIds()` and the state now speak of visible
    // takes in page order, c1 and c3, while auto edit still uses the full list of picks.
    model->chooseTag(QStringLiteral("t"));
    runtime::test::drainEvents();
    EXPECT_EQ(model->selectedIds(), (std::vector<QString>{"c1", "c3"})) << "only the visible ones";
    EXPECT_EQ(model->state().selection, (QSet<QString>{"c1", "c3"}));
    model->autoEdit();
    EXPECT_EQ(router->log, QStringList{"autoEdit c2,c3,c1 in v"}) << "every picked take, in picking order";
    runtime::test::drainEvents();
    EXPECT_EQ(model->state().selection, std::nullopt);
    model->autoEdit();
    EXPECT_EQ(router->log.size(), 1) << "nothing picked any more";

    // The same tag again: nothing, no haptic.
    played.clear();
    model->chooseTag(QStringLiteral("t"));
    EXPECT_TRUE(played.empty());
    model->chooseTag(std::nullopt);
    EXPECT_EQ(played, std::vector<PelloraHaptic>{PelloraHaptic::pick});
}

TEST_F(ProjectModelTest, ChoosingATagReadsItsPagesOnlyWhenNoneAreKept)
{
    // An empty list that has been loaded still counts as kept, so choosing this tag must not cause
    // a read. The tag "new" has no pages, which makes it the one scope that is read.
    setPages("v", QStringLiteral("kept"), {});
    auto model = make();
    model->chooseTag(QStringLiteral("kept"));
    model->chooseTag(QStringLiteral("new"));
    runtime::test::drainEvents();
    // A count of 1 also shows that making the model adds no read here, although the pages without
    // a tag were never set.
    ASSERT_EQ(clips->reads.size(), 1u);
    EXPECT_EQ(clips->reads[0], (ClipScope{.projectId = QStringLiteral("v"), .tagId = QStringLiteral("new")}));
    EXPECT_EQ(model->state().phase, ClipPages::Phase::loading()) << "no pages yet";
}

TEST_F(ProjectModelTest, OpenEditorOnceAndItsThreeEndings)
{
    // The fake versions hold each request open until the test resumes it through `pending`. That
    // lets the test look at the state while an edit is being made and then choose how it ends.
    setPages("v", std::nullopt, {takeClip("c1"), takeClip("c2")});
    auto model = make();
    model->toggle("c2");
    model->openEditor();
    model->openEditor();
    runtime::test::drainEvents();
    ASSERT_EQ(versions->made.size(), 1u) << "a second press while making does nothing";
    EXPECT_TRUE(model->state().isOpeningEditor);

    // A failure keeps the selection.
    versions->pending.back().resumeThrowing(APIFailure::offline());
    runtime::test::drainEvents();
    EXPECT_FALSE(model->state().isOpeningEditor);
    EXPECT_EQ(notices.back(), Notice::failed(PelloraCore::message(APIFailure::offline())));
    EXPECT_EQ(model->state().selection, (QSet<QString>{"c2"}));

    // A wait leaves select mode and says why.
    model->openEditor();
    runtime::test::drainEvents();
    versions->pending.back().resume(PlainVersionWait::takes());
    runtime::test::drainEvents();
    EXPECT_EQ(notices.back(), Notice::versionWaiting(PlainVersionWait::takes()));
    EXPECT_EQ(model->state().selection, std::nullopt);

    // An edit opens in the editor.
    model->toggle("c1");
    model->openEditor();
    runtime::test::drainEvents();
    // The request names c1 alone, so the earlier pick of c2 did not come back with select mode.
    EXPECT_EQ(versions->made.back(), (std::pair<std::vector<QString>, std::optional<QString>>{{"c1"}, "v"}));
    versions->pending.back().resume(QStringLiteral("e1"));
    runtime::test::drainEvents();
    EXPECT_EQ(router->log, QStringList{"openEditor e1"});
    EXPECT_EQ(model->state().selection, std::nullopt);
}

TEST_F(ProjectModelTest, PreviewListsPlayableTakesAndLinksPreferKeptFiles)
{
    LibraryState state;
    LibraryClientProtocol::Project v, w;
    v.id = "v";
    v.name = "Trip";
    w.id = "w";
    w.name = "Other";
    state.projects = {v, w};
    library->subject.send(state);
    // c1 is listed in the pages of v but its own video is w. Its preview must therefore carry the
    // subtitle "Other", which shows that the name comes from the clip and not from the screen.
    setPages("v", std::nullopt, {takeClip("c1", "w"), takeClip("c2", "v", {}, Clip::StatePayload::uploading), takeClip("c3")});
    // Both uploads are unfinished; the difference is that "u-kept" has a file on the device, so it
    // can be played before its upload is done.
    uploads->setJobs({takeJob("u", UploadPhase::uploading(5)), takeJob("u-kept", UploadPhase::uploading(5))});
    kept->files = {"u-kept"};
    auto model = make();

    EXPECT_FALSE(model->canPreview("c2"));
    EXPECT_FALSE(model->canPreview("u"));
    EXPECT_FALSE(model->canPreview("nowhere"));
    model->preview("c2");
    EXPECT_TRUE(router->log.isEmpty());

    // The index counts playable takes, not tiles. The tiles run u-kept, u, c1, c2, c3, which would
    // put c3 at 4; without u and c2 it is at 2.
    model->preview("c3");
    ASSERT_EQ(router->previewed.size(), 3u);
    EXPECT_EQ(router->previewIndex, 2);
    EXPECT_EQ(router->previewed[0], (PreviewItem{.clipId = "u-kept", .title = "u-kept.mov", .subtitle = "Trip"}));
    EXPECT_EQ(router->previewed[1], (PreviewItem{.clipId = "c1", .title = "C1", .subtitle = "Other"}));

    // A kept file is used without asking for a link. The list checked below holds c3 and
    // "unanswered" but not "u-kept", which confirms it.
    EXPECT_EQ(runtime::test::runTask([&] { return router->links("u-kept"); }),
              QUrl::fromLocalFile("/tmp/u-kept.mov"));
    EXPECT_EQ(runtime::test::runTask([&] { return router->links("c3"); }), QUrl("https://cdn.example/c3"));
    EXPECT_EQ(runtime::test::runTask([&] { return model->playableLink("unanswered"); }), std::nullopt);
    EXPECT_EQ(footage->linksAsked(), (std::vector<QString>{"c3", "unanswered"}));

    // Picking from the preview goes through the model while it lives.
    router->pickTake("c1");
    EXPECT_EQ(router->isPicked("c1"), std::optional<bool>(true));
    // This drops the test's reference to the model. The router still holds its callbacks, so the
    // empty answer shows that they do not keep the model alive and cope with its absence.
    model.reset();
    EXPECT_EQ(router->isPicked("c1"), std::nullopt);
}

TEST_F(ProjectModelTest, DeletingStopsUnfinishedUploadsAndDeletesTheRest)
{
    const auto [one, oneMessage] = ProjectViewModel::deleteTexts(1);
    EXPECT_EQ(one, QStringLiteral("Delete this clip?"));
    EXPECT_EQ(ProjectViewModel::deleteTexts(2).first, QStringLiteral("Delete 2 clips?"));

    setPages("v", std::nullopt, {takeClip("c1"), takeClip("c2"), takeClip("c3")});
    // c1 has both a clip and an unfinished upload, c3 has a finished one, c2 has none and u has no
    // clip. A failed upload counts as unfinished, so it is stopped rather than deleted.
    uploads->setJobs({takeJob("c1", UploadPhase::uploading(5)), takeJob("c3", UploadPhase::done()), takeJob("u", UploadPhase::failed("x"))});
    auto model = make();

    // An empty list must not ask for a confirmation.
    model->confirmDelete({});
    EXPECT_TRUE(router->log.isEmpty());
    model->toggle("c2");
    // The four ids are split in the order given: u and c1 are stopped, c3 and c2 are deleted. The
    // text still counts all four, as they are one action to the user.
    model->confirmDelete({"u", "c3", "c1", "c2"});
    EXPECT_TRUE(router->log.last().startsWith("confirmDelete Delete 4 clips?|Their files"));
    // Runs the action the router was given with the question. Until then nothing is stopped or
    // deleted.
    router->confirmed();
    runtime::test::drainEvents();
    EXPECT_EQ(uploads->calls, QStringList{"stop u,c1"});
    EXPECT_EQ(clips->calls, QStringList{"delete c3,c2"}) << "a done upload's clip is deleted";
    EXPECT_EQ(model->state().selection, std::nullopt);

    // Only unfinished uploads: stopped, nothing deleted, select mode left.
    model->toggle("c2");
    model->deleteClips({"c1"});
    runtime::test::drainEvents();
    EXPECT_EQ(clips->calls.size(), 1);
    EXPECT_EQ(model->state().selection, std::nullopt);

    // A refused delete says so.
    clips->refusals.push_back(APIFailure::server(500));
    model->deleteClips({"c2"});
    runtime::test::drainEvents();
    EXPECT_EQ(notices.back(), Notice::failed(PelloraCore::message(APIFailure::server(500))));
}

TEST_F(ProjectModelTest, StopAsksFirstRetryAndRenameGoStraightOn)
{
    setPages("v", std::nullopt, {takeClip("c1")});
    uploads->setJobs({takeJob("u", UploadPhase::failed("x"))});
    uploads->retryable = {"u"};
    auto model = make();
    // The upload's tile comes before the clips, so it is at index 0.
    EXPECT_TRUE(model->state().tiles[0].canRetry);

    // An unknown id must not raise a question, so the log below holds one entry, for "u".
    model->stopUpload("nowhere");
    model->stopUpload("u");
    EXPECT_EQ(router->log, QStringList{"confirmStopUpload u.mov"});
    EXPECT_TRUE(uploads->calls.isEmpty()) << "nothing stops before the confirmation";
    // Confirming runs the stop at once, and the retry below is passed on without a question. Both
    // calls are checked before any events are drained.
    router->confirmed();
    model->retryUpload("u");
    EXPECT_EQ(uploads->calls, (QStringList{"stop u", "retry u"}));

    model->rename("nowhere");
    model->rename("C1");
    EXPECT_EQ(router->log.last(), QStringLiteral("askName Rename Clip C1"));
    router->named(QStringLiteral(" Intro "));
    runtime::test::drainEvents();
    EXPECT_EQ(clips->calls, QStringList{"rename C1  Intro "});
}

TEST_F(ProjectModelTest, MovesAreUndoneToWhereEachTakeCameFrom)
{
    setPages("v", std::nullopt, {takeClip("c1"), takeClip("c2"), takeClip("c3")});
    auto model = make();
    model->moveSelected();
    EXPECT_TRUE(router->log.isEmpty()) << "nothing selected";
    model->toggle("c1");
    model->toggle("c3");
    model->moveSelected();
    EXPECT_EQ(router->log, QStringList{"moveTakes c1,c3 from v"});
    runtime::test::drainEvents();
    EXPECT_TRUE(model->state().selection) << "select mode stays until the move is done";

    LibraryClientProtocol::Project trip;
    trip.id = "w";
    // The takes come from different places: c1 and c4 from v, c3 from x, and c9 from an unknown
    // video. Undoing has to use each take's own origin, not the video of the screen.
    const MovedTakes move{.project = trip, .takes = {{"c1", "v"}, {"c9", std::nullopt}, {"c3", "x"}, {"c4", "v"}}};
    router->moved(move);
    runtime::test::drainEvents();
    EXPECT_EQ(notices.back(), Notice::moved(move));
    EXPECT_EQ(model->state().selection, std::nullopt);

    // The take of unknown origin is skipped; the first failure stops the rest.
    clips->refusals = {std::nullopt, APIFailure::server(500)};
    // Called twice on purpose. The first call uses the move up; if the second still had it, c1
    // would be moved again. The takes go back one at a time in their order: c1 to v, c9 skipped,
    // c3 to x refused, and c4 is never tried although it shares its origin with c1.
    model->undoLastMove();
    model->undoLastMove();
    runtime::test::drainEvents();
    EXPECT_EQ(clips->calls, (QStringList{"move c1 v", "move c3 x"}));
    EXPECT_EQ(notices.back(), Notice::failed(PelloraCore::message(APIFailure::server(500))));
}

TEST_F(ProjectModelTest, ScriptFootageAndRecordGoToTheRouter)
{
    // A model without a video covers all footage. There is no script to edit, so `editScript()`
    // leaves no entry in the log, while importing and recording go on without a video.
    auto all = make(std::nullopt);
    all->editScript();
    all->importFootage();
    all->record();
    EXPECT_EQ(router->log, (QStringList{"importFootage -", "record"}));

    LibraryState state;
    LibraryClientProtocol::Project v;
    v.id = "v";
    state.projects = {v};
    // The library has to know v before the second model is made, as the script is opened for a
    // project of the library.
    library->subject.send(state);
    auto model = make();
    // The router is shared with the model above, whose entries would otherwise be mixed into this
    // check.
    router->log.clear();
    model->editScript();
    model->importFootage();
    model->tagClip("c1");
    model->record();
    EXPECT_EQ(router->log, (QStringList{"editScript v", "importFootage v", "editTags c1", "record v"}));
}

// On real library files synced with the stand-in: a renamed take and a move undone reach
// the library and come back through the pages.
class ProjectModelLibraryTest : public LibraryFixture {
protected:
    // The client and the store are started before the account is opened, and the videos are made
    // after the library has loaded. Their ids are assigned on creation, so the tests use `trip`
    // and `zoo` instead of fixed ids.
    void SetUp() override
    {
        library->start();
        client->start();
        store->start();
        openAs(accountA);
        ASSERT_TRUE(runtime::test::runUntil([&] { return client->state().phase == LibraryState::Phase::loaded(); }));
        trip = runtime::test::runTask([&] { return client->createProject("Trip", std::nullopt); }).id;
        zoo = runtime::test::runTask([&] { return client->createProject("Zoo", std::nullopt); }).id;
        // The takes are the service's, as a kept upload is: an edit of one it never had
        // is refused, and the refused take leaves the library at the end of that pass.
        for (const std::string id : {"c1", "c2"}) {
            // The row and the clip kept below describe the same take: same id, name, video,
            // duration and creation time. A difference between the two could show up as a change
            // once they are synced.
            standIn.putRow(json::Json{{"domain", "clip"},
                                      {"id", id},
                                      {"version", 1},
                                      {"deleted", false},
                                      {"fields",
                                       {{"name", QString::fromStdString(id).toUpper().toStdString()},
                                        {"projectId", trip.toStdString()},
                                        {"contentType", "video/mp4"},
                                        {"size", 0},
                                        {"durationSeconds", 5},
                                        {"uploadState", "ready"},
                                        {"hasAudio", false},
                                        {"hasPoster", false},
                                        {"wordsState", "none"},
                                        {"createdAt", "2026-01-01T00:00:00Z"}}}}
                               .dump());
        }
        // Puts the takes into the local library as well, so they are there without waiting for the
        // service's rows. Keeping them may take effect later, hence the wait for both before the
        // test goes on.
        const auto keeper = store->clipKeeper();
        for (const char* id : {"c1", "c2"}) {
            Clip made = takeClip(id, trip);
            made.createdAt = QStringLiteral("2026-01-01T00:00:00Z");
            made.contentType = QStringLiteral("video/mp4");
            keeper(made);
        }
        ASSERT_TRUE(runtime::test::runUntil([&] { return store->clip("c1") && store->clip("c2"); }));
    }

    // The clock is fixed in UTC, so what the client writes does not depend on when or where the
    // test runs.
    std::shared_ptr<SyncedLibraryClient> client = SyncedLibraryClient::create(
        library, [] { return QDateTime(QDate(2026, 3, 5), QTime(9, 0), QTimeZone::utc()); });
    std::shared_ptr<SyncedClipsStore> store = SyncedClipsStore::create(library, std::make_shared<PelloraCore::testing::FakeKeptOriginals>());
    std::shared_ptr<DAVuvuvoziz::test::FakeUploadCenter> uploads = std::make_shared<DAVuvuvoziz::test::FakeUploadCenter>();
    std::shared_ptr<RecordingProjectRouter> router = std::make_shared<RecordingProjectRouter>();
    QString trip, zoo;
};

TEST_F(ProjectModelLibraryTest, RenameMoveAndUndoReachTheLibrary)
{
    // The library, the clips store and the files beneath them are real; the rest is faked. The
    // model has the same setup as in the fixture above, except that it is given no function for
    // haptics.
    auto model = ProjectViewModel::create(trip, {.library = client,
                                                 .clips = store,
                                                 .uploads = uploads,
                                                 .firstLines = std::make_shared<PelloraCore::testing::FakeFirstLines>(),
                                                 .footage = std::make_shared<PelloraCore::testing::FakeFootageAPI>(),
                                                 .kept = std::make_shared<PelloraCore::testing::FakeKeptOriginals>(),
                                                 .versions = std::make_shared<FakeVersions>(),
                                                 .router = router,
                                                 .play = {}});
    model->start();
    model->reload();
    // The takes have no tags, so a tile's meta is just the clip's name and can be compared with
    // it.
    const auto names = [&] {
        QStringList out;
        for (const auto& item : model->state().tiles)
            out << item.meta;
        return out;
    };
    // The pages are read from library files and arrive through the event loop, so the test waits
    // for a condition here instead of draining a fixed number of events.
    ASSERT_TRUE(runtime::test::runUntil([&] { return model->state().tiles.size() == 2; }));
    EXPECT_EQ(model->state().project->name, QStringLiteral("Trip"));

    model->rename("c1");
    // Answers the name question. The test then waits for the new name to come back through the
    // pages, so a rename that never reached the library would time out.
    router->named(QStringLiteral("Opening"));
    EXPECT_TRUE(runtime::test::runUntil([&] { return names().contains("Opening"); }));

    // The move sheet's work done by hand: both takes go to Zoo, then come back.
    runtime::test::runTask([&] { return store->moveClips({"c1", "c2"}, zoo); });
    ASSERT_TRUE(runtime::test::runUntil([&] { return model->state().tiles.empty(); }));
    // The model did not make this move itself, so it is told where each take came from; that is
    // what undo works from. The target video is left empty, as going back needs the origins alone.
    model->moved(MovedTakes{.project = {}, .takes = {{"c1", trip}, {"c2", trip}}});
    model->undoLastMove();
    EXPECT_TRUE(runtime::test::runUntil([&] { return model->state().tiles.size() == 2; }));
    // Tiles could reappear without the clip being right, so the video recorded in the store is
    // checked as well.
    EXPECT_EQ(store->clip("c2")->projectId, trip);
}
