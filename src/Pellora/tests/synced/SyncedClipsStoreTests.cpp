// The synced clips store on real library files against the loopback stand-in: pages per
// scope and their shared phase, clips found in any letter case, the edits' refusals, and
// what becomes of kept originals when a deletion fails or an upload is taken back.

#include "Pellora/synced/SyncedClipsStore.h"
#include "Pellora/tests/LibraryFixture.h"

#include "PelloraCore/testing/FakeKeptOriginals.h"
#include "PelloraCore/values/FailureTexts.h"
#include "platform/runtime/testing/LogCapture.h"

using namespace Pellora;
using namespace Pellora::testing;
using RUZadedaDUR::APIFailure;
using PelloraCore::ClipPages;
using PelloraCore::ClipScope;
using Clip = PelloraAPIContract::Components::Schemas::Clip;

namespace {

Clip clipNamed(const QString& id, const QString& createdAt, std::optional<QString> projectId = std::nullopt,
               std::vector<QString> tagIds = {})
{
    Clip clip;
    clip.id = id;
    clip.name = id;
    clip.projectId = std::move(projectId);
    clip.tagIds = std::move(tagIds);
    clip.contentType = QStringLiteral("video/mp4");
    clip.state = Clip::StatePayload::ready;
    clip.wordsState = Clip::WordsStatePayload::ready;
    clip.createdAt = createdAt;
    return clip;
}

// The service's row of clip c<index>, "Take <index>", made on the <index + 1>th of January
// (up to the 9th).
std::string serviceClipRow(int index, const std::optional<QString>& projectId)
{
    return QStringLiteral(R"({"domain":"clip","id":"c%1","version":1,"deleted":false,"fields":{)"
                          R"("name":"Take %1","projectId":%2,"contentType":"video/mp4","size":1,)"
                          R"("durationSeconds":1.5,"uploadState":"ready","hasAudio":true,)"
                          R"("hasPoster":false,"wordsState":"ready","createdAt":"2026-01-0%3T00:00:00Z"}})")
        .arg(index)
        .arg(projectId ? QStringLiteral("\"%1\"").arg(*projectId) : QStringLiteral("null"))
        .arg(index + 1)
        .toStdString();
}

std::vector<QString> idsOf(const ClipPages& page)
{
    std::vector<QString> ids;
    for (const auto& clip : page.clips)
        ids.push_back(clip.id);
    return ids;
}

class SyncedClipsStoreTest : public LibraryFixture {
protected:
    void startStore()
    {
        library->start();
        clips->start();
    }

    // Keeps the clips in the signed-in account's library as the upload pipeline would,
    // and waits until the pages have them.
    void keep(const std::vector<Clip>& kept)
    {
        const auto keeper = clips->clipKeeper();
        for (const auto& clip : kept)
            keeper(clip);
        ASSERT_TRUE(runtime::test::runUntil([&] {
            for (const auto& clip : kept) {
                if (!clips->clip(clip.id))
                    return false;
            }
            return true;
        }));
    }

    ClipPages page(const ClipScope& scope) { return clips->pages().at(scope); }

    // A store of two-clip pages over the service's clips c0 ... c3, signed in, with the
    // scope of every clip read and loaded.
    std::shared_ptr<SyncedClipsStore> pagedStoreOfFourClips()
    {
        auto paged = SyncedClipsStore::create(library, kept, {.pageClips = 2});
        for (int index = 0; index < 4; ++index)
            standIn.putRow(serviceClipRow(index, std::nullopt));
        library->start();
        paged->start();
        openAs(accountA);
        runtime::spawnOnMain([paged] { return paged->read(ClipScope::all()); });
        EXPECT_TRUE(runtime::test::runUntil([&] {
            const auto pages = paged->pages();
            const auto all = pages.find(ClipScope::all());
            return all != pages.end() && all->second.count() == 4 && all->second.phase == ClipPages::Phase::loaded();
        })) << "the four clips never loaded";
        return paged;
    }

    std::optional<APIFailure> failureOfEdit(std::function<runtime::Task<void>()> edit)
    {
        return apiFailure(failureOf(std::move(edit)));
    }

    std::shared_ptr<PelloraCore::testing::FakeKeptOriginals> kept = std::make_shared<PelloraCore::testing::FakeKeptOriginals>();
    std::shared_ptr<SyncedClipsStore> clips = SyncedClipsStore::create(library, kept);
};

} // namespace

TEST_F(SyncedClipsStoreTest, EveryScopeReadHasAPageAtOnceAndAllShareTheLibrarysPhase)
{
    startStore();
    // Nobody signed in: the paused network reads offline, on every page.
    runtime::spawnOnMain([this] { return clips->read(ClipScope::all()); });
    ASSERT_TRUE(runtime::test::runUntil([&] { return clips->pages().contains(ClipScope::all()); }));
    EXPECT_TRUE(runtime::test::runUntil([&] {
        return page(ClipScope::all()).phase == ClipPages::Phase::failed(PelloraCore::message(APIFailure::offline()));
    }));

    openAs(accountA);
    EXPECT_TRUE(runtime::test::runUntil([&] { return page(ClipScope::all()).phase == ClipPages::Phase::loaded(); }));

    // A clip lists only the tags the library holds.
    const auto store = *library->librarySubject.value();
    const auto t1 = runtime::test::runTask([store] {
                        return store.createTag(QUuid::createUuid(), QStringLiteral("t1"), QStringLiteral("2026-01-01T00:00:00Z"));
                    }).id;
    keep({clipNamed("c1", "2026-01-01T00:00:00Z", "p1", {t1}), clipNamed("c2", "2026-01-02T00:00:00Z", "p1"),
          clipNamed("c3", "2026-01-02T00:00:00Z", "p2", {t1}), clipNamed("c4", "2026-01-03T00:00:00Z")});
    const ClipScope video{.projectId = QStringLiteral("p1")};
    const ClipScope tag{.tagId = t1};
    const ClipScope videoAndTag{.projectId = QStringLiteral("p1"), .tagId = t1};
    for (const auto& scope : {video, tag, videoAndTag})
        runtime::spawnOnMain([this, scope] { return clips->read(scope); });
    ASSERT_TRUE(runtime::test::runUntil([&] { return clips->pages().size() == 4; }));

    // Newest first; the same creation time falls back to the larger id first.
    EXPECT_EQ(idsOf(page(ClipScope::all())), (std::vector<QString>{"c4", "c3", "c2", "c1"}));
    EXPECT_EQ(idsOf(page(video)), (std::vector<QString>{"c2", "c1"}));
    EXPECT_EQ(idsOf(page(tag)), (std::vector<QString>{"c3", "c1"}));
    EXPECT_EQ(idsOf(page(videoAndTag)), (std::vector<QString>{"c1"}));
    for (const auto& [scope, each] : clips->pages())
        EXPECT_EQ(each.phase, ClipPages::Phase::loaded());

    // Signing out empties every page; the scopes stay.
    signOut();
    EXPECT_TRUE(runtime::test::runUntil([&] { return page(ClipScope::all()).clips.empty(); }));
    EXPECT_EQ(clips->pages().size(), 4u);
}

// A library opened with more clips than a first screen shows: its newest clips are
// published alone, still loading, before the whole library, which then comes loaded.
TEST_F(SyncedClipsStoreTest, TheNewestClipsComeFirstAndAloneThenTheWholeLibrary)
{
    const int total = int(SyncedClipsStore::firstScreenClips) + 5;
    for (int index = 0; index < total; ++index)
        standIn.putRow(QStringLiteral(R"({"domain":"clip","id":"c%1","version":1,"deleted":false,"fields":{)"
                                      R"("name":"Take %1","projectId":"p%2","contentType":"video/mp4","size":1,)"
                                      R"("durationSeconds":1.5,"uploadState":"ready","hasAudio":true,)"
                                      R"("hasPoster":false,"wordsState":"ready","createdAt":"2026-01-01T00:%3:00Z"}})")
                           .arg(index, 4, 10, QChar('0'))
                           .arg(index % 7)
                           .arg(index % 60, 2, 10, QChar('0'))
                           .toStdString());
    library->start();
    openAs(accountA);

    // A store that meets the library already open, as at a start with a kept session.
    auto later = SyncedClipsStore::create(library, kept);
    std::vector<ClipPages> published;
    std::size_t tables = 0;
    auto watch = later->pagesPublisher().sink([&](const PelloraCore::ClipPagesTable& table) {
        ++tables;
        if (const auto all = table.find(ClipScope::all()); all != table.end() && !all->second.clips.empty())
            published.push_back(all->second);
    });
    // The shared tables are the same tables, one for one.
    std::vector<std::shared_ptr<const PelloraCore::ClipPagesTable>> shared;
    auto watchShared = later->sharedPagesPublisher().sink(
        [&](const std::shared_ptr<const PelloraCore::ClipPagesTable>& table) { shared.push_back(table); });
    later->start();
    runtime::spawnOnMain([later] { return later->read(ClipScope::all()); });
    ASSERT_TRUE(runtime::test::runUntil([&] { return !published.empty() && published.back().clips.size() == std::size_t(total); }));

    ASSERT_GE(published.size(), 2u);
    EXPECT_EQ(published.front().clips.size(), std::size_t(SyncedClipsStore::firstScreenClips));
    EXPECT_EQ(published.front().phase, ClipPages::Phase::loading());
    EXPECT_EQ(published.back().phase, ClipPages::Phase::loaded());
    // The first page is the start of the whole library's order.
    const auto first = idsOf(published.front());
    const auto whole = idsOf(published.back());
    EXPECT_TRUE(std::equal(first.begin(), first.end(), whole.begin()));
    ASSERT_EQ(shared.size(), tables);
    EXPECT_EQ(*shared.back(), later->pages());
}

TEST_F(SyncedClipsStoreTest, AClipIsFoundWhateverTheLetterCaseOfItsId)
{
    startStore();
    openAs(accountA);
    const QString id = QStringLiteral("7d1c0a52-6c1e-4b7a-9d0c-3f1a2b4c5d6e");
    keep({clipNamed(id.toUpper(), "2026-01-01T00:00:00Z")});
    ASSERT_TRUE(clips->clip(id));
    EXPECT_EQ(clips->clip(id.toUpper())->id, id);
    EXPECT_FALSE(clips->clip(QStringLiteral("another")));
}

// A clip past the pages renamed: the store reads its clips whole and finds those it
// holds unchanged. It keeps the ones it held, whose texts the published pages share,
// rather than hold a second copy of them (a large library's, until its next change).
TEST_F(SyncedClipsStoreTest, AChangeToNoClipHeldLeavesOneCopyOfTheClipsHeld)
{
    const auto paged = pagedStoreOfFourClips();
    const auto all = [&] { return paged->pages().at(ClipScope::all()); };
    ASSERT_EQ(idsOf(all()), (std::vector<QString>{"c3", "c2"}));
    const auto oneCopy = [&] {
        const auto held = paged->clip(QStringLiteral("c3"));
        const Clip shown = all().clips.front();
        return held && held->id.isSharedWith(shown.id) && held->name.isSharedWith(shown.name);
    };
    ASSERT_TRUE(oneCopy());

    runtime::test::runTask([paged] { return paged->renameClip("c0", "Renamed"); });
    runtime::test::drainEvents();
    // A look-up is read after the changes told before it.
    runtime::test::runTask([paged] { return paged->lookUp({QStringLiteral("c9")}); });
    EXPECT_EQ(idsOf(all()), (std::vector<QString>{"c3", "c2"}));
    EXPECT_EQ(paged->clip(QStringLiteral("c3"))->name, QStringLiteral("Take 3"));
    EXPECT_TRUE(oneCopy());
}

TEST_F(SyncedClipsStoreTest, AViewReadAgainHoldsThePageShownBeforeForWhatDidNotChange)
{
    // A clip made reads the view whole again; a screen still showing the page sent before
    // holds the clips that did not change, and the store holds those same copies, not a
    // second set.
    const auto paged = pagedStoreOfFourClips();
    const auto all = [&] { return paged->pages().at(ClipScope::all()); };
    ASSERT_EQ(idsOf(all()), (std::vector<QString>{"c3", "c2"}));
    const Clip shownBefore = all().clips.front();

    const auto keeper = paged->clipKeeper();
    keeper(clipNamed("c8", "2026-01-09T00:00:00Z"));
    ASSERT_TRUE(runtime::test::runUntil([&] { return all().count() == 5; }));
    ASSERT_EQ(idsOf(all()), (std::vector<QString>{"c8", "c3"}));
    const Clip shownNow = all().clips.back();
    ASSERT_EQ(shownNow, shownBefore);
    EXPECT_TRUE(shownNow.id.isSharedWith(shownBefore.id) && shownNow.name.isSharedWith(shownBefore.name));
    const auto held = paged->clip(QStringLiteral("c3"));
    ASSERT_TRUE(held);
    EXPECT_TRUE(held->name.isSharedWith(shownBefore.name));
}

TEST_F(SyncedClipsStoreTest, EditsThrowTheLibrarysRefusalAndWriteNothing)
{
    // The service has the uploaded clips, so that it takes the accepted rename however soon
    // a pass sends it (it refuses an edit of a clip it does not know, and the library then
    // drops the clip).
    for (const auto& [id, createdAt] : {std::pair{"c1", "2026-01-01T00:00:00Z"}, std::pair{"c2", "2026-01-02T00:00:00Z"}})
        standIn.putRow(std::string(R"({"domain":"clip","id":")") + id + R"(","version":1,"deleted":false,"fields":{)"
                       R"("name":")" + id + R"(","contentType":"video/mp4","size":1,"durationSeconds":1.5,)"
                       R"("uploadState":"ready","hasAudio":true,"hasPoster":false,"wordsState":"ready","createdAt":")" +
                       createdAt + R"("}})");
    startStore();
    openAs(accountA);
    keep({clipNamed("c1", "2026-01-01T00:00:00Z"), clipNamed("c2", "2026-01-02T00:00:00Z")});
    const auto store = *library->librarySubject.value();
    const auto project = runtime::test::runTask([store] {
        return store.createProject(QUuid::createUuid(), QStringLiteral("Trip"), std::nullopt,
                                   QStringLiteral("2026-01-01T00:00:00Z"));
    });

    const auto notFound = APIFailure::server(404, QStringLiteral("not_found"));
    const auto invalid = APIFailure::server(400, QStringLiteral("invalid_request"));
    struct Case {
        const char* name;
        std::function<runtime::Task<void>()> edit;
        APIFailure expected;
    };
    const Case cases[] = {
        {"empty name", [this] { return clips->renameClip("c1", " \n "); }, invalid},
        {"name of 256 units", [this] { return clips->renameClip("c1", QString(256, 'x')); }, invalid},
        {"unknown clip", [this] { return clips->renameClip("nope", "Intro"); }, notFound},
        {"a missing clip among the moved", [this, project] { return clips->moveClips({"c1", "nope", "c2"}, project.id); }, notFound},
        {"a missing video", [this] { return clips->moveClips({"c1"}, QStringLiteral("nope")); }, notFound},
        {"a missing tag to add", [this] { return clips->tagClips({"c1"}, {"nope"}, {}); }, notFound},
    };
    for (const auto& c : cases)
        EXPECT_EQ(failureOfEdit(c.edit), c.expected) << c.name;

    runtime::test::drainEvents();
    for (const auto& id : {QStringLiteral("c1"), QStringLiteral("c2")}) {
        EXPECT_EQ(clips->clip(id)->name, id);
        EXPECT_FALSE(clips->clip(id)->projectId) << "no clip of a refused move moved";
        EXPECT_TRUE(clips->clip(id)->tagIds.empty());
    }

    // A clip with 20 tags takes no 21st.
    std::vector<QString> tags;
    for (int i = 0; i < 21; ++i)
        tags.push_back(runtime::test::runTask([store, i] {
                           return store.createTag(QUuid::createUuid(), QStringLiteral("tag %1").arg(i),
                                                  QStringLiteral("2026-01-01T00:00:00Z"));
                       }).id);
    runtime::test::runTask([this, tags] { return clips->tagClips({"c1"}, {tags.begin(), tags.end() - 1}, {}); });
    EXPECT_EQ(failureOfEdit([this, tags] { return clips->tagClips({"c1"}, {tags.back()}, {}); }),
              APIFailure::server(409, QStringLiteral("limit_reached")));

    // An accepted edit reaches the pages through the library's rows.
    runtime::test::runTask([this] { return clips->renameClip("C1", "  Intro "); });
    EXPECT_TRUE(runtime::test::runUntil([&] {
        const auto clip = clips->clip("c1");
        return clip && clip->name == QStringLiteral("Intro");
    }));
}

TEST_F(SyncedClipsStoreTest, KeptOriginalsAreForgottenOnlyAfterADeletionAndAlwaysForATakenBackUpload)
{
    startStore();
    openAs(accountA);
    keep({clipNamed("c1", "2026-01-01T00:00:00Z")});
    runtime::test::runTask([this] { return clips->deleteClips({"C1", "never-seen"}); });
    EXPECT_EQ(kept->forgetCalls, (std::vector<std::vector<QString>>{{"C1", "never-seen"}}));
    EXPECT_TRUE(runtime::test::runUntil([&] { return !clips->clip("c1"); }));

    signOut();
    runtime::test::drainEvents();
    EXPECT_EQ(failureOfEdit([this] { return clips->deleteClips({"c2"}); }), APIFailure::signedOut());
    EXPECT_EQ(kept->forgetCalls.size(), 1u);

    runtime::test::LogCapture log;
    runtime::test::runTask([this] { return clips->takeBackUpload("c3"); });
    EXPECT_EQ(log.count("An upload taken back wasn't deleted: " + PelloraCore::message(APIFailure::signedOut())), 1);
    EXPECT_EQ(kept->forgetCalls.back(), (std::vector<QString>{"c3"}));
}

TEST_F(SyncedClipsStoreTest, AKeeperMadeBeforeAnAccountSwitchKeepsNothingAfterIt)
{
    startStore();
    openAs(accountA);
    const auto keeper = clips->clipKeeper();
    openAs(accountB);
    runtime::test::LogCapture log;
    keeper(clipNamed("late", "2026-01-01T00:00:00Z"));
    EXPECT_TRUE(runtime::test::runUntil([&] {
        return log.count("An imported clip wasn't kept: " + PelloraCore::message(APIFailure::signedOut())) == 1;
    }));
    const auto inB = runtime::test::runTask([this] {
        return library->withLibrary([](const AppSync::PelloraLibraryStore& store) { return store.clips(std::nullopt, std::nullopt); });
    });
    EXPECT_TRUE(inB.empty());
}

TEST_F(SyncedClipsStoreTest, SetTagsThroughTheInterfaceAddsAndTakesOffInOneWrite)
{
    startStore();
    openAs(accountA);
    const auto store = *library->librarySubject.value();
    const auto makeTag = [store](const char* name) {
        return runtime::test::runTask([store, name] {
                   return store.createTag(QUuid::createUuid(), QString::fromLatin1(name), QStringLiteral("2026-01-01T00:00:00Z"));
               }).id;
    };
    const QString kept = makeTag("kept"), dropped = makeTag("dropped"), added = makeTag("added");
    keep({clipNamed("c1", "2026-01-01T00:00:00Z", std::nullopt, {kept, dropped}),
          clipNamed("c2", "2026-01-02T00:00:00Z", std::nullopt, {dropped})});

    std::shared_ptr<PelloraCore::ClipsStoreProtocol> protocol = clips;
    runtime::test::runTask([protocol, added, dropped] { return protocol->setTags({"c1", "C2"}, {added}, {dropped}); });
    ASSERT_TRUE(runtime::test::runUntil([&] { return clips->clip("c2")->tagIds == std::vector<QString>{added}; }));
    const auto sorted = [](std::vector<QString> ids) {
        std::sort(ids.begin(), ids.end());
        return ids;
    };
    EXPECT_EQ(sorted(clips->clip("c1")->tagIds), sorted({kept, added}));
    EXPECT_EQ(clips->clip("c2")->tagIds, std::vector<QString>{added});

    // A refused tag writes nothing for any clip.
    EXPECT_EQ(failureOfEdit([protocol, dropped] { return protocol->setTags({"c1", "c2"}, {dropped, "nope"}, {}); }),
              APIFailure::server(404, QStringLiteral("not_found")));
    runtime::test::drainEvents();
    EXPECT_EQ(clips->clip("c2")->tagIds, std::vector<QString>{added});
}

// A library larger than a page: the scope of every clip lists its first page, with the
// count of the rest and each video's first clip past the page too, and more as it is
// asked for; a video lists every clip it holds; a clip past the pages is found once it
// is looked up, and its later rename reaches it there.
TEST_F(SyncedClipsStoreTest, ALibraryLargerThanAPageIsListedAPageAtATime)
{
    auto paged = SyncedClipsStore::create(library, kept, {.pageClips = 3});
    // As the service holds them, so that its edits are taken: c6 is the newest and in no
    // video, c5 and c4 are p2's, c3 to c0 p1's.
    const QString p1 = QStringLiteral("5a0e4c1d-2b3f-4a6e-8d9c-1f2e3d4c5b61");
    const QString p2 = QStringLiteral("5a0e4c1d-2b3f-4a6e-8d9c-1f2e3d4c5b62");
    for (const auto& video : {p1, p2})
        standIn.putRow(QStringLiteral(R"({"domain":"project","id":"%1","version":1,"deleted":false,"fields":{)"
                                      R"("name":"Video","script":null,"folderId":null,"createdAt":"2026-01-01T00:00:00Z"}})")
                           .arg(video)
                           .toStdString());
    for (int index = 0; index < 7; ++index)
        standIn.putRow(serviceClipRow(index, index == 6 ? std::nullopt : std::optional(index >= 4 ? p2 : p1)));
    library->start();
    paged->start();
    openAs(accountA);
    const auto page = [&](const ClipScope& scope) { return paged->pages().at(scope); };
    runtime::spawnOnMain([paged] { return paged->read(ClipScope::all()); });
    ASSERT_TRUE(runtime::test::runUntil([&] {
        return paged->pages().contains(ClipScope::all()) && page(ClipScope::all()).count() == 7 &&
               page(ClipScope::all()).phase == ClipPages::Phase::loaded();
    }));

    const ClipPages all = page(ClipScope::all());
    EXPECT_EQ(idsOf(all), (std::vector<QString>{"c6", "c5", "c4"}));
    EXPECT_EQ(all.more, 4);
    const auto covers = all.firstClipOfEachVideo();
    EXPECT_EQ(covers.value(p1).id, QStringLiteral("c3"));
    EXPECT_EQ(covers.value(p2).id, QStringLiteral("c5"));
    EXPECT_TRUE(all.hasClipsOutsideVideos());

    // Past the pages and the covers: found once looked up, then kept up to date.
    EXPECT_FALSE(paged->clip(QStringLiteral("c0")));
    runtime::test::runTask([paged] { return paged->lookUp({QStringLiteral("C0")}); });
    ASSERT_TRUE(paged->clip(QStringLiteral("c0")));
    runtime::test::runTask([paged] { return paged->renameClip("c0", "Found"); });
    EXPECT_TRUE(runtime::test::runUntil([&] { return paged->clip(QStringLiteral("c0"))->name == QStringLiteral("Found"); }));

    paged->readMore(ClipScope::all());
    ASSERT_TRUE(runtime::test::runUntil([&] { return page(ClipScope::all()).clips.size() == 6; }));
    EXPECT_EQ(page(ClipScope::all()).more, 1);
    paged->readMore(ClipScope::all());
    ASSERT_TRUE(runtime::test::runUntil([&] { return page(ClipScope::all()).more == 0; }));
    EXPECT_EQ(idsOf(page(ClipScope::all())), (std::vector<QString>{"c6", "c5", "c4", "c3", "c2", "c1", "c0"}));

    const ClipScope video{.projectId = p1};
    runtime::spawnOnMain([paged, video] { return paged->read(video); });
    ASSERT_TRUE(runtime::test::runUntil([&] { return paged->pages().contains(video) && page(video).clips.size() == 4; }));
    EXPECT_EQ(idsOf(page(video)), (std::vector<QString>{"c3", "c2", "c1", "c0"}));
    EXPECT_EQ(page(video).more, 0);

    // A rename shows in every page that lists the clip.
    runtime::test::runTask([paged] { return paged->renameClip("c2", "Intro"); });
    EXPECT_TRUE(runtime::test::runUntil([&] {
        for (const auto& scope : {ClipScope::all(), video}) {
            const auto clips = page(scope).clips;
            if (std::none_of(clips.begin(), clips.end(), [](const Clip& clip) { return clip.id == "c2" && clip.name == "Intro"; }))
                return false;
        }
        return true;
    }));
}
