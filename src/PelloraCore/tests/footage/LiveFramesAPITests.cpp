// The frames client over the whole road to the stand-in: the multipart form it sends
// and the failures of refusals.

#include "PelloraCore/tests/LoopbackAPI.h" // beside this file
#include "PelloraCore/footage/LiveFramesAPI.h"

#include <gtest/gtest.h>

namespace {

using PelloraCore::LiveFramesAPI;
using PelloraCore::SampledFrame;
using PelloraCore::testing::LoopbackAPI;
using PelloraAPIContract::Testing::CannedAnswer;
using RUZadedaDUR::APIFailure;

// The base class is built before this member, which is why its client() can already be called in
// the initialiser. GoogleTest makes a new fixture object for each test, so nothing recorded or
// answered in one test reaches the next.
class LiveFrames : public LoopbackAPI {
protected:
    std::shared_ptr<LiveFramesAPI> frames = std::make_shared<LiveFramesAPI>(client());
    // The literals are split after the escape because a hex escape takes in every hex digit that
    // follows: the f of "four!" would otherwise become part of it. Times and contents all differ,
    // so swapped parts would show.
    const std::vector<SampledFrame> batch = {{0, "\xff\xd8" "zero"}, {2000, "\xff\xd8" "two"}, {4000, "\xff\xd8" "four!"}};
};

TEST_F(LiveFrames, ABatchGoesAsOnePartPerFrameInOrder)
{
    // The answer's five numbers do not match the three frames, and the result is dropped: this
    // test looks only at the request.
    service.answer("uploadClipFrames", CannedAnswer{.body = R"({"frames":[1,2,3,4,5]})"});
    run([this] { return frames->uploadFrames(batch, "c1"); });
    const auto sent = service.requests("uploadClipFrames");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "PUT");
    EXPECT_EQ(sent[0].target, "/v1/footage/frames?clip=c1");
    EXPECT_EQ(sent[0].header("Accept"), "application/json");
    EXPECT_TRUE(sent[0].header("Content-Type").value_or("").starts_with("multipart/form-data; boundary="));
    ASSERT_EQ(sent[0].formParts.size(), 3u) << sent[0].formError;
    for (std::size_t i = 0; i < batch.size(); ++i) {
        const auto& part = sent[0].formParts[i];
        // The time in milliseconds names the part: 2000 gives the name "2000" and the file name
        // "2000.jpg".
        const auto digits = std::to_string(batch[i].atMs);
        EXPECT_EQ(part.name, digits);
        EXPECT_EQ(part.filename, digits + ".jpg");
        EXPECT_EQ(part.content, batch[i].jpeg.toStdString());
    }
}

TEST_F(LiveFrames, RefusalsBecomeServerFailuresWithTheirStatusAndReset)
{
    struct Case {
        int status;
        std::string code;
        std::optional<std::string> resetsAt;
        std::vector<std::pair<std::string, std::string>> headers;
        // Only the error's own reset time counts. The 429 carries a Retry-After header and still
        // has to yield none.
        bool hasReset;
    };
    const std::vector<Case> cases = {
        {429, "rate_limited", std::nullopt, {{"Retry-After", "5"}}, false},
        {409, "clip_not_ready", std::nullopt, {}, false},
        {403, "daily_limit", "2025-03-02T00:00:00Z", {}, true},
        {500, "internal", std::nullopt, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        service.answerError("uploadClipFrames", c.status, c.code, c.resetsAt, c.headers);
        const auto failure = failureOf([this] { return frames->uploadFrames(batch, "c1"); });
        EXPECT_EQ(failure.kind(), APIFailure::Kind::server);
        EXPECT_EQ(failure.status(), c.status);
        EXPECT_EQ(failure.code(), QString::fromStdString(c.code));
        EXPECT_EQ(failure.resetsAt().has_value(), c.hasReset);
    }
}

TEST_F(LiveFrames, NobodyListeningIsOffline)
{
    LiveFramesAPI offline(offlineClient());
    // With no answer there is no status to report, so the kind must be offline and not server.
    EXPECT_EQ(failureOf([&] { return offline.uploadFrames(batch, "c1"); }).kind(), APIFailure::Kind::offline);
}

} // namespace
