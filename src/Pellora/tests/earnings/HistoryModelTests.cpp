// The history's model: which page each tab asks for and when, how pages add up, and how
// a failure keeps the rows and is told once, against an affiliate client answered by hand.
#include "Pellora/earnings/EarningsHistoryViewModel.h"
#include "Pellora/tests/earnings/EarningsWaitingFakes.h"

#include "platform/runtime/testing/EventLoop.h"

#include <gtest/gtest.h>

using namespace Pellora;
using PelloraCore::testing::FakeAffiliateClient;
using Model = EarningsHistoryViewModel;
using Tab = Model::Tab;
using Phase = Model::Phase;
using EarningsState = PelloraCore::AffiliateClientProtocol::EarningsState;
using RUZadedaDUR::APIFailure;
namespace Schemas = PelloraAPIContract::Components::Schemas;

namespace {

// Builds the page a test hands to a waiting call. Without next the page has no cursor, which the
// model takes as the end of the list; with it the cursor carries that id and a fixed time. So
// earningsPage({"a", "b"}, "b") gives two rows and a cursor with id "b", and the tests then look
// for "b" in the call that follows.
Schemas::AffiliateEarningsPage earningsPage(std::vector<QString> ids, std::optional<QString> next)
{
    Schemas::AffiliateEarningsPage page;
    for (const auto& id : ids)
        page.earnings.push_back(Pellora::testing::holdingCommission(id));
    if (next) {
        Schemas::AffiliateEarningsCursor cursor;
        cursor.at = QStringLiteral("2026-12-01T10:00:00Z");
        cursor.id = *next;
        page.next = cursor;
    }
    return page;
}

// Flattens a page to its ids in the order held, repeats included, so one comparison covers order,
// duplicates and length. An item is either a payout, which has an id of its own, or an earning,
// whose value is a variant again and needs a second visit. The if constexpr keeps each branch from
// being compiled for the other type.
std::vector<QString> idsOf(const Model::Page& page)
{
    std::vector<QString> ids;
    for (const auto& item : page.items)
        ids.push_back(std::visit([](const auto& row) {
            if constexpr (std::is_same_v<std::decay_t<decltype(row)>, Schemas::AffiliatePayout>)
                return row.id;
            else
                return std::visit([](const auto& earning) { return earning.id; }, row.value);
        }, item));
    return ids;
}

// The members are built in the order written, and that order matters: the model needs the client,
// and both sinks need the model. The sinks are attached after create() has returned, so a test
// that counts publications should compare with a count taken earlier rather than with zero.
class HistoryModelTest : public ::testing::Test {
protected:
    std::shared_ptr<FakeAffiliateClient> client = std::make_shared<FakeAffiliateClient>();
    std::shared_ptr<Model> model = Model::create(Pellora::testing::affiliateWithCode("MAYA"), client, Tab::holding);
    std::vector<QString> notices;
    int publications = 0;
    runtime::AnyCancellable noticeSink = model->notices().sink([this](const QString& text) { notices.push_back(text); });
    runtime::AnyCancellable stateSink = model->statePublisher().sink([this](const Model::State&) { ++publications; });

    // Lets go of the calls still held, then runs the events this causes while the client, the
    // model and the sinks are still alive.
    void TearDown() override
    {
        client->release();
        runtime::test::drainEvents();
    }

    // Counts the calls waiting at this moment, not those made so far. The helpers below take a
    // call out before they answer it, so after an answer a wait for 1 means a new call.
    void waitForEarnings(std::size_t count, runtime::test::CalledFrom where = {})
    {
        ASSERT_TRUE(runtime::test::runUntil([&] { return client->earningPages.waiting.size() >= count; },
                                            runtime::test::defaultWait, where, "the earnings calls"));
    }
    // Answers the oldest earnings call and waits for its page to settle.
    void answerEarnings(Schemas::AffiliateEarningsPage page, Tab tab = Tab::holding)
    {
        waitForEarnings(1);
        // The call is copied and taken off the queue before it is answered, so a call the answer
        // leads to is not mistaken for this one.
        auto call = client->earningPages.waiting.front();
        client->earningPages.waiting.pop_front();
        call.succeed(std::move(page));
        // The tab must be the one whose call was answered, not the one on show: with another tab
        // the wait would watch a page that this answer does not change.
        ASSERT_TRUE(runtime::test::runUntil([&] { return model->state().page(tab)->phase == Phase::loaded(); }));
    }
    void failEarnings(APIFailure failure, Tab tab = Tab::holding)
    {
        waitForEarnings(1);
        auto call = client->earningPages.waiting.front();
        client->earningPages.waiting.pop_front();
        call.fail(failure);
        // Compares the kind alone, because a failed phase also carries its message and would only
        // equal a phase with the same text.
        ASSERT_TRUE(runtime::test::runUntil(
            [&] { return model->state().page(tab)->phase.kind == Phase::Kind::failed; }));
    }
    // Returns a copy, so a page kept by a test does not change with the model. The holding page
    // must exist, which it does from the start, as the model is created on that tab.
    Model::Page holding() const { return *model->state().page(Tab::holding); }
};

TEST_F(HistoryModelTest, OpeningAsksForTheHoldingFirstPageOnce)
{
    EXPECT_EQ(holding().phase, Phase::loading());
    waitForEarnings(1);
    // Runs whatever is still queued, so a second call would have shown up before the count is
    // read.
    runtime::test::drainEvents();
    EXPECT_EQ(client->earningPages.count(), 1u);
    EXPECT_EQ(client->earningPages.waiting.front().asked.state, EarningsState::holding);
    EXPECT_FALSE(client->earningPages.waiting.front().asked.cursor);
    EXPECT_EQ(client->payoutPages.count(), 0u);
    client->earningPages.expectLeftWaiting();
}

TEST_F(HistoryModelTest, EachTabLoadsOnceWhenFirstChosenAndPaidAsksPayoutsOnly)
{
    answerEarnings(earningsPage({"h1"}, std::nullopt));
    // Taken after the first page has settled, so the publications of that load are not in the
    // comparison.
    const int before = publications;
    model->select(Tab::holding);
    EXPECT_EQ(publications, before) << "choosing the tab shown publishes nothing";

    model->select(Tab::ready);
    waitForEarnings(1);
    EXPECT_EQ(client->earningPages.waiting.front().asked.state, EarningsState::ready);
    EXPECT_FALSE(client->earningPages.waiting.front().asked.cursor);
    // An empty page counts as loaded too: when ready is chosen again further down, the model does
    // not ask a second time just because it has no rows.
    answerEarnings(earningsPage({}, std::nullopt), Tab::ready);
    EXPECT_TRUE(model->state().page(Tab::ready)->items.empty());

    model->select(Tab::paid);
    ASSERT_TRUE(runtime::test::runUntil([&] { return !client->payoutPages.waiting.empty(); }));
    EXPECT_FALSE(client->payoutPages.waiting.front().asked);
    client->payoutPages.expectLeftWaiting();

    // Goes back to two loaded tabs and to one whose first call is still unanswered. None may ask
    // again, so the totals stay at two earnings calls, holding and ready, and one payouts call.
    model->select(Tab::ready);
    model->select(Tab::holding);
    model->select(Tab::paid);
    runtime::test::drainEvents();
    EXPECT_EQ(client->earningPages.count(), 2u);
    EXPECT_EQ(client->payoutPages.count(), 1u);
}

TEST_F(HistoryModelTest, LoadMoreOnlyOnALoadedPageWithACursor)
{
    // Still loading: nothing.
    model->loadMore();
    // Retry is ignored as well while the first page loads; had either call gone through, the count
    // below would be 2.
    model->retry();
    waitForEarnings(1);
    runtime::test::drainEvents();
    EXPECT_EQ(client->earningPages.count(), 1u);

    answerEarnings(earningsPage({"a", "b"}, QStringLiteral("b")));
    model->loadMore();
    waitForEarnings(1);
    EXPECT_EQ(client->earningPages.waiting.front().asked.cursor->id, "b");
    // Were this accepted, the same cursor would be asked for twice and "c" could be added twice.
    // The final count of 2, the opening call and one further page, shows that it was not.
    model->loadMore(); // the page is loading again
    answerEarnings(earningsPage({"c"}, std::nullopt));
    EXPECT_EQ(idsOf(holding()), (std::vector<QString>{"a", "b", "c"}));
    EXPECT_FALSE(holding().next);

    model->loadMore(); // the list is complete
    runtime::test::drainEvents();
    EXPECT_EQ(client->earningPages.count(), 2u);
}

TEST_F(HistoryModelTest, RetryResumesWhereItFailedKeepingTheRows)
{
    const APIFailure offline = APIFailure::offline();
    failEarnings(offline);
    EXPECT_EQ(holding().phase, Phase::failed(PelloraCore::message(offline)));
    EXPECT_EQ(notices, std::vector<QString>{PelloraCore::message(offline)});
    // The count of 2 further down covers this line: the failed opening and the retry make two
    // calls, and a call from here would make three.
    model->loadMore(); // scrolling never reloads a failed page
    model->retry();
    waitForEarnings(1);
    EXPECT_FALSE(client->earningPages.waiting.front().asked.cursor) << "nothing loaded: from the start";
    EXPECT_EQ(client->earningPages.count(), 2u);

    answerEarnings(earningsPage({"a", "b"}, QStringLiteral("b")));
    model->loadMore();
    failEarnings(offline);
    EXPECT_EQ(idsOf(holding()), (std::vector<QString>{"a", "b"}));
    // Each failure is told once, so the second adds a notice even though its text is the same as
    // the first.
    EXPECT_EQ(notices.size(), 2u);
    model->retry();
    // Read straight after retry() without running events: the phase has to change within the call
    // itself.
    EXPECT_EQ(holding().phase, Phase::loading());
    EXPECT_EQ(idsOf(holding()), (std::vector<QString>{"a", "b"})) << "rows stay while it loads again";
    waitForEarnings(1);
    ASSERT_TRUE(client->earningPages.waiting.front().asked.cursor);
    EXPECT_EQ(client->earningPages.waiting.front().asked.cursor->id, "b");
    answerEarnings(earningsPage({"c"}, std::nullopt));
    EXPECT_EQ(idsOf(holding()), (std::vector<QString>{"a", "b", "c"}));
}

TEST_F(HistoryModelTest, AResultGoesToTheTabThatAskedAndRepeatsAreKept)
{
    // Leaves the holding call unanswered, so its result arrives while paid is on show and waiting
    // for a page of its own.
    model->select(Tab::paid);
    ASSERT_TRUE(runtime::test::runUntil([&] { return !client->payoutPages.waiting.empty(); }));
    EXPECT_EQ(model->state().tab, Tab::paid);
    // The model keeps a repeated row; the screen shows the first.
    answerEarnings(earningsPage({"x", "x"}, std::nullopt));
    EXPECT_EQ(idsOf(holding()), (std::vector<QString>{"x", "x"}));
    // The earnings result touched the holding page alone; paid still waits for its payouts.
    EXPECT_EQ(model->state().page(Tab::paid)->phase, Phase::loading());

    Schemas::AffiliatePayoutsPage payouts;
    Schemas::AffiliatePayout payout;
    payout.id = QStringLiteral("p1");
    payout.amountCents = 1250;
    payout.createdAt = QStringLiteral("2026-12-01T00:00:00Z");
    payouts.payouts.push_back(payout);
    client->payoutPages.waiting.front().succeed(payouts);
    client->payoutPages.waiting.clear();
    ASSERT_TRUE(runtime::test::runUntil([&] { return model->state().page(Tab::paid)->phase == Phase::loaded(); }));
    EXPECT_EQ(idsOf(*model->state().page(Tab::paid)), std::vector<QString>{"p1"});
}

TEST_F(HistoryModelTest, AResultAfterTheModelWentIsDroppedWithoutANotice)
{
    waitForEarnings(1);
    // Drops the test's reference while the call is still held. The notice sink stays in place, so
    // a notice sent after this would be recorded and fail the test.
    model.reset();
    client->earningPages.waiting.front().fail(APIFailure::offline());
    client->earningPages.waiting.clear();
    runtime::test::drainEvents();
    EXPECT_TRUE(notices.empty());
}

} // namespace
