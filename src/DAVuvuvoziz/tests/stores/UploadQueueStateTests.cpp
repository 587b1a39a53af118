/*
 * Checks what an upload queue snapshot works out from its jobs: bytes sent, progress, whether a
 * job is underway or has ended, whether the queue has unfinished work, and equality. The tests
 * build plain values through job() and read the answers back, with no store or event loop
 * involved. The phase decides most answers, and the size serves as the divisor for progress.
 */
#include "DAVuvuvoziz/stores/UploadQueueState.h"

#include <gtest/gtest.h>

#include <functional>

using namespace DAVuvuvoziz;

namespace {

// Jobs built here share one id and name, so they differ only in size and phase.
UploadJob job(std::int64_t size, UploadPhase phase)
{
    return UploadJob{.id = QStringLiteral("c"), .name = QStringLiteral("Take"), .size = size, .phase = std::move(phase)};
}

} // namespace

TEST(UploadQueueState, SentBytesAndProgressFollowThePhase)
{
    struct Case {
        std::int64_t size;
        UploadPhase phase;
        std::int64_t sent;
        double progress;
        bool underway;
        bool ended;
    };
    // Progress is capped but the sent count is not: 150 of 100 gives 150 and 1. A size of 0 or -1
    // gives progress 0, even when done, so nothing is divided by it. Finishing is neither underway
    // nor ended, so the two flags are not opposites.
    const std::vector<Case> cases = {
        {100, UploadPhase::queued(), 0, 0, true, false},
        {100, UploadPhase::uploading(40), 40, 0.4, true, false},
        {100, UploadPhase::uploading(150), 150, 1, true, false}, // counted past the size
        {100, UploadPhase::finishing(), 100, 1, false, false},
        {100, UploadPhase::done(), 100, 1, false, true},
        {100, UploadPhase::failed(QStringLiteral("No.")), 0, 0, false, true},
        {0, UploadPhase::uploading(5), 5, 0, true, false},
        {0, UploadPhase::done(), 0, 0, false, true},
        {-1, UploadPhase::finishing(), -1, 0, false, false},
    };
    for (const auto& c : cases) {
        const UploadJob shown = job(c.size, c.phase);
        SCOPED_TRACE(testing::Message() << "size " << c.size << ", phase " << static_cast<int>(c.phase.kind));
        EXPECT_EQ(shown.sentBytes(), c.sent);
        EXPECT_DOUBLE_EQ(shown.progress(), c.progress);
        EXPECT_EQ(shown.isUnderway(), c.underway);
        EXPECT_EQ(shown.hasEnded(), c.ended);
    }
}

TEST(UploadQueueState, HasUnfinishedWhileAnyJobIsNeitherDoneNorFailed)
{
    EXPECT_FALSE(UploadQueueState{}.hasUnfinished());
    // Holds both ended phases, so in the loop below only the added open job can turn the answer to
    // true.
    UploadQueueState ended{.jobs = {job(1, UploadPhase::done()), job(1, UploadPhase::failed(QStringLiteral("x")))}};
    EXPECT_FALSE(ended.hasUnfinished());
    for (const auto& open : {UploadPhase::finishing(), UploadPhase::queued(), UploadPhase::uploading(0)}) {
        UploadQueueState state = ended;
        state.jobs.push_back(job(1, open));
        EXPECT_TRUE(state.hasUnfinished());
    }
}

TEST(UploadQueueState, AnythingAReaderCanSeeMakesStatesDiffer)
{
    UploadQueueState base{.jobs = {job(10, UploadPhase::uploading(4))}};
    // Starts with a value, so the changes below can both alter it and reset it to none.
    base.jobs[0].preparing = 0.4;
    const std::vector<std::function<void(UploadQueueState&)>> changes = {
        [](UploadQueueState& s) { s.jobs[0].preparing = 0.5; },
        [](UploadQueueState& s) { s.jobs[0].preparing.reset(); },
        [](UploadQueueState& s) { s.jobs[0].phase = UploadPhase::uploading(5); },
        [](UploadQueueState& s) { s.jobs[0].problem = QStringLiteral("Waiting for a connection…"); },
        [](UploadQueueState& s) { s.jobs[0].hasPoster = true; },
        [](UploadQueueState& s) { s.jobs[0].groupId = QStringLiteral("g"); },
        [](UploadQueueState& s) { s.isPaused = true; },
        [](UploadQueueState& s) { s.jobs.push_back(s.jobs[0]); },
    };
    for (std::size_t i = 0; i < changes.size(); ++i) {
        UploadQueueState changed = base;
        changes[i](changed);
        EXPECT_NE(changed, base) << "change " << i;
    }
    EXPECT_EQ(UploadQueueState(base), base);
    // Phases compare by what they carry as well as by kind, so two failures with different
    // messages differ.
    EXPECT_NE(UploadPhase::failed(QStringLiteral("a")), UploadPhase::failed(QStringLiteral("b")));
    EXPECT_NE(UploadPhase::queued(), UploadPhase::uploading(0));
}
