// The application's reference client over the whole road to the stand-in: each call's
// request as sent (method, path, token, body), the page cursor, the frames' multipart
// body, and every refusal as a server failure with its status, code and reset time.

#include "PelloraCore/tests/LoopbackAPI.h" // beside this file
#include "PelloraCore/account/LiveReferencesAPI.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using PelloraCore::LiveReferencesAPI;
using PelloraCore::ReferenceFrame;
using PelloraCore::testing::LoopbackAPI;
using PelloraAPIContract::Testing::CannedAnswer;
using RUZadedaDUR::APIFailure;

// Adjacent raw literals join into one JSON object without a newline. It serves both as a whole
// answer and as the single element of a list page, so it must stay one complete object. The tests
// read back its id and name, so a change to r1 or Pacing has to be made there too.
const char* const referenceJSON = R"({"id":"r1","name":"Pacing","durationSeconds":12.5,"state":"ready",)"
                                  R"("analysisState":"waiting","copyableParts":[],"createdAt":"2025-02-01T10:00:00Z"})";

class LiveReferences : public LoopbackAPI {
protected:
    // Shared so that the lambdas below can hold their own copy while their task runs.
    std::shared_ptr<LiveReferencesAPI> references = std::make_shared<LiveReferencesAPI>(client());
};

TEST_F(LiveReferences, PagesReferencesAndDeletion)
{
    // The page wraps referenceJSON in an array and adds a cursor whose createdAt is the plain text
    // "t". Since "t" is no date, the second call passes only if the client hands the cursor back
    // as it came.
    service.answer("listReferences", CannedAnswer{.body = std::string(R"({"references":[)") + referenceJSON +
                                                          R"(],"next":{"createdAt":"t","id":"r1"}})"});
    const auto first = run([references = references] { return references->listReferences(std::nullopt); });
    ASSERT_EQ(first.references.size(), 1u);
    // Stops the test here when there is no cursor, because *first.next is dereferenced for the
    // next page.
    ASSERT_TRUE(first.next);
    // With no cursor the body is an empty object, not one with a null cursor. Both sides are
    // parsed, so key order and spacing don't matter.
    EXPECT_EQ(lastBody("listReferences"), json::parse("{}"));
    (void)run([references = references, next = *first.next] { return references->listReferences(next); });
    EXPECT_EQ(lastBody("listReferences"), json::parse(R"({"cursor":{"createdAt":"t","id":"r1"}})"));

    service.answer("getReference", CannedAnswer{.body = referenceJSON});
    EXPECT_EQ(run([references = references] { return references->getReference("r1"); }).name, "Pacing");
    EXPECT_EQ(lastBody("getReference"), json::parse(R"({"id":"r1"})"));

    // The deleted list comes back as answered, even when it differs from the ids sent.
    service.answer("deleteReferences", CannedAnswer{.body = R"({"deleted":["r1","r7"]})"});
    // r2 was asked for but is not in the answer, and r7 is in the answer but was not asked for, so
    // returning the request's ids would fail.
    EXPECT_EQ(run([references = references] { return references->deleteReferences({"r1", "r2"}); }),
              (std::vector<QString>{"r1", "r7"}));
    EXPECT_EQ(lastBody("deleteReferences"), json::parse(R"({"ids":["r1","r2"]})"));
}

TEST_F(LiveReferences, UploadSessionSendsEachRequestAsTheServiceReadsIt)
{
    // The token in this answer is what startReference returns; the uploads below pass the same
    // text by hand.
    service.answer("startReference", CannedAnswer{.body = R"({"token":"tok-1"})"});
    for (const char* upload : {"uploadReferenceAudio", "uploadReferenceStrip", "uploadReferencePoster",
                               "uploadReferenceFrames"})
        service.answer(upload, CannedAnswer{.status = 204, .body = "", .contentType = ""});
    service.answer("completeReference", CannedAnswer{.body = referenceJSON});

    EXPECT_EQ(run([references = references] { return references->startReference("r1", "Pacing", 12.5, 25); }), "tok-1");
    EXPECT_EQ(lastBody("startReference"),
              json::parse(R"({"id":"r1","name":"Pacing","durationSeconds":12.5,"frameCount":25})"));

    runtime::test::runTask([references = references]() -> runtime::Task<int> {
        co_await references->uploadAudio("AUDIO", "tok-1");
        co_await references->uploadStrip(QByteArray(2048, '\x7f'), "tok-1");
        co_await references->uploadPoster("JPEG", "tok-1");
        co_await references->uploadFrames({ReferenceFrame{0, "F0"}, ReferenceFrame{500, "F500"}}, "tok-1");
        co_await references->uploadFrames({}, "tok-1");
        co_return 0;
    });
    // What one plain upload must look like on arrival. bodyBytes is the length of the content
    // passed above: 5 for "AUDIO", 2048 for the strip, 4 for "JPEG".
    struct Sent {
        const char* operation;
        const char* path;
        const char* contentType;
        std::size_t bodyBytes;
    };
    for (const Sent sent : {Sent{"uploadReferenceAudio", "/v1/references/audio", "audio/mp4", 5},
                            Sent{"uploadReferenceStrip", "/v1/references/strip", "application/octet-stream", 2048},
                            Sent{"uploadReferencePoster", "/v1/references/poster", "image/jpeg", 4}}) {
        SCOPED_TRACE(sent.operation);
        const auto requests = service.requests(sent.operation);
        // Exactly one request, checked with ASSERT because requests[0] is read next.
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].method, "PUT");
        EXPECT_EQ(requests[0].path, sent.path);
        EXPECT_EQ(requests[0].header("X-Upload-Token"), "tok-1");
        EXPECT_EQ(requests[0].header("Content-Type"), sent.contentType);
        EXPECT_EQ(requests[0].body.size(), sent.bodyBytes);
    }
    const auto frames = service.requests("uploadReferenceFrames");
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].path, "/v1/references/frames");
    // Only the start is compared, since a multipart content type goes on with a boundary
    // parameter.
    EXPECT_TRUE(frames[0].header("Content-Type")->starts_with("multipart/form-data"));
    // The second part is indexed below, so a wrong count ends the test and prints the form's parse
    // error.
    ASSERT_EQ(frames[0].formParts.size(), 2u) << frames[0].formError;
    // The frame's number names its part, and the file name is that number with .jpg: frame 500
    // arrives as part "500", file "500.jpg".
    EXPECT_EQ(frames[0].formParts[1].name, "500");
    EXPECT_EQ(frames[0].formParts[1].filename, "500.jpg");
    EXPECT_EQ(frames[0].formParts[1].content, "F500");
    // No frames still sends a multipart body, with no parts.
    EXPECT_TRUE(frames[1].header("Content-Type")->starts_with("multipart/form-data"));
    EXPECT_TRUE(frames[1].formParts.empty());

    EXPECT_EQ(run([references = references] { return references->completeReference("r1"); }).id, "r1");
    EXPECT_EQ(lastBody("completeReference"), json::parse(R"({"id":"r1"})"));
}

TEST_F(LiveReferences, RefusalsBecomeServerFailures)
{
    using Call = std::function<runtime::Task<int>(std::shared_ptr<LiveReferencesAPI>)>;
    // These lambdas take the client as a parameter and capture nothing. A coroutine copies its
    // parameters into its own frame, whereas captures stay in the lambda object and would dangle
    // if that went first. They return int so that calls with different results fit the one Call
    // type.
    const Call start = [](auto r) -> runtime::Task<int> { (void)co_await r->startReference("r1", "n", 2, 4); co_return 0; };
    const Call audio = [](auto r) -> runtime::Task<int> { co_await r->uploadAudio("a", "t"); co_return 0; };
    const Call frames = [](auto r) -> runtime::Task<int> { co_await r->uploadFrames({}, "t"); co_return 0; };
    const Call complete = [](auto r) -> runtime::Task<int> { (void)co_await r->completeReference("r1"); co_return 0; };
    const Call get = [](auto r) -> runtime::Task<int> { (void)co_await r->getReference("r1"); co_return 0; };
    const Call remove = [](auto r) -> runtime::Task<int> { (void)co_await r->deleteReferences({"r9"}); co_return 0; };
    struct Case {
        const char* operation;
        Call call;
        int status;
        // Null sends the refusal without a reset time.
        const char* resetsAt; // sent in the body
        // Whether the failure is expected to carry a reset time after the client has read the
        // refusal.
        bool keepsReset;
    };
    // The same reset time is dropped for a 403 from startReference but kept for its 409 and 429,
    // and kept for a 403 from other operations. Text that is no date, "next tuesday", costs only
    // the reset time: the failure still has its status and code.
    for (const auto& c : {Case{"startReference", start, 403, "2025-03-02T00:00:00Z", false}, // that refusal has none
                          Case{"startReference", start, 409, "2025-03-02T00:00:00Z", true},
                          Case{"startReference", start, 429, "2025-03-02T00:00:00Z", true},
                          Case{"uploadReferenceAudio", audio, 403, "2025-03-02T00:00:00Z", true},
                          Case{"uploadReferenceFrames", frames, 500, nullptr, false},
                          Case{"completeReference", complete, 409, nullptr, false},
                          Case{"getReference", get, 403, "2025-03-02T00:00:00Z", true},
                          Case{"getReference", get, 403, "next tuesday", false},
                          Case{"deleteReferences", remove, 404, nullptr, false}}) {
        SCOPED_TRACE(std::string(c.operation) + " " + std::to_string(c.status));
        // Retry-After goes out with every row. The rows without a reset time expect none in the
        // failure, so the header must not be turned into one.
        service.answerError(c.operation, c.status, "some_code",
                            c.resetsAt ? std::optional<std::string>(c.resetsAt) : std::nullopt, {{"Retry-After", "5"}});
        const auto failure = failureOf([references = references, call = c.call] { return call(references); });
        EXPECT_EQ(failure.kind(), APIFailure::Kind::server);
        EXPECT_EQ(failure.status(), c.status);
        EXPECT_EQ(failure.code(), QString("some_code"));
        // Checks presence only; the value of the time is not compared.
        EXPECT_EQ(failure.resetsAt().has_value(), c.keepsReset);
    }

    // A 204 is the only success of an upload.
    service.answerError("uploadReferencePoster", 200, "not_stored");
    // The status alone decides: a 200 is reported as a failure that carries 200.
    EXPECT_EQ(failureOf([references = references]() -> runtime::Task<int> {
                  co_await references->uploadPoster("j", "t");
                  co_return 0;
              }).status(),
              200);

    // A page with one reference in an unknown state is unreadable as a whole.
    service.answer("listReferences", CannedAnswer{.body = R"({"references":[{"id":"r1","state":"processing"}]})"});
    // The kind differs from the refusals above, because here the answer arrived but could not be
    // read.
    EXPECT_EQ(failureOf([references = references] { return references->listReferences(std::nullopt); }).kind(),
              APIFailure::Kind::invalidResponse);
}

} // namespace
