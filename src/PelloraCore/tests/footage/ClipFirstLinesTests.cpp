// First lines of takes: batching and asking once, the line rule, a failed read and its
// wait on a manual clock, and a sign-out that drops reads in flight.

#include "PelloraCore/footage/ClipFirstLines.h"
#include "PelloraCore/testing/FakeFootageAPI.h"
#include "PelloraCore/testing/FakeSessionClient.h"
#include "RUZadedaDUR/APIFailure.h"
#include "platform/runtime/Sleep.h"
#include "platform/runtime/testing/EventLoop.h"

#include <gtest/gtest.h>

namespace {

using namespace PelloraCore;
using RUZadedaDUR::APIFailure;
using PelloraCore::testing::FakeSessionClient;
using runtime::test::drainEvents;
using runtime::test::runUntil;
namespace Schemas = PelloraAPIContract::Components::Schemas;
using Ready = Schemas::Clip::WordsStatePayload;

// Words are ready unless a case says otherwise, so only the cases about waiting have to name a
// state.
Schemas::Clip clip(QString id, Ready words = Ready::ready)
{
    Schemas::Clip clip;
    clip.id = std::move(id);
    clip.wordsState = words;
    return clip;
}

// Ids count up from zero in the order asked: clips(120) gives "c0" to "c119", so with fifty to a
// batch the third one starts at "c100".
std::vector<Schemas::Clip> clips(int count, const QString& prefix = "c")
{
    std::vector<Schemas::Clip> all;
    for (int i = 0; i < count; ++i)
        all.push_back(clip(prefix + QString::number(i)));
    return all;
}

class FirstLines : public ::testing::Test {
protected:
    // Time moves only through advance(). The fake API and the lines under test share this clock,
    // so one advance moves both the answer's delay and the wait after a failure. Members are built
    // in the order they are declared, so it has to stand above the two that take it.
    std::shared_ptr<runtime::ManualClock> clock = std::make_shared<runtime::ManualClock>();
    // Words for every asked id ("<id> says hi."), after `wordsDelay` on the manual clock.
    std::shared_ptr<PelloraCore::testing::FakeFootageAPI> footage = [this] {
        auto f = std::make_shared<PelloraCore::testing::FakeFootageAPI>();
        f->wordsSayHi = true;
        f->clock = clock;
        return f;
    }();
    std::shared_ptr<FakeSessionClient> session =
        std::make_shared<FakeSessionClient>(SessionState::signedIn("acct"));
    // The thirty seconds are the wait after a failed read; the failure case below steps to 29 and
    // then to 30 to find its edge.
    std::shared_ptr<ClipFirstLines> lines = ClipFirstLines::create(footage, session, std::chrono::seconds(30), clock);
    // Stands above `recording`, whose sink writes into it, so it is built before the subscription
    // and destroyed after it.
    std::vector<ClipLines> published;
    runtime::AnyCancellable recording = lines->linesPublisher().sink([this](const ClipLines& t) { published.push_back(t); });

    void SetUp() override
    {
        // Whatever starting publishes is drained and thrown away here, so each case counts only
        // what its own asks and session changes bring.
        lines->start();
        drainEvents();
        published.clear();
    }
};

TEST(FirstLine, EndsAtASentenceOrAfterTenWords)
{
    // Only the text matters to the line rule, so both numbers of each word stay zero.
    const auto words = [](std::vector<QString> texts) {
        std::vector<Schemas::Word> list;
        for (auto& text : texts)
            list.push_back(Schemas::Word{{}, text, 0, 0});
        return list;
    };
    struct Case {
        std::vector<QString> texts;
        QString line;
    };
    const QString ellipsis(QChar(0x2026));
    // Two cases mark the edge at ten words. "j?" as the tenth word ends a sentence, so nothing is
    // added; a plain "j" gets the ellipsis even though no word follows it. Blank words vanish
    // without leaving a double space, and a list of blanks alone gives an empty line.
    const std::vector<Case> cases = {
        {{" hello ", "world.", "again"}, "hello world."},
        {{"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l"}, "a b c d e f g h i j" + ellipsis},
        {{"a", "b", "c", "d", "e", "f", "g", "h", "i", "j?"}, "a b c d e f g h i j?"},
        {{"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"}, "a b c d e f g h i j" + ellipsis},
        {{"  ", "\n", ""}, ""},
        {{"\tWow!", "more"}, "Wow!"},
        {{"one", " ", "two"}, "one two"},
        {{}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ClipFirstLines::firstLine(words(c.texts)), c.line) << c.texts.size();
}

TEST_F(FirstLines, ReadsInBatchesOfFiftyOnceEach)
{
    // 120 ids split into 50, 50 and 20, and each batch publishes once when its answer arrives,
    // hence three values to wait for.
    lines->ask(clips(120));
    ASSERT_TRUE(runUntil([&] { return published.size() == 3; }));
    ASSERT_EQ(footage->wordRequests.size(), 3u);
    EXPECT_EQ(footage->wordRequests[0].size(), 50u);
    EXPECT_EQ(footage->wordRequests[1].size(), 50u);
    EXPECT_EQ(footage->wordRequests[2].size(), 20u);
    EXPECT_EQ(footage->wordRequests[2].front(), "c100");
    EXPECT_EQ(lines->lines().size(), 120);
    EXPECT_EQ(lines->lines().value("c7"), "c7 says hi.");

    // The same ids again: all have their line, so neither a request nor a publish may follow.
    lines->ask(clips(120));
    drainEvents();
    EXPECT_EQ(footage->wordRequests.size(), 3u);
    EXPECT_EQ(published.size(), 3u);
}

TEST_F(FirstLines, ClipsWithoutReadyWordsWaitForALaterAsk)
{
    // An ask for words that are not ready must not mark the id as asked, or "p" would never be
    // read by the ask below.
    lines->ask({clip("p", Ready::preparing), clip("n", Ready::none), clip("q", Ready::pending)});
    drainEvents();
    EXPECT_TRUE(footage->wordRequests.empty());

    lines->ask({clip("p")});
    ASSERT_TRUE(runUntil([&] { return lines->lines().contains("p"); }));
}

TEST_F(FirstLines, AnIdTheAnswerLeavesOutGetsAnEmptyLine)
{
    // This fake answers from a fixed table that holds "a" alone, so "b" is asked for but missing
    // from the answer.
    auto api = std::make_shared<PelloraCore::testing::FakeFootageAPI>();
    api->words = {{"a", {Schemas::Word{{}, "Yes.", 0, 1}}}};
    auto firstLines = ClipFirstLines::create(api, session, std::chrono::seconds(30), clock);
    firstLines->ask({clip("a"), clip("b")});
    ASSERT_TRUE(runUntil([&] { return firstLines->lines().size() == 2; }));
    EXPECT_EQ(firstLines->lines().value("a"), "Yes.");
    // The default "unset" tells a stored empty line from no entry at all; value("b") alone would
    // give an empty string for both.
    EXPECT_EQ(firstLines->lines().value("b", "unset"), "");
}

TEST_F(FirstLines, AFailedReadWaitsItsDelayBeforeAskingAgain)
{
    // One good read comes first: it makes the failing read request number two, and leaves a line
    // that the failure must not take away.
    lines->ask({clip("a")});
    drainEvents();
    ASSERT_TRUE(runUntil([&] { return lines->lines().contains("a"); }));
    published.clear();

    footage->wordsFailure = APIFailure::offline();
    lines->ask({clip("b")});
    ASSERT_TRUE(runUntil([&] { return footage->wordRequests.size() == 2; }));
    drainEvents();
    EXPECT_TRUE(published.empty());
    EXPECT_EQ(lines->lines().value("a"), "a says hi.");

    // One second short of the wait, so this ask for "b" has to be swallowed without a request.
    clock->advance(std::chrono::seconds(29));
    drainEvents();
    lines->ask({clip("b")});
    drainEvents();
    EXPECT_EQ(footage->wordRequests.size(), 2u);

    // The failure is lifted before the last second passes, so a read that started by itself would
    // succeed and show up as a third request.
    footage->wordsFailure.reset();
    clock->advance(std::chrono::seconds(1));
    drainEvents();
    EXPECT_EQ(footage->wordRequests.size(), 2u); // nothing reads by itself
    lines->ask({clip("b")});
    ASSERT_TRUE(runUntil([&] { return lines->lines().contains("b"); }));
    EXPECT_EQ(footage->wordRequests.size(), 3u);
}

TEST_F(FirstLines, SigningOutDropsReadsInFlightAndForgetsWhatWasAsked)
{
    lines->ask({clip("a")});
    ASSERT_TRUE(runUntil([&] { return lines->lines().contains("a"); }));

    // The delay keeps the read of "b" open: the fake counts the request at once, but its answer
    // needs the clock to move by five seconds.
    footage->wordsDelay = std::chrono::seconds(5);
    lines->ask({clip("b")});
    ASSERT_TRUE(runUntil([&] { return footage->wordRequests.size() == 2; }));
    published.clear();
    session->set(SessionState::signedOut());
    ASSERT_TRUE(runUntil([&] { return !published.empty(); }));
    EXPECT_TRUE(published.back().isEmpty());

    // Now the answer for "b" falls due. The count staying at one shows that nothing was published
    // after the empty table of the sign-out.
    clock->advance(std::chrono::seconds(5));
    drainEvents();
    EXPECT_EQ(published.size(), 1u);
    EXPECT_TRUE(lines->lines().isEmpty());

    // The next signed-in period reads "a" again.
    session->set(SessionState::signedIn("acct"));
    footage->wordsDelay = std::chrono::seconds(0);
    lines->ask({clip("a")});
    ASSERT_TRUE(runUntil([&] { return lines->lines().contains("a"); }));
    EXPECT_EQ(footage->wordRequests.size(), 3u);
}

} // namespace
