// The shared key readers and writers.

#include "edit-model/YDVideoEditModel/CaptionLook.h"
#include "edit-model/YDVideoEditModel/Keyframes.h"
#include "edit-model/YDVideoEditModel/tests/Fixtures.h"

namespace YDVideoEditModel::test {
namespace {

// Runs the shared helpers for colours, UUIDs, optional records and keyframes on small JSON
// objects. Each object is read through a KeyedReader, and the test checks either the value or the
// failure's kind, key path and text. What a missing key and a null mean differs between the
// helpers, and that is the main thing held in place here.
QString color(const char* object)
{
    const Json value = json::parse(object);
    coding::KeyedReader reader(value);
    return decodeColor(reader, "c", QStringLiteral("#FFFFFF"));
}

// A missing key and null both give the default. A value that is present but wrong fails instead of
// falling back to it.
TEST(DecodeColor, NormalisesOrFailsWithTheColourText)
{
    EXPECT_EQ(color(R"({"c": "#00ff7f"})"), QStringLiteral("#00FF7F"));
    EXPECT_EQ(color(R"({})"), QStringLiteral("#FFFFFF"));
    EXPECT_EQ(color(R"({"c": null})"), QStringLiteral("#FFFFFF"));
    // One text lacks the leading # and the other has three digits; the short form isn't expanded.
    // The failure repeats the text as it was given.
    for (const char* text : {"00FF7F", "#FFF"})
        expectDecodingFailure([text] { color((std::string(R"({"c": ")") + text + "\"}").c_str()); },
                              {EditDecodingError::Kind::dataCorrupted, QStringLiteral("c"),
                               QStringLiteral("Colour ") + QString::fromLatin1(text) + QStringLiteral(" isn't #RRGGBB")});
    expectDecodingFailure([] { color(R"({"c": 7})"); }, {EditDecodingError::Kind::typeMismatch, QStringLiteral("c"), {}});

    // Without a default, a missing colour gives no value and isn't a failure.
    const Json none = json::parse("{}");
    coding::KeyedReader reader(none);
    EXPECT_FALSE(decodeColor(reader, "c", std::nullopt));
}

TEST(DecodeUUID, ReadsEitherCaseAndNamesTheBadText)
{
    // One object serves all the reads below, and the same reader goes on working after a failed
    // one.
    const Json value = json::parse(R"({"id": "ABCDEF01-2345-6789-ABCD-EF0123456789", "bad": "not-a-uuid", "none": null})");
    coding::KeyedReader reader(value);
    EXPECT_EQ(lowercasedString(decodeUUID(reader, "id")), QStringLiteral("abcdef01-2345-6789-abcd-ef0123456789"));
    expectDecodingFailure([&] { decodeUUID(reader, "bad"); },
                          {EditDecodingError::Kind::dataCorrupted, QStringLiteral("bad"),
                           QStringLiteral("not-a-uuid isn't a UUID")});
    // An id has no default, so null and a missing key both fail, each with its own kind.
    expectDecodingFailure([&] { decodeUUID(reader, "none"); },
                          {EditDecodingError::Kind::valueNotFound, QStringLiteral("none"), {}});
    expectDecodingFailure([&] { decodeUUID(reader, "missing"); },
                          {EditDecodingError::Kind::keyNotFound, QStringLiteral("missing"), {}});
}

// Null has a meaning of its own here: it switches the record off, so it mustn't be treated like a
// missing key, which brings in the default stroke.
TEST(DecodeOptionalRecord, MissingGivesTheDefaultNullGivesNone)
{
    const Json value = json::parse(R"({"null": null, "given": {"width": 0.2}, "bad": {"color": "red"}})");
    coding::KeyedReader reader(value);
    const std::optional<CaptionStroke> fallback = CaptionStroke::standard();
    EXPECT_EQ(decodeOptionalRecord(reader, "missing", fallback), fallback);
    EXPECT_EQ(decodeOptionalRecord(reader, "null", fallback), std::nullopt);
    // Only the width is given, so the record's other keys have to be optional.
    EXPECT_EQ(decodeOptionalRecord(reader, "given", fallback)->width, 0.2);
    // The path joins the outer key and the one inside the record.
    expectDecodingFailure([&] { decodeOptionalRecord(reader, "bad", fallback); },
                          {EditDecodingError::Kind::dataCorrupted, QStringLiteral("bad.color"),
                           QStringLiteral("Colour red isn't #RRGGBB")});
}

TEST(DecodeKeyframes, AbsentNullAndEmptyGiveNoKeyframesAndEmptyListsAreNotWritten)
{
    // Unlike an optional record, a keyframe list treats all three forms alike.
    for (const char* object : {R"({})", R"({"keyframes": null})", R"({"keyframes": []})"}) {
        const Json value = json::parse(object);
        coding::KeyedReader reader(value);
        EXPECT_TRUE(decodeKeyframes(reader, "keyframes", KeyframeKeySet::text).empty()) << object;
    }
    const Json text = json::parse(R"({"keyframes": "none"})");
    coding::KeyedReader reader(text);
    expectDecodingFailure([&] { decodeKeyframes(reader, "keyframes", KeyframeKeySet::text); },
                          {EditDecodingError::Kind::typeMismatch, QStringLiteral("keyframes"), {}});

    // The first keyframe is complete and the second has only a time, so the path must show index 1
    // and the first key found missing, x.
    const Json failing = json::parse(R"({"keyframes": [{"time": 0, "x": 0, "y": 0, "size": 1}, {"time": 1}]})");
    coding::KeyedReader failingReader(failing);
    expectDecodingFailure([&] { decodeKeyframes(failingReader, "keyframes", KeyframeKeySet::text); },
                          {EditDecodingError::Kind::keyNotFound, QStringLiteral("keyframes[1].x"), {}});

    // Nothing may be written for an empty list, not even the key.
    coding::ObjectWriter writer;
    encodeKeyframes(writer, "keyframes", KeyframeKeySet::text, {});
    EXPECT_TRUE(writer.take().empty());
}

} // namespace
} // namespace YDVideoEditModel::test
