/*
 * Checks that schema values pass between C++ and json::Value trees directly with the same outcome
 * as by way of Json. The decoding tests give a tree and a number policy to readBoth, which runs
 * S::decode on the tree's Json and S::decodeTree on the tree itself, and keeps a value or an error
 * text from each. The encoding tests start from a decoded Row and set S::encodeTree beside the
 * tree read back from S::encode. The Json route is the measure throughout, so a change in its
 * behaviour moves the expectation with it. The tests share no mutable state: each builds its own
 * rows and trees.
 */
#include "service-contract/SchemaCoding/TreeDecoding.h"
#include "service-contract/SchemaCoding/TreeEncoding.h"
#include "DecodingFixture.h"

#include <cmath>
#include <functional>
#include <limits>
#include <typeinfo>

#include <gtest/gtest.h>

// Reading a schema from a tree must give what reading the tree's Json gives, and writing
// one into a tree what reading its Json gives: the same value, or the same error of the
// same kind. One schema holds every kind of field.
namespace treefixture {

using namespace decodingfixture;

// Both readings of `tree`; the tree's own reading must match the Json one.
template <typename T>
std::pair<Reading<T>, Reading<T>> readBoth(const json::Value& tree, json::Numbers numbers = json::Numbers::integers)
{
    // toJson runs inside the attempt, so a tree that cannot be written as Json counts as a failed
    // reading with its error text, not as an exception that ends the test.
    auto throughJson = attempt<T>([&] { return S::decode<T>(tree.toJson(numbers)); });
    // The policy goes to decodeTree as well, because the Json route has already applied it in
    // toJson and the two could otherwise differ over numbers alone.
    auto fromTree = attempt<T>([&] { return S::decodeTree<T>(tree, numbers); });
    // The Json reading comes first in the pair; the callers' structured bindings depend on that
    // order.
    return {std::move(throughJson), std::move(fromTree)};
}

// As the sync engine reads a row's fields: integers kept, equal keys merged.
json::Value treeOf(const char* text)
{
    // With merging on, keys that are canonically the same text, such as a composed and a
    // decomposed "café", become one member before either reading starts.
    return json::Value::fromJson(json::parse(text), {.numbers = json::Numbers::integers, .mergeEquivalentKeys = true});
}

} // namespace treefixture

using namespace treefixture;

// Runs the fixture's whole table of row texts, those that must read and those that must fail.
TEST(TreeDecoding, ReadsEveryRowAsItsJsonDoes)
{
    for (const auto& testCase : rowTextCases()) {
        const auto [throughJson, fromTree] = readBoth<Row>(treeOf(testCase.text.c_str()));
        // Errors are compared before the ASSERT below, which leaves the test at its first failure;
        // a wrong error text is thus still reported for the case that stops it.
        EXPECT_EQ(fromTree.error, throughJson.error) << testCase.name;
        ASSERT_EQ(fromTree.value.has_value(), testCase.reads) << testCase.name << ": " << throughJson.error;
        // The ASSERT speaks only for the tree's reading, so both values are checked before either
        // is dereferenced.
        if (fromTree.value && throughJson.value) {
            EXPECT_TRUE(S::equal(*fromTree.value, *throughJson.value)) << testCase.name;
            // Text exactly as its Json gives it, not only canonically equal.
            EXPECT_EQ(fromTree.value->projectId, throughJson.value->projectId) << testCase.name;
            EXPECT_EQ(fromTree.value->cafe, throughJson.value->cafe) << testCase.name;
        }
    }
}

TEST(TreeDecoding, ErrorsNameThePathOfTheValue)
{
    // The wrong value sits one object down and is a string "2" where an integer belongs, so the
    // message has to name "next" and then "size". The text is spelled out in full because
    // comparing the two routes alone would pass if both lost the path.
    const auto [throughJson, fromTree] = readBoth<Row>(treeOf(rowText(R"("next":{"name":"n","size":"2"})").c_str()));
    EXPECT_EQ(fromTree.error, "decoding: key \"next\": key \"size\": expected integer, found string");
    EXPECT_EQ(fromTree.error, throughJson.error);
}

// Covers trees that treeOf cannot produce from text: repeated names, unpaired surrogates, NaN and
// infinity, and nesting past the limit.
TEST(TreeDecoding, TreesBuiltInCodeReadAsTheirJson)
{
    using V = json::Value;
    // Starts from members that make a readable row and appends the extra ones. Since they come
    // last, {"name", "Later"} stands after {"name", "Take"} and is the one that must be kept.
    const auto rowWith = [](std::vector<std::pair<QString, V>> more) {
        V::Object members{{"marker", V::string("row")}, {"name", V::string("Take")},    {"size", V::integer(1)},
                          {"seconds", V::number(1)},     {"ready", V::boolean(false)}, {"ids", V::array({})},
                          {"mood", V::string("loud")},
                          {"inner", V::object({{"name", V::string("x")}, {"size", V::integer(1)}})}};
        for (auto& member : more)
            members.push_back(std::move(member));
        return V::object(std::move(members)); // members as given: a name may stand twice
    };
    // Each pass wraps the value in one more array, which takes the nesting past json::maxDepth
    // whatever that limit is.
    V deep = V::array({});
    for (int level = 0; level < json::maxDepth + 5; ++level)
        deep = V::array({deep});
    // A QString can hold an unpaired UTF-16 surrogate, which has no UTF-8 form, so this text
    // cannot go through Json unchanged.
    const QString loneSurrogate = QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b");
    // One above the largest signed 64-bit value, 9223372036854775808: it fits std::uint64_t but no
    // signed integer field.
    const std::uint64_t beyondSigned = std::uint64_t(std::numeric_limits<std::int64_t>::max()) + 1;
    // Read with exact numbers so that the tree holds the unsigned value itself.
    V beyondSignedValue = V::fromJson(Json(beyondSigned), {.numbers = json::Numbers::exact});

    struct Case {
        const char* name;
        V tree;
        bool reads;
    };
    // `reads` states the expected outcome apart from the comparison, so two routes that fail alike
    // on a good tree are still caught. The closed-object cases turn on how many unknown keys the
    // error counts: "z" twice and "y" once are two keys, and "x" with 0xD800 and "x" with 0xDBFF
    // differ as QStrings but fall together in Json.
    const Case cases[] = {
        {"a name that stands twice keeps its later value", rowWith({{"name", V::string("Later")}}), true},
        {"exact and decomposed spellings of one key", rowWith({{QString::fromUtf8("cafe\xcc\x81"), V::string("d")},
                                                              {QString::fromUtf8("caf\xc3\xa9"), V::string("c")}}),
         true},
        {"a repeated unknown key in a closed object counts once",
         rowWith({{"next", V::object({{"name", V::string("n")},
                                      {"size", V::integer(1)},
                                      {"z", V::integer(1)},
                                      {"z", V::integer(2)},
                                      {"y", V::integer(3)}})}}),
         false},
        {"text with a lone surrogate", rowWith({{"projectId", V::string(loneSurrogate)}}), true},
        {"a key with a lone surrogate", rowWith({{loneSurrogate, V::integer(1)}}), true},
        {"unknown keys one only in their Json form",
         rowWith({{"next", V::object({{"name", V::string("n")},
                                      {"size", V::integer(1)},
                                      {QStringLiteral("x") + QChar(0xD800), V::integer(1)},
                                      {QStringLiteral("x") + QChar(0xDBFF), V::integer(2)}})}}),
         false},
        {"NaN in an unknown key", rowWith({{"later", V::number(std::nan(""))}}), false},
        {"infinity where a number is read", rowWith({{"rate", V::number(std::numeric_limits<double>::infinity())}}), false},
        {"an integer beyond the signed range", rowWith({{"size", beyondSignedValue}}), false},
        {"an integer beyond the signed range as a double", rowWith({{"rate", beyondSignedValue}}), true},
        {"a free value nested too deep", rowWith({{"extra", deep}}), false},
    };
    for (const auto& testCase : cases) {
        const auto [throughJson, fromTree] = readBoth<Row>(testCase.tree);
        EXPECT_EQ(fromTree.error, throughJson.error) << testCase.name;
        ASSERT_EQ(fromTree.value.has_value(), testCase.reads) << testCase.name << ": " << throughJson.error;
        if (fromTree.value && throughJson.value) {
            EXPECT_TRUE(S::equal(*fromTree.value, *throughJson.value)) << testCase.name;
            // Name, projectId and cafe are compared as exact text too, as these are the fields the
            // cases above fill with repeated names, surrogates and two spellings of one key.
            EXPECT_EQ(fromTree.value->name, throughJson.value->name) << testCase.name;
            EXPECT_EQ(fromTree.value->projectId, throughJson.value->projectId) << testCase.name;
            EXPECT_EQ(fromTree.value->cafe, throughJson.value->cafe) << testCase.name;
        }
    }
}

// One tree is read under two policies: floating must accept it and integers must refuse it, both
// times as the Json route does.
TEST(TreeDecoding, FollowsTheNumberPolicyOfTheJsonForm)
{
    using V = json::Value;
    // Under floating a whole number is written as an integer, so it reads as one.
    const V tree = V::object({{"marker", V::string("row")}, {"name", V::string("n")}, {"size", V::number(4)},
                              {"seconds", V::number(std::nan(""))}, {"ready", V::boolean(true)}, {"ids", V::array({})},
                              {"mood", V::string("quiet")},
                              {"inner", V::object({{"name", V::string("x")}, {"size", V::number(2)}})}});
    const auto [throughJson, fromTree] = readBoth<Row>(tree, json::Numbers::floating);
    ASSERT_TRUE(fromTree.value) << fromTree.error;
    ASSERT_TRUE(throughJson.value) << throughJson.error;
    // The tree holds 4 as a double, yet the integer field takes it.
    EXPECT_EQ(fromTree.value->size, 4);
    // NaN is unequal to itself, so each side is tested with isnan where an equality check would
    // fail on correct values.
    EXPECT_TRUE(std::isnan(fromTree.value->seconds));
    EXPECT_TRUE(std::isnan(throughJson.value->seconds));

    // The same NaN in "seconds" has no written form under the integers policy, so the reading
    // fails while the Json is being made.
    const auto [integersJson, integersTree] = readBoth<Row>(tree, json::Numbers::integers);
    EXPECT_EQ(integersTree.error, integersJson.error);
    // rfind with start position 0 can match only at the beginning, which makes this a prefix test:
    // the error must be of the encoding kind even though a decoding was asked for.
    EXPECT_EQ(integersTree.error.rfind("encoding: ", 0), 0u) << integersTree.error;
}

TEST(TreeDecoding, AClosedTopLevelRefusesUnknownKeysAsItsJsonDoes)
{
    // The three texts give a name alone, a key beyond name and flag, and no name at all. No
    // outcome is spelled out here; the routes only have to agree.
    for (const char* text : {R"({"name":"a"})", R"({"name":"a","flag":true,"other":1})", R"({"flag":true})"}) {
        const auto [throughJson, fromTree] = readBoth<Closed>(treeOf(text));
        EXPECT_EQ(fromTree.error, throughJson.error) << text;
        EXPECT_EQ(fromTree.value.has_value(), throughJson.value.has_value()) << text;
    }
}

// Every row the reading cases read, written back as a tree: the tree its Json reads as,
// member for member, whatever the number policy.
TEST(TreeEncoding, WritesEveryRowAsItsJsonReads)
{
    const std::string texts[] = {
        rowText(""),
        rowText(R"("projectId":"P1","count":7,"rate":2,"ratio":0.5,"parts":[1,2],"next":{"name":"n","size":2},)"
                R"("extra":{"a":[1,2.5,null,"x"],"b":18446744073709551615},"labels":{"a":"x","b":"y"},)"
                R"("color":{"kind":"blue","name":"b"},"code":"abc","café":"latte")"),
        rowText(R"("projectId":null,"count":null,"next":null,"extra":null)"),
        rowText(R"("cafe\u0301":"au lait","seconds":-0.0,"size":-9223372036854775808)"),
        rowText(R"("color":{"kind":"red","shade":3},"projectId":"\ufeffp\uffff\ufffe")"),
    };
    for (const auto& text : texts) {
        const Row row = S::decode<Row>(json::parse(text));
        // Every row is written under all three number policies; equivalent keys are merged under
        // the first only.
        for (const json::Value::ReadOptions options :
             {json::Value::ReadOptions{.numbers = json::Numbers::integers, .mergeEquivalentKeys = true},
              json::Value::ReadOptions{.numbers = json::Numbers::exact},
              json::Value::ReadOptions{.numbers = json::Numbers::floating}}) {
            const json::Value throughJson = json::Value::fromJson(S::encode(row), options);
            const json::Value written = S::encodeTree(row, options);
            EXPECT_EQ(written, throughJson) << text;
            // Member order and exact text too, not only equality as maps.
            EXPECT_EQ(json::dump(written.toJson(options.numbers)), json::dump(throughJson.toJson(options.numbers)))
                << text;
        }
    }
}

// A page writes thousands of rows of one schema: each of its keys, nested ones too, is one
// text every tree shares, not one made per row.
TEST(TreeEncoding, TreesOfOneSchemaShareTheirKeys)
{
    // The two rows have the same shape but different values, so that whatever their trees share
    // comes from the schema and not from the data.
    const Row first = S::decode<Row>(json::parse(rowText(R"("projectId":"P1","next":{"name":"n","size":2})")));
    const Row second = S::decode<Row>(json::parse(rowText(R"("projectId":"P2","next":{"name":"m","size":3})")));
    const json::Value::ReadOptions options{.numbers = json::Numbers::integers};
    const json::Value a = S::encodeTree(first, options);
    const json::Value b = S::encodeTree(second, options);
    // A std::function, since the lambda has to call itself by name for nested objects. Anything
    // that is not an object ends the walk, so arrays are not entered.
    const std::function<void(const json::Value&, const json::Value&)> sameKeys = [&](const json::Value& x,
                                                                                   const json::Value& y) {
        if (x.kind() != json::Value::Kind::object)
            return;
        // ASSERT returns from this call of the lambda only. It keeps the indexing below within
        // both objects.
        ASSERT_EQ(x.objectValue().size(), y.objectValue().size());
        for (std::size_t index = 0; index < x.objectValue().size(); ++index) {
            const auto& [xKey, xValue] = x.objectValue()[index];
            const auto& [yKey, yValue] = y.objectValue()[index];
            EXPECT_EQ(xKey, yKey);
            // Equal text is not enough: QString shares its buffer between copies, so equal
            // constData addresses show that both keys are one allocation.
            EXPECT_EQ(xKey.constData(), yKey.constData()) << xKey.toStdString();
            sameKeys(xValue, yValue);
        }
    };
    sameKeys(a, b);
    // Makes sure "next" really is an object with members; without one, the walk would pass without
    // having compared a nested key.
    EXPECT_EQ(a.member("next")->member("name")->stringValue(), QStringLiteral("n"));
}

TEST(TreeEncoding, TextAndNumbersJsonCannotHoldGoAsTheirJsonDoes)
{
    // Both routes start from the same Row and options, and a failure comes back as an error text
    // that can be compared.
    const auto attemptBoth = [](const Row& row) {
        const json::Value::ReadOptions options{.numbers = json::Numbers::integers};
        const auto throughJson = attempt<json::Value>([&] { return json::Value::fromJson(S::encode(row), options); });
        const auto written = attempt<json::Value>([&] { return S::encodeTree(row, options); });
        return std::pair(throughJson, written);
    };
    Row row = S::decode<Row>(json::parse(rowText("")));
    // The surrogates are set on the decoded row directly, a high one in a plain field and a low
    // one inside an array.
    row.name = QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b");
    row.ids = {QStringLiteral("x") + QChar(0xDFFF)};
    const auto [surrogateJson, surrogateTree] = attemptBoth(row);
    ASSERT_TRUE(surrogateTree.value) << surrogateTree.error;
    EXPECT_EQ(*surrogateTree.value, *surrogateJson.value);
    // Exact text, to show that the unpaired surrogate was turned into the same characters on both
    // routes.
    EXPECT_EQ(surrogateTree.value->member("name")->stringValue(), surrogateJson.value->member("name")->stringValue());

    for (const double bad : {std::nan(""), std::numeric_limits<double>::infinity()}) {
        // A fresh row for each value, so that "rate" is the one field that can make the writing
        // fail.
        Row unwritable = S::decode<Row>(json::parse(rowText("")));
        unwritable.rate = bad;
        const auto [throughJson, written] = attemptBoth(unwritable);
        EXPECT_FALSE(written.value);
        EXPECT_EQ(written.error, throughJson.error);
    }
}
