/*
 * Tests the client's runtime pieces: header fields, media types, conversions, body collection and
 * the send pipeline. The pipeline tests use a fake middleware and a fake transport that fail on
 * demand, and run each coroutine to its result with runTask(), so no network is involved.
 * failureOf() turns an expected failure into a value whose cause and details can be checked.
 */
#include "platform/apiclient/MediaType.h"
#include "platform/apiclient/UniversalClient.h"
#include "platform/runtime/testing/RunTask.h"

#include <gtest/gtest.h>

namespace {

using namespace apiclient;

// Covers lookup, replacement and removal, each with a spelling that differs in case from at least
// one stored name.
TEST(HTTPFields, NamesIgnoreCaseAndRepeatedFieldsJoin)
{
    HTTPFields fields{{"Accept", "a"}, {"X-One", "1"}, {"accept", "b"}, {"Cookie", "c=1"}, {"cookie", "d=2"}};
    // Repeated fields join with a comma, but the cookie fields below join with a semicolon.
    EXPECT_EQ(fields.value(u"ACCEPT"), QString("a, b"));
    EXPECT_EQ(fields.value(u"Cookie"), QString("c=1; d=2"));
    EXPECT_FALSE(fields.value(u"Missing"));

    // Setting a field replaces all its occurrences: the two values "a" and "b" become the single
    // "c".
    fields.set("Accept", QString("c"));
    EXPECT_EQ(fields.values(u"accept"), std::vector<QString>{"c"});
    EXPECT_EQ(fields.fields().front().name, "Accept"); // the first occurrence keeps its place
    // Setting no value removes the field.
    fields.set("x-one", std::nullopt);
    EXPECT_FALSE(fields.contains(u"X-One"));
}

// Matching is not symmetrical, so the table covers both directions: a received charset that was
// not offered is accepted, while an offered charset that was not received is refused.
TEST(MediaTypes, ParseAndMatch)
{
    struct Case {
        const char* received;
        const char* offered;
        bool matches;
    };
    const Case cases[] = {
        {"application/json; charset=utf-8", "application/json", true},
        {"Application/JSON", "application/json", true},
        {"text/html; charset=utf-8", "application/json", false},
        {"application/problem+json", "application/json", false},
        {"*/*", "application/json", true},
        {"application/json", "application/json; charset=utf-8", false},
        {"application/json; charset=\"UTF-8\"", "application/json; charset=utf-8", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.received);
        const auto received = MediaType::parse(QString(c.received));
        // Stops the test here on a failed parse, since the next line dereferences the result.
        ASSERT_TRUE(received);
        EXPECT_EQ(received->matches(*MediaType::parse(QString(c.offered))), c.matches);
    }
    // No slash at all, and then a slash with an empty subtype, are both refused.
    EXPECT_FALSE(MediaType::parse(u"json"));
    EXPECT_FALSE(MediaType::parse(u"application/"));
}

TEST(ConversionSteps, BestContentTypeAndIntegerHeaders)
{
    const std::vector<QString> offered{"application/json"};
    EXPECT_EQ(bestContentType(std::nullopt, offered), "application/json");
    // Text that cannot be parsed is treated like an absent field and takes the first offered type;
    // only a readable type that matches nothing throws.
    EXPECT_EQ(bestContentType(QString("not a type"), offered), "application/json");
    EXPECT_EQ(bestContentType(QString("application/json; charset=utf-8"), offered), "application/json");
    EXPECT_THROW(bestContentType(QString("text/html"), offered), UnexpectedContentTypeError);

    struct Case {
        const char* value;
        std::optional<qint64> number;
        bool throws;
    };
    // The last value has only digits but exceeds 64 bits, so it tests the range check and not the
    // digit check. The empty text shows that a field present without a value is an error, unlike
    // an absent field.
    const Case cases[] = {{"30", 30, false},       {"0", 0, false},       {"+5", 5, false},
                          {"3.5", std::nullopt, true}, {"", std::nullopt, true}, {"Wed, 21 Oct 2015 07:28:00 GMT", std::nullopt, true},
                          {"99999999999999999999", std::nullopt, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const HTTPFields fields{{"Retry-After", c.value}};
        if (c.throws)
            EXPECT_THROW(optionalIntegerHeader(fields, "Retry-After"), HeaderFieldError);
        else
            EXPECT_EQ(optionalIntegerHeader(fields, "retry-after"), c.number);
    }
    EXPECT_EQ(optionalIntegerHeader(HTTPFields{}, "Retry-After"), std::nullopt);
}

TEST(Bodies, CollectHoldsToTheLimit)
{
    // The limit is inclusive: 10 bytes pass a limit of 10, and 11 do not.
    EXPECT_EQ(runtime::test::runTask([] { return collect(HTTPBody(QByteArray(10, 'a')), 10); }).size(), 10);
    EXPECT_THROW(runtime::test::runTask([] { return collect(HTTPBody(QByteArray(11, 'a')), 10); }), TooManyBytesError);

    // A body in pieces of unknown length fails as soon as it passes the limit.
    auto pieces = std::make_shared<int>(0);
    // Yields five pieces of 4 bytes, 20 in all, and ends on the sixth call. The counter is shared
    // by every body made here, so it must be reset to zero before another one is read.
    auto piecewise = [pieces] {
        return HTTPBody::inPieces([pieces]() -> runtime::Task<std::optional<QByteArray>> {
            if (++*pieces > 5)
                co_return std::nullopt;
            co_return QByteArray(4, 'b');
        });
    };
    EXPECT_EQ(runtime::test::runTask([&] { return collect(piecewise(), 20); }).size(), 20);
    *pieces = 0;
    EXPECT_THROW(runtime::test::runTask([&] { return collect(piecewise(), 19); }), TooManyBytesError);
    // After four pieces the total is 16, within the limit of 19; the fifth makes it 20 and fails.
    // A count of 5 shows that the source was not asked again after that.
    EXPECT_EQ(*pieces, 5);

    // A declared length over the limit fails before anything is read.
    *pieces = 0;
    auto declared = HTTPBody::inPieces(
        [pieces]() -> runtime::Task<std::optional<QByteArray>> {
            // Counts reads, so the zero expected below proves that the declared 100 bytes alone
            // caused the refusal.
            ++*pieces;
            co_return std::nullopt;
        },
        100);
    EXPECT_THROW(runtime::test::runTask([&] { return collect(declared, 99); }), TooManyBytesError);
    EXPECT_EQ(*pieces, 0);
}

// A pipeline whose steps fail on request, to see which step the client error names.
class Step : public ClientMiddleware {
public:
    explicit Step(bool fails) : fails_(fails) {}
    // Being a coroutine, it delivers its exception to whoever awaits the task, which is where
    // runPipeline() catches it.
    runtime::Task<Answer> intercept(HTTPRequest request, std::optional<HTTPBody> body, QUrl url, QString, Next next) override
    {
        if (fails_)
            throw std::runtime_error("middleware says no");
        // Appends and does not set, so each step that runs leaves its own value to be counted.
        request.headerFields.append("X-Seen", "1");
        co_return co_await next(std::move(request), std::move(body), std::move(url));
    }
    // This text appears in the cause description that the last test expects.
    QString typeName() const override { return "Step"; }

private:
    bool fails_;
};

// Stands in for the network: it records what reached it and answers 204 with an empty body, or
// throws when `fails` is set.
class Transport : public ClientTransport {
public:
    runtime::Task<Answer> send(HTTPRequest request, std::optional<HTTPBody>, QUrl, QString operationID) override
    {
        // Recorded before the failure check, so a failing call also leaves its request behind.
        seen = request;
        seenOperation = operationID;
        if (fails)
            throw std::runtime_error("transport says no");
        co_return Answer{HTTPResponse{204, {}}, HTTPBody()};
    }
    bool fails = false;
    HTTPRequest seen;
    QString seenOperation;
};

// Runs one call that is expected to fail and returns its error by value. A call that succeeds
// throws std::logic_error instead, so a missing failure cannot pass unnoticed.
ClientError failureOf(std::shared_ptr<const UniversalClient> client)
{
    try {
        runtime::test::runTask([client] {
            return send<int>(
                client, 1, "op", [](int) { return std::pair{HTTPRequest{"GET", {}, {}, "/v1/x", {}}, std::optional<HTTPBody>()}; },
                [](HTTPResponse response, std::optional<HTTPBody>) -> runtime::Task<int> { co_return response.status; });
        });
    } catch (const ClientError& error) {
        return error;
    }
    throw std::logic_error("the call did not fail");
}

TEST(UniversalClient, RunsMiddlewaresInOrderAndNamesTheFailingStep)
{
    auto transport = std::make_shared<Transport>();
    auto client = std::make_shared<UniversalClient>();
    client->serverURL = QUrl("https://example.invalid");
    client->transport = transport;
    client->middlewares = {std::make_shared<Step>(false), std::make_shared<Step>(false)};

    // The deserializer returns the response status as the output, so the value 204 shows that the
    // transport's answer came back through both middlewares.
    const int status = runtime::test::runTask([client] {
        return send<int>(
            client, 1, "op", [](int) { return std::pair{HTTPRequest{"GET", {}, {}, "/v1/x", {}}, std::optional<HTTPBody>()}; },
            [](HTTPResponse response, std::optional<HTTPBody>) -> runtime::Task<int> { co_return response.status; });
    });
    EXPECT_EQ(status, 204);
    // One value from each of the two steps, both added before the transport saw the request.
    EXPECT_EQ(transport->seen.headerFields.values(u"X-Seen").size(), 2u);
    EXPECT_EQ(transport->seenOperation, "op");

    // The transport's exception passes through both middlewares on its way out, yet the cause must
    // still name the transport.
    transport->fails = true;
    auto error = failureOf(client);
    EXPECT_EQ(error.causeDescription(), "Transport threw an error.");
    EXPECT_EQ(error.operationID(), "op");
    // send() stores the response only after the pipeline has succeeded, so a transport failure
    // carries none.
    EXPECT_FALSE(error.response());
    EXPECT_THROW(std::rethrow_exception(error.underlyingError()), std::runtime_error);

    transport->fails = false;
    // The second step throws before calling `next`, so the transport is not reached, and the
    // failure crosses the first step without being wrapped again.
    client->middlewares = {std::make_shared<Step>(false), std::make_shared<Step>(true)};
    error = failureOf(client);
    EXPECT_EQ(error.causeDescription(), "Middleware of type Step threw an error.");
}

} // namespace
