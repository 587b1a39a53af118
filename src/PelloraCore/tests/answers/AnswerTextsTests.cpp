// Every live client holds the texts of its answers to their limits over the whole road
// to the stand-in: an answer with one text of ten megabytes, or one character past a
// limit the contract or the client's screens state, is refused whole as an invalid
// answer with one log line that names the operation, the place and the limit but never
// the text; at the limit it reads. The answers are the clients' fuzzers' real-shaped
// seeds, changed one member at a time.

#include "PelloraCore/account/AccountAPI.h"
#include "PelloraCore/account/AffiliateClient.h"
#include "PelloraCore/answers/AnswerTexts.h"
#include "PelloraCore/footage/LiveOverlayDrafts.h"
#include "PelloraCore/footage/LiveOverlaysAPI.h"
#include "PelloraCore/footage/LiveSearchAPI.h"
#include "PelloraCore/tests/LoopbackAPI.h"
#include "YDScripts/LiveScriptsAPI.h"
#include "platform/runtime/testing/LogCapture.h"

#include <QFile>
#include <QTimeZone>

#include <functional>
#include <string>

namespace {

using namespace PelloraCore;
using PelloraAPIContract::Testing::CannedAnswer;
using RUZadedaDUR::APIFailure;
namespace Schemas = PelloraAPIContract::Components::Schemas;

using AnswerTextsMake = std::function<runtime::Task<void>(std::shared_ptr<PelloraAPIContract::APIProtocol>)>;

// One client call and the answer it is given: a fuzzer seed (its first byte picks the
// fuzzer's case and is no part of the body).
struct AnswerTextsCall {
    const char* operation;
    // The path is a folder macro joined to a file name at compile time. Two operations may share a
    // seed: getAffiliateSummary and createAffiliateCode both read summary.bin.
    const char* seed;
    // Takes the API as an argument, so the table can be built once while each test brings its own
    // client.
    AnswerTextsMake call;
};

// A text of `count` copies of `character`.
QString answerTextsOf(qsizetype count, QStringView character = u"a")
{
    // The count is of copies, not of UTF-16 units. With a character of four units, 240 copies
    // reserve and fill 960 units, which is how the limit test tells characters from units.
    QString text;
    text.reserve(count * character.size());
    for (qsizetype i = 0; i < count; ++i)
        text.append(character);
    return text;
}

// One id serves the set, script, draft and batch calls. The canned answer is picked by operation,
// so the id need not match anything in a seed.
const QUuid answerTextsId = QUuid::fromString(QStringLiteral("0b7e5f4a-1c2d-4e3f-9a8b-7c6d5e4f3a2b"));

using YDScripts::LiveScriptsAPI;

YDScripts::Script answerTextsScript()
{
    // Only the id is filled in and the rest stays at its defaults, because the test is about the
    // answer to useScript and not about what it sends.
    YDScripts::Script script;
    script.id = answerTextsId;
    return script;
}

// The calls by the operation they make.
const AnswerTextsCall& answerTextsCall(std::string_view operation)
{
    // The table is static because references into it are handed out and refused() captures one in
    // the task it runs; a local table would leave them dangling. The lambdas capture nothing and
    // take the API by value, so it lives in the coroutine's own frame, and the temporary client
    // lasts until its co_await expression ends.
    static const std::vector<AnswerTextsCall> calls = {
        {"getScriptsContext", ANSWER_TEXTS_SCRIPT_SEEDS "/context.bin",
         [](auto api) -> runtime::Task<void> { (void)co_await LiveScriptsAPI(api, "p1").context(); }},
        {"getScriptSet", ANSWER_TEXTS_SCRIPT_SEEDS "/set.bin",
         [](auto api) -> runtime::Task<void> { (void)co_await LiveScriptsAPI(api, "p1").set(answerTextsId); }},
        {"useScript", ANSWER_TEXTS_SCRIPT_SEEDS "/script.bin",
         [](auto api) -> runtime::Task<void> { (void)co_await LiveScriptsAPI(api, "p1").use(answerTextsScript(), 4); }},
        {"saveScriptProduct", ANSWER_TEXTS_SCRIPT_SEEDS "/product.bin",
         [](auto api) -> runtime::Task<void> {
             (void)co_await LiveScriptsAPI(api, "p1").saveProduct({{"name", QString("Balm")}}, {}, {}, 3);
         }},
        {"fillScriptProduct", ANSWER_TEXTS_SCRIPT_SEEDS "/fill.bin",
         [](auto api) -> runtime::Task<void> { (void)co_await LiveScriptsAPI(api, "p1").fill("A balm"); }},
        {"searchOverlays", ANSWER_TEXTS_CLIENT_SEEDS "/overlays.bin",
         [](auto api) -> runtime::Task<void> {
             (void)co_await LiveOverlaysAPI(api).search("logo", Schemas::SearchOverlays::ModePayload::words);
         }},
        {"getOverlayLinks", ANSWER_TEXTS_CLIENT_SEEDS "/links.bin",
         [](auto api) -> runtime::Task<void> {
             (void)co_await LiveOverlaysAPI(api).links({"3f2c1b0a-9e8d-4c7b-a6f5-000000000002"},
                                                       Schemas::OverlayLinksRequest::PurposePayload::file);
         }},
        {"getOverlayModels", ANSWER_TEXTS_CLIENT_SEEDS "/models.bin",
         [](auto api) -> runtime::Task<void> { (void)co_await LiveOverlayDrafts(api).models(); }},
        {"getOverlayDraft", ANSWER_TEXTS_CLIENT_SEEDS "/draft.bin",
         [](auto api) -> runtime::Task<void> { (void)co_await LiveOverlayDrafts(api).draft(answerTextsId); }},
        {"getOverlayDraftBatch", ANSWER_TEXTS_CLIENT_SEEDS "/batch.bin",
         [](auto api) -> runtime::Task<void> { (void)co_await LiveOverlayDrafts(api).batch(answerTextsId); }},
        {"searchFootage", ANSWER_TEXTS_CLIENT_SEEDS "/search.bin",
         [](auto api) -> runtime::Task<void> { (void)co_await LiveSearchAPI(api).search({.text = "dog"}); }},
        {"getAffiliateSummary", ANSWER_TEXTS_CLIENT_SEEDS "/summary.bin",
         [](auto api) -> runtime::Task<void> {
             (void)co_await LiveAffiliateClient(api, QTimeZone::utc()).summary();
         }},
        {"createAffiliateCode", ANSWER_TEXTS_CLIENT_SEEDS "/summary.bin",
         [](auto api) -> runtime::Task<void> {
             (void)co_await LiveAffiliateClient(api, QTimeZone::utc()).createCode("MAYA");
         }},
        {"listAffiliateEarnings", ANSWER_TEXTS_CLIENT_SEEDS "/earnings.bin",
         [](auto api) -> runtime::Task<void> {
             (void)co_await LiveAffiliateClient(api, QTimeZone::utc())
                 .earnings(Schemas::AffiliateEarningsRequest::StatePayload::ready, std::nullopt);
         }},
        {"listAffiliatePayouts", ANSWER_TEXTS_CLIENT_SEEDS "/payouts.bin",
         [](auto api) -> runtime::Task<void> {
             (void)co_await LiveAffiliateClient(api, QTimeZone::utc()).payouts(std::nullopt);
         }},
        {"getAccount", ANSWER_TEXTS_CLIENT_SEEDS "/account.bin",
         [](auto api) -> runtime::Task<void> { (void)co_await LiveAccountAPI(api).read(); }},
        {"claimReferralClick", ANSWER_TEXTS_CLIENT_SEEDS "/referral.bin",
         [](auto api) -> runtime::Task<void> { (void)co_await LiveAccountAPI(api).claimReferralClick({}); }},
    };
    // Comparing with a string_view compares the characters, not the pointers, so a name written in
    // another table still matches.
    for (const auto& call : calls)
        if (call.operation == operation)
            return call;
    // A mistyped operation in a case table ends the test with this exception. refused() looks the
    // call up before its try block, so the throw cannot be mistaken for a refused answer.
    throw std::logic_error("no call of that operation");
}

// Gives the tests one question, refused(), which goes through the loopback service and a real
// client call each time. Changes are made to a freshly parsed seed, so no case sees the change of
// another.
class AnswerTextsTest : public PelloraCore::testing::LoopbackAPI {
protected:
    // Answers the call's operation with its seed, `text` at `pointer` (nothing changed
    // for an empty pointer), makes the call and tells whether it was refused as an
    // invalid answer.
    bool refused(std::string_view operation, const std::string& pointer, const QString& text)
    {
        // Kept as a reference to the static table entry, which outlives the task started below.
        const auto& call = answerTextsCall(operation);
        QFile file(QString::fromUtf8(call.seed));
        // A seed that cannot be opened fails the test here. The false returned alone would look
        // like an answer that was read, and would satisfy the cases that expect one.
        if (!file.open(QIODevice::ReadOnly)) {
            ADD_FAILURE() << "no seed " << call.seed;
            return false;
        }
        // Parsing happens outside the try block, so a seed that is not JSON shows up as an error
        // of the test and not as a refusal by the client.
        json::Json answer = json::parse(file.readAll().mid(1));
        // An empty JSON pointer names the whole document, so without this check the seed would be
        // replaced by a bare text. A pointer whose last name is new adds that member, which the
        // log test uses to plant a key of 200 characters.
        if (!pointer.empty())
            answer[json::Json::json_pointer(pointer)] = text.toStdString();
        // The answer has to be in place before the call is made, since the client asks for it as
        // soon as the task runs.
        service.answer(call.operation, CannedAnswer{.body = json::dump(answer)});
        try {
            // The lambda holds its own share of the client and passes it on to the call, whose
            // result is dropped: what matters here is whether reading the answer throws.
            run([api = client(), &call] { return call.call(api); });
            return false;
        } catch (const APIFailure& failure) {
            // A failure of another kind is reported with the operation and the place, and true is
            // still returned, since the call did fail. Exceptions of other types are not caught
            // and fail the test by themselves.
            EXPECT_EQ(failure.kind(), APIFailure::Kind::invalidResponse) << operation << " " << pointer;
            return true;
        }
    }
};

// Walks one place after another and makes two calls for each: one with the untouched seed, which
// must read, and one with the huge text at that place, which must not.
TEST_F(AnswerTextsTest, EveryClientRefusesAnAnswerWithATenMegabyteText)
{
    // The pointer is a JSON pointer into the seed's body; numbers in it are list positions, so the
    // seed needs an entry at that position.
    struct Case {
        const char* operation;
        std::string pointer;
    };
    // The places differ in kind: plain members, texts inside nested lists, values of open maps
    // such as /product/values/name, and a link stored under the very id that the getOverlayLinks
    // call asks for. A client that checked its top-level texts alone would fail many of these
    // rows.
    const std::vector<Case> cases = {
        {"getScriptsContext", "/productCard/fields/0/label"},
        {"getScriptsContext", "/frameworks/0/name"},
        {"getScriptsContext", "/product/values/name"},
        {"getScriptsContext", "/productCard/metadata/copy/title"},
        {"getScriptSet", "/scripts/0/parts/0/say"},
        {"getScriptSet", "/scripts/0/parts/1/overlay"},
        {"getScriptSet", "/scripts/0/text"},
        {"getScriptSet", "/picked/0/why"},
        {"useScript", "/parts/0/beat/label"},
        {"saveScriptProduct", "/values/benefits/1"},
        {"fillScriptProduct", "/proposals/0/excerpt"},
        {"searchOverlays", "/overlays/0/description"},
        {"searchOverlays", "/overlays/0/name"},
        {"getOverlayLinks", "/links/3f2c1b0a-9e8d-4c7b-a6f5-000000000002"},
        {"getOverlayModels", "/models/1/line"},
        {"getOverlayDraft", "/words"},
        {"getOverlayDraftBatch", "/drafts/1/words"},
        {"searchFootage", "/results/1/moments/0/text"},
        {"getAffiliateSummary", "/code"},
        {"getAffiliateSummary", "/scripts/0/script"},
        {"getAffiliateSummary", "/promoScript/tip"},
        {"getAffiliateSummary", "/latest/1/storeProductId"},
        {"createAffiliateCode", "/bank/bankName"},
        {"listAffiliateEarnings", "/earnings/1/storeProductId"},
        {"listAffiliateEarnings", "/next/at"},
        {"listAffiliatePayouts", "/payouts/0/id"},
        {"getAccount", "/firstName"},
        {"claimReferralClick", "/code"},
    };
    // Built once, outside the loop, because it is ten million characters long. They are plain
    // ASCII, so the text is also ten million bytes on the wire.
    const QString huge = answerTextsOf(10'000'000);
    for (const auto& c : cases) {
        // Without this first call, a seed that was refused for a reason of its own would make the
        // next check pass for nothing. The text argument is ignored when the pointer is empty.
        EXPECT_FALSE(refused(c.operation, "", {})) << c.operation << ": the seed itself reads";
        EXPECT_TRUE(refused(c.operation, c.pointer, huge)) << c.operation << " " << c.pointer;
    }
}

// Puts texts on both sides of a limit. Where a row uses the thumb, a count by UTF-16 units or by
// code points gives another number than the count of characters.
TEST_F(AnswerTextsTest, LimitsCountCharactersUpToTheLastOneAllowed)
{
    // Four UTF-16 units and one character each: the count is of characters, not units.
    const QStringView thumb = u"\U0001F44D\U0001F3FD";
    // One character of five thousand combining marks: too long for a line whatever it counts.
    const QString marked = "e" + answerTextsOf(5000, u"\u0301");
    // The last member holds the expected outcome; the fixture's method of the same name gives the
    // actual one.
    struct Case {
        const char* name;
        const char* operation;
        std::string pointer;
        QString text;
        bool refused;
    };
    // In the first row 240 thumbs are 480 code points and 960 UTF-16 units, yet the line reads, so
    // the limit of 240 is held against whole characters. The marked text goes the other way: one
    // character of 5001 units is still refused, so a character count alone is not enough. The
    // limits 240, 80, 20, 500 and 2000 are tried at the limit and one past it; 200, 100 and 128
    // only one past it.
    const std::vector<Case> cases = {
        {"a line of 240 characters", "getScriptSet", "/scripts/0/parts/0/say", answerTextsOf(240, thumb), false},
        {"a line of 241", "getScriptSet", "/scripts/0/parts/0/say", answerTextsOf(241), true},
        {"a line of one marked character", "getScriptSet", "/scripts/0/parts/0/say", marked, true},
        {"a field value at the field's 80", "getScriptsContext", "/product/values/name", answerTextsOf(80), false},
        {"a field value of 81", "getScriptsContext", "/product/values/name", answerTextsOf(81), true},
        {"a list item past its list field's 200", "getScriptsContext", "/product/values/benefits/0",
         answerTextsOf(201), true},
        {"a code of 20", "getAffiliateSummary", "/code", answerTextsOf(20, u"A"), false},
        {"a code of 21", "getAffiliateSummary", "/code", answerTextsOf(21, u"A"), true},
        {"a signed-up code of 21", "getAffiliateSummary", "/latest/0/code", answerTextsOf(21, u"A"), true},
        {"a referral code of 21", "claimReferralClick", "/code", answerTextsOf(21, u"A"), true},
        {"a description of 500", "getOverlayDraft", "/words", answerTextsOf(500, thumb), false},
        {"a description of 501", "getOverlayDraft", "/words", answerTextsOf(501), true},
        {"a first name of 101", "getAccount", "/firstName", answerTextsOf(101), true},
        {"an id of 129", "listAffiliatePayouts", "/payouts/0/id", answerTextsOf(129), true},
        {"a moment of 2000", "searchFootage", "/results/1/moments/0/text", answerTextsOf(2000), false},
        {"a moment of 2001", "searchFootage", "/results/1/moments/0/text", answerTextsOf(2001), true},
    };
    // The expectation does not stop the loop, so one wrong limit does not hide the others.
    for (const auto& c : cases)
        EXPECT_EQ(refused(c.operation, c.pointer, c.text), c.refused) << c.name;
}

// Causes two refusals, one by a value and one by a key, and compares the log lines word for word,
// so a change of wording in the client has to be made here too.
TEST_F(AnswerTextsTest, TheRefusalIsLoggedByPlaceAndLimitWithoutTheText)
{
    // The capture has to exist before the refusals, or their lines would be missed.
    runtime::test::LogCapture log;
    // The text has 14 characters of words and 300 more, 314 in all against a limit of 240. The
    // words are there to be searched for in the log afterwards.
    ASSERT_TRUE(refused("getScriptSet", "/scripts/0/parts/0/say", "private words " + answerTextsOf(300)));
    // The value is a single letter, so the key of 200 characters is the one thing here that can be
    // too long.
    ASSERT_TRUE(refused("getScriptsContext", "/product/metadata/" + std::string(200, 'k'), "x"));

    // Other log lines may be captured as well, so the refusals are picked out by how they begin.
    const auto lines = log.lines().filter("Refused the service's");
    // Two refusals must give exactly two lines, and the indexing below depends on it; on a
    // mismatch the whole log is printed.
    ASSERT_EQ(lines.size(), 2) << log.lines().join('\n').toStdString();
    // The place is written without list positions: /scripts/0/parts/0/say becomes
    // scripts.parts.say.
    EXPECT_EQ(lines[0],
              "Refused the service's getScriptSet answer: its scripts.parts.say holds more than 240 characters");
    // An overlong key is itself text from the service, so the line shows a star in its place, and
    // it gives the limit for keys, 128.
    EXPECT_EQ(lines[1],
              "Refused the service's getScriptsContext answer: a key of its product.metadata.* holds more than 128 "
              "characters");
    // Searches everything captured, not just the two lines above, so the text may not slip out
    // through another message either.
    EXPECT_EQ(log.count("private words"), 0);
}

} // namespace
