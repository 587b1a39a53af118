// The account client over the whole road to the stand-in: each operation's request,
// its success, each of its documented refusals and the default answer.

#include "PelloraCore/account/AccountAPI.h"
#include "PelloraCore/tests/LoopbackAPI.h"

namespace {

using namespace PelloraCore;
using PelloraCore::testing::LoopbackAPI;
using RUZadedaDUR::APIFailure;
using PelloraAPIContract::Testing::CannedAnswer;
using PelloraAPIContract::Testing::ServiceStandIn;
namespace Schemas = PelloraAPIContract::Components::Schemas;

const std::string accountJSON =
    R"({"id":"a1","createdAt":"2024-01-01T00:00:00Z","admin":false,"firstName":"Maya","onboarded":false,"visualSearchOnUpload":true,"plan":"pro"})";
const std::string signedInJSON = R"({"session":{"token":"tok","expiresAt":"2025-01-01T00:00:00Z"},"account":)" + accountJSON + "}";

AppleWebTicket webTicket()
{
    return AppleWebTicket{.ticket = "T", .verifier = "V", .nonce = AppleNonce{.raw = "N"}};
}

Schemas::Onboarding answers()
{
    using O = Schemas::Onboarding;
    return O{.ageBand = O::AgeBandPayload::under18, .gender = O::GenderPayload::woman,
             .ugcExperience = O::UgcExperiencePayload::notStarted, .platforms = {O::PlatformsPayloadPayload::trybe},
             .weeklyVideos = O::WeeklyVideosPayload::none, .currentMonthlyIncome = O::CurrentMonthlyIncomePayload::none,
             .targetMonthlyIncome = O::TargetMonthlyIncomePayload::_1kTo3k,
             .discoverySource = O::DiscoverySourcePayload::tiktok};
}

class AccountAPITest : public LoopbackAPI {};

// One operation of the client: how to call it, what a success is, and what it declares.
struct Operation {
    const char* id;
    std::function<runtime::Task<void>(LiveAccountAPI)> call;
    CannedAnswer success;
    std::vector<int> declared; // documented refusal statuses
    bool carriesToken = true;
    std::string sentBody;
};

std::vector<Operation> operations()
{
    const Schemas::ReferralClickClaim claim{.screen = {.width = 1512, .height = 982, .scale = 2},
                                           .timeZone = "Europe/Berlin", .language = "de-DE"};
    return {
        {"signInWithAppleTicket", [](LiveAccountAPI api) -> runtime::Task<void> {
             co_await api.signIn(AppleCredential{.proof = AppleProof::webTicket(webTicket()), .givenName = "Maya"});
         }, {.body = signedInJSON}, {429}, false, R"({"ticket":"T","verifier":"V","nonce":"N"})"},
        {"signInWithApple", [](LiveAccountAPI api) -> runtime::Task<void> {
             co_await api.signIn(AppleCredential{
                 .proof = AppleProof::sheet({.identityToken = "I", .nonce = AppleNonce{.raw = "N"},
                                             .authorizationCode = AppleAuthorizationCode{.value = "C"}}),
                 .givenName = "Maya"});
         }, {.body = signedInJSON}, {429}, false, R"({"identityToken":"I","nonce":"N","givenName":"Maya"})"},
        {"getAccount", [](LiveAccountAPI api) -> runtime::Task<void> { co_await api.read(); },
         {.body = accountJSON}, {}, true, "{}"},
        {"readAccountTraits", [](LiveAccountAPI api) -> runtime::Task<void> { co_await api.readTraits(); },
         {.body = R"({"createdAt":"c","editCount":0,"takeCount":0,"referred":false})"}, {}, true, "{}"},
        {"saveOnboarding", [](LiveAccountAPI api) -> runtime::Task<void> { co_await api.saveOnboarding(answers()); },
         {.body = accountJSON}, {}, true,
         R"({"ageBand":"under_18","gender":"woman","ugcExperience":"not_started","platforms":["trybe"],"weeklyVideos":"none","currentMonthlyIncome":"none","targetMonthlyIncome":"1k_to_3k","discoverySource":"tiktok"})"},
        {"referAccount", [](LiveAccountAPI api) -> runtime::Task<void> { co_await api.refer(" maya 7"); },
         {.status = 204, .contentType = ""}, {404, 429}, true, R"({"code":" maya 7"})"},
        {"claimReferralClick", [claim](LiveAccountAPI api) -> runtime::Task<void> { co_await api.claimReferralClick(claim); },
         {.body = R"({"code":"MAYA"})"}, {429}, true,
         R"({"screen":{"width":1512,"height":982,"scale":2.0},"timeZone":"Europe\/Berlin","language":"de-DE"})"},
        {"signOut", [](LiveAccountAPI api) -> runtime::Task<void> { co_await api.signOut(); },
         {.status = 204, .contentType = ""}, {}, true, "{}"},
        {"setPushDevice", [](LiveAccountAPI api) -> runtime::Task<void> { co_await api.setPushDevice("ab01", true); },
         {.status = 204, .contentType = ""}, {}, true, R"({"token":"ab01","sandbox":true})"},
        {"setVisualSearch", [](LiveAccountAPI api) -> runtime::Task<void> { co_await api.setVisualSearch(false); },
         {.body = accountJSON}, {}, true, R"({"onUpload":false})"},
        {"deleteAccount", [](LiveAccountAPI api) -> runtime::Task<void> {
             co_await api.delete_(AppleDeletionProof{AppleAuthorizationCode{.value = "C"}});
         }, {.status = 204, .contentType = ""}, {409, 429}, true, R"({"authorizationCode":"C"})"},
    };
}

TEST_F(AccountAPITest, EveryOperationEveryAnswer)
{
    const QDateTime resets(QDate(2025, 3, 6), QTime(0, 0), Qt::UTC);
    LiveAccountAPI account(client());
    for (const auto& op : operations()) {
        SCOPED_TRACE(op.id);
        service.answer(op.id, op.success);
        EXPECT_NO_THROW(run([&] { return op.call(account); }));
        const auto request = service.requests(op.id).back();
        EXPECT_EQ(request.body, op.sentBody);
        EXPECT_EQ(request.header("Authorization").has_value(), op.carriesToken);

        std::vector<int> statuses = op.declared;
        statuses.push_back(500);
        for (int status : statuses) {
            SCOPED_TRACE(status);
            service.answerError(op.id, status, "some_new_code", "2025-03-06T00:00:00Z", {{"Retry-After", "30"}});
            EXPECT_EQ(failureOf([&] { return op.call(account); }), APIFailure::server(status, QString("some_new_code"), resets));
        }
        // An unreadable reset time is left out; the code stays.
        service.answerError(op.id, 503, "api_unavailable", "next tuesday");
        EXPECT_EQ(failureOf([&] { return op.call(account); }), APIFailure::server(503, QString("api_unavailable")));

        // A 401: the sign-ins see it; every other operation signs out.
        service.answerError(op.id, 401, "unauthorized");
        EXPECT_EQ(failureOf([&] { return op.call(account); }),
                  op.carriesToken ? APIFailure::signedOut() : APIFailure::server(401, QString("unauthorized")));
        // An error answer without a readable envelope is thrown, not answered.
        service.answer(op.id, CannedAnswer{.status = 500, .body = "<html>", .contentType = "text/html"});
        EXPECT_EQ(failureOf([&] { return op.call(account); }), APIFailure::server(500));
    }

    LiveAccountAPI offline(offlineClient());
    EXPECT_EQ(failureOf([&] { return offline.read(); }), APIFailure::offline());
}

TEST_F(AccountAPITest, WhatEachProofSends)
{
    LiveAccountAPI account(client());
    service.answer("deleteAccount", CannedAnswer{.status = 204, .contentType = ""});
    run([&] { return account.delete_(AppleDeletionProof{webTicket()}); });
    EXPECT_EQ(service.requests("deleteAccount").back().body, R"({"appleTicket":{"ticket":"T","verifier":"V","nonce":"N"}})");

    // A sheet without a given name leaves the key out.
    service.answer("signInWithApple", CannedAnswer{.body = signedInJSON});
    const auto signedIn = run([&] {
        return account.signIn(AppleCredential{.proof = AppleProof::sheet({.identityToken = "I", .nonce = AppleNonce{.raw = "N"}})});
    });
    EXPECT_EQ(service.requests("signInWithApple").back().body, R"({"identityToken":"I","nonce":"N"})");
    EXPECT_EQ(signedIn.session.token, "tok");
    EXPECT_EQ(signedIn.account.firstName, QString("Maya"));

    // The claim's code, absent or null, is no failure.
    for (const char* body : {"{}", R"({"code":null})"}) {
        service.answer("claimReferralClick", CannedAnswer{.body = body});
        EXPECT_FALSE(run([&] { return account.claimReferralClick({}); })) << body;
    }
    // The claim result is closed: an extra key fails the answer.
    service.answer("claimReferralClick", CannedAnswer{.body = R"({"code":"C","clickId":"k"})"});
    EXPECT_EQ(failureOf([&] { return account.claimReferralClick({}); }), APIFailure::invalidResponse());

    service.answer("setVisualSearch", CannedAnswer{.body = accountJSON});
    EXPECT_TRUE(run([&] { return account.setVisualSearch(true); }).visualSearchOnUpload);
}

} // namespace
