// Saving the creator profile over the whole road to the stand-in: the body as JSON with
// the service's value strings, the service's profile returned, refusals as failures.

#include "PelloraCore/tests/LoopbackAPI.h" // beside this file
#include "PelloraCore/account/LiveScriptProfiles.h"

#include <gtest/gtest.h>

namespace {

using PelloraCore::CreatorProfile;
using PelloraCore::LiveScriptProfiles;
using PelloraCore::ScriptAgeBand;
using PelloraCore::ScriptGender;
using PelloraCore::testing::LoopbackAPI;
using PelloraAPIContract::Testing::CannedAnswer;
using RUZadedaDUR::APIFailure;

// Tests set the answer to saveCreatorProfile first, save through the client, then compare both the
// recorded request and the profile handed back.
class LiveProfiles : public LoopbackAPI {
protected:
    std::shared_ptr<LiveScriptProfiles> profiles = std::make_shared<LiveScriptProfiles>(client());

    // Runs one save to its end and returns the service's profile. The lambda copies both the
    // client and the profile, so neither depends on this call's locals.
    CreatorProfile saved(CreatorProfile profile)
    {
        return run([p = profiles, profile] { return p->save(profile); });
    }
};

TEST_F(LiveProfiles, SendsTheServicesStringsAndReturnsWhatTheServiceStored)
{
    // Both values differ from the ones sent below, so a client that returned its own argument
    // would fail.
    service.answer("saveCreatorProfile", CannedAnswer{.body = R"({"ageBand":"55_plus","gender":"prefer_not"})"});
    CreatorProfile profile;
    // The enum names and the service's strings differ in both directions: _2534 leaves as "25_34"
    // and nonBinary as "non_binary", while "55_plus" comes back as _55Plus.
    profile.ageBand = ScriptAgeBand::_2534;
    profile.gender = ScriptGender::nonBinary;
    const auto stored = saved(profile);
    EXPECT_EQ(stored.ageBand, ScriptAgeBand::_55Plus);
    EXPECT_EQ(stored.gender, ScriptGender::preferNot);
    const auto sent = service.requests("saveCreatorProfile").back();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.path, "/v1/scripts/profile");
    EXPECT_EQ(json::parse(sent.body), json::parse(R"({"ageBand":"25_34","gender":"non_binary"})"));

    // Neither value: an empty object, and the answer is still the service's.
    service.answer("saveCreatorProfile", CannedAnswer{.body = R"({"gender":"woman"})"});
    const auto answered = saved(CreatorProfile());
    // Compared as text, so an unset value must leave its key out altogether; a null would fail.
    EXPECT_EQ(service.requests("saveCreatorProfile").back().body, "{}");
    // A key absent from the answer reads as no value, and the gender beside it is still read.
    EXPECT_FALSE(answered.ageBand);
    EXPECT_EQ(answered.gender, ScriptGender::woman);
}

TEST_F(LiveProfiles, FailuresAreAPIFailures)
{
    struct Case {
        int status;
        const char* code;
    };
    // The code reaches the failure unchanged, whatever its text, and all three statuses give the
    // server kind.
    for (const Case& c : {Case{403, "scripts_not_configured"}, Case{500, "broken"}, Case{400, "invalid_request"}}) {
        SCOPED_TRACE(c.status);
        // Every refusal carries a reset time, and here the client keeps it for each status, 403
        // included.
        service.answerError("saveCreatorProfile", c.status, c.code, "2026-03-02T00:00:00Z");
        const auto failure = failureOf([p = profiles] { return p->save(CreatorProfile()); });
        EXPECT_EQ(failure.kind(), APIFailure::Kind::server);
        EXPECT_EQ(failure.status(), c.status);
        EXPECT_EQ(failure.code(), QString(c.code));
        // QDateTime compares moments, so a time read as local instead of UTC would fail wherever
        // the local zone is not UTC.
        EXPECT_EQ(failure.resetsAt(), QDateTime(QDate(2026, 3, 2), QTime(0, 0), Qt::UTC));
    }
    // An answer with a value nobody defined does not read.
    service.answer("saveCreatorProfile", CannedAnswer{.body = R"({"ageBand":"ancient"})"});
    EXPECT_EQ(failureOf([p = profiles] { return p->save(CreatorProfile()); }).kind(), APIFailure::Kind::invalidResponse);
    auto offline = std::make_shared<LiveScriptProfiles>(offlineClient());
    EXPECT_EQ(failureOf([offline] { return offline->save(CreatorProfile()); }).kind(), APIFailure::Kind::offline);
}

} // namespace
