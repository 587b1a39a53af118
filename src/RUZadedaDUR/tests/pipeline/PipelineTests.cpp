// The whole road of a call over real HTTP on loopback: the typed client, the bearer
// middleware, the transport and the stand-in of the service.

#include "RUZadedaDUR/APIFailure.h"
#include "RUZadedaDUR/pipeline/BearerMiddleware.h"
#include "RUZadedaDUR/pipeline/URLSessionTransport.h"
#include "RUZadedaDUR/testing/FixedTokens.h"
#include "platform/http/testing/LoopbackServer.h"
#include "platform/http/testing/RawServer.h"
#include "platform/runtime/testing/RunTask.h"
#include "service-contract/PelloraAPIContract/ContractLimits.h"
#include "service-contract/PelloraAPIContract/OperationGroups.h"
#include "service-contract/PelloraAPIContract/client/Client.h"
#include "service-contract/testing/ServiceStandIn.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using namespace RUZadedaDUR;
using namespace PelloraAPIContract;
namespace Schemas = Components::Schemas;
using Testing::CannedAnswer;
using Testing::ServiceStandIn;
using RUZadedaDUR::testing::FixedTokens;

// Both the transport and the bearer middleware are built with these limits, so a body is held to
// the same numbers whichever of the two meets it first.
RequestBodyLimits contractLimits()
{
    return {ContractLimits::maxJSONBodyBytes, ContractLimits::maxPartBytes, OperationGroups::partUploads(),
            OperationGroups::largeBodies()};
}

// GoogleTest builds a new fixture for each test, so canned answers, recorded requests and token
// counters start afresh and the counts below are exact for one test.
class Pipeline : public ::testing::Test {
protected:
    ServiceStandIn service;
    // Shared with the middleware that client() builds: a test can change `refreshed` between two
    // calls of a client it already has, and read `asked` and `refreshes` afterwards.
    std::shared_ptr<FixedTokens> tokens = std::make_shared<FixedTokens>("t1", "t1");
    std::shared_ptr<http::NetworkSession> session =
        std::make_shared<http::NetworkSession>(http::SessionConfiguration::loopbackTesting());

    std::shared_ptr<Client> client(std::chrono::milliseconds idleTimeout = 60s, QUrl origin = {})
    {
        auto transport = std::make_shared<URLSessionTransport>(session, contractLimits(), idleTimeout);
        auto bearer = std::make_shared<BearerMiddleware>(tokens, OperationGroups::unauthenticated(), contractLimits());
        return std::make_shared<Client>(origin.isEmpty() ? service.origin() : origin, URLSessionTransport::compact(),
                                        transport, std::vector<std::shared_ptr<apiclient::ClientMiddleware>>{bearer});
    }

    // Takes a callable, not a task already made, so the call is made inside runTask.
    template <typename F>
    auto run(F call, runtime::test::CalledFrom where = {})
    {
        return runtime::test::runTask(std::move(call), runtime::test::defaultWait, where);
    }

    // The failure of a call, as a caller maps it.
    template <typename F>
    APIFailure failureOf(F call)
    {
        // The mapping has to happen within the handler, because std::current_exception() is null
        // once the handler is left. An exception of another type is not caught here and fails the
        // test by itself.
        try {
            run(std::move(call));
        } catch (const apiclient::ClientError&) {
            return APIFailure::from(std::current_exception());
        }
        // ADD_FAILURE and not FAIL, which returns without a value and so compiles only in a void
        // function. The value returned next may equal what the test expects; this line is what
        // makes the test fail.
        ADD_FAILURE() << "the call did not fail";
        return APIFailure::invalidResponse();
    }
};

// The code and the time are read back as `error.code` and `error.resetsAt` in the default cases of
// the table below.
const std::string envelope = ServiceStandIn::errorEnvelope("rate_limited", "2024-03-06T00:00:00Z");

TEST_F(Pipeline, StatusContentTypeAndBodyToOutputOrError)
{
    // `ok` is the documented 200, `defaultCase` another status whose body is a readable envelope,
    // and `clientError` a call that throws because its body could not be read as what its status
    // calls for.
    enum class Expect { ok, defaultCase, clientError };
    struct Case {
        const char* name;
        int status;
        std::string contentType;
        std::string body;
        Expect expect;
    };
    // The rows fix what is tolerated: a charset parameter, no content type at all and an unknown
    // key such as `more` all still decode. A status alone does not decide the outcome: 302 with an
    // envelope is an output, 302 without a body throws.
    const Case cases[] = {
        {"200 JSON", 200, "application/json", R"({"ok":true})", Expect::ok},
        {"200 with charset", 200, "application/json; charset=utf-8", R"({"ok":false,"more":1})", Expect::ok},
        {"200 without content type", 200, "", R"({"ok":true})", Expect::ok},
        {"200 missing key", 200, "application/json", R"({})", Expect::clientError},
        {"200 wrong kind", 200, "application/json", R"({"ok":"yes"})", Expect::clientError},
        {"200 empty body", 200, "application/json", "", Expect::clientError},
        {"500 envelope", 500, "application/json", envelope, Expect::defaultCase},
        {"401 envelope", 401, "application/json", envelope, Expect::defaultCase},
        {"503 envelope", 503, "application/json", envelope, Expect::defaultCase},
        {"502 HTML page", 502, "text/html", "<html>bad gateway</html>", Expect::clientError},
        {"404 without envelope", 404, "application/json", R"({"message":"no"})", Expect::clientError},
        {"302 envelope", 302, "application/json", envelope, Expect::defaultCase},
        {"302 without body", 302, "", "", Expect::clientError},
    };
    auto api = client();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each answer replaces the one before. The Location goes with every row, so that a 302 has
        // a target and a client that followed it would send a second request.
        service.answer("getHealth", CannedAnswer{.status = c.status, .body = c.body, .contentType = c.contentType,
                                                 .headers = {{"Location", "/elsewhere"}}});
        // Optional because it is filled inside the try and read after it. The reads are sound only
        // because the handler ends in `continue`.
        std::optional<Operations::GetHealth::Output> output;
        try {
            output = run([api] { return api->getHealth(); });
        } catch (const apiclient::ClientError& error) {
            EXPECT_EQ(c.expect, Expect::clientError) << error.what();
            EXPECT_EQ(error.operationID(), "getHealth");
            continue;
        }
        // ASSERT leaves the test here: a row meant to throw has no expected output to compare
        // with, and would otherwise be checked as a default case.
        ASSERT_NE(c.expect, Expect::clientError);
        if (c.expect == Expect::ok) {
            // The expected value is parsed from the row's own body, so the charset row must yield
            // false; a field that is merely present, or defaults to true, would not pass.
            EXPECT_EQ(output->ok().body.json().ok, json::parse(c.body)["ok"].get<bool>());
        } else {
            EXPECT_EQ(output->default_().statusCode, c.status);
            EXPECT_EQ(output->default_().payload.body.json().error.code, "rate_limited");
            EXPECT_EQ(output->default_().payload.body.json().error.resetsAt, QString("2024-03-06T00:00:00Z"));
            // Reading the wrong case throws; it does not hand back an empty payload.
            EXPECT_THROW((void)output->ok(), apiclient::UnexpectedStatusError);
        }
    }
    // A redirect is never followed: one request per case.
    EXPECT_EQ(service.requests("getHealth").size(), std::size(cases));
    // The count over the whole server also catches a request that is not recorded as getHealth,
    // such as one to /elsewhere. With 13 rows both counts must be 13, so the 401 row is not sent
    // twice either.
    EXPECT_EQ(service.server().requests().size(), std::size(cases));
}

TEST_F(Pipeline, RedirectComesBackAsAServerFailure)
{
    // An empty body cannot be read as an envelope, so the call throws, yet the mapped failure
    // keeps the status: 302 gives server(302), not invalidResponse.
    service.answer("getBootstrap", CannedAnswer{.status = 302, .body = "", .contentType = "",
                                                .headers = {{"Location", "https://elsewhere.example/"}}});
    auto api = client();
    EXPECT_EQ(failureOf([api] { return api->getBootstrap(); }), APIFailure::server(302));
}

TEST_F(Pipeline, RetryAfterPresentAbsentAndMalformed)
{
    struct Case {
        std::vector<std::pair<std::string, std::string>> headers;
        std::optional<std::int64_t> retryAfter;
        bool fails;
    };
    // Only a whole number of seconds is read: "60" gives 60. A missing header gives no value and
    // no failure, but a date or "1.5" fails the whole call, although the error body itself is
    // readable.
    const Case cases[] = {
        {{{"Retry-After", "60"}}, 60, false},
        {{}, std::nullopt, false},
        {{{"Retry-After", "Wed, 21 Oct 2015 07:28:00 GMT"}}, std::nullopt, true},
        {{{"Retry-After", "1.5"}}, std::nullopt, true},
    };
    auto api = client();
    const Schemas::SignInWithApple body{.identityToken = "id", .nonce = "n"};
    for (const auto& c : cases) {
        service.answerError("signInWithApple", 429, "rate_limited", std::nullopt, c.headers);
        if (c.fails) {
            // The call fails; an answer of 300 or more maps to a server failure of its status.
            EXPECT_EQ(failureOf([api, body] { return api->signInWithApple({body}); }), APIFailure::server(429));
            continue;
        }
        const auto output = run([api, body] { return api->signInWithApple({body}); });
        EXPECT_EQ(output.tooManyRequests().headers.retryAfter, c.retryAfter);
        EXPECT_EQ(output.tooManyRequests().body.json().error.code, "rate_limited");
    }
}

TEST_F(Pipeline, SessionOperationsOnTheWire)
{
    auto api = client();
    const char* signedIn = R"({"session":{"token":"new","expiresAt":"2025-01-01T00:00:00Z"},"account":{"id":"a1","createdAt":"c","admin":false,"onboarded":false,"visualSearchOnUpload":true}})";
    // The status is left to CannedAnswer's default, which has to be 200 for ok() below to hold.
    service.answer("signInWithAppleTicket", CannedAnswer{.body = signedIn});
    const auto signIn = run([api] {
        return api->signInWithAppleTicket({Schemas::AppleTicket{.ticket = "t", .verifier = "v", .nonce = "n"}});
    });
    EXPECT_EQ(signIn.ok().body.json().session.token, "new");
    const auto ticketRequest = service.requests("signInWithAppleTicket").back();
    // An exact comparison: it fixes the order of the keys and the compact form without spaces.
    EXPECT_EQ(ticketRequest.body, R"({"ticket":"t","verifier":"v","nonce":"n"})");
    EXPECT_EQ(ticketRequest.header("Content-Type"), "application/json; charset=utf-8");
    EXPECT_EQ(ticketRequest.header("Accept"), "application/json");
    EXPECT_FALSE(ticketRequest.header("Authorization")); // sent without a token
    // The token source was not even consulted, which the missing header alone would not show.
    EXPECT_EQ(tokens->asked, 0);

    // signOut: POST with {} and the bearer token; a 204 reads nothing.
    service.answer("signOut", CannedAnswer{.status = 204, .contentType = ""});
    EXPECT_TRUE(run([api] { return api->signOut({Schemas::Empty{}}); }).is<NoContent>());
    const auto signOutRequest = service.requests("signOut").back();
    EXPECT_EQ(signOutRequest.body, "{}");
    EXPECT_EQ(signOutRequest.header("Authorization"), "Bearer t1");

    // A 200 to an operation that documents only 204 is `default`, and an empty body fails.
    service.answer("signOut", CannedAnswer{.status = 200, .body = ""});
    // The status is below 300, so the failure is invalidResponse; the 302 with an empty body in
    // the redirect test becomes server(302).
    EXPECT_EQ(failureOf([api] { return api->signOut({Schemas::Empty{}}); }), APIFailure::invalidResponse());

    service.answer("setPushDevice", CannedAnswer{.status = 204, .contentType = ""});
    EXPECT_TRUE(run([api] { return api->setPushDevice({Schemas::PushDevice{.token = "ab", .sandbox = false}}); })
                    .is<NoContent>());
    EXPECT_EQ(service.requests("setPushDevice").back().method, "PUT");

    // 409 is a documented answer of deleteAccount, so it arrives as its own typed case,
    // conflict().
    service.answerError("deleteAccount", 409, "apple_reauthentication_required");
    const auto conflict = run([api] { return api->deleteAccount({Schemas::DeleteAccount{}}); });
    EXPECT_EQ(conflict.conflict().body.json().error.code, "apple_reauthentication_required");
    // The fields of DeleteAccount that were not set are left out of the JSON altogether, not
    // written as null.
    EXPECT_EQ(service.requests("deleteAccount").back().body, "{}");

    // The same status as for deleteAccount above, but setPushDevice has no case of its own for it,
    // so it lands in default_() with the number kept.
    service.answerError("setPushDevice", 409, "edit_busy");
    EXPECT_EQ(run([api] { return api->setPushDevice({Schemas::PushDevice{.token = "ab", .sandbox = true}}); })
                  .default_()
                  .statusCode,
              409);

    // 403 and 404 are told apart by the type of the output, so a caller need not look at the
    // status or the error code.
    service.answerError("impersonate", 403, "impersonation_forbidden");
    EXPECT_TRUE(run([api] { return api->impersonate({Schemas::Impersonate{.accountId = "a2"}}); })
                    .is<Operations::Impersonate::Output::Forbidden>());
    service.answerError("impersonate", 404, "account_not_found");
    EXPECT_TRUE(run([api] { return api->impersonate({Schemas::Impersonate{.accountId = "a2"}}); })
                    .is<Operations::Impersonate::Output::NotFound>());
}

// A sign-in body of exactly `size` bytes.
Schemas::SignInWithApple bodyOfSize(qsizetype size)
{
    // The frame is the compact JSON with an empty token, 32 bytes. Each 'x' adds one byte, being
    // ASCII that needs no escape, so a size of 1,048,576 takes a token of 1,048,544 characters. A
    // size below the frame's cannot be met.
    const QByteArray frame = R"({"identityToken":"","nonce":"n"})";
    return Schemas::SignInWithApple{.identityToken = QString(size - frame.size(), u'x'), .nonce = "n"};
}

TEST_F(Pipeline, BodiesAtTheirLimitGoOutOneByteMoreDoesNot)
{
    auto api = client();
    const auto limit = ContractLimits::maxJSONBodyBytes;
    // The 400 is only a sign that the request arrived; its envelope lets the call end in
    // default_() and not in an exception.
    service.answer("signInWithApple", CannedAnswer{.status = 400, .body = envelope});

    // signInWithApple goes without a token: the transport holds it to the limit.
    const auto atLimit = bodyOfSize(limit);
    EXPECT_EQ(run([api, atLimit] { return api->signInWithApple({atLimit}); }).default_().statusCode, 400);
    ASSERT_EQ(service.requests("signInWithApple").size(), 1u);
    // Checks bodyOfSize as well: if its frame no longer matched the encoder's output, the cases at
    // and over the limit would both be off.
    EXPECT_EQ(service.requests("signInWithApple").front().body.size(), static_cast<std::size_t>(limit));

    const auto over = bodyOfSize(limit + 1);
    // Written out because failureOf() returns only the mapped failure, and the cause inside the
    // error is what shows which layer refused.
    try {
        run([api, over] { return api->signInWithApple({over}); });
        FAIL() << "sent";
    } catch (const apiclient::ClientError& error) {
        EXPECT_EQ(error.causeDescription(), "Transport threw an error.");
        // The rethrown cause is caught within EXPECT_THROW. After that the ClientError is the
        // current exception again, so the next line maps the outer error, not the cause.
        EXPECT_THROW(std::rethrow_exception(error.underlyingError()), apiclient::TooManyBytesError);
        EXPECT_EQ(APIFailure::from(std::current_exception()), APIFailure::invalidResponse());
    }
    // Still the one request from the case at the limit: the refusal came before anything was sent.
    EXPECT_EQ(service.requests("signInWithApple").size(), 1u);

    // setPushDevice needs a token: the bearer middleware refuses before asking for one.
    const QByteArray frame = R"({"token":"","sandbox":false})";
    // `sandbox` must stay false to match the frame. "true" is one byte shorter, so the body would
    // come to exactly the limit and be let through.
    const Schemas::PushDevice device{.token = QString(limit + 1 - frame.size(), u'a'), .sandbox = false};
    try {
        run([api, device] { return api->setPushDevice({device}); });
        FAIL() << "sent";
    } catch (const apiclient::ClientError& error) {
        EXPECT_EQ(error.causeDescription(), "Middleware of type BearerMiddleware threw an error.");
    }
    // Holds for the whole test: the two sign-in calls go without a token, and this one was refused
    // first.
    EXPECT_EQ(tokens->asked, 0);
    EXPECT_TRUE(service.requests("setPushDevice").empty());
}

TEST_F(Pipeline, LargeBodyLimitsAtTheTransport)
{
    // "sync" is allowed 5,000,000 bytes (not 5 MiB); "renameEdit" the JSON limit.
    service.answer("sync", CannedAnswer{.status = 204, .contentType = ""});
    service.answer("renameEdit", CannedAnswer{.status = 204, .contentType = ""});
    // The transport is driven directly, without a client or middleware, so nothing but its own
    // check can stop a body.
    auto transport = std::make_shared<URLSessionTransport>(session, contractLimits());
    struct Case {
        // Handed to send() along with the request; the limit goes by this name.
        QString operation;
        QString path;
        qsizetype size;
        bool sent;
    };
    // Each operation is tried at its limit and one byte past it. 1,048,576 is 1024 × 1024, while
    // the figure for "sync" is a round decimal one.
    const Case cases[] = {
        {"sync", "/v1/sync", 5'000'000, true},
        {"sync", "/v1/sync", 5'000'001, false},
        {"renameEdit", "/v1/edits/rename", 1'048'576, true},
        {"renameEdit", "/v1/edits/rename", 1'048'577, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        // The count includes the requests of earlier rows, so each row is judged by the
        // difference: one more if sent, none if refused.
        const auto before = service.server().requestCount();
        apiclient::HTTPRequest request{"POST", {}, {}, c.path, {}};
        const QUrl origin = service.origin();
        auto send = [transport, request, origin, c] {
            return transport->send(request, apiclient::HTTPBody(QByteArray(c.size, ' ')), origin, c.operation);
        };
        if (c.sent) {
            EXPECT_EQ(run(send).response.status, 204);
            EXPECT_EQ(service.server().requestCount(), before + 1);
        } else {
            // The bare error: it is the client that wraps a transport's exception in a
            // ClientError, and there is none here.
            EXPECT_THROW(run(send), apiclient::TooManyBytesError);
            EXPECT_EQ(service.server().requestCount(), before);
        }
    }
}

TEST_F(Pipeline, A401WithARefreshedTokenIsSentOnceMore)
{
    // The answer depends on the token in the request, so the call can succeed only if the second
    // request carries the new one.
    service.answerWith("setPushDevice", [](const Testing::RecordedRequest& request) {
        if (request.header("Authorization") == "Bearer t2")
            return CannedAnswer{.status = 204, .contentType = ""};
        return CannedAnswer{.status = 401, .body = ServiceStandIn::errorEnvelope("unauthorized")};
    });
    tokens->refreshed = QString("t2");
    auto api = client();
    EXPECT_TRUE(run([api] { return api->setPushDevice({Schemas::PushDevice{.token = "ab", .sandbox = true}}); })
                    .is<NoContent>());
    const auto requests = service.requests("setPushDevice");
    // ASSERT, because the lines below index both requests and would read past the end if there
    // were only one.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].header("Authorization"), "Bearer t1");
    EXPECT_EQ(requests[1].header("Authorization"), "Bearer t2");
    // The new token takes the place of the old header; added beside it, the request would carry
    // two.
    EXPECT_EQ(requests[1].headerCount("Authorization"), 1u);
    // The body goes out again in full, so it must still be at hand after the first send has used
    // it.
    EXPECT_EQ(requests[0].body, requests[1].body);
    EXPECT_EQ(tokens->refreshes, 1);
}

TEST_F(Pipeline, A401ThatSignsOutSendsNothingMore)
{
    service.answerError("deleteAccount", 401, "unauthorized");
    // No refreshed token at all: the middleware gives up and the failure is signedOut(), not a
    // server failure of 401.
    tokens->refreshed.reset();
    auto api = client();
    EXPECT_EQ(failureOf([api] { return api->deleteAccount({Schemas::DeleteAccount{}}); }), APIFailure::signedOut());
    EXPECT_EQ(service.requests("deleteAccount").size(), 1u);

    // The same token again: the 401 comes back as it was.
    tokens->refreshed = QString("t1");
    // Sending again with the token just refused could only bring the same 401. The recorded
    // requests therefore go from one to two, not three.
    EXPECT_EQ(run([api] { return api->deleteAccount({Schemas::DeleteAccount{}}); }).default_().statusCode, 401);
    EXPECT_EQ(service.requests("deleteAccount").size(), 2u);

    // An operation sent without a token is never refreshed.
    service.answerError("signInWithApple", 401, "identity_rejected");
    const auto output = run([api] {
        return api->signInWithApple({Schemas::SignInWithApple{.identityToken = "i", .nonce = "n"}});
    });
    EXPECT_EQ(output.default_().statusCode, 401);
    // One refresh for the call that signed out and one for the call that got the same token back;
    // the sign-in added none.
    EXPECT_EQ(tokens->refreshes, 2);
}

TEST_F(Pipeline, NetworkFailuresBecomeOffline)
{
    const QUrl closed(QStringLiteral("http://127.0.0.1:%1").arg(http::testing::LoopbackServer::closedPort()));
    auto refused = client(60s, closed);
    EXPECT_EQ(failureOf([refused] { return refused->getHealth(); }), APIFailure::offline());

    // This timeout runs in real time, so the client gets 300 ms in place of the fixture's 60 s to
    // keep the test short.
    service.stall("getHealth");
    auto impatient = client(300ms);
    EXPECT_EQ(failureOf([impatient] { return impatient->getHealth(); }), APIFailure::offline());

    // An answer that breaks off partway counts as a network failure, unlike one that arrives whole
    // and cannot be decoded.
    service.dropMidAnswer("getBootstrap", 2000, 20);
    auto api = client();
    EXPECT_EQ(failureOf([api] { return api->getBootstrap(); }), APIFailure::offline());
}

// Something answered, but not in HTTP/1.x: the service is reachable, its answer is not
// one. Retrying as if offline would not help.
TEST_F(Pipeline, AnswersThatAreNotHTTPAreInvalidNotOffline)
{
    // The client appends the operation's path itself, so the path in the server's URL has to go
    // first.
    const auto originOf = [](const QUrl& url) { return url.adjusted(QUrl::RemovePath); };
    // The first answer has the letter O twice in "2OO", so its status line holds no valid number.
    for (const QByteArray& answer : {QByteArray("HTTP/1.1 2OO OK\r\nContent-Length: 2\r\n\r\n{}"),
                                    QByteArray(R"({"ok":true})") /* HTTP/0.9: a body alone */}) {
        SCOPED_TRACE(answer.toStdString());
        http::testing::RawServer raw(answer);
        auto api = client(60s, originOf(raw.url()));
        EXPECT_EQ(failureOf([api] { return api->getHealth(); }), APIFailure::invalidResponse());
    }
    // The expected failure tells how the call ends: a timeout would map to offline, so the head
    // has to be given up as invalid before the 60 s are over.
    http::testing::EndlessHeadServer endless;
    auto api = client(60s, originOf(endless.url()));
    EXPECT_EQ(failureOf([api] { return api->getHealth(); }), APIFailure::invalidResponse());
}

TEST_F(Pipeline, AnAnswerPastItsOperationsCeilingFailsTheCall)
{
    // 1024 bytes is the general ceiling; getBootstrap has its own of 4096, which takes the place
    // of the general one.
    const AnswerSizeLimits limits{1024, {{"getBootstrap", 4096}}};
    auto transport = std::make_shared<URLSessionTransport>(session, contractLimits(), 60s, limits);
    auto api = std::make_shared<Client>(service.origin(), URLSessionTransport::compact(), transport,
                                        std::vector<std::shared_ptr<apiclient::ClientMiddleware>>{});
    // Sound answers of 2000 bytes: past the first ceiling, within the second.
    const std::string padded = R"({"ok":true,"pad":")" + std::string(2000, 'x') + R"("})";
    // 2020 bytes in all: 18 before the padding, 2000 of padding and 2 after. That is over 1024,
    // and the unknown key `pad` would not have failed the call. The getBootstrap answer below has
    // 2010 bytes, under 4096.
    service.answer("getHealth", CannedAnswer{.body = padded});
    service.answer("getBootstrap", CannedAnswer{.body = R"({"pad":")" + std::string(2000, 'x') + R"("})"});

    try {
        run([api] { return api->getHealth(); });
        ADD_FAILURE() << "the call did not fail";
    } catch (const apiclient::ClientError& error) {
        EXPECT_EQ(APIFailure::from(std::current_exception()), APIFailure::invalidResponse());
        EXPECT_TRUE(APIFailure::from(std::current_exception()).isUnreadable());
        // A nested try and not EXPECT_THROW, since the code inside the error is checked too. The
        // catch-all turns any other cause into a plain test failure.
        try {
            std::rethrow_exception(error.underlyingError());
        } catch (const net::URLError& urlError) {
            EXPECT_EQ(urlError.urlCode(), net::URLError::Code::dataLengthExceedsMaximum);
        } catch (...) {
            ADD_FAILURE() << "not a URL error";
        }
    }
    EXPECT_NO_THROW(run([api] { return api->getBootstrap(); }));
}

// A service that drips its answers a byte at a time: the feedback form's call ends at its
// deadline, on the session's clock, as offline (the form says so), where the idle timeout
// alone never ends it; a sync page, whose megabytes may rightly take minutes, has no
// deadline in all but ends on its deadline on progress, a window into the drip.
TEST(PipelineDeadlines, ASmallCallEndsAtItsDeadlineADrippingSyncPageOnItsProgress)
{
    http::testing::LoopbackServer server;
    // The session takes its time for deadlines from this clock, which moves only when told to, so
    // a minute passes here without waiting for it.
    const auto clock = std::make_shared<runtime::ManualClock>();
    auto session = std::make_shared<http::NetworkSession>(http::SessionConfiguration::loopbackTesting(clock));
    auto transport = std::make_shared<URLSessionTransport>(session, contractLimits());
    auto bearer = std::make_shared<BearerMiddleware>(std::make_shared<FixedTokens>("t1", "t1"),
                                                     OperationGroups::unauthenticated(), contractLimits());
    auto api = std::make_shared<Client>(server.origin(), URLSessionTransport::compact(), transport,
                                        std::vector<std::shared_ptr<apiclient::ClientMiddleware>>{bearer});
    // The answer has 54 bytes, so at 20 ms each it drips for about a second of real time. The
    // clock has to be moved on within that second, or the call would simply succeed.
    server.drip("POST", "/v1/feedback", R"({"feedbackId":"f","acceptedAt":"2025-03-05T10:00:00Z"})", 20ms);
    server.drip("POST", "/v1/sync",
                R"({"accepted":[],"rejected":[],"rows":[],"documents":[],"cursor":7,"hasMore":false,"feed":"f"})", 2ms);

    Schemas::Feedback note;
    note.value1 = Schemas::BetaFeedback{.feedbackId = "7c4a8d09-ca37-4b1f-9f38-2a7d6c1f0a11",
                                        .note = "n",
                                        .appVersion = "1",
                                        .buildNumber = "1",
                                        .deviceModel = "m",
                                        .osVersion = "o"};
    // Spawned and not run to its end, because the test has to move the clock while the call is
    // pending.
    auto feedback = runtime::spawnOnMain([api, note]() -> runtime::Task<Operations::SendBetaFeedback::Output> {
        co_return co_await api->sendBetaFeedback({note});
    });
    // The clock may move only once the call is under way. Moved earlier, the deadline would be
    // counted from the later time and the 60 s below would not reach it.
    ASSERT_TRUE(runtime::test::runUntil([&] { return server.requestCount() == 1; }));
    clock->advance(59s);
    // Lets pending events run, so that a call that ended too early would show as finished in the
    // next check.
    runtime::test::drainEvents(5);
    EXPECT_FALSE(feedback.isFinished());
    // 59 s + 1 s = 60 s, the deadline itself.
    clock->advance(1s);
    try {
        runtime::test::runUntilDone(feedback);
        ADD_FAILURE() << "the call did not fail";
    } catch (const apiclient::ClientError& error) {
        EXPECT_EQ(APIFailure::from(std::current_exception()), APIFailure::offline());
        try {
            std::rethrow_exception(error.underlyingError());
        } catch (const net::URLError& urlError) {
            EXPECT_EQ(urlError.urlCode(), net::URLError::Code::timedOut);
        } catch (...) {
            ADD_FAILURE() << "not a URL error";
        }
    }

    auto page = runtime::spawnOnMain([api]() -> runtime::Task<Operations::Sync::Output> {
        co_return co_await api->sync({Schemas::SyncRequest{}});
    });
    // Two, as the server's count still includes the feedback request. This call's window starts
    // from its own beginning, although the clock already stands 60 s on.
    ASSERT_TRUE(runtime::test::runUntil([&] { return server.requestCount() == 2; }));
    clock->advance(59s);
    runtime::test::drainEvents(5);
    EXPECT_FALSE(page.isFinished());
    clock->advance(1s);
    try {
        runtime::test::runUntilDone(page);
        ADD_FAILURE() << "the sync page did not end";
    } catch (...) {
        // Whatever was thrown is mapped, so only the failure a caller would see is fixed here, not
        // the error beneath it.
        EXPECT_EQ(APIFailure::from(std::current_exception()), APIFailure::offline());
    }
}

// A sync page that keeps coming, 20 KiB at a time with 50 s between, goes on for as long
// as it takes, long past the small calls' deadline.
TEST(PipelineDeadlines, ASyncPageThatKeepsComingGoesOnPastAMinute)
{
    // Stops inside the string of "horizon", which the padding then fills. The JSON becomes
    // complete only with `end`.
    const QByteArray start = R"({"accepted":[],"rejected":[],"rows":[],"documents":[],"cursor":7,"hasMore":false,)"
                             R"("feed":"f","horizon":")";
    const QByteArray pad(20 * 1024, 'h');
    const QByteArray end = R"("})";
    // Content-Length counts both pads, but only the first goes out at once. The client therefore
    // keeps waiting for the 20,480 bytes of the second and the two bytes of `end`.
    http::testing::RawServer raw("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: "
                                     + QByteArray::number(start.size() + 2 * pad.size() + end.size()) + "\r\n\r\n"
                                     + start + pad,
                                 false);
    const auto clock = std::make_shared<runtime::ManualClock>();
    auto session = std::make_shared<http::NetworkSession>(http::SessionConfiguration::loopbackTesting(clock));
    auto transport = std::make_shared<URLSessionTransport>(session, contractLimits());
    auto api = std::make_shared<Client>(QUrl(raw.url().toString(QUrl::RemovePath)), URLSessionTransport::compact(),
                                        transport, std::vector<std::shared_ptr<apiclient::ClientMiddleware>>{});
    auto page = runtime::spawnOnMain([api]() -> runtime::Task<Operations::Sync::Output> {
        co_return co_await api->sync({Schemas::SyncRequest{}});
    });
    ASSERT_TRUE(runtime::test::runUntil([&] { return raw.requestCount == 1; }));
    // The first pad has to be read before the clock moves; otherwise it would count as arriving
    // after the 50 s.
    runtime::test::drainEvents(20);
    clock->advance(50s);
    raw.sendMore(pad);
    runtime::test::drainEvents(20);
    // Now 100 s in all, past the 60 s of a small call, but no gap between two pieces is longer
    // than 50 s.
    clock->advance(50s);
    runtime::test::drainEvents(5);
    EXPECT_FALSE(page.isFinished());
    raw.sendMore(end);
    // The cursor can be read only if all the pieces were joined into one valid document.
    EXPECT_EQ(runtime::test::runUntilDone(page).ok().body.json().cursor, 7);
}

TEST(URLSessionTransportURLs, OriginFollowedByThePathAndQuery)
{
    struct Case {
        const char* base;
        const char* path;
        const char* url;
    };
    // A slash at the end of the origin must not double the one that starts the path, and escapes
    // already in the query stay as they are: %2F becomes neither "/" nor %252F.
    const Case cases[] = {
        {"https://api.example.com", "/v1/health", "https://api.example.com/v1/health"},
        {"https://api.example.com/", "/v1/health", "https://api.example.com/v1/health"},
        {"https://api.example.com:8443", "/v1/health", "https://api.example.com:8443/v1/health"},
        {"https://api.example.com", "/v1/footage/file?t=a%2Fb%3D", "https://api.example.com/v1/footage/file?t=a%2Fb%3D"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const auto url = URLSessionTransport::requestURL(apiclient::HTTPRequest{"GET", {}, {}, c.path, {}}, QUrl(c.base));
        EXPECT_EQ(url.toString(QUrl::FullyEncoded), c.url);
    }
    // Checks that the URL has no query at all, as opposed to an empty one, which would leave a "?"
    // at its end.
    EXPECT_FALSE(URLSessionTransport::requestURL(apiclient::HTTPRequest{"GET", {}, {}, "/v1/health", {}},
                                                 QUrl("https://api.example.com"))
                     .hasQuery());
    // An empty path is refused with an APIFailure directly, with no ClientError around it.
    EXPECT_THROW(URLSessionTransport::requestURL(apiclient::HTTPRequest{"GET", {}, {}, "", {}}, QUrl("https://a.example")),
                 APIFailure);
}

TEST(BearerMiddlewareSteps, UnauthenticatedRequestsPassUntouched)
{
    auto tokens = std::make_shared<FixedTokens>("t1", "t1");
    auto bearer = std::make_shared<BearerMiddleware>(tokens, OperationGroups::unauthenticated(), contractLimits());
    // Shared between the test and `next`, which is copied into the calls, so all copies write to
    // the same list.
    auto seen = std::make_shared<std::vector<apiclient::HTTPRequest>>();
    apiclient::Next next = [seen](apiclient::HTTPRequest request, std::optional<apiclient::HTTPBody>, QUrl) {
        seen->push_back(request);
        // The status is a parameter and not a capture: parameters are copied into the coroutine's
        // frame, while captures would live in this temporary lambda, which is gone before the task
        // runs.
        return [](int status) -> runtime::Task<apiclient::Answer> {
            co_return apiclient::Answer{apiclient::HTTPResponse{status, {}}, apiclient::HTTPBody()};
        }(204);
    };
    // An Authorization the caller has set itself, to show that the middleware neither replaces nor
    // removes it for an operation that goes without a token.
    apiclient::HTTPRequest request{"PUT", {}, {}, "/v1/footage/part", {{"Authorization", "Bearer old"}}};
    runtime::test::runTask([bearer, request, next] { return bearer->intercept(request, std::nullopt, QUrl(), "uploadClipPart", next); });
    EXPECT_EQ(seen->back().headerFields.value(u"Authorization"), QString("Bearer old"));
    EXPECT_EQ(tokens->asked, 0);

    // An authenticated request leaves with exactly one Authorization, the bearer token's.
    request.path = "/v1/push-device";
    // `request` still carries "Bearer old", so here the middleware has to replace a header that is
    // already there.
    runtime::test::runTask([bearer, request, next] { return bearer->intercept(request, std::nullopt, QUrl(), "setPushDevice", next); });
    // Lists all values under the name, whatever its case, so a leftover old header beside the new
    // one would fail the comparison.
    EXPECT_EQ(seen->back().headerFields.values(u"authorization"), std::vector<QString>{"Bearer t1"});
}

} // namespace
