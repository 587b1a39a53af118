// The scripts feature's texts with a translation table: every fixed word and template is
// looked up by its English text, the fixed words once for the life of the process (Try
// Again and Write Scripts on every use), texts from the creator and the service never.

#include "YDScripts/ScriptsWords.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTranslator>

namespace YDScripts {
namespace {

namespace W = ScriptsWords;

// Translates every text of the feature into brackets (and, when `marked` changes, into
// another mark), counting what it was asked.
class BracketTranslator final : public QTranslator {
public:
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        if (QLatin1String(context) != QLatin1String("ScriptsWords"))
            return {};
        ++asked;
        return mark + QString::fromUtf8(source) + mark;
    }
    bool isEmpty() const override { return false; }

    QString mark = QStringLiteral("|");
    mutable int asked = 0;
};

TEST(ScriptsWordsTranslated, EveryTextIsLookedUpByItsEnglishText)
{
    BracketTranslator translator;
    QCoreApplication::installTranslator(&translator);

    EXPECT_EQ(W::useScript(), "|Use Script|");
    EXPECT_EQ(W::writing(ScriptCount::two), QString::fromUtf8("|Writing 2 scripts…|"));
    EXPECT_EQ(W::upTo(3), "|Up to 3.|") << "the template is looked up, then filled";
    EXPECT_EQ(W::ageLabel(ScriptAgeBand::_45Plus), "|45+|");
    EXPECT_EQ(W::failure(ScriptsNotice::couldntWrite()), "|Couldn't write scripts. Try again.|");
    EXPECT_EQ(W::failure(ScriptsNotice::other(QStringLiteral("Offline"))), "Offline") << "a describer's text as it is";
    EXPECT_EQ(W::fieldValue(QStringLiteral("Balm")), "Balm") << "the creator's value as it is";
    EXPECT_EQ(W::forProduct(QStringLiteral("Glow")), "|For Glow|");
    EXPECT_EQ(W::clock(61), "1:01") << "digits are not looked up";

    // A change of language: the kept words stay, Try Again and Write Scripts follow.
    translator.mark = QStringLiteral("#");
    EXPECT_EQ(W::useScript(), "|Use Script|");
    EXPECT_EQ(W::tryAgain(), "#Try Again#");
    EXPECT_EQ(W::writeScripts(), "#Write Scripts#");
    EXPECT_EQ(W::writing(ScriptCount::two), QString::fromUtf8("#Writing 2 scripts…#"));
    QCoreApplication::removeTranslator(&translator);
}

} // namespace
} // namespace YDScripts
