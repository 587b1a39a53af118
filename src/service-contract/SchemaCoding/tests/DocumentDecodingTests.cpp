#include "DecodingFixture.h"
#include "service-contract/SchemaCoding/DocumentDecoding.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

// Reading a schema from the parser's document must give what reading the text's tree
// gives: the same value with the same text, or the same error of the same kind.
namespace documentfixture {

using namespace decodingfixture;

struct Named : S::Value<Named> {
    QString name;
    static constexpr auto coding() { return S::openObject(S::field("name", &Named::name)); }
};

// As a sync row: each member that reads is kept, markers keep other kinds out.
struct Piece : S::Value<Piece> {
    S::Boxed<Red> red;
    S::Boxed<Blue> blue;
    S::Boxed<Named> named;
    static constexpr auto coding() { return S::anyOf(&Piece::red, &Piece::blue, &Piece::named); }
};

template <typename T>
std::pair<Reading<T>, Reading<T>> readBoth(const std::string& text)
{
    const QByteArray body = QByteArray::fromStdString(text);
    auto throughTree = attempt<T>([&] { return S::decode<T>(json::parse(body)); });
    auto fromDocument = attempt<T>([&] { return S::decodeDocumentBody<T>(body); });
    return {std::move(throughTree), std::move(fromDocument)};
}

template <typename T>
void expectSameReading(const std::string& text, const char* name, std::optional<bool> reads = std::nullopt)
{
    const auto [throughTree, fromDocument] = readBoth<T>(text);
    EXPECT_EQ(fromDocument.error, throughTree.error) << name;
    ASSERT_EQ(fromDocument.value.has_value(), throughTree.value.has_value()) << name;
    if (reads)
        EXPECT_EQ(fromDocument.value.has_value(), *reads) << name << ": " << throughTree.error;
    if (fromDocument.value)
        // Written out, exactly the same text (not only canonically equal values).
        EXPECT_EQ(S::encodeBody(*fromDocument.value).toStdString(), S::encodeBody(*throughTree.value).toStdString()) << name;
}

std::string nested(int levels, const std::string& inner)
{
    return std::string(static_cast<std::size_t>(levels), '[') + inner + std::string(static_cast<std::size_t>(levels), ']');
}

std::string manyKeys(int count)
{
    std::string keys;
    for (int index = 0; index < count; ++index)
        keys += "\"k" + std::to_string(index) + "\":" + std::to_string(index) + ",";
    return keys;
}

} // namespace documentfixture

using namespace documentfixture;

TEST(DocumentDecoding, ReadsEveryRowAsItsTreeDoes)
{
    for (const auto& testCase : rowTextCases())
        expectSameReading<Row>(testCase.text, testCase.name, testCase.reads);
}

// What only text can hold: names that stand twice, spellings of one key, objects of more
// members than the reader keeps at hand, numbers past the signed range.
TEST(DocumentDecoding, NamesAndNumbersOnlyTextHoldsReadAsTheirTreeDoes)
{
    struct Case {
        const char* name;
        std::string text;
        bool reads;
    };
    const Case cases[] = {
        {"a name that stands twice keeps its later value", rowText(R"("name":"Later")"), true},
        {"a marker that stands twice with another word", rowText(R"("marker":"other")"), false},
        {"exact and decomposed spellings of one key", rowText(R"("cafe\u0301":"d","café":"c")"), true},
        {"a decomposed spelling twice", rowText(R"("cafe\u0301":"d","cafe\u0301":"e")"), true},
        {"keys spelled with escapes", R"({"marke\u0072":"row","nam\u0065":"n"})", false},
        {"a repeated unknown key in a closed object counts once",
         rowText(R"("next":{"name":"n","size":1,"z":1,"z":2,"y":3})"), false},
        {"a repeated known key in a closed object", rowText(R"("next":{"name":"n","size":1,"size":2})"), true},
        {"a field after more members than are kept at hand", rowText(manyKeys(40) + R"("projectId":"late","name":"L")"), true},
        {"a closed object of many unknown keys", rowText(R"("next":{)" + manyKeys(40) + R"("name":"n","size":1})"), false},
        {"an integer past the signed range as a double", rowText(R"("rate":9223372036854775808)"), true},
        {"an integer past the signed range as an integer", rowText(R"("size":9223372036854775808)"), false},
        {"the least signed integer", rowText(R"("size":-9223372036854775808,"seconds":-0.0)"), true},
        {"a free value nested within the limit", rowText(R"("extra":)" + nested(400, "1")), true},
    };
    for (const auto& testCase : cases)
        expectSameReading<Row>(testCase.text, testCase.name, testCase.reads);
}

TEST(DocumentDecoding, AnAnyOfKeepsEveryMemberThatReadsAndGathersErrorsWhenNoneDoes)
{
    struct Case {
        const char* name;
        std::string text;
        bool reads;
    };
    const Case cases[] = {
        {"one member", R"([{"kind":"red","shade":1}])", true},
        {"two members", R"([{"kind":"blue","name":"b"}])", true},
        {"markers of no member", R"([{"kind":"green","name":"g"}])", true},
        {"a marker twice, the later one counts", R"([{"kind":"red","shade":1,"kind":"blue","name":"x"}])", true},
        {"a marker spelled with an escape", R"([{"kind":"r\u0065d","shade":1}])", true},
        {"no member reads", R"([{"name":"a"},{"kind":"red"}])", false},
        {"null", R"([null])", false},
        {"not an object", R"([[1]])", false},
    };
    for (const auto& testCase : cases)
        expectSameReading<std::vector<Piece>>(testCase.text, testCase.name, testCase.reads);
}

// Bodies the document does not take are read as text, as before: their errors, and the
// bounds on nesting, are the text reader's.
TEST(DocumentDecoding, BodiesTheDocumentDoesNotTakeReadAsText)
{
    struct Case {
        const char* name;
        std::string text;
        bool reads;
    };
    const Case cases[] = {
        {"not JSON", rowText("").substr(5), false},
        {"a value and more", rowText("") + " {}", false},
        {"a NUL byte", rowText("") + std::string(1, '\0'), false},
        {"an integer beyond 64 bits", rowText(R"("rate":18446744073709551616)"), true},
        // The row is the first level: 511 more reach the limit, one more is past it.
        {"nested to the limit", rowText(R"("extra":)" + nested(511, "1")), true},
        {"nested to the limit, an empty innermost", rowText(R"("extra":)" + nested(511, "")), true},
        {"nested past the limit", rowText(R"("extra":)" + nested(512, "1")), false},
        {"nested past the limit, an empty innermost", rowText(R"("extra":)" + nested(512, "")), false},
        {"nested past the limit where nothing reads it", rowText(R"("later":)" + nested(600, "")), false},
    };
    for (const auto& testCase : cases)
        expectSameReading<Row>(testCase.text, testCase.name, testCase.reads);
}
