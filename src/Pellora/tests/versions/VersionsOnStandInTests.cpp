// The versions list drawn from real library files synced with the stand-in: groups and
// status texts of the edits the synced client publishes, and a cut that finishes on the
// service landing among the in-progress rows on a manual clock.

#include "Pellora/versions/EditsDrawing.h"
#include "Pellora/edits/SyncedEditsClient.h"
#include "Pellora/tests/LibraryFixture.h"
#include "Pellora/tests/OfflineEdits.h"

#include "platform/runtime/Sleep.h"

using namespace Pellora;
using namespace Pellora::testing;

// Named: these test files share unity batches.
namespace versions_on_stand_in {

namespace {

// Builds the service's JSON for one edit by joining text, with nothing escaped, so the arguments
// must already be valid inside JSON strings. `extra` is spliced in raw between `cutState` and
// `options`: it must be whole members that end in their own comma, as `"durationSeconds":75,`
// does, or the row no longer parses.
std::string versionRow(const char* id, const char* cutState, const char* updatedAt, const char* extra = "")
{
    return std::string(R"({"domain":"edit","id":")") + id + R"(","version":3,"deleted":false,"fields":{"name":"Cut )" +
           id + R"(","clipIds":["c1"],"cutState":")" + cutState + R"(",)" + extra +
           R"("options":{"auto":true,"overlapAudio":false,"removeFillers":true,"reorder":false,"captions":true},)"
           R"("cutNumber":1,"documentVersion":1,"createdAt":"2025-01-01T00:00:00Z","updatedAt":")" + updatedAt + R"("}})";
}

// Each id is named after the state its row starts in; the landing test later puts `kCutting` again
// as ready.
const char* const kCutting = "2b2b2b2b-0000-4000-8000-000000000001";
const char* const kFailed = "2b2b2b2b-0000-4000-8000-000000000002";
const char* const kReady = "2b2b2b2b-0000-4000-8000-000000000003";

// Only fetching is needed; a single edit is never asked for here.
class VersionsOnStandInTest : public LibraryFixture {
protected:
    // Opens the account and waits until the edits hold `rows` edits: the local read can
    // finish before the first pass has brought the stand-in's rows in.
    void open(std::size_t rows)
    {
        library->start();
        edits->start();
        openAs(accountA);
        // A fatal assertion leaves just this helper, so after a timeout the calling test still
        // runs on and fails at its own checks.
        ASSERT_TRUE(runtime::test::runUntil([&] {
            const auto& state = edits->state();
            // An edit counts whether it is still being cut or not, and the sum must match exactly,
            // so `rows` has to equal the number of rows the test has put.
            return state.load == EditsState::Load::loaded() && state.processing.size() + state.projects.size() == rows;
        }));
    }
    // Plays the screen's part: the in-progress ids of the last drawn list go back in with the new
    // state, which lets a cut that has just left `processing` keep its place while it lands.
    // `memory` carries the landing from one call to the next, so the calls must follow the order
    // of time.
    EditsDrawing draw(const QDateTime& now)
    {
        std::vector<QString> shown;
        if (const auto section = list.sectionIndex(editsSectionId(EditsGroup::inProgress)))
            for (const auto& item : list.sections()[std::size_t(*section)].items)
                shown.push_back(*editIdOfItem(item));
        // A fixed locale and UTC keep the drawn texts the same on every machine.
        auto drawing = drawEdits(memory, {.edits = edits->state(),
                                          .now = now,
                                          .calendar = {.locale = QLocale(QLocale::English), .timeZone = QTimeZone::utc()},
                                          .shownInProgress = shown});
        // Kept for `section()` and as the "shown" input of the next draw.
        list = drawing.snapshot;
        return drawing;
    }
    // Reads the list last drawn, not the client's state; a group without a section gives an empty
    // list.
    QStringList section(EditsGroup group) const
    {
        QStringList out;
        if (const auto index = list.sectionIndex(editsSectionId(group)))
            for (const auto& item : list.sections()[std::size_t(*index)].items)
                out << *editIdOfItem(item);
        return out;
    }

    // Must stay above `edits`: members are initialised in the order they are declared, and the
    // client is created with this object.
    std::shared_ptr<YDSync::testing::FakeLifecycle> lifecycle = std::make_shared<YDSync::testing::FakeLifecycle>();
    // The client sleeps on the fixture's manual clock, so its wait between looks at a running cut
    // ends when the test advances that clock.
    std::shared_ptr<SyncedEditsClient> edits = SyncedEditsClient::create(
        library, offlineEditsAPI(), nullptr, lifecycle,
        [clock = clock](std::chrono::nanoseconds duration) { return runtime::sleepFor(duration, clock); });
    EditsDrawMemory memory;
    ui::CollectionSnapshot list;
};

} // namespace

TEST_F(VersionsOnStandInTest, GroupsAndStatusTextsOfSyncedEdits)
{
    standIn.putRow(versionRow(kCutting, "cutting", "2025-01-03T00:00:00Z"));
    standIn.putRow(versionRow(kFailed, "failed", "2025-01-02T00:00:00Z", R"("cutFailure":"clips_missing",)"));
    standIn.putRow(versionRow(kReady, "ready", "2025-01-01T10:00:00Z", R"("durationSeconds":75,)"));
    open(3);
    // The moment is half an hour after the ready row's `updatedAt` of 10:00, which gives "30 min
    // ago" below; its 75 seconds give "1:15".
    const auto groups = groupRows(edits->state(), {}, QDateTime(QDate(2025, 1, 1), QTime(10, 30), QTimeZone::utc()),
                                  {.locale = QLocale(QLocale::English), .timeZone = QTimeZone::utc()});
    // The sizes are asserted, not just expected, because the lines below index into these vectors.
    ASSERT_EQ(groups.size(), 3u);
    ASSERT_EQ(groups[0].group, EditsGroup::inProgress);
    ASSERT_EQ(groups[0].rows.size(), 1u);
    EXPECT_EQ(groups[0].rows[0].status, "Picking your best lines");
    EXPECT_EQ(groups[0].rows[0].stage, CutStage::cut());
    ASSERT_EQ(groups[1].group, EditsGroup::failed);
    ASSERT_EQ(groups[1].rows.size(), 1u);
    EXPECT_EQ(groups[1].rows[0].status, "Couldn’t cut: a clip was deleted.");
    // The `false` goes with missing clips; in the screen tests a version that failed this way gets
    // no "Try Again" in its menu.
    EXPECT_EQ(groups[1].rows[0].kind, EditRowModel::Kind::failed(false));
    ASSERT_EQ(groups[2].rows.size(), 1u);
    EXPECT_EQ(groups[2].rows[0].status, "1:15 · 30 min ago");
    EXPECT_EQ(groups[2].rows[0].posterClipId, "c1");
}

TEST_F(VersionsOnStandInTest, ACutFinishingOnTheServiceLandsThenMoves)
{
    standIn.putRow(versionRow(kCutting, "cutting", "2025-01-03T00:00:00Z"));
    standIn.putRow(versionRow(kReady, "ready", "2025-01-02T00:00:00Z"));
    open(2);
    // Draw times are passed in by hand from here on, so advancing the manual clock below does not
    // shift them.
    const QDateTime start(QDate(2025, 1, 3), QTime(12, 0), QTimeZone::utc());
    draw(start);
    EXPECT_EQ(section(EditsGroup::inProgress), QStringList{kCutting});

    // The same id with a new state and a later `updatedAt` is how the finish reaches the client.
    standIn.putRow(versionRow(kCutting, "ready", "2025-01-04T00:00:00Z"));
    ASSERT_TRUE(runtime::test::runUntil([&] {
        // The clock moves one follow interval at a time, and just when something is sleeping on
        // it; an advance before the client has begun to wait would wake nobody.
        if (clock->pendingCount() > 0)
            clock->advance(SyncedEditsClient::followInterval);
        return edits->state().processing.empty();
    }));
    // This is the first draw after the cut left `processing`, so the landing starts here, at
    // 12:00:01.
    auto landed = draw(start.addSecs(1));
    EXPECT_EQ(section(EditsGroup::inProgress), QStringList{kCutting});
    // The blank fallback card makes a missing entry fail the comparison instead of reading a card
    // that isn't there.
    EXPECT_EQ(memory.drawnCards.value(kCutting, PelloraUI::PelloraCutting({}, {}, {}, 0, {})).detail, "Ready");
    // The drawing asks to be drawn again when the "Ready" card ends: 1.9 s after the landing
    // began, at 12:00:02.900.
    EXPECT_EQ(landed.nextMoment, start.addSecs(1).addMSecs(1900));
    draw(start.addSecs(1).addMSecs(1900));
    EXPECT_EQ(section(EditsGroup::inProgress), QStringList{kCutting});
    // From 1.9 s on the version is an ordinary row but has not yet changed its section.
    EXPECT_FALSE(memory.drawnCards.contains(kCutting));
    // At 2.3 s the landing is over and the row moves. It comes first among the finished, its 4
    // January update being newer than the other row's 2 January.
    draw(start.addSecs(1).addMSecs(2300));
    EXPECT_TRUE(section(EditsGroup::inProgress).isEmpty());
    EXPECT_EQ(section(EditsGroup::finished).front(), kCutting);
}

} // namespace versions_on_stand_in
