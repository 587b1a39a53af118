// Kept unknown keys, JSON values and the newer-version error.

#include "edit-model/YDVideoEditModel/EditProject.h"
#include "edit-model/YDVideoEditModel/tests/Fixtures.h"

namespace YDVideoEditModel::test {
namespace {

// Builds a valid item from its seven own keys and lays the JSON text in extra over them, so a
// test's expectations depend only on the keys it passes.
EditAudioItem readAudioItem(const char* extra)
{
    return EditAudioItem::fromJson(withChanges(json::parse(R"({"id": "00000000-0000-4000-8000-000000000001",
                                                               "source": "00000000-0000-4000-8000-000000000002",
                                                               "start": 0, "in": 0, "out": 1, "speed": 1,
                                                               "volume": 1})"),
                                               extra));
}

TEST(KeptKeys, ARecordWithOnlyItsOwnKeysKeepsNothingAndWritesNothingMore)
{
    const EditAudioItem item = readAudioItem("{}");
    EXPECT_EQ(item.unknownFields, UnknownFields::empty());
    EXPECT_TRUE(item.unknownFields.isEmpty());
    // Seven is the number of own keys in the fixture, so a larger count would mean that reading
    // had kept something it already understood.
    EXPECT_EQ(item.toJson().size(), 7u);
}

TEST(KeptKeys, AreWrittenAfterTheOwnKeysInCodePointOrder)
{
    // The extra keys arrive as b, a, C. Upper case comes first by code point (C is 0x43, a is
    // 0x61), so the expected tail is C, a, b, while the own keys keep their fixed order in front.
    const EditAudioItem item = readAudioItem(R"({"b": 1, "a": 2, "C": 3})");
    const Json written = item.toJson();
    std::vector<std::string> keys;
    for (auto it = written.begin(); it != written.end(); ++it)
        keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "source", "start", "in", "out", "speed", "volume", "C", "a", "b"}));

    // Code point order, not UTF-16 order: U+FB01 (one unit) sorts before U+1F600 (a
    // surrogate pair).
    const UnknownFields fields({{QString::fromUtf8("\xF0\x9F\x98\x80"), JSONValue()},
                                {QString::fromUtf8("\xEF\xAC\x81"), JSONValue()}});
    // The constructor gets the two keys in the wrong order and must sort them itself. Comparing
    // UTF-16 units would put U+1F600 first, as its leading surrogate 0xD83D is below 0xFB01.
    EXPECT_EQ(fields.values()[0].first, QString::fromUtf8("\xEF\xAC\x81"));
}

TEST(KeptKeys, KeepNestedValuesNullAndKeysThatDifferOnlyInCase)
{
    // "Volume" must not be taken for the own key "volume": both come back, 7 under the one and the
    // fixture's 1 under the other.
    const EditAudioItem item = readAudioItem(R"({"nested": {"list": [null, true, 1.5, "x"]}, "gone": null,
                                                 "Volume": 7})");
    const Json written = item.toJson();
    EXPECT_EQ(written["nested"], json::parse(R"({"list": [null, true, 1.5, "x"]})"));
    // Checking for the key first tells a null that was kept from a key that was dropped.
    ASSERT_TRUE(written.contains("gone"));
    EXPECT_TRUE(written["gone"].is_null());
    EXPECT_EQ(written["Volume"], 7);
    EXPECT_EQ(written["volume"], 1.0);
    // This has to be an ASSERT, since the next line dereferences the pointer and value() gives
    // null for a key that was not kept.
    ASSERT_NE(item.unknownFields.value(u"nested"), nullptr);
    EXPECT_EQ(item.unknownFields.value(u"nested")->kind(), JSONValue::Kind::object);
}

TEST(KeptKeys, NumbersAreFloatsAndWholeOnesGoBackAsIntegers)
{
    const EditAudioItem item = readAudioItem(R"({"big": 12345678901234567890123, "count": 3, "half": 0.5})");
    const Json written = item.toJson();
    // The 3 is held as a float but has no fraction, so it is written as 3 and not 3.0. The 0.5
    // stays a float.
    EXPECT_TRUE(written["count"].is_number_integer());
    EXPECT_EQ(written["count"], 3);
    EXPECT_EQ(written["half"], 0.5);
    // Beyond 2^53 the digits are not kept: the nearest float comes back.
    EXPECT_EQ(json::dump(written["big"]), "1.2345678901234568e+22");
}

TEST(KeptKeys, RecordsThatDifferOnlyInAKeptValueAreNotEqual)
{
    EXPECT_NE(readAudioItem(R"({"x": 1})"), readAudioItem(R"({"x": 2})"));
    // The values are compared as floating-point numbers, for which 0 and -0.0 are equal although
    // their bits differ.
    EXPECT_EQ(readAudioItem(R"({"x": 0})"), readAudioItem(R"({"x": -0.0})"));
    // The kind of a value counts too: the number 1 never equals the text "1".
    EXPECT_NE(readAudioItem(R"({"x": 1})"), readAudioItem(R"({"x": "1"})"));
    EXPECT_NE(readAudioItem(R"({"x": [1]})"), readAudioItem(R"({"x": [1, 2]})"));
    // Objects compare as maps, strings by canonical equivalence.
    EXPECT_EQ(readAudioItem(R"({"x": {"a": 1, "b": 2}})"), readAudioItem(R"({"x": {"b": 2, "a": 1}})"));
    EXPECT_EQ(readAudioItem("{\"x\": \"e\\u0301\"}"), readAudioItem("{\"x\": \"\\u00e9\"}"));
}

TEST(KeptKeys, AnEntryUnderAnOwnKeyNameReplacesTheOwnValueWhenWritten)
{
    EditAudioItem item = readAudioItem("{}");
    // The volume member still holds 1 here. The kept entry wins only in the written JSON, and may
    // even change the type from number to text.
    item.unknownFields = UnknownFields({{QStringLiteral("volume"), JSONValue::string(QStringLiteral("loud"))}});
    EXPECT_EQ(item.toJson()["volume"], "loud");
}

TEST(KeptKeys, DeeplyNestedValuesAreRefusedWithoutRunningOutOfStack)
{
    const int depth = 200000;
    // The project is otherwise complete, so the only thing that can make reading fail is the
    // nesting under "deep".
    std::string nested = R"({"version": 1, "aspect": "9:16", "clips": [], "audio": [], "transcripts": {},
                             "texts": [], "images": [], "deep": )";
    nested.append(depth, '[');
    nested.append(depth, ']');
    nested += "}";
    // The JSON reader refuses such text before any record reads it.
    try {
        EditProject::read(nested);
        ADD_FAILURE() << "reading succeeded";
    } catch (const EditDecodingError& error) {
        EXPECT_EQ(error.kind(), EditDecodingError::Kind::dataCorrupted);
        EXPECT_TRUE(error.description().contains(QStringLiteral("nesting deeper than 512 levels at $.deep[0]")))
            << error.what();
    }

    // Deeply nested objects too, inside a record, in a tree built in code.
    Json objects = 1;
    // Wraps the value from the inside out in a loop, so building the tree needs no recursion.
    // Moving keeps each step cheap, where a copy would walk all the levels built so far.
    for (int level = 0; level < depth; ++level) {
        Json wrapper = Json::object();
        wrapper["a"] = std::move(objects);
        objects = std::move(wrapper);
    }
    Json item = readAudioItem("{}").toJson();
    item["deep"] = std::move(objects);
    // This tree never passes through the text reader, so the record's own depth check has to stop
    // it. The error names the outermost key, "deep", and not a path through all the levels.
    expectDecodingFailure([&] { EditAudioItem::fromJson(item); },
                          {EditDecodingError::Kind::dataCorrupted, QStringLiteral("deep"), QString()});

    // As deep as allowed is kept and written back.
    std::string allowed(JSONValue::maxDepth, '[');
    // The limit is inclusive: maxDepth nested arrays, the innermost one empty, must survive
    // reading and writing and give the same text again.
    allowed.append(JSONValue::maxDepth, ']');
    item["deep"] = json::parse(allowed);
    const EditAudioItem kept = EditAudioItem::fromJson(item);
    EXPECT_EQ(json::dump(kept.toJson()["deep"]), allowed);
}

TEST(NewerEditProject, ComparesByVersion)
{
    EXPECT_EQ(NewerEditProject(2), NewerEditProject(2));
    EXPECT_FALSE(NewerEditProject(1) == NewerEditProject(2));
}

TEST(AnyCodingKey, NamesKeysAndPositions)
{
    const AnyCodingKey key(QStringLiteral("clips"));
    EXPECT_EQ(key.stringValue, QStringLiteral("clips"));
    EXPECT_FALSE(key.intValue);
    const AnyCodingKey index(3);
    EXPECT_EQ(index.stringValue, QStringLiteral("3"));
    // A key made from a position carries it both as a number and as text, while one made from a
    // name has no intValue.
    EXPECT_EQ(index.intValue, 3);
}

} // namespace
} // namespace YDVideoEditModel::test
