/*
 * Drives AutoEditViewModel from its origin, footage or a recut, to the answer to its start, with
 * fakes for the catalog, the edits store, the waiting edits, the uploads, the defaults and the
 * router. A test seeds the fakes, builds a model through make, calls it, and reads either the
 * model's state or what the fakes recorded. Creates are held: the usual order is start, drain,
 * answer with succeed or fail, and drain again, because the model reacts to an answer on the event
 * loop. Models built in one test share the same fakes, so tests that loop over cases clear the
 * recorded calls first. The ClipRow test stands apart and checks plain values.
 */
#include "YDAutoEdits/models/AutoEditViewModel.h"
#include "YDAutoEdits/testing/FakeWaitingEdits.h"
#include "YDAutoEdits/tests/AutoEditFakes.h"

#include "platform/defaults/Defaults.h"
#include "platform/runtime/testing/EventLoop.h"

#include <gtest/gtest.h>

using namespace YDAutoEdits;
using DAVuvuvoziz::UploadPhase;
using RUZadedaDUR::APIFailure;
using YDAutoEdits::test::FakeCatalog;
using YDAutoEdits::test::FakeRouter;

namespace {

// Lets every task that is due run to its next wait (chains of hops included).
void drainAutoEditEvents()
{
    runtime::test::drainEvents(30);
}

// Makes a fresh id per call, so edits that share a name are still different edits. Clips, group
// and options keep the defaults of Edit until a test sets them.
Edit editNamed(const QString& name, EditState state = EditState::ready)
{
    Edit edit;
    edit.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    edit.name = name;
    edit.state = state;
    return edit;
}

// Ids run from "clip0" to the one numbered count - 1. They are distinct, so the model's removal of
// duplicates does not shorten the list and a count of 51 really reaches it as 51 clips. A count of
// 0 gives an empty list.
std::vector<QString> clipList(int count)
{
    std::vector<QString> ids;
    for (int i = 0; i < count; ++i)
        ids.push_back("clip" + QString::number(i));
    return ids;
}

class AutoEditViewModelTest : public ::testing::Test {
protected:
    // Loads before it returns, so a test can read the first state without draining. The model
    // shares the fixture's fakes; what a test wants in the first state must be put into them
    // before this call.
    std::shared_ptr<AutoEditViewModel> make(AutoEditOrigin origin)
    {
        auto model = AutoEditViewModel::create(std::move(origin), {.catalog = catalog,
                                                                   .edits = store,
                                                                   .waiting = waiting,
                                                                   .uploads = uploads,
                                                                   .defaults = defaults,
                                                                   .describe =
                                                                       [](std::exception_ptr) {
                                                                           // Ignores the exception and gives one fixed text,
                                                                           // which is why failed starts are expected at the
                                                                           // router as "say: No network." whatever went wrong.
                                                                           return QStringLiteral("No network.");
                                                                       },
                                                                   .router = router});
        model->load();
        return model;
    }

    std::shared_ptr<FakeCatalog> catalog = std::make_shared<FakeCatalog>();
    // Holds each create until the test answers it, which leaves room to look at the model while it
    // is still working.
    std::shared_ptr<test::FakeEditsClient> store = test::editsHoldingCreates();
    std::shared_ptr<test::FakeWaitingEdits> waiting = std::make_shared<test::FakeWaitingEdits>();
    std::shared_ptr<DAVuvuvoziz::test::FakeUploadCenter> uploads = std::make_shared<DAVuvuvoziz::test::FakeUploadCenter>();
    std::shared_ptr<defaults::InMemoryStore> defaults = std::make_shared<defaults::InMemoryStore>();
    std::shared_ptr<FakeRouter> router = std::make_shared<FakeRouter>();
};

} // namespace

TEST_F(AutoEditViewModelTest, FirstStateTakesTheVideoAndNamesItFromTheCatalog)
{
    catalog->clips = {{"a", ClipInfo{.title = "Take A"}}, {"b", ClipInfo{.title = "Take B"}}};
    // Both clips belong to "v". That agreement is what lets the model take the group by itself,
    // since the origin below names none.
    catalog->clipVideo = {{"a", "v"}, {"b", "v"}};
    catalog->titles = {{"v", "  Beach day  "}};

    // The repeated "a" is dropped and its first place kept. The catalog's title is trimmed before
    // it becomes the name.
    auto model = make(AutoEditOrigin::footage({"a", "b", "a"}, std::nullopt));
    EXPECT_EQ(model->state().clipIds, (std::vector<QString>{"a", "b"}));
    EXPECT_EQ(model->state().groupId, QStringLiteral("v"));
    EXPECT_EQ(model->state().name, "Beach day");
    // Nothing is saved in the defaults here, so this is the built-in shortest limit.
    EXPECT_EQ(model->state().options.spokenOverlayMinSeconds, 1.5);
    EXPECT_EQ(model->state().options.punchIn, false);

    // With clips from two videos no title speaks for both, and the name falls back to the title of
    // the first clip. If the catalog does not know that first clip, the name is "New edit"; the
    // known second clip is not tried.
    catalog->clipVideo["b"] = "w";
    EXPECT_EQ(make(AutoEditOrigin::footage({"a", "b"}, std::nullopt))->state().name, "Take A");
    EXPECT_EQ(make(AutoEditOrigin::footage({"unknown", "b"}, std::nullopt))->state().name, "New edit");
}

TEST_F(AutoEditViewModelTest, NamesInUseAreNumberedAcrossStoreAndWaitingEdits)
{
    catalog->titles = {{"v", "Beach"}};
    EditsState current;
    // An edit that is still being cut holds its name too. With "Beach" taken the numbering begins
    // at 2, and once "Beach 2" sits among the waiting edits the next free name is "Beach 3".
    current.processing = {editNamed("Beach", EditState::cutting)};
    store->publish(current);
    EXPECT_EQ(make(AutoEditOrigin::footage({"a"}, "v"))->state().name, "Beach 2");
    waiting->list = {WaitingEdit{NewEdit{.name = "Beach 2"}, {}}};
    EXPECT_EQ(make(AutoEditOrigin::footage({"a"}, "v"))->state().name, "Beach 3");

    // The name is 200 characters long and has to stay within that length with its number. The
    // suffix " 2" needs two characters, so the base is cut to 198: 198 + 2 = 200.
    const QString long200 = QString(199, 'x') + "y";
    EXPECT_EQ(AutoEditViewModel::uniqueName(long200, {long200}), QString(198, 'x') + " 2");
    // Cutting this one to 198 leaves 197 letters and a space. That space is removed before the
    // suffix goes on, so the result has 199 characters and no double space.
    EXPECT_EQ(AutoEditViewModel::uniqueName(QString(197, 'x') + "  y", {QString(197, 'x') + "  y"}),
              QString(197, 'x') + " 2");
}

TEST_F(AutoEditViewModelTest, ATypedNameStaysThroughClipAndVideoChanges)
{
    catalog->titles = {{"v", "Beach"}, {"w", "Hills"}};
    auto model = make(AutoEditOrigin::footage({"a", "b"}, "v"));
    // The typed name is kept in the state with its spaces; only the request made by start has them
    // trimmed.
    model->rename("  Mine ");
    model->removeClip("b");
    // Hands the router a callback and changes nothing yet. The next line plays the user's pick of
    // "w", which updates the group title but must not replace the typed name with "Hills".
    model->chooseGroup();
    router->pendingChoice("w");
    EXPECT_EQ(model->state().name, "  Mine ");
    EXPECT_EQ(model->state().groupTitle, QStringLiteral("Hills"));
}

TEST_F(AutoEditViewModelTest, CanStartNeedsClipsANameAndAReadyReference)
{
    struct Case {
        const char* what;
        int clips;
        QString name;
        std::optional<AutoEditReference::Readiness> reference;
        bool canStart;
    };
    // The limits sit at 1 and 50 clips. Spaces and a tab count as blank while a lone line break
    // does not, so QString::trimmed cannot decide this: it strips all three and would turn the
    // line break case false.
    const Case cases[] = {
        {"fifty clips", 50, "Edit", std::nullopt, true},
        {"fifty-one clips", 51, "Edit", std::nullopt, false},
        {"no clips", 0, "Edit", std::nullopt, false},
        {"blank name", 1, " \t ", std::nullopt, false},
        {"line break name", 1, "\n", std::nullopt, true},
        {"uploading reference", 1, "Edit", AutoEditReference::Readiness::uploading, false},
        {"ready reference", 1, "Edit", AutoEditReference::Readiness::ready, true},
    };
    for (const Case& c : cases) {
        auto model = make(AutoEditOrigin::footage(clipList(c.clips), std::nullopt));
        model->rename(c.name);
        // Without a reference the call is skipped, which shows that a start does not need one; a
        // reference that is present must be ready.
        if (c.reference)
            model->useReference({"ref", *c.reference, {ReferencePart::pacing}});
        EXPECT_EQ(model->state().canStart(), c.canStart) << c.what;
    }
}

TEST_F(AutoEditViewModelTest, ClipOperationsRefuseWhatDoesNotFit)
{
    auto model = make(AutoEditOrigin::footage({"a", "b", "c"}, std::nullopt));
    // Three clips have the places 0 to 2. A target outside them is ignored, not moved to the
    // nearest end.
    model->moveClip("a", 3);
    model->moveClip("a", -1);
    // A new order must hold exactly the clips the model has. One with a clip missing and one with
    // "d" in place of "c" are both refused whole.
    model->reorderClips({"a", "b"});
    model->reorderClips({"a", "b", "d"});
    EXPECT_EQ(model->state().clipIds, (std::vector<QString>{"a", "b", "c"}));
    // The number is the place the clip ends up in: with "a" taken out the list is b, c, and
    // putting it back at 2 gives b, c, a.
    model->moveClip("a", 2);
    EXPECT_EQ(model->state().clipIds, (std::vector<QString>{"b", "c", "a"}));

    // "c" is in the list already and keeps its place; only "d" is appended. The picks reach the
    // model through the event loop, hence the drain before the check.
    router->picks = {"c", "d"};
    model->addClips();
    drainAutoEditEvents();
    EXPECT_EQ(model->state().clipIds, (std::vector<QString>{"b", "c", "a", "d"}));
}

TEST_F(AutoEditViewModelTest, SpokenOverlayLimitsAreClampedSavedAndReadBack)
{
    // Text where a number is expected counts as nothing saved, even though "3" could be parsed.
    // The shortest limit falls back to 1.5, and the valid 12 beside it is still used.
    defaults->set(SpokenOverlayLimits::shortestKey, QStringLiteral("3"));
    defaults->set(SpokenOverlayLimits::longestKey, 12.0);
    auto model = make(AutoEditOrigin::footage({"a"}, std::nullopt));
    EXPECT_EQ(model->state().options.spokenOverlayMinSeconds, 1.5);
    EXPECT_EQ(model->state().options.spokenOverlayMaxSeconds, 12.0);

    // 0.2 is raised to 0.5 and 100 is lowered to 20. The clamped numbers are the ones saved, so a
    // later load does not meet the raw input.
    model->setSpokenOverlayLimits(0.2, 100);
    EXPECT_EQ(model->state().options.spokenOverlayMinSeconds, 0.5);
    EXPECT_EQ(defaults->value<double>(SpokenOverlayLimits::longestKey), 20.0);
    // The reset reaches the saved value as well as the state; otherwise the 0.5 saved just before
    // would come back with the next model.
    model->resetSpokenOverlayLimits();
    EXPECT_EQ(defaults->value<double>(SpokenOverlayLimits::shortestKey), 1.5);
}

TEST_F(AutoEditViewModelTest, ARecutKeepsItsOwnLimitsAndStartsFromDefaultsWhenNotAutomatic)
{
    // Saved so that the two recuts can be told apart: the automatic source must not pick this 4.0
    // up, the other one must.
    defaults->set(SpokenOverlayLimits::shortestKey, 4.0);
    Edit source = editNamed("Cut");
    source.clipIds = {"a"};
    // The shortest limit is left unset on purpose. The recut shows 1.5 for it and takes 12 and the
    // captions from the source.
    source.options = EditOptions{._auto = true, .captions = true, .spokenOverlayMaxSeconds = 12};
    auto recut = make(AutoEditOrigin::recut(source, {}, false));
    EXPECT_EQ(recut->state().options.spokenOverlayMinSeconds, 1.5);
    EXPECT_EQ(recut->state().options.spokenOverlayMaxSeconds, 12.0);
    EXPECT_TRUE(recut->state().options.captions);

    // Options of a source that was not automatic are not carried over, so its captions are lost
    // and the recut begins as a new automatic edit would.
    source.options._auto = false;
    auto plain = make(AutoEditOrigin::recut(source, {}, false));
    EXPECT_FALSE(plain->state().options.captions);
    EXPECT_TRUE(plain->state().options._auto);
    EXPECT_EQ(plain->state().options.spokenOverlayMinSeconds, 4.0); // the saved limits
}

TEST_F(AutoEditViewModelTest, AStartWithAClipStillUploadingQueuesEveryRequest)
{
    // One clip still in the upload queue is enough to hold back the whole start; "a" has no phase
    // set and does not change that.
    uploads->setPhases({{"b", UploadPhase::queued()}});
    auto model = make(AutoEditOrigin::footage({"a", "b"}, std::nullopt));
    model->rename(" Trip ");
    model->start();
    ASSERT_EQ(waiting->added.size(), 1u);
    EXPECT_EQ(waiting->added[0][0].name, "Trip");
    // No drain comes before these checks: queueing finishes inside start, so the model is idle
    // again at once and the store has seen no request.
    EXPECT_EQ(router->calls, (std::vector<QString>{"queued"}));
    EXPECT_FALSE(model->state().isWorking);
    EXPECT_TRUE(store->batches.empty());
}

TEST_F(AutoEditViewModelTest, ABatchSendsTwentyAndQueuesTheRest)
{
    for (const bool isRecut : {false, true}) {
        store->batches.clear();
        waiting->added.clear();
        router->calls.clear();
        Edit source = editNamed("Cut");
        // A batch makes one edit per clip, so 25 clips ask for 25 edits: 20 in the create and 5
        // left over for the waiting edits.
        source.clipIds = clipList(25);
        auto model = isRecut ? make(AutoEditOrigin::recut(source, {}, false))
                             : make(AutoEditOrigin::footage(clipList(25), std::nullopt));
        model->rename("Day");
        model->setBatch(true);
        model->start();
        EXPECT_TRUE(model->state().isWorking);
        model->setCaptions(true); // refused while working
        EXPECT_FALSE(model->state().options.captions);
        drainAutoEditEvents();
        ASSERT_EQ(store->batches.size(), 1u);
        ASSERT_EQ(store->batches[0].size(), 20u);
        // Numbers count from 1 while clip ids count from 0, so the request at index 2 is "Day 3"
        // and holds "clip2" alone.
        EXPECT_EQ(store->batches[0][2].name, "Day 3");
        EXPECT_EQ(store->batches[0][2].clipIds, std::vector<QString>{"clip2"});
        store->succeed();
        drainAutoEditEvents();
        ASSERT_EQ(waiting->added.size(), 1u);
        EXPECT_EQ(waiting->added[0].size(), 5u);
        EXPECT_EQ(router->calls.back(), isRecut ? "finishRecut" : "started");
        // A recut hands the router the ids of all 25 edits, the five waiting ones included. A
        // start from footage hands over only the 20 that were made.
        EXPECT_EQ(router->lastIds.size(), isRecut ? 25u : 20u);
        EXPECT_FALSE(router->lastWaiting);
    }
}

// So that an application that ends before the answer still sends the asked edits at
// its next start; once the answer is in (or its failure shown) nothing is left behind.
TEST_F(AutoEditViewModelTest, ASentStartIsRememberedByTheWaitingEditsUntilItsAnswer)
{
    struct Case {
        const char* what;
        int clips;
        bool fails;
    };
    for (const Case c : {Case{"one edit made", 1, false}, Case{"one edit failed", 1, true},
                         Case{"25 made, 5 queued", 25, false}, Case{"25 failed", 25, true}}) {
        SCOPED_TRACE(c.what);
        store->batches.clear();
        waiting->added.clear();
        waiting->forgotten.clear();
        router->calls.clear();
        auto model = make(AutoEditOrigin::footage(clipList(c.clips), std::nullopt));
        model->setBatch(true);
        model->start();
        // Before the create has run, the requests beyond the first 20 included.
        ASSERT_EQ(waiting->sending.size(), static_cast<std::size_t>(c.clips));
        // Copied now because the answer empties the sending list, and the ids are needed
        // afterwards for comparison with the batch and with what was forgotten.
        std::vector<QString> ids;
        for (const NewEdit& edit : waiting->sending)
            ids.push_back(edit.id);
        drainAutoEditEvents();
        ASSERT_EQ(store->batches.size(), 1u);
        // The batch holds at most the first 20 requests, so this compares the front of ids; the
        // remaining five are looked at after the answer.
        for (std::size_t i = 0; i < store->batches[0].size(); ++i)
            EXPECT_EQ(store->batches[0][i].id, ids[i]);

        if (c.fails)
            store->fail(APIFailure::offline());
        else
            store->succeed();
        drainAutoEditEvents();
        EXPECT_TRUE(waiting->sending.empty());
        // One call forgets the whole start, all 25 ids at once, and it comes after a failure just
        // as after a success.
        EXPECT_EQ(waiting->forgotten, std::vector<std::vector<QString>>{ids});
        EXPECT_EQ(router->calls.back(), c.fails ? "say: No network." : "started");
        if (c.clips > 20 && !c.fails) {
            // ids[20] is the first request beyond the 20 sent. It moves to the waiting edits under
            // the id it was given at the start, so the edit stays the same one.
            ASSERT_EQ(waiting->added.size(), 1u);
            EXPECT_EQ(waiting->added[0].front().id, ids[20]);
        } else {
            // A failed start queues nothing, not even the five requests that were never sent; the
            // user is told and may start again.
            EXPECT_TRUE(waiting->added.empty());
        }
    }

    // A sheet closed before the answer forgets its start all the same.
    waiting->forgotten.clear();
    auto model = make(AutoEditOrigin::footage({"a"}, std::nullopt));
    model->start();
    // Gives up the test's hold on the model before the create has run. The send and the forgetting
    // after its answer must not depend on that hold.
    model.reset();
    drainAutoEditEvents();
    store->succeed();
    drainAutoEditEvents();
    EXPECT_TRUE(waiting->sending.empty());
    EXPECT_EQ(waiting->forgotten.size(), 1u);
}

TEST_F(AutoEditViewModelTest, AFailedStartSaysWhyAndSendsTheSameIdsAgain)
{
    auto model = make(AutoEditOrigin::footage({"a"}, std::nullopt));
    model->setBatch(true); // one clip: a single request with the plain name
    model->start();
    drainAutoEditEvents();
    store->fail(APIFailure::offline());
    drainAutoEditEvents();
    EXPECT_FALSE(model->state().isWorking);
    EXPECT_EQ(router->calls, (std::vector<QString>{"say: No network."}));

    // Nothing was changed since the failure, so the same request goes out under the same id. The
    // service can then recognise an edit it made although the answer was lost.
    model->start();
    drainAutoEditEvents();
    ASSERT_EQ(store->batches.size(), 2u);
    EXPECT_EQ(store->batches[1][0].id, store->batches[0][0].id);
    EXPECT_EQ(store->batches[0][0].name, "New edit");
    // Comparing the id with its own lower-case form pins that ids are sent in lower case.
    EXPECT_EQ(store->batches[0][0].id, store->batches[0][0].id.toLower());
    store->fail(APIFailure::offline());
    drainAutoEditEvents();

    // Adding a clip changes what is asked for. The next start needs new ids, as the old one may
    // already stand for an edit without "b".
    router->picks = {"b"};
    model->addClips();
    drainAutoEditEvents();
    model->start();
    drainAutoEditEvents();
    ASSERT_EQ(store->batches.size(), 3u);
    EXPECT_NE(store->batches[2][0].id, store->batches[0][0].id);
}

TEST_F(AutoEditViewModelTest, AReferenceSendsItsIdAndCopiedPartsEvenWhenEmpty)
{
    auto model = make(AutoEditOrigin::footage({"a"}, std::nullopt));
    // Ready, but with no parts to copy. The reference is still kept and sent by its id, together
    // with an empty list of parts.
    model->useReference({"ref", AutoEditReference::Readiness::ready, {}});
    EXPECT_TRUE(model->state().referenceParts.empty());
    model->start();
    drainAutoEditEvents();
    ASSERT_EQ(store->batches.size(), 1u);
    EXPECT_EQ(store->batches[0][0].referenceId, QStringLiteral("ref"));
    EXPECT_EQ(store->batches[0][0].referenceParts, std::vector<ReferencePart>{});
}

TEST_F(AutoEditViewModelTest, ReferencePartsFollowThePicksAndTheLibrary)
{
    using R = AutoEditReference::Readiness;
    const auto pacing = ReferencePart::pacing;
    const auto overlays = ReferencePart::overlays;
    auto model = make(AutoEditOrigin::footage({"a"}, std::nullopt));

    // Of the two parts offered only pacing is picked at first; overlays has to be switched on. The
    // reference further down that offers overlays alone gets overlays picked instead.
    model->useReference({"r", R::uploading, {overlays, pacing}});
    EXPECT_EQ(model->state().referenceParts, std::vector<ReferencePart>{pacing});
    model->setPunchIn(true);
    EXPECT_EQ(model->state().options.punchIn, false); // refused while pacing is copied
    model->setReferencePart(overlays, true);
    // Overlays stands first although it was added last, so the list does not follow the order of
    // picking.
    EXPECT_EQ(model->state().referenceParts, (std::vector<ReferencePart>{overlays, pacing}));

    // The same id comes back as ready. The readiness is taken over and the user's picks stay.
    model->referencesChanged({{"r", R::ready, {overlays, pacing}}});
    EXPECT_EQ(model->state().reference->readiness, R::ready);
    EXPECT_EQ(model->state().referenceParts, (std::vector<ReferencePart>{overlays, pacing}));

    // Pacing is no longer offered, so its pick goes while overlays remains. Switching off that
    // last pick then removes the reference itself.
    model->referencesChanged({{"r", R::ready, {overlays}}});
    EXPECT_EQ(model->state().referenceParts, std::vector<ReferencePart>{overlays});
    model->setReferencePart(overlays, false);
    EXPECT_FALSE(model->state().reference);

    model->useReference({"s", R::ready, {overlays}});
    EXPECT_EQ(model->state().referenceParts, std::vector<ReferencePart>{overlays});
    // A library list without "s" means the reference is gone, and the model drops it; it does not
    // move on to "other".
    model->referencesChanged({{"other", R::ready, {pacing}}});
    EXPECT_FALSE(model->state().reference);
}

TEST_F(AutoEditViewModelTest, TheRecutStartSwitchesBetweenTheSourceClipsAndEveryTake)
{
    Edit source = editNamed("Cut");
    source.clipIds = {"A", "b"};
    source.groupId = "v";
    std::optional<runtime::Continuation<std::vector<QString>>> pending;
    // Parks the request for the takes in pending, so the test decides when they arrive and can
    // look at the state before that.
    auto allTakes = [&pending](QString) -> runtime::Task<std::vector<QString>> {
        co_return co_await runtime::withContinuation<std::vector<QString>>(
            [&pending](runtime::Continuation<std::vector<QString>> continuation) { pending = continuation; });
    };
    auto model = make(AutoEditOrigin::recut(source, allTakes, false));
    drainAutoEditEvents();
    EXPECT_EQ(model->state().recut->start, RecutStart::thisVersion);
    // Unset means the takes are not known yet, which is different from a count of 0.
    EXPECT_FALSE(model->state().recut->allTakesCount);

    model->setRecutStart(RecutStart::allTakes); // before the takes arrive: no clips yet
    EXPECT_TRUE(model->state().clipIds.empty());
    ASSERT_TRUE(pending);
    // The repeated "c" counts once, giving 3 takes. Only "c" is new to the source, and the clip
    // list fills in because every take was chosen beforehand.
    pending->resume(std::vector<QString>{"a", "b", "c", "c"});
    pending.reset();
    drainAutoEditEvents();
    EXPECT_EQ(model->state().recut->allTakesCount, 3);
    EXPECT_EQ(model->state().recut->newTakesCount, 1); // "a" matches "A" whatever the case
    EXPECT_EQ(model->state().clipIds, (std::vector<QString>{"a", "b", "c"}));

    model->setRecutStart(RecutStart::thisVersion);
    // Going back restores the source's own list with its spelling "A", not the "a" from the takes.
    EXPECT_EQ(model->state().clipIds, (std::vector<QString>{"A", "b"}));

    // Neither clips nor a group: the count becomes 0 although no continuation is resumed here.
    // With no clips of its own to go back to, the recut stays on allTakes and refuses the switch.
    Edit empty = editNamed("Empty");
    auto noClips = make(AutoEditOrigin::recut(empty, allTakes, false));
    drainAutoEditEvents();
    EXPECT_EQ(noClips->state().recut->start, RecutStart::allTakes);
    EXPECT_EQ(noClips->state().recut->allTakesCount, 0);
    noClips->setRecutStart(RecutStart::thisVersion);
    EXPECT_EQ(noClips->state().recut->start, RecutStart::allTakes);
}

TEST(ClipRow, TextsSayWhatIsKnown)
{
    EXPECT_EQ((ClipRow{"x", std::nullopt}).title(), "New clip");
    EXPECT_EQ((ClipRow{"x", std::nullopt}).detail(), QStringLiteral("Uploading"));
    // The duration text is known here, yet the row says "Uploading" until the clip is ready. A
    // ready clip without that text has no detail at all.
    const ClipInfo uploading{.title = "Take", .isReady = false, .durationSeconds = 3, .durationText = "0:03"};
    EXPECT_EQ((ClipRow{"x", uploading}).title(), "Take");
    EXPECT_EQ((ClipRow{"x", uploading}).detail(), QStringLiteral("Uploading"));
    EXPECT_FALSE((ClipRow{"x", ClipInfo{.title = "Take", .isReady = true}}).detail());
    // A known zero must not compare equal to an unset value, or a change from unknown to 0 would
    // pass for no change.
    EXPECT_NE((ClipInfo{.durationSeconds = 0}), (ClipInfo{}));
    EXPECT_NE((RecutChoice{.allTakesCount = 0}), (RecutChoice{}));
}

// The same ids sent again after a send whose answer was lost: the service holds those
// edits and refuses them as taken, which is no failure to tell.
TEST_F(AutoEditViewModelTest, EditsTheServiceHoldsAlreadyCountAsMadeWhenSentAgain)
{
    const APIFailure taken = APIFailure::server(409, QStringLiteral("id_taken"));
    enum class Answer { made, taken, offline };
    struct Case {
        const char* what;
        int clips;
        std::vector<Answer> oneByOne; // after the whole batch was refused as taken
        const char* said;             // the router's last call
        // Used only as zero or not. The offline case has 0 although its first edit was made,
        // because the start as a whole ended in the failure text.
        std::size_t made;
    };
    // A refused batch of several is sent again one edit at a time, and made and taken both count.
    // A single refused edit needs no second send. In the last case the offline answer ends the
    // round, so the third edit is not sent: 1 + 2 = 3 batches.
    for (const Case& c : {Case{"one edit", 1, {}, "started", 1},
                          Case{"three, two of them held", 3, {Answer::taken, Answer::made, Answer::taken}, "started", 3},
                          Case{"three, the second offline", 3, {Answer::made, Answer::offline}, "say: No network.", 0}}) {
        SCOPED_TRACE(c.what);
        store->batches.clear();
        router->calls.clear();
        router->lastIds.clear();
        waiting->forgotten.clear();
        auto model = make(AutoEditOrigin::footage(clipList(c.clips), std::nullopt));
        model->setBatch(true);
        model->start();
        drainAutoEditEvents();
        ASSERT_EQ(store->batches.size(), 1u);
        std::vector<QString> ids;
        for (const NewEdit& edit : store->batches[0])
            ids.push_back(edit.id);
        store->fail(taken);
        drainAutoEditEvents();
        for (std::size_t i = 0; i < c.oneByOne.size(); ++i) {
            // The whole batch is the first entry, so the single send at index i brings the count
            // to i + 2. The next edit goes out only after the answer to the one before.
            ASSERT_EQ(store->batches.size(), i + 2);
            ASSERT_EQ(store->batches.back().size(), 1u);
            EXPECT_EQ(store->batches.back()[0].id, ids[i]);
            switch (c.oneByOne[i]) {
            case Answer::made:
                store->succeed();
                break;
            case Answer::taken:
                store->fail(taken);
                break;
            case Answer::offline:
                store->fail(APIFailure::offline());
                break;
            }
            drainAutoEditEvents();
        }
        EXPECT_EQ(store->batches.size(), 1 + c.oneByOne.size());
        // One call for the whole round: the refusals along the way are not shown to the user.
        EXPECT_EQ(router->calls, std::vector<QString>{c.said});
        if (c.made > 0)
            EXPECT_EQ(router->lastIds, ids);
        if (c.made == 0)
            EXPECT_FALSE(model->state().isWorking);
        EXPECT_EQ(waiting->forgotten, std::vector<std::vector<QString>>{ids});
    }
}
