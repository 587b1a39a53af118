// The footage operations as requests and answers: header order and escaping, raw and
// multipart bodies, query items, raw and bodiless answers, "Retry-After" — first as the
// client writes and reads them, then over real HTTP on loopback through the bearer
// middleware and the transport to the stand-in of the service.

#include "RUZadedaDUR/pipeline/BearerMiddleware.h"
#include "RUZadedaDUR/pipeline/URLSessionTransport.h"
#include "platform/runtime/testing/RunTask.h"
#include "service-contract/PelloraAPIContract/ContractLimits.h"
#include "service-contract/PelloraAPIContract/OperationGroups.h"
#include "service-contract/PelloraAPIContract/client/Client.h"
#include "service-contract/PelloraAPIContract/tests/LoopbackClient.h"
#include "service-contract/testing/FootageStandIn.h"
#include "service-contract/testing/ServiceStandIn.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using namespace PelloraAPIContract;
namespace Schemas = Components::Schemas;
using apiclient::HTTPBody;
using apiclient::HTTPResponse;
using Testing::CannedAnswer;
using Testing::ServiceStandIn;

// Names come back in stored order, so comparing the result with a list pins the order of the
// fields and also fails on a missing, extra or repeated one.
std::vector<QString> fieldNames(const apiclient::HTTPRequest& request)
{
    std::vector<QString> names;
    for (const auto& field : request.headerFields.fields())
        names.push_back(field.name);
    return names;
}

QByteArray collected(const std::optional<HTTPBody>& body)
{
    if (!body)
        return "<none>";
    // The body is copied into the closure so that the task owns what it reads. The bound of 1 <<
    // 26 is 67,108,864 bytes, far above the 100,000 of the largest body collected here by size.
    const HTTPBody copy = *body;
    return runtime::test::runTask([copy] { return apiclient::collect(copy, 1 << 26); });
}

// Hands out all the bytes as one piece and then an empty optional, which ends the body. No length
// is given, so whoever sends it cannot know the size beforehand. Copies of the returned body share
// the same holder, so the bytes can be read once in total: a second read, even through another
// copy, finds nothing.
HTTPBody ofUnknownLength(QByteArray bytes)
{
    auto once = std::make_shared<std::optional<QByteArray>>(std::move(bytes));
    return HTTPBody::inPieces([once]() -> runtime::Task<std::optional<QByteArray>> {
        auto piece = std::move(*once);
        // Moving out of an optional leaves it engaged with an emptied value. Without the reset the
        // next call would return that value instead of the end marker, and the body would never
        // finish.
        once->reset();
        co_return piece;
    });
}

// A constant boundary lets a test compare the content type and the whole multipart body byte for
// byte.
apiclient::Configuration fixedBoundary()
{
    apiclient::Configuration configuration;
    configuration.multipartBoundary = [] { return QByteArray("frames-boundary"); };
    return configuration;
}

TEST(FootageRequests, UploadHeadersInOrderEscapedAndRawBodies)
{
    struct Case {
        const char* token;
        std::int64_t part;
        const char* sentToken;
        const char* sentPart;
    };
    // Unreserved characters pass untouched, while "+", "/" and "=" become %2B, %2F and %3D, and a
    // space becomes %20 rather than "+". Part numbers are written as plain decimals with no range
    // check, so 0 and even -3 go out as they are.
    for (const Case c : {Case{"AZaz09-_.~", 12, "AZaz09-_.~", "12"}, Case{"a+b/c=", 1, "a%2Bb%2Fc%3D", "1"},
                         Case{"to ken", 0, "to%20ken", "0"}, Case{"t", -3, "t", "-3"}}) {
        SCOPED_TRACE(c.token);
        Operations::UploadClipPart::Input input{{c.token, c.part}, Operations::UploadClipPart::Input::Body(HTTPBody("abc"))};
        const auto [request, body] = serialize<Operations::UploadClipPart>(input);
        EXPECT_EQ(request.method, "PUT");
        EXPECT_EQ(request.path, "/v1/footage/part");
        EXPECT_EQ(fieldNames(request),
                  (std::vector<QString>{"X-Upload-Token", "X-Part-Number", "Accept", "Content-Type", "Content-Length"}));
        EXPECT_EQ(request.headerFields.value(u"X-Upload-Token"), QString(c.sentToken));
        EXPECT_EQ(request.headerFields.value(u"X-Part-Number"), QString(c.sentPart));
        EXPECT_EQ(request.headerFields.value(u"Accept"), QString("application/json"));
        EXPECT_EQ(request.headerFields.value(u"Content-Type"), QString("application/octet-stream"));
        // The body was made from bytes in memory, so its length is known and the field can be
        // written: "abc" gives 3.
        EXPECT_EQ(request.headerFields.value(u"Content-Length"), QString("3"));
        EXPECT_EQ(collected(body), "abc");
    }

    // A body of unknown length goes without "Content-Length" from the client.
    const Operations::UploadClipAudio::Input audio{{"tok"}, Operations::UploadClipAudio::Input::Body(ofUnknownLength("mp4"))};
    const auto [audioRequest, audioBody] = serialize<Operations::UploadClipAudio>(audio);
    EXPECT_EQ(fieldNames(audioRequest), (std::vector<QString>{"X-Upload-Token", "Accept", "Content-Type"}));
    EXPECT_EQ(audioRequest.headerFields.value(u"Content-Type"), QString("audio/mp4"));
    EXPECT_EQ(collected(audioBody), "mp4");

    const Operations::UploadClipPoster::Input poster{{"tok"}, Operations::UploadClipPoster::Input::Body(HTTPBody("jpg"))};
    EXPECT_EQ(serialize<Operations::UploadClipPoster>(poster).first.headerFields.value(u"Content-Type"),
              QString("image/jpeg"));

    // A token from the service with a line break is refused, never escaped into the field.
    const Operations::UploadClipPoster::Input injected{{"tok\r\nX-Admin: 1"}, Operations::UploadClipPoster::Input::Body()};
    // A space in a token is escaped, as "to ken" above shows, but CR LF makes serialize throw, so
    // no request comes into being that could carry a second header line.
    EXPECT_THROW(serialize<Operations::UploadClipPoster>(injected), apiclient::InvalidFieldValueError);
}

TEST(FootageRequests, FramesAreOneMultipartBodyWithTheClipInTheQuery)
{
    using Frames = Operations::UploadClipFrames;
    Frames::Input input;
    input.query.clip = "a&b c";
    // Two parts share the name "1500" on purpose: the form is an ordered list, not a map, so
    // duplicates must survive in their places. The part between them has neither a filename nor a
    // known length.
    input.body.multipartForm = {Frames::Input::Body::MultipartFormPayload::frame(1500, "JPG1"),
                                {{ofUnknownLength("free"), std::nullopt, "note"}},
                                Frames::Input::Body::MultipartFormPayload::frame(1500, "JPG2")};
    const auto [request, body] = serialize<Frames>(input, fixedBoundary());
    // The "&" in the clip must become %26, or it would end the value and start another query item;
    // the space becomes %20.
    EXPECT_EQ(request.path, "/v1/footage/frames?clip=a%26b%20c");
    EXPECT_EQ(fieldNames(request), (std::vector<QString>{"Accept", "Content-Type"}));
    EXPECT_EQ(request.headerFields.value(u"Content-Type"), QString("multipart/form-data; boundary=frames-boundary"));
    // One part has no length, so the total cannot be known ahead, and the request above carries no
    // "Content-Length" either.
    EXPECT_FALSE(body->length());
    // In each part the type comes first, then the length if it is known, then the disposition with
    // filename before name. The middle part therefore lacks both its length and its filename. The
    // last boundary ends in "--", which closes the form. This collects the one-shot middle part,
    // so the same input cannot give these bytes again.
    EXPECT_EQ(collected(body), "--frames-boundary\r\n"
                               "Content-Type: text/plain\r\n"
                               "Content-Length: 4\r\n"
                               "Content-Disposition: form-data; filename=\"1500.jpg\"; name=\"1500\"\r\n"
                               "\r\n"
                               "JPG1\r\n"
                               "--frames-boundary\r\n"
                               "Content-Type: text/plain\r\n"
                               "Content-Disposition: form-data; name=\"note\"\r\n"
                               "\r\n"
                               "free\r\n"
                               "--frames-boundary\r\n"
                               "Content-Type: text/plain\r\n"
                               "Content-Length: 4\r\n"
                               "Content-Disposition: form-data; filename=\"1500.jpg\"; name=\"1500\"\r\n"
                               "\r\n"
                               "JPG2\r\n"
                               "--frames-boundary--\r\n");

    // Each request gets the boundary the configuration makes for it.
    int made = 0;
    // The input is serialized again although its middle part has already been drained. That does
    // no harm, since just the content type of these requests is looked at.
    apiclient::Configuration counting;
    // The counter is captured by reference and outlives the configuration. It rises on each call,
    // so two requests written with one configuration get b1 and then b2.
    counting.multipartBoundary = [&made] { return QByteArray("b") + QByteArray::number(++made); };
    EXPECT_EQ(serialize<Frames>(input, counting).first.headerFields.value(u"Content-Type"),
              QString("multipart/form-data; boundary=b1"));
    EXPECT_EQ(serialize<Frames>(input, counting).first.headerFields.value(u"Content-Type"),
              QString("multipart/form-data; boundary=b2"));

    // A quote inside a filename would end the quoted value of "Content-Disposition" early. It is
    // refused with an error, as the line break in a token is, and not escaped.
    input.body.multipartForm.push_back({{HTTPBody("x"), QString("a\".jpg"), "n"}});
    EXPECT_THROW(serialize<Frames>(input, fixedBoundary()), apiclient::InvalidFieldValueError);
}

TEST(FootageRequests, FileFetchAndHeadCarryTheTokenInTheQuery)
{
    // The token travels as the query item "t", with the escaping of a header token: the space,
    // "/", "+" and "=" all turn into percent escapes. A plain "+" could be read as a space by a
    // form-style query parser.
    const auto [get, getBody] = serialize<Operations::GetClipFile>({{"a b/+="}, {}});
    EXPECT_EQ(get.method, "GET");
    EXPECT_EQ(get.path, "/v1/footage/file?t=a%20b%2F%2B%3D");
    // The raw file type stands before JSON, which is there for error answers. The HEAD request
    // below names JSON alone, as its success has no content to negotiate.
    EXPECT_EQ(get.headerFields.value(u"Accept"), QString("*/*, application/json"));
    EXPECT_FALSE(get.headerFields.contains(u"Content-Type"));
    EXPECT_FALSE(getBody);

    const auto [head, headBody] = serialize<Operations::HeadClipFile>({{"abc"}, {}});
    EXPECT_EQ(head.method, "HEAD");
    EXPECT_EQ(head.path, "/v1/footage/file?t=abc");
    EXPECT_EQ(head.headerFields.value(u"Accept"), QString("application/json"));
    EXPECT_FALSE(headBody);

    // Known types are recognised whatever their letter case, while an unknown type keeps the
    // spelling it came with.
    EXPECT_TRUE(AnyOrJSONContentType::fromRaw("*/*").isAny());
    EXPECT_TRUE(AnyOrJSONContentType::fromRaw("Application/JSON").isJSON());
    EXPECT_EQ(AnyOrJSONContentType::fromRaw("Video/MP4").rawValue(), "Video/MP4");
}

// Builds the head of an answer. Passing std::nullopt leaves the field out altogether, which the
// readers treat differently from a field with a wrong or empty value.
HTTPResponse answer(int status, std::optional<QString> contentType = QString("application/json"),
                    std::optional<QString> retryAfter = std::nullopt)
{
    HTTPResponse response{status, {}};
    if (contentType)
        response.headerFields.set("Content-Type", *contentType);
    if (retryAfter)
        response.headerFields.set("Retry-After", *retryAfter);
    return response;
}

// Runs the client's reading of an answer without a network. Absent bytes mean no body, which is
// not the same as an empty one: HEAD errors are tested with both.
template <typename Output>
Output read(const HTTPResponse& response, std::optional<QByteArray> bytes)
{
    std::optional<HTTPBody> body;
    if (bytes)
        body = HTTPBody(*bytes);
    return runtime::test::runTask([response, body] { return deserialize<Output>(response, body); });
}

// One well-formed error body serves for several statuses, so a test that expects a failure with it
// fails for the header or the content type and not for the JSON.
const QByteArray envelope = R"({"error":{"code":"upload_gone"}})";
using HeadOk = BodilessAnswer<200, "ok">;

TEST(FootageAnswers, RawAndBodilessCases)
{
    using File = Operations::GetClipFile::Output;
    // The size is given because the data starts with a zero byte; measured as a C string it would
    // come out empty. Two control bytes and "moov" make 6.
    const QByteArray movie("\x00\x01moov", 6);
    EXPECT_EQ(*read<File>(answer(200, QString("video/mp4")), movie).ok().body.any().bytes(), movie);
    // A raw answer does not depend on its content type: a missing one is accepted here, and
    // "text/html" is for the 206 below.
    EXPECT_EQ(*read<File>(answer(200, std::nullopt), movie).ok().body.any().bytes(), movie);
    const auto partial = read<File>(answer(206, QString("text/html")), QByteArray("part"));
    EXPECT_EQ(*partial.partialContent().body.any().bytes(), "part");
    // A successful file answer must bring a body, so having none is an error and not an empty
    // file.
    EXPECT_THROW(read<File>(answer(200), std::nullopt), json::DecodingError);
    EXPECT_EQ(read<File>(answer(403), envelope).forbidden().body.json().error.code, "upload_gone");
    // 404 has no case of its own for this operation and lands in the default one, which keeps the
    // actual status beside the decoded error.
    EXPECT_EQ(read<File>(answer(404), envelope).default_().statusCode, 404);
    // Error bodies are stricter than raw ones: they have to be JSON, so an HTML page from
    // something in between is reported as a wrong content type.
    EXPECT_THROW(read<File>(answer(500, QString("text/html")), QByteArray("<html>")),
                 apiclient::UnexpectedContentTypeError);
    // The read itself succeeds although the bytes are not JSON and the type says they are, because
    // a 200 is kept raw. The throw comes from asking for the wrong case, and the error names the
    // case that was asked for.
    try {
        (void)read<File>(answer(200), movie).partialContent();
        FAIL() << "no error";
    } catch (const apiclient::UnexpectedStatusError& error) {
        EXPECT_EQ(error.expectedStatus(), "partialContent");
    }

    using Head = Operations::HeadClipFile::Output;
    // A HEAD success is decided by the status alone: the content type and stray bytes are ignored,
    // and neither has to be there.
    EXPECT_TRUE(read<Head>(answer(200, QString("text/html")), QByteArray("x")).is<HeadOk>());
    EXPECT_TRUE(read<Head>(answer(200, std::nullopt), std::nullopt).is<HeadOk>());
    // A documented HEAD error still expects the JSON error body. HEAD answers carry none, so empty
    // and absent bodies both end in a decoding error instead of the forbidden case.
    EXPECT_THROW(read<Head>(answer(403), QByteArray()), json::DecodingError);
    EXPECT_THROW(read<Head>(answer(403), std::nullopt), json::DecodingError);
}

TEST(FootageAnswers, RetryAfterAndUndocumentedStatuses)
{
    using Start = Operations::StartClip::Output;
    EXPECT_EQ(read<Start>(answer(429, QString("application/json"), QString("30")), envelope)
                  .tooManyRequests()
                  .headers.retryAfter,
              30);
    // A missing "Retry-After" is allowed and leaves the value empty; the answer is still read as
    // too many requests.
    EXPECT_FALSE(read<Start>(answer(429), envelope).tooManyRequests().headers.retryAfter);
    // Whole numbers are the form accepted. A date, a fraction or an empty value makes the entire
    // read fail, and is not treated as if the field were missing.
    for (const char* value : {"Wed, 21 Oct 2015 07:28:00 GMT", "1.5", ""})
        EXPECT_THROW(read<Start>(answer(429, QString("application/json"), QString(value)), envelope),
                     apiclient::HeaderFieldError)
            << value;
    EXPECT_EQ(read<Start>(answer(409), envelope).conflict().body.json().error.code, "upload_gone");
    EXPECT_EQ(read<Start>(answer(500), envelope).default_().statusCode, 500);
    // 201 is undocumented: read as an error body, which a start answer is not.
    EXPECT_THROW(read<Start>(answer(201), QByteArray(R"({"state":"ready","clip":{}})")), json::DecodingError);
    EXPECT_THROW(read<Start>(answer(502, QString("text/html")), QByteArray("<html>")),
                 apiclient::UnexpectedContentTypeError);

    using Search = Operations::SearchFootage::Output;
    // With no content type the body is still read as JSON, so the wait of 7 is reached.
    EXPECT_EQ(read<Search>(answer(429, std::nullopt, QString("7")), envelope).tooManyRequests().headers.retryAfter, 7);
    using Frames = Operations::UploadClipFrames::Output;
    // The body is fine here, so the unreadable wait alone makes the read fail.
    EXPECT_THROW(read<Frames>(answer(429, std::nullopt, QString("soon")), envelope), apiclient::HeaderFieldError);
    // An empty list of frames is valid, but the key must be present: "{}" on the next line is
    // refused.
    EXPECT_TRUE(read<Frames>(answer(200), QByteArray(R"({"frames":[],"skipped":1})")).ok().body.json().frames.empty());
    EXPECT_THROW(read<Frames>(answer(200), QByteArray("{}")), json::DecodingError);

    using Page = Operations::GetFootagePage::Output;
    // The bytes are valid JSON, yet a declared type other than JSON is refused before they matter.
    // Leaving the type out, as below, is accepted.
    EXPECT_THROW(read<Page>(answer(200, QString("application/octet-stream")), QByteArray(R"({"clips":[]})")),
                 apiclient::UnexpectedContentTypeError);
    EXPECT_TRUE(read<Page>(answer(200, std::nullopt), QByteArray(R"({"clips":[]})")).ok().body.json().clips.empty());
}

// MARK: Over HTTP


class FootageOverHTTP : public ::testing::Test {
protected:
    // Must stay declared before the client: members are initialised in order, and making the
    // client asks the service for its origin. Destruction runs the other way, so the fixture drops
    // its client first.
    ServiceStandIn service;
    std::shared_ptr<Client> api = makeClient();

    std::shared_ptr<Client> makeClient() { return test::makeLoopbackClient(service.origin()); }

    // Runs a client call to its end and returns the output. The tests capture the shared client by
    // value, so the closure keeps it alive by itself.
    template <typename F>
    auto run(F call)
    {
        return runtime::test::runTask(std::move(call));
    }
};

TEST_F(FootageOverHTTP, PartUploadCarriesTheTokenAloneAndTheBytesUnchanged)
{
    service.answer("uploadClipPart", CannedAnswer{.body = R"({"n":2,"etag":"\"e2\""})"});
    // The bytes go out through a body of unknown length, so a large upload with no size given in
    // advance is tested along with the token.
    const QByteArray bytes(100'000, '\x7f');
    const auto output = run([api = api, bytes] {
        return api->uploadClipPart({"a+b/c= d", 2}, Operations::UploadClipPart::Input::Body(ofUnknownLength(bytes)));
    });
    EXPECT_EQ(output.ok().body.json().etag, "\"e2\"");

    const auto sent = service.requests("uploadClipPart");
    ASSERT_EQ(sent.size(), 1u);
    // The server library decodes percent escapes in header values: the token arrives
    // whole (its escaped form is checked where the request is written).
    EXPECT_EQ(sent[0].header("X-Upload-Token"), std::optional<std::string>("a+b/c= d"));
    EXPECT_EQ(sent[0].header("X-Part-Number"), "2");
    EXPECT_EQ(sent[0].header("Content-Type"), "application/octet-stream");
    // The client writes no length for such a body, yet exactly one arrives, so it is added further
    // down the pipeline. The count also catches the field being sent twice.
    EXPECT_EQ(sent[0].headerCount("Content-Length"), 1u);
    // The upload token stands alone here: the bearer token must stay off this call, while the
    // frames and completion calls do carry it.
    EXPECT_FALSE(sent[0].header("Authorization"));
    EXPECT_EQ(sent[0].body, bytes.toStdString());
}

TEST_F(FootageOverHTTP, FramesAreReadBackPartByPartByTheServer)
{
    // The canned list is fixed and does not depend on what is sent, so the parts have to be
    // checked on the recorded request.
    service.answer("uploadClipFrames", CannedAnswer{.body = R"({"frames":[500,1500]})"});
    using Frames = Operations::UploadClipFrames;
    Frames::Input::Body body;
    // The bytes FF D8 are not valid UTF-8, so a part passed through text on the way would not
    // arrive intact. With "one" they make the 5 bytes that the part's own length states.
    body.multipartForm = {Frames::Input::Body::MultipartFormPayload::frame(1500, "\xff\xd8one"),
                          Frames::Input::Body::MultipartFormPayload::frame(500, "\xff\xd8two"),
                          {{HTTPBody("same"), std::nullopt, "500"}}};
    const auto output = run([api = api, body] { return api->uploadClipFrames({"clip 1&2"}, body); });
    EXPECT_EQ(output.ok().body.json().frames, (std::vector<std::int64_t>{500, 1500}));

    const auto sent = service.requests("uploadClipFrames");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].target, "/v1/footage/frames?clip=clip%201%262");
    EXPECT_EQ(sent[0].header("Authorization"), "Bearer session-token");
    // The default boundary is not known to the test, so just the start of the value is compared:
    // rfind from position 0 can match nowhere else.
    EXPECT_EQ(sent[0].header("Content-Type")->rfind("multipart/form-data; boundary=", 0), 0u);
    // These two stop the test on failure, since the lines below index into the parts.
    ASSERT_EQ(sent[0].formError, "");
    ASSERT_EQ(sent[0].formParts.size(), 3u);
    EXPECT_EQ(sent[0].formParts[0].name, "1500");
    EXPECT_EQ(sent[0].formParts[0].filename, "1500.jpg");
    EXPECT_EQ(sent[0].formParts[0].content, "\xff\xd8one");
    EXPECT_EQ(sent[0].formParts[0].headers,
              (std::vector<std::pair<std::string, std::string>>{
                  {"Content-Type", "text/plain"},
                  {"Content-Length", "5"},
                  {"Content-Disposition", "form-data; filename=\"1500.jpg\"; name=\"1500\""}}));
    EXPECT_EQ(sent[0].formParts[1].name, "500");
    // The frame at 500 and the plain part named "500" both arrive, in the order given. The missing
    // filename tells the second from the first.
    EXPECT_EQ(sent[0].formParts[2].name, "500");
    EXPECT_FALSE(sent[0].formParts[2].filename);
    EXPECT_EQ(sent[0].formParts[2].content, "same");
}

TEST_F(FootageOverHTTP, ClipFileBytesComeBackUnreadAndHeadReadsNoBody)
{
    // Zero bytes need the explicit size: three control bytes and the ten characters of
    // "moov-bytes" make 13.
    const std::string movie("\0\1\2moov-bytes", 13);
    service.answer("getClipFile", CannedAnswer{.body = movie, .contentType = "video/mp4"});
    const auto file = run([api = api] { return api->getClipFile(Operations::GetClipFile::Input::Query{"tok/1"}); });
    EXPECT_EQ(collected(file.ok().body.any()).toStdString(), movie);
    auto sent = service.requests("getClipFile");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].target, "/v1/footage/file?t=tok%2F1");
    EXPECT_EQ(sent[0].header("Accept"), "*/*, application/json");
    // The link token in the query is the whole authority of this call, so no bearer token goes
    // along.
    EXPECT_FALSE(sent[0].header("Authorization"));

    // Announces a length it never sends, as HEAD answers do.
    service.answer("headClipFile", CannedAnswer{.body = "not sent", .contentType = "video/mp4"});
    const auto head = run([api = api] { return api->headClipFile(Operations::HeadClipFile::Input::Query{"tok"}); });
    EXPECT_TRUE(head.is<HeadOk>());
    sent = service.requests("headClipFile");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "HEAD");
    EXPECT_EQ(sent[0].header("Accept"), "application/json");

    service.answerError("getClipFile", 403, "link_invalid");
    service.answerError("headClipFile", 403, "link_invalid"); // a HEAD answer brings no body
    // The missing body again makes the decoding fail, but through the client the failure surfaces
    // as ClientError. A caller of HEAD cannot learn the code "link_invalid"; the same refusal of
    // the GET below gives it.
    EXPECT_THROW(run([api = api] { return api->headClipFile(Operations::HeadClipFile::Input::Query{"tok"}); }), apiclient::ClientError);
    EXPECT_EQ(run([api = api] { return api->getClipFile(Operations::GetClipFile::Input::Query{"tok"}); }).forbidden().body.json().error.code,
              "link_invalid");
}

TEST_F(FootageOverHTTP, BodyLimitsHoldBeforeAnythingIsSent)
{
    service.answer("uploadClipPoster", CannedAnswer{.body = R"({"ok":true})"});
    // Makes a poster body of exactly the given size, so the limit can be tried from both sides.
    const auto poster = [this](qsizetype size) {
        return run([api = api, size] {
            return api->uploadClipPoster({"tok"}, Operations::UploadClipPoster::Input::Body(HTTPBody(QByteArray(size, 'j'))));
        });
    };
    // The limit is inclusive: a body of exactly the maximum passes, and one byte more throws.
    EXPECT_TRUE(poster(ContractLimits::maxJSONBodyBytes).ok().body.json().ok);
    EXPECT_THROW(poster(ContractLimits::maxJSONBodyBytes + 1), apiclient::ClientError);
    // The count is still one after two calls, which shows that the oversized body never reached
    // the service.
    EXPECT_EQ(service.requests("uploadClipPoster").size(), 1u);
}

TEST_F(FootageOverHTTP, JSONOperationsRoundTrip)
{
    service.answerWith("completeClip", [](const Testing::RecordedRequest& request) {
        // The tag was given as "a" within quotes and is sent without them, so fromStorageETag
        // strips the quotes that storage puts around it.
        EXPECT_EQ(request.body, R"({"id":"c1","parts":[{"n":1,"etag":"a"}]})");
        EXPECT_EQ(request.header("Authorization"), "Bearer session-token");
        return CannedAnswer{.body = R"({"clip":{"id":"c1","name":"Take","tagIds":[],"contentType":"video/mp4",)"
                                    R"("size":3,"state":"ready","hasAudio":true,"hasPoster":true,)"
                                    R"("wordsState":"pending","createdAt":"2025-01-31T12:00:00Z"}})"};
    });
    const auto completed = run([api = api] {
        return api->completeClip({Schemas::CompleteClip{{}, "c1", {Schemas::UploadedPart::fromStorageETag(1, "\"a\"")}}});
    });
    EXPECT_EQ(completed.ok().body.json().clip.state, Schemas::Clip::StatePayload::ready);

    service.answerError("searchFootage", 429, "rate_limited", std::nullopt, {{"Retry-After", "30"}});
    const auto limited = run([api = api] {
        return api->searchFootage({Schemas::SearchRequest{{}, Schemas::SearchRequest::ModePayload::meaning, "sea", {}, {}}});
    });
    EXPECT_EQ(limited.tooManyRequests().headers.retryAfter, 30);
    // The two fields left empty in the request are omitted from the JSON and not sent as null.
    EXPECT_EQ(service.requests("searchFootage")[0].body, R"({"mode":"meaning","query":"sea"})");

    service.answerError("deleteClips", 404, "clips_not_found");
    // 404 is read through the default case here too. The repeated id is sent twice as given: the
    // client does not remove duplicates.
    EXPECT_EQ(run([api = api] { return api->deleteClips({Schemas::ClipIds{{}, {"a", "a"}}}); }).default_().statusCode, 404);
    EXPECT_EQ(service.requests("deleteClips")[0].body, R"({"ids":["a","a"]})");
}

// A take's whole upload against the footage stand-in: start, parts through the service
// (one in pieces), poster, sound, frames, completion with the tags the parts answered.
TEST_F(FootageOverHTTP, AWholeUploadReachesTheStandIn)
{
    // Parts of 4 bytes cut the 10-byte file into 4, 4 and 2, so a short last part is covered.
    Testing::FootageStandIn footage(service, {.partSize = 4});
    const QByteArray file = "0123456789";
    Schemas::StartClip start;
    start.id = "00000000-0000-4000-8000-000000000001";
    // Surrounding white space is removed before sending; the finished clip is later expected to be
    // named "Take 1".
    start.name = Schemas::StartClip::sentName("  Take 1\n");
    start.size = file.size();
    start.contentType = "video/mp4";
    start.rendition = Schemas::StartClip::RenditionPayload::working;
    start.directParts = true;
    const auto started = run([api = api, start] { return api->startClip({start}); });
    const auto* uploading = started.ok().body.json().uploading();
    ASSERT_TRUE(uploading);
    // Direct parts were asked for, but the answer offers no addresses, so the parts below go
    // through the service.
    EXPECT_TRUE(uploading->directPartAddresses().empty());
    const QString token = uploading->uploadToken; // needs escaping in its field

    std::vector<Schemas::UploadedPart> parts;
    // Rounds up: 10 bytes in parts of 4 need 3.
    const auto count = Schemas::UploadingClipStart::partCount(start.size, uploading->partSize);
    ASSERT_EQ(count, 3);
    // Part numbers start at 1 and offsets at 0, hence n - 1. For n = 3 the offset is 8, and mid
    // stops at the end of the file, giving the 2 bytes "89".
    for (std::int64_t n = 1; n <= count; ++n) {
        const QByteArray bytes = file.mid((n - 1) * uploading->partSize, uploading->partSize);
        const HTTPBody body = n == 2 ? ofUnknownLength(bytes) : HTTPBody(bytes);
        const auto stored = run([api = api, token, n, body] {
            return api->uploadClipPart({token, n}, Operations::UploadClipPart::Input::Body(body));
        });
        // Number and tag are kept together, because completion names each part by both.
        parts.push_back(Schemas::UploadedPart::fromStorageETag(n, stored.ok().body.json().etag));
    }
    EXPECT_TRUE(run([api = api, token] {
                    return api->uploadClipPoster({token}, Operations::UploadClipPoster::Input::Body(HTTPBody("jpeg")));
                }).ok().body.json().ok);
    EXPECT_TRUE(run([api = api, token] {
                    return api->uploadClipAudio({token}, Operations::UploadClipAudio::Input::Body(HTTPBody("m4a")));
                }).ok().body.json().ok);
    using Frames = Operations::UploadClipFrames;
    Frames::Input::Body frames;
    // Time 0 is a valid frame, and the answer lists it beside 1500.
    frames.multipartForm = {Frames::Input::Body::MultipartFormPayload::frame(0, "f0"),
                            Frames::Input::Body::MultipartFormPayload::frame(1500, "f1")};
    EXPECT_EQ(run([api = api, id = start.id, frames] { return api->uploadClipFrames({id}, frames); }).ok().body.json().frames,
              (std::vector<std::int64_t>{0, 1500}));

    // Parts listed out of order still name every part; one part short is incomplete.
    const auto missing = run([api = api, id = start.id, parts] {
        return api->completeClip({Schemas::CompleteClip{{}, id, {parts[0], parts[1]}}});
    });
    // Two parts cover 8 of the 10 bytes. The refusal does not close the upload, as the next call
    // completes it with the full list.
    EXPECT_EQ(missing.default_().payload.body.json().error.code, "upload_incomplete");
    const auto completed = run([api = api, id = start.id, parts] {
        return api->completeClip({Schemas::CompleteClip{{}, id, {parts[2], parts[0], parts[1]}}});
    });
    const auto& clip = completed.ok().body.json().clip;
    EXPECT_EQ(clip.name, "Take 1");
    EXPECT_EQ(clip.state, Schemas::Clip::StatePayload::ready);
    EXPECT_TRUE(clip.hasPoster && clip.hasAudio);

    // The list above was given as 3, 1, 2, so equal bytes show that the file is put together by
    // part number and not by position in the list.
    EXPECT_EQ(footage.file(start.id.toStdString()), file.toStdString());
    EXPECT_EQ(footage.poster(start.id.toStdString()), "jpeg");
    EXPECT_EQ(footage.audio(start.id.toStdString()), "m4a");
    EXPECT_EQ(footage.frames(start.id.toStdString()), (std::vector<std::string>{"0", "1500"}));

    // A second start of a finished clip is answered "ready".
    EXPECT_TRUE(run([api = api, start] { return api->startClip({start}); }).ok().body.json().ready());
    // A stale token is refused.
    EXPECT_EQ(run([api = api] {
                  return api->uploadClipPoster({"stale"}, Operations::UploadClipPoster::Input::Body(HTTPBody("x")));
              }).forbidden().body.json().error.code,
              "upload_gone");

    footage.setWords(start.id.toStdString(), R"([{"text":"Hi.","start":0,"end":0.4}])");
    // Words exist for just one of the two clips asked about. The other is left out of the answer
    // and does not make the call fail, so the map has one entry.
    const auto words = run([api = api, id = start.id] { return api->getClipWords({Schemas::ClipWordsRequest{{}, {id, "other"}}}); });
    EXPECT_EQ(words.ok().body.json().words.additionalProperties.size(), 1u);
    const auto links = run([api = api, id = start.id] {
        return api->getClipLinks({Schemas::ClipLinksRequest{{}, {id}, Schemas::ClipLinksRequest::PurposePayload::play}});
    });
    // Links are keyed by clip id, and the purpose that was asked for shows in the address.
    EXPECT_TRUE(links.ok().body.json().links.additionalProperties.find(start.id)->contains("/play/"));
}

} // namespace
