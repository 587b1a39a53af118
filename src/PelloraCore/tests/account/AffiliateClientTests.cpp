// The affiliate client over the whole road to the stand-in: requests as the service
// reads them, every answer as the caller sees it, paging with the cursor, and money as
// exact integer cents.

#include "PelloraCore/account/AffiliateClient.h"
#include "PelloraCore/tests/LoopbackAPI.h"

#include <QTimeZone>

namespace {

using namespace PelloraCore;
using PelloraCore::testing::LoopbackAPI;
using RUZadedaDUR::APIFailure;
using PelloraAPIContract::Testing::CannedAnswer;
using PelloraAPIContract::Testing::ServiceStandIn;
namespace Schemas = PelloraAPIContract::Components::Schemas;
using State = Schemas::AffiliateEarningsRequest::StatePayload;

// A summary as the service writes it; `code` is spliced in (or left out).
std::string summaryJSON(const std::string& codeMember, const std::string& ready = "1250", const std::string& holding = "300")
{
    return "{" + codeMember + R"("minimumPayoutAmountCents":5000,"holdingDays":30,"referredFirstMonthBonusPercent":20,)"
           R"("nextPayoutDate":"2025-04-01","totals":{"earnedCents":99999,"readyCents":)" + ready
           + R"(,"holdingCents":)" + holding
           + R"(,"paidCents":77777,"lastPaidAt":"2025-03-01T00:00:00Z","future":true},)"
             R"("counts":{"signups":12,"subscribed":3,"waitlist":0},"bank":{"state":"verifying"},)"
             R"("latest":[{"kind":"signups","day":"2025-03-02","code":"MAYA","count":2},)"
             R"({"kind":"commission","id":"e1","state":"holding","storeProductId":"pro.monthly","earnedAt":"2025-03-01T10:00:00Z",)"
             R"("isFirstPayment":true,"commissionAmountCents":450,"holdingUntil":"2025-03-31T10:00:00Z"}],)"
             R"("scripts":[{"id":"s1","title":"Hook","category":"Launch","script":"Say it","tip":"Smile","isPick":true,"seconds":20,"createdAt":"2025-01-01"}]})";
}

class AffiliateClientTest : public LoopbackAPI {
protected:
    // A fixed zone and instant, so the offset in the body is known.
    LiveAffiliateClient affiliate(QTimeZone zone = QTimeZone(20700))
    {
        return LiveAffiliateClient(client(), std::move(zone),
                                   [] { return QDateTime(QDate(2025, 1, 15), QTime(12, 0), Qt::UTC); });
    }
};

TEST_F(AffiliateClientTest, SummaryAnswers)
{
    struct Case {
        const char* name;
        CannedAnswer answer;
        std::optional<QString> code; // of the Affiliate, when one comes back
        std::optional<APIFailure> failure;
    };
    const std::vector<Case> cases = {
        {"with a code", {.body = summaryJSON(R"("code":"MAYA",)")}, QString("MAYA"), std::nullopt},
        {"an empty code still counts", {.body = summaryJSON(R"("code":"",)")}, QString(""), std::nullopt},
        {"no code yet", {.body = summaryJSON("")}, std::nullopt, std::nullopt},
        {"null code", {.body = summaryJSON(R"("code":null,)")}, std::nullopt, std::nullopt},
        {"500 with an unreadable reset time",
         {.status = 500, .body = ServiceStandIn::errorEnvelope("affiliates_not_configured", "soon")},
         std::nullopt, APIFailure::server(500, QString("affiliates_not_configured"))},
        {"404", {.status = 404, .body = ServiceStandIn::errorEnvelope("affiliate_not_found")}, std::nullopt,
         APIFailure::server(404, QString("affiliate_not_found"))},
        {"an activity kind in the wrong case",
         {.body = R"({"minimumPayoutAmountCents":1,"holdingDays":1,"referredFirstMonthBonusPercent":1,"totals":{"earnedCents":0,"readyCents":0,"holdingCents":0,"paidCents":0},"counts":{"signups":0,"subscribed":0,"waitlist":0},"latest":[{"kind":"Signups","day":"d","code":"c","count":1}],"scripts":[]})"},
         std::nullopt, APIFailure::invalidResponse()},
        {"cents with a fraction", {.body = summaryJSON("", "12.5")}, std::nullopt, APIFailure::invalidResponse()},
        {"an HTML page", {.body = "<html></html>", .contentType = "text/html"}, std::nullopt,
         APIFailure::invalidResponse()},
    };
    auto live = affiliate();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        service.answer("getAffiliateSummary", c.answer);
        if (c.failure) {
            EXPECT_EQ(failureOf([&] { return live.summary(); }), *c.failure);
            continue;
        }
        const auto result = run([&] { return live.summary(); });
        ASSERT_EQ(result.has_value(), c.code.has_value());
        if (result) {
            EXPECT_EQ(result->code(), *c.code);
            EXPECT_EQ(result->summary().code, c.code);
            EXPECT_EQ(result->referredFirstMonthBonusPercent(), 20);
            ASSERT_EQ(result->scripts().size(), 1u);
            EXPECT_EQ(result->summary().bank->state, Schemas::AffiliateBank::StatePayload::verifying);
            ASSERT_EQ(result->summary().latest.size(), 2u);
            EXPECT_EQ(std::get<Schemas::AffiliateCommissionRow>(result->summary().latest[1].value).commissionAmountCents,
                      450);
        }
    }
    // Every summary request carried the offset and nothing else.
    for (const auto& request : service.requests("getAffiliateSummary"))
        EXPECT_EQ(request.body, R"({"utcOffsetMinutes":345})");
}

TEST_F(AffiliateClientTest, UTCOffsetInMinutesEastOfUTC)
{
    struct Case {
        QTimeZone zone;
        QDateTime at;
        std::int64_t minutes;
    };
    const QDateTime winter(QDate(2025, 1, 15), QTime(12, 0), Qt::UTC);
    const QDateTime summer(QDate(2025, 7, 15), QTime(12, 0), Qt::UTC);
    const Case cases[] = {
        {QTimeZone("Asia/Kathmandu"), winter, 345},
        {QTimeZone("America/St_Johns"), winter, -210},
        {QTimeZone("America/St_Johns"), summer, -150}, // daylight saving applied
        {QTimeZone("Asia/Kolkata"), summer, 330},
        {QTimeZone(-5 * 3600), winter, -300},
        {QTimeZone(-(3600 + 59)), winter, -60}, // truncated toward zero, not floored
        {QTimeZone::utc(), summer, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zone.id().toStdString());
        ASSERT_TRUE(c.zone.isValid());
        EXPECT_EQ(LiveAffiliateClient::utcOffsetMinutes(c.zone, c.at), c.minutes);
    }
}

TEST_F(AffiliateClientTest, UnpaidIsReadyPlusHoldingInExactCents)
{
    auto live = affiliate();
    service.answer("getAffiliateSummary", CannedAnswer{.body = summaryJSON("")});
    EXPECT_EQ(run([&] { return live.unpaidEarningsCents(); }), 1550); // paid and earned not counted

    // Beyond a double's exact integers: the sum stays exact.
    const std::int64_t big = 9'007'199'254'740'993;
    service.answer("getAffiliateSummary", CannedAnswer{.body = summaryJSON(R"("code":"X",)", std::to_string(big), "2")});
    EXPECT_EQ(run([&] { return live.unpaidEarningsCents(); }), big + 2);

    service.answerError("getAffiliateSummary", 503, "stripe_unavailable");
    EXPECT_EQ(failureOf([&] { return live.unpaidEarningsCents(); }), APIFailure::server(503, QString("stripe_unavailable")));
}

TEST_F(AffiliateClientTest, CreateCodeAnswers)
{
    auto live = affiliate(QTimeZone(-5 * 3600));
    const QDateTime resets = QDateTime(QDate(2025, 3, 6), QTime(0, 0), Qt::UTC);
    struct Case {
        const char* name;
        CannedAnswer answer;
        std::optional<APIFailure> failure;
    };
    const std::vector<Case> cases = {
        {"granted in the service's form", {.body = summaryJSON(R"("code":"MAYA7",)")}, std::nullopt},
        {"200 without a code", {.body = summaryJSON("")}, APIFailure::invalidResponse()},
        {"200 with an envelope", {.body = ServiceStandIn::errorEnvelope("x")}, APIFailure::invalidResponse()},
        {"400", {.status = 400, .body = ServiceStandIn::errorEnvelope("invalid_referral_code")},
         APIFailure::server(400, QString("invalid_referral_code"))},
        {"409 taken", {.status = 409, .body = ServiceStandIn::errorEnvelope("referral_code_taken")},
         APIFailure::server(409, QString("referral_code_taken"))},
        {"409 owner has one", {.status = 409, .body = ServiceStandIn::errorEnvelope("referral_owner_has_code")},
         APIFailure::server(409, QString("referral_owner_has_code"))},
        {"429, Retry-After unused",
         {.status = 429, .body = ServiceStandIn::errorEnvelope("rate_limited", "2025-03-06T00:00:00Z"),
          .headers = {{"Retry-After", "30"}}},
         APIFailure::server(429, QString("rate_limited"), resets)},
        {"201 with an envelope", {.status = 201, .body = ServiceStandIn::errorEnvelope("odd")},
         APIFailure::server(201, QString("odd"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        service.answer("createAffiliateCode", c.answer);
        if (c.failure) {
            EXPECT_EQ(failureOf([&] { return live.createCode(" maya7"); }), *c.failure);
            continue;
        }
        const auto granted = run([&] { return live.createCode(" maya7"); });
        EXPECT_EQ(granted.code(), "MAYA7");
        EXPECT_EQ(granted.summary().counts.signups, 12);
    }
    // The code as typed, not trimmed, with the offset.
    EXPECT_EQ(service.requests("createAffiliateCode").back().body, R"({"code":" maya7","utcOffsetMinutes":-300})");
}

TEST_F(AffiliateClientTest, EarningsPagesFollowTheCursorToTheEnd)
{
    // Three pages: the second is empty but still has a next cursor.
    service.answerWith("listAffiliateEarnings", [](const PelloraAPIContract::Testing::RecordedRequest& request) {
        const auto body = json::parse(request.body);
        const std::string at = body.contains("cursor") ? body["cursor"]["at"].get<std::string>() : "";
        if (at.empty())
            return CannedAnswer{.body = R"({"earnings":[)"
                                        R"({"kind":"commission","id":"e1","state":"paid","storeProductId":"p","earnedAt":"t","isFirstPayment":false,"commissionAmountCents":9007199254740993,"holdingUntil":"h","paidOutAt":"x","note":"dropped"},)"
                                        R"({"kind":"clawback","id":"e1","state":"paid","storeProductId":"p","refundedAt":"r","clawbackAmountCents":-450}],)"
                                        R"("next":{"at":"2025-03-01T00:00:00.123456Z","id":"e1"}})"};
        if (at == "2025-03-01T00:00:00.123456Z")
            return CannedAnswer{.body = R"({"earnings":[],"next":{"at":"2","id":"e2"},"total":3})"};
        return CannedAnswer{.body = R"({"earnings":[{"kind":"commission","id":"e3","state":"paid","storeProductId":"p","earnedAt":"t","isFirstPayment":true,"commissionAmountCents":1250,"holdingUntil":"h"}],"next":null})"};
    });
    auto live = affiliate();
    std::vector<Schemas::AffiliateEarningRow> rows;
    std::optional<Schemas::AffiliateEarningsCursor> cursor;
    int pages = 0;
    do {
        const auto page = run([&] { return live.earnings(State::paid, cursor); });
        rows.insert(rows.end(), page.earnings.begin(), page.earnings.end());
        cursor = page.next;
        ASSERT_LT(++pages, 10);
    } while (cursor);
    EXPECT_EQ(pages, 3);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(std::get<Schemas::AffiliateCommissionRow>(rows[0].value).commissionAmountCents, 9'007'199'254'740'993);
    EXPECT_EQ(std::get<Schemas::AffiliateClawbackRow>(rows[1].value).clawbackAmountCents, -450);
    EXPECT_NE(rows[0], rows[1]); // same id, different kinds

    const auto requests = service.requests("listAffiliateEarnings");
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].body, R"({"state":"paid"})");
    EXPECT_EQ(requests[1].body, R"({"state":"paid","cursor":{"at":"2025-03-01T00:00:00.123456Z","id":"e1"}})");
    EXPECT_EQ(requests[2].body, R"({"state":"paid","cursor":{"at":"2","id":"e2"}})");
}

TEST_F(AffiliateClientTest, EarningsAndPayoutsFailures)
{
    auto live = affiliate();
    struct Case {
        const char* name;
        CannedAnswer answer;
        APIFailure failure;
    };
    const Case cases[] = {
        {"404", {.status = 404, .body = ServiceStandIn::errorEnvelope("affiliate_not_found")},
         APIFailure::server(404, QString("affiliate_not_found"))},
        {"500", {.status = 500, .body = ServiceStandIn::errorEnvelope("database_unavailable")},
         APIFailure::server(500, QString("database_unavailable"))},
        {"429 is a default answer", {.status = 429, .body = ServiceStandIn::errorEnvelope("rate_limited")},
         APIFailure::server(429, QString("rate_limited"))},
        {"204 without a body", {.status = 204, .contentType = ""}, APIFailure::invalidResponse()},
        {"a cursor with an extra key", {.body = R"({"earnings":[],"payouts":[],"next":{"at":"a","id":"i","page":2}})"},
         APIFailure::invalidResponse()},
        {"a list missing", {.body = R"({"next":null})"}, APIFailure::invalidResponse()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        service.answer("listAffiliateEarnings", c.answer);
        service.answer("listAffiliatePayouts", c.answer);
        EXPECT_EQ(failureOf([&] { return live.earnings(State::ready, std::nullopt); }), c.failure);
        EXPECT_EQ(failureOf([&] { return live.payouts(std::nullopt); }), c.failure);
    }
    // A 401 ends the session: signedOut, and nothing is sent again.
    service.answerError("listAffiliatePayouts", 401, "unauthorized");
    const auto before = service.requests("listAffiliatePayouts").size();
    EXPECT_EQ(failureOf([&] { return live.payouts(std::nullopt); }), APIFailure::signedOut());
    EXPECT_EQ(service.requests("listAffiliatePayouts").size(), before + 1);
}

TEST_F(AffiliateClientTest, PayoutsPagesFollowTheCursor)
{
    service.answerWith("listAffiliatePayouts", [](const PelloraAPIContract::Testing::RecordedRequest& request) {
        if (request.body == "{}")
            return CannedAnswer{.body = R"({"payouts":[{"id":"p1","amountCents":2500,"createdAt":"not a date","currency":"usd"},{"id":"p2","amountCents":-10,"createdAt":"c","paidOutAt":null}],"next":{"at":"c","id":"p2"}})"};
        return CannedAnswer{.body = R"({"payouts":[{"id":"p3","amountCents":1,"createdAt":"c","paidOutAt":"d"}]})"};
    });
    auto live = affiliate();
    const auto first = run([&] { return live.payouts(std::nullopt); });
    ASSERT_EQ(first.payouts.size(), 2u);
    EXPECT_EQ(first.payouts[0].amountCents, 2500);
    EXPECT_EQ(first.payouts[0].createdAt, "not a date");
    EXPECT_FALSE(first.payouts[1].paidOutAt);
    ASSERT_TRUE(first.next);
    const auto last = run([&] { return live.payouts(first.next); });
    EXPECT_FALSE(last.next);
    EXPECT_EQ(last.payouts[0].paidOutAt, QString("d"));
    EXPECT_EQ(service.requests("listAffiliatePayouts").back().body, R"({"cursor":{"at":"c","id":"p2"}})");
}

TEST_F(AffiliateClientTest, BankLinkOnlyHTTPS)
{
    auto live = affiliate();
    struct Case {
        const char* url;
        bool accepted;
    };
    const Case cases[] = {
        {"https://connect.stripe.com/setup/e/acct_1/abc", true},
        {"http://connect.stripe.com/setup", false},
        {"not a url at all", false},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        service.answer("linkAffiliateBank", CannedAnswer{.body = json::dump(json::Json{{"url", c.url}, {"expires", 1}})});
        if (c.accepted)
            EXPECT_EQ(run([&] { return live.bankLink(); }), QUrl(c.url));
        else
            EXPECT_EQ(failureOf([&] { return live.bankLink(); }), APIFailure::invalidResponse());
    }
    EXPECT_EQ(service.requests("linkAffiliateBank").back().body, "{}");

    service.answerError("linkAffiliateBank", 409, "affiliate_no_code");
    EXPECT_EQ(failureOf([&] { return live.bankLink(); }), APIFailure::server(409, QString("affiliate_no_code")));
    service.answerError("linkAffiliateBank", 429, "rate_limited", std::nullopt, {{"Retry-After", "30"}});
    EXPECT_EQ(failureOf([&] { return live.bankLink(); }), APIFailure::server(429, QString("rate_limited")));
    service.answer("linkAffiliateBank", CannedAnswer{.body = R"({"url":null})"});
    EXPECT_EQ(failureOf([&] { return live.bankLink(); }), APIFailure::invalidResponse());
}

TEST_F(AffiliateClientTest, ScriptUseSwallowsEveryOutcomeAndSendsOnce)
{
    using Action = Schemas::AffiliateScriptUseRequest::ActionPayload;
    auto live = affiliate();
    const CannedAnswer answers[] = {
        {.body = "{}"},
        {.body = R"({"counted":true})"}, // the empty object is closed: the call fails, quietly
        {.status = 429, .body = ServiceStandIn::errorEnvelope("rate_limited"), .headers = {{"Retry-After", "30"}}},
        {.status = 500, .body = ServiceStandIn::errorEnvelope("database_unavailable")},
    };
    std::size_t sent = 0;
    for (const auto& answer : answers) {
        service.answer("recordAffiliateScriptUse", answer);
        EXPECT_NO_THROW(run([&] { return live.useScript("s1", Action::record); }));
        EXPECT_EQ(service.requests("recordAffiliateScriptUse").size(), ++sent);
    }
    EXPECT_EQ(service.requests("recordAffiliateScriptUse").back().body, R"({"scriptId":"s1","action":"record"})");

    LiveAffiliateClient offline(offlineClient(), QTimeZone::utc());
    EXPECT_NO_THROW(run([&] { return offline.useScript("s1", Action::copy); }));
}

} // namespace
