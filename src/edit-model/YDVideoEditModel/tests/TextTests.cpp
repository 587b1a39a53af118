#include "edit-model/YDVideoEditModel/Text.h"

#include <gtest/gtest.h>

namespace YDVideoEditModel {
namespace {

TEST(TextTest, CollapseWhitespaceJoinsWordsWithSingleSpaces)
{
    struct Case {
        QString text;
        QString expected;
    };
    const Case cases[] = {
        {QStringLiteral("red\tapple\n\non  a table"), QStringLiteral("red apple on a table")},
        {QStringLiteral("   "), QString()},
        {QString(), QString()},
        {QStringLiteral("  lead and trail \n"), QStringLiteral("lead and trail")},
        // Control characters and the other Unicode spaces separate words as well.
        {QStringLiteral("one") + QChar(0x0007) + QStringLiteral("two") + QChar(0x00A0) + QStringLiteral("three"),
         QStringLiteral("one two three")},
        {QStringLiteral("line\u2028break\r\nhere"), QStringLiteral("line break here")},
        // A character outside the BMP stays whole.
        {QStringLiteral("a \U0001F600  b"), QStringLiteral("a \U0001F600 b")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(collapseWhitespace(c.text), c.expected) << c.text.toStdString();
}

} // namespace
} // namespace YDVideoEditModel
