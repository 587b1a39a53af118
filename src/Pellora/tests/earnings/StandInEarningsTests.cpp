// The code claim and the history against the application's stand-in over real HTTP:
// taken and malformed codes, a claim that names the earnings, a second claim that finds
// the code already there, and the history's pages with the row they repeat.
#include "Pellora/earnings/EarningsCodeViewModel.h"
#include "Pellora/earnings/EarningsHistoryShown.h"
#include "Pellora/earnings/EarningsHistoryViewModel.h"
#include "Pellora/testing/AppStandIn.h"

#include "app-sync/testing/LoopbackAPI.h"
#include "platform/runtime/testing/EventLoop.h"

#include <gtest/gtest.h>

using namespace Pellora;
using Tab = EarningsHistoryViewModel::Tab;
using Phase = EarningsHistoryViewModel::Phase;

namespace {

class StandInRoute final : public EarningsCodeRouting {
public:
    std::vector<QString> codes;
    void showEarnings(const PelloraCore::Affiliate& affiliate) override { codes.push_back(affiliate.code()); }
};

class StandInEarningsTest : public ::testing::Test {
protected:
    // An account without a code yet, which claims one.
    Pellora::testing::AppStandIn standIn{Pellora::testing::AppStandIn::Options{.affiliateCode = std::nullopt}};
    std::shared_ptr<PelloraCore::AffiliateClientProtocol> client = std::make_shared<PelloraCore::LiveAffiliateClient>(
        AppSync::testing::loopbackAPI(standIn.origin()), QTimeZone::utc());
    std::shared_ptr<StandInRoute> router = std::make_shared<StandInRoute>();

    // Claims `typed` and waits for the outcome.
    EarningsCodeViewModel::State claim(const QString& typed)
    {
        auto model = EarningsCodeViewModel::create(client, router);
        const auto shown = router->codes.size();
        model->update(typed);
        model->claim();
        runtime::test::runUntil([&] { return !model->state().isClaiming || router->codes.size() > shown; });
        return model->state();
    }
};

TEST_F(StandInEarningsTest, TakenCodesAreRefusedAndAClaimLeadsToTheEarnings)
{
    using Problem = EarningsCodeViewModel::Problem;
    EXPECT_EQ(claim(QStringLiteral("maya")).problem, Problem::taken(QStringLiteral("MAYA")));
    EXPECT_EQ(claim(QStringLiteral("TOVO")).problem, Problem::taken(QStringLiteral("TOVO")));
    EXPECT_TRUE(router->codes.empty());

    const auto claimed = claim(QStringLiteral("samx"));
    EXPECT_TRUE(claimed.isClaiming);
    EXPECT_EQ(router->codes, std::vector<QString>{"SAMX"});

    // The account has a code now: a second claim reads it and goes on to the earnings.
    claim(QStringLiteral("other"));
    EXPECT_EQ(router->codes, (std::vector<QString>{"SAMX", "SAMX"}));
}

TEST_F(StandInEarningsTest, HoldingPagesAddUpWithTheRepeatedRowShownOnce)
{
    auto affiliate = PelloraCore::Affiliate::make([] {
        PelloraAPIContract::Components::Schemas::AffiliateSummary summary;
        summary.code = QStringLiteral("SAMX");
        return summary;
    }());
    auto model = EarningsHistoryViewModel::create(*affiliate, client, Tab::holding);
    for (int page = 0; page < 3; ++page) {
        ASSERT_TRUE(runtime::test::runUntil([&] { return model->state().page(Tab::holding)->phase == Phase::loaded(); }));
        model->loadMore();
    }
    const auto holding = *model->state().page(Tab::holding);
    EXPECT_EQ(holding.items.size(), 45u);
    EXPECT_FALSE(holding.next);
    const auto shown = EarningsHistoryShown::make(Tab::holding, model->state().pages, affiliate->summary(),
                                                  EarningsRow::Clock::current(), [] {});
    EXPECT_EQ(shown.rowIds.size(), 44u);

    model->select(Tab::paid);
    ASSERT_TRUE(runtime::test::runUntil([&] { return model->state().page(Tab::paid)->phase == Phase::loaded(); }));
    EXPECT_EQ(model->state().page(Tab::paid)->items.size(), 3u);
}

} // namespace
