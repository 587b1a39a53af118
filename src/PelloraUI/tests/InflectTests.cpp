#include "PelloraUI/tokens/PelloraInflect.h"

#include <gtest/gtest.h>

namespace {

TEST(Inflect, CountsEnglishNouns)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    struct Case {
        qint64 count;
        const char16_t* noun;
        const char16_t* expected;
    };
    const Case cases[] = {
        {1, u"take", u"1 take"},           {0, u"take", u"0 takes"},       {3, u"Take", u"3 Takes"},
        {2, u"person", u"2 people"},       {1, u"person", u"1 person"},    {4, u"match", u"4 matches"},
        {2, u"day", u"2 days"},            {5, u"story", u"5 stories"},    {12000, u"signup", u"12,000 signups"},
        {-1, u"clip", u"-1 clips"},        {2, u"new take", u"2 new takes"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PelloraUI::inflected(c.count, QString::fromUtf16(c.noun), english), QString::fromUtf16(c.expected))
            << c.count << " " << QString::fromUtf16(c.noun).toStdString();
}

} // namespace
