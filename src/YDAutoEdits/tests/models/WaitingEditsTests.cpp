/*
 * Drives a WaitingEdits queue against fakes for the edits service, the upload queue, background
 * work and the clock, and checks what it sends, lists, saves and announces. The fake client holds
 * a create until the test answers it, so the usual path is to add edits, drain the event loop,
 * answer with succeed or fail, and drain again before looking. The fakes and the file belong to
 * the fixture and outlive a queue, so a test acts out a restart by dropping its queue and making
 * another. The file is read back through a StoredJSON of the test's own, so those checks don't
 * rest on the queue's memory.
 */
#include "YDAutoEdits/models/WaitingEdits.h"
#include "YDAutoEdits/tests/AutoEditFakes.h"

#include "DAVuvuvoziz/stores/StoredJSON.h"
#include "platform/runtime/testing/EventLoop.h"
#include "platform/runtime/testing/NoDescriptors.h"
#include "platform/runtime/testing/Recorder.h"
#include "platform/runtime/testing/ScratchFolder.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>


using namespace YDAutoEdits;
using namespace std::chrono_literals;
using DAVuvuvoziz::UploadPhase;
using RUZadedaDUR::APIFailure;

namespace {

// Lets every task that is due run to its next wait (chains of hops included).
void drainEvents()
{
    runtime::test::drainEvents(30);
}

using File = DAVuvuvoziz::StoredJSON<std::vector<WaitingEdit>>;

// The name follows from the id, "lost" giving "Edit lost", and that is the name the expected
// messages quote. Two calls with the same arguments give equal edits, so the tests can compare
// whole batches and saved lists with freshly built ones.
NewEdit request(const QString& id, std::vector<QString> clips)
{
    return NewEdit{.id = id, .name = "Edit " + id, .clipIds = std::move(clips), .options = EditOptions{._auto = true}};
}

class WaitingEditsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        file = runtime::test::scratchPath(QStringLiteral("waiting-edits.json"));
        // A list left at this path by an earlier run would be loaded by start() and sent along
        // with the test's own edits.
        QFile::remove(file);
    }

    // Gives a queue that is neither started nor resumed, for tests that put something in the file
    // first or look at the state before sending is allowed.
    std::shared_ptr<WaitingEdits> makeQueue()
    {
        auto queue = WaitingEdits::create({.edits = store,
                                           .uploads = uploads,
                                           .background = background,
                                           .describe = [](std::exception_ptr) { return QStringLiteral("It failed."); },
                                           .file = file,
                                           .clock = clock});
        // The two recorders now follow the newest queue, but what they recorded from an earlier
        // one stays. Tests that make several queues and compare whole recordings clear the values
        // themselves.
        messageToken = messages.attach(queue->messages());
        madeToken = made.attach(queue->made());
        return queue;
    }

    // start() takes up the saved list and resume() allows sending, in that order. After the drain,
    // saved edits that were ready are already with the fake client, unanswered.
    std::shared_ptr<WaitingEdits> startedQueue()
    {
        auto queue = makeQueue();
        queue->start();
        queue->resume();
        drainEvents();
        return queue;
    }

    // A missing or unreadable file also comes out as an empty list here. An empty result therefore
    // doesn't prove that a list was written; where that matters, a test looks at the file itself.
    std::vector<WaitingEdit> saved() const { return File(file).load().value_or(std::vector<WaitingEdit>{}); }

    QString file;
    // Creates stay open until succeed() or fail() is called, which lets a test look at the queue,
    // the file and the background hold while a send is under way.
    std::shared_ptr<test::FakeEditsClient> store = test::editsHoldingCreates();
    std::shared_ptr<DAVuvuvoziz::test::FakeUploadCenter> uploads = std::make_shared<DAVuvuvoziz::test::FakeUploadCenter>();
    std::shared_ptr<test::FakeBackgroundWork> background = std::make_shared<test::FakeBackgroundWork>();
    // Time moves just when a test calls advance(), so the minute before a retry costs no real time
    // and can be checked to the second.
    std::shared_ptr<runtime::ManualClock> clock = std::make_shared<runtime::ManualClock>();
    runtime::test::Recorder<QString> messages;
    runtime::test::Recorder<std::vector<QString>> made;
    // Declared after the recorders, so these are destroyed first and the subscriptions go before
    // the objects they write into.
    runtime::AnyCancellable messageToken, madeToken;
};

} // namespace

TEST_F(WaitingEditsTest, NothingIsSentBeforeResumeAndTheSavedQueueSurvivesARestart)
{
    // Written before the queue exists, as an earlier run would have left it. Its list of uploading
    // clips is empty, so nothing but the missing resume() holds the edit back.
    File(file).save({WaitingEdit{request("e1", {"c1"}), {}}});
    auto queue = makeQueue();
    queue->start();
    drainEvents();
    EXPECT_EQ(queue->waiting().size(), 1u);
    EXPECT_TRUE(store->batches.empty());

    queue->resume();
    drainEvents();
    ASSERT_EQ(store->batches.size(), 1u);
    EXPECT_EQ(store->batches[0][0].id, "e1");
    // One background hold is live while the create waits for its answer; it must be gone once the
    // answer has been handled.
    EXPECT_EQ(background->live.size(), 1u);

    store->succeed();
    drainEvents();
    EXPECT_TRUE(queue->waiting().empty());
    EXPECT_TRUE(saved().empty());
    EXPECT_EQ(made.snapshot(), (std::vector<std::vector<QString>>{{"e1"}}));
    EXPECT_TRUE(background->live.empty());
    // The mask keeps three bits, group read, other read and other write, and the saved file must
    // have none of them set.
    EXPECT_EQ(QFileInfo(file).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther),
              QFile::Permissions());
}

TEST_F(WaitingEditsTest, AnEditWaitsForItsUploadingClipsAndGoesOnceTheyAreDone)
{
    uploads->setPhases({{"c1", UploadPhase::uploading(10)}, {"c2", UploadPhase::done()}, {"c3", UploadPhase::queued()}});
    auto queue = startedQueue();
    // Of the four clips, c1 is uploading and c3 is queued, so these two are waited for. c2 is
    // already up, and "elsewhere" is unknown to the upload queue, which doesn't hold an edit back
    // when it is added.
    queue->add({request("e1", {"c1", "c2", "c3", "elsewhere"})});
    drainEvents();
    ASSERT_EQ(queue->waiting().size(), 1u);
    EXPECT_EQ(queue->waiting()[0].uploading, (std::vector<QString>{"c1", "c3"}));
    EXPECT_EQ(saved(), queue->waiting());
    EXPECT_TRUE(store->batches.empty());

    // c1 is up and leaves the list, in memory and in the file. c3 is finishing, which doesn't
    // count as done yet, so the edit still isn't sent.
    uploads->setPhases({{"c1", UploadPhase::done()}, {"c2", UploadPhase::done()}, {"c3", UploadPhase::finishing()}});
    drainEvents();
    EXPECT_EQ(saved()[0].uploading, (std::vector<QString>{"c3"}));
    EXPECT_TRUE(store->batches.empty());

    uploads->setPhases({{"c1", UploadPhase::done()}, {"c2", UploadPhase::done()}, {"c3", UploadPhase::done()}});
    drainEvents();
    ASSERT_EQ(store->batches.size(), 1u);
    EXPECT_TRUE(queue->waiting()[0].uploading.empty()); // still listed while it is created
}

TEST_F(WaitingEditsTest, AnEditWhoseClipFailedOrLeftTheQueueIsGivenUp)
{
    // The phases in "later" replace the whole earlier set, so a clip missing from them has left
    // the upload queue. That is how the cancelled case differs from the failed one.
    struct Case {
        const char* what;
        std::vector<std::pair<QString, UploadPhase>> later;
    };
    const Case cases[] = {
        {"failed", {{"c1", UploadPhase::failed("no")}, {"c2", UploadPhase::uploading(1)}}},
        {"cancelled", {{"c2", UploadPhase::uploading(1)}}},
        {"queue emptied", {}},
    };
    for (const Case& c : cases) {
        QFile::remove(file);
        // The recorder is shared by the cases, and the check of the first message below would
        // otherwise see the one from the case before.
        messages.values.clear();
        uploads->setPhases({{"c1", UploadPhase::uploading(1)}, {"c2", UploadPhase::uploading(1)}});
        auto queue = startedQueue();
        queue->add({request("lost", {"c1"}), request("kept", {"c2"})});
        uploads->setPhases(c.later);
        drainEvents();
        std::vector<QString> left;
        for (const auto& waiting : queue->waiting())
            left.push_back(waiting.edit.id);
        // In the first two cases c2 goes on uploading, so "kept" stays. With the queue emptied, c2
        // is gone as well and both edits are given up.
        const bool keepsOther = !c.later.empty();
        EXPECT_EQ(left, keepsOther ? std::vector<QString>{"kept"} : std::vector<QString>{}) << c.what;
        // Looks at the first message alone, because in the last case "kept" is lost too and may
        // add one of its own. "lost" was added first and is told first.
        EXPECT_EQ(messages.snapshot().front(), QStringLiteral("A clip didn't upload, so \u201CEdit lost\u201D wasn't made."))
            << c.what;
        EXPECT_EQ(saved(), queue->waiting()) << c.what;
    }
}

TEST_F(WaitingEditsTest, AClipAlreadyFailedGivesTheEditUpAtOnce)
{
    uploads->setPhases({{"c1", UploadPhase::failed("no")}});
    auto queue = startedQueue();
    // The events aren't drained before the checks: the edit has to be given up, and the message
    // sent, by the time add() returns.
    queue->add({request("e1", {"c1"})});
    EXPECT_TRUE(queue->waiting().empty());
    EXPECT_EQ(messages.snapshot(),
              (std::vector<QString>{QStringLiteral("A clip didn't upload, so \u201CEdit e1\u201D wasn't made.")}));
}

// A take that failed but that the upload queue can still send (it goes again at the next
// start, or by Retry) keeps its edit waiting, in memory and in the file across a restart,
// already failed when the edit is added or failing later; the edit goes once, when the
// take is up. Only once no retry can send it (its copy gone) is the edit given up.
TEST_F(WaitingEditsTest, AFailedClipThatCanStillGoUpKeepsItsEditUntilItIsUpOrGivenUpForGood)
{
    const QString lostText = QStringLiteral("A clip didn't upload, so \u201CEdit e1\u201D wasn't made.");
    for (const bool failedWhenAdded : {true, false}) {
        SCOPED_TRACE(failedWhenAdded);
        QFile::remove(file);
        messages.values.clear();
        made.values.clear();
        store->batches.clear();
        // Tells the fake that c1 can be sent again. This, and not the failed phase by itself,
        // decides whether the edit goes on waiting.
        uploads->retryable = {"c1"};
        uploads->setPhases({{"c1", failedWhenAdded ? UploadPhase::failed("no") : UploadPhase::uploading(1)}});
        auto queue = startedQueue();
        queue->add({request("e1", {"c1"})});
        // Brings both rounds to the same point: in one the clip had failed before the edit was
        // added, in the other it fails now.
        uploads->setPhases({{"c1", UploadPhase::failed("no")}});
        drainEvents();
        ASSERT_EQ(queue->waiting().size(), 1u);
        EXPECT_EQ(saved(), queue->waiting());
        EXPECT_EQ(saved()[0].uploading, std::vector<QString>{"c1"});
        EXPECT_TRUE(messages.snapshot().empty());

        // The application quits with the take failed; at the next start it goes again.
        queue.reset();
        // The clip is still failed and still retryable when the new queue loads the file, so
        // loading must not give the edit up either.
        queue = startedQueue();
        ASSERT_EQ(queue->waiting().size(), 1u);
        uploads->setPhases({{"c1", UploadPhase::uploading(5)}});
        drainEvents();
        EXPECT_TRUE(store->batches.empty());
        uploads->setPhases({{"c1", UploadPhase::done()}});
        drainEvents();
        ASSERT_EQ(store->batches.size(), 1u);
        EXPECT_EQ(store->batches[0][0].id, "e1");
        store->succeed();
        // Reports the finished clip once more after the answer was given but before the loop has
        // run. The edit must not go out a second time, so the number of batches stays at one.
        uploads->setPhases({{"c1", UploadPhase::done()}});
        drainEvents();
        EXPECT_EQ(store->batches.size(), 1u) << "made once";
        EXPECT_TRUE(queue->waiting().empty());
        EXPECT_TRUE(saved().empty());
        EXPECT_EQ(made.snapshot(), (std::vector<std::vector<QString>>{{"e1"}}));
        EXPECT_TRUE(messages.snapshot().empty());

        // The same take failed with nothing left to send: given up for good.
        uploads->setPhases({{"c1", UploadPhase::uploading(1)}});
        // The id was made and cleared above, and the queue takes it again as a new edit; ids of
        // edits already made don't block a later add.
        queue->add({request("e1", {"c1"})});
        // Cleared before the failure is reported, so that the clip can no longer be retried when
        // the queue hears of it. In the other order this would be the waiting case again.
        uploads->retryable.clear();
        uploads->setPhases({{"c1", UploadPhase::failed("gone")}});
        drainEvents();
        EXPECT_TRUE(queue->waiting().empty());
        EXPECT_TRUE(saved().empty());
        EXPECT_EQ(messages.snapshot(), std::vector<QString>{lostText});
    }
}

TEST_F(WaitingEditsTest, ReadyEditsGoTwentyAtATimeInQueueOrder)
{
    auto queue = startedQueue();
    std::vector<NewEdit> requests;
    // The edits have no clips and are ready at once. A batch takes at most 20, so ids 0 to 19 go
    // first and 20 to 24 stay behind.
    for (int i = 0; i < 25; ++i)
        requests.push_back(request(QString::number(i), {}));
    queue->add(requests);
    drainEvents();
    ASSERT_EQ(store->batches.size(), 1u);
    ASSERT_EQ(store->batches[0].size(), 20u);
    EXPECT_EQ(store->batches[0].front().id, "0");
    EXPECT_EQ(store->batches[0].back().id, "19");

    queue->add({request("late", {})}); // waits behind the batch under way
    EXPECT_EQ(store->batches.size(), 1u);

    store->succeed();
    drainEvents();
    ASSERT_EQ(store->batches.size(), 2u);
    // The five left over and "late" make six, sent together with the newest last.
    EXPECT_EQ(store->batches[1].size(), 6u);
    EXPECT_EQ(store->batches[1].back().id, "late");
    EXPECT_EQ(made.snapshot().at(0).size(), 20u);
    // The 20 answered edits are gone, while the six now being created are still listed, since an
    // edit leaves the list with its answer and not when it is sent.
    EXPECT_EQ(queue->waiting().size(), 6u);

    store->succeed(std::vector<Edit>{}); // no edits back still clears the batch
    drainEvents();
    EXPECT_TRUE(queue->waiting().empty());
    // The ids announced as made come from the edits in the answer, not from the batch, so an
    // answer without edits announces an empty list.
    EXPECT_EQ(made.snapshot().at(1), std::vector<QString>{});
    EXPECT_TRUE(background->live.empty());
    // Each of the two batches took a background hold of its own.
    EXPECT_EQ(background->begun, 2);
}

TEST_F(WaitingEditsTest, FailuresThatAreFinalDropTheBatchWithOneMessage)
{
    // A case that drops loses the whole batch with one message, which names a single edit but
    // counts several: one edit gives its name, three give "3 edits". A case that doesn't drop
    // keeps the edits, stays silent and plans a retry.
    struct Case {
        APIFailure failure;
        int edits;
        bool drops;
        QString message;
    };
    const Case cases[] = {
        {APIFailure::server(401), 1, true, QStringLiteral("Couldn't start \u201CEdit 0\u201D. It failed.")},
        {APIFailure::server(404), 3, true, QStringLiteral("Couldn't start 3 edits. It failed.")},
        {APIFailure::server(400), 1, true, QStringLiteral("Couldn't start \u201CEdit 0\u201D. It failed.")},
        {APIFailure::signedOut(), 1, false, {}},
        {APIFailure::offline(), 2, false, {}},
        {APIFailure::server(503), 1, false, {}},
    };
    for (const Case& c : cases) {
        QFile::remove(file);
        messages.values.clear();
        store->batches.clear();
        auto queue = startedQueue();
        std::vector<NewEdit> requests;
        for (int i = 0; i < c.edits; ++i)
            requests.push_back(request(QString::number(i), {}));
        queue->add(requests);
        drainEvents();
        store->fail(c.failure);
        drainEvents();
        EXPECT_EQ(queue->waiting().size(), c.drops ? 0u : std::size_t(c.edits)) << c.failure.status();
        EXPECT_EQ(messages.snapshot(), c.drops ? std::vector<QString>{c.message} : std::vector<QString>{});
        EXPECT_EQ(queue->hasPendingRetry(), !c.drops);
        EXPECT_TRUE(background->live.empty());
        // Ends the retry planned in the kept cases, as the next case uses the same client and
        // clock.
        queue->pause();
    }
}

// A send whose answer was lost (the process killed before the queue was saved) made the
// edit: the next launch's send is refused for its taken id, which is no failure.
TEST_F(WaitingEditsTest, AnIdTakenRefusalCountsTheEditAsMadeAndSplitsALargerBatch)
{
    // The code beside the status decides: 409 with "id_taken" counts as made, while 409 with
    // another code, used at the end of this test, is a final failure.
    const auto taken = APIFailure::server(409, QStringLiteral("id_taken"));
    auto queue = startedQueue();
    queue->add({request("e1", {})});
    drainEvents();
    store->fail(taken);
    drainEvents();
    EXPECT_TRUE(queue->waiting().empty());
    EXPECT_TRUE(saved().empty());
    EXPECT_TRUE(messages.snapshot().empty());
    EXPECT_EQ(made.snapshot(), (std::vector<std::vector<QString>>{{"e1"}}));
    EXPECT_FALSE(queue->hasPendingRetry());

    // Of a batch, the answer does not say which id was taken: each goes again alone.
    queue->add({request("a", {}), request("b", {}), request("c", {})});
    drainEvents();
    store->fail(taken);
    drainEvents();
    // The batches so far are e1, then a, b and c together, then a alone. Nothing was dropped or
    // announced when the group was refused.
    ASSERT_EQ(store->batches.size(), 3u);
    ASSERT_EQ(store->batches.back().size(), 1u);
    EXPECT_EQ(store->batches.back()[0].id, "a");
    // Now the refusal can mean just one edit, so a counts as made and b follows on its own.
    store->fail(taken);
    drainEvents();
    ASSERT_EQ(store->batches.size(), 4u);
    EXPECT_EQ(store->batches.back()[0].id, "b");
    store->succeed();
    drainEvents();
    ASSERT_EQ(store->batches.size(), 5u);
    EXPECT_EQ(store->batches.back()[0].id, "c");
    // Another conflict is still final.
    store->fail(APIFailure::server(409, QStringLiteral("clips_not_found")));
    drainEvents();
    EXPECT_TRUE(queue->waiting().empty());
    EXPECT_EQ(messages.snapshot(), (std::vector<QString>{QStringLiteral("Couldn't start \u201CEdit c\u201D. It failed.")}));
    // Announced one by one: e1 and a because their ids were taken, b because it was created. c
    // failed and is missing.
    EXPECT_EQ(made.snapshot(), (std::vector<std::vector<QString>>{{"e1"}, {"a"}, {"b"}}));
    EXPECT_TRUE(background->live.empty());
}

TEST_F(WaitingEditsTest, EditsBeingSentByTheirCallerAreKeptInTheFileButNeitherListedNorSent)
{
    uploads->setPhases({{"c1", UploadPhase::uploading(10)}});
    auto queue = startedQueue();
    queue->add({request("w", {"c1"})});
    queue->rememberSending({request("s1", {}), request("s2", {})});
    queue->rememberSending({request("s2", {})}); // the same start again: still once
    // Makes the queue look again for something to send. s1 and s2 have no clips to wait for and
    // would go now if they were taken for ready edits.
    uploads->setPhases({{"c1", UploadPhase::uploading(20)}}); // a pump
    drainEvents();
    EXPECT_EQ(queue->waiting(), (std::vector<WaitingEdit>{{request("w", {"c1"}), {"c1"}}}));
    EXPECT_TRUE(store->batches.empty());
    // In the file the waiting edits come first and those being sent by their caller follow. The
    // latter look like ready edits with nothing left to upload, which is why the next start sends
    // them.
    EXPECT_EQ(saved(), (std::vector<WaitingEdit>{{request("w", {"c1"}), {"c1"}}, {request("s1", {}), {}},
                                                 {request("s2", {}), {}}}));

    // An id that isn't remembered is passed over, so of the three saved entries just s1 goes.
    queue->forgetSending({"s1", "unknown"});
    EXPECT_EQ(saved().size(), 2u);
    EXPECT_EQ(saved().back().edit.id, "s2");

    // What the caller still waited for when the process ended goes at the next start,
    // like any ready waiting edit.
    queue.reset();
    auto restarted = startedQueue();
    // Both w and s2 are listed after the restart, but c1 is still uploading, so s2 goes out alone.
    EXPECT_EQ(restarted->waiting().size(), 2u);
    ASSERT_EQ(store->batches.size(), 1u);
    EXPECT_EQ(store->batches[0], std::vector<NewEdit>{request("s2", {})});
    store->succeed();
    drainEvents();
    EXPECT_EQ(saved(), (std::vector<WaitingEdit>{{request("w", {"c1"}), {"c1"}}}));
}

TEST_F(WaitingEditsTest, AnAddedOrWipedEditIsNoLongerRememberedAsBeingSent)
{
    auto queue = startedQueue();
    queue->rememberSending({request("s1", {}), request("s2", {})});
    // The rest of a start that was made moves into the queue.
    queue->add({request("s2", {})});
    drainEvents();
    // s2 is saved once, now ahead of s1 as part of the queue proper, and s1 is still remembered as
    // being sent by its caller.
    EXPECT_EQ(saved(), (std::vector<WaitingEdit>{{request("s2", {}), {}}, {request("s1", {}), {}}}));
    ASSERT_EQ(store->batches.size(), 1u);
    EXPECT_EQ(store->batches[0], std::vector<NewEdit>{request("s2", {})});

    queue->wipe();
    EXPECT_TRUE(saved().empty());
    store->succeed(); // the stopped run's answer, never applied
    drainEvents();
    // Forgetting an edit that the wipe already took must not bring anything back into the file.
    queue->forgetSending({"s1"});
    EXPECT_TRUE(saved().empty());
    queue->add({request("a", {"c1"})});
    drainEvents();
    EXPECT_EQ(saved().size(), 1u); // s1 went with the wipe
    store->succeed();
    drainEvents();
    EXPECT_TRUE(saved().empty());
}

TEST_F(WaitingEditsTest, APassingFailureRetriesAfterAMinuteOrAtOnceWhenAsked)
{
    auto queue = startedQueue();
    queue->add({request("old", {})});
    drainEvents();
    store->fail(APIFailure::offline());
    drainEvents();
    // Adding a ready edit while a retry is pending doesn't bring the retry forward: at 59 seconds
    // there is still one batch, and at 60 both edits go together.
    queue->add({request("new", {})});
    clock->advance(59s);
    drainEvents();
    EXPECT_EQ(store->batches.size(), 1u);

    clock->advance(1s);
    drainEvents();
    ASSERT_EQ(store->batches.size(), 2u);
    EXPECT_EQ(store->batches[1][0].id, "old"); // older edits first
    EXPECT_EQ(store->batches[1].size(), 2u);

    store->fail(APIFailure::offline());
    drainEvents();
    ASSERT_TRUE(queue->hasPendingRetry());
    // The clock isn't moved here, so the third batch comes from the request alone.
    queue->retryNow();
    drainEvents();
    EXPECT_EQ(store->batches.size(), 3u);

    store->fail(APIFailure::offline());
    drainEvents();
    queue->pause();
    EXPECT_FALSE(queue->hasPendingRetry());
    // Twice the usual delay passes while paused and nothing is sent. resume() then sends at once,
    // without waiting out another minute.
    clock->advance(2min);
    drainEvents();
    EXPECT_EQ(store->batches.size(), 3u);
    queue->resume();
    drainEvents();
    EXPECT_EQ(store->batches.size(), 4u);
}

TEST_F(WaitingEditsTest, APausedQueueSchedulesNoRetry)
{
    auto queue = startedQueue();
    queue->add({request("e1", {})});
    drainEvents();
    queue->pause();
    // The answer to a send begun before the pause arrives during it. The edit is kept, but the
    // retry is left to the next resume().
    store->fail(APIFailure::offline());
    drainEvents();
    EXPECT_FALSE(queue->hasPendingRetry());
    EXPECT_EQ(queue->waiting().size(), 1u);
}

TEST_F(WaitingEditsTest, WipingWhileCreatingForgetsEverythingAndNeverAppliesTheResult)
{
    auto queue = startedQueue();
    queue->add({request("e1", {})});
    drainEvents();
    ASSERT_TRUE(store->isWaiting());
    queue->wipe();
    EXPECT_TRUE(queue->waiting().empty());
    // The queue counts as idle as soon as wipe() returns, though its create may not have been
    // answered yet.
    EXPECT_FALSE(queue->isCreating());
    EXPECT_TRUE(saved().empty());
    // A wipe leaves the file in place with an empty list in it and doesn't delete it.
    EXPECT_TRUE(QFile::exists(file));

    // The wipe may already have ended the held create, so an answer is given just when one is
    // still awaited.
    if (store->isWaiting())
        store->succeed();
    drainEvents();
    EXPECT_TRUE(made.snapshot().empty());
    EXPECT_TRUE(messages.snapshot().empty());
    EXPECT_TRUE(background->live.empty());
}

// A list that could not be read at the start (no descriptors were left) is kept from
// later saves, but a wipe replaces it: the account's waiting edits go whatever the file held.
TEST_F(WaitingEditsTest, AWipeReplacesAListThatCouldNotBeRead)
{
    // Nothing here keeps the queue beyond this statement; what matters is the file it leaves, with
    // e1 in it.
    startedQueue()->add({request("e1", {})});
    drainEvents();
    ASSERT_EQ(saved().size(), 1u);
    std::shared_ptr<WaitingEdits> queue;
    {
        // Held for this block alone: start() can't open the file, and descriptors are there again
        // when wipe() has to write it.
        runtime::test::NoDescriptors none;
        queue = startedQueue();
    }
    EXPECT_TRUE(queue->waiting().empty());
    queue->wipe();
    // Uses read() because saved() would give an empty list for an unreadable file too and so
    // couldn't show that the wipe wrote one.
    const auto read = File(file).read();
    ASSERT_TRUE(read.document) << "the wipe wrote no list";
    EXPECT_TRUE(read.document->empty()) << "the wipe left the unread list";
}

TEST_F(WaitingEditsTest, TheHoldEndsWhenTheQueueIsGoneBeforeTheAnswer)
{
    auto queue = startedQueue();
    queue->add({request("e1", {})});
    drainEvents();
    // The create is still held when its queue goes. The late answer must announce nothing, and the
    // background hold must not outlast the queue.
    queue.reset();
    store->succeed();
    drainEvents();
    EXPECT_TRUE(background->live.empty());
    EXPECT_TRUE(made.snapshot().empty());
}

TEST_F(WaitingEditsTest, ADamagedFileStartsEmptyAndIsSetAside)
{
    {
        // The inner block closes the file, so its bytes are written out before the queue reads it.
        QFile damaged(file);
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
        // Well-formed JSON, but the edit has nothing except an id, so it doesn't decode as a
        // waiting edit. Damage here covers more than broken syntax.
        damaged.write(R"([{"edit":{"id":"e1"},"uploading":[]}])");
    }
    auto queue = makeQueue();
    queue->start();
    EXPECT_TRUE(queue->waiting().empty());
    EXPECT_FALSE(QFile::exists(file));
}
