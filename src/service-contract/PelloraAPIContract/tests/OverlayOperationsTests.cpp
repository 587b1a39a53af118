// The overlay operations over the whole road to the stand-in on loopback: requests as
// sent (paths, bodies, token escaping, no bearer token on the uploads, body limits), and
// a table of answers per operation read into their cases.

#include "ContractOverHTTP.h" // beside this file
#include "service-contract/testing/OverlayStandIn.h"

#include <functional>
#include <map>

namespace {

using namespace PelloraAPIContract;
namespace Schemas = Components::Schemas;
using apiclient::HTTPBody;
using Testing::CannedAnswer;
using Testing::ContractOverHTTP;
using Testing::fieldNames;

const char* const overlayJSON = R"({"id":"o1","name":"Logo","contentType":"image/png","width":640,"height":480,)"
                                R"("state":"ready","hasPreview":true,"createdAt":"2025-03-01T09:30:00Z"})";
const char* const draftJSON = R"({"id":"d1","model":"m1","words":"a cat","state":"ready","url":"https://cdn/d1.png",)"
                              R"("createdAt":"2025-03-01T09:30:00Z"})";

// A body of `pieces` pieces of 1 MiB, made as they are read, with no length given.
HTTPBody mebibytes(int pieces)
{
    // The count is shared, so copies of the closure draw on the same pieces and the body can be
    // read through only once.
    auto left = std::make_shared<int>(pieces);
    return HTTPBody::inPieces([left]() -> runtime::Task<std::optional<QByteArray>> {
        // An empty optional ends the body; with 65 pieces the 66th read returns it.
        if (*left == 0)
            co_return std::nullopt;
        --*left;
        co_return QByteArray(1 << 20, 'p');
    });
}

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class OverlaysOverHTTP : public ContractOverHTTP {};

TEST_F(OverlaysOverHTTP, UploadStartsThenSendsFileAndPreviewUnderTheToken)
{
    Testing::OverlayStandIn overlays(service);
    // `api` is a member of the fixture, which a lambda cannot capture by its plain name. The
    // init-capture copies the pointer, so the call does not reach back through `this`.
    const auto start = run([api = api] {
        return api->startOverlay({Schemas::StartOverlay{{}, "0f0e0d0c-0000-4000-8000-000000000001", "Logo",
                                                        Schemas::StartOverlay::ContentTypePayload::imagePng, 640, 480, 4}});
    });
    const QString token = start.ok().body.json().token; // "ovl+/=1": needs escaping in its field
    EXPECT_EQ(token, "ovl+/=1");

    // Builds the request without sending it, which shows the fields and their order before
    // anything further is added on the way out. Whether a bearer token joins them is checked
    // below, on the requests that arrived. In the literal, "P" ends the \x89 escape because it is
    // not a hexadecimal digit.
    const auto [request, body] = serialize<Operations::UploadOverlayFile>(
        {{token}, Operations::UploadOverlayFile::FileBody::png(HTTPBody("\x89PNG"))});
    // The token is percent-encoded as a field value: "+" becomes %2B, "/" becomes %2F and "="
    // becomes %3D.
    EXPECT_EQ(request.headerFields.value(u"X-Upload-Token"), QString("ovl%2B%2F%3D1"));
    EXPECT_EQ(fieldNames(request), (std::vector<QString>{"X-Upload-Token", "Accept", "Content-Type", "Content-Length"}));

    EXPECT_TRUE(run([api = api, token] {
                    return api->uploadOverlayFile({token}, Operations::UploadOverlayFile::FileBody::png(HTTPBody("\x89PNG")));
                }).is<NoContent>());
    EXPECT_TRUE(run([api = api, token] {
                    return api->uploadOverlayPreview({token}, Operations::UploadOverlayPreview::Input::Body(HTTPBody("\xff\xd8jp")));
                }).is<NoContent>());
    EXPECT_EQ(overlays.file("0f0e0d0c-0000-4000-8000-000000000001"), "\x89PNG");
    EXPECT_EQ(overlays.fileContentType("0f0e0d0c-0000-4000-8000-000000000001"), "image/png");
    EXPECT_EQ(overlays.preview("0f0e0d0c-0000-4000-8000-000000000001"), "\xff\xd8jp");

    const auto started = service.requests("startOverlay");
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].header("Authorization"), "Bearer session-token");
    EXPECT_EQ(started[0].header("Content-Type"), "application/json; charset=utf-8");
    // Both sides are parsed, so key order and spacing do not count here.
    EXPECT_EQ(json::parse(started[0].body),
              json::parse(R"({"id":"0f0e0d0c-0000-4000-8000-000000000001","name":"Logo","contentType":"image/png",)"
                          R"("width":640,"height":480,"size":4})"));
    // The upload token takes the place of the session token, so neither upload may carry
    // "Authorization", while the start above must.
    for (const char* upload : {"uploadOverlayFile", "uploadOverlayPreview"}) {
        const auto sent = service.requests(upload);
        ASSERT_EQ(sent.size(), 1u) << upload;
        EXPECT_EQ(sent[0].method, "PUT");
        EXPECT_FALSE(sent[0].header("Authorization")) << upload;
        EXPECT_EQ(sent[0].header("Accept"), "application/json");
    }
    EXPECT_EQ(service.requests("uploadOverlayPreview")[0].header("Content-Type"), "image/jpeg");

    // A token the service does not know is refused; a JPEG file goes as "image/jpeg".
    EXPECT_EQ(run([api = api] {
                  // The refusal is an answer, not an exception: the 403 reads as the forbidden
                  // case with its error code. The request did arrive, so it is the second one
                  // recorded, at index 1.
                  return api->uploadOverlayFile({"other"}, Operations::UploadOverlayFile::FileBody::jpeg(HTTPBody("j")));
              }).forbidden().body.json().error.code,
              "link_invalid");
    EXPECT_EQ(service.requests("uploadOverlayFile")[1].header("Content-Type"), "image/jpeg");
}

TEST_F(OverlaysOverHTTP, UploadAnswersOtherThan204AreNoSuccessAndLongBodiesNeverLeave)
{
    // Only 204 counts as success for an upload. A 200 that carries an error envelope falls into
    // the default case, which keeps the status, so a caller cannot mistake it for a stored file.
    service.answer("uploadOverlayFile", CannedAnswer{.body = Testing::ServiceStandIn::errorEnvelope("invalid_image")});
    const auto okay = run([api = api] {
        return api->uploadOverlayFile({"t"}, Operations::UploadOverlayFile::FileBody::png(HTTPBody("p")));
    });
    EXPECT_EQ(okay.default_().statusCode, 200);
    // A 200 without an error body fails the call.
    service.answer("uploadOverlayFile", CannedAnswer{.body = "{}"});
    const auto error = failure([api = api] {
        return api->uploadOverlayFile({"t"}, Operations::UploadOverlayFile::FileBody::png(HTTPBody("p")));
    });
    // Although the body could not be read, the error still holds the response, so the status is
    // not lost.
    EXPECT_EQ(error.response()->status, 200);

    // 65 pieces of 1 MiB are 68,157,440 bytes, over the part limit of 67,108,864. The body states
    // no length, so the excess shows only as the pieces are read. The call must fail and the
    // number of recorded requests must stay the same.
    const auto before = service.requests("uploadOverlayPreview").size();
    (void)failure([api = api] {
        return api->uploadOverlayPreview({"t"}, Operations::UploadOverlayPreview::Input::Body(mebibytes(65)));
    });
    EXPECT_EQ(service.requests("uploadOverlayPreview").size(), before);
}

// One JSON operation called with one answer: the output's description, or "throws".
using Call = std::function<runtime::Task<QString>(std::shared_ptr<Client>)>;

template <typename Make>
Call describing(Make make)
{
    // The coroutine reads `make` from the closure, so the Call must outlive the task it returns.
    // `api` is a parameter by value and lives in the coroutine's own frame.
    return [make](std::shared_ptr<Client> api) -> runtime::Task<QString> {
        co_return (co_await make(api)).description();
    };
}

TEST_F(OverlaysOverHTTP, EveryJSONOperationReadsItsDocumentedAnswers)
{
    // The keys are operation ids. They select the call for a row of the table and, after the loop,
    // the requests recorded for it, so they must be spelt as the service knows them.
    const std::map<std::string, Call> calls = {
        {"startOverlay", describing([](auto api) {
             return api->startOverlay({Schemas::StartOverlay{{}, "o", "n", {}, 1, 1, 1}});
         })},
        {"listOverlays", describing([](auto api) { return api->listOverlays({Schemas::Empty{}}); })},
        {"renameOverlay", describing([](auto api) { return api->renameOverlay({Schemas::RenameOverlay{{}, "o1", ""}}); })},
        {"deleteOverlays", describing([](auto api) { return api->deleteOverlays({Schemas::OverlayIds{}}); })},
        {"getOverlayLinks", describing([](auto api) {
             return api->getOverlayLinks({Schemas::OverlayLinksRequest{{}, {"o1", "o2"}, Schemas::OverlayLinksRequest::PurposePayload::preview}});
         })},
        {"searchOverlays", describing([](auto api) {
             return api->searchOverlays({Schemas::SearchOverlays{{}, Schemas::SearchOverlays::ModePayload::words, " red  car "}});
         })},
        {"getOverlayModels", describing([](auto api) { return api->getOverlayModels({Schemas::Empty{}}); })},
        {"createOverlayDraft", describing([](auto api) {
             return api->createOverlayDraft({Schemas::CreateOverlayDraft{{}, "d1", "a cat", "m1"}});
         })},
        {"getOverlayDraft", describing([](auto api) { return api->getOverlayDraft({Schemas::OverlayDraftId{{}, "d1"}}); })},
        {"listOverlayDrafts", describing([](auto api) { return api->listOverlayDrafts({Schemas::Empty{}}); })},
        {"createOverlayDraftBatch", describing([](auto api) {
             return api->createOverlayDraftBatch({Schemas::CreateOverlayDraftBatch{{}, "b1", "w", {{{}, "m1", {"d1"}}}}});
         })},
        {"getOverlayDraftBatch", describing([](auto api) {
             return api->getOverlayDraftBatch({Schemas::OverlayDraftBatchId{{}, "b1"}});
         })},
    };

    // One error body serves each refused row; what changes between those rows is the status, and
    // with it the case that is chosen.
    const std::string envelope = Testing::ServiceStandIn::errorEnvelope("rate_limited", "2025-03-02T00:00:00Z");
    const std::string batch = std::string(R"({"id":"b1","words":"w","createdAt":"t","drafts":[)") + draftJSON + "]}";
    struct Case {
        const char* operation;
        CannedAnswer answer;
        const char* expected; // the output's description, or "throws"
    };
    const Case cases[] = {
        {"startOverlay", {.body = R"({"token":"t","x":1})"}, "ok"},
        {"startOverlay", {.status = 409, .body = envelope}, "conflict"},
        {"startOverlay", {.status = 429, .body = envelope}, "tooManyRequests"},
        {"startOverlay", {.status = 403, .body = envelope}, "default(statusCode: 403)"},
        {"startOverlay", {.body = R"({"x":1})"}, "throws"},
        {"listOverlays", {.body = std::string(R"({"overlays":[)") + overlayJSON + "]}"}, "ok"},
        {"listOverlays", {.body = R"({"overlays":[{"id":"o1"}]})"}, "throws"},
        {"listOverlays", {.status = 403, .body = envelope}, "forbidden"},
        {"renameOverlay", {.body = overlayJSON}, "ok"},
        {"renameOverlay", {.status = 409, .body = envelope}, "default(statusCode: 409)"},
        {"deleteOverlays", {.body = R"({"deleted":[],"x":1})"}, "ok"},
        {"deleteOverlays", {.body = "{}"}, "throws"},
        {"deleteOverlays", {.status = 404, .body = envelope}, "default(statusCode: 404)"},
        {"getOverlayLinks", {.body = R"({"links":{"o1":"https://a/1","o9":"https://a/9"}})"}, "ok"},
        {"getOverlayLinks", {.body = R"({"links":{"o1":1}})"}, "throws"},
        {"getOverlayLinks", {.status = 429, .body = envelope, .headers = {{"Retry-After", "5"}}}, "default(statusCode: 429)"},
        {"searchOverlays", {.body = R"({"overlays":[]})"}, "ok"},
        {"searchOverlays", {.status = 429, .body = envelope, .headers = {{"Retry-After", "30"}}}, "tooManyRequests"},
        {"searchOverlays", {.status = 429, .body = envelope, .headers = {{"Retry-After", "Wed, 21 Oct 2015 07:28:00 GMT"}}}, "throws"},
        {"searchOverlays", {.status = 403, .body = envelope}, "forbidden"},
        {"getOverlayModels", {.body = R"({"models":[{"key":"m1","name":"One","line":"Fast","seconds":12}]})"}, "ok"},
        {"getOverlayModels", {.body = R"({"models":[{"key":"m1","name":"One","line":"Fast","seconds":12.5}]})"}, "throws"},
        {"getOverlayModels", {.status = 500, .body = envelope}, "default(statusCode: 500)"},
        {"getOverlayModels", {.body = R"({"models":[]})", .contentType = "*/*"}, "ok"},
        {"getOverlayModels", {.body = R"({"models":[]})", .contentType = ""}, "ok"},
        {"getOverlayModels", {.body = R"({"models":[]})", .contentType = "Application/JSON; charset=utf-8"}, "ok"},
        {"getOverlayModels", {.body = R"({"models":[]})", .contentType = "text/html"}, "throws"},
        {"createOverlayDraft", {.body = draftJSON}, "ok"},
        {"createOverlayDraft", {.status = 429, .body = envelope}, "tooManyRequests"},
        {"createOverlayDraft", {.status = 409, .body = envelope}, "conflict"},
        {"createOverlayDraft", {.status = 500, .body = envelope}, "default(statusCode: 500)"},
        {"getOverlayDraft", {.body = R"({"id":"d1","model":"m","words":"w","state":"queued","createdAt":"t"})"}, "throws"},
        {"getOverlayDraft", {.status = 403, .body = envelope}, "forbidden"},
        {"getOverlayDraft", {.status = 204, .body = "", .contentType = ""}, "throws"},
        {"listOverlayDrafts", {.body = R"({"drafts":[]})"}, "ok"},
        {"listOverlayDrafts", {.status = 403, .body = envelope}, "forbidden"},
        {"createOverlayDraftBatch", {.body = batch}, "ok"},
        {"createOverlayDraftBatch", {.status = 403, .body = envelope}, "default(statusCode: 403)"},
        {"createOverlayDraftBatch", {.status = 429, .body = envelope, .headers = {{"Retry-After", "soon"}}}, "throws"},
        {"getOverlayDraftBatch", {.body = R"({"id":"b1","words":"w","drafts":[]})"}, "throws"},
        {"getOverlayDraftBatch", {.status = 409, .body = envelope}, "default(statusCode: 409)"},
        {"getOverlayDraftBatch", {.status = 502, .body = "<html>", .contentType = "text/html"}, "throws"},
    };

    for (const auto& c : cases) {
        // Names the row in each failure message, since the same checks run for all of them.
        SCOPED_TRACE(std::string(c.operation) + " " + std::to_string(c.answer.status) + " " + c.expected);
        // The answer must be set before the call. Setting it again for the same operation replaces
        // the one from an earlier row.
        service.answer(c.operation, c.answer);
        // at() throws for an operation without an entry in `calls`, so a misspelt row fails
        // instead of being skipped.
        const auto& call = calls.at(c.operation);
        QString outcome;
        try {
            outcome = run([api = api, call] { return call(api); });
        } catch (const apiclient::ClientError& error) {
            // "throws" stands for a ClientError only; other exceptions leave the loop and fail the
            // test. The checks that follow require the error to carry the received status and the
            // operation's id, so a failed connection cannot pass for an answer that could not be
            // read.
            outcome = "throws";
            ASSERT_TRUE(error.response());
            EXPECT_EQ(error.response()->status, c.answer.status);
            EXPECT_EQ(error.operationID(), c.operation);
        }
        EXPECT_EQ(outcome, c.expected);
    }

    // What was sent: every JSON operation with the bearer token, "Accept" and its body.
    for (const auto& [operation, call] : calls) {
        const auto sent = service.requests(operation);
        // Each entry in `calls` needs at least one row in the table, otherwise nothing was
        // recorded and sent[0] would not exist. An operation added without rows fails here.
        ASSERT_FALSE(sent.empty()) << operation;
        EXPECT_EQ(sent[0].method, "POST");
        EXPECT_EQ(sent[0].header("Authorization"), "Bearer session-token") << operation;
        EXPECT_EQ(sent[0].header("Accept"), "application/json") << operation;
        EXPECT_EQ(sent[0].header("Content-Type"), "application/json; charset=utf-8") << operation;
    }
    // An operation without input still sends an empty JSON object, not an empty body.
    EXPECT_EQ(service.requests("listOverlays")[0].body, "{}");
    EXPECT_EQ(service.requests("getOverlayModels")[0].body, "{}");
    EXPECT_EQ(service.requests("listOverlayDrafts")[0].body, "{}");
    EXPECT_EQ(service.requests("renameOverlay")[0].target, "/v1/overlays/update");
    // The client sends values as given: an empty name stays in the body, an empty id list is
    // written as [], and the spaces in the query " red  car " are neither trimmed nor joined.
    EXPECT_EQ(json::parse(service.requests("renameOverlay")[0].body), json::parse(R"({"id":"o1","name":""})"));
    EXPECT_EQ(json::parse(service.requests("deleteOverlays")[0].body), json::parse(R"({"ids":[]})"));
    EXPECT_EQ(json::parse(service.requests("getOverlayLinks")[0].body),
              json::parse(R"({"ids":["o1","o2"],"purpose":"preview"})"));
    EXPECT_EQ(json::parse(service.requests("searchOverlays")[0].body),
              json::parse(R"({"mode":"words","query":" red  car "})"));
    // Shows how the nested braces of the call map to JSON: one run with its model and its own list
    // of draft ids.
    EXPECT_EQ(json::parse(service.requests("createOverlayDraftBatch")[0].body),
              json::parse(R"({"id":"b1","words":"w","runs":[{"model":"m1","ids":["d1"]}]})"));
}

TEST_F(OverlaysOverHTTP, AnswerValuesComeThrough)
{
    // The wait reaches the caller as the number 30, parsed from the header's text, while resetsAt
    // stays the text that was sent.
    service.answerError("searchOverlays", 429, "rate_limited", "2025-03-02T00:00:00Z", {{"Retry-After", "30"}});
    const auto limited = run([api = api] {
        return api->searchOverlays({Schemas::SearchOverlays{{}, Schemas::SearchOverlays::ModePayload::meaning, "q"}});
    }).tooManyRequests();
    EXPECT_EQ(limited.headers.retryAfter, 30);
    EXPECT_EQ(limited.body.json().error.code, "rate_limited");
    EXPECT_EQ(limited.body.json().error.resetsAt, "2025-03-02T00:00:00Z");
    service.answerError("createOverlayDraft", 429, "rate_limited");
    // "Retry-After" is optional: without it the 429 still reads as tooManyRequests, with
    // retryAfter unset.
    EXPECT_FALSE(run([api = api] {
                     return api->createOverlayDraft({Schemas::CreateOverlayDraft{{}, "d", "w", "m"}});
                 }).tooManyRequests().headers.retryAfter);

    // The map is passed on as received. The request asks for "o1" and the answer holds only "o9",
    // so a caller must expect an id to be missing and must not assume that each key was asked for.
    service.answer("getOverlayLinks", CannedAnswer{.body = R"({"links":{"o9":"https://a/9"}})"});
    const auto links = run([api = api] {
        return api->getOverlayLinks({Schemas::OverlayLinksRequest{{}, {"o1"}, Schemas::OverlayLinksRequest::PurposePayload::file}});
    }).ok().body.json().links.additionalProperties;
    EXPECT_FALSE(links.find("o1"));
    EXPECT_EQ(*links.find("o9"), "https://a/9");

    // "b" comes before "a" to show that the order of the answer is kept and not sorted by key.
    service.answer("getOverlayModels", CannedAnswer{.body = R"({"models":[{"key":"b","name":"B","line":"l","seconds":12},)"
                                                            R"({"key":"a","name":"A","line":"l","seconds":40}]})"});
    const auto models = run([api = api] { return api->getOverlayModels({Schemas::Empty{}}); }).ok().body.json().models;
    ASSERT_EQ(models.size(), 2u);
    EXPECT_EQ(models[0].key, "b");
    EXPECT_EQ(models[0].seconds, 12);

    service.answer("renameOverlay", CannedAnswer{.body = overlayJSON});
    const auto renamed = run([api = api] { return api->renameOverlay({Schemas::RenameOverlay{{}, "o1", "Logo"}}); });
    EXPECT_EQ(renamed.ok().body.json().contentType, Schemas::Overlay::ContentTypePayload::imagePng);
    // Asking an output for a case it does not hold throws, and expectedStatus() names the case
    // that was asked for, not the one received. If nothing is thrown, FAIL() records the failure
    // and returns from the test.
    try {
        (void)renamed.forbidden();
        FAIL() << "no error";
    } catch (const apiclient::UnexpectedStatusError& error) {
        EXPECT_EQ(error.expectedStatus(), "forbidden");
    }
}

} // namespace
