// Clips, audio items and transcript words.

#include "edit-model/YDVideoEditModel/EditClip.h"
#include "edit-model/YDVideoEditModel/EditWord.h"
#include "edit-model/YDVideoEditModel/tests/Fixtures.h"

namespace YDVideoEditModel::test {
namespace {

EditClip readClip(const char* changes)
{
    return EditClip::fromJson(withChanges(clipJson(1), changes));
}

TEST(EditClip, ClampsEveryNumberIntoItsRange)
{
    struct Case {
        const char* json;
        double EditClip::*field;
        double expected;
    };
    for (const Case& c : {Case{R"({"speed": 0.1})", &EditClip::speed, 0.25}, Case{R"({"speed": 9})", &EditClip::speed, 4},
                          Case{R"({"zoom": 0.5})", &EditClip::zoom, 1}, Case{R"({"volume": -1})", &EditClip::volume, 0},
                          Case{R"({"volume": 3})", &EditClip::volume, 2}, Case{R"({"in": -5})", &EditClip::inPoint, 0},
                          Case{R"({"out": 2e6})", &EditClip::outPoint, 1e6},
                          Case{R"({"audioLead": 2.5})", &EditClip::audioLead, 2},
                          Case{R"({"audioTail": -1})", &EditClip::audioTail, 0},
                          Case{R"({"denoise": 1.7})", &EditClip::denoise, 1},
                          Case{R"({"denoise": null})", &EditClip::denoise, 0}})
        EXPECT_EQ(readClip(c.json).*c.field, c.expected) << c.json;
}

TEST(EditClip, OptionalKeysAndWhenTheyAreWritten)
{
    const EditClip plain = readClip("{}");
    EXPECT_EQ(plain.denoise, 0);
    EXPECT_FALSE(plain.removeBackground);
    EXPECT_TRUE(plain.keyframes.empty());
    const Json written = plain.toJson();
    EXPECT_EQ(written["denoise"], 0.0); // always written
    EXPECT_FALSE(written.contains("removeBackground"));
    EXPECT_FALSE(written.contains("keyframes"));
    for (const char* empty : {R"({"keyframes": null})", R"({"keyframes": []})", R"({"removeBackground": false})"})
        EXPECT_EQ(readClip(empty), plain) << empty;
    EXPECT_TRUE(readClip(R"({"removeBackground": true})").toJson()["removeBackground"]);

    // Writing never clamps; reading clamps what was written.
    EditClip slow = plain;
    slow.speed = 0.1;
    EXPECT_EQ(slow.toJson()["speed"], 0.1);
    EXPECT_EQ(EditClip::fromJson(slow.toJson()).speed, 0.25);
}

TEST(EditClip, FailuresNameTheKey)
{
    expectDecodingFailure([] { readClip(R"({"zoom": "<remove>"})"); },
                          {EditDecodingError::Kind::keyNotFound, QStringLiteral("zoom"), {}});
    expectDecodingFailure([] { readClip(R"({"in": "0"})"); },
                          {EditDecodingError::Kind::typeMismatch, QStringLiteral("in"), {}});
    expectDecodingFailure([] { readClip(R"({"id": "clip-1"})"); },
                          {EditDecodingError::Kind::dataCorrupted, QStringLiteral("id"),
                           QStringLiteral("clip-1 isn't a UUID")});
    // "denoise" is read first, so its failure wins over a later one.
    expectDecodingFailure([] { readClip(R"({"denoise": "x", "id": "clip-1"})"); },
                          {EditDecodingError::Kind::typeMismatch, QStringLiteral("denoise"), {}});
    for (const char* fit : {R"({"fit": "Fill"})", R"({"fit": "stretch"})"})
        expectNewer([fit] { readClip(fit); });
}

TEST(EditClip, UpperCaseIdsAndUnknownKeysSurviveAReadAndAWrite)
{
    const EditClip clip = readClip(R"({"id": "00000000-0000-4000-8000-0000000000AB", "later": {"x": [1]}})");
    const Json written = clip.toJson();
    EXPECT_EQ(written["id"], "00000000-0000-4000-8000-0000000000ab");
    EXPECT_EQ(written.back(), json::parse(R"({"x": [1]})"));
    EXPECT_EQ(EditClip::fromJson(written), clip);
}

TEST(EditAudioItem, ReadsClampsAndKeepsOutBeforeIn)
{
    const Json json = json::parse(R"({"id": "00000000-0000-4000-8000-000000000001",
        "source": "00000000-0000-4000-8000-000000000002", "start": -1, "in": 3, "out": 2, "speed": 5, "volume": 0.5})");
    const EditAudioItem item = EditAudioItem::fromJson(json);
    EXPECT_EQ(item, EditAudioItem(uuid(1), uuid(2), 0, 3, 2, 4, 0.5));
    EXPECT_EQ(EditAudioItem::fromJson(item.toJson()), item);
}

EditWord readWord(const char* json)
{
    return EditWord::fromJson(json::parse(json));
}

TEST(EditWord, RepairsTimesAndReadsOptionalKeys)
{
    const EditWord backwards = readWord(R"({"text": "hi", "start": 2.0, "end": 1.5})");
    EXPECT_EQ(backwards.start, 2.0);
    EXPECT_EQ(backwards.end, 2.0);
    EXPECT_EQ(readWord(R"({"text": "hi", "start": -0.3, "end": 1})").start, 0);

    const EditWord plain = readWord(R"({"text": "hi", "start": 0, "end": 1, "color": null, "place": null})");
    EXPECT_EQ(plain, EditWord(QStringLiteral("hi"), 0, 1));
    EXPECT_EQ(plain.toJson(), json::parse(R"({"text": "hi", "start": 0.0, "end": 1.0})"));
    EXPECT_EQ(readWord(R"({"text": "hi", "start": 0, "end": 1, "hidden": false, "lineBreak": "auto"})").toJson(),
              plain.toJson());

    const EditWord styled = readWord(R"({"text": "hi", "start": 0, "end": 1, "emphasis": "key", "markedBy": "person",
                                         "color": "#a1b2c3", "lineBreak": "force", "hidden": true, "place": {},
                                         "extra": 1})");
    EXPECT_EQ(styled.emphasis, WordEmphasis::key);
    EXPECT_EQ(styled.markedBy, WordMarker::person);
    EXPECT_EQ(styled.color, QStringLiteral("#A1B2C3"));
    EXPECT_EQ(styled.place, CaptionPlace(0.5, 0.72));
    EXPECT_EQ(EditWord::fromJson(styled.toJson()), styled);
    EXPECT_EQ(styled.toJson()["place"], json::parse(R"({"x": 0.5, "y": 0.72})"));
    EXPECT_EQ(readWord(R"({"text": "hi", "start": 0, "end": 1, "markedBy": "ai"})").markedBy, WordMarker::ai);
}

TEST(EditWord, Failures)
{
    expectDecodingFailure([] { readWord(R"({"text": "hi", "start": 0, "end": 1, "color": "#FFF"})"); },
                          {EditDecodingError::Kind::dataCorrupted, QStringLiteral("color"),
                           QStringLiteral("Colour #FFF isn't #RRGGBB")});
    expectDecodingFailure([] { readWord(R"({"start": 0, "end": 1})"); },
                          {EditDecodingError::Kind::keyNotFound, QStringLiteral("text"), {}});
    for (const char* key : {"emphasis", "lineBreak", "markedBy"})
        expectNewer([key] {
            Json word = json::parse(R"({"text": "hi", "start": 0, "end": 1})");
            word[key] = "shiny";
            EditWord::fromJson(word);
        });
}

TEST(EditWord, WritesOnlyWhatItCanWriteFaithfully)
{
    EditWord word(QStringLiteral("hi"), 0, 1);
    word.color = QStringLiteral("red");
    word.emoji = QString::fromUtf8("\xF0\x9F\x91\x8D\xF0\x9F\x91\x8D"); // two thumbs up
    word.place = CaptionPlace(1.4, -0.2);
    Json written = word.toJson();
    EXPECT_FALSE(written.contains("color"));
    EXPECT_FALSE(written.contains("emoji"));
    EXPECT_EQ(written["place"], json::parse(R"({"x": 1.0, "y": 0.0})"));

    // One grapheme of several code points: a family, a thumb with a skin tone.
    for (const char* emoji : {"\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7",
                              "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD"}) {
        word.emoji = QString::fromUtf8(emoji);
        EXPECT_EQ(word.toJson()["emoji"], emoji);
    }
    // Reading takes a string of two emoji as it is.
    EXPECT_EQ(readWord("{\"text\": \"hi\", \"start\": 0, \"end\": 1, \"emoji\": \"\xF0\x9F\x91\x8D\xF0\x9F\x91\x8D\"}").emoji,
              QString::fromUtf8("\xF0\x9F\x91\x8D\xF0\x9F\x91\x8D"));
}

TEST(CaptionPlace, ReadsDefaultsClampsAndNormalises)
{
    EXPECT_EQ(CaptionPlace::fromJson(json::parse(R"({"x": 2, "y": null})")), CaptionPlace(1, 0.72));
    EXPECT_EQ(CaptionPlace(1.4, -1).normalized(), CaptionPlace(1, 0));
}

} // namespace
} // namespace YDVideoEditModel::test
