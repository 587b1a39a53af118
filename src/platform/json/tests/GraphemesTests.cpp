// The one count of user-perceived characters, against Qt's grapheme boundaries.

#include "platform/json/Graphemes.h"

#include <gtest/gtest.h>

#include <QString>
#include <QTextBoundaryFinder>

namespace {

qsizetype boundaries(const QString& text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return text.isEmpty() ? 0 : count;
}

// Text of ASCII alone is counted without the boundary finder: every pair of its
// characters (a carriage return and a line feed are one character together) and a few
// longer texts count as the finder does, and `stopAfter` stops at one past it.
TEST(Graphemes, AsciiCountsAsTheBoundaryFinderDoes)
{
    for (char16_t first = 0; first < 0x80; ++first) {
        for (char16_t second = 0; second < 0x80; ++second) {
            const QChar pair[] = {QChar(first), QChar(second)};
            const QString text(pair, 2);
            ASSERT_EQ(json::graphemeCount(text), boundaries(text)) << int(first) << " " << int(second);
        }
    }
    for (const char* text : {"", "a", "word", "\r\n\r\n", "\r\r\n\n", "a\r\nb\nc\r", "tab\there", "\x01\x7f"})
        EXPECT_EQ(json::graphemeCount(QString::fromLatin1(text)), boundaries(QString::fromLatin1(text))) << text;
    EXPECT_EQ(json::graphemeCount(u"abcdef", 2), 3);
    EXPECT_EQ(json::graphemeCount(u"abc", 5), 3);
    EXPECT_EQ(json::graphemeCount(u"a\r\nb", 0), 1);
    // Beyond ASCII the finder counts: an accent on its letter, a family, two flags.
    EXPECT_EQ(json::graphemeCount(QString::fromUtf8("e\u0301te")), 3);
    EXPECT_EQ(json::graphemeCount(QString::fromUtf8("\U0001F468\u200D\U0001F469\u200D\U0001F467")), 1);
    EXPECT_EQ(json::graphemeCount(QString::fromUtf8("\U0001F1FA\U0001F1F8\U0001F1EB\U0001F1F7"), 1), 2);
}

} // namespace
