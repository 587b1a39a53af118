#include "platform/json/Document.h"
#include "platform/json/Json.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string nested(int levels, const std::string& inner)
{
    return std::string(static_cast<std::size_t>(levels), '[') + inner + std::string(static_cast<std::size_t>(levels), ']');
}

// The tree's members, their order and their kinds of number, as text.
std::string shapeOf(const json::Json& value)
{
    std::string shape = json::dump(value);
    // Kept by name: a range over a temporary's items() outlives the temporary.
    const json::Json flat = value.flatten();
    for (const auto& item : flat.items())
        shape += " " + item.key() + (item.value().is_number_unsigned() ? ":u" : item.value().is_number_integer() ? ":i" : "");
    return shape;
}

} // namespace

// Whatever the document gives is the tree parse() builds of the same text, part by part.
TEST(JsonDocument, ElementsGiveTheTreesParseGives)
{
    const std::string texts[] = {
        R"({"b":1,"a":[true,null,-2,2.5,"x\/y"],"b":{"c":3}})",
        R"({"caf\u00e9":1,"cafe\u0301":2,"n":18446744073709551615,"m":-9223372036854775808})",
        R"([{"b":1,"b":2},[1,{"c":-1}],{}])",
        R"([])",
        R"("text")",
        nested(512, ""),
        nested(511, "1"),
    };
    for (const auto& text : texts) {
        const auto document = json::Document::read(text);
        ASSERT_TRUE(document) << text;
        EXPECT_EQ(shapeOf(json::toJson(document->root())), shapeOf(json::parse(text))) << text;
        if (document->root().is_array()) {
            std::size_t index = 0;
            const simdjson::dom::array array = document->root().get_array().value_unsafe();
            for (const auto element : array)
                EXPECT_EQ(shapeOf(json::toJson(element)), shapeOf(json::parse(text)[index++])) << text;
        }
    }
}

// Text parse() refuses, or reads on its strict road, is left to it.
TEST(JsonDocument, TakesNoTextParseReadsAnotherWay)
{
    const std::string texts[] = {
        R"({"a":1)",
        R"({"a":1} 2)",
        std::string(R"({"a":1})") + '\0',
        R"({"a":18446744073709551616})",
        nested(512, "1"),
        nested(513, ""),
    };
    for (const auto& text : texts)
        EXPECT_FALSE(json::Document::read(text)) << text.substr(0, 40);
}
