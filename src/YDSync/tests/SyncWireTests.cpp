// The wire model, the JSON value, transport errors and the pass vocabulary: values and
// their JSON form, without a database.

#include "YDSync/SyncStatus.h"
#include "YDSync/SyncTransportError.h"
#include "YDSync/SyncWire.h"
#include "platform/sql/DatabaseError.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cerrno>
#include <cmath>
#include <system_error>
#include <limits>

using namespace YDSync;

namespace {

// Gives the reader's untyped tree, so a test can erase or overwrite single keys before it calls a
// type's own fromJson.
Json parse(const char* text)
{
    return json::parse(text);
}

// Starts from bytes and goes through decodeJSON, so the choice of kind is tested from the text
// onwards.
SyncJSON decodeValue(const char* text)
{
    return decodeJSON<SyncJSON>(QByteArray(text));
}

// Spelled in lower case here, while the records write it in upper case; the expected texts below
// differ from this one for that reason.
const QUuid mutation = QUuid::fromString(QStringLiteral("6f9619ff-8b86-d011-b42d-00c04fc964ff"));

// Both baseVersion and fields are set, so a round trip covers them; a test that wants a smaller
// change resets them. The slash in the title is there for the escaping check.
SyncChange sampleChange()
{
    SyncChange change;
    change.domain = QStringLiteral("clip");
    change.id = QStringLiteral("c1");
    change.mutationId = mutation;
    change.operation = SyncOperation::upsert;
    change.baseVersion = 3;
    change.fields = SyncJSON::object({{QStringLiteral("title"), SyncJSON::string(QStringLiteral("a/b"))}});
    return change;
}

} // namespace

// MARK: SyncJSON

TEST(SyncJSONTest, DecodingPrefersBooleansThenIntegersThenNumbers)
{
    struct Case {
        const char* text;
        SyncJSON::Kind kind;
    };
    // 9223372036854775808 is one more than a signed 64-bit integer can hold, so it falls through
    // to number, while the negative value of the same size just fits. 0 and 1 must not turn into
    // booleans, nor the quoted "true" into one.
    const Case cases[] = {
        {"null", SyncJSON::Kind::null},          {"true", SyncJSON::Kind::boolean},
        {"\"true\"", SyncJSON::Kind::string},    {"0", SyncJSON::Kind::integer},
        {"1", SyncJSON::Kind::integer},          {"1.5", SyncJSON::Kind::number},
        {"9223372036854775808", SyncJSON::Kind::number}, {"-9223372036854775808", SyncJSON::Kind::integer},
        {"[]", SyncJSON::Kind::array},           {"{}", SyncJSON::Kind::object},
    };
    for (const auto& c : cases)
        EXPECT_EQ(decodeValue(c.text).kind(), c.kind) << c.text;
    // The smallest value has no positive counterpart in 64 bits, so a reader that parsed the
    // digits first and negated them afterwards would overflow here.
    EXPECT_EQ(decodeValue("-9223372036854775808").integerValue(), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(decodeValue("1.5").numberValue(), 1.5);
}

TEST(SyncJSONTest, NestedNullsStayInTheTree)
{
    const SyncJSON value = decodeValue(R"({"a": 1, "b": [true, null, "x"]})");
    // Fatal on purpose: the next lines dereference what member returns.
    ASSERT_EQ(value.kind(), SyncJSON::Kind::object);
    EXPECT_EQ(*value.member("a"), SyncJSON::integer(1));
    EXPECT_EQ(*value.member("b"), SyncJSON::array({SyncJSON::boolean(true), SyncJSON::null(),
                                                    SyncJSON::string(QStringLiteral("x"))}));
}

TEST(SyncJSONTest, Equality)
{
    // The kind takes part in equality, so the same quantity held as an integer and as a number is
    // two different values.
    EXPECT_NE(SyncJSON::integer(1), SyncJSON::number(1.0));
    EXPECT_NE(SyncJSON::boolean(true), SyncJSON::integer(1));
    // Numbers compare as IEEE doubles: the two zeros are equal and NaN differs even from itself,
    // so a tree that holds NaN never equals its copy.
    EXPECT_EQ(SyncJSON::number(0.0), SyncJSON::number(-0.0));
    EXPECT_NE(SyncJSON::number(std::nan("")), SyncJSON::number(std::nan("")));
    // Composed and decomposed forms of "é" are the same text.
    EXPECT_EQ(SyncJSON::string(QString::fromUtf8("\xc3\xa9")), SyncJSON::string(QString::fromUtf8("e\xcc\x81")));
    // Members are matched by key whatever their order in the text; array elements are matched by
    // position.
    EXPECT_EQ(decodeValue(R"({"a":1,"b":2})"), decodeValue(R"({"b":2,"a":1})"));
    EXPECT_NE(decodeValue("[1,2]"), decodeValue("[2,1]"));
    EXPECT_EQ(SyncJSON::null(), SyncJSON());
}

// Keys that are canonically equal are one key: the later value stays, so the tree
// equals itself and survives a round trip.
TEST(SyncJSONTest, CanonicallyEqualKeysAreMergedWhenRead)
{
    // The text has three members, but the first and third keys are the composed and decomposed
    // spelling of one letter. Two entries remain, and that letter holds 2, the later value;
    // looking it up by the composed spelling finds it.
    const SyncJSON value = decodeValue(R"({"\u00e9":1,"a":0,"e\u0301":2})");
    ASSERT_EQ(value.objectValue().size(), 2u);
    EXPECT_EQ(*value.member(QString::fromUtf8("\xc3\xa9")), SyncJSON::integer(2));
    EXPECT_EQ(value, value);
    EXPECT_EQ(decodeJSON<SyncJSON>(encodeJSON(value)), value);
    // The merge must also happen below the top level and when the tree comes from an already
    // parsed Json, which bypasses decodeJSON.
    EXPECT_EQ(SyncJSON::fromJson(parse(R"({"x":{"\u00e9":1,"e\u0301":2}})")),
              SyncJSON::object({{QStringLiteral("x"), SyncJSON::object({{QString::fromUtf8("e\xcc\x81"), SyncJSON::integer(2)}})}}));
}

// A tree deeper than the JSON reader accepts, built in code, is refused as well.
TEST(SyncJSONTest, RefusesTreesNestedDeeperThanTheReaderAccepts)
{
    Json deep = 1;
    // Builds from the inside out: each turn puts the tree so far under "f" of a new object. Moving
    // keeps a turn cheap; copying would duplicate the whole tree at each of the 6000 levels.
    for (int level = 0; level < 6000; ++level) {
        Json wrapper = Json::object();
        wrapper["f"] = std::move(deep);
        deep = std::move(wrapper);
    }
    // No text is parsed on this path, so the depth limit has to be enforced by fromJson itself.
    EXPECT_THROW(SyncJSON::fromJson(deep), json::DecodingError);

    std::string row = R"({"accepted":[],"rejected":[],"documents":[],"cursor":7,"hasMore":false,"feed":"f","rows":[)"
                      R"({"domain":"clip","id":"c1","version":1,"deleted":false,"fields":)";
    // The 6000 opening brackets are matched by 6000 closing ones, so the text is well-formed JSON.
    // The deep value sits inside a row of a response, which shows that the limit holds for a
    // SyncJSON embedded in another record.
    row += std::string(6000, '[') + std::string(6000, ']') + "}]}";
    EXPECT_THROW(decodeJSON<SyncResponse>(QByteArray::fromStdString(row)), json::DecodingError);
}

TEST(SyncJSONTest, EncodingRefusesNumbersJSONCannotExpress)
{
    // JSON has no literal for NaN or infinity. Encoding throws instead of writing a substitute
    // such as null, and does so for a number inside an array too.
    EXPECT_THROW(encodeJSON(SyncJSON::number(std::nan(""))), json::EncodingError);
    EXPECT_THROW(encodeJSON(SyncJSON::array({SyncJSON::number(INFINITY)})), json::EncodingError);
    EXPECT_EQ(encodeJSON(SyncJSON::array({SyncJSON::integer(2), SyncJSON::null()})), QByteArray("[2,null]"));
}

TEST(SyncJSONTest, ConversionsGoThroughJSONText)
{
    // The tree has the wire keys, not the C++ member names: the operation is found under "op".
    // decode is the way back and must yield an equal change.
    const SyncJSON tree = SyncJSON::init(sampleChange());
    EXPECT_EQ(tree.member("op")->stringValue(), "upsert");
    EXPECT_EQ(tree.decode<SyncChange>(), sampleChange());
    // Nothing is coerced: a string of digits is not an integer, and an empty object lacks the keys
    // a row requires.
    EXPECT_THROW(SyncJSON::string(QStringLiteral("5")).decode<std::int64_t>(), json::DecodingError);
    EXPECT_THROW(SyncJSON::object({}).decode<SyncRow>(), json::DecodingError);
    // Absent optionals are left out of the tree.
    SyncAcknowledgement acknowledgement{QStringLiteral("clip"), QStringLiteral("c1"), mutation, std::nullopt};
    // Four values were given and the last is nullopt, so three keys remain.
    EXPECT_EQ(SyncJSON::init(acknowledgement).objectValue().size(), 3u);
}

// MARK: Wire records

TEST(SyncWireTest, ADeleteCarriesOnlyItsFourKeys)
{
    // The sample is an upsert, so both optionals are cleared to match the expected text. The
    // enumerator has a trailing underscore because delete is a C++ keyword; the wire word is plain
    // "delete".
    SyncChange change = sampleChange();
    change.operation = SyncOperation::delete_;
    change.baseVersion.reset();
    change.fields.reset();
    EXPECT_EQ(change.toJson(), parse(R"({"domain":"clip","id":"c1","mutationId":"6F9619FF-8B86-D011-B42D-00C04FC964FF","op":"delete"})"));
}

TEST(SyncWireTest, ChangesRoundTripAndRefuseForeignOperations)
{
    const SyncChange change = sampleChange();
    EXPECT_EQ(decodeJSON<SyncChange>(encodeJSON(change)), change);
    // "/" travels escaped, and nothing separates the tokens.
    EXPECT_TRUE(encodeJSON(change).contains("\"a\\/b\""));
    // No value in the sample contains a space, so a space found here could only come from the
    // encoder's separators.
    EXPECT_FALSE(encodeJSON(change).contains(' '));

    // "update" is a valid string but not a known operation, and the decoder refuses it rather than
    // falling back to a default.
    Json bad = change.toJson();
    bad["op"] = "update";
    EXPECT_THROW(SyncChange::fromJson(bad), json::DecodingError);
    // The C++ member name is no alias for the wire key: with "op" gone the change is incomplete,
    // whatever "operation" says.
    Json renamed = change.toJson();
    renamed.erase("op");
    renamed["operation"] = "upsert";
    EXPECT_THROW(SyncChange::fromJson(renamed), json::DecodingError);
}

TEST(SyncWireTest, MutationIdsAreWrittenUpperCaseAndReadInEitherCase)
{
    Json lower = sampleChange().toJson();
    lower["mutationId"] = "6f9619ff-8b86-d011-b42d-00c04fc964ff";
    EXPECT_EQ(SyncChange::fromJson(lower).mutationId, mutation);
    // In turn: braces around the id, no hyphens, empty text, and a last character that is not a
    // hex digit. QUuid's own parser accepts braces, so passing the text straight to it would let
    // the first one through.
    for (const char* text : {"{6F9619FF-8B86-D011-B42D-00C04FC964FF}", "6F9619FF8B86D011B42D00C04FC964FF", "",
                             "6F9619FF-8B86-D011-B42D-00C04FC964FG"}) {
        lower["mutationId"] = text;
        EXPECT_THROW(SyncChange::fromJson(lower), json::DecodingError) << text;
    }
}

TEST(SyncWireTest, ANullFieldsValueIsWrittenButReadsAsAbsent)
{
    SyncChange change = sampleChange();
    // An optional that holds a JSON null is not an empty optional. The first writes "fields":
    // null, but a null is read back as empty, so this one state does not survive a round trip and
    // the decoded change differs.
    change.fields = SyncJSON::null();
    const Json encoded = change.toJson();
    ASSERT_TRUE(encoded.contains("fields"));
    EXPECT_TRUE(encoded["fields"].is_null());
    const SyncChange decoded = SyncChange::fromJson(encoded);
    EXPECT_FALSE(decoded.fields.has_value());
    EXPECT_NE(decoded, change);
}

TEST(SyncWireTest, ResponseDefaultsAndRequiredKeys)
{
    // The seven keys a response is given here are enough to decode it; the checks that follow look
    // at what is filled in for the rest.
    const char* minimal = R"({"accepted":[],"rejected":[],"rows":[],"documents":[],"cursor":7,"hasMore":false,"feed":"f"})";
    const SyncResponse response = SyncResponse::fromJson(parse(minimal));
    EXPECT_FALSE(response.reset);
    EXPECT_EQ(response.floor, 0);
    EXPECT_EQ(response.sequence, 0);
    EXPECT_FALSE(response.domains || response.newest || response.horizon);
    // Writing treats the left-out keys in two ways: reset, floor and sequence appear with their
    // defaults, while the unset optionals domains, newest and horizon produce no key.
    const Json again = response.toJson();
    EXPECT_EQ(again["reset"], false);
    EXPECT_EQ(again["floor"], 0);
    EXPECT_EQ(again["sequence"], 0);
    EXPECT_FALSE(again.contains("domains") || again.contains("newest") || again.contains("horizon"));
    // An explicit null for a key with a default counts as absent, so this text decodes to the same
    // response as the minimal one.
    EXPECT_EQ(SyncResponse::fromJson(parse(
                  R"({"accepted":[],"rejected":[],"rows":[],"documents":[],"cursor":7,"hasMore":false,"feed":"f","reset":null,"floor":null})")),
              response);

    for (const char* key : {"feed", "hasMore", "documents"}) {
        // Parsed afresh on each turn, so exactly one key is missing each time.
        Json missing = parse(minimal);
        missing.erase(key);
        EXPECT_THROW(SyncResponse::fromJson(missing), json::DecodingError) << key;
    }
    // One acknowledgement without its mutationId fails the whole response; the element is not
    // skipped.
    Json badElement = parse(minimal);
    badElement["accepted"] = parse(R"([{"domain":"clip","id":"c1"}])");
    EXPECT_THROW(SyncResponse::fromJson(badElement), json::DecodingError);
    // A fractional cursor is refused, not truncated to 1.
    Json fraction = parse(minimal);
    fraction["cursor"] = 1.5;
    EXPECT_THROW(SyncResponse::fromJson(fraction), json::DecodingError);
}

TEST(SyncWireTest, RequestsAlwaysCarryTheirLists)
{
    const SyncRequest request;
    // In the wire request's key order, so the builder measures the bytes that are sent.
    EXPECT_EQ(request.toJson(), parse(R"({"cursor":0,"domains":[],"changes":[]})"));
    // This compares bytes, so key order and spacing count. The empty lists are written as [],
    // while the unset feed, floor and sequence leave no key.
    EXPECT_EQ(encodeJSON(request), R"({"cursor":0,"domains":[],"changes":[]})");
    // Each member set here differs from its default, so one that was lost in encoding or decoding
    // would make the result unequal.
    SyncRequest full;
    full.cursor = 4;
    full.changes = {sampleChange()};
    full.domains = {QStringLiteral("clip")};
    full.feed = QStringLiteral("f");
    full.floor = 2;
    full.sequence = 9;
    EXPECT_EQ(decodeJSON<SyncRequest>(encodeJSON(full)), full);
}

TEST(SyncWireTest, RejectionsAndRowsCompareFieldByField)
{
    const SyncRejection rejection = SyncRejection::fromJson(
        parse(R"({"domain":"clip","id":"c1","mutationId":"6F9619FF-8B86-D011-B42D-00C04FC964FF","reason":"stale","row":null})"));
    EXPECT_FALSE(rejection.row.has_value());

    SyncRow a;
    a.domain = QStringLiteral("clip");
    a.id = QStringLiteral("c1");
    a.version = 2;
    a.fields = SyncJSON::object({{QStringLiteral("n"), SyncJSON::integer(1)}});
    SyncRow b = a;
    // Only the kind of "n" changes, from integer 1 to number 1.0, and that is enough to make the
    // rows differ. The round trip below therefore also proves that an integer comes back as an
    // integer.
    b.fields = SyncJSON::object({{QStringLiteral("n"), SyncJSON::number(1.0)}});
    EXPECT_NE(a, b);
    EXPECT_EQ(decodeJSON<SyncRow>(encodeJSON(a)), a);
}

// MARK: Transport errors

TEST(SyncTransportErrorTest, StatusesAndCodes)
{
    using C = SyncTransportError::Code;
    struct Case {
        int status;
        std::optional<QString> code;
        C expected;
    };
    // The server's code matters for 409 and is compared with its case. The neighbours 413/414 and
    // 429/428 are listed because single statuses are meant: a range check around them would fail.
    // 503 and 599 are both unavailable.
    const Case cases[] = {
        {409, QStringLiteral("sync_feed_changed"), C::feedChanged},
        {409, QStringLiteral("SYNC_FEED_CHANGED"), C::refused},
        {409, std::nullopt, C::refused},
        {400, std::nullopt, C::invalid},
        {413, std::nullopt, C::invalid},
        {414, std::nullopt, C::refused},
        {429, std::nullopt, C::unavailable},
        {428, std::nullopt, C::refused},
        {503, std::nullopt, C::unavailable},
        {599, std::nullopt, C::unavailable},
        {302, std::nullopt, C::refused},
        {401, std::nullopt, C::refused},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SyncTransportError(c.status, c.code).code(), c.expected) << c.status;
}

TEST(SyncTransportErrorTest, NetworkingErrors)
{
    using C = SyncTransportError::Code;
    using U = net::URLError::Code;
    // Failing to find the host and failing to connect to it give the same code; a timeout is kept
    // apart as unavailable, and a lost connection counts as offline.
    EXPECT_EQ(SyncTransportError(net::URLError(U::dnsLookupFailed)).code(), C::serverUnreachable);
    EXPECT_EQ(SyncTransportError(net::URLError(U::cannotConnectToHost)).code(), C::serverUnreachable);
    EXPECT_EQ(SyncTransportError(net::URLError(U::timedOut)).code(), C::unavailable);
    EXPECT_EQ(SyncTransportError(net::URLError(U::networkConnectionLost)).code(), C::offline);
    EXPECT_EQ(SyncTransportError(net::URLError(U::notConnectedToInternet)).code(), C::offline);
    // Errors built from a bare number have to be mapped too, not just those built from a named
    // code.
    EXPECT_EQ(SyncTransportError(net::URLError(-1020L)).code(), C::offline);
    EXPECT_EQ(SyncTransportError(net::URLError(-1018L)).code(), C::offline);
}

// MARK: Status, policy and reports

TEST(SyncStatusTest, DefaultPolicyAndDelays)
{
    const SyncRetryPolicy& policy = SyncRetryPolicy::standard();
    EXPECT_EQ(policy.maximumRetries, 3);
    EXPECT_EQ(policy.baseDelay, std::chrono::seconds(2));
    using std::chrono::seconds;
    EXPECT_EQ(policy.recoveryDelays, (std::vector<SyncDuration>{seconds(60), seconds(300), seconds(900), seconds(3600)}));
    // A delay may lie anywhere within half a second above its base, so one call proves little;
    // fifty rounds sample the range.
    for (int round = 0; round < 50; ++round) {
        for (int attempt = 1; attempt <= 3; ++attempt) {
            // Attempts count from 1 and the base doubles: 2, 4 and 8 seconds for attempts 1, 2 and
            // 3.
            const auto base = seconds(2 << (attempt - 1));
            const auto delay = policy.retryDelay(attempt);
            EXPECT_GE(delay, base);
            EXPECT_LE(delay, base + std::chrono::milliseconds(500));
        }
    }
    // Attempt 0 lies below the normal range and must not wait longer than the first attempt could.
    EXPECT_LE(policy.retryDelay(0), seconds(2) + std::chrono::milliseconds(500));
    EXPECT_EQ(policy.recoveryDelay(0), seconds(60));
    // Recovery delays are indexed from 0, so the four entries end at index 3; 4 and anything later
    // stay at the last one, an hour.
    EXPECT_EQ(policy.recoveryDelay(4), seconds(3600));
    EXPECT_EQ(policy.recoveryDelay(9), seconds(3600));
    // With no entries there is no last one to repeat, so the answer is no delay at all.
    SyncRetryPolicy none;
    none.recoveryDelays.clear();
    EXPECT_FALSE(none.recoveryDelay(0));
}

TEST(SyncStatusTest, TextsMatchExactly)
{
    EXPECT_EQ(syncPassFailureFromRaw(QStringLiteral("network_lost")), SyncPassFailure::networkLost);
    // The raw text is neither the enumerator's name nor matched without regard to case; unknown or
    // null text gives an empty optional instead of a default failure.
    EXPECT_FALSE(syncPassFailureFromRaw(QStringLiteral("networkLost")));
    EXPECT_FALSE(syncPassFailureFromRaw(QStringLiteral("Network_lost")));
    EXPECT_FALSE(syncPassFailureFromRaw(QString()));
    EXPECT_EQ(toRaw(SyncPassFailure::feedChanged), "feed_changed");
    EXPECT_EQ(toRaw(SyncPassFailure::answeredChangeStillPending), "answered_change_still_pending");
    EXPECT_EQ(syncPassOutcomeFromRaw(QStringLiteral("offline")), SyncPassOutcome::offline);
    EXPECT_FALSE(syncPassOutcomeFromRaw(QStringLiteral("Idle")));
}

TEST(SyncStatusTest, FailuresForErrors)
{
    // The parameter is generic, so make_exception_ptr stores each error under its own type and
    // syncPassFailure can tell the types apart.
    auto failureOf = [](auto error) { return syncPassFailure(std::make_exception_ptr(error)); };
    using C = SyncTransportError::Code;
    EXPECT_EQ(failureOf(SyncTransportError(C::offline)), SyncPassFailure::networkLost);
    EXPECT_EQ(failureOf(SyncTransportError(C::serverUnreachable)), SyncPassFailure::serverUnreachable);
    EXPECT_EQ(failureOf(SyncTransportError(C::invalid)), SyncPassFailure::invalid);
    EXPECT_EQ(failureOf(SyncPassError(SyncPassError::Code::serverMadeNoProgress)), SyncPassFailure::serverMadeNoProgress);
    EXPECT_EQ(failureOf(std::runtime_error("disk")), SyncPassFailure::unexpected);
    // A full disk is its own failure, whichever layer found it; other database and file
    // errors are not.
    EXPECT_EQ(failureOf(sql::DatabaseError(SQLITE_FULL)), SyncPassFailure::storageFull);
    // The last argument is the system's errno. The SQLite code is the same in this line and the
    // next, so errno alone decides: EFBIG counts as full storage, EIO does not.
    EXPECT_EQ(failureOf(sql::DatabaseError(SQLITE_IOERR_WRITE, {}, {}, EFBIG)), SyncPassFailure::storageFull);
    EXPECT_EQ(failureOf(sql::DatabaseError(SQLITE_IOERR_WRITE, {}, {}, EIO)), SyncPassFailure::unexpected);
    EXPECT_EQ(failureOf(sql::DatabaseError(SQLITE_CONSTRAINT)), SyncPassFailure::unexpected);
    // The same split for errors from the file system: no space left is storageFull, a denied
    // permission is unexpected.
    EXPECT_EQ(failureOf(std::system_error(ENOSPC, std::generic_category())), SyncPassFailure::storageFull);
    EXPECT_EQ(failureOf(std::system_error(EACCES, std::generic_category())), SyncPassFailure::unexpected);
    EXPECT_EQ(toRaw(SyncPassFailure::storageFull), "storage_full");
}

TEST(SyncStatusTest, TallyCountsAnswers)
{
    SyncPassTally tally;
    SyncResponse answer;
    answer.cursor = 100;
    answer.newest = 120;
    answer.accepted.resize(2);
    // Only the reason is filled in, since rejections are counted per reason: two "stale" and one
    // "invalid".
    answer.rejected = {SyncRejection{{}, {}, {}, QStringLiteral("stale"), {}},
                       SyncRejection{{}, {}, {}, QStringLiteral("stale"), {}},
                       SyncRejection{{}, {}, {}, QStringLiteral("invalid"), {}}};
    tally.add(answer);
    // The lag is newest minus cursor, 120 - 100.
    EXPECT_EQ(tally.cursorLag, 20);
    EXPECT_EQ(tally.accepted, 2);
    EXPECT_EQ(tally.rejected, (std::map<QString, std::int64_t>{{QStringLiteral("stale"), 2}, {QStringLiteral("invalid"), 1}}));
    // An answer without a reset leaves these four counters alone; one check of the sum covers
    // them.
    EXPECT_EQ(tally.exchanges + tally.retries + tally.setAside + tally.resets, 0);
    // Newest is now behind the cursor, 90 against 100; the lag stops at 0 instead of becoming -10.
    answer.newest = 90;
    answer.reset = true;
    tally.add(answer);
    EXPECT_EQ(tally.cursorLag, 0);
    EXPECT_EQ(tally.resets, 1);
    // Without newest the lag is unknown, so add clears it rather than keeping the 0 of the answer
    // before.
    answer.newest.reset();
    tally.add(answer);
    EXPECT_FALSE(tally.cursorLag);
}
