// The tag picker's model: marks of one and of three clips, taps that choose all or none,
// a clip the store has not loaded, making a tag that is chosen at once, Done writing every
// choice in one go (or nothing), refusals, and the same on real library files.

#include "Pellora/synced/SyncedClipsStore.h"
#include "Pellora/synced/SyncedLibraryClient.h"
#include "Pellora/project/TagsViewModel.h"
#include "Pellora/tests/LibraryFixture.h"
#include "Pellora/tests/project/ProjectFakes.h"
#include "Pellora/tests/ScreenFakes.h"
#include "PelloraCore/values/FailureTexts.h"

using namespace Pellora;
using namespace Pellora::testing;
using Mark = TagsViewModel::Mark;
using PelloraUI::PelloraHaptic;
using Clip = PelloraAPIContract::Components::Schemas::Clip;

namespace {

class CountingTagsRouter final : public TagsRouting {
public:
    void close() override { ++closes; }
    int closes = 0;
};

// The id doubles as the name. The creation time and content type are left unset, so the test on
// real library files fills them in before it hands such a clip over.
Clip taggedClip(const QString& id, std::vector<QString> tags)
{
    Clip made;
    made.id = id;
    made.name = id;
    made.tagIds = std::move(tags);
    made.state = Clip::StatePayload::ready;
    return made;
}

// "name:mark" per row, with the subtitle when there is one.
QStringList marks(const TagsViewModel::State& state)
{
    QStringList out;
    for (const auto& row : state.rows) {
        // Whatever is neither all nor none reads as "some", the one kind that also carries a count
        // in its subtitle, as in "On 1 of 3".
        const char* kind = row.mark.kind == Mark::Kind::all ? "all" : row.mark.kind == Mark::Kind::none ? "none" : "some";
        QString text = row.tag.name + QLatin1Char(':') + QLatin1String(kind);
        // The subtitle is worded from the clip count as well as the mark, so the same "all" mark
        // reads "Beach:all" for one clip and "Beach:all(On all 3)" for three.
        if (const auto subtitle = TagsViewModel::markSubtitle(row.mark, state.clipCount))
            text += QLatin1Char('(') + *subtitle + QLatin1Char(')');
        out << text;
    }
    return out;
}

class TagsModelTest : public ::testing::Test {
protected:
    // Library and clips are filled before any model exists, because the tests read marks right
    // after make() without running the event loop. Tag ids are the lower-cased names ("Intro"
    // becomes "intro"), matching the ids on the clips. Over c1 to c3 this gives one tag on some
    // clips, one on all and one on none.
    void SetUp() override
    {
        LibraryState state;
        for (const char* name : {"Intro", "Beach", "Night"}) {
            LibraryClientProtocol::Tag tag;
            tag.id = QString::fromLatin1(name).toLower();
            tag.name = QString::fromLatin1(name);
            state.tags.push_back(tag);
        }
        library->subject.send(state);
        clips->set(PelloraCore::ClipScope::all(),
                   {.clips = {taggedClip("c1", {"intro", "beach"}), taggedClip("c2", {"beach"}), taggedClip("c3", {"beach"})},
                    .phase = PelloraCore::ClipPages::Phase::loaded()});
    }
    // Returns a model that is already started. Models made in one test share the fixture's router,
    // haptic list and notices, so those records add up across them.
    std::shared_ptr<TagsViewModel> make(std::vector<QString> ids)
    {
        auto model = TagsViewModel::create(std::move(ids), library, clips, router,
                                           [this](PelloraHaptic haptic) { played.push_back(haptic); });
        model->start();
        // The token goes into the fixture, so the subscription lasts beyond this function and
        // notices sent later in the test are still recorded.
        tokens.push_back(model->notices().sink([this](const QString& text) { notices << text; }));
        return model;
    }

    std::shared_ptr<FakeLibrary> library = std::make_shared<FakeLibrary>();
    std::shared_ptr<FakeClipsStore> clips = std::make_shared<FakeClipsStore>();
    std::shared_ptr<CountingTagsRouter> router = std::make_shared<CountingTagsRouter>();
    std::vector<PelloraHaptic> played;
    QStringList notices;
    // Declared last and therefore destroyed first: the subscriptions go before the notices list
    // their sinks write to.
    std::vector<runtime::AnyCancellable> tokens;
};

} // namespace

TEST_F(TagsModelTest, MarksOfOneAndOfManyClips)
{
    auto one = make({"c1"});
    EXPECT_EQ(one->state().title, QStringLiteral("Tag 1 Clip"));
    EXPECT_EQ(marks(one->state()), (QStringList{"Intro:all", "Beach:all", "Night:none"})) << "one clip: no subtitles";

    // A tag on every loaded clip is only on some when a selected clip is not loaded.
    auto many = make({"c1", "c2", "gone"});
    // The title counts the ids the model was given, so "gone" makes it three although the store
    // holds only two of them.
    EXPECT_EQ(many->state().title, QStringLiteral("Tag 3 Clips"));
    // The clip that is not loaded counts in the total but never as tagged. Beach is on both c1 and
    // c2, yet reads 2 of 3 rather than all.
    EXPECT_EQ(marks(many->state()), (QStringList{"Intro:some(On 1 of 3)", "Beach:some(On 2 of 3)", "Night:none"}));
}

TEST_F(TagsModelTest, TapsChooseAllThenNoneAndDoneWritesThemInOneGo)
{
    auto model = make({"c1", "c2", "c3"});
    EXPECT_EQ(marks(model->state()), (QStringList{"Intro:some(On 1 of 3)", "Beach:all(On all 3)", "Night:none"}));
    // A tap on a tag that only some clips carry chooses it for all of them; the next tap on the
    // same tag takes it off all.
    model->toggle("intro");
    EXPECT_EQ(marks(model->state())[0], QStringLiteral("Intro:all(On all 3)"));
    model->toggle("intro");
    model->toggle("night");
    // No tag has this id, so the tap changes no row and plays nothing. That is why four taps leave
    // three haptics.
    model->toggle("missing");
    EXPECT_EQ(marks(model->state()), (QStringList{"Intro:none", "Beach:all(On all 3)", "Night:all(On all 3)"}));
    EXPECT_EQ(played, std::vector<PelloraHaptic>(3, PelloraHaptic::pick));

    // A later library change keeps the choices.
    clips->set(PelloraCore::ClipScope::all(), {.clips = {taggedClip("c1", {}), taggedClip("c2", {}), taggedClip("c3", {})},
                                               .phase = PelloraCore::ClipPages::Phase::loaded()});
    runtime::test::drainEvents();
    // The clips now carry no tags at all. Intro and Night were tapped and keep their chosen marks,
    // none and all. Beach was never tapped, so it follows the clips and drops from all to none.
    EXPECT_EQ(marks(model->state()), (QStringList{"Intro:none", "Beach:none", "Night:all(On all 3)"}));

    // One refusal is queued, so the first write fails and the second, with the queue used up, goes
    // through.
    clips->refusals.push_back(APIFailure::server(500));
    model->done();
    // Read before the event loop runs: done() only starts the write and returns, and its outcome
    // arrives while events are drained.
    EXPECT_TRUE(model->state().isSaving);
    runtime::test::drainEvents();
    EXPECT_EQ(notices, QStringList{PelloraCore::message(APIFailure::server(500))});
    EXPECT_FALSE(model->state().isSaving);
    EXPECT_EQ(router->closes, 0) << "the sheet stays with its choices";

    // No tag is tapped again in between. The second attempt writes from the choices the failed one
    // left in place.
    model->done();
    runtime::test::drainEvents();
    // One entry per attempt, each naming all three clips: the choices for two tags travel in a
    // single call and not clip by clip or tag by tag.
    EXPECT_EQ(clips->calls, (QStringList{"tag c1,c2,c3", "tag c1,c2,c3"}));
    EXPECT_EQ(router->closes, 1);
}

TEST_F(TagsModelTest, DoneWithoutChoicesClosesAndWritesNothing)
{
    auto model = make({"c1"});
    model->done();
    // Checked without draining events: with nothing to write, done() closes before it returns.
    EXPECT_EQ(router->closes, 1);
    EXPECT_TRUE(clips->calls.isEmpty());
}

TEST_F(TagsModelTest, ANewTagIsTrimmedAndChosenAndARefusalIsSaid)
{
    auto model = make({"c1", "c2"});
    // Only spaces and a line break, so nothing is left after trimming and the library is not
    // called.
    model->create(QStringLiteral("   \n "));
    EXPECT_TRUE(library->calls.isEmpty());

    model->create(QStringLiteral("  Travel  "));
    // Sent while the first creation is still under way, since no events have run in between. It is
    // dropped and not queued: after draining, the library has seen Travel alone.
    model->create(QStringLiteral("Second"));
    EXPECT_TRUE(model->state().isCreating);
    runtime::test::drainEvents();
    EXPECT_EQ(library->calls, QStringList{"createTag Travel"}) << "one creation at a time";
    EXPECT_FALSE(model->state().isCreating);
    // No clip carries Travel yet. The mark comes from the choice made for the new tag, which is on
    // both selected clips as soon as its row appears.
    EXPECT_EQ(marks(model->state()).last(), QStringLiteral("Travel:all(On all 2)"));

    library->refusal = APIFailure::offline();
    model->create(QStringLiteral("Later"));
    runtime::test::drainEvents();
    EXPECT_EQ(notices, QStringList{PelloraCore::message(APIFailure::offline())});
    // A refused creation also ends the creating state, so the next name is not turned away as a
    // second creation would be.
    EXPECT_FALSE(model->state().isCreating);
}

// On real library files: Done's one write reaches every selected clip.
class TagsLibraryTest : public LibraryFixture {
protected:
    // The function handed in gives the same moment on every call, so nothing the client derives
    // from it depends on when the test runs.
    std::shared_ptr<SyncedLibraryClient> client = SyncedLibraryClient::create(
        library, [] { return QDateTime(QDate(2026, 3, 5), QTime(9, 0), QTimeZone::utc()); });
    std::shared_ptr<SyncedClipsStore> store = SyncedClipsStore::create(library, std::make_shared<PelloraCore::testing::FakeKeptOriginals>());
};

TEST_F(TagsLibraryTest, TakingOffAndAddingReachEverySelectedClip)
{
    library->start();
    client->start();
    store->start();
    openAs(accountA);
    // Waits for the tag itself, because the clips below are built with the id the library gave it.
    const auto beach = runtime::test::runTask([&] { return client->createTag("Beach"); });
    const auto keeper = store->clipKeeper();
    for (const auto& [id, tags] : std::vector<std::pair<QString, std::vector<QString>>>{
             {"c1", {beach.id}}, {"c2", {beach.id}}, {"c3", {}}}) {
        Clip made = taggedClip(id, tags);
        made.createdAt = QStringLiteral("2026-01-01T00:00:00Z");
        made.contentType = QStringLiteral("video/mp4");
        keeper(made);
    }
    // The model's marks are read straight after start(), so all three clips have to be in the
    // store first. The later checks also dereference store->clip(id) without testing it.
    ASSERT_TRUE(runtime::test::runUntil([&] { return store->clip("c1") && store->clip("c2") && store->clip("c3"); }));

    auto router = std::make_shared<CountingTagsRouter>();
    // The haptic function is left empty here, so the toggles below also run through a model that
    // has nothing to play with.
    auto model = TagsViewModel::create({"c1", "c2", "c3"}, client, store, router, {});
    model->start();
    EXPECT_EQ(marks(model->state()), QStringList{"Beach:some(On 2 of 3)"});
    model->toggle(beach.id);
    // Beach starts on two of three clips: the first tap makes it all, the second none. Done then
    // has to take it off c1 and c2, and c3 stays without it.
    model->toggle(beach.id);
    model->create(QStringLiteral("  Travel  "));
    // Both conditions are needed: the new row shows that the tag is there, and the cleared flag
    // that the creation has ended and a choice can be written.
    ASSERT_TRUE(runtime::test::runUntil([&] { return model->state().rows.size() == 2 && !model->state().isCreating; }));
    EXPECT_EQ(marks(model->state()), (QStringList{"Beach:none", "Travel:all(On all 3)"}));
    model->done();
    ASSERT_TRUE(runtime::test::runUntil([&] { return router->closes == 1; }));
    // The library chose this id, so it is read from the model's last row, where the new tag
    // stands.
    const QString travel = model->state().rows.back().tag.id;
    // The sheet may close before the store shows the new tags, hence the wait. The whole list is
    // compared, so a leftover Beach or a doubled Travel would fail too.
    EXPECT_TRUE(runtime::test::runUntil([&] {
        for (const char* id : {"c1", "c2", "c3"})
            if (store->clip(id)->tagIds != std::vector<QString>{travel})
                return false;
        return true;
    })) << "Beach off every clip, Travel on every clip";
    // The wait above only says that some clip was wrong; this loop names the clip and shows
    // whether it has a wrong count or still carries Beach.
    for (const char* id : {"c1", "c2", "c3"}) {
        const auto tags = store->clip(id)->tagIds;
        ASSERT_EQ(tags.size(), 1u) << id;
        EXPECT_NE(tags.front(), beach.id) << id;
    }
}
