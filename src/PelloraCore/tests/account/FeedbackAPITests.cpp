// The feedback client over the whole road to the stand-in.

#include "PelloraCore/account/FeedbackAPI.h"
#include "PelloraCore/tests/LoopbackAPI.h"

namespace {

using namespace PelloraCore;
using PelloraCore::testing::LoopbackAPI;
using RUZadedaDUR::APIFailure;
using PelloraAPIContract::Testing::CannedAnswer;
using PelloraAPIContract::Testing::ServiceStandIn;
namespace Schemas = PelloraAPIContract::Components::Schemas;

Schemas::BetaFeedback record()
{
    return Schemas::BetaFeedback{.feedbackId = "7c4a8d09-ca37-4b1f-9f38-2a7d6c1f0a11",
                                 .note = "The captions jump",
                                 .appVersion = "0.1.0",
                                 .buildNumber = "1",
                                 .deviceModel = "ThinkPad X1",
                                 .osVersion = "12.0"};
}

class FeedbackTest : public LoopbackAPI {};

TEST_F(FeedbackTest, Answers)
{
    struct Case {
        const char* name;
        CannedAnswer answer;
        std::optional<APIFailure> failure;
    };
    const QDateTime resets(QDate(2025, 3, 6), QTime(0, 0), Qt::UTC);
    const std::vector<Case> cases = {
        {"accepted", {.status = 202, .body = R"({"feedbackId":"f","acceptedAt":"2025-03-05T10:00:00Z","queue":"beta"})"},
         std::nullopt},
        {"accepted without its time", {.status = 202, .body = R"({"feedbackId":"f"})"}, APIFailure::invalidResponse()},
        {"200 is not the success status", {.status = 200, .body = R"({"feedbackId":"f","acceptedAt":"t"})"},
         APIFailure::invalidResponse()},
        {"409", {.status = 409, .body = ServiceStandIn::errorEnvelope("feedback_conflict")},
         APIFailure::server(409, QString("feedback_conflict"))},
        {"413", {.status = 413, .body = ServiceStandIn::errorEnvelope("invalid_screenshot")},
         APIFailure::server(413, QString("invalid_screenshot"))},
        {"429, Retry-After unused",
         {.status = 429, .body = ServiceStandIn::errorEnvelope("rate_limited", "2025-03-06T00:00:00Z"),
          .headers = {{"Retry-After", "30"}}},
         APIFailure::server(429, QString("rate_limited"), resets)},
        {"503", {.status = 503, .body = ServiceStandIn::errorEnvelope("feedback_unavailable")},
         APIFailure::server(503, QString("feedback_unavailable"))},
        {"401 signs out", {.status = 401, .body = ServiceStandIn::errorEnvelope("unauthorized")},
         APIFailure::signedOut()},
    };
    LiveFeedbackAPI feedback(client());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        service.answer("sendBetaFeedback", c.answer);
        if (c.failure) {
            EXPECT_EQ(failureOf([&] { return feedback.send(record()); }), *c.failure);
            continue;
        }
        const auto receipt = run([&] { return feedback.send(record()); });
        EXPECT_EQ(receipt.feedbackId, "f");
        EXPECT_EQ(receipt.acceptedAt, "2025-03-05T10:00:00Z");
    }
    // The body is the beta record alone, its optional keys left out.
    EXPECT_EQ(service.requests("sendBetaFeedback").front().body,
              R"({"feedbackId":"7c4a8d09-ca37-4b1f-9f38-2a7d6c1f0a11","note":"The captions jump","appVersion":"0.1.0",)"
              R"("buildNumber":"1","deviceModel":"ThinkPad X1","osVersion":"12.0"})");
}

TEST_F(FeedbackTest, ScreenshotLimitIsCheckedBeforeSending)
{
    service.answer("sendBetaFeedback", CannedAnswer{.status = 202, .body = R"({"feedbackId":"f","acceptedAt":"t"})"});
    LiveFeedbackAPI feedback(client());

    auto atLimit = record();
    atLimit.screenshot = QString::fromLatin1(QByteArray(500'000, 'a').toBase64());
    atLimit.edit = Schemas::BetaFeedbackEdit{.editId = "e", .versionNumber = 3, .playheadSeconds = 12.5};
    EXPECT_NO_THROW(run([&] { return feedback.send(atLimit); }));
    ASSERT_EQ(service.requests("sendBetaFeedback").size(), 1u);
    const auto sent = json::parse(service.requests("sendBetaFeedback").back().body);
    EXPECT_EQ(sent["screenshot"].get<std::string>().size(), 666'668u);
    EXPECT_EQ(json::dump(sent["edit"]), R"({"editId":"e","versionNumber":3,"playheadSeconds":12.5})");

    auto over = record();
    over.screenshot = QString::fromLatin1(QByteArray(500'001, 'a').toBase64());
    EXPECT_EQ(failureOf([&] { return feedback.send(over); }), APIFailure::server(413, QString("invalid_screenshot")));
    EXPECT_EQ(service.requests("sendBetaFeedback").size(), 1u);

    for (int size : {0, 1, 2, 3, 4, 5, 499'999}) {
        const auto text = QString::fromLatin1(QByteArray(size, 'a').toBase64());
        EXPECT_EQ(LiveFeedbackAPI::decodedLength(text), size) << size;
        // Unpadded text counts what it would give.
        EXPECT_EQ(LiveFeedbackAPI::decodedLength(QString(text).remove(u'=')), size) << size;
    }
}

TEST_F(FeedbackTest, ABodyOneByteOverTheLimitNeverLeaves)
{
    service.answer("sendBetaFeedback", CannedAnswer{.status = 202, .body = R"({"feedbackId":"f","acceptedAt":"t"})"});
    LiveFeedbackAPI feedback(client());
    const auto base = SchemaCoding::encodeBody(Schemas::Feedback{.value1 = record()}).size();
    auto sized = [&](qsizetype total) {
        auto value = record();
        value.note += QString(total - base, u'n');
        return value;
    };
    const auto limit = APIOperationGroups::bodyLimits().limit("sendBetaFeedback");
    EXPECT_NO_THROW(run([&] { return feedback.send(sized(limit)); }));
    EXPECT_EQ(service.requests("sendBetaFeedback").back().body.size(), static_cast<std::size_t>(limit));
    EXPECT_EQ(failureOf([&] { return feedback.send(sized(limit + 1)); }), APIFailure::invalidResponse());
    EXPECT_EQ(service.requests("sendBetaFeedback").size(), 1u);
}

} // namespace
