// The language of a script: English and French texts are told apart; text too short or
// without letters tells nothing.
#include "platform/speech/Language.h"

#include <gtest/gtest.h>

namespace speech {
namespace {

TEST(DominantLanguage, TellsTheScriptsLanguage)
{
    const struct {
        const char* text;
        const char* code;
    } cases[] = {
        {"Today I want to show you the new kitchen in our house and how we built it.", "en"},
        {"Aujourd'hui je veux vous montrer la nouvelle cuisine de notre maison.", "fr"},
        {"Heute möchte ich euch die neue Küche in unserem Haus zeigen.", "de"},
        {"", ""},
        {"12345 !!!", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dominantLanguage(QString::fromUtf8(c.text)), QString::fromLatin1(c.code)) << c.text;
}

TEST(DominantLanguage, ReadsOnlyTheFirstPartOfAVeryLongText)
{
    QString text;
    while (text.size() < 200'000)
        text += QStringLiteral("The quick brown fox jumps over the lazy dog. ");
    EXPECT_EQ(dominantLanguage(text), QStringLiteral("en"));
}

} // namespace
} // namespace speech
