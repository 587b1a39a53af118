// The clip words kept in a real library, against the loopback stand-in: the words state
// waits at most 10 s for a sync pass (manual clock), and failures become empty answers.
#include "Pellora/editor-host/EditorHostAdapters.h"
#include "Pellora/tests/LibraryFixture.h"

#include <gtest/gtest.h>

using namespace Pellora;
using namespace Pellora::testing;

namespace {

// The library belongs to the base fixture, which is constructed first, so it can be passed to this
// member's initialiser.
class LibraryEditorWordsTest : public LibraryFixture {
protected:
    LibraryEditorWords words{library};
};

} // namespace

TEST_F(LibraryEditorWordsTest, TheWordsStateWaitsTenSecondsForAStalledPassThenReadsTheRow)
{
    // Shared with the handler so the flag outlives whichever side finishes first, and atomic
    // because the handler blocks on it while the test carries on.
    auto release = std::make_shared<std::atomic<bool>>(false);
    library->start();
    openAs(accountA);
    service.answerWith("sync", [release](const http::testing::RecordedRequest&) {
        while (!release->load())
            std::this_thread::sleep_for(5ms);
        return http::testing::CannedAnswer{
            200, R"({"accepted":[],"rejected":[],"rows":[],"documents":[],"cursor":0,"hasMore":false,"feed":"feed-1"})",
            "application/json", {}};
    });
    const QString clip = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    auto state = runtime::spawnOnMain([this, clip] { return words.wordsState(clip); });
    // Both conditions matter. The timeout must already be pending on the manual clock, or
    // advancing would pass before the wait began, and the sync request must have arrived for the
    // pass to be stalled.
    runtime::test::runUntil([&] { return clock->pendingCount() > 0 && !service.requests("sync").empty(); });
    // 9 s leaves the task waiting and one more second reaches the limit of 10 s, which pins the
    // boundary from both sides.
    clock->advance(9s);
    runtime::test::drainEvents();
    EXPECT_FALSE(state.isFinished());
    clock->advance(1s);
    ASSERT_TRUE(runtime::test::runUntil([&] { return state.isFinished(); }));
    // The sync is still held here, so this answer came from the timeout and not from a finished
    // pass. The handler is let go only afterwards.
    EXPECT_EQ(state.get(), ClipWordsState::unknown); // no row for the clip
    *release = true;
}

TEST_F(LibraryEditorWordsTest, SignedOutEverythingIsEmptyOrUnknown)
{
    library->start();
    const auto [current, outdated] = runtime::test::runTask([this] { return words.keptWords({"a", "b"}); });
    EXPECT_TRUE(current.empty());
    EXPECT_TRUE(outdated.empty());
    // Keeping words without an account has nothing to return; the task only has to run to its end.
    runtime::test::runTask([this] { return words.keepWords({{"a", {}}}); });
    auto state = runtime::spawnOnMain([this] { return words.wordsState("a"); });
    // With nobody signed in the state may still wait out its limit, so the clock is moved the full
    // 10 s before expecting an answer.
    clock->advance(10s);
    ASSERT_TRUE(runtime::test::runUntil([&] { return state.isFinished(); }));
    EXPECT_EQ(state.get(), ClipWordsState::unknown);
}

TEST(ClipWordsState, RowTextsReadAsTheirStatesAndAnythingElseAsPending)
{
    EXPECT_EQ(clipWordsState("pending"), ClipWordsState::pending);
    EXPECT_EQ(clipWordsState("preparing"), ClipWordsState::preparing);
    EXPECT_EQ(clipWordsState("ready"), ClipWordsState::ready);
    EXPECT_EQ(clipWordsState("none"), ClipWordsState::none);
    // A text outside the four known ones falls back to pending, not to unknown or none.
    EXPECT_EQ(clipWordsState("transcribing"), ClipWordsState::pending);
}
