/*
 * Decodes literal JSON texts into the common, session, sign-in, push, deletion and bootstrap
 * schemas and compares what encode writes with exact text. Comparing text means that key order and
 * escaping count as well as values. The expected exception tells the cause of a refusal:
 * DataCorruptedError for a foreign key in a closed schema or an unknown enumeration text,
 * DecodingError for a missing or wrongly typed value. Since DataCorruptedError is a DecodingError,
 * a check for the latter accepts both.
 */
#include "service-contract/PelloraAPIContract/Components.h"

#include <gtest/gtest.h>

namespace {

using namespace PelloraAPIContract::Components::Schemas;
using SchemaCoding::DataCorruptedError;
using SchemaCoding::decode;
using SchemaCoding::encode;
using json::DecodingError;

json::Json schemaParsed(const char* text)
{
    return json::parse(text);
}

// Gives the dumped text rather than a JSON value, so a change in the order in which a schema
// writes its fields breaks the comparisons that use it.
template <typename T>
std::string schemaEncoded(const T& value)
{
    return json::dump(encode(value));
}

TEST(APIErrorEnvelope, ReadsLenientlyAndWritesNoNulls)
{
    const auto onlyCode = decode<APIError>(schemaParsed(R"({"error":{"code":"daily_limit"}})"));
    EXPECT_EQ(onlyCode.error.code, "daily_limit");
    EXPECT_FALSE(onlyCode.error.resetsAt);
    EXPECT_EQ(schemaEncoded(onlyCode), R"({"error":{"code":"daily_limit"}})");

    // A null resetsAt reads as not set, the same as leaving the key out.
    EXPECT_FALSE(decode<APIError>(schemaParsed(R"({"error":{"code":"x","resetsAt":null}})")).error.resetsAt);
    // Foreign keys are ignored at both levels, message inside error and trace beside it, and
    // neither is written back.
    const auto extra = decode<APIError>(schemaParsed(R"({"error":{"code":"x","message":"m","resetsAt":"2024-01-01T00:00:00Z"},"trace":1})"));
    EXPECT_EQ(extra.error.resetsAt, QString("2024-01-01T00:00:00Z"));
    EXPECT_EQ(schemaEncoded(extra), R"({"error":{"code":"x","resetsAt":"2024-01-01T00:00:00Z"}})");

    // A code this client does not know still reads.
    EXPECT_EQ(decode<APIError>(schemaParsed(R"({"error":{"code":"brand_new"}})")).error.code, "brand_new");
    // The four texts cover code missing, code as a number, error as a string instead of an object,
    // and error missing.
    for (const char* text : {R"({"error":{}})", R"({"error":{"code":7}})", R"({"error":"daily_limit"})", R"({})"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(decode<APIError>(schemaParsed(text)), DecodingError);
    }
}

TEST(APIErrorCodes, WireTextsRoundTripExactly)
{
    constexpr auto cases = SchemaCoding::allCases<APIErrorCode>();
    // The count and the first and last texts pin the list, so adding, removing or moving a case at
    // either end means updating these lines too.
    EXPECT_EQ(cases.size(), 96u);
    EXPECT_EQ(SchemaCoding::rawValue(cases.front()), "invalid_body");
    EXPECT_EQ(SchemaCoding::rawValue(cases.back()), "bootstrap_not_configured");
    // Goes from case to text and back. If two cases shared a text, caseFor could return only one
    // of them and the other would fail here.
    for (const auto code : cases)
        EXPECT_EQ(SchemaCoding::caseFor<APIErrorCode>(SchemaCoding::rawValue(code)), code);
    EXPECT_EQ(SchemaCoding::rawValue(APIErrorCode::webSignInNotConfigured), "web_sign_in_not_configured");
    EXPECT_EQ(SchemaCoding::caseFor<APIErrorCode>(std::string_view("daily_limit")), APIErrorCode::dailyLimit);
    EXPECT_EQ(SchemaCoding::caseFor<APIErrorCode>(std::string_view("spending_paused")), APIErrorCode::spendingPaused);
    // caseFor answers an unknown text with an empty result and matches case exactly, so
    // Daily_Limit is not daily_limit.
    for (const char* text : {"Daily_Limit", "DAILY_LIMIT", "", "not_a_code"})
        EXPECT_FALSE(SchemaCoding::caseFor<APIErrorCode>(std::string_view(text))) << text;
    // Decoding the enumeration throws where caseFor returns empty. The envelope above can still
    // carry unknown codes because its code field is plain text and not this enumeration.
    EXPECT_THROW(decode<APIErrorCode>(json::Json("nope")), DataCorruptedError);
}

TEST(CommonSchemas, OpenAndClosedAsTheContractSays)
{
    EXPECT_TRUE(decode<Health>(schemaParsed(R"({"ok":true,"version":"1"})")).ok);
    EXPECT_THROW(decode<Health>(schemaParsed(R"({"ok":"true"})")), DecodingError);
    EXPECT_TRUE(decode<OkResult>(schemaParsed(R"({"ok":true,"x":1})")).ok);

    EXPECT_NO_THROW(decode<Empty>(schemaParsed("{}")));
    // The key alone breaks the rule: a null value does not make a foreign key count as absent.
    EXPECT_THROW(decode<Empty>(schemaParsed(R"({"a":null})")), DataCorruptedError);
    EXPECT_THROW(decode<Empty>(schemaParsed("[]")), DecodingError);
    EXPECT_EQ(schemaEncoded(Empty{}), "{}");

    // createdAt stays text. The six fraction digits and the +00:00 offset must come back
    // unchanged, which a detour through a date type could alter.
    const char* cursorText = R"({"createdAt":"2024-03-05T14:07:09.123456+00:00","id":"c"})";
    const auto cursor = decode<PageCursor>(schemaParsed(cursorText));
    EXPECT_EQ(schemaEncoded(cursor), R"({"createdAt":"2024-03-05T14:07:09.123456+00:00","id":"c"})");
    EXPECT_THROW(decode<PageCursor>(schemaParsed(R"({"createdAt":"c","id":"i","page":1})")), DataCorruptedError);
    EXPECT_THROW(decode<PageCursor>(schemaParsed(R"({"createdAt":"c"})")), DecodingError);
}

TEST(SessionSchemas, RequestBodiesAreClosedAnswersAreOpen)
{
    EXPECT_EQ(schemaEncoded(Impersonate{.accountId = "A"}), R"({"accountId":"A"})");
    EXPECT_THROW(decode<Impersonate>(schemaParsed(R"({"accountId":"A","x":1})")), DataCorruptedError);
    EXPECT_THROW(decode<IdRequest>(schemaParsed(R"({"id":"A","x":1})")), DataCorruptedError);

    // The answer ignores x, whereas the two request bodies above refuse the same key.
    const auto session = decode<Session>(schemaParsed(R"({"token":"t","expiresAt":"2025-01-01T00:00:00Z","x":1})"));
    EXPECT_EQ(schemaEncoded(session), R"({"token":"t","expiresAt":"2025-01-01T00:00:00Z"})");
    EXPECT_THROW(decode<Session>(schemaParsed(R"({"token":"t"})")), DecodingError);
    EXPECT_THROW(decode<Session>(schemaParsed(R"({"token":"t","expiresAt":5})")), DecodingError);
}

TEST(SignInSchemas, GivenNameAndTicketRules)
{
    EXPECT_EQ(schemaEncoded(SignInWithApple{.identityToken = "id", .nonce = "n"}), R"({"identityToken":"id","nonce":"n"})");
    const auto noName = decode<SignInWithApple>(schemaParsed(R"({"identityToken":"id","nonce":"n","givenName":null})"));
    EXPECT_FALSE(noName.givenName);
    // A null givenName was accepted just before, so the refusal here can only come from x.
    EXPECT_THROW(decode<SignInWithApple>(schemaParsed(R"({"identityToken":"id","nonce":"n","givenName":null,"x":1})")),
                 DataCorruptedError);
    // The verifier is missing; all three ticket texts are required.
    EXPECT_THROW(decode<AppleTicket>(schemaParsed(R"({"ticket":"t","nonce":"n"})")), DecodingError);

    const char* signedIn = R"({"session":{"token":"t","expiresAt":"e"},"account":{"id":"a","createdAt":"c","admin":false,"firstName":"Ann","onboarded":true,"visualSearchOnUpload":false},"extra":1})";
    const auto value = decode<SignedIn>(schemaParsed(signedIn));
    EXPECT_EQ(value.account.firstName, QString("Ann"));
    // Only the outer object is checked for the dropped key; session and account are read by their
    // own nested schemas.
    EXPECT_FALSE(encode(value).contains("extra"));
    EXPECT_THROW(decode<SignedIn>(schemaParsed(R"({"session":{"token":"t","expiresAt":"e"}})")), DecodingError);
}

TEST(PushAndDeletionSchemas, ExactlyTheKeysGiven)
{
    // A sandbox of false is still written. It is a required value, and the next line shows that a
    // body without it does not read.
    EXPECT_EQ(schemaEncoded(PushDevice{.token = "ab01", .sandbox = false}), R"({"token":"ab01","sandbox":false})");
    EXPECT_THROW(decode<PushDevice>(schemaParsed(R"({"token":"ab01"})")), DecodingError);

    EXPECT_EQ(schemaEncoded(DeleteAccount{.authorizationCode = QString("code")}), R"({"authorizationCode":"code"})");
    EXPECT_EQ(schemaEncoded(DeleteAccount{.appleTicket = AppleTicket{.ticket = "t", .verifier = "v", .nonce = "n"}}),
              R"({"appleTicket":{"ticket":"t","verifier":"v","nonce":"n"}})");
    // Both ways of confirming are optional, so a request with neither is the empty object, and
    // that object reads back as an equal value.
    EXPECT_EQ(schemaEncoded(DeleteAccount{}), "{}");
    EXPECT_EQ(decode<DeleteAccount>(schemaParsed("{}")), DeleteAccount{});
    EXPECT_THROW(decode<DeleteAccount>(schemaParsed(R"({"x":1})")), DataCorruptedError);
    // The nested ticket stays closed inside the request: its x is refused although the outer
    // object has no foreign key.
    EXPECT_THROW(decode<DeleteAccount>(schemaParsed(R"({"appleTicket":{"ticket":"t","verifier":"v","nonce":"n","x":1}})")),
                 DataCorruptedError);
}

TEST(BootstrapSchemas, UpgradePolicyNeedsItsStoreLink)
{
    EXPECT_FALSE(decode<Bootstrap>(schemaParsed("{}")).upgrade);
    EXPECT_FALSE(decode<Bootstrap>(schemaParsed(R"({"upgrade":null})")).upgrade);
    // Foreign keys are ignored both in the answer and in the policy, and the store link alone is
    // enough for a policy.
    const auto only = decode<Bootstrap>(schemaParsed(R"({"upgrade":{"appStoreUrl":"https://apps.example/x","y":1},"z":2})"));
    ASSERT_TRUE(only.upgrade);
    EXPECT_FALSE(only.upgrade->minimumVersion);
    // The writer escapes each slash as \/, so the expected text must contain the backslashes
    // although the value read above has none.
    EXPECT_EQ(schemaEncoded(only), R"({"upgrade":{"appStoreUrl":"https:\/\/apps.example\/x"}})");
    // A policy without its link fails the whole answer; it does not fall back to an empty upgrade.
    EXPECT_THROW(decode<Bootstrap>(schemaParsed(R"({"upgrade":{"minimumVersion":"1.0","latestVersion":"2.0"}})")), DecodingError);
    EXPECT_EQ(schemaEncoded(Bootstrap{}), "{}");

    // The keys are available at compile time by position, so these two checks also fix the place
    // of minimumVersion and appStoreUrl in the list.
    constexpr auto keys = SchemaCoding::codingKeys<UpgradePolicy>();
    EXPECT_EQ(keys[0], "minimumVersion");
    EXPECT_EQ(keys[2], "appStoreUrl");
}

} // namespace
