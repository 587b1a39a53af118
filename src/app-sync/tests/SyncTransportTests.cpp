// The transport over real HTTP on loopback: the body the sync operation is sent, the
// classification of every failure, and the replaced-newer marks of accepted saves.

#include "app-sync/PelloraSyncTransport.h"
#include "platform/net/URLError.h"
#include "platform/runtime/testing/LogCapture.h"
#include "platform/runtime/testing/RunTask.h"
#include "app-sync/testing/LoopbackAPI.h"
#include "platform/apiclient/UniversalClient.h"
#include "service-contract/PelloraAPIContract/SyncSchemas.h"
#include "service-contract/testing/ServiceStandIn.h"

#include <gtest/gtest.h>

using namespace AppSync;
using namespace std::chrono_literals;
using YDSync::SyncTransportError;
using Code = YDSync::SyncTransportError::Code;

namespace {

class SyncTransportTest : public ::testing::Test {
protected:
    // The order of these three members matters: the transport's initialiser reads service.origin()
    // and answers, and members are initialised in the order they are declared.
    PelloraAPIContract::Testing::ServiceStandIn service;
    std::shared_ptr<PelloraSyncAnswers> answers = std::make_shared<PelloraSyncAnswers>();
    std::shared_ptr<PelloraSyncTransport> transport = std::make_shared<PelloraSyncTransport>(
        AppSync::testing::loopbackAPI(service.origin()), answers);

    YDSync::SyncResponse send(YDSync::SyncRequest request = {})
    {
        // The lambda holds its own reference to the transport and its own copy of the request, so
        // the task does not reach through the fixture. An error that ends the task is thrown from
        // here, which failureOf() relies on.
        return runtime::test::runTask([transport = transport, request] { return transport->send(request); }, 20s);
    }

    // The transport error a send ends with, or none.
    std::optional<Code> failureOf(YDSync::SyncRequest request = {})
    {
        // An exception that is not a SyncTransportError leaves this method and fails the test, so
        // a cancellation cannot pass for a send without failure.
        try {
            send(std::move(request));
        } catch (const SyncTransportError& error) {
            return error.code();
        }
        return std::nullopt;
    }
};

// Every call makes a fresh mutation id, so a test that compares ids has to read the id back from
// the change it built.
YDSync::SyncChange changeWithFields(const char* domain, const char* id, const char* fieldsJSON)
{
    YDSync::SyncChange change;
    change.domain = domain;
    change.id = id;
    change.mutationId = QUuid::createUuid();
    change.fields = YDSync::SyncJSON::fromJson(json::parse(std::string_view(fieldsJSON)));
    return change;
}

// Holds the members that the answers read successfully in these tests have in common, with empty
// lists. An answer that stops after rows is refused further down.
const char* const okAnswer = R"({"accepted":[],"rejected":[],"rows":[],"documents":[],"cursor":0,"hasMore":false,"feed":"f"})";

// Looks at the last request the service received, so it must be called after the send in question
// and needs at least one request. The index is the position in the changes that were sent.
json::Json sentChange(const PelloraAPIContract::Testing::ServiceStandIn& service, std::size_t index)
{
    return json::parse(service.requests("sync").back().body)["changes"][index];
}

} // namespace

TEST_F(SyncTransportTest, SavesAndCopiesTravelFlatAndOtherChangesKeepTheirFields)
{
    service.answer("sync", {.body = okAnswer});
    YDSync::SyncRequest request;
    request.feed = "f";
    // Two changes of the flat kind and one of the other. The copy's fields hold an id of their
    // own, "not-mine", which collides with the change's id once the fields are laid flat.
    request.changes = {
        changeWithFields("edit_project", "e1", R"({"baseDocumentVersion":3,"cutNumber":2,"project":{"version":1}})"),
        changeWithFields("edit_copy", "e2",
                         R"({"id":"not-mine","copyOf":"e1","cutNumber":2,"name":"Copy","project":{"version":1}})"),
        changeWithFields("project", "p1", R"({"name":"Video","folderId":"f1"})"),
    };
    send(request);

    const auto save = sentChange(service, 0);
    // Flat means that baseDocumentVersion, cutNumber and project sit beside id and op in the
    // change itself, so there is no fields member left.
    EXPECT_FALSE(save.contains("fields"));
    EXPECT_EQ(save["baseDocumentVersion"], 3);
    EXPECT_EQ(save["cutNumber"], 2);
    EXPECT_EQ(save["project"], json::parse(std::string_view(R"({"version":1})")));
    // The test sets no op, so "upsert" is what such a change goes out as by default.
    EXPECT_EQ(save["op"], "upsert");
    // The expected text goes through mutationIDText because QUuid's own toString() puts braces
    // around the id by default.
    EXPECT_EQ(save["mutationId"], YDSync::mutationIDText(request.changes[0].mutationId).toStdString());
    const auto copy = sentChange(service, 1);
    // The change's id wins over the member of the same name in its fields. If the fields won, the
    // service would be asked for a copy under an id the library does not use.
    EXPECT_EQ(copy["id"], "e2");
    EXPECT_EQ(copy["copyOf"], "e1");
    EXPECT_FALSE(copy.contains("fields"));
    EXPECT_EQ(sentChange(service, 2)["fields"], json::parse(std::string_view(R"({"name":"Video","folderId":"f1"})")));
}

TEST_F(SyncTransportTest, RequestsTheContractCannotCarryOrThatAreTooLargeAreInvalid)
{
    YDSync::SyncRequest unknownDomain;
    unknownDomain.changes = {changeWithFields("nonsense", "x", "{}")};
    EXPECT_EQ(failureOf(unknownDomain), Code::invalid);

    YDSync::SyncRequest tooLarge;
    auto change = changeWithFields("project", "p1", "{}");
    // Each letter takes one byte in the encoded body, so the name alone is 5,000,000 bytes and the
    // quotes and other members push the body beyond that.
    change.fields = YDSync::SyncJSON::object({{"name", YDSync::SyncJSON::string(QString(5'000'000, QLatin1Char('a')))}});
    tooLarge.changes = {change};
    EXPECT_EQ(failureOf(tooLarge), Code::invalid);
    // A 400 from the service would also come out as invalid. The empty request list is what shows
    // that both requests were stopped before they were sent.
    EXPECT_TRUE(service.requests("sync").empty());
}

TEST_F(SyncTransportTest, FailedAnswersAreClassifiedByStatusAndCode)
{
    struct Case {
        int status;
        const char* code;
        Code expected;
    };
    // The status decides except for 409, where the code matters too: sync_feed_changed becomes
    // feedChanged, while 409 with "busy" is an ordinary refusal.
    const std::vector<Case> cases{
        {409, "sync_feed_changed", Code::feedChanged}, {409, "busy", Code::refused}, {403, "forbidden", Code::refused},
        {429, "slow_down", Code::unavailable},         {503, "down", Code::unavailable}, {404, "gone", Code::refused},
        {400, "bad", Code::invalid},                   {413, "big", Code::invalid},
    };
    for (const auto& c : cases) {
        // Retry-After goes with every answer here, and it does not change the class: 403 stays
        // refused even though the header is present.
        service.answerError("sync", c.status, c.code, std::nullopt, {{"Retry-After", "1"}});
        EXPECT_EQ(failureOf(), c.expected) << c.status << " " << c.code;
    }
    // An answer that breaks off counts as a lost connection and ends as offline, whereas a
    // complete 200 answer that does not read ends as refused.
    service.dropMidAnswer("sync", 1000, 10);
    EXPECT_EQ(failureOf(), Code::offline);
}

// The engine gets from every answer what the contract's JSON form of the answer reads as
// in the engine's records: rows of each kind, tombstones, rows of a domain the engine does
// not know and rows whose fields do not read, rejections with and without rows, and the
// optional members present and absent.
TEST_F(SyncTransportTest, AnswersReachTheEngineAsTheirJsonReads)
{
    const std::string mutation = R"("mutationId":"11111111-2222-4333-8444-555555555555")";
    // The checks below go by position: 1, 4 and 5 are the rows whose fields read, 2 has a number
    // for a name, 3 is a tombstone and 6 is of an unknown domain. Row 0 carries an extra member,
    // "later", and is covered by the comparisons. Inserting a row in between shifts these indexes.
    const std::string rows =
        R"({"domain":"project","id":"P1","version":3,"deleted":false,"fields":{"name":"Kitchen","script":"Say it.","folderId":null,"createdAt":"2025-03-05T14:07:09Z","later":[1,{"a":2}]}},)"
        R"({"domain":"clip","id":"c1","version":4,"deleted":false,"fields":{"name":"Take café","projectId":"P1","contentType":"video/mp4","size":1048576,"durationSeconds":12.0,"original":{"fileName":"a.mov","byteSize":8812,"durationSeconds":12.5,"modifiedAt":"2025-03-01T10:00:00Z","fingerprint":"9f86"},"uploadState":"ready","hasAudio":true,"hasPoster":false,"wordsState":"ready","createdAt":"2025-03-05T14:07:09Z","tagIds":["t1"]}},)"
        R"({"domain":"clip","id":"c2","version":5,"deleted":false,"fields":{"name":7}},)"
        R"({"domain":"clip","id":"c3","version":6,"deleted":true},)"
        R"({"domain":"edit","id":"e1","version":2,"deleted":false,"fields":{"name":"Cut","projectId":"P1","clipIds":["c1"],"cutState":"ready","options":{"auto":true,"overlapAudio":false,"removeFillers":true,"reorder":false,"captions":true},"durationSeconds":41,"cutNumber":2,"documentVersion":7,"createdAt":"2025-03-05T14:07:09Z","updatedAt":"2025-03-05T14:09:00Z"}},)"
        R"({"domain":"account_settings","id":"me","version":1,"deleted":false,"fields":{"defaultCaptionLook":{"font":"Inter","case":"upper","letterSpacing":0.5,"color":"#FFFFFF","keywordColor":"#FFD400","keywords":true,"emoji":"some","animation":"pop","hideFillers":true}}},)"
        R"({"domain":"notes","id":"n1","version":9,"deleted":false,"fields":{"text":"a domain of nobody's"}})";
    // The first text fills the optional members. The second leaves most of them out but sends
    // reset as null, so null and absent both have to read.
    const std::string answerTexts[] = {
        R"({"accepted":[{"domain":"tag","id":"t1",)" + mutation + R"(,"version":2},{"domain":"edit_project","id":"e1",)" +
            mutation + R"(,"replacedNewer":false}],"rejected":[{"domain":"clip","id":"c1",)" + mutation +
            R"(,"reason":"clip_not_found"},{"domain":"tag","id":"t2",)" + mutation +
            R"(,"reason":"tag_name_taken","row":{"domain":"tag","id":"t2","version":8,"deleted":false,"fields":{"name":"Mine","createdAt":"2025-01-01T00:00:00Z"}}}],"rows":[)" +
            rows + R"(],"documents":[{"kind":"edit_project","key":"e1","version":7}],"cursor":81234,"hasMore":true,)"
                   R"("feed":"feed-1","domains":["project","clip"],"reset":true,"floor":3,"sequence":4,"newest":90000,"horizon":"h-1"})",
        R"({"accepted":[],"rejected":[],"rows":[)" + rows + R"(],"documents":[],"cursor":1,"hasMore":false,"feed":"f","reset":null})",
    };
    for (const auto& text : answerTexts) {
        service.answer("sync", {.body = text});
        const auto answer = send();
        // A second way to the same records: the text is decoded into the contract's type, encoded
        // to JSON again and read by the engine's own reader. The transport's answer must equal
        // that result, so a member converted differently on the transport's way shows up here.
        const auto contract =
            SchemaCoding::decodeBody<PelloraAPIContract::Components::Schemas::SyncResponse>(QByteArray::fromStdString(text));
        const auto throughJson = YDSync::fromJsonValue<YDSync::SyncResponse>(SchemaCoding::encode(contract));
        EXPECT_EQ(answer, throughJson) << text;
        // The rows' fields member for member, as the engine writes them into its mirror:
        // the readable ones, never those of a row whose fields do not read or of a domain
        // the contract does not know.
        ASSERT_EQ(answer.rows.size(), 7u);
        EXPECT_TRUE(answer.rows[1].fields && answer.rows[4].fields && answer.rows[5].fields);
        EXPECT_FALSE(answer.rows[2].fields || answer.rows[3].fields || answer.rows[6].fields);
        // Comparing row by row names the index of the row that differs, where the comparison of
        // whole answers prints the full text.
        for (std::size_t index = 0; index < answer.rows.size(); ++index)
            EXPECT_EQ(YDSync::encodeJSON(answer.rows[index]), YDSync::encodeJSON(throughJson.rows[index])) << index;
    }
}

TEST_F(SyncTransportTest, AcceptedSavesThatReplacedANewerDocumentAreRecordedOnce)
{
    const QUuid replaced = QUuid::createUuid();
    const QUuid plain = QUuid::createUuid();
    const auto text = [](const QUuid& id) { return YDSync::mutationIDText(id).toStdString(); };
    // The first save says replacedNewer, the second leaves the member out. Only the first may
    // leave a mark.
    service.answer("sync", {.body = R"({"accepted":[{"domain":"edit_project","id":"e1","mutationId":")" +
                                    text(replaced) + R"(","version":4,"replacedNewer":true},{"domain":"edit_project","id":"e2","mutationId":")" +
                                    text(plain) + R"(","version":2}],"rejected":[],"rows":[],"documents":[],"cursor":7,"hasMore":false,"feed":"f"})"});
    const auto answer = send();
    ASSERT_EQ(answer.accepted.size(), 2u);
    EXPECT_EQ(answer.cursor, 7);
    EXPECT_FALSE(answer.reset);
    // Taking a mark removes it, so the same call gives true and then false. The plain save's id
    // gives false at the first call.
    EXPECT_TRUE(answers->takeReplacedNewer(replaced));
    EXPECT_FALSE(answers->takeReplacedNewer(replaced));
    EXPECT_FALSE(answers->takeReplacedNewer(plain));
}

TEST_F(SyncTransportTest, AnAnswerWithAMalformedMutationIdIsRefusedAndRecordsNothing)
{
    const QUuid replaced = QUuid::createUuid();
    service.answer("sync", {.body = R"({"accepted":[{"domain":"edit_project","id":"e1","mutationId":")" +
                                    YDSync::mutationIDText(replaced).toStdString() +
                                    R"(","replacedNewer":true},{"domain":"edit_project","id":"e2","mutationId":"nope"}],"rejected":[],"rows":[],"documents":[],"cursor":7,"hasMore":false,"feed":"f"})"});
    EXPECT_EQ(failureOf(), Code::refused);
    // The well-formed, marked entry comes before the malformed one. Recording marks while walking
    // the list would already have stored it, so this holds only if nothing is recorded until the
    // whole answer has read.
    EXPECT_FALSE(answers->takeReplacedNewer(replaced));
}

// A 200 answer that does not read counts as refused, as the engine wants, but the log
// says the answer was unreadable: a refusal with a status of its own does not.
TEST_F(SyncTransportTest, AMalformedSuccessfulAnswerIsRefusedAndLoggedAsUnreadable)
{
    struct Case {
        const char* what;
        int status;
        std::string body;
        int unreadableLines;
    };
    // The three unreadable answers fail at different depths: the first breaks off inside the JSON,
    // the second parses but lacks documents, cursor, hasMore and feed, and the third has every
    // member but an id that is no UUID.
    const Case cases[] = {
        {"not JSON", 200, "{\"accepted\":[", 1},
        {"a missing member", 200, R"({"accepted":[],"rejected":[],"rows":[]})", 1},
        {"a malformed mutation id", 200,
         R"({"accepted":[{"domain":"tag","id":"t1","mutationId":"nope"}],"rejected":[],"rows":[],"documents":[],"cursor":1,"hasMore":false,"feed":"f"})",
         1},
        {"a refusal", 403, R"({"error":{"code":"forbidden"}})", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        service.answer("sync", {.status = c.status, .body = c.body});
        // The capture has to exist before the send, or the line would be missed. A new one for
        // each case keeps the counts apart.
        runtime::test::LogCapture log;
        EXPECT_EQ(failureOf(), Code::refused);
        EXPECT_EQ(log.count("The service's sync answer couldn't be read"), c.unreadableLines);
    }
}

TEST_F(SyncTransportTest, CancellingTheExchangeEndsWithCancellation)
{
    service.stall("sync");
    auto task = runtime::spawnOnMain([transport = transport] { return transport->send({}); });
    // Cancelling waits until the service has the request. Otherwise the task could be cancelled
    // before it sent anything, and no open exchange would be tested.
    runtime::test::runUntil([&] { return !service.requests("sync").empty(); }, 20s);
    task.cancel();
    // Cancellation keeps its own exception type instead of becoming a transport error.
    EXPECT_THROW(runtime::test::runUntilDone(task, 20s), runtime::CancellationError);
}

TEST(SyncTransportErrors, ClientAndNetworkErrorsMapToTheEngineCases)
{
    using net::URLError;
    // mapError hands back an exception pointer, so the mapped error has to be rethrown to see its
    // type. Turning it into text lets transport errors and cancellations share one expected
    // column; other exception types escape and fail the test.
    const auto classify = [](std::exception_ptr error) -> std::string {
        try {
            std::rethrow_exception(PelloraSyncTransport::mapError(error));
        } catch (const SyncTransportError& mapped) {
            return mapped.what();
        } catch (const runtime::CancellationError&) {
            return "cancelled";
        }
        return "nothing";
    };
    // Without a status the response stays unset, and the mapping has just the underlying error to
    // go by.
    const auto clientError = [](std::optional<int> status, std::exception_ptr underlying) {
        apiclient::ClientError::Details details;
        if (status)
            details.response = apiclient::HTTPResponse{.status = *status};
        details.underlyingError = underlying;
        return std::make_exception_ptr(apiclient::ClientError(details));
    };
    const auto url = [](URLError::Code code) { return std::make_exception_ptr(URLError(code)); };
    // Codes are compared by their what() text, so this tells two codes apart only while their
    // texts differ.
    const auto name = [](Code code) { return std::string(SyncTransportError(code).what()); };
    struct Case {
        const char* name;
        std::exception_ptr error;
        std::string expected;
    };
    // Network errors are not all offline: a host that is not found is serverUnreachable and a
    // timeout is unavailable. A client error goes by its status if it has one, as 503 gives
    // unavailable, and otherwise by the error it wraps. An error of no known kind ends as refused.
    const std::vector<Case> cases{
        {"connection lost", url(URLError::Code::networkConnectionLost), name(Code::offline)},
        {"no internet", url(URLError::Code::notConnectedToInternet), name(Code::offline)},
        {"host not found", url(URLError::Code::cannotFindHost), name(Code::serverUnreachable)},
        {"timed out", url(URLError::Code::timedOut), name(Code::unavailable)},
        {"URL load cancelled", url(URLError::Code::cancelled), "cancelled"},
        {"task cancelled", std::make_exception_ptr(runtime::CancellationError()), "cancelled"},
        {"client error with a 409", clientError(409, nullptr), name(Code::refused)},
        {"client error with a 503", clientError(503, nullptr), name(Code::unavailable)},
        {"client error wrapping a lost connection", clientError(std::nullopt, url(URLError::Code::networkConnectionLost)),
         name(Code::offline)},
        {"client error wrapping a body over its limit",
         clientError(std::nullopt, std::make_exception_ptr(apiclient::TooManyBytesError(5'000'000))), name(Code::invalid)},
        {"anything else", std::make_exception_ptr(std::runtime_error("odd")), name(Code::refused)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(classify(c.error), c.expected) << c.name;
}

TEST(SyncAnswers, TakingAnIdTellsWhetherItWasRecorded)
{
    PelloraSyncAnswers answers;
    const QUuid id = QUuid::createUuid();
    // Asking for an id that was not recorded gives false and does not stop a later record from
    // being taken.
    EXPECT_FALSE(answers.takeReplacedNewer(id));
    answers.recordReplacedNewer({id});
    EXPECT_TRUE(answers.takeReplacedNewer(id));
    EXPECT_FALSE(answers.takeReplacedNewer(id));
}
