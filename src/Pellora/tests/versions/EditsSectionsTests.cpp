// The versions list as rows: groups, status texts and cut stages from the store's edits
// and the waiting queue, the time texts, and a finished cut landing among the
// in-progress rows on a manual clock.

#include "Pellora/versions/EditsSections.h"
#include "Pellora/tests/ScreenFakes.h"

#include <gtest/gtest.h>

using namespace Pellora;
using YDAutoEdits::Edit;
using YDAutoEdits::EditFailure;
using YDAutoEdits::EditState;
using YDAutoEdits::EditsState;
using YDAutoEdits::WaitingEdit;
using Case = EditRowModel::Kind::Case;

namespace {

// Locale and zone are fixed so that texts such as "Mar 5" and the day boundaries don't depend on
// the machine running the tests.
const format::Calendar utc{.locale = QLocale(QLocale::English, QLocale::UnitedStates), .timeZone = QTimeZone::utc()};
// The tests count their moments from here. Twelve hours back is 00:00 on the same day, and twelve
// hours on is 00:00 on the next, so both edges of the day are easy to reach.
const QDateTime noon = QDateTime(QDate(2026, 3, 12), QTime(12, 0), QTimeZone::utc());

// The first clip id is derived from the edit's id, which lets a test tell whose poster a row
// shows. Length, date and hook count are left as the type sets them, so a test that needs them
// must fill them in.
Edit edit(QString id, EditState state, std::optional<EditFailure> failure = std::nullopt)
{
    Edit made;
    made.id = id;
    made.name = QStringLiteral("Version ") + id;
    made.state = state;
    made.failure = failure;
    made.clipIds = {QStringLiteral("clip-") + id, QStringLiteral("other")};
    return made;
}

// The uploading clips are the first ones of the edit's own list, so uploading must not exceed
// clips or the index runs past the end. With 3 and 1 the clips are w0, w1 and w2, and w0 is still
// uploading.
WaitingEdit waiting(QString id, int clips, int uploading)
{
    WaitingEdit entry;
    entry.edit.id = id;
    entry.edit.name = QStringLiteral("Waiting ") + id;
    for (int n = 0; n < clips; ++n)
        entry.edit.clipIds.push_back(QStringLiteral("w%1").arg(n));
    for (int n = 0; n < uploading; ++n)
        entry.uploading.push_back(entry.edit.clipIds[n]);
    return entry;
}

QStringList ids(const EditsGroupRows& group)
{
    QStringList out;
    for (const auto& row : group.rows)
        out << row.id;
    return out;
}

} // namespace

TEST(EditsSectionsTest, GroupsKeepTheStoresOrderAndAWaitingEditAlreadyKnownIsLeftOut)
{
    EditsState state;
    state.processing = {edit("p1", EditState::cutting), edit("p2", EditState::transcribing)};
    state.projects = {edit("f1", EditState::ready), edit("f2", EditState::ready)};
    // "p2" is already in processing and "f1" already in projects, so their waiting entries must
    // vanish whichever list knows them. Only "w1" is left, and it goes ahead of the store's rows.
    const auto groups = groupRows(state, {waiting("w1", 2, 0), waiting("p2", 1, 1), waiting("f1", 1, 0)},
                                         noon, utc);
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].group, EditsGroup::inProgress);
    EXPECT_EQ(ids(groups[0]), (QStringList{"w1", "p1", "p2"}));
    EXPECT_EQ(ids(groups[1]), (QStringList{"f1", "f2"}));
    EXPECT_EQ(groups[1].rows[0].posterClipId, "clip-f1");

    // A group without rows is left out altogether, so callers can't count on a fixed index: once
    // processing is cleared, the finished group is the front one.
    EXPECT_TRUE(groupRows(EditsState{}, {}, noon, utc).empty());
    state.processing.clear();
    EXPECT_EQ(groupRows(state, {}, noon, utc).front().group, EditsGroup::finished);
}

TEST(EditsSectionsTest, ProcessingRowsByState)
{
    struct Row {
        Edit edit;
        QString status;
        EditRowModel::Kind kind;
        std::optional<CutStage> stage;
    };
    Edit transcribing = edit("t", EditState::transcribing);
    transcribing.progress = {2, 5};
    // An edit that is ready but still listed under processing counts as working, yet has no stage
    // to draw. A deleted clip is the one failure here that offers no new try, and a failure
    // without a reason gets the general sentence.
    const std::vector<Row> rows{
        {transcribing, "Getting the words", EditRowModel::Kind::working(), CutStage::words(2, 5)},
        {edit("c", EditState::cutting), "Picking your best lines", EditRowModel::Kind::working(), CutStage::cut()},
        {edit("r", EditState::ready), "Ready", EditRowModel::Kind::working(), std::nullopt},
        {edit("m", EditState::failed, EditFailure::clipsMissing), "Couldn’t cut: a clip was deleted.",
         EditRowModel::Kind::failed(false), std::nullopt},
        {edit("n", EditState::failed, EditFailure::noFootage), "Couldn’t cut: no speech found.",
         EditRowModel::Kind::failed(true), std::nullopt},
        {edit("x", EditState::failed), "Couldn’t cut it.", EditRowModel::Kind::failed(true), std::nullopt},
    };
    for (const auto& test : rows) {
        SCOPED_TRACE(test.edit.id.toStdString());
        EditsState state;
        state.processing = {test.edit};
        // A single edit makes a single group with a single row, so the first of each is the one
        // under test, whether it lands in progress or among the failed. A missing row throws here
        // instead of reading out of range.
        const auto row = groupRows(state, {}, noon, utc).at(0).rows.at(0);
        EXPECT_EQ(row.status, test.status);
        EXPECT_EQ(row.kind, test.kind);
        EXPECT_EQ(row.stage, test.stage);
        EXPECT_FALSE(row.canDuplicateAsHook);
    }
}

// An edit whose every take came without a sound track failed for want of sound: it says
// so and offers no Try Again that could never find speech. A take the library does not
// know, one with sound among them, or another failure keeps the service's reason.
TEST(EditsSectionsTest, AFailedEditOfTakesWithoutSoundSaysSoAndIsNotCutAgain)
{
    // Takes are remembered one call at a time and add up: the case with "silent" and "QUIET" needs
    // both to be known at once.
    auto clips = std::make_shared<PelloraCore::testing::FakeClipsStore>();
    const auto take = [&](const char* id, bool sound) {
        PelloraAPIContract::Components::Schemas::Clip clip;
        clip.id = QString::fromLatin1(id);
        clip.hasAudio = sound;
        clips->remember({clip});
    };
    take("silent", false);
    take("quiet", false);
    take("spoken", true);
    // The clip ids are replaced because edit() adds ids the store has never heard of, and one
    // unknown take is enough to bring back the service's reason.
    const auto failed = [](std::vector<QString> clipIds, std::optional<EditFailure> failure = EditFailure::noFootage) {
        Edit made = edit("e", EditState::failed, failure);
        made.clipIds = std::move(clipIds);
        return made;
    };
    // The new wording needs every take to be known and without sound, and the failure to be
    // noFootage; each of the last three cases breaks one of these conditions. "QUIET" was
    // remembered as "quiet", so ids must match whatever their case.
    const struct {
        const char* name;
        Edit edit;
        QString status;
        bool canRedo;
    } cases[] = {
        {"one take without sound", failed({"silent"}), "Couldn’t cut: the take has no sound.", false},
        {"two takes without sound", failed({"silent", "QUIET"}), "Couldn’t cut: these takes have no sound.", false},
        {"one of them with sound", failed({"silent", "spoken"}), "Couldn’t cut: no speech found.", true},
        {"a take not known here", failed({"silent", "elsewhere"}), "Couldn’t cut: no speech found.", true},
        {"another failure", failed({"silent"}, EditFailure::cutFailed), "Couldn’t cut it.", true},
    };
    // One check is made after the takes are remembered and shared by the rows and by failureWords,
    // so the two can't disagree about a take.
    const SoundlessTakes soundless = soundlessTakes(clips);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EditsState state;
        state.processing = {c.edit};
        const auto row = groupRows(state, {}, noon, utc, soundless).at(0).rows.at(0);
        EXPECT_EQ(row.status, c.status);
        EXPECT_EQ(row.kind, EditRowModel::Kind::failed(c.canRedo));
        EXPECT_EQ(EditRowModel::failureWords(soundless)(c.edit), c.status) << "the failure sheet and the editor say the same";
    }
    // Without a check, the service's reason.
    EditsState state;
    // The same edit that gave failed(false) above gives failed(true) when no check is passed, so a
    // caller that leaves out the argument offers the new try again.
    state.processing = {failed({"silent"})};
    EXPECT_EQ(groupRows(state, {}, noon, utc).at(0).rows.at(0).kind, EditRowModel::Kind::failed(true));
}

TEST(EditsSectionsTest, AWaitingEditCountsItsUploadsThenWaitsForWords)
{
    // One of three clips is still uploading, so 3 - 1 = 2 are done. Uploading is the first of
    // three equal steps, which makes the whole progress 2/3 of 1/3, or 2/9.
    auto uploading = groupRows(EditsState{}, {waiting("w", 3, 1)}, noon, utc).at(0).rows.at(0);
    EXPECT_EQ(uploading.stage, CutStage::uploads(2, 3));
    EXPECT_DOUBLE_EQ(uploading.stage->progress(), 2.0 / 9);
    EXPECT_EQ(uploading.status, "Waiting for 1 upload");
    EXPECT_EQ(uploading.kind, EditRowModel::Kind::waiting());
    EXPECT_EQ(EditRowModel::waitingStatus(2), "Waiting for 2 uploads");

    auto ready = groupRows(EditsState{}, {waiting("w", 3, 0)}, noon, utc).at(0).rows.at(0);
    // With nothing left to upload, the row moves on to the words step at 0 of 3. The first step is
    // complete and the second not begun, hence 1/3.
    EXPECT_EQ(ready.stage, CutStage::words(0, 3));
    EXPECT_DOUBLE_EQ(ready.stage->progress(), 1.0 / 3);
    EXPECT_EQ(ready.status, "Waiting to start");
    // Cutting has no count of its own and stands at half of the last step: (2 + 0.5) / 3.
    EXPECT_DOUBLE_EQ(CutStage::cut().progress(), 2.5 / 3);
    EXPECT_DOUBLE_EQ(CutStage::words(4, 0).progress(), 1.0 / 3); // no total: nothing of the step done
}

TEST(EditsSectionsTest, CutStepsMarkDoneNowAndNext)
{
    using State = PelloraUI::PelloraCutting::StepState;
    // The argument is the zero-based index of the current step: 1 leaves step 0 done, step 1 now
    // and step 2 next.
    const auto steps = CutStage::steps(1);
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[0].title, "Uploads");
    EXPECT_EQ((std::vector{steps[0].state, steps[1].state, steps[2].state}),
              (std::vector{State::done, State::now, State::next}));
    // An index of 3 lies past the last step, which is how a finished cut marks all of them done.
    for (const auto& step : CutStage::steps(3))
        EXPECT_EQ(step.state, State::done);
}

TEST(EditsSectionsTest, TimeTexts)
{
    // Times round down, so 59 min 59 s is still "59 min ago" and 61 minutes is "1 h ago". A moment
    // 5 seconds ahead of now reads "Just now", not as a negative time. Twelve hours back is 00:00
    // of the same day and keeps its hours, while a full day back has crossed midnight. Older dates
    // show no year, even for a day in the year before.
    const std::vector<std::pair<QDateTime, QString>> cases{
        {noon.addSecs(-30), "Just now"},
        {noon.addSecs(5), "Just now"},
        {noon.addSecs(-(59 * 60 + 59)), "59 min ago"},
        {noon.addSecs(-61 * 60), "1 h ago"},
        {noon.addSecs(-12 * 3600), "12 h ago"},
        {noon.addDays(-1), "Yesterday"},
        {QDateTime(QDate(2026, 3, 5), QTime(9, 0), QTimeZone::utc()), "Mar 5"},
        {QDateTime(QDate(2025, 12, 31), QTime(9, 0), QTimeZone::utc()), "Dec 31"},
    };
    for (const auto& [date, text] : cases)
        EXPECT_EQ(EditRowModel::timeText(date, noon, utc), text) << date.toString(Qt::ISODate).toStdString();
    // The day is the calendar's: 00:30 in Berlin is still yesterday in UTC.
    const format::Calendar berlin{.locale = utc.locale, .timeZone = QTimeZone("Europe/Berlin")};
    // 23:30 UTC on March 12 is 00:30 on March 13 in Berlin. An hour earlier is 23:30 on March 12
    // there, so it reads "Yesterday" although only 60 minutes have passed; by the UTC day it would
    // be hours.
    const QDateTime justAfterMidnight(QDate(2026, 3, 12), QTime(23, 30), QTimeZone::utc());
    EXPECT_EQ(EditRowModel::timeText(justAfterMidnight.addSecs(-3600), justAfterMidnight, berlin), "Yesterday");
}

TEST(EditsSectionsTest, FinishedStatusJoinsWhatIsKnown)
{
    Edit done = edit("f", EditState::ready);
    done.durationSeconds = 75;
    done.updatedAt = QStringLiteral("2026-03-12T11:30:00Z");
    EXPECT_EQ(EditRowModel::finishedStatus(done, noon, utc), "1:15 · 30 min ago");
    // A date that can't be parsed is dropped together with the separator, so the row shows neither
    // the raw text nor a trailing dot.
    done.updatedAt = QStringLiteral("yesterday-ish");
    EXPECT_EQ(EditRowModel::finishedStatus(done, noon, utc), "1:15");
    done.durationSeconds.reset();
    // 24.5 hours before noon falls on the day before. With no length known, the time text stands
    // alone, without a leading separator.
    done.updatedAt = QStringLiteral("2026-03-11T11:30:00Z");
    EXPECT_EQ(EditRowModel::finishedStatus(done, noon, utc), "Yesterday");
    done.updatedAt.clear();
    EXPECT_EQ(EditRowModel::finishedStatus(done, noon, utc), "");
}

// A kept memory of the finished rows: each pass reads exactly as a pass without one, and
// only the rows whose edit changed, whose time text moved on or that are new are built
// again; the calendar's change builds them all.
TEST(EditsSectionsTest, FinishedRowsAreBuiltAgainOnlyWhenTheyWouldReadOtherwise)
{
    // The length is the same for every edit, so rows differ only by id, name and date, the things
    // the steps below change.
    const auto made = [](QString id, QString updatedAt) {
        Edit done = edit(id, EditState::ready);
        done.durationSeconds = 30;
        done.updatedAt = updatedAt;
        return done;
    };
    const Edit minutes = made("m", "2026-03-12T11:55:00Z"); // "5 min ago" at noon
    const Edit hours = made("h", "2026-03-12T09:00:00Z");   // "3 h ago"
    const Edit older = made("o", "2026-03-05T09:00:00Z");   // "Mar 5"
    const Edit undated = made("u", "");
    // The id stays "o" while the name changes, so the memory must notice a changed edit under a
    // known id, not just a new id.
    Edit renamed = older;
    renamed.name = QStringLiteral("Renamed");
    // It keeps the id "h" with a later date. By the time it is used, the memory has dropped "h",
    // so it must be built like a new row.
    Edit recut = hours;
    recut.updatedAt = QStringLiteral("2026-03-12T11:59:30Z");
    const format::Calendar berlin{.locale = utc.locale, .timeZone = QTimeZone("Europe/Berlin")};

    // One pass over the list. Rebuilt is compared in list order, whereas dropped is sorted first,
    // so only its contents count.
    struct Step {
        const char* what;
        std::vector<Edit> projects;
        QDateTime now;
        format::Calendar calendar;
        QStringList rebuilt;
        QStringList dropped;
    };
    // The steps share one memory, so each depends on those before it and their order matters. From
    // 11:55:00 to 12:00:59 is 5 min 59 s, still "5 min ago"; one second later it is 6, and only
    // "m" is built again. At midnight the dated rows are all rebuilt, even "o", which reads "Mar
    // 5" on both days, while the undated "u" and "n" are kept. A new zone drops all five
    // remembered rows, including the two no longer listed.
    const std::vector<Step> steps{
        {"the first pass builds every row", {minutes, hours, older, undated}, noon, utc, {"m", "h", "o", "u"}, {}},
        {"within the minute nothing reads otherwise", {minutes, hours, older, undated}, noon.addSecs(59), utc, {}, {}},
        {"the next minute moves the minutes on", {minutes, hours, older, undated}, noon.addSecs(60), utc, {"m"}, {}},
        {"a renamed edit, an edit gone and a new one", {renamed, minutes, undated, made("n", "")}, noon.addSecs(61), utc,
         {"o", "n"}, {"h"}},
        {"an edit changed again, back in the list", {recut, renamed, minutes, undated, made("n", "")},
         noon.addSecs(62), utc, {"h"}, {}},
        {"past midnight today's times read as yesterday", {recut, renamed, minutes, undated, made("n", "")},
         noon.addSecs(12 * 3600), utc, {"h", "o", "m"}, {}},
        {"another zone builds every row", {recut, renamed, minutes}, noon.addSecs(12 * 3600), berlin,
         {"h", "o", "m"}, {"h", "o", "m", "u", "n"}},
    };
    // Declared outside the loop, because a fresh memory for each step would rebuild every row and
    // prove nothing about what is kept.
    FinishedRowMemory memory;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        const EditsState edits{.projects = step.projects};
        const auto kept = groupRows(edits, {}, step.now, step.calendar, {}, &memory);
        // The pass without a memory is the reference: whatever is reused, the rows must equal ones
        // built from nothing.
        EXPECT_EQ(kept, groupRows(edits, {}, step.now, step.calendar));
        EXPECT_EQ(QStringList(memory.rebuilt().begin(), memory.rebuilt().end()), step.rebuilt);
        QStringList dropped(memory.dropped().begin(), memory.dropped().end());
        // The order in which rows are dropped is not part of the contract, so both lists are
        // sorted before they are compared.
        dropped.sort();
        QStringList expected = step.dropped;
        expected.sort();
        EXPECT_EQ(dropped, expected);
    }

    // An id twice in one pass: each row reads as without the memory, and the first is the
    // one found by id.
    const EditsState twice{.projects = {minutes, renamed, made("m", "2026-03-12T11:00:00Z")}};
    const QDateTime later = noon.addSecs(12 * 3600);
    EXPECT_EQ(groupRows(twice, {}, later, utc, {}, &memory), groupRows(twice, {}, later, utc));
    EXPECT_TRUE(memory.hasRepeats());
    // 99 can't be a position in a list of three, so reading 0 afterwards proves that the lookup
    // wrote it.
    std::size_t position = 99;
    ASSERT_NE(memory.row("m", &position), nullptr);
    EXPECT_EQ(position, 0u);
    // "u" was remembered in earlier passes but is not in this one, so a lookup must not find a
    // stale row.
    EXPECT_EQ(memory.row("u"), nullptr);
}

TEST(EditsSectionsTest, OnlyReadyAutoEditsWithHooksLeftOfferANewHook)
{
    Edit ready = edit("f", EditState::ready);
    ready.options._auto = true;
    // No hook count has been set yet, and that doesn't block the offer; only a known count of 0
    // does.
    EXPECT_TRUE(canDuplicateAsHook(ready));
    ready.alternateHookCount = 0;
    EXPECT_FALSE(canDuplicateAsHook(ready));
    ready.alternateHookCount = 2;
    EXPECT_TRUE(canDuplicateAsHook(ready));
    // The count stays at 2, so the refusal below comes from the edit not being automatic.
    ready.options._auto = false;
    EXPECT_FALSE(canDuplicateAsHook(ready));
}

namespace {

// The screen's drawing steps, as the versions list runs them on every draw.
struct ListDraw {
    EditsLandings landings;
    EditRows drawn;
    std::vector<EditsGroupRows> shown;

    void draw(const EditsState& state, const QDateTime& now)
    {
        auto groups = groupRows(state, {}, now, utc);
        // This must run while drawn still holds the previous rows: a landing is found by comparing
        // those, with their stages, to the new groups.
        landings.update(drawn, groups, now);
        // These are taken from the groups shown last time, held rows included, so a landing row
        // keeps its place over several draws. Collecting them after shown is replaced would lose
        // the old order.
        std::vector<QString> inProgress;
        for (const auto& group : shown)
            if (group.group == EditsGroup::inProgress)
                for (const auto& row : group.rows)
                    inProgress.push_back(row.id);
        shown = landings.holdLanding(groups, inProgress, now);
        // Rebuilt from what is shown after holding, not from the raw groups, so the next update
        // compares against what the list really displayed.
        drawn = {};
        for (const auto& group : shown)
            for (const auto& row : group.rows.shared())
                drawn.push_back(row);
    }
    QStringList group(EditsGroup kind) const
    {
        for (const auto& g : shown)
            if (g.group == kind)
                return ids(g);
        // A group that isn't shown gives an empty list, so tests that must tell the two apart look
        // at shown itself.
        return {};
    }
};

} // namespace

TEST(EditsLandingsTest, AFinishedCutStaysInItsPlaceUntil2point3Seconds)
{
    ListDraw list;
    EditsState cutting;
    cutting.processing = {edit("a", EditState::cutting), edit("b", EditState::cutting), edit("c", EditState::cutting)};
    cutting.projects = {edit("old", EditState::ready)};
    list.draw(cutting, noon);

    EditsState landed = cutting;
    // "b" leaves the middle of processing and becomes the first project, as when a cut finishes.
    // The middle place shows that the row is held where it was and not just put at an end.
    landed.processing = {cutting.processing[0], cutting.processing[2]};
    landed.projects.insert(landed.projects.begin(), edit("b", EditState::ready));
    list.draw(landed, noon.addMSecs(100));
    EXPECT_EQ(list.group(EditsGroup::inProgress), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(list.group(EditsGroup::finished), QStringList{"old"});
    // The landing began with the draw at 100 ms, so the next moments are 100 + 1900 = 2000 and
    // then 100 + 2300 = 2400. The result is a moment on the clock, not a delay.
    EXPECT_EQ(list.landings.nextMoment(noon.addMSecs(100)), noon.addMSecs(2000));
    EXPECT_EQ(list.landings.nextMoment(noon.addMSecs(2000)), noon.addMSecs(2400));

    list.draw(landed, noon.addMSecs(2000)); // the 1.9 s redraw: still landing
    EXPECT_EQ(list.group(EditsGroup::inProgress), (QStringList{"a", "b", "c"}));
    // While held among the in-progress rows, the row already carries the finished edit's status;
    // only its move to the other group waits.
    EXPECT_EQ(list.shown[0].rows[1].status, EditRowModel::finishedStatus(landed.projects[0], noon, utc));
    list.draw(landed, noon.addMSecs(2400)); // 2.3 s: it moves
    EXPECT_EQ(list.group(EditsGroup::inProgress), (QStringList{"a", "c"}));
    EXPECT_EQ(list.group(EditsGroup::finished), (QStringList{"b", "old"}));
    // Nothing is left to wait for, so no further redraw is asked for.
    EXPECT_FALSE(list.landings.nextMoment(noon.addMSecs(2400)));
}

TEST(EditsLandingsTest, WhatLandsAndWhereItGoes)
{
    // Seen for the first time already finished: straight to the finished group.
    ListDraw fresh;
    EditsState finished;
    finished.projects = {edit("b", EditState::ready)};
    fresh.draw(finished, noon);
    EXPECT_EQ(fresh.group(EditsGroup::finished), QStringList{"b"});
    // A landing needs an earlier draw of the edit in progress, so opening the list on finished
    // versions starts none.
    EXPECT_TRUE(fresh.landings.started.empty());

    // Drawn with a stage but not shown among the in-progress rows: inserted at the top.
    EditsLandings landings;
    EditsState cutting;
    cutting.processing = {edit("x", EditState::cutting), edit("b", EditState::cutting)};
    const auto before = groupRows(cutting, {}, noon, utc);
    EditsState after;
    after.processing = {edit("x", EditState::cutting)};
    after.projects = {edit("b", EditState::ready)};
    const auto groups = groupRows(after, {}, noon, utc);
    // Update is called directly with the rows of the earlier pass, and the next call gets an empty
    // list of in-progress ids. That pulls apart the two inputs ListDraw keeps in step: "b" is
    // known to land but has no known place.
    landings.update(before[0].rows, groups, noon);
    const auto held = landings.holdLanding(groups, {}, noon);
    // One group only: "b" was the sole finished row, and once it is held the emptied finished
    // group must go too.
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(ids(held[0]), (QStringList{"b", "x"}));

    // Cutting again within the landing: one row for the id.
    EditsState again;
    again.processing = {edit("b", EditState::cutting), edit("x", EditState::cutting)};
    again.projects = {edit("b", EditState::ready)};
    // At 500 ms the landing of "b" is still running, while the store lists it under both
    // processing and projects. Without removing the doubles, the id would appear more than once
    // and rows could no longer be told apart by it.
    const auto both = landings.holdLanding(groupRows(again, {}, noon, utc), {"b", "x"}, noon.addMSecs(500));
    ASSERT_EQ(both.size(), 1u);
    EXPECT_EQ(ids(both[0]), (QStringList{"b", "x"}));
}

// A cut that failed is over: it is listed with what failed, between the versions still
// being cut and the finished ones, and stays there while another version lands; cut
// again, it is in progress once more.
TEST(EditsLandingsTest, AFailedCutGoesWithWhatFailedAndStaysThereWhileAnotherLands)
{
    ListDraw list;
    EditsState state;
    // Failed and running edits alternate here, so the groups must be split by state while each
    // keeps the store's order.
    state.processing = {edit("a", EditState::cutting), edit("mute", EditState::failed, EditFailure::noFootage),
                        edit("b", EditState::transcribing), edit("gone", EditState::failed, EditFailure::clipsMissing)};
    state.projects = {edit("old", EditState::ready)};
    list.draw(state, noon);
    ASSERT_EQ(list.shown.size(), 3u);
    EXPECT_EQ(list.shown[0].group, EditsGroup::inProgress);
    EXPECT_EQ(list.shown[1].group, EditsGroup::failed);
    EXPECT_EQ(list.group(EditsGroup::inProgress), (QStringList{"a", "b"}));
    EXPECT_EQ(list.group(EditsGroup::failed), (QStringList{"mute", "gone"}));
    EXPECT_EQ(list.shown[1].rows[0].kind, EditRowModel::Kind::failed(true));

    // "a" lands: it holds its place among the in-progress rows; the failed rows stay put.
    EditsState landed = state;
    // The first entry is "a", so "b" is the only cut left running.
    landed.processing.erase(landed.processing.begin());
    landed.projects.insert(landed.projects.begin(), edit("a", EditState::ready));
    list.draw(landed, noon.addMSecs(100));
    EXPECT_EQ(list.group(EditsGroup::inProgress), (QStringList{"a", "b"}));
    EXPECT_EQ(list.group(EditsGroup::failed), (QStringList{"mute", "gone"}));
    EXPECT_EQ(list.group(EditsGroup::finished), QStringList{"old"});
    // 2300 ms after the landing began at 100 ms, "a" moves to the finished group, and the failed
    // rows between the two groups must not shift with it.
    list.draw(landed, noon.addMSecs(2400));
    EXPECT_EQ(list.group(EditsGroup::failed), (QStringList{"mute", "gone"}));
    EXPECT_EQ(list.group(EditsGroup::finished), (QStringList{"a", "old"}));

    EditsState again;
    again.processing = {edit("mute", EditState::transcribing)};
    // "mute" was last drawn as failed and now returns as running, so an earlier failure must not
    // keep it in the failed group.
    list.draw(again, noon.addMSecs(3000));
    EXPECT_EQ(list.group(EditsGroup::inProgress), QStringList{"mute"}) << "cut again, it is in progress once more";
    EXPECT_TRUE(list.group(EditsGroup::failed).isEmpty());
}

// A list of rows shares its rows and list with its copies: changing one copy leaves the
// others as they were, and lists compare by the rows' values.
TEST(EditsSectionsTest, RowListCopiesShareUntilOneChanges)
{
    EditRows rows{EditRowModel{.id = "a", .title = "A"}, EditRowModel{.id = "b", .title = "B"}};
    EditRows copy = rows;
    EXPECT_TRUE(copy.sharesListWith(rows));
    // Changing the copy gives it a list of its own first; rows must still have 2 entries after it.
    copy.push_back(rows.row(0));
    EXPECT_FALSE(copy.sharesListWith(rows));
    EXPECT_EQ(rows.size(), 2u);
    EXPECT_EQ(copy.row(2), rows.row(0)); // the very row
    EXPECT_EQ(ids({EditsGroup::finished, copy}), (QStringList{"a", "b", "a"}));

    EditRows taken = rows;
    // Taking empties this copy only. It still shared its list with rows, so the rows can't simply
    // be moved out from under the other holder.
    const auto moved = taken.take();
    EXPECT_TRUE(taken.empty());
    EXPECT_EQ(moved.size(), 2u);
    EXPECT_EQ(ids({EditsGroup::finished, rows}), (QStringList{"a", "b"}));

    // These lists are built separately and share nothing, so equality has to come from the values;
    // one differing title is enough to make them unequal.
    EXPECT_EQ(rows, (EditRows{EditRowModel{.id = "a", .title = "A"}, EditRowModel{.id = "b", .title = "B"}}));
    EXPECT_NE(rows, (EditRows{EditRowModel{.id = "a", .title = "A"}, EditRowModel{.id = "b", .title = "Other"}}));
    EXPECT_NE(rows, copy);
}
