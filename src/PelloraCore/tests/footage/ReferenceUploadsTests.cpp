// The reference upload queue over the real sampler and a scripted references client:
// the order of the service calls, retries after 1 s and 4 s on a manual clock, a stale
// token renewed once, "upload_incomplete" sending everything again after a retry, and
// removal and pausing in the middle of a job.

#include "PelloraCore/footage/ReferenceUploads.h"
#include "PelloraCore/picked/DocumentPickerVideo.h"
#include "PelloraCore/testing/FakeReferencesAPI.h"
#include "platform/media/testing/TestMedia.h"
#include "platform/runtime/testing/EventLoop.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <deque>
#include <map>

namespace {

using namespace std::chrono_literals;
using PelloraCore::ReferenceFrame;
using PelloraCore::ReferenceUpload;
using PelloraCore::ReferenceUploads;
using PelloraCore::testing::FakeReferencesAPI;
using RUZadedaDUR::APIFailure;

// Drives a single queue by hand: a test adds a small generated movie, lets the event loop run, and
// then compares the scripted client's call log with the last list the queue published. The
// fixture's two subscriptions collect every published list and the id of each finished upload.
// Retry delays run on a clock that moves only when a test advances it, so an unchanged call count
// after draining the loop shows that the queue is really waiting. The call log and the token
// numbers add up over a whole test unless the client is reset.
const QString idA = QStringLiteral("3f2c1b0a-9e8d-4c7b-a6f5-00000000000a");

class ReferenceQueue : public ::testing::Test {
protected:
    // Declared first and so destroyed last: the movie and the sample folders stay on disk until
    // the queue has been released.
    QTemporaryDir caches;
    QString movie;
    std::shared_ptr<FakeReferencesAPI> api = std::make_shared<FakeReferencesAPI>();
    std::shared_ptr<runtime::ManualClock> clock = std::make_shared<runtime::ManualClock>();
    std::shared_ptr<ReferenceUploads> queue;
    std::vector<std::vector<ReferenceUpload>> published;
    std::vector<QString> finished;
    // Both subscriptions write into the vectors declared above them. Members are destroyed in
    // reverse order, so the subscriptions go before the vectors do.
    runtime::AnyCancellable listening;
    runtime::AnyCancellable finishing;

    void SetUp() override
    {
        movie = caches.filePath("pick.mp4");
        // 12 frames at 10 per second last 1.2 s, as long as the audio. Stills every 500 ms
        // therefore fall at 0, 500 and 1000 ms, and the next one, at 1500 ms, would be past the
        // end.
        media::testing::TestMediaSpec spec{.width = 96, .height = 54, .frameCount = 12, .frameRate = 10};
        spec.audioSeconds = 1.2;
        media::testing::writeTestMedia(movie, spec);
        // Two delays allow three attempts at a call: the first one, another after 1 s and the last
        // after 4 s more.
        queue = ReferenceUploads::make(api, PelloraCore::ReferenceSampler(), {1s, 4s}, folder(), clock);
        listening = queue->uploads().sink([this](const auto& list) { published.push_back(list); });
        finishing = queue->finished().sink([this](const auto& reference) {
            EXPECT_TRUE(published.back().empty()); // the list is left first
            finished.push_back(reference.id);
        });
    }
    void TearDown() override
    {
        // The loop is drained after the wipe so that work already posted runs while the fixture's
        // members still exist.
        queue->wipe();
        runtime::test::drainEvents();
    }

    QString folder() const { return caches.filePath("References"); }
    std::shared_ptr<PelloraCore::DocumentPickerVideo> picked(const char* name = "pick.mp4") const
    {
        return std::make_shared<PelloraCore::DocumentPickerVideo>(QUrl::fromLocalFile(caches.filePath(name)));
    }
    // Needs a list that holds an upload: at(0) throws on an empty one, which is what the queue
    // publishes once its only upload has finished or been removed.
    ReferenceUpload::Stage::Kind stage() const { return published.back().at(0).stage.kind; }
    // Waits for a total since the client was last reset, not for new calls, and accepts more than
    // asked for. Tests that need an exact number compare the size afterwards.
    bool settle(std::size_t calls)
    {
        return runtime::test::runUntil([&] { return api->calls.size() >= calls; });
    }
};

const std::vector<std::string> wholeUpload{"start", "audio", "strip", "poster", "frames", "complete"};

TEST_F(ReferenceQueue, SamplesThenSendsEverythingInOrder)
{
    queue->start();
    queue->add(picked(), idA);
    queue->add(picked(), idA); // already queued: nothing changes
    ASSERT_EQ(published.back().size(), 1u);
    EXPECT_EQ(published.back()[0].name, "pick");
    EXPECT_EQ(stage(), ReferenceUpload::Stage::Kind::sampling);
    // Gives the queue the chance to send something; without this the check for no calls would
    // prove little.
    runtime::test::drainEvents();
    EXPECT_TRUE(api->calls.empty()); // created paused

    queue->resume();
    ASSERT_TRUE(runtime::test::runUntil([&] { return finished.size() == 1; }));
    EXPECT_EQ(api->calls, wholeUpload);
    EXPECT_EQ(api->frameBatches, std::vector<std::size_t>{3}); // 0, 500, 1000 ms
    // A single start serves the whole job, so each recorded token is the first one handed out.
    for (const auto& token : api->tokens)
        EXPECT_EQ(token, "tok-1");
    // The upload's samples are deleted once it has finished.
    EXPECT_FALSE(QFileInfo::exists(folder() + "/" + idA));
}

TEST_F(ReferenceQueue, PassingFailuresAreRetriedAfterOneAndFourSecondsThenFail)
{
    queue->resume();
    // One entry is used up by each audio call: the first attempt and both retries fail, and the
    // call made after retry() below finds none left and succeeds.
    api->failures["audio"] = {APIFailure::offline(), APIFailure::offline(), APIFailure::offline()};
    queue->add(picked(), idA);
    ASSERT_TRUE(settle(2)); // start, audio
    runtime::test::drainEvents();
    EXPECT_EQ(api->calls.size(), 2u);
    // 999 ms and then 1 ms pin the delay to exactly one second; 3999 ms and 1 ms do the same for
    // the second delay.
    clock->advance(999ms);
    runtime::test::drainEvents();
    EXPECT_EQ(api->calls.size(), 2u);
    clock->advance(1ms);
    ASSERT_TRUE(settle(3));
    clock->advance(3999ms);
    runtime::test::drainEvents();
    EXPECT_EQ(api->calls.size(), 3u);
    clock->advance(1ms);
    ASSERT_TRUE(runtime::test::runUntil([&] { return stage() == ReferenceUpload::Stage::Kind::failed; }));
    const auto& failure = published.back()[0].stage.failure;
    ASSERT_TRUE(failure && failure->apiFailure());
    EXPECT_EQ(failure->apiFailure()->kind(), APIFailure::Kind::offline);

    // A retry goes on with the audio and the token it has: no second start.
    queue->retry(idA);
    // Checked before the loop runs again, so retry() has to publish the new stage itself. The
    // clock is not advanced either: a retry by hand waits for no delay.
    EXPECT_EQ(stage(), ReferenceUpload::Stage::Kind::uploading);
    ASSERT_TRUE(runtime::test::runUntil([&] { return finished.size() == 1; }));
    EXPECT_EQ(std::count(api->calls.begin(), api->calls.end(), "start"), 1);
}

TEST_F(ReferenceQueue, StaleTokensAndIncompleteUploads)
{
    // The failures are keyed by call name, and starts counts the start calls made before any retry
    // by hand.
    struct Case {
        const char* what;
        std::map<std::string, std::deque<APIFailure>> failures;
        bool failsFirst;
        int starts;
    };
    const auto stale = APIFailure::server(403, QString("link_invalid"));
    const auto incomplete = APIFailure::server(409, QString("upload_incomplete"));
    // A stale strip token costs a second start and the job goes on. When the poster then finds the
    // new token stale as well, the job fails without a third start, so both cases expect 2.
    for (const auto& c : {Case{"one stale token", {{"strip", {stale}}}, false, 2},
                          Case{"two stale tokens", {{"strip", {stale}}, {"poster", {stale}}}, true, 2},
                          Case{"incomplete", {{"complete", {incomplete}}}, true, 1}}) {
        SCOPED_TRACE(c.what);
        *api = FakeReferencesAPI{};
        // The reset above assigns into the object the queue already points to, so the log, the
        // counts and the script begin afresh for the same queue.
        api->failures = c.failures;
        finished.clear();
        queue->wipe();
        queue->resume();
        queue->add(picked(), idA);
        // Either outcome ends the wait. The check for an empty list must come before stage(),
        // which would throw on it.
        ASSERT_TRUE(runtime::test::runUntil([&] {
            return !finished.empty() || (!published.back().empty() && stage() == ReferenceUpload::Stage::Kind::failed);
        }));
        EXPECT_EQ(finished.empty(), c.failsFirst);
        EXPECT_EQ(api->starts, c.starts);
        if (c.failsFirst) {
            // Marks where the first run's calls end, so that only those made after the retry are
            // compared.
            const auto before = api->calls.size();
            queue->retry(idA);
            ASSERT_TRUE(runtime::test::runUntil([&] { return finished.size() == 1; }));
            if (std::string(c.what) == "incomplete") // every sample again, then complete
                EXPECT_EQ(std::vector<std::string>(api->calls.begin() + static_cast<std::ptrdiff_t>(before), api->calls.end()),
                          (std::vector<std::string>{"audio", "strip", "poster", "frames", "complete"}));
        }
    }
}

TEST_F(ReferenceQueue, RemovingOrPausingMidJob)
{
    queue->resume();
    api->failures["audio"] = {APIFailure::offline()};
    queue->add(picked(), idA);
    ASSERT_TRUE(settle(2)); // waiting out the first delay
    queue->remove(idA);
    EXPECT_TRUE(published.back().empty());
    EXPECT_FALSE(QFileInfo::exists(folder() + "/" + idA));
    // Ten seconds exceed both delays together (1 s + 4 s), so a wait that outlived the removal
    // would show up as a third call.
    clock->advance(10s);
    runtime::test::drainEvents();
    EXPECT_EQ(api->calls.size(), 2u);
    EXPECT_TRUE(finished.empty());

    // Paused while waiting, then resumed: the same token and the first sample still left.
    api->failures["audio"] = {APIFailure::offline()};
    const QString idB = QStringLiteral("3f2c1b0a-9e8d-4c7b-a6f5-00000000000b");
    queue->add(picked(), idB);
    // Two calls belong to the removed upload; the other two are this one's start and its failing
    // audio.
    ASSERT_TRUE(settle(4));
    queue->pause();
    runtime::test::drainEvents();
    EXPECT_EQ(stage(), ReferenceUpload::Stage::Kind::uploading);
    // The clock stands still from here on, so resuming sends the audio at once instead of waiting
    // out the rest of the delay.
    queue->resume();
    ASSERT_TRUE(runtime::test::runUntil([&] { return finished.size() == 1; }));
    // One start for each of the two uploads: pausing did not cost the second one its token.
    EXPECT_EQ(api->starts, 2);
    EXPECT_EQ(api->tokens.back(), "tok-2");

    // Names: empty gives the default, long ones keep whole characters.
    EXPECT_EQ(ReferenceUploads::displayName(" \n "), "Reference video");
    // The emoji takes two UTF-16 units, numbers 200 and 201, so a cut at 200 units would split it.
    // It is dropped whole and the 199 letters remain.
    EXPECT_EQ(ReferenceUploads::displayName(QString(199, 'a') + QString::fromUcs4(U"\U0001F600") + " x"),
              QString(199, 'a'));
    // Ids that cannot name a folder are not taken.
    queue->add(picked(), "../escape");
    // The id becomes part of a path below the samples folder, where "../escape" would lead out of
    // it. The list was already empty after the last upload finished and has to stay so.
    EXPECT_TRUE(published.back().empty());
}

} // namespace
