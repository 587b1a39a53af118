/*
 * Pins how a failed service call becomes an APIFailure and what a caller may do with it. A failure
 * is built from a status and code, read from an answer's body by fromAnswer, or mapped from a
 * thrown exception by from. The verdict table fixes the rules for the first way, and the later
 * tests check that the other two end in the same values. Equality leaves some flags out, so those
 * are asserted on their own.
 */
#include "RUZadedaDUR/APIFailure.h"

#include "platform/apiclient/UniversalClient.h"
#include "platform/json/Json.h"
#include "platform/net/URLError.h"
#include "platform/runtime/Task.h"

#include <gtest/gtest.h>

#include <QTimeZone>

namespace {

using namespace RUZadedaDUR;
using Verdict = APIFailure::Verdict;

// Status and code decide together, and neither wins outright: daily_limit is refused even on a
// 404, scripts_not_configured is gone on a 404 but refused on a 503, and not_found on a 401 waits
// for access.
TEST(APIFailureVerdicts, RulesInOrder)
{
    struct Case {
        APIFailure failure;
        Verdict verdict;
        // Neither flag follows from the verdict: rate_limited is retryable but not worth sending
        // again, an invalid response is the reverse, and both are retrySoon.
        bool retryable;
        bool worthSendingAgain;
    };
    const Case cases[] = {
        {APIFailure::server(429, QString("rate_limited")), Verdict::retrySoon, true, false},
        {APIFailure::server(500), Verdict::retrySoon, true, true},
        {APIFailure::server(400), Verdict::refused, false, false},
        {APIFailure::server(403), Verdict::refused, false, false},
        {APIFailure::server(408), Verdict::retrySoon, true, true},
        {APIFailure::server(410), Verdict::gone, false, false},
        // A redirect, never followed, is waited out like a failing gateway.
        {APIFailure::server(302), Verdict::retrySoon, true, true},
        {APIFailure::server(307), Verdict::retrySoon, true, true},
        {APIFailure::server(308), Verdict::retrySoon, true, true},
        {APIFailure::server(399), Verdict::retrySoon, true, true},
        {APIFailure::server(299), Verdict::refused, false, false},
        {APIFailure::server(401, QString("upload_gone")), Verdict::renewLink, false, false},
        {APIFailure::server(401, QString("link_invalid")), Verdict::renewLink, false, false},
        {APIFailure::server(401, QString("not_found")), Verdict::waitForAccess, false, false},
        {APIFailure::server(404, QString("daily_limit")), Verdict::refused, false, false},
        {APIFailure::server(404, QString("scripts_not_configured")), Verdict::gone, false, false},
        {APIFailure::server(503, QString("scripts_not_configured")), Verdict::refused, false, false},
        {APIFailure::server(503, QString("models_unavailable")), Verdict::refused, false, false},
        {APIFailure::server(409, QString("brand_new_code")), Verdict::refused, false, false},
        {APIFailure::invalidResponse(), Verdict::retrySoon, false, true},
        {APIFailure::offline(), Verdict::retrySoon, true, true},
        {APIFailure::signedOut(), Verdict::waitForAccess, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failure.what());
        EXPECT_EQ(c.failure.verdict(), c.verdict);
        EXPECT_EQ(c.failure.isRetryable(), c.retryable);
        EXPECT_EQ(c.failure.isWorthSendingAgain(), c.worthSendingAgain);
    }
    // A code outside the known set keeps its raw text, although knownCode is empty for it.
    const auto unknown = APIFailure::server(409, QString("brand_new_code"));
    EXPECT_FALSE(unknown.knownCode());
    EXPECT_EQ(unknown.code(), QString("brand_new_code"));
    EXPECT_EQ(APIFailure::server(404, APIFailure::Code::notFound).code(), QString("not_found"));
    // Codes match by exact case, so a capitalised spelling is unknown.
    EXPECT_FALSE(APIFailure::codeFromRaw("Daily_Limit"));
    EXPECT_EQ(APIFailure::allCodes().size(), 17u);
}

TEST(APIFailureLimits, LiftAtTheResetOrTheNextUTCMidnight)
{
    // The time is handed to limitLifts, so the expected midnights don't hang on the clock.
    const QDateTime now(QDate(2024, 3, 5), QTime(22, 15), Qt::UTC);
    const auto daily = APIFailure::server(429, QString("daily_limit"));
    EXPECT_TRUE(daily.isDailyLimit());
    EXPECT_EQ(daily.verdict(), Verdict::refused);
    EXPECT_EQ(daily.limitLifts(now), QDateTime(QDate(2024, 3, 6), QTime(0, 0), Qt::UTC));
    // Asked at midnight itself, the limit lifts a full day later, on 7 March: the midnight
    // returned is strictly after the time given.
    const QDateTime midnight(QDate(2024, 3, 6), QTime(0, 0), Qt::UTC);
    EXPECT_EQ(daily.limitLifts(midnight), QDateTime(QDate(2024, 3, 7), QTime(0, 0), Qt::UTC));

    // A reset sent by the service wins over midnight: 08:00 on 9 March comes back, not 00:00 on 6
    // March. With rate_limited the same reset yields no time, so the code decides whether there is
    // a lift at all.
    const QDateTime reset(QDate(2024, 3, 9), QTime(8, 0), Qt::UTC);
    EXPECT_EQ(APIFailure::server(429, QString("spending_paused"), reset).limitLifts(now), reset);
    EXPECT_FALSE(APIFailure::server(429, QString("rate_limited"), reset).limitLifts(now));
    EXPECT_FALSE(APIFailure::offline().limitLifts(now));
}

TEST(APIFailureFromAnswer, ReadsTheEnvelopeOrNothing)
{
    struct Case {
        std::optional<QByteArray> body;
        std::optional<QString> code;
        // A reset counts only beside a code and only when it parses: "tomorrow" and null lose the
        // reset but keep daily_limit, while a valid reset with no code is dropped.
        bool hasReset;
    };
    const Case cases[] = {
        {QByteArray(R"({"error":{"code":"daily_limit","resetsAt":"2024-03-06T00:00:00Z"}})"), QString("daily_limit"), true},
        {QByteArray(R"({"error":{"code":"daily_limit","resetsAt":"tomorrow"}})"), QString("daily_limit"), false},
        {QByteArray(R"({"error":{"code":"daily_limit","resetsAt":null}})"), QString("daily_limit"), false},
        {QByteArray(R"({"error":{"code":"daily_limit"},"x":1})"), QString("daily_limit"), false},
        {QByteArray(R"({"error":{"resetsAt":"2024-03-06T00:00:00Z"}})"), std::nullopt, false},
        {QByteArray("<html>"), std::nullopt, false},
        {std::nullopt, std::nullopt, false},
        // Nested far too deep before the code: read as no envelope, never a crash.
        {QByteArray(R"({"x":)") + QByteArray(100'000, '[') + QByteArray(100'000, ']')
             + QByteArray(R"(,"error":{"code":"daily_limit"}})"),
         std::nullopt, false},
    };
    for (const auto& c : cases) {
        const auto failure = APIFailure::fromAnswer(429, c.body);
        EXPECT_EQ(failure.status(), 429);
        EXPECT_EQ(failure.code(), c.code);
        EXPECT_EQ(failure.resetsAt().has_value(), c.hasReset);
    }
}

// Wraps `underlying` in the client's own error. An empty status leaves the response unset, which
// stands for a call that got no answer.
std::exception_ptr clientError(std::optional<int> status, std::exception_ptr underlying)
{
    apiclient::ClientError::Details details;
    details.operationID = "getHealth";
    if (status)
        details.response = apiclient::HTTPResponse{*status, {}};
    details.underlyingError = std::move(underlying);
    return std::make_exception_ptr(apiclient::ClientError(std::move(details)));
}

TEST(APIFailureFrom, UnwrapsAndClassifies)
{
    using Code = net::URLError::Code;
    const auto decoding = std::make_exception_ptr(json::DecodingError("bad"));
    // Both errors wrap the same decoding failure, so the status decides: 302 is reported as
    // itself, while 200 leaves only an answer that could not be read.
    EXPECT_EQ(APIFailure::from(clientError(302, decoding)), APIFailure::server(302));
    EXPECT_EQ(APIFailure::from(clientError(200, decoding)), APIFailure::invalidResponse());
    // With no response, the wrapped error is classified in the wrapper's place, and a wrapped
    // APIFailure comes out unchanged.
    EXPECT_EQ(APIFailure::from(clientError(std::nullopt, std::make_exception_ptr(net::URLError(Code::timedOut)))),
              APIFailure::offline());
    EXPECT_EQ(APIFailure::from(clientError(std::nullopt, std::make_exception_ptr(APIFailure::signedOut()))),
              APIFailure::signedOut());
    // Offline all; only a timeout or a connection lost may have reached the service.
    for (const long code : {-1009L, -1005L, -1001L, -1003L, -1004L, -1006L, -1018L, -1020L}) {
        const auto failure = APIFailure::from(std::make_exception_ptr(net::URLError(code)));
        EXPECT_EQ(failure, APIFailure::offline()) << code;
        // The arrival flag takes no part in equality: all eight codes equal offline(), yet only
        // two set it.
        EXPECT_EQ(failure.mayHaveArrived(), code == -1005L || code == -1001L) << code;
    }
    EXPECT_TRUE(APIFailure::server(503).mayHaveArrived());
    EXPECT_TRUE(APIFailure::invalidResponse().mayHaveArrived());
    // A cancelled call and a failed secure connection are URL errors too, but count as invalid
    // responses, not as offline.
    EXPECT_EQ(APIFailure::from(std::make_exception_ptr(net::URLError(Code::cancelled))), APIFailure::invalidResponse());
    EXPECT_EQ(APIFailure::from(std::make_exception_ptr(net::URLError(Code::secureConnectionFailed))),
              APIFailure::invalidResponse());
    EXPECT_EQ(APIFailure::from(std::make_exception_ptr(runtime::CancellationError())), APIFailure::invalidResponse());
    EXPECT_EQ(APIFailure::from(std::make_exception_ptr(apiclient::TooManyBytesError(10))), APIFailure::invalidResponse());
    const auto server = APIFailure::server(503, QString("api_unavailable"));
    EXPECT_EQ(APIFailure::from(std::make_exception_ptr(server)), server);
}

// An answer that came and could not be read is unreadable (still an invalid response);
// a failure on the way, or of what was never an answer, is not.
TEST(APIFailureFrom, AnAnswerThatCameAndCouldNotBeReadIsUnreadable)
{
    using Code = net::URLError::Code;
    const auto decoding = std::make_exception_ptr(json::DecodingError("bad"));
    const struct {
        const char* what;
        std::exception_ptr error;
        // True takes an answer and a fault in reading it: the same decoding error is unreadable
        // under a 200, but not under a 503 or with no status.
        bool unreadable;
    } cases[] = {
        {"a 200 body that does not decode", clientError(200, decoding), true},
        {"a 200 answer a list bound refused", clientError(200, std::make_exception_ptr(APIFailure::unreadable())), true},
        {"a 200 answer of another content type",
         clientError(200, std::make_exception_ptr(apiclient::UnexpectedContentTypeError("application/json", "text/html"))),
         true},
        {"an answer over its ceiling", std::make_exception_ptr(net::URLError(Code::dataLengthExceedsMaximum)), true},
        {"a refused answer thrown as it is", std::make_exception_ptr(APIFailure::unreadable()), true},
        {"a decoding failure with no answer", clientError(std::nullopt, decoding), false},
        {"a connection that broke mid-answer",
         clientError(200, std::make_exception_ptr(net::URLError(Code::secureConnectionFailed))), false},
        {"a request body over its limit", std::make_exception_ptr(apiclient::TooManyBytesError(10)), false},
        {"a cancelled request", std::make_exception_ptr(net::URLError(Code::cancelled)), false},
        {"a server failure", clientError(503, decoding), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const APIFailure failure = APIFailure::from(c.error);
        EXPECT_EQ(failure.isUnreadable(), c.unreadable);
        if (c.unreadable) {
            // An unreadable answer equals a plain invalid response, so this comparison can't tell
            // them apart; only the flag checked above does.
            EXPECT_EQ(failure, APIFailure::invalidResponse());
            EXPECT_FALSE(failure.isRetryable());
        }
    }
}

// The code is part of the payload, so a comparison with server(302) elsewhere also asserts that
// the failure carries no code.
TEST(APIFailureEquality, ByCaseAndPayload)
{
    EXPECT_EQ(APIFailure::server(500), APIFailure::server(500));
    EXPECT_NE(APIFailure::server(500), APIFailure::server(500, QString("rate_limited")));
    EXPECT_NE(APIFailure::offline(), APIFailure::invalidResponse());
}

} // namespace
