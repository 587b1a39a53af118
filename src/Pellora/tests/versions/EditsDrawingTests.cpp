// Drawing the versions list: the "Ready" card of a landing cut on a manual clock, which
// items reload (their cell type changed) and which are only reconfigured, the selection,
// and the empty pages.

#include "Pellora/versions/EditsDrawing.h"

#include <gtest/gtest.h>

using namespace Pellora;
using YDAutoEdits::Edit;
using YDAutoEdits::EditFailure;
using YDAutoEdits::EditState;
using YDAutoEdits::EditsState;

namespace {

// Noon on the hour, in UTC. The expected moments and time texts below are worked out from this
// instant.
const QDateTime start = QDateTime(QDate(2026, 3, 12), QTime(12, 0), QTimeZone::utc());

// updatedAt is exactly one hour before start, so a finished version reads "1 h ago" at first and
// turns to "2 h ago" 3600 s after start. Tests that need another age overwrite it.
Edit version(QString id, EditState state, std::optional<EditFailure> failure = std::nullopt)
{
    Edit made;
    made.id = id;
    made.name = QStringLiteral("Version ") + id;
    made.state = state;
    made.failure = failure;
    made.clipIds = {QStringLiteral("clip-") + id};
    made.updatedAt = QStringLiteral("2026-03-12T11:00:00Z");
    return made;
}

// Finished versions of these ids, in order.
std::vector<Edit> ready(std::initializer_list<const char*> ids)
{
    std::vector<Edit> edits;
    for (const char* id : ids)
        edits.push_back(version(id, EditState::ready));
    return edits;
}

// The screen's side: its memory, and the list it shows after each draw.
struct Screen {
    // Passed to every draw and updated by it. Landings, drawn rows and drawn cards carry over
    // through this, so a new Screen begins with no history.
    EditsDrawMemory memory;
    ui::CollectionSnapshot shown;
    EditsListPageKind page = EditsListPageKind::all;
    // When false, a finished cut gets no landing and goes straight to the finished rows.
    bool inWindow = true;

    // Without a selection the list is not in selection mode; an empty set means it is, with
    // nothing picked yet. The two draw differently.
    EditsDrawing draw(const EditsState& edits, const QDateTime& now,
                      std::optional<QSet<QString>> selection = std::nullopt)
    {
        // Collected before shown is replaced at the end: the drawing needs the order that was on
        // screen until now, so that a landing row can keep its place. On the first draw there is
        // no such section and the list is empty.
        std::vector<QString> inProgress;
        if (const auto section = shown.sectionIndex(editsSectionId(EditsGroup::inProgress)))
            for (const auto& item : shown.sections()[std::size_t(*section)].items)
                inProgress.push_back(*editIdOfItem(item));
        // Locale and time zone are fixed, so the texts and the midnight change don't depend on the
        // machine running the tests.
        auto drawing = drawEdits(memory, {.edits = edits,
                                          .waiting = {},
                                          .selection = std::move(selection),
                                          .inWindow = inWindow,
                                          .page = page,
                                          .layout = EditsListLayout::stack,
                                          .now = now,
                                          .calendar = {.locale = QLocale(QLocale::English), .timeZone = QTimeZone::utc()},
                                          .shownInProgress = inProgress});
        shown = drawing.snapshot;
        return drawing;
    }
    // A section that isn't shown gives an empty list, the same as one without items. Each item in
    // the section must belong to a version, as its id is dereferenced.
    QStringList section(EditsGroup group) const
    {
        QStringList out;
        if (const auto index = shown.sectionIndex(editsSectionId(group)))
            for (const auto& item : shown.sections()[std::size_t(*index)].items)
                out << *editIdOfItem(item);
        return out;
    }
};

// Passed to QHash::value as the result for an id without a card, so looking up a card doesn't
// insert one the way operator[] would.
const PelloraUI::PelloraCutting fallbackCard({}, {}, {}, 0, {});

// QSet has no defined iteration order, so its items are sorted before being compared with a list.
QStringList sorted(QSet<QString> items)
{
    QStringList out(items.begin(), items.end());
    out.sort();
    return out;
}

} // namespace

// Follows one landing by the clock. "a" is first seen finished at 50 ms, so its "Ready" card lasts
// until 50 + 1900 = 1950 ms, and the row moves to the finished section at 50 + 2300 = 2350 ms.
TEST(EditsDrawingTest, AFinishedCutShowsReadyFor1point9SecondsAndMovesAt2point3)
{
    Screen screen;
    EditsState cutting;
    cutting.processing = {version("a", EditState::cutting), version("b", EditState::transcribing)};
    cutting.projects = {version("old", EditState::ready)};
    // A landing needs an earlier drawing that showed the cut as in progress; this draw supplies
    // it.
    screen.draw(cutting, start);
    // No landing: the next tick is when the ready row's "1 h ago" moves on.
    EXPECT_EQ(screen.draw(cutting, start).nextMoment, start.addSecs(3600));

    EditsState done;
    done.processing = {version("b", EditState::transcribing)};
    done.projects = {version("a", EditState::ready), version("old", EditState::ready)};
    // The landing counts from this drawing, the first to find "a" finished, and not from the
    // version's updatedAt.
    auto landed = screen.draw(done, start.addMSecs(50));
    // "a" is no longer in processing, yet it keeps its place above "b" while landing.
    EXPECT_EQ(screen.section(EditsGroup::inProgress), (QStringList{"a", "b"}));
    ASSERT_TRUE(screen.memory.drawnCards.contains("a"));
    EXPECT_EQ(screen.memory.drawnCards.value("a", fallbackCard).detail, "Ready");
    EXPECT_TRUE(screen.memory.drawnCards.value("a", fallbackCard).phase.isReady());
    EXPECT_EQ(landed.nextMoment, start.addMSecs(1950));
    EXPECT_TRUE(landed.reload.empty()); // still a card
    EXPECT_EQ(landed.readyRows().size(), 1u);

    // Drawn at exactly the moment announced before. The limit has to count as reached here, or the
    // next moment would be this one again and the card would never give way.
    auto atRow = screen.draw(done, start.addMSecs(1950)); // the card becomes a ready row in place
    EXPECT_EQ(screen.section(EditsGroup::inProgress), (QStringList{"a", "b"}));
    EXPECT_FALSE(screen.memory.drawnCards.contains("a"));
    // The item keeps its identifier, but its cell changes from a card to a row, which calls for a
    // reload and not a reconfigure.
    EXPECT_EQ(atRow.reload, std::vector<QString>{"edit:a"});
    EXPECT_EQ(atRow.nextMoment, start.addMSecs(2350));

    auto moved = screen.draw(done, start.addMSecs(2350));
    EXPECT_EQ(screen.section(EditsGroup::inProgress), QStringList{"b"});
    EXPECT_EQ(screen.section(EditsGroup::finished), (QStringList{"a", "old"}));
    EXPECT_TRUE(moved.finishedCountChanged);
    // With the landing over, the time texts set the pace again: both finished rows were updated at
    // 11:00 and turn to "2 h ago" at 13:00.
    EXPECT_EQ(moved.nextMoment, start.addSecs(3600));
}

// The list is drawn again when the first of its shown time texts moves on, kept rows and
// rows built anew alike, and then reads the new text.
TEST(EditsDrawingTest, TheNextDrawingIsWhenTheFirstTimeTextMovesOn)
{
    // next is empty when no shown text will change with time. The rows get the ids "0", "1" and so
    // on in the order of updatedAt, and firstStatusThen belongs to row "0".
    struct Case {
        const char* what;
        std::vector<const char*> updatedAt; // one finished row each
        std::optional<QDateTime> next;
        const char* firstStatusThen; // the first row's status drawn at `next`
    };
    // Midnight in UTC, the zone of the calendar that Screen passes in.
    const QDateTime midnight = QDateTime(QDate(2026, 3, 13), QTime(0, 0), QTimeZone::utc());
    // The moment follows from the row's age. 11:55:20 is 4 min 40 s old at noon and reaches 5
    // minutes 20 s later. With several rows the earliest change wins: 10:30:00 would change after
    // 1800 s, but 11:58:10 turns 2 minutes old after 10 s, when the first row still reads "1 h
    // ago".
    const std::vector<Case> cases{
        {"just now, for the rest of its minute", {"2026-03-12T11:59:30Z"}, start.addSecs(30), "1 min ago"},
        {"minutes, at the next whole minute", {"2026-03-12T11:55:20Z"}, start.addSecs(20), "5 min ago"},
        {"hours, at the next whole hour", {"2026-03-12T10:30:00Z"}, start.addSecs(1800), "2 h ago"},
        {"yesterday, at midnight", {"2026-03-11T09:00:00Z"}, midnight, "Mar 11"},
        {"the soonest of several", {"2026-03-12T10:30:00Z", "2026-03-12T11:58:10Z"}, start.addSecs(10), "1 h ago"},
        {"no time text, no tick", {"not a date"}, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        Screen screen;
        EditsState edits;
        int n = 0;
        for (const char* updatedAt : c.updatedAt) {
            Edit made = version(QString::number(n++), EditState::ready);
            made.clipIds.clear();
            made.updatedAt = QString::fromLatin1(updatedAt);
            edits.projects.push_back(made);
        }
        EXPECT_EQ(screen.draw(edits, start).nextMoment, c.next) << c.what;
        // Drawn again before then, from the rows kept: the same moment.
        EXPECT_EQ(screen.draw(edits, start.addMSecs(5)).nextMoment, c.next) << c.what << ", kept rows";
        // Without a moment there is nothing further to draw, and dereferencing the empty optional
        // below would be undefined.
        if (!c.next)
            continue;
        const auto then = screen.draw(edits, *c.next);
        EXPECT_EQ(then.readyRows().front().status, c.firstStatusThen) << c.what;
        ASSERT_TRUE(then.nextMoment) << c.what;
        // Must be strictly later: a moment equal to the one just drawn would ask for the same
        // drawing again and again.
        EXPECT_GT(*then.nextMoment, *c.next) << c.what;
    }
}

// Without either condition "a" would land as a card among the cuts in progress. Here the row is in
// the finished section at the very next draw, with no card left in memory.
TEST(EditsDrawingTest, OffScreenOrSelectingAFinishedCutGoesStraightToTheReadyRows)
{
    // One flag sets up both cases so that each has a single cause: false puts the list off screen
    // without a selection, true keeps it on screen with an empty selection.
    for (bool selecting : {false, true}) {
        Screen screen;
        screen.inWindow = selecting;
        EditsState cutting;
        cutting.processing = {version("a", EditState::cutting)};
        screen.draw(cutting, start);
        EditsState done;
        done.projects = {version("a", EditState::ready)};
        auto drawing = screen.draw(done, start.addMSecs(10),
                                   selecting ? std::optional<QSet<QString>>(QSet<QString>{}) : std::nullopt);
        EXPECT_EQ(screen.section(EditsGroup::finished), QStringList{"a"});
        EXPECT_TRUE(screen.memory.drawnCards.isEmpty());
        // The last drawing showed "a" as a card, so skipping the landing still changes the cell
        // type and needs the reload.
        EXPECT_EQ(drawing.reload, std::vector<QString>{"edit:a"});
    }
}

// One screen goes through the steps in turn, and each expectation is about the difference from the
// draw before. Inserting or reordering draws therefore changes what later ones report.
TEST(EditsDrawingTest, OnlyChangedItemsAreTouchedAndSelectingReconfiguresEveryRow)
{
    Screen screen;
    // This page also has the items "footage" and "script", which take part in the switch to
    // selection mode.
    screen.page = EditsListPageKind::video;
    EditsState state;
    state.processing = {version("w", EditState::transcribing)};
    state.projects = {version("x", EditState::ready), version("y", EditState::ready)};
    screen.draw(state, start);

    EditsState renamed = state;
    renamed.projects[1].name = QStringLiteral("New name");
    // One second on, no time text has changed, so the new name is the only difference.
    auto drawing = screen.draw(renamed, start.addSecs(1));
    EXPECT_EQ(sorted(drawing.snapshot.reconfigured()), QStringList{"edit:y"});
    EXPECT_TRUE(drawing.reload.empty());

    EditsState cutting = renamed;
    cutting.processing[0].state = EditState::failed; // a card still, of another phase
    drawing = screen.draw(cutting, start.addSecs(2));
    EXPECT_EQ(sorted(drawing.snapshot.reconfigured()), QStringList{"edit:w"});
    EXPECT_TRUE(screen.memory.drawnCards.value("w", fallbackCard).phase.isFailed());
    // No failure is given for this version and its card offers a retry, unlike the row built with
    // failed(false) in CardsByRow.
    EXPECT_TRUE(screen.memory.drawnCards.value("w", fallbackCard).phase.canRetry);

    drawing = screen.draw(cutting, start.addSecs(3), QSet<QString>{"x"});
    // Going from no selection to a selection changes how every item looks, so the untouched ones
    // are reconfigured too. The next draw, with the same selection, has nothing to do.
    EXPECT_TRUE(drawing.selectionModeToggled);
    EXPECT_EQ(sorted(drawing.snapshot.reconfigured()),
              (QStringList{"edit:w", "edit:x", "edit:y", "footage", "script"}));
    EXPECT_TRUE(screen.memory.drawnCards.value("w", fallbackCard).isDimmed);
    drawing = screen.draw(cutting, start.addSecs(4), QSet<QString>{"x"});
    EXPECT_TRUE(drawing.snapshot.reconfigured().isEmpty());

    // A minute on, only the row whose time text moved ("1 min ago", now "2 min ago").
    EditsState recent = cutting;
    recent.projects[0].updatedAt = QStringLiteral("2026-03-12T11:59:00Z");
    // Takes in the change from "1 h ago" to "1 min ago", so the draws after it show the effect of
    // time alone. At 59 s the row is 119 s old and still reads "1 min ago"; at 60 s it is 120 s
    // old and changes. "y" keeps its hour-old text throughout.
    screen.draw(recent, start.addSecs(5), QSet<QString>{"x"});
    drawing = screen.draw(recent, start.addSecs(59), QSet<QString>{"x"});
    EXPECT_TRUE(drawing.snapshot.reconfigured().isEmpty());
    drawing = screen.draw(recent, start.addSecs(60), QSet<QString>{"x"});
    EXPECT_EQ(sorted(drawing.snapshot.reconfigured()), QStringList{"edit:x"});
    EXPECT_EQ(drawing.readyRows().front().status, "2 min ago");
}

// Calls cardOf directly with no landings, so the card depends on the row, the start of its cut and
// the selection flag, and not on any earlier drawing.
TEST(EditsDrawingTest, CardsByRow)
{
    const QDateTime now = start;
    const EditsLandings none;
    // The cut of "c" began 5 s before now; the other rows have no entry.
    const QHash<QString, QDateTime> since{{"c", start.addSecs(-5)}};
    EditRowModel failedForGood{.id = "f", .title = "F", .status = "Couldn’t cut: a clip was deleted.", .kind = EditRowModel::Kind::failed(false)};
    auto card = cardOf(failedForGood, now, none, since, false);
    ASSERT_TRUE(card);
    // The false in Kind::failed(false) reaches the card as canRetry.
    EXPECT_FALSE(card->phase.canRetry);
    EXPECT_DOUBLE_EQ(card->progress, 2.0 / 3);

    EditRowModel cut{.id = "c", .title = "C", .status = "Picking your best lines", .kind = EditRowModel::Kind::working()};
    cut.stage = CutStage::cut();
    card = cardOf(cut, now, none, since, false);
    // Both pointers are checked here because the next line reads through them.
    ASSERT_TRUE(card && card->creep);
    // The creeping bar stops at 0.97, short of full, so a cut that takes long never looks
    // finished.
    EXPECT_DOUBLE_EQ(card->creep->to, 0.97);

    EditRowModel words{.id = "w", .title = "W", .status = "Getting the words", .kind = EditRowModel::Kind::working()};
    words.stage = CutStage::words(1, 2);
    // One of two gives one third plus half of the next: (1 + 1/2) / 3 = 0.5.
    EXPECT_DOUBLE_EQ(cardOf(words, now, none, since, false)->progress, 1.5 / 3);

    EditRowModel ready{.id = "r", .title = "R", .status = "Ready", .kind = EditRowModel::Kind::working()};
    // A row with neither a stage nor a landing gets no card, even though its status says "Ready":
    // the text alone decides nothing.
    EXPECT_FALSE(cardOf(ready, now, none, since, false));
}

// An empty state differs by page: the page for all versions has no section at all, while the video
// page shows the item "noVersions" and marks it for reconfiguring even in its first drawing.
TEST(EditsDrawingTest, EmptyPagesAndRepeatedIds)
{
    Screen all;
    EXPECT_EQ(all.draw(EditsState{}, start).snapshot.numberOfSections(), 0);
    Screen video;
    video.page = EditsListPageKind::video;
    auto drawing = video.draw(EditsState{}, start);
    EXPECT_TRUE(drawing.snapshot.contains("noVersions"));
    EXPECT_TRUE(drawing.snapshot.reconfigured().contains("noVersions"));

    EditsState twice;
    // Snapshot items are identified by id, so a repeated one can appear just once. The first
    // version wins, both in the remembered row and in the list.
    twice.projects = {version("a", EditState::ready), version("a", EditState::ready)};
    twice.projects[1].name = QStringLiteral("Second");
    all.draw(twice, start);
    EXPECT_EQ(all.memory.drawn["a"]->title, "Version a");
    EXPECT_EQ(all.section(EditsGroup::finished), QStringList{"a"});
}

// Runs one screen through changes to the finished rows and compares each snapshot with one built
// from nothing. Since drawing may reuse the last snapshot's finished items, the risk covered is an
// item or position left over from the step before.
TEST(EditsDrawingTest, TheFinishedItemsKeptFromTheLastDrawingReadAsOnesNamedAfresh)
{
    EditsState base;
    base.processing = {version("p", EditState::cutting)};
    base.projects = {version("a", EditState::ready), version("b", EditState::ready), version("c", EditState::ready)};
    EditsState renamed = base;
    renamed.projects[1].name = QStringLiteral("Renamed");
    EditsState reordered = renamed;
    // Gives the order c, b, a, with the new name still on "b".
    std::swap(reordered.projects[0], reordered.projects[2]);
    EditsState alsoCutting = reordered; // "c" cut again while still listed as finished
    alsoCutting.processing.push_back(version("c", EditState::cutting));
    EditsState twice = base;
    // Puts "a" both first and last in the finished list: a, b, c, a.
    twice.projects.push_back(version("a", EditState::ready));
    EditsState fewer = base;
    fewer.projects.pop_back();

    // The order is part of the test, as each step starts from what the previous one left in
    // memory. "same again" offers unchanged items for reuse, "back" undoes the id in two groups,
    // and "finished again" starts over from an emptied list.
    const std::vector<std::pair<const char*, EditsState>> steps{
        {"first", base},          {"same again", base},   {"renamed", renamed}, {"reordered", reordered},
        {"in two groups", alsoCutting}, {"back", reordered}, {"an id twice", twice}, {"one gone", fewer},
        {"none finished", EditsState{.processing = base.processing}}, {"finished again", base},
    };
    Screen screen;
    screen.inWindow = false; // no landings: the groups are the rows as grouped
    for (const auto& [what, edits] : steps) {
        SCOPED_TRACE(what);
        // The time is the same at every step, so differences come from the versions and not from
        // their time texts.
        const auto drawing = screen.draw(edits, start);
        // The same groups put in a snapshot item by item.
        ui::CollectionSnapshot expected;
        // A repeated id goes through the snapshot's own handling here, so the expectation doesn't
        // have to restate that rule.
        for (const auto& group : drawing.groups) {
            expected.appendSection(editsSectionId(group.group), ui::CollectionLayout::list(12));
            std::vector<QString> items;
            for (const auto& row : group.rows)
                items.push_back(editItemId(row.id));
            expected.appendItems(items);
        }
        // Stops the test on a mismatch, because the loop below indexes both section lists with the
        // same number.
        ASSERT_EQ(drawing.snapshot.numberOfSections(), expected.numberOfSections());
        EXPECT_EQ(drawing.snapshot.numberOfItems(), expected.numberOfItems());
        for (std::size_t section = 0; section < expected.sections().size(); ++section) {
            const auto& items = expected.sections()[section].items;
            EXPECT_EQ(drawing.snapshot.sections()[section].identifier, expected.sections()[section].identifier);
            EXPECT_EQ(drawing.snapshot.sections()[section].items, items);
            for (const auto& item : items)
                EXPECT_EQ(drawing.snapshot.indexPath(item), expected.indexPath(item)) << item.toStdString();
        }
    }
}

// Several cuts finishing at once, one more while they land, one cut again and new ones
// coming in: over every state the drawing's groups are those the rows make grouped anew
// and held without any memory of earlier passes, and the landing rows keep their places.
TEST(EditsDrawingTest, LandingsHeldFromMemoryMatchTheRowsGroupedAnew)
{
    // Same locale and zone as in Screen::draw; otherwise the rows grouped here would carry other
    // texts and never compare equal.
    const format::Calendar calendar{.locale = QLocale(QLocale::English), .timeZone = QTimeZone::utc()};
    // The steps of one draw with nothing kept across states but the landings.
    struct Regrouped {
        EditsLandings landings;
        // The rows that had a stage after the last draw. update compares them with the new groups
        // to find cuts that have finished since.
        EditRows staged;

        // The order is fixed: update needs the rows staged by the previous draw, and holdLanding
        // needs the landings that update has just brought up to date. Only then is staged rebuilt,
        // from the held groups, for the next call.
        std::vector<EditsGroupRows> draw(const EditsState& edits, const QDateTime& now,
                                         const std::vector<QString>& shown, const format::Calendar& calendar)
        {
            auto groups = groupRows(edits, {}, now, calendar);
            landings.update(staged, groups, now);
            groups = landings.holdLanding(std::move(groups), shown, now);
            staged = {};
            QSet<QString> seen;
            for (const auto& group : groups)
                if (group.group != EditsGroup::finished)
                    for (const auto& row : group.rows)
                        if (!seen.contains(row.id)) {
                            // The id is marked before the stage is looked at, so the first row
                            // with an id decides; a later repeat isn't staged even if the first
                            // had no stage.
                            seen.insert(row.id);
                            if (row.stage)
                                staged.push_back(row);
                        }
            return groups;
        }
    };
    const auto cutting = [](std::initializer_list<const char*> ids) {
        std::vector<Edit> edits;
        for (const char* id : ids)
            edits.push_back(version(id, EditState::cutting));
        return edits;
    };
    struct Step {
        const char* what;
        qint64 atMs;
        EditsState edits;
    };
    // With the hold of 2300 ms, "d", finished at 100, is due to move at 2400 and "c", finished at
    // 200, at 2500. "e" finishes at 2600 and is due at 4900, so by 5000 no landing is left. "b" is
    // cut again at 300, while its landing is still running.
    const std::vector<Step> steps{
        {"five cutting", 0, {.processing = cutting({"a", "b", "c", "d", "e"}), .projects = ready({"old1", "old2"})}},
        {"two finish at once", 100, {.processing = cutting({"a", "c", "e"}), .projects = ready({"d", "b", "old1", "old2"})}},
        {"one more while they land, a new cut on top", 200,
         {.processing = cutting({"x", "a", "e"}), .projects = ready({"c", "d", "b", "old1", "old2"})}},
        {"one cut again while landing", 300,
         {.processing = cutting({"x", "b", "a", "e"}), .projects = ready({"c", "d", "b", "old1", "old2"})}},
        {"the first two move", 2400,
         {.processing = cutting({"x", "b", "a", "e"}), .projects = ready({"c", "d", "b", "old1", "old2"})}},
        {"the last lands", 2600, {.processing = cutting({"x", "a"}), .projects = ready({"e", "c", "d", "b", "old1", "old2"})}},
        {"all moved", 5000, {.processing = cutting({"x", "a"}), .projects = ready({"e", "c", "d", "b", "old1", "old2"})}},
    };
    Screen screen;
    Regrouped regrouped;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        const QDateTime now = start.addMSecs(step.atMs);
        // Read before the draw, which replaces the list that section looks at. Regrouped must get
        // the same previous order that Screen::draw works out for itself.
        std::vector<QString> shown;
        for (const auto& id : screen.section(EditsGroup::inProgress))
            shown.push_back(id);
        const auto drawing = screen.draw(step.edits, now);
        EXPECT_EQ(drawing.groups, regrouped.draw(step.edits, now, shown, calendar));
        if (step.atMs == 100) {
            // "b" and "d" have finished but stay in their old places between the others, and the
            // finished section doesn't count them yet.
            EXPECT_EQ(screen.section(EditsGroup::inProgress), (QStringList{"a", "b", "c", "d", "e"}));
            EXPECT_EQ(screen.section(EditsGroup::finished), (QStringList{"old1", "old2"}));
        }
    }
    EXPECT_EQ(screen.section(EditsGroup::finished), (QStringList{"e", "c", "d", "b", "old1", "old2"}));
}

// The finished rows are shared between passes and handed to the page as they are: every
// pass reads as the rows grouped anew, a list handed over earlier keeps reading as it did
// while later passes build rows again or drop them, and a pass that changes nothing hands
// over the very list it handed over last.
TEST(EditsDrawingTest, FinishedRowsHandedOverKeepTheirValuesAcrossLaterPasses)
{
    const format::Calendar calendar{.locale = QLocale(QLocale::English), .timeZone = QTimeZone::utc()};
    EditsState renamed{.projects = ready({"a", "b", "c", "d"})};
    renamed.projects[1].name = QStringLiteral("Renamed");
    EditsState shorter = renamed;
    shorter.projects.pop_back();
    struct Step {
        const char* what;
        qint64 atSecs;
        EditsState edits;
        // Whether this step's list must be the one from the step before. The first step has no
        // predecessor, so its value isn't checked.
        bool sameList;
    };
    // "the time texts move on" has the same versions as the step before; only the clock differs.
    // At 3600 s the rows turn from "1 h ago" to "2 h ago", so a new list is needed although the
    // input is equal, and one second later that list can be handed over again.
    const std::vector<Step> steps{
        {"first", 0, {.projects = ready({"a", "b", "c", "d"})}, false},
        {"nothing changed", 1, {.projects = ready({"a", "b", "c", "d"})}, true},
        {"one renamed in the middle", 2, renamed, false},
        {"the last one gone", 3, shorter, false},
        {"a new one on top", 4, {.projects = ready({"n", "a", "b", "c"})}, false},
        {"the time texts move on", 3600, {.projects = ready({"n", "a", "b", "c"})}, false},
        {"nothing changed again", 3601, {.projects = ready({"n", "a", "b", "c"})}, true},
        {"none finished", 3602, {}, false},
    };
    Screen screen;
    screen.inWindow = false;
    // The first half shares the rows with the drawing, the second is a copy of their values made
    // at once. If a later pass changed a shared row in place, the two halves would differ.
    std::vector<std::pair<EditRows, std::vector<EditRowModel>>> handedOver; // shared, and as read then
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        const QDateTime now = start.addSecs(step.atSecs);
        const auto drawing = screen.draw(step.edits, now);
        const auto fresh = groupRows(step.edits, {}, now, calendar);
        EXPECT_EQ(drawing.groups, fresh);
        if (!handedOver.empty())
            EXPECT_EQ(drawing.readyRows().sharesListWith(handedOver.back().first), step.sameList);
        handedOver.push_back({drawing.readyRows(), {drawing.readyRows().begin(), drawing.readyRows().end()}});
        // Goes through all earlier lists after each step, so a change shows up at the step that
        // caused it.
        for (const auto& [shared, asRead] : handedOver)
            EXPECT_EQ(std::vector<EditRowModel>(shared.begin(), shared.end()), asRead);
    }
    // Index 2 is the step that renamed "b", in second place; index 5 is the step at 3600 s, where
    // "a" is second and two hours old. Both read from the copies, to confirm that the steps did
    // produce different values.
    EXPECT_EQ(handedOver[2].second[1].title, "Renamed");
    EXPECT_EQ(handedOver[5].second[1].status, "2 h ago");
}

// Cards are kept for cut rows that read as drawn: over cuts moving on, a selection, a
// failure, a landing and a cut again, every drawn card is the one its row makes afresh.
TEST(EditsDrawingTest, CardsKeptAcrossStatesReadAsCardsMadeAfresh)
{
    // progress gets the number of clips ready out of two, so moving the words on changes the row
    // without changing its state.
    const auto cutting = [](const char* id, EditState state, int ready = 0) {
        Edit edit = version(id, state);
        edit.progress = {ready, 2};
        return edit;
    };
    const EditsState first{.processing = {cutting("a", EditState::cutting), cutting("b", EditState::transcribing),
                                          cutting("c", EditState::transcribing)},
                           .projects = {version("old", EditState::ready)}};
    EditsState wordsOn = first;
    wordsOn.processing[1].progress.clipsReady = 1;
    EditsState failed = wordsOn;
    failed.processing[2].state = EditState::failed;
    EditsState landed = failed;
    // "a" is the first entry of processing; taking it out and putting it at the front of projects
    // is what the drawing reads as a finished cut.
    landed.processing.erase(landed.processing.begin());
    landed.projects.insert(landed.projects.begin(), version("a", EditState::ready));
    EditsState again = landed;
    // "a" is now in processing and in projects at once, and its landing from 700 ms is still
    // running at 900.
    again.processing.push_back(cutting("a", EditState::cutting));
    struct Step {
        const char* what;
        qint64 atMs;
        EditsState edits;
        std::optional<QSet<QString>> selection;
    };
    // {} as the selection means not selecting, while QSet{} means selecting with nothing picked.
    // Going from the empty set to "b" changes no card, because cardOf is told only whether a
    // selection is on. The last step comes well after the landing of 700 ms has ended.
    const std::vector<Step> steps{
        {"cutting", 0, first, {}},
        {"the same again", 100, first, {}},
        {"words move on", 200, wordsOn, {}},
        {"selecting", 300, wordsOn, QSet<QString>{}},
        {"still selecting", 400, wordsOn, QSet<QString>{"b"}},
        {"done selecting", 500, wordsOn, {}},
        {"one fails", 600, failed, {}},
        {"one lands", 700, landed, {}},
        {"it lands on", 800, landed, {}},
        {"cut again while landing", 900, again, {}},
        {"later", 5000, again, {}},
    };
    Screen screen;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        const QDateTime now = start.addMSecs(step.atMs);
        const auto drawing = screen.draw(step.edits, now, step.selection);
        // Worked out after the draw, from the landings and cut times it left in memory, so both
        // sides of the comparison use the same inputs.
        QHash<QString, PelloraUI::PelloraCutting> expected;
        for (const auto& group : drawing.groups)
            for (const auto& row : group.rows)
                if (const auto drawn = screen.memory.drawn.value(row.id); drawn && *drawn == row && !expected.contains(row.id))
                    if (auto card = cardOf(row, now, screen.memory.landings, screen.memory.cutSince, step.selection.has_value()))
                        expected.insert(row.id, *card);
        // The sets of ids are compared first: the loop below goes through the expected cards only
        // and wouldn't notice an old card kept for a row that should have none.
        EXPECT_EQ(sorted(QSet<QString>(screen.memory.drawnCards.keyBegin(), screen.memory.drawnCards.keyEnd())),
                  sorted(QSet<QString>(expected.keyBegin(), expected.keyEnd())));
        for (auto card = expected.cbegin(); card != expected.cend(); ++card)
            EXPECT_TRUE(screen.memory.drawnCards.value(card.key(), fallbackCard) == *card) << card.key().toStdString();
    }
}
