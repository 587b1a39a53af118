// The script deck on a manual clock against the scripts stand-in: writing and following a
// set (its 3-second reads, its 150-second limit, the one resend after a passing failure,
// a resend whose first send arrived), failed sets and their recoveries, opening a set,
// the cards of lineages, picks, undo, line edits, rewrites and remixes with the following
// of the new script, a stale revision read again once, and using a script.

#include "StandInScripts.h"
#include "YDScripts/ScriptsWords.h"
#include "YDScripts/deck/ScriptSetViewModel.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Sleep.h"
#include "platform/runtime/testing/RunTask.h"

#include <QTimeZone>

namespace YDScripts {
namespace {

using namespace std::chrono_literals;
using RUZadedaDUR::APIFailure;
using Deck = ScriptSetViewModel;
using Phase = Deck::Phase;

// One object stands in for both the router and the overlay maker, and it only records calls.
// Nothing is really closed, so a deck can still be driven after it has asked to close, as the use
// test does.
class Route final : public ScriptDeckRouting, public OverlayCreating {
public:
    void close() override { ++closes; }
    void editProduct() override { ++productEdits; }
    void closeAfterUse() override { ++closesAfterUse; }
    void createOverlay(QString describing) override { overlays << describing; }

    int closes = 0;
    int productEdits = 0;
    int closesAfterUse = 0;
    QStringList overlays;
};

// The video's side of using a script, steered by two flags: holdsScript decides whether the deck
// must ask before replacing, accepts decides whether a text is taken.
class Destination final : public ScriptDestination {
public:
    bool hasScript() const override { return holdsScript; }
    // The text is taken by value because a coroutine keeps its own copy of such a parameter until
    // it finishes. It is recorded before the answer, so a refused text shows in asked too, but not
    // in used.
    runtime::Task<bool> accept(QString text) override
    {
        asked << text;
        co_return accepts;
    }
    void use(const Script& script) override { used.push_back(script); }

    bool holdsScript = false;
    bool accepts = true;
    QStringList asked;
    std::vector<Script> used;
};

// Shared by every test here: a manual clock, the recording collaborators and one deck at a time.
// Opening another deck replaces the first, while the service, the call counts, the route and the
// events carry on, so later expectations in a test are running totals.
class ScriptDeck : public testing::StandInScripts {
protected:
    std::shared_ptr<runtime::ManualClock> clock = std::make_shared<runtime::ManualClock>();
    const QDateTime epoch = QDateTime(QDate(2026, 3, 1), QTime(9, 0), QTimeZone::utc());
    std::shared_ptr<Route> route = std::make_shared<Route>();
    std::shared_ptr<Destination> destination = std::make_shared<Destination>();
    // Never cleared between decks of one test; a second deck's events add to the first's.
    std::vector<ScriptsDeckEvent> events;
    std::shared_ptr<Deck> deck;

    // Builds a deck on the fixture's collaborators, starts it and lets work that needs no time
    // finish. On return a first request has been answered, but anything waiting on the clock is
    // still pending.
    void open(ScriptsOpening opening)
    {
        deck = std::make_shared<Deck>(Deck::Dependencies{
            .opening = std::move(opening),
            .api = api,
            .destination = destination,
            .overlays = route,
            .describeFailure = [](const APIFailure& failure) {
                // Turns a failure into a text the tests can compare. A 404 with code not_found
                // gives "failed 404 not_found"; an offline failure has status 0 and no code, so it
                // gives "failed 0 " with the trailing space kept.
                return QStringLiteral("failed %1 %2").arg(failure.status()).arg(failure.code().value_or(QString()));
            },
            .router = route,
            .onEvent = [this](ScriptsDeckEvent event) { events.push_back(std::move(event)); },
            .now = [clock = clock, epoch = epoch] {
                // The deck's date and its pauses come from the same clock, so advancing it by 3
                // seconds both ends a 3-second pause and moves the date from 09:00:00 to 09:00:03.
                return epoch.addMSecs(std::chrono::duration_cast<std::chrono::milliseconds>(clock->now()).count());
            },
            .wait = [clock = clock](std::chrono::milliseconds pause) { return runtime::sleepFor(pause, clock); }});
        deck->start();
        settle();
    }

    // Each call makes a fresh set id and returns it, so a test can tell a resend under the same id
    // from a new set.
    QUuid openWriting(ScriptCount count = ScriptCount::three,
                      std::optional<std::vector<ScriptFrameworkPick>> frameworks = std::nullopt)
    {
        const QUuid setId = QUuid::createUuid();
        open({ScriptsOpening::Start::write(setId, count, std::move(frameworks)), {}});
        return setId;
    }

    // A ready deck of three cards.
    QUuid openReady()
    {
        const QUuid setId = openWriting();
        passTime(3s);
        EXPECT_EQ(state().phase, Phase::ready());
        return setId;
    }

    // Advancing comes first, then settle lets what was waiting run. A follow starts its next pause
    // only after a read is answered, so tests that want several reads take several 3-second steps
    // instead of one long one.
    void passTime(std::chrono::milliseconds time)
    {
        clock->advance(time);
        settle();
    }

    Deck::State state() const { return deck->state(); }
    // Needs a deck that has cards, since the current card is dereferenced unchecked. The script
    // comes back as a copy, so it still holds the old lines and revision after the deck moves on.
    Script shown() const { return deck->state().currentCard()->shownScript(); }
    int eventsOf(ScriptsDeckEvent::Kind kind) const
    {
        return static_cast<int>(std::count_if(events.begin(), events.end(), [&](const auto& event) { return event.kind == kind; }));
    }
};

TEST_F(ScriptDeck, AWrittenSetIsReadThreeSecondsLaterAndShownCardByCard)
{
    openWriting();
    EXPECT_EQ(state().phase, Phase::writing(ScriptCount::three));
    EXPECT_EQ(api->count("write"), 1);
    EXPECT_EQ(api->count("set"), 0);
    // The two steps pin the boundary: nothing is read at 2.9 seconds, and the first read comes at
    // exactly 3.0. Reading straight after the write would fail the zero count above.
    passTime(2900ms);
    EXPECT_EQ(api->count("set"), 0);
    passTime(100ms);
    EXPECT_EQ(api->count("set"), 1);
    const auto ready = state();
    EXPECT_EQ(ready.phase, Phase::ready());
    ASSERT_EQ(ready.cards.size(), 3u);
    EXPECT_EQ(ready.page, 0);
    EXPECT_TRUE(ready.hasPages());
    EXPECT_TRUE(ready.canAct());
    EXPECT_TRUE(ready.canUse());
    EXPECT_TRUE(ready.cards[0].shownScript().best) << "the stand-in's best is the first";
    // The change is reported once, when the follow ends, so whoever listens has finished scripts
    // to load.
    EXPECT_EQ(eventsOf(ScriptsDeckEvent::Kind::changed), 1) << "the write ran to its end";
    EXPECT_FALSE(ready.usedScriptId());
}

TEST_F(ScriptDeck, ASetKeptWritingFailsAfter150SecondsAndTryAgainWritesUnderTheSameId)
{
    // One more writing answer than the 50 reads a follow makes, so the first follow ends on its
    // limit and not on a finished set. The one left over is used up by the read that follows Try
    // Again.
    scripts.setWritingReads(51);
    const QUuid setId = openWriting();
    // 49 steps make 49 reads, all answered as still writing. The step after the loop brings the
    // 50th read at 50 × 3 = 150 seconds, which is where the deck gives up.
    for (int read = 1; read <= 49; ++read)
        passTime(3s);
    EXPECT_EQ(state().phase, Phase::writing(ScriptCount::three)) << "149 seconds in";
    passTime(3s);
    EXPECT_EQ(api->count("set"), 50) << "at most 50 reads";
    EXPECT_EQ(state().phase, Phase::failed(ScriptsNotice::couldntWrite()));
    EXPECT_EQ(ScriptsWords::failure(*state().phase.notice), "Couldn't write scripts. Try again.");
    EXPECT_EQ(state().recovery(), Deck::Recovery::tryAgain);
    passTime(30s);
    EXPECT_EQ(api->count("set"), 50) << "no more reads";

    // The set is there on the service: "id_taken" means it is followed, not failed.
    deck->recover();
    // The phase changes inside recover() itself, before any request is answered; the second write
    // is counted only after settle.
    EXPECT_EQ(state().phase, Phase::writing(ScriptCount::three));
    settle();
    EXPECT_EQ(api->lastSetId, setId);
    EXPECT_EQ(api->count("write"), 2);
    // The taken id leads to a read without a pause, which gets the 51st and last writing answer.
    // The read 3 seconds later finds the set ready.
    passTime(3s);
    EXPECT_EQ(state().phase, Phase::ready());
}

TEST_F(ScriptDeck, APassingFailureIsSentOnceMoreThreeSecondsLater)
{
    // This failure keeps the write from the service, unlike a lost answer. The resend at 3 seconds
    // is therefore an ordinary first write, and its set is read only at 6 seconds.
    api->fail("write", APIFailure::offline());
    const QUuid setId = openWriting();
    EXPECT_EQ(api->count("write"), 1);
    passTime(2s);
    EXPECT_EQ(api->count("write"), 1);
    passTime(1s);
    EXPECT_EQ(api->count("write"), 2);
    EXPECT_EQ(api->lastSetId, setId) << "the same id";
    passTime(3s);
    EXPECT_EQ(state().phase, Phase::ready());

    // Twice offline: the failure's text, and Try Again.
    api->fail("write", APIFailure::offline());
    // The last argument is how many further calls to let pass first: 0 by default for the next
    // call, 1 for the one after it. Together the two lines fail both the send and its only resend.
    api->fail("write", APIFailure::offline(), 1);
    openWriting();
    passTime(3s);
    EXPECT_EQ(state().phase, Phase::failed(ScriptsNotice::other(QStringLiteral("failed 0 "))));
    EXPECT_EQ(state().recovery(), Deck::Recovery::tryAgain);
}

TEST_F(ScriptDeck, AResendWhoseFirstSendArrivedEndsReady)
{
    // The first write reaches the service but its answer is lost on the way back.
    api->loseAnswer("write", APIFailure::offline());
    const QUuid setId = openWriting();
    // The set exists but has no scripts yet, so the cards at the end can only come from a later
    // read.
    ASSERT_EQ(scripts.scriptIds(uuidText(setId).toStdString()).size(), 0u);
    EXPECT_EQ(service.requests("writeScripts").size(), 1u) << "it arrived";
    // One 3-second step covers both the resend and the read: an id already taken means the set can
    // be read at once, with no second pause.
    passTime(3s);
    EXPECT_EQ(api->count("write"), 2);
    EXPECT_EQ(state().phase, Phase::ready()) << "id_taken: the set is read and shown";
    EXPECT_EQ(state().cards.size(), 3u);
}

TEST_F(ScriptDeck, WriteRefusalsHaveTheirOwnNoticesAndRecoveries)
{
    // Each row is a refusal code, the notice it becomes and the way out offered. Changed
    // frameworks offer no recovery, a product problem leads to editing the product, and an
    // unrecognized code falls back to the failure's own text with Try Again.
    const struct {
        const char* code;
        ScriptsNotice notice;
        std::optional<Deck::Recovery> recovery;
    } cases[] = {
        {"framework_changed", ScriptsNotice::frameworksChanged(), std::nullopt},
        {"product_incomplete", ScriptsNotice::productIncomplete(), Deck::Recovery::editProduct},
        {"prompt_blocked", ScriptsNotice::blocked(), Deck::Recovery::editProduct},
        {"invalid_request", ScriptsNotice::other(QStringLiteral("failed 400 invalid_request")), Deck::Recovery::tryAgain},
    };
    // Taken by reference on purpose: the write count below works out the row's index from the
    // address of c, which a copy would break.
    for (const auto& c : cases) {
        scripts.refuseNextWrite(c.code);
        openWriting();
        EXPECT_EQ(state().phase, Phase::failed(c.notice)) << c.code;
        EXPECT_EQ(state().recovery(), c.recovery) << c.code;
        // The count runs across all decks of the loop, so row 0 expects 1 write and row 3 expects
        // 4. A resend of any refusal would push it over.
        EXPECT_EQ(api->count("write"), static_cast<int>(&c - cases) + 1) << c.code << ": not sent again";
    }
    // Edit Product stops the deck and goes through the router.
    deck.reset();
    scripts.refuseNextWrite("prompt_blocked");
    openWriting();
    deck->recover();
    EXPECT_EQ(route->productEdits, 1);
}

TEST_F(ScriptDeck, SetsThatFailOnTheService)
{
    // Here the write is accepted and the set itself fails later, so the failure is learned from
    // the first read and not from the write's answer.
    scripts.failNextSet("timed_out");
    const QUuid setId = openWriting();
    passTime(3s);
    EXPECT_EQ(state().phase, Phase::failed(ScriptsNotice::couldntWrite()));
    EXPECT_EQ(state().recovery(), Deck::Recovery::tryAgain);
    deck->recover();
    settle();
    ASSERT_TRUE(api->lastSetId);
    // The contrast with the 150-second limit matters: there the set may still finish, so its id is
    // kept; here it has ended in failure, and writing under the old id would only lead back to the
    // failed set.
    EXPECT_NE(*api->lastSetId, setId) << "a set that failed is written again under a new id";
    passTime(3s);
    EXPECT_EQ(state().phase, Phase::ready());

    // A set blocked after it was accepted gets the same notice and recovery as a write refused
    // with prompt_blocked, since trying the same product again would not help.
    scripts.failNextSet("blocked");
    openWriting();
    passTime(3s);
    EXPECT_EQ(state().phase, Phase::failed(ScriptsNotice::blocked()));
    EXPECT_EQ(state().recovery(), Deck::Recovery::editProduct);
}

TEST_F(ScriptDeck, ReadFailuresWhileFollowing)
{
    // Two failed reads in a row are borne; a good read resets the count; the third ends it.
    scripts.setWritingReads(10);
    openWriting();
    api->fail("set", APIFailure::offline());
    api->fail("set", APIFailure::offline(), 1);
    passTime(3s);
    passTime(3s);
    EXPECT_EQ(state().phase, Phase::writing(ScriptCount::three));
    passTime(3s); // a good read
    EXPECT_EQ(api->count("set"), 3);
    // Three failures now follow the good read. If that read had not reset the count, the earlier
    // two would still stand and the first of these would end the follow, failing the writing check
    // two steps later.
    api->fail("set", APIFailure::offline());
    api->fail("set", APIFailure::offline(), 1);
    api->fail("set", APIFailure::offline(), 2);
    passTime(3s);
    passTime(3s);
    EXPECT_EQ(state().phase, Phase::writing(ScriptCount::three));
    passTime(3s);
    EXPECT_EQ(state().phase, Phase::failed(ScriptsNotice::other(QStringLiteral("failed 0 "))));

    // A failure whose verdict is not to try again soon ends it at once.
    openWriting();
    // A 404 is not worth repeating, so one is enough; the allowance of two failures in a row is
    // for passing ones.
    api->fail("set", APIFailure::server(404, QStringLiteral("not_found")));
    passTime(3s);
    EXPECT_EQ(state().phase, Phase::failed(ScriptsNotice::other(QStringLiteral("failed 404 not_found"))));
}

TEST_F(ScriptDeck, StoppingAFollowEndsItAndReportsAChange)
{
    scripts.setWritingReads(5);
    openWriting();
    // A snapshot from before the close. Comparing it at the end shows that neither the close nor
    // the 30 seconds after it changed the state.
    const auto before = state();
    deck->close();
    EXPECT_EQ(route->closes, 1);
    EXPECT_EQ(eventsOf(ScriptsDeckEvent::Kind::changed), 1) << "a running write was stopped";
    passTime(30s);
    EXPECT_EQ(api->count("set"), 0) << "no read after the stop";
    EXPECT_EQ(state(), before);
}

TEST_F(ScriptDeck, AnOpenedSetShowsAtItsScriptAndAFailedReadOffersTryAgain)
{
    const QUuid setId = openReady();
    const QUuid third = state().cards[2].shownScript().id;
    const std::vector<ScriptSummary> saved;
    // The script id picks the starting page: the third card's script opens the deck at page 2, as
    // pages count from 0.
    open({ScriptsOpening::Start::open(setId, third), saved});
    EXPECT_EQ(state().phase, Phase::ready());
    EXPECT_EQ(state().page, 2);
    // The one event is left over from the deck that wrote the set; opening it again adds none.
    EXPECT_EQ(eventsOf(ScriptsDeckEvent::Kind::changed), 1) << "a read reports nothing";

    api->fail("set", APIFailure::offline());
    open({ScriptsOpening::Start::open(setId, third), saved});
    EXPECT_EQ(state().phase, Phase::failed(ScriptsNotice::other(QStringLiteral("failed 0 "))));
    EXPECT_EQ(state().recovery(), Deck::Recovery::tryAgain);
    deck->recover();
    // Try Again on an opened set goes back to opening, not writing: it repeats the read and keeps
    // the asked-for script, so page 2 is shown again.
    EXPECT_EQ(state().phase, Phase::opening());
    settle();
    EXPECT_EQ(state().page, 2);

    // An opened set still being written is followed, then shown at its first card.
    scripts.setWritingReads(1);
    // Written through the client directly, so no deck has followed this set. The id in third
    // belongs to another set and matches none of its cards, which is why the deck falls back to
    // page 0.
    const QUuid writing = QUuid::createUuid();
    runtime::test::runTask([api = client, writing] { return api->write(writing, ScriptCount::two, std::nullopt); },
                           20s);
    open({ScriptsOpening::Start::open(writing, third), saved});
    EXPECT_EQ(state().phase, Phase::opening());
    passTime(3s);
    EXPECT_EQ(state().phase, Phase::ready());
    EXPECT_EQ(state().page, 0);
}

TEST_F(ScriptDeck, PicksPagesAndLineEdits)
{
    openReady();
    const auto lines = shown().parts;
    ASSERT_GE(lines.size(), 2u);
    // Picked out of order, with an unknown id last: the picks come back in line order and the
    // unknown id is dropped.
    deck->togglePick(lines[1].id);
    deck->togglePick(lines[0].id);
    deck->togglePick(QStringLiteral("not a line"));
    EXPECT_EQ(state().picked, (QStringList{lines[0].id, lines[1].id})) << "in line order";
    deck->togglePick(lines[0].id);
    EXPECT_EQ(state().picked, QStringList{lines[1].id});
    deck->setPage(1);
    EXPECT_TRUE(state().picked.isEmpty()) << "a new page drops the picks";
    // Three cards give pages 0 to 2, so 7 is ignored and not clamped to the last page. Setting the
    // page already shown changes nothing either.
    deck->setPage(7);
    deck->setPage(1);
    EXPECT_EQ(state().page, 1);

    deck->beginEditing();
    ASSERT_TRUE(state().isEditing());
    EXPECT_FALSE(state().canAct());
    deck->setPage(0);
    EXPECT_EQ(state().page, 1) << "no paging while editing";
    const auto edited = shown().parts;
    deck->editLine(edited[0].id, QString(300, u'x'));
    // A draft is cut to 240 characters as it is typed, so 300 x's keep the first 240. The next
    // edit of the same line replaces this draft altogether.
    EXPECT_EQ(state().drafts->at(edited[0].id).size(), 240);
    deck->editLine(edited[0].id, edited[0].say + QStringLiteral("  \n"));
    // Saving trims the ends and folds each run of spaces or tabs into one space, so this is sent
    // as "Two spaces gone". The line before it folds back to its old text and is left out of the
    // request.
    deck->editLine(edited[1].id, QStringLiteral("  Two   spaces\tgone "));
    deck->finishEditing();
    EXPECT_TRUE(state().isSavingEdit);
    settle();
    EXPECT_FALSE(state().isEditing());
    EXPECT_FALSE(state().isSavingEdit);
    const auto body = lastBody("editScript");
    ASSERT_EQ(body["parts"].size(), 1u) << "a draft that differs only in white space is no edit";
    EXPECT_EQ(body["parts"][0]["say"], "Two spaces gone");
    EXPECT_EQ(shown().parts[1].say, "Two spaces gone");
    EXPECT_EQ(state().page, 1);

    // Nothing changed: edit mode just ends.
    deck->beginEditing();
    deck->finishEditing();
    EXPECT_FALSE(state().isEditing());
    // Still the single request from the save above: with no changed line, finishing sends nothing.
    EXPECT_EQ(service.requests("editScript").size(), 1u);

    // A failed edit keeps edit mode and the drafts.
    deck->beginEditing();
    deck->editLine(shown().parts[0].id, QStringLiteral("Again"));
    // The drafts must outlive a failed save, or the creator would have to type the lines again.
    api->fail("edit", APIFailure::offline());
    deck->finishEditing();
    settle();
    EXPECT_TRUE(state().isEditing());
    EXPECT_EQ(state().drafts->at(shown().parts[0].id), "Again");
    EXPECT_EQ(state().notice, ScriptsNotice::other(QStringLiteral("failed 0 ")));
}

TEST_F(ScriptDeck, ARewriteWrittenLaterJoinsItsCardWhichShowsIt)
{
    openReady();
    deck->setPage(1);
    const auto before = state();
    const Script original = shown();
    // Makes the service answer the rewrite with a script still being written, so the deck has to
    // follow it as it follows a new set.
    scripts.setRevisesWriting(true);
    deck->togglePick(original.parts[0].id);
    deck->openRevise(Deck::ReviseKind::rewrite);
    deck->setInstructions(QString(310, u'y'));
    // Instructions are cut at 300 characters, so 310 y's leave 300.
    EXPECT_EQ(state().revise->instructions.size(), 300);
    deck->setInstructions(QStringLiteral("   "));
    deck->sendRevise();
    EXPECT_TRUE(state().revise->isSending);
    EXPECT_TRUE(state().isBusy());
    settle();
    const auto sent = lastBody("rewriteScript");
    EXPECT_EQ(sent["change"], json::Json::array({original.parts[0].id.toStdString()}));
    EXPECT_FALSE(sent.contains("instructions")) << "blank instructions are none";
    // The answer has arrived, but the sheet stays busy until the follow finds the script finished;
    // ending it here would leave the card with a script that has no lines to show.
    EXPECT_TRUE(state().revise->isSending) << "written later: still sending";
    passTime(3s);

    const auto after = state();
    EXPECT_FALSE(after.revise);
    EXPECT_TRUE(after.picked.isEmpty());
    EXPECT_EQ(after.page, 1) << "the deck stays on its card";
    // The rewrite joins the original's lineage as a second version instead of becoming a fourth
    // card. The parent id checked next is what ties the two together.
    EXPECT_EQ(after.cards[1].lineage.size(), 2u);
    EXPECT_EQ(after.cards[1].shownScript().parentId, original.id);
    EXPECT_EQ(after.cards[0].shownScript().id, before.cards[0].shownScript().id) << "the other cards keep theirs";
    EXPECT_EQ(after.cards[2].shownScript().id, before.cards[2].shownScript().id);
    // One change for the set and one for the finished rewrite.
    EXPECT_EQ(eventsOf(ScriptsDeckEvent::Kind::changed), 2);

    // Undo steps back; paging away and back keeps the older version.
    deck->undo();
    EXPECT_EQ(shown().id, original.id);
    deck->undo();
    EXPECT_EQ(shown().id, original.id) << "the root has nothing to undo";
    deck->setPage(0);
    deck->setPage(1);
    EXPECT_EQ(shown().id, original.id);
}

TEST_F(ScriptDeck, RemixSourcesAndTheirTicks)
{
    openReady();
    const auto cards = state().cards;
    deck->openRevise(Deck::ReviseKind::remix);
    ASSERT_TRUE(state().revise);
    // A copy, so the source ids stay usable after the sheet's ticks change and the sheet closes.
    const auto revise = *state().revise;
    ASSERT_EQ(revise.sources.size(), 2u) << "every other card";
    EXPECT_EQ(revise.sources[0].id, cards[1].shownScript().id);
    EXPECT_EQ(revise.sources[0].name, cards[1].shownScript().framework.name);
    EXPECT_EQ(revise.sources[0].hook, cards[1].shownScript().parts[0].say);
    EXPECT_EQ(revise.ticked, (std::vector{revise.sources[0].id, revise.sources[1].id}));
    // An id that is not among the sources is ignored. The next two calls untick both sources,
    // which leaves nothing to remix, so sending does nothing and the sheet stays open.
    deck->toggleSource(QUuid::createUuid());
    deck->toggleSource(revise.sources[0].id);
    deck->toggleSource(revise.sources[1].id);
    deck->sendRevise();
    EXPECT_FALSE(state().revise->isSending) << "a remix needs a source";
    // Ticked again in reverse, yet the list comes back in source order, so the request does not
    // depend on the order of the taps.
    deck->toggleSource(revise.sources[1].id);
    deck->toggleSource(revise.sources[0].id);
    EXPECT_EQ(state().revise->ticked, (std::vector{revise.sources[0].id, revise.sources[1].id})) << "in source order";
    deck->sendRevise();
    settle();
    EXPECT_FALSE(state().revise);
    EXPECT_EQ(shown().origin, ScriptOrigin::remixed);
    EXPECT_EQ(lastBody("remixScript")["sourceIds"].size(), 2u);

    // A remixed script offered as a source is named "Remix".
    deck->setPage(1);
    // From page 1 the first other card is card 0, whose shown version is now the remix. Sources
    // follow the version each card shows, not its root.
    deck->openRevise(Deck::ReviseKind::remix);
    EXPECT_EQ(state().revise->sources[0].name, "Remix");
    deck->closeRevise();
    EXPECT_FALSE(state().revise);
}

TEST_F(ScriptDeck, AStaleRevisionIsReadAgainOnceAndAFrameworkChangeIsANotice)
{
    openReady();
    const Script original = shown();
    // Another device edits the script: the deck's revision is now stale.
    runtime::test::runTask([api = client, original] {
        return api->edit(original, original.revision, {{original.parts[0].id, "Elsewhere", std::nullopt}});
    }, 20s);
    // Taken as a baseline because opening the set has already read it; only the extra read is
    // checked.
    const int reads = api->count("set");
    deck->openRevise(Deck::ReviseKind::rewrite);
    deck->sendRevise();
    settle();
    // The first rewrite carries the old revision and is refused, the set is read for the current
    // one, and the second rewrite carries original.revision + 1.
    EXPECT_EQ(api->count("rewrite"), 2);
    EXPECT_EQ(api->count("set"), reads + 1) << "read again once";
    EXPECT_EQ(api->lastRevision, original.revision + 1) << "sent again with the fresh revision";
    EXPECT_FALSE(state().revise);
    EXPECT_EQ(state().cards[0].lineage.front().parts[0].say, "Elsewhere") << "the deck took the fresh copy in";

    // A second "script_changed" is shown.
    api->fail("rewrite", APIFailure::server(409, QStringLiteral("script_changed")));
    // Both the send and its resend are refused this time. Without a limit of one resend, a script
    // that keeps changing would have the deck reading and sending without end.
    api->fail("rewrite", APIFailure::server(409, QStringLiteral("script_changed")), 1);
    deck->openRevise(Deck::ReviseKind::rewrite);
    deck->sendRevise();
    settle();
    EXPECT_EQ(state().notice, ScriptsNotice::other(QStringLiteral("failed 409 script_changed")));
    EXPECT_FALSE(state().revise->isSending) << "the sheet stays open";
    deck->closeRevise();

    // The framework changed on the service: the rewrite is refused with its text.
    scripts.changeFramework(shown().framework.key.toStdString());
    deck->openRevise(Deck::ReviseKind::rewrite);
    deck->sendRevise();
    settle();
    // For a rewrite this refusal shows the failure's own text, unlike the writing of a set, where
    // the same code has a notice of its own.
    EXPECT_EQ(state().notice, ScriptsNotice::other(QStringLiteral("failed 409 framework_changed")));
}

TEST_F(ScriptDeck, UsingARewrittenScriptSavesTheLinesItsCardShows)
{
    openReady();
    const Script original = shown();
    deck->togglePick(original.parts[0].id);
    deck->openRevise(Deck::ReviseKind::rewrite);
    deck->sendRevise();
    settle();
    passTime(3s);
    const Script rewritten = shown();
    ASSERT_EQ(rewritten.parentId, original.id);
    // The rewrite must differ from the original, or the checks below would pass even if the old
    // lines were saved.
    ASSERT_NE(rewritten.parts[0].say, original.parts[0].say);

    deck->use();
    settle();
    QStringList lines;
    // Joins the lines with single spaces to get the text a reader of the card sees, then compares
    // it with the whole text, the text asked about and the text used. All must agree, or the video
    // would get other words than the card shows.
    for (const ScriptPart& part : rewritten.parts)
        lines << part.say;
    const QString onTheCard = lines.join(u' ');
    EXPECT_EQ(rewritten.text, onTheCard) << "the service's whole text follows its lines";
    ASSERT_EQ(destination->used.size(), 1u);
    EXPECT_EQ(destination->used[0].id, rewritten.id);
    EXPECT_EQ(destination->used[0].text, onTheCard);
    EXPECT_EQ(destination->asked, QStringList{onTheCard});
}

TEST_F(ScriptDeck, UseSetsTheVideosScriptAndAsksBeforeReplacingOne)
{
    openReady();
    deck->setPage(2);
    const Script chosen = shown();
    deck->use();
    // Checked before settle, while the use is still under way: actions are off and close() is
    // ignored, so the deck cannot go away between the request and the handover.
    EXPECT_TRUE(state().isUsing);
    EXPECT_FALSE(state().canAct());
    deck->close();
    EXPECT_EQ(route->closes, 0) << "not while using";
    settle();
    ASSERT_EQ(destination->used.size(), 1u);
    EXPECT_EQ(destination->used[0].id, chosen.id);
    EXPECT_EQ(destination->used[0].text, chosen.text);
    // The destination gets the script as the service returned it, with its time of use set, not
    // the deck's older copy.
    EXPECT_TRUE(destination->used[0].usedAt);
    EXPECT_EQ(destination->asked, QStringList{*chosen.text});
    EXPECT_EQ(eventsOf(ScriptsDeckEvent::Kind::used), 1);
    EXPECT_EQ(route->closesAfterUse, 1);
    EXPECT_EQ(state().usedScriptId(), chosen.id);
    EXPECT_FALSE(state().isUsing);

    // With a script in the video, nothing is sent before the creator confirms.
    destination->holdsScript = true;
    deck->use();
    EXPECT_TRUE(state().confirmsReplace);
    settle();
    // Still the one request from the first use; the second waits on the question and is then
    // cancelled.
    EXPECT_EQ(api->count("use"), 1);
    deck->cancelReplace();
    EXPECT_FALSE(state().confirmsReplace);
    deck->use();
    deck->confirmReplace();
    settle();
    EXPECT_EQ(api->count("use"), 2);

    // A refused text never reaches the service.
    destination->holdsScript = false;
    destination->accepts = false;
    // The destination is asked before the service is, so a refusal leaves the count at 2 and no
    // script is marked as used. The refusal comes out as a failure with status 0 and no code.
    deck->use();
    settle();
    EXPECT_EQ(api->count("use"), 2);
    EXPECT_EQ(state().notice, ScriptsNotice::other(QStringLiteral("failed 0 ")));

    // Asked for two lines, the deck passes on one description: a line without a cue has nothing to
    // describe, so it makes no overlay.
    deck->createOverlay(shown().parts.back().id);
    deck->createOverlay(shown().parts.front().id);
    EXPECT_EQ(route->overlays, QStringList{"The product up close"}) << "only a line with a cue";
}

} // namespace
} // namespace YDScripts
