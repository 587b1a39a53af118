/*
 * Checks the JSON value type by parsing text into a Json tree, converting it with Value::fromJson
 * and comparing the result as text, by kind or as a whole. A number policy used on reading is used
 * again on writing, because it decides what becomes of numbers such as 1.0 or
 * 18446744073709551615. The tests share no state, and one helper runs the direct writer so that
 * its output can be set against the dumped tree.
 */
#include "platform/json/Value.h"

#include <gtest/gtest.h>

#include <limits>

using json::Json;
using json::Numbers;
using json::Value;

namespace {

std::string written(const Value& value, Numbers numbers)
{
    return json::TextWriter::write([&](json::TextWriter& writer) { value.writeTo(writer, numbers); });
}

} // namespace

// Each policy reads and writes its documents back unchanged, and the direct writer gives
// exactly what dumping the converted tree gives.
TEST(JsonValue, EachNumberPolicyRoundTripsItsText)
{
    struct Case {
        Numbers numbers;
        const char* text;
        const char* back;
    };
    // The two texts differ where writing normalises: the slash comes out escaped, and under the
    // integers policy 18446744073709551615, above the signed 64-bit maximum of
    // 9223372036854775807, comes back as a rounded double.
    const Case cases[] = {
        {Numbers::exact, R"([1,1.0,-0.0,18446744073709551615,-9223372036854775808,"a/b"])",
         R"([1,1.0,-0.0,18446744073709551615,-9223372036854775808,"a\/b"])"},
        {Numbers::integers, R"([1,1.0,18446744073709551615])", R"([1,1.0,1.8446744073709552e+19])"},
        // Floats that hold whole numbers go back as integers; -0 keeps its sign.
        {Numbers::floating, R"([1,1.0,2.5,-0.0,{"k":[true,null]}])", R"([1,1,2.5,-0.0,{"k":[true,null]}])"},
    };
    for (const auto& c : cases) {
        const Value value = Value::fromJson(json::parse(c.text), {.numbers = c.numbers});
        EXPECT_EQ(json::dump(value.toJson(c.numbers)), c.back) << c.text;
        EXPECT_EQ(written(value, c.numbers), c.back) << c.text;
    }
}

TEST(JsonValue, KindsAndEquality)
{
    const Value exact = Value::fromJson(json::parse("[1, 1.0, 18446744073709551615]"), {.numbers = Numbers::exact});
    const auto& elements = exact.arrayValue();
    EXPECT_EQ(elements[0].kind(), Value::Kind::integer);
    EXPECT_EQ(elements[1].kind(), Value::Kind::number);
    EXPECT_TRUE(elements[2].isUnsignedInteger());
    EXPECT_EQ(elements[2].unsignedValue(), std::numeric_limits<std::uint64_t>::max());
    // The value is 2^64 - 1, so a signed read has to throw rather than wrap to -1.
    EXPECT_THROW((void)elements[2].integerValue(), std::logic_error);
    // Kind counts in equality: under the exact policy 1 and 1.0 stay different.
    EXPECT_NE(elements[0], elements[1]);

    const Value floating = Value::fromJson(json::parse("1"), {.numbers = Numbers::floating});
    EXPECT_EQ(floating, Value::number(1.0));

    // Objects compare as maps with canonically equal keys and text.
    const Value a = Value::fromJson(json::parse(R"({"x":1,"\u00e9":"caf\u00e9"})"), {});
    // Here the accented letter is e plus a combining accent and the members are in reverse order;
    // neither may affect equality.
    const Value b = Value::fromJson(json::parse(R"({"e\u0301":"cafe\u0301","x":1})"), {});
    EXPECT_EQ(a, b);
    // Equal values must hash alike under one seed, or hashed lookups would miss them.
    EXPECT_EQ(qHash(a, 7), qHash(b, 7));
    EXPECT_NE(a, Value::fromJson(json::parse(R"({"x":1,"y":"caf\u00e9"})"), {}));
}

TEST(JsonValue, CanonicallyEqualKeysMergeOnlyWhenAsked)
{
    const Json text = json::parse(R"({"\u00e9":1,"a":0,"e\u0301":2})");
    EXPECT_EQ(Value::fromJson(text, {}).objectValue().size(), 3u);
    const Value merged = Value::fromJson(text, {.mergeEquivalentKeys = true});
    ASSERT_EQ(merged.objectValue().size(), 2u);
    // The merged member keeps the place of the first key, ahead of "a", but takes the value of the
    // last.
    EXPECT_EQ(merged.objectValue()[0].second, Value::integer(2));
}

TEST(JsonValue, ChangingACopyLeavesTheOriginal)
{
    Value original = Value::object({{QStringLiteral("a"), Value::integer(1)}});
    Value copy = original;
    copy.set(QStringLiteral("a"), Value::integer(2));
    copy.set(QStringLiteral("b"), Value::null());
    EXPECT_EQ(*original.member(QStringLiteral("a")), Value::integer(1));
    EXPECT_EQ(original.objectValue().size(), 1u);
    EXPECT_EQ(copy.objectValue().size(), 2u);

    Value other = original;
    EXPECT_TRUE(other.remove(QStringLiteral("a")));
    EXPECT_FALSE(other.remove(QStringLiteral("a")));
    EXPECT_EQ(original.objectValue().size(), 1u);
    EXPECT_THROW(Value::integer(1).set(QStringLiteral("a"), Value()), std::logic_error);
}

TEST(JsonValue, RefusesWhatJSONCannotHoldOrNestsTooDeep)
{
    EXPECT_THROW(Value::number(std::numeric_limits<double>::quiet_NaN()).toJson(), json::EncodingError);
    // The direct writer must refuse too, even when the bad number sits inside an array.
    EXPECT_THROW(written(Value::array({Value::number(std::numeric_limits<double>::infinity())}), Numbers::exact),
                 json::EncodingError);

    std::string deep(json::maxDepth, '[');
    deep.append(json::maxDepth, ']');
    Json tree = json::parse(deep);
    EXPECT_NO_THROW(Value::fromJson(tree, {}));
    // Wrapping the parsed tree adds one level beyond maxDepth without parsing again, so the error
    // comes from fromJson and not from the parser.
    tree = Json::array({std::move(tree)});
    EXPECT_THROW(Value::fromJson(tree, {}), json::DecodingError);
}
