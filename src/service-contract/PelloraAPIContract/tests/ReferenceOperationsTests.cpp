// The reference video operations: the requests as the client writes them (token
// escaping and refusal, raw and multipart bodies, JSON bodies with their length), then
// the whole road over loopback HTTP against the stand-in with a table of answers per
// operation.

#include "ContractOverHTTP.h" // beside this file

#include <functional>

namespace {

using namespace PelloraAPIContract;
namespace Schemas = Components::Schemas;
using apiclient::HTTPBody;
using Testing::CannedAnswer;
using Testing::ContractOverHTTP;
using Testing::collected;
using Testing::fieldNames;
using Testing::ofUnknownLength;

using Frames = Operations::UploadReferenceFrames;
using FramePart = Frames::Input::Body::MultipartFormPayload;

// Some tests edit this text in place, so its spelling matters. The unknown state case looks for
// "analysisState":"ready" without spaces and replaces exactly 23 characters: 15 for the quoted
// key, 1 for the colon, 7 for the quoted value. The rename test replaces the first "Pacing"; the
// lower-case "pacing" among the parts does not match.
const char* const referenceJSON = R"({"id":"r1","name":"Pacing","durationSeconds":12.5,"state":"ready",
    "analysisState":"ready","profile":{"maxPauseSeconds":0.4,"padBeforeSeconds":0.1,"padAfterSeconds":0.2,
    "endHoldSeconds":1,"punchIn":true,"cutsPerMinute":14.5,"wordsPerMinute":160,"overlayMoments":3},
    "copyableParts":["pacing","overlays"],"posterUrl":"https://cdn.example/p.jpg","createdAt":"2025-02-01T10:00:00Z"})";

// MARK: Requests

TEST(ReferenceRequests, UploadsCarryTheEscapedTokenAndTheirBodies)
{
    // The token as the service gave it, and the form expected in the header field.
    struct Case {
        const char* token;
        const char* sent;
    };
    // Letters, digits, "-" and "_" pass unchanged. The others are escaped byte by byte: a space
    // becomes %20, and "a+b/=" becomes a%2Bb%2F%3D.
    for (const Case c : {Case{"AZaz09-_", "AZaz09-_"}, Case{"to ken", "to%20ken"}, Case{"a+b/=", "a%2Bb%2F%3D"}}) {
        const Operations::UploadReferencePoster::Input poster{{c.token},
                                                              Operations::UploadReferencePoster::Input::Body(HTTPBody("jpeg"))};
        // serialize gives the request and its body without sending anything, so these tests need
        // neither a server nor the fixture used further down.
        const auto [request, body] = serialize<Operations::UploadReferencePoster>(poster);
        EXPECT_EQ(request.method, "PUT");
        EXPECT_EQ(request.path, "/v1/references/poster");
        // The names are compared as a list, so their order is checked too, and a field added later
        // by the client would fail here.
        EXPECT_EQ(fieldNames(request),
                  (std::vector<QString>{"X-Upload-Token", "Accept", "Content-Type", "Content-Length"}));
        EXPECT_EQ(request.headerFields.value(u"X-Upload-Token"), QString(c.sent));
        EXPECT_EQ(request.headerFields.value(u"Content-Type"), QString("image/jpeg"));
        // The body "jpeg" is built from bytes in memory, so its length of 4 is known before it is
        // read.
        EXPECT_EQ(request.headerFields.value(u"Content-Length"), QString("4"));
        EXPECT_EQ(collected(body), "jpeg");
    }

    // Streamed from a source of open length: no "Content-Length" from the client.
    const Operations::UploadReferenceAudio::Input audio{{"t"}, Operations::UploadReferenceAudio::Input::Body(ofUnknownLength("m4a"))};
    const auto [audioRequest, audioBody] = serialize<Operations::UploadReferenceAudio>(audio);
    EXPECT_EQ(audioRequest.path, "/v1/references/audio");
    // Compared with the poster, the list ends one field earlier; the bytes still arrive complete
    // when the body is collected.
    EXPECT_EQ(fieldNames(audioRequest), (std::vector<QString>{"X-Upload-Token", "Accept", "Content-Type"}));
    EXPECT_EQ(audioRequest.headerFields.value(u"Content-Type"), QString("audio/mp4"));
    EXPECT_EQ(collected(audioBody), "m4a");

    // The content type belongs to the operation and is not derived from the bytes: image/jpeg for
    // the poster, audio/mp4 for the audio and application/octet-stream for the strip.
    const Operations::UploadReferenceStrip::Input strip{{"t"}, Operations::UploadReferenceStrip::Input::Body(HTTPBody("s"))};
    EXPECT_EQ(serialize<Operations::UploadReferenceStrip>(strip).first.headerFields.value(u"Content-Type"),
              QString("application/octet-stream"));

    // A token from the service with a control character never reaches a header field.
    for (const char* token : {"tok\r\nX-Admin: 1", "tok\n", "to\tk", "tok\x01"}) {
        // Control characters are refused, not escaped as a space is. A carriage return and line
        // feed in a raw field would end it and begin another, as the first token tries with
        // "X-Admin". The body stays at its default because only the token matters here.
        const Operations::UploadReferencePoster::Input bad{{token}, Operations::UploadReferencePoster::Input::Body()};
        EXPECT_THROW(serialize<Operations::UploadReferencePoster>(bad), apiclient::InvalidFieldValueError) << token;
    }
}

TEST(ReferenceRequests, FramesFormNamesPartsByIndex)
{
    apiclient::Configuration configuration;
    // A fixed boundary makes the body repeatable, so it can be compared byte for byte below.
    configuration.multipartBoundary = [] { return QByteArray("ref-boundary"); };

    Frames::Input input{{"tok"}, {}};
    // The first part comes from the helper, which derives the name "0" and the file name "0.jpg"
    // from the index. The second is built by hand from a body, no file name and the name "note".
    input.body.multipartForm = {FramePart::frame(0, "J0"), {{HTTPBody("x"), std::nullopt, "note"}}};
    const auto [request, body] = serialize<Frames>(input, configuration);
    EXPECT_EQ(request.path, "/v1/references/frames");
    // The form as a whole announces no length, although each of its parts does.
    EXPECT_EQ(fieldNames(request), (std::vector<QString>{"X-Upload-Token", "Accept", "Content-Type"}));
    EXPECT_EQ(request.headerFields.value(u"Content-Type"), QString("multipart/form-data; boundary=ref-boundary"));
    // The order of the fields within a part is fixed, and "filename" stands before "name". A part
    // without a file name leaves that parameter out entirely. Each length counts the content
    // alone, without the line break that follows: 2 for "J0", 1 for "x".
    EXPECT_EQ(collected(body), "--ref-boundary\r\n"
                               "Content-Type: text/plain\r\n"
                               "Content-Length: 2\r\n"
                               "Content-Disposition: form-data; filename=\"0.jpg\"; name=\"0\"\r\n"
                               "\r\n"
                               "J0\r\n"
                               "--ref-boundary\r\n"
                               "Content-Type: text/plain\r\n"
                               "Content-Length: 1\r\n"
                               "Content-Disposition: form-data; name=\"note\"\r\n"
                               "\r\n"
                               "x\r\n"
                               "--ref-boundary--\r\n");

    // No part is required.
    Frames::Input none{{"tok"}, {}};
    // With no parts the body is just the closing delimiter, still a complete form.
    EXPECT_EQ(collected(serialize<Frames>(none, configuration).second), "--ref-boundary--\r\n");

    // A name that would break the disposition is refused before sending.
    for (const char* name : {"a\"b", "a\r\nb"}) {
        // The name is written between quotes, so a quote in it would end the value early, and a
        // line break would end the field. Collecting the body is part of the expectation, so the
        // error may come while serializing or while the form is being read.
        Frames::Input bad{{"tok"}, {}};
        bad.body.multipartForm = {{{HTTPBody("x"), std::nullopt, name}}};
        EXPECT_THROW(collected(serialize<Frames>(bad, configuration).second), apiclient::InvalidFieldValueError) << name;
    }
}

TEST(ReferenceRequests, JSONBodiesAnnounceTheirLengthAndAcceptQualities)
{
    // The frame count of 0 has to appear in the body: zero is a value here and is not dropped like
    // a missing optional.
    Operations::StartReference::Input start{{}, {Schemas::StartReference{{}, "r1", "Clip", 2.5, 0}}};
    const auto [request, body] = serialize<Operations::StartReference>(start);
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/v1/references/start");
    EXPECT_EQ(fieldNames(request), (std::vector<QString>{"Accept", "Content-Type", "Content-Length"}));
    EXPECT_EQ(request.headerFields.value(u"Content-Type"), QString("application/json; charset=utf-8"));
    const QByteArray bytes = collected(body);
    // The announced length is checked against the bytes actually produced, so the test does not
    // depend on key order or spacing. The content is then compared as parsed JSON.
    EXPECT_EQ(request.headerFields.value(u"Content-Length"), QString::number(bytes.size()));
    EXPECT_EQ(json::parse(bytes), json::parse(R"({"id":"r1","name":"Clip","durationSeconds":2.5,"frameCount":0})"));

    // The quality is given in thousandths: 500 is written as q=0.500, and 1000, the full quality,
    // is written without a parameter. The entries keep the order given and are not sorted by
    // quality.
    start.headers.accept = {{JSONContentType::json(), 500}, {JSONContentType::other("text/plain"), 1000}};
    EXPECT_EQ(serialize<Operations::StartReference>(start).first.headerFields.value(u"Accept"),
              QString("application/json; q=0.500, text/plain"));

    // The JSON type is recognised whatever its case, while any other type keeps its raw text.
    EXPECT_TRUE(JSONContentType::fromRaw("APPLICATION/JSON").isJSON());
    EXPECT_EQ(JSONContentType::fromRaw("text/plain").rawValue(), "text/plain");

    // A duration that is not finite cannot be written.
    start.body.value.durationSeconds = std::numeric_limits<double>::infinity();
    // JSON has no notation for infinity, so the error comes while the request is being built,
    // before anything could be sent.
    EXPECT_THROW(serialize<Operations::StartReference>(start), json::EncodingError);
}

TEST(ReferenceAnswers, NoContentReadsNothingAndUndocumentedStatusesAreDefault)
{
    using Upload = Operations::UploadReferencePoster::Output;
    // The answer is made as misleading as possible, with a content type and a body that could not
    // be read as JSON. read must decide by the status before it looks at either.
    apiclient::HTTPResponse noContent{204, {}};
    noContent.headerFields.set("Content-Type", "text/html");
    const QByteArray html = "<html>";
    // Whatever comes with a 204 is not read (a server may send one by mistake).
    EXPECT_TRUE(Upload::read(noContent, &html).is<NoContent>());
    // readsBody lets a caller learn from the status alone that there is no body to fetch.
    EXPECT_FALSE(Upload::readsBody(204));
    // Only 204 means stored: a 200 is the default case, read as an error body.
    apiclient::HTTPResponse okay{200, {}};
    // A code is enough for the error envelope. The default case keeps the status it came with,
    // here 200, so the caller can still see that the call was not an error by number.
    const QByteArray envelope = R"({"error":{"code":"x"}})";
    EXPECT_EQ(Upload::read(okay, &envelope).default_().statusCode, 200);
    // Without the "error" key there is no envelope, and the answer throws instead of giving a
    // default case with an empty body.
    const QByteArray empty = "{}";
    EXPECT_THROW(Upload::read(okay, &empty), json::DecodingError);
}

// MARK: Over HTTP

class ReferencesOverHTTP : public ContractOverHTTP {};

TEST_F(ReferencesOverHTTP, UploadSessionFromStartToCompletion)
{
    // The token holds a plus, a space and a slash, which all need escaping in the header, so a
    // fault in either direction would show in the comparison further down.
    service.answer("startReference", CannedAnswer{.body = R"({"token":"t+1 /x","expires":1})"});
    service.answer("uploadReferenceAudio", CannedAnswer{.status = 204, .body = "", .contentType = ""});
    service.answer("uploadReferenceStrip", CannedAnswer{.status = 204, .body = "", .contentType = ""});
    service.answer("uploadReferencePoster", CannedAnswer{.status = 204, .body = "", .contentType = ""});
    service.answer("uploadReferenceFrames", CannedAnswer{.status = 204, .body = "", .contentType = ""});
    service.answer("completeReference", CannedAnswer{.body = referenceJSON});

    // The fixture's client is a member and cannot be captured by its name alone, so the lambda
    // takes a copy. run drives the task to its end and returns the output; ok() then throws if the
    // answer was of another kind.
    const auto token = run([api = api] {
                           return api->startReference({Schemas::StartReference{{}, "r1", "Pacing", 12.5, 2}});
                       }).ok().body.json().token;
    EXPECT_EQ(token, "t+1 /x");

    const QByteArray audioBytes(200'000, '\x11');
    EXPECT_TRUE(run([api = api, token, audioBytes] {
                    return api->uploadReferenceAudio({token}, Operations::UploadReferenceAudio::Input::Body(ofUnknownLength(audioBytes)));
                }).is<NoContent>());
    EXPECT_TRUE(run([api = api, token] {
                    return api->uploadReferenceStrip({token}, Operations::UploadReferenceStrip::Input::Body(HTTPBody("strip")));
                }).is<NoContent>());
    EXPECT_TRUE(run([api = api, token] {
                    return api->uploadReferencePoster({token}, Operations::UploadReferencePoster::Input::Body(HTTPBody("jpg")));
                }).is<NoContent>());
    Frames::Input::Body frames;
    // The bytes are not valid UTF-8, so any treatment as text would show. A hexadecimal escape
    // takes every hex digit that follows: "z" and "o" end it, but a text beginning with a digit or
    // a letter from a to f would be swallowed into the escape.
    frames.multipartForm = {FramePart::frame(0, "\xff\xd8zero"), FramePart::frame(1, "\xff\xd8one")};
    (void)run([api = api, token, frames] { return api->uploadReferenceFrames({token}, frames); }).noContent();

    const auto reference = run([api = api] { return api->completeReference({Schemas::ReferenceId{{}, "r1"}}); }).ok().body.json();
    EXPECT_EQ(reference.analysisState, Schemas::Reference::AnalysisStatePayload::ready);
    ASSERT_TRUE(reference.profile);
    EXPECT_EQ(reference.profile->overlayMoments, 3);

    const auto start = service.requests("startReference");
    ASSERT_EQ(start.size(), 1u);
    // Starting the session is signed with the session token, unlike the uploads checked below.
    EXPECT_EQ(start[0].header("Authorization"), "Bearer session-token");
    EXPECT_EQ(json::parse(start[0].body), json::parse(R"({"id":"r1","name":"Pacing","durationSeconds":12.5,"frameCount":2})"));

    for (const char* upload : {"uploadReferenceAudio", "uploadReferenceStrip", "uploadReferencePoster", "uploadReferenceFrames"}) {
        const auto sent = service.requests(upload);
        ASSERT_EQ(sent.size(), 1u) << upload;
        EXPECT_EQ(sent[0].method, "PUT");
        // The server decodes the escapes: the token arrives whole, and alone.
        EXPECT_EQ(sent[0].header("X-Upload-Token"), "t+1 /x") << upload;
        // The uploads are authorised by their own token, so the session token must not go with
        // them.
        EXPECT_FALSE(sent[0].header("Authorization")) << upload;
    }
    EXPECT_EQ(service.requests("uploadReferenceAudio")[0].body, audioBytes.toStdString());
    // Three bytes from memory, "jpg", give a length of 3 on the wire as well.
    EXPECT_EQ(service.requests("uploadReferencePoster")[0].header("Content-Length"), "3");
    const auto sentFrames = service.requests("uploadReferenceFrames");
    // The form must have been parsed without error and into two parts before the second one is
    // looked at.
    ASSERT_EQ(sentFrames[0].formError, "");
    ASSERT_EQ(sentFrames[0].formParts.size(), 2u);
    // The second frame has index 1, so it arrives with the name "1" and the file name "1.jpg".
    EXPECT_EQ(sentFrames[0].formParts[1].name, "1");
    EXPECT_EQ(sentFrames[0].formParts[1].filename, "1.jpg");
    EXPECT_EQ(sentFrames[0].formParts[1].content, "\xff\xd8one");
    EXPECT_EQ(json::parse(service.requests("completeReference")[0].body), json::parse(R"({"id":"r1"})"));
}

TEST_F(ReferencesOverHTTP, SessionRefusalsAreReturnedWithTheirEnvelope)
{
    // The header is read into a number, "120" becoming 120, while resetsAt in the envelope stays
    // text and is compared as it was sent.
    service.answerError("startReference", 429, "rate_limited", "2025-02-01T11:00:00Z", {{"Retry-After", "120"}});
    const auto limited = run([api = api] {
        return api->startReference({Schemas::StartReference{{}, "r1", "n", 1, 1}});
    }).tooManyRequests();
    EXPECT_EQ(limited.headers.retryAfter, 120);
    EXPECT_EQ(limited.body.json().error.code, "rate_limited");
    EXPECT_EQ(limited.body.json().error.resetsAt, "2025-02-01T11:00:00Z");

    // A new answer for the same operation takes the place of the 429 set above.
    service.answerError("startReference", 409, "id_taken");
    EXPECT_EQ(run([api = api] { return api->startReference({Schemas::StartReference{{}, "r1", "n", 1, 1}}); })
                  .conflict().body.json().error.code,
              "id_taken");

    // An undocumented 409 to an upload is the default case with its status.
    service.answerError("uploadReferenceStrip", 409, "upload_gone");
    // The same status is treated by operation: startReference documents 409 and gives conflict(),
    // the strip upload does not and gives the default case. Neither throws, since the envelope
    // could be read.
    const auto strip = run([api = api] {
        return api->uploadReferenceStrip({"t"}, Operations::UploadReferenceStrip::Input::Body(HTTPBody("s")));
    });
    EXPECT_EQ(strip.default_().statusCode, 409);
    EXPECT_EQ(strip.default_().payload.body.json().error.code, "upload_gone");
    // 403 is documented for the poster upload, so it has a case of its own here.
    service.answerError("uploadReferencePoster", 403, "link_invalid");
    EXPECT_EQ(run([api = api] {
                  return api->uploadReferencePoster({"t"}, Operations::UploadReferencePoster::Input::Body(HTTPBody("p")));
              }).forbidden().body.json().error.code,
              "link_invalid");

    // The completion the pipeline handles apart: "upload_incomplete".
    service.answerError("completeReference", 409, "upload_incomplete");
    const auto incomplete = run([api = api] { return api->completeReference({Schemas::ReferenceId{{}, "r1"}}); });
    // The envelope holds the code as text, so the enumerator is turned into its raw value for the
    // comparison.
    EXPECT_EQ(incomplete.conflict().body.json().error.code,
              QString::fromLatin1(SchemaCoding::rawValue(Schemas::APIErrorCode::uploadIncomplete)));
    service.answerError("completeReference", 403, "reference_deleted");
    EXPECT_EQ(run([api = api] { return api->completeReference({Schemas::ReferenceId{{}, "r1"}}); })
                  .forbidden().body.json().error.code,
              "reference_deleted");

    // A "Retry-After" written as a date fails the call, though 429 is documented.
    service.answerError("startReference", 429, "rate_limited", std::nullopt,
                        {{"Retry-After", "Wed, 21 Oct 2015 07:28:00 GMT"}});
    // failure is used for a call that has to throw and returns the error. The response stays
    // attached, so a caller can still tell from the 429 that it was limited.
    const auto error = failure([api = api] { return api->startReference({Schemas::StartReference{{}, "r1", "n", 1, 1}}); });
    ASSERT_TRUE(error.response());
    EXPECT_EQ(error.response()->status, 429);
}

// One library operation called with one answer: what the output holds, or "throws".
struct LibraryCase {
    const char* name;
    const char* operation;
    CannedAnswer answer;
    const char* expected; // the output's description, or "throws"
};

TEST_F(ReferencesOverHTTP, LibraryOperationsReadEachDocumentedAnswer)
{
    const std::string envelope = Testing::ServiceStandIn::errorEnvelope("not_found");
    const std::string page = std::string(R"({"references":[)") + referenceJSON + "]}";
    // 403 has its own case; 404, 500 and 201 fall to the default, which reads the body as an error
    // envelope. That is why a 201 with an envelope gives an output and a 201 with a proper
    // reference throws. An empty content type is read as JSON, and case and charset do not matter,
    // but text/html and text/plain throw even when the bytes are JSON. An analysis state outside
    // the enumeration, or an envelope without a code, throws too.
    const LibraryCase cases[] = {
        {"page", "listReferences", {.body = page}, "ok"},
        {"get", "getReference", {.body = referenceJSON}, "ok"},
        {"rename", "renameReference", {.body = referenceJSON}, "ok"},
        {"delete", "deleteReferences", {.body = R"({"deleted":["a"]})"}, "ok"},
        {"forbidden", "getReference", {.status = 403, .body = envelope}, "forbidden"},
        {"not found", "deleteReferences", {.status = 404, .body = envelope}, "default(statusCode: 404)"},
        {"server error", "listReferences", {.status = 500, .body = envelope}, "default(statusCode: 500)"},
        {"created", "renameReference", {.status = 201, .body = envelope}, "default(statusCode: 201)"},
        {"created without envelope", "renameReference", {.status = 201, .body = referenceJSON}, "throws"},
        {"no content type", "getReference", {.body = referenceJSON, .contentType = ""}, "ok"},
        {"capitals", "getReference", {.body = referenceJSON, .contentType = "APPLICATION/JSON"}, "ok"},
        {"charset", "getReference", {.body = referenceJSON, .contentType = "application/json; charset=utf-8"}, "ok"},
        {"html page", "getReference", {.body = "<html></html>", .contentType = "text/html"}, "throws"},
        {"text", "getReference", {.body = referenceJSON, .contentType = "text/plain"}, "throws"},
        {"unknown analysis state", "getReference",
         {.body = std::string(referenceJSON).replace(std::string(referenceJSON).find("\"analysisState\":\"ready\""),
                                                     23, "\"analysisState\":\"processing\"")},
         "throws"},
        {"envelope without code", "getReference", {.status = 403, .body = R"({"error":{}})"}, "throws"},
        {"empty error body", "listReferences", {.status = 409, .body = ""}, "throws"},
        {"html 500", "listReferences", {.status = 500, .body = "<html>", .contentType = "text/html"}, "throws"},
    };

    // The operations return different output types; reducing each to its description gives one
    // signature for the table. The client is passed by value, so the coroutine's own frame keeps
    // it alive across co_await. As a capture it would live in the lambda object instead.
    const std::map<std::string, std::function<runtime::Task<QString>(std::shared_ptr<Client>)>> calls = {
        {"listReferences",
         [](std::shared_ptr<Client> api) -> runtime::Task<QString> {
             co_return (co_await api->listReferences({Schemas::ReferencePageRequest{}})).description();
         }},
        {"getReference",
         [](std::shared_ptr<Client> api) -> runtime::Task<QString> {
             co_return (co_await api->getReference({Schemas::ReferenceId{{}, "r1"}})).description();
         }},
        {"renameReference",
         [](std::shared_ptr<Client> api) -> runtime::Task<QString> {
             co_return (co_await api->renameReference({Schemas::RenameReference{{}, "r1", "New"}})).description();
         }},
        {"deleteReferences",
         [](std::shared_ptr<Client> api) -> runtime::Task<QString> {
             // The empty list of ids is enough, as the answer is canned and does not depend on the
             // request.
             co_return (co_await api->deleteReferences({Schemas::ReferenceIds{{}, {}}})).description();
         }},
    };

    for (const auto& c : cases) {
        // Names the row in any failure below, since all rows run through the same lines.
        SCOPED_TRACE(c.name);
        service.answer(c.operation, c.answer);
        // at throws for an operation missing from the table, so a misspelt row cannot pass
        // unnoticed.
        const auto& call = calls.at(c.operation);
        QString outcome;
        try {
            outcome = run([api = api, call] { return call(api); });
        } catch (const apiclient::ClientError& error) {
            // Only ClientError becomes "throws"; another exception ends the test. A row that
            // should read but throws is caught by the comparison after the block, which sees
            // "throws" instead of "ok".
            outcome = "throws";
            // The thrown error still carries the answer.
            ASSERT_TRUE(error.response());
            EXPECT_EQ(error.response()->status, c.answer.status);
            EXPECT_EQ(error.operationID(), c.operation);
        }
        EXPECT_EQ(outcome, c.expected);
    }
}

TEST_F(ReferencesOverHTTP, LibraryRequestsAndAnswersInFull)
{
    // One page with the same reference twice and a "next" cursor: enough to check that both
    // elements are kept and that the cursor can be sent back.
    service.answer("listReferences", CannedAnswer{.body = std::string(R"({"references":[)") + referenceJSON + "," +
                                                          referenceJSON + R"(],"next":{"createdAt":"t","id":"r"}})"});
    const auto first = run([api = api] { return api->listReferences({Schemas::ReferencePageRequest{}}); }).ok().body.json();
    ASSERT_EQ(first.references.size(), 2u);
    ASSERT_TRUE(first.next);
    // A copy, because the next lambda takes it by value and must not depend on the first answer.
    const auto following = *first.next;
    (void)run([api = api, following] {
        return api->listReferences(
            {Schemas::ReferencePageRequest{{}, Schemas::ReferencePageRequest::CursorPayload::after(following)}});
    });
    const auto listed = service.requests("listReferences");
    ASSERT_EQ(listed.size(), 2u);
    // Without a cursor the key is left out, so the first page is asked for with an empty object
    // and not with a null.
    EXPECT_EQ(listed[0].body, "{}");
    EXPECT_EQ(listed[0].header("Content-Type"), "application/json; charset=utf-8");
    // The cursor from the answer comes back with the same two keys directly under "cursor"; the
    // name after() leaves no trace in the JSON.
    EXPECT_EQ(json::parse(listed[1].body), json::parse(R"({"cursor":{"createdAt":"t","id":"r"}})"));

    // The replaced text is 6 characters long, the length of "Pacing". The new name in the answer
    // shows that the result is read from the service.
    service.answer("renameReference",
                   CannedAnswer{.body = std::string(referenceJSON).replace(std::string(referenceJSON).find("Pacing"), 6, "New")});
    EXPECT_EQ(run([api = api] { return api->renameReference({Schemas::RenameReference{{}, "r1", "New"}}); })
                  .ok().body.json().name,
              "New");
    EXPECT_EQ(json::parse(service.requests("renameReference")[0].body), json::parse(R"({"id":"r1","name":"New"})"));

    // Two ids are asked for and one is reported as deleted: the output must follow the answer, not
    // repeat the request.
    service.answer("deleteReferences", CannedAnswer{.body = R"({"deleted":["a"]})"});
    EXPECT_EQ(run([api = api] { return api->deleteReferences({Schemas::ReferenceIds{{}, {"a", "b"}}}); }).ok().body.json().deleted,
              (std::vector<QString>{"a"}));
    (void)run([api = api] { return api->deleteReferences({Schemas::ReferenceIds{}}); });
    // The requests are kept in the order they were made. The second one shows that an empty list
    // is written as [] and not left out.
    const auto deleted = service.requests("deleteReferences");
    EXPECT_EQ(json::parse(deleted[0].body), json::parse(R"({"ids":["a","b"]})"));
    EXPECT_EQ(json::parse(deleted[1].body), json::parse(R"({"ids":[]})"));

    service.answer("getReference", CannedAnswer{.body = referenceJSON});
    const auto got = run([api = api] { return api->getReference({Schemas::ReferenceId{{}, "r1"}}); });
    EXPECT_EQ(json::parse(service.requests("getReference")[0].body), json::parse(R"({"id":"r1"})"));
    // Asking an output for a case it does not hold throws. The error names the case that was asked
    // for, "forbidden", not the one that arrived.
    try {
        (void)got.forbidden();
        FAIL() << "no error";
    } catch (const apiclient::UnexpectedStatusError& error) {
        EXPECT_EQ(error.expectedStatus(), "forbidden");
    }
    service.answerError("getReference", 403, "reference_not_found");
    // The reverse: the 403 is documented, so the call itself returns normally and the error comes
    // only from ok(). It is therefore an UnexpectedStatusError and not a ClientError from the
    // call.
    try {
        (void)run([api = api] { return api->getReference({Schemas::ReferenceId{{}, "r1"}}); }).ok();
        FAIL() << "no error";
    } catch (const apiclient::UnexpectedStatusError& error) {
        EXPECT_EQ(error.expectedStatus(), "ok");
    }
}

} // namespace

