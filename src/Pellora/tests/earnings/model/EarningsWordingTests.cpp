// The earnings texts: money in two locales, counts, the payout day whatever this
// computer's time zone, and the texts that choose between two forms.
#include "Pellora/earnings/model/EarningsWording.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

using namespace Pellora;
namespace W = Pellora::EarningsWording;

namespace {

// Compares the earnings texts with the exact strings they should give. Texts that depend on a
// locale are handed one in the call, so the language settings of this computer do not matter. The
// process's time zone is the one outside setting a test changes, and InZone puts it back
// afterwards. The cases gather around the borders where a text switches form: zero, one, negative
// amounts and missing values.
const QString nbsp = QStringLiteral("\u00A0");

struct MoneyCase {
    std::int64_t cents;
    const char* locale;
    QString expected;
};

TEST(EarningsWording, MoneyIsUSDollarsWithCentsOnlyWhenThereAreAny)
{
    // Cents appear only when the amount is not a whole dollar: 100 gives $1, 199 gives $1.99 and 5
    // gives $0.05. The currency stays the dollar in German too. Only the separators and the place
    // of the sign change, with a no-break space before it.
    const std::vector<MoneyCase> cases{
        {0, "en_US", QStringLiteral("$0")},
        {5, "en_US", QStringLiteral("$0.05")},
        {100, "en_US", QStringLiteral("$1")},
        {199, "en_US", QStringLiteral("$1.99")},
        {-499, "en_US", QStringLiteral("-$4.99")},
        {120000, "en_US", QStringLiteral("$1,200")},
        {0, "de_DE", QStringLiteral("0") + nbsp + QStringLiteral("$")},
        {5, "de_DE", QStringLiteral("0,05") + nbsp + QStringLiteral("$")},
        {100, "de_DE", QStringLiteral("1") + nbsp + QStringLiteral("$")},
        {199, "de_DE", QStringLiteral("1,99") + nbsp + QStringLiteral("$")},
        {-499, "de_DE", QStringLiteral("-4,99") + nbsp + QStringLiteral("$")},
        {120000, "de_DE", QStringLiteral("1.200") + nbsp + QStringLiteral("$")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(W::money(c.cents, QLocale(QString::fromLatin1(c.locale))), c.expected) << c.cents << " " << c.locale;
}

// Both amounts are far above 2^53, about 9 quadrillion, where a double can no longer hold each
// whole number. A detour through one would alter the last digits.
TEST(EarningsWording, MoneyOfTheLargestAmountsStaysExact)
{
    // The cents go to the formatter as a decimal, never through a binary fraction.
    EXPECT_EQ(W::money(922337203685477580, QLocale("en_US")), QStringLiteral("$9,223,372,036,854,775.80"));
    // The smallest 64-bit value has no positive counterpart, so code that negates it before
    // formatting would overflow. Its last two digits, 08, have to come out as the cents.
    EXPECT_EQ(W::money(std::numeric_limits<std::int64_t>::min(), QLocale("en_US")),
              QStringLiteral("-$92,233,720,368,547,758.08"));
}

TEST(EarningsWording, CountsArePlainDigitsWithTheNounAgreeing)
{
    struct Case {
        std::int64_t count;
        QString signups;
        QString waitlist;
        QString holding;
    };
    const QString detail = QStringLiteral(" on your waitlist. When Tovo launches, they sign up with your code.");
    const QString refund = QStringLiteral(" in case the subscriber asks for a refund.");
    // Only 1 takes the singular, and 0 reads like the larger numbers. The 1000 row shows that
    // these counts have no grouping sign, unlike the money texts, where 1200 dollars is $1,200.
    const std::vector<Case> cases{
        {0, "0 signups", "0 people" + detail, "$4 holding. Each payment waits 0 days" + refund},
        {1, "1 signup", "1 person" + detail, "$4 holding. Each payment waits 1 day" + refund},
        {2, "2 signups", "2 people" + detail, "$4 holding. Each payment waits 2 days" + refund},
        {1000, "1000 signups", "1000 people" + detail, "$4 holding. Each payment waits 1000 days" + refund},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(W::signupsCount(c.count), c.signups);
        EXPECT_EQ(W::waitlistLine(c.count), c.waitlist);
        EXPECT_EQ(W::holdingNote(QStringLiteral("$4"), c.count), c.holding);
    }
    EXPECT_EQ(W::position(1, 1), QStringLiteral("1 of 1"));
    EXPECT_EQ(W::position(1000, 1200), QStringLiteral("1000 of 1200"));
    EXPECT_EQ(W::seeAllCount(1000), QStringLiteral("See all 1000"));
    EXPECT_EQ(W::friendsBonusLine(1000), QStringLiteral("Friends get 1000% more credits their first month."));
}

// The payout day is the service's calendar day, whatever zone this computer is in.
class InZone {
public:
    // Changes the zone for the whole process, so no other thread should be reading local time
    // while one of these is alive. tzset makes the C library take up the new value.
    explicit InZone(const char* zone)
    {
        // Copied into a string at once, because the pointer from getenv may no longer hold the old
        // value after setenv.
        if (const char* was = std::getenv("TZ"))
            previous_ = was;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~InZone()
    {
        // Having had no TZ is not the same as having an empty one, so a variable that was not
        // there before is removed instead of being set to nothing.
        if (previous_)
            ::setenv("TZ", previous_->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

private:
    std::optional<std::string> previous_;
};

TEST(EarningsWording, ThePayoutDayIsTheServicesDayInAnyZone)
{
    // Los Angeles is behind UTC, so midnight UTC on March 7 is still 4 pm on March 6 there. A day
    // converted through UTC would come out as Thursday, Mar 6. The object needs a name, as a
    // temporary would restore the zone at once.
    const InZone pacific("America/Los_Angeles");
    EXPECT_EQ(W::payoutDay(QStringLiteral("2025-03-07"), QLocale("en_US")), QStringLiteral("Friday, Mar 7"));
    EXPECT_EQ(W::payoutDay(QStringLiteral("2025-03-07"), QLocale("de_DE")), QStringLiteral("Freitag, 7. März"));
    EXPECT_EQ(W::bankPromptDetail(QStringLiteral("2025-03-07"), QLocale("en_US")),
              QStringLiteral("Add a bank account once and we send what you’ve earned on Friday, Mar 7."));
}

TEST(EarningsWording, OnlyAPlainCalendarDayIsADay)
{
    const QString fallback = QStringLiteral("Add a bank account once and we send what you’ve earned with the next payout.");
    // Near misses of the accepted form: no leading zeros, a time added, a day February does not
    // have, another order, a space in front. Each gives no day, and the prompt falls back to the
    // next payout instead of showing the raw text.
    for (const char* text : {"2025-3-7", "2025-03-07T00:00:00Z", "2025-02-30", "07.03.2025", "", " 2025-03-07"}) {
        EXPECT_FALSE(W::payoutDay(QString::fromLatin1(text), QLocale("en_US"))) << text;
        EXPECT_EQ(W::bankPromptDetail(QString::fromLatin1(text), QLocale("en_US")), fallback) << text;
    }
    EXPECT_EQ(W::bankPromptDetail(std::nullopt, QLocale("en_US")), fallback);
}

TEST(EarningsWording, TextsThatChooseBetweenTwoForms)
{
    const QLocale us("en_US");
    // Zero and negative earnings leave the amount out, so nobody reads that they made $0 or less.
    EXPECT_EQ(W::bankPromptTitle(0, us), QStringLiteral("Add your bank so you get paid."));
    EXPECT_EQ(W::bankPromptTitle(-100, us), QStringLiteral("Add your bank so you get paid."));
    EXPECT_EQ(W::bankPromptTitle(1250, us), QStringLiteral("You made $12.50. Where should it go?"));
    EXPECT_EQ(W::bankPromptTitle(1200, us), QStringLiteral("You made $12. Where should it go?"));
    EXPECT_EQ(W::minimumPayoutLine(5000, us), QStringLiteral("Pays out once you reach $50."));
    EXPECT_EQ(W::minimumPayoutLine(2550, us), QStringLiteral("Pays out once you reach $25.50."));

    EXPECT_FALSE(W::bankLabel(std::nullopt, std::nullopt));
    EXPECT_EQ(W::bankLabel(std::nullopt, QStringLiteral("1234")), QStringLiteral("••1234"));
    EXPECT_EQ(W::bankLabel(QStringLiteral("Chase"), QStringLiteral("1234")), QStringLiteral("Chase ••1234"));
    EXPECT_EQ(W::bankLabel(QStringLiteral("Chase"), std::nullopt), QStringLiteral("Chase"));

    // While a minimum is given, it takes the place of the destination even though one was passed.
    // The destination is shown only once there is no minimum left to reach.
    EXPECT_EQ(W::readyNote(QStringLiteral("$4"), QStringLiteral("$50"), QStringLiteral("Goes to Chase.")),
              QStringLiteral("$4 ready. It pays out once it reaches $50."));
    EXPECT_EQ(W::readyNote(QStringLiteral("$60"), std::nullopt, QStringLiteral("Goes to Chase.")),
              QStringLiteral("$60 ready. Goes to Chase."));
    EXPECT_EQ(W::readyNote(QStringLiteral("$60"), std::nullopt, std::nullopt), QStringLiteral("$60 ready."));

    // A negative bonus is treated like none, so the card never promises minus 5%.
    for (const std::int64_t none : {0, -5}) {
        EXPECT_EQ(W::qrBonusLine(none), QStringLiteral("Made with Tovo AI."));
        EXPECT_EQ(W::qrCaption(none), QStringLiteral("I edit all my videos in Tovo AI."));
    }
    EXPECT_EQ(W::qrBonusLine(20), QStringLiteral("+20% credits."));
    EXPECT_EQ(W::qrCaption(20), QStringLiteral("Join with my code for 20% more credits your first month."));
    EXPECT_EQ(W::qrAccessibilityLabel(20, QStringLiteral("MAYA"), QStringLiteral("tovo.ai/r/MAYA")),
              QStringLiteral("QR card: Tovo like me. +20% credits. Code MAYA. Scans open tovo.ai/r/MAYA."));

    EXPECT_EQ(W::landsLine(std::nullopt), QStringLiteral("With the next payout"));
    EXPECT_EQ(W::landsLine(QStringLiteral("Friday, Mar 14")), QStringLiteral("Lands Friday, Mar 14"));
    EXPECT_EQ(W::goesToLine(QStringLiteral("••1234"), std::nullopt), QStringLiteral("Goes to ••1234 with the next payout."));
    EXPECT_EQ(W::cityAccessibilityLabel(std::nullopt), QStringLiteral("Your city, not added yet"));
    EXPECT_EQ(W::cityAccessibilityLabel(QStringLiteral("Porto")), QStringLiteral("Your city, Porto"));
    // An unknown plan gives no name, which leaves the caller to decide what to show, rather than
    // passing the identifier on as text.
    EXPECT_FALSE(W::planName(QStringLiteral("com.example.unknown")));
}

TEST(EarningsWording, InsertedValuesAreNotReadAsPlaceholders)
{
    // A code or city that looks like a placeholder goes in as it is.
    EXPECT_EQ(W::dayOneShareLine(QStringLiteral("%2")), QStringLiteral("I edit all my videos in Tovo AI. Use code %2 when you sign up."));
    // With a pattern such as "Used %1 · %2", filling in one value at a time would read the
    // inserted %2 as a placeholder and end as "Used %1 · %1". Both values have to go in together.
    EXPECT_EQ(W::usedCodeLine(QStringLiteral("%2"), QStringLiteral("%1")), QStringLiteral("Used %2 · %1"));
    EXPECT_EQ(W::lengthTag(QStringLiteral("Hook"), 30), QStringLiteral("Hook · 30 s"));
    EXPECT_EQ(W::aboutLengthTag(QStringLiteral("Hook"), 30), QStringLiteral("Hook · about 30 s"));
    EXPECT_EQ(W::lengthSpoken(QStringLiteral("Hook"), 30), QStringLiteral("Hook, about 30 seconds"));
    EXPECT_EQ(W::earnWithTitle(), QStringLiteral("Earn with Tovo AI"));
}

} // namespace
