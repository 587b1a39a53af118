#pragma once
// The affiliate client of a test. Each operation but script use is a ScriptedCalls: it
// records what it was asked and answers with the answers the test queued, then with its
// standing answer; an operation given neither waits until the test answers or fails the
// call, and no operation has either until the test gives it. Script uses are recorded
// and taken at once, as the client never fails them.
//
//   auto client = std::make_shared<PelloraCore::testing::FakeAffiliateClient>();
//   client->summaries.answers = {FakeAffiliateClient::affiliate(), std::nullopt};
//   client->bankLinks.otherwise = QUrl("https://connect.stripe.test/setup");
//   ... the code under test claims a code ...
//   client->creates.waiting.front().fail(RUZadedaDUR::APIFailure::offline());
//   ...
//   client->release(); // in the fixture's TearDown: a call still waiting fails the test
//
// Main thread only, as the interface.

#include "PelloraCore/account/AffiliateClient.h"
#include "PelloraCore/testing/ScriptedCalls.h"

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace PelloraCore::testing {

class FakeAffiliateClient final : public AffiliateClientProtocol {
public:
    struct EarningsAsked {
        EarningsState state;
        std::optional<PelloraAPIContract::Components::Schemas::AffiliateEarningsCursor> cursor;
    };

    runtime::Task<std::optional<Affiliate>> summary() override;
    runtime::Task<std::int64_t> unpaidEarningsCents() override;
    runtime::Task<Affiliate> createCode(QString code) override;
    runtime::Task<PelloraAPIContract::Components::Schemas::AffiliateEarningsPage> earnings(
        EarningsState state,
        std::optional<PelloraAPIContract::Components::Schemas::AffiliateEarningsCursor> cursor) override;
    runtime::Task<PelloraAPIContract::Components::Schemas::AffiliatePayoutsPage> payouts(
        std::optional<PelloraAPIContract::Components::Schemas::AffiliatePayoutsCursor> cursor) override;
    runtime::Task<QUrl> bankLink() override;
    runtime::Task<void> useScript(QString id, ScriptAction action) override;

    // Fails every call still waiting, of every operation; each that the test did not
    // expect to wait (ScriptedCalls::expectLeftWaiting) fails the test too.
    void release();

    // An affiliate of `code` whose summary holds nothing else.
    static Affiliate affiliate(QString code = QStringLiteral("MAYA"));

    // Set by the test, and what the calls left.
    ScriptedCalls<std::optional<Affiliate>> summaries{"FakeAffiliateClient::summary"};
    ScriptedCalls<std::int64_t> unpaid{"FakeAffiliateClient::unpaidEarningsCents"};
    ScriptedCalls<Affiliate, QString> creates{"FakeAffiliateClient::createCode"}; // asked the code as typed
    ScriptedCalls<PelloraAPIContract::Components::Schemas::AffiliateEarningsPage, EarningsAsked> earningPages{
        "FakeAffiliateClient::earnings"};
    ScriptedCalls<PelloraAPIContract::Components::Schemas::AffiliatePayoutsPage,
                  std::optional<PelloraAPIContract::Components::Schemas::AffiliatePayoutsCursor>>
        payoutPages{"FakeAffiliateClient::payouts"};
    ScriptedCalls<QUrl> bankLinks{"FakeAffiliateClient::bankLink"};
    std::vector<std::pair<QString, ScriptAction>> uses;
};

} // namespace PelloraCore::testing
