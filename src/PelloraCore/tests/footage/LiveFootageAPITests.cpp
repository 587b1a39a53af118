// The footage client over the whole road to the stand-in: what each call sends, the
// failure mapping of refusals and undocumented answers, links that are no URL.

#include "PelloraCore/tests/LoopbackAPI.h" // beside this file
#include "PelloraCore/footage/LiveFootageAPI.h"

#include <gtest/gtest.h>

namespace {

using PelloraCore::ClipLinkPurpose;
using PelloraCore::LiveFootageAPI;
using PelloraCore::testing::LoopbackAPI;
using PelloraAPIContract::Testing::CannedAnswer;
using RUZadedaDUR::APIFailure;
namespace Schemas = PelloraAPIContract::Components::Schemas;

// A bare JSON object, so that the answers below can splice it in as the value of "clip".
const std::string clipJSON = R"({"id":"c1","name":"Take","tagIds":[],"contentType":"video/mp4","size":10,)"
                             R"("state":"ready","hasAudio":true,"hasPoster":false,"wordsState":"ready",)"
                             R"("createdAt":"2025-02-01T10:00:00Z"})";

class LiveFootage : public LoopbackAPI {
protected:
    std::shared_ptr<LiveFootageAPI> footage = std::make_shared<LiveFootageAPI>(client());

    // The id matches the one in the canned clip, so a request and its answer speak of the same
    // clip.
    Schemas::StartClip startBody() const
    {
        Schemas::StartClip body;
        body.id = "c1";
        body.name = "Take";
        body.size = 10;
        body.contentType = "video/mp4";
        return body;
    }
};

TEST_F(LiveFootage, StartRefusalsKeepTheirStatusCodeAndResetTime)
{
    // Whether a reset time is expected stands apart from the text sent, because a text that is no
    // date must come out as no reset time: "next tuesday" still gives a daily_limit failure with
    // status 403, only without the time.
    struct Case {
        int status;
        std::string code;
        std::optional<std::string> resetsAt;
        std::vector<std::pair<std::string, std::string>> headers;
        bool hasReset;
    };
    const std::vector<Case> cases = {
        // Retry-After is not waited for or read.
        {429, "rate_limited", std::nullopt, {{"Retry-After", "120"}}, false},
        {409, "clip_exists", std::nullopt, {}, false},
        {403, "daily_limit", "2025-03-02T00:00:00Z", {}, true},
        {403, "daily_limit", "next tuesday", {}, false},
        {500, "internal", std::nullopt, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        service.answerError("startClip", c.status, c.code, c.resetsAt, c.headers);
        const auto failure = failureOf([this] { return footage->startClip(startBody()); });
        // Every refusal here has the same kind, from 403 to 500, so callers have to tell them
        // apart by status and code.
        EXPECT_EQ(failure.kind(), APIFailure::Kind::server);
        EXPECT_EQ(failure.status(), c.status);
        EXPECT_EQ(failure.code(), QString::fromStdString(c.code));
        EXPECT_EQ(failure.resetsAt().has_value(), c.hasReset);
    }
    // The loop only checks that a reset time is there; this checks its value, midnight UTC on 2
    // March 2025.
    service.answerError("startClip", 403, "daily_limit", "2025-03-02T00:00:00Z");
    EXPECT_EQ(*failureOf([this] { return footage->startClip(startBody()); }).resetsAt(),
              QDateTime(QDate(2025, 3, 2), QTime(0, 0), Qt::UTC));
}

TEST_F(LiveFootage, StartAnswersAndCompletionSendWhatTheServiceReads)
{
    service.answer("startClip", CannedAnswer{.body = R"({"state":"uploading","clip":)" + clipJSON +
                                                     R"(,"uploadId":"u1","uploadToken":"tok","partSize":262144})"});
    const auto start = run([this] { return footage->startClip(startBody()); });
    // Asserted rather than expected, because the next line dereferences the result.
    ASSERT_TRUE(start.uploading());
    EXPECT_EQ(start.uploading()->uploadToken, "tok");
    EXPECT_EQ(lastBody("startClip")["id"], json::parse(R"("c1")"));

    // The parts are given as 2 and then 1 on purpose: a client that sorted them would send a
    // different body.
    service.answer("completeClip", CannedAnswer{.body = R"({"clip":)" + clipJSON + "}"});
    const auto clip = run([this] {
        return footage->completeClip("c1", {Schemas::UploadedPart{{}, 2, "b"}, Schemas::UploadedPart{{}, 1, "a"}});
    });
    EXPECT_EQ(clip.id, "c1");
    // Only the id and the parts, in the order given.
    EXPECT_EQ(lastBody("completeClip"), json::parse(R"({"id":"c1","parts":[{"n":2,"etag":"b"},{"n":1,"etag":"a"}]})"));
}

TEST_F(LiveFootage, PosterGoesWithItsTokenAndAnyOkAnswerSucceeds)
{
    // The answer says "ok": false and the call still has to succeed, so the body is not what
    // decides the outcome.
    service.answer("uploadClipPoster", CannedAnswer{.body = R"({"ok":false})"});
    // The two leading bytes are not valid UTF-8, so the body has to travel as raw bytes. The
    // second escape ends before the "j", which is no hex digit, leaving six bytes in all.
    run([this] { return footage->uploadPoster(QByteArray("\xff\xd8jpeg"), "tok-1"); });
    const auto sent = service.requests("uploadClipPoster");
    // Exactly one request: the poster is sent once, and the first element exists for the checks
    // below.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].header("X-Upload-Token"), "tok-1");
    EXPECT_EQ(sent[0].header("Content-Type"), "image/jpeg");
    EXPECT_EQ(sent[0].body, std::string("\xff\xd8jpeg"));

    // A refused poster does raise a failure, and the service's code reaches the caller unchanged.
    service.answerError("uploadClipPoster", 403, "upload_gone");
    EXPECT_EQ(failureOf([this] { return footage->uploadPoster("x", "tok-1"); }).code(), "upload_gone");
}

TEST_F(LiveFootage, LinksThatAreNoURLAreLeftOut)
{
    // Four ids are asked for and three answered: "c" is dropped because its link is no URL, and
    // "d" never had one, which leaves two. A caller sees both cases alike, as a missing id.
    service.answer("getClipLinks", CannedAnswer{.body = R"({"links":{"a":"https://cdn.example/a?sig=1",)"
                                                        R"("b":"https://cdn.example/b","c":"not a url"}})"});
    const auto links = run([this] { return footage->clipLinks({"a", "b", "c", "d"}, ClipLinkPurpose::poster); });
    EXPECT_EQ(links.size(), 2);
    EXPECT_EQ(links.value("a"), QUrl("https://cdn.example/a?sig=1"));
    EXPECT_FALSE(links.contains("c"));
    EXPECT_FALSE(links.contains("d"));
    // The request still names all four ids, and the purpose goes out as the word "poster".
    EXPECT_EQ(lastBody("getClipLinks"), json::parse(R"({"ids":["a","b","c","d"],"purpose":"poster"})"));
}

TEST_F(LiveFootage, WordsComeBackAsAnswered)
{
    // Clip "b" has an empty list of words, which still counts as an answer: the size below is 2,
    // not 1.
    service.answer("getClipWords", CannedAnswer{.body = R"({"words":{"a":[{"text":"hi","start":0,"end":0.4}],"b":[]}})"});
    const auto words = run([this] { return footage->clipWords({"a", "b"}); });
    ASSERT_EQ(words.size(), 2u);
    // Has to hold before the next line reads through the found entry.
    ASSERT_TRUE(words.find("a"));
    EXPECT_EQ(words.find("a")->at(0).text, "hi");
    EXPECT_EQ(lastBody("getClipWords"), json::parse(R"({"ids":["a","b"]})"));
}

TEST_F(LiveFootage, AnUnreachableServiceIsOffline)
{
    // This client replaces the fixture's own for this test; the failure must be of kind offline,
    // not the server kind that refusals get.
    LiveFootageAPI offline(offlineClient());
    EXPECT_EQ(failureOf([&] { return offline.clipWords({"a"}); }).kind(), APIFailure::Kind::offline);
}

} // namespace
