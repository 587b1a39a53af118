// The referral and affiliate schemas on the wire: closed requests and cursors, lenient
// answers, the rows chosen by "kind", and cents as exact integers.

#include "service-contract/PelloraAPIContract/AffiliateSchemas.h"

#include <gtest/gtest.h>

namespace {

using namespace PelloraAPIContract::Components::Schemas;
using SchemaCoding::DataCorruptedError;
using SchemaCoding::decode;
using SchemaCoding::encode;
using json::DecodingError;

json::Json affiliateParsed(const std::string& text)
{
    return json::parse(text);
}

template <typename T>
std::string affiliateEncoded(const T& value)
{
    return json::dump(encode(value));
}

TEST(ReferralSchemas, ClosedBothWays)
{
    EXPECT_EQ(affiliateEncoded(Referral{.code = " Maya 7"}), R"({"code":" Maya 7"})");
    EXPECT_THROW(decode<Referral>(affiliateParsed(R"({"code":"c","x":1})")), DataCorruptedError);

    const ReferralClickClaim claim{.screen = {.width = 1512, .height = 982, .scale = 2}, .timeZone = "Europe/Berlin",
                                   .language = "de-DE"};
    EXPECT_EQ(affiliateEncoded(claim), R"({"screen":{"width":1512,"height":982,"scale":2.0},"timeZone":"Europe\/Berlin","language":"de-DE"})");
    EXPECT_THROW(decode<ReferralClickScreen>(affiliateParsed(R"({"width":390.5,"height":1,"scale":1})")), DecodingError);
    EXPECT_EQ(decode<ReferralClickScreen>(affiliateParsed(R"({"width":390,"height":844,"scale":3})")).scale, 3.0);
    EXPECT_EQ((ReferralClickScreen{.scale = 0.0}), (ReferralClickScreen{.scale = -0.0}));
    EXPECT_EQ(qHash(ReferralClickScreen{.scale = 0.0}), qHash(ReferralClickScreen{.scale = -0.0}));

    EXPECT_FALSE(decode<ReferralClickClaimResult>(affiliateParsed("{}")).code);
    EXPECT_FALSE(decode<ReferralClickClaimResult>(affiliateParsed(R"({"code":null})")).code);
    EXPECT_THROW(decode<ReferralClickClaimResult>(affiliateParsed(R"({"code":"c","x":1})")), DataCorruptedError);
}

const std::string commission =
    R"({"kind":"commission","id":"r1","state":"holding","storeProductId":"pro","earnedAt":"e","isFirstPayment":true,)"
    R"("commissionAmountCents":1250,"holdingUntil":"h"})";

TEST(EarningRows, ChosenByKindAndExactInCents)
{
    const auto row = decode<AffiliateEarningRow>(affiliateParsed(commission));
    const auto& held = std::get<AffiliateCommissionRow>(row.value);
    EXPECT_EQ(held.commissionAmountCents, 1250);
    EXPECT_FALSE(held.refundedAt);
    EXPECT_EQ(affiliateEncoded(row), commission); // no wrapper, no absent keys

    auto replaced = [](std::string from, std::string to) {
        auto text = commission;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    EXPECT_EQ(std::get<AffiliateCommissionRow>(decode<AffiliateEarningRow>(affiliateParsed(replaced("1250", "-1250"))).value)
                  .commissionAmountCents,
              -1250);
    EXPECT_EQ(std::get<AffiliateCommissionRow>(
                  decode<AffiliateEarningRow>(affiliateParsed(replaced("1250", "9223372036854775807"))).value)
                  .commissionAmountCents,
              INT64_MAX);
    // An extra key is dropped.
    EXPECT_EQ(decode<AffiliateEarningRow>(affiliateParsed(replaced(R"("id":"r1")", R"("id":"r1","note":"x")"))), row);
    const std::string refused[] = {
        replaced("1250", "12.5"),
        replaced("1250", "9223372036854775808"),
        replaced(R"("kind":"commission")", R"("kind":"Commission")"),
        replaced(R"("kind":"commission")", R"("kind":"bonus")"),
        replaced(R"("state":"holding")", R"("state":"pending")"),
        replaced(R"(,"holdingUntil":"h")", ""),
    };
    for (const auto& text : refused)
        EXPECT_THROW(decode<AffiliateEarningRow>(affiliateParsed(text)), DecodingError) << text;

    const char* clawback = R"({"kind":"clawback","id":"r1","state":"ready","storeProductId":"pro","refundedAt":"r","clawbackAmountCents":450})";
    const auto other = decode<AffiliateEarningRow>(affiliateParsed(clawback));
    EXPECT_NE(other, row); // the same id in another kind
    EXPECT_THROW(decode<AffiliateClawbackRow>(affiliateParsed(R"({"kind":"clawback","id":"r1","state":"ready","storeProductId":"p","clawbackAmountCents":1})")),
                 DecodingError);
}

TEST(PagesAndCursors, CursorsAreClosedEverywhere)
{
    EXPECT_EQ(affiliateEncoded(AffiliateEarningsRequest{.state = AffiliateEarningsRequest::StatePayload::ready}), R"({"state":"ready"})");
    EXPECT_EQ(affiliateEncoded(AffiliatePayoutsRequest{}), "{}");
    EXPECT_EQ(affiliateEncoded(AffiliatePayoutsRequest{.cursor = AffiliatePayoutsCursor{.at = "2025-03-01T00:00:00.5Z", .id = "p"}}),
              R"({"cursor":{"at":"2025-03-01T00:00:00.5Z","id":"p"}})");
    EXPECT_THROW(decode<AffiliatePayoutsRequest>(affiliateParsed(R"({"cursor":null,"limit":20})")), DataCorruptedError);
    EXPECT_THROW(decode<AffiliateEarningsRequest>(affiliateParsed(R"({"state":"ready","page":2})")), DataCorruptedError);

    const auto empty = decode<AffiliateEarningsPage>(affiliateParsed(R"({"earnings":[],"next":null,"total":0})"));
    EXPECT_TRUE(empty.earnings.empty());
    EXPECT_FALSE(empty.next);
    EXPECT_EQ(empty, decode<AffiliateEarningsPage>(affiliateParsed(R"({"earnings":[]})")));
    EXPECT_THROW(decode<AffiliateEarningsPage>(affiliateParsed(R"({"next":null})")), DecodingError);
    EXPECT_THROW(decode<AffiliateEarningsPage>(affiliateParsed(R"({"earnings":[],"next":{"at":"a","id":"i","x":1}})")),
                 DataCorruptedError);
    EXPECT_THROW(decode<AffiliatePayoutsPage>(affiliateParsed(R"({"payouts":null})")), DecodingError);
    EXPECT_THROW(decode<AffiliatePayoutsPage>(affiliateParsed(R"({"payouts":[],"next":{"at":"a"}})")), DecodingError);

    const auto payout = decode<AffiliatePayout>(affiliateParsed(R"({"id":"p","amountCents":2500,"createdAt":"c","currency":"usd"})"));
    EXPECT_EQ(affiliateEncoded(payout), R"({"id":"p","amountCents":2500,"createdAt":"c"})");
    auto paid = payout;
    paid.paidOutAt = "d";
    EXPECT_NE(paid, payout);
    EXPECT_THROW(decode<AffiliatePayout>(affiliateParsed(R"({"id":"p","amountCents":25.5,"createdAt":"c"})")), DecodingError);
}

TEST(SummarySchemas, LenientAnswersClosedRequests)
{
    EXPECT_EQ(affiliateEncoded(AffiliateSummaryRequest{}), "{}");
    EXPECT_EQ(affiliateEncoded(AffiliateSummaryRequest{.utcOffsetMinutes = -300}), R"({"utcOffsetMinutes":-300})");
    EXPECT_THROW(decode<AffiliateSummaryRequest>(affiliateParsed(R"({"utcOffsetMinutes":1,"x":1})")), DataCorruptedError);
    EXPECT_EQ(affiliateEncoded(AffiliateCodeRequest{.code = ""}), R"({"code":""})");
    EXPECT_FALSE(decode<AffiliateCodeRequest>(affiliateParsed(R"({"code":"c","utcOffsetMinutes":null})")).utcOffsetMinutes);
    EXPECT_THROW(decode<AffiliateCodeRequest>(affiliateParsed(R"({"code":null})")), DecodingError);
    EXPECT_THROW(decode<AffiliateCodeRequest>(affiliateParsed(R"({"code":"c","note":"n"})")), DataCorruptedError);

    const std::string base =
        R"({"code":null,"minimumPayoutAmountCents":5000,"holdingDays":30,"referredFirstMonthBonusPercent":20,)"
        R"("totals":{"earnedCents":1,"readyCents":2,"holdingCents":3,"paidCents":4,"x":1},)"
        R"("counts":{"signups":0,"subscribed":0,"waitlist":0},"bank":{"state":"verifying"},)"
        R"("latest":[{"kind":"signups","day":"d","code":"C","count":2,"x":1}],"scripts":[],"extra":{}})";
    const auto summary = decode<AffiliateSummary>(affiliateParsed(base));
    EXPECT_FALSE(summary.code);
    EXPECT_FALSE(summary.bank->bankName);
    EXPECT_TRUE(std::holds_alternative<AffiliateSignupsActivity>(summary.latest[0].value));
    EXPECT_EQ(affiliateEncoded(summary),
              R"({"minimumPayoutAmountCents":5000,"holdingDays":30,"referredFirstMonthBonusPercent":20,)"
              R"("totals":{"earnedCents":1,"readyCents":2,"holdingCents":3,"paidCents":4},)"
              R"("counts":{"signups":0,"subscribed":0,"waitlist":0},"bank":{"state":"verifying"},)"
              R"("latest":[{"kind":"signups","day":"d","code":"C","count":2}],"scripts":[]})");

    auto replaced = [&](std::string from, std::string to) {
        auto text = base;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    const std::string refused[] = {
        replaced(R"("bank":{"state":"verifying"})", R"("bank":{"state":"linked"})"),
        replaced(R"(,"scripts":[])", ""),
        replaced(R"("kind":"signups")", R"("kind":"Signups")"),
        replaced(R"("readyCents":2)", R"("readyCents":12.5)"),
        replaced(R"("holdingDays":30)", R"("holdingDays":null)"),
    };
    for (const auto& text : refused)
        EXPECT_THROW(decode<AffiliateSummary>(affiliateParsed(text)), DecodingError) << text;

    EXPECT_EQ(affiliateEncoded(AffiliateScriptUseRequest{.scriptId = "s", .action = AffiliateScriptUseRequest::ActionPayload::copy}),
              R"({"scriptId":"s","action":"copy"})");
    for (const char* text : {R"({"scriptId":"s","action":"Copy"})", R"({"scriptId":"s","action":"share"})",
                             R"({"scriptId":"s","action":"copy","x":1})"})
        EXPECT_THROW(decode<AffiliateScriptUseRequest>(affiliateParsed(text)), DecodingError) << text;
    EXPECT_THROW(decode<AffiliateBankLink>(affiliateParsed(R"({"url":null})")), DecodingError);
    EXPECT_EQ(decode<AffiliateBankLink>(affiliateParsed(R"({"url":"not a url","expires":1})")).url, "not a url");
}

} // namespace
