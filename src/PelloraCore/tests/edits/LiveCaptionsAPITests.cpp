// The caption emphasis client over the whole road to the stand-in, and the caption look
// as the service's schema.

#include "PelloraCore/tests/LoopbackAPI.h" // beside this file
#include "PelloraCore/edits/CaptionLookBridge.h"
#include "PelloraCore/edits/LiveCaptionsAPI.h"

#include <gtest/gtest.h>

namespace {

using PelloraCore::LiveCaptionsAPI;
using PelloraCore::testing::LoopbackAPI;
using PelloraAPIContract::Testing::CannedAnswer;
using RUZadedaDUR::APIFailure;
namespace Schemas = PelloraAPIContract::Components::Schemas;

// The client is held by shared pointer so that each lambda can copy it and keep it alive while its
// task runs.
class LiveCaptions : public LoopbackAPI {
protected:
    std::shared_ptr<LiveCaptionsAPI> captions = std::make_shared<LiveCaptionsAPI>(client());
};

TEST_F(LiveCaptions, WordsGoAsGivenAndMarksComeBackUnchanged)
{
    // The marks come with s2 before s1, and each carries just one of the two optional members, so
    // sorting or filling in would show.
    service.answer("getCaptionEmphasis",
                   CannedAnswer{.body = R"({"marks":[{"source":"s2","index":7,"emoji":"🔥"},{"source":"s1","index":0,"emphasis":"key"}]})"});
    Schemas::EmphasisWord word;
    word.source = "s1";
    word.index = 0;
    // The spaces around the word must reach the service, so a client that trimmed its texts would
    // fail the comparison of the bodies below.
    word.text = " Hello ";
    const auto marks = run([c = captions, word] { return c->getCaptionEmphasis("e1", {word}); });
    // Stops the test on a wrong count, because the lines below index the list.
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_EQ(marks[0].source, "s2");
    EXPECT_EQ(marks[0].index, 7);
    EXPECT_EQ(marks[0].emoji, QString::fromUtf8("🔥"));
    // A member that the answer leaves out reads as an empty optional.
    EXPECT_FALSE(marks[0].emphasis);
    EXPECT_EQ(marks[1].emphasis, Schemas::EmphasisMark::EmphasisPayload::key);
    // The last recorded request is the one just made.
    auto sent = service.requests("getCaptionEmphasis").back();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.path, "/v1/captions/emphasis");
    // Both sides are parsed, so the order of members and the layout do not count, while spaces
    // inside a text do.
    EXPECT_EQ(json::parse(sent.body), json::parse(R"({"editId":"e1","words":[{"source":"s1","index":0,"text":" Hello "}]})"));

    // No words: still asked, and no marks is an empty list.
    service.answer("getCaptionEmphasis", CannedAnswer{.body = R"({"marks":[]})"});
    EXPECT_TRUE(run([c = captions] { return c->getCaptionEmphasis("e1", {}); }).empty());
    // The empty list is sent as such and not left out of the body.
    EXPECT_EQ(json::parse(service.requests("getCaptionEmphasis").back().body), json::parse(R"({"editId":"e1","words":[]})"));
}

// Each refusal must arrive with its status and code unchanged, whichever code it is; what differs
// is whether the reset time survives.
TEST_F(LiveCaptions, RefusalsBecomeServerFailures)
{
    struct Case {
        int status;
        const char* code;
        bool keepsReset;
    };
    // The 403 daily_limit refusal loses its reset time, while the 409, 429 and 500 keep theirs.
    for (const Case& c : {Case{403, "daily_limit", false}, Case{409, "edit_busy", true}, Case{429, "rate_limited", true},
                          Case{500, "broken", true}}) {
        SCOPED_TRACE(c.status);
        // Every case sends the same reset time and the same Retry-After header, so neither can
        // explain a different outcome.
        service.answerError("getCaptionEmphasis", c.status, c.code, "2026-03-02T00:00:00Z", {{"Retry-After", "5"}});
        const auto failure = failureOf([c = captions] { return c->getCaptionEmphasis("e1", {}); });
        EXPECT_EQ(failure.kind(), APIFailure::Kind::server);
        EXPECT_EQ(failure.status(), c.status);
        EXPECT_EQ(failure.code(), QString(c.code));
        EXPECT_EQ(failure.resetsAt().has_value(), c.keepsReset);
    }
    // A reset time that is no date is dropped, and the refusal itself still arrives as a failure.
    service.answerError("getCaptionEmphasis", 429, "rate_limited", "soon");
    EXPECT_FALSE(failureOf([c = captions] { return c->getCaptionEmphasis("e1", {}); }).resetsAt());
}

// Needs no service: a look is built from JSON, turned into the schema and compared member by
// member.
TEST(CaptionLookBridge, CarriesWhatBothFormsShare)
{
    // Starting from the default look's own JSON keeps every member present, so the lines below set
    // just those under test.
    auto json = YDVideoEditModel::CaptionLook().toJson();
    json["case"] = "upper";
    json["emoji"] = "lots";
    json["animation"] = "slideUp";
    json["hidePunctuation"] = true;
    json["newerKey"] = 5; // kept by the look, unknown to the schema
    const auto look = YDVideoEditModel::CaptionLook::fromJson(json);

    const auto schema = PelloraCore::CaptionLookBridge::schema(look);
    EXPECT_EQ(schema._case, Schemas::CaptionLook::CasePayload::upper);
    EXPECT_EQ(schema.emoji, Schemas::CaptionLook::EmojiPayload::lots);
    EXPECT_EQ(schema.animation, Schemas::CaptionLook::AnimationPayload::slideUp);
    EXPECT_EQ(schema.hidePunctuation, true);
    // Font and line height were not set above, so this checks that untouched defaults are carried
    // over as well.
    EXPECT_EQ(schema.font, look.font);
    EXPECT_EQ(schema.lineHeight, look.lineHeight);
    // Encoding the schema shows what would go out, and the unknown key must not be in it.
    EXPECT_FALSE(SchemaCoding::encode(schema).contains("newerKey"));
}

} // namespace
