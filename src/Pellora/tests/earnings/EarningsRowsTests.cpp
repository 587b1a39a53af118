// The earnings rows and the balance card's content, worded against a fixed clock in a
// fixed zone: relative days by the clock's calendar, signs and struck amounts, status
// pills, and the card's spoken sentence.
#include "Pellora/earnings/EarningsRow.h"
#include "Pellora/earnings/EarningsSummaryCard.h"
#include "Pellora/tests/earnings/EarningsFakes.h"

#include <gtest/gtest.h>

using namespace Pellora;
using PelloraUI::PelloraRow;
using Tone = PelloraUI::PelloraStatusTone;
using Kind = PelloraRow::Trailing::Kind;
namespace Schemas = PelloraAPIContract::Components::Schemas;

namespace {

// 2025-03-16 10:00 in Los Angeles (17:00 UTC), US English.
EarningsRow::Clock clock()
{
    // The zone and the locale are spelled out so that no expected text depends on the machine.
    // Daylight time has begun by this date, so Los Angeles is seven hours behind UTC, which is the
    // shift behind the expected days around 16 March.
    const QTimeZone zone("America/Los_Angeles");
    return {QDateTime(QDate(2025, 3, 16), QTime(10, 0), zone), zone, QLocale("en_US")};
}

// The hold date is set for every state, not just holding, so the ready and paid tests also show
// that the state decides the pill. 20:00 UTC is 13:00 on 14 March in the clock's zone, two days
// before the clock's now.
Schemas::AffiliateCommissionRow commission(Schemas::AffiliateCommissionRow::StatePayload state, QString earnedAt,
                                           std::int64_t cents = 1000)
{
    Schemas::AffiliateCommissionRow row;
    row.id = QStringLiteral("c");
    row.state = state;
    row.storeProductId = QStringLiteral("com.example.monthly");
    row.earnedAt = std::move(earnedAt);
    row.isFirstPayment = true;
    row.commissionAmountCents = cents;
    row.holdingUntil = QStringLiteral("2025-03-14T20:00:00Z");
    return row;
}

using State = Schemas::AffiliateCommissionRow::StatePayload;

// The argument's type decides which kind of activity is held. This unqualified helper only wraps a
// row; EarningsRow::activity() is the code under test, and the two are nested in the calls below.
template <class V>
EarningsRow::Activity activity(V value)
{
    EarningsRow::Activity made;
    made.value = std::move(value);
    return made;
}

// The same wrapping for the history's row type, so one commission or clawback can be worded for
// both lists.
template <class V>
EarningsRow::EarningRow earning(V value)
{
    EarningsRow::EarningRow made;
    made.value = std::move(value);
    return made;
}

TEST(EarningsRows, TheRelativeDayIsDecidedInTheClocksZone)
{
    // A null dashboard means the row must have no subtitle at all, while an empty history is the
    // expected title itself.
    struct Case {
        const char* earnedAt;
        const char* dashboard;
        const char* history;
    };
    // Less seven hours, 06:30 UTC is 23:30 on 15 March, 08:00 UTC is 01:00 on 16 March and 18:00
    // UTC on the 14th is 11:00 that day. The last is two days back, so it gets a date and not a
    // relative word.
    const std::vector<Case> cases{
        // 23:30 yesterday in Los Angeles is already today in UTC.
        {"2025-03-16T06:30:00Z", "yesterday", "Mar 15"},
        {"2025-03-16T08:00:00Z", "today", "Mar 16"},
        {"2025-03-14T18:00:00Z", "Mar 14", "Mar 14"},
        {"not a time", nullptr, ""},
    };
    for (const auto& c : cases) {
        const auto entry = commission(State::holding, QString::fromLatin1(c.earnedAt));
        const PelloraRow dashboard = EarningsRow::activity(activity(entry), clock());
        const PelloraRow history = EarningsRow::earning(earning(entry), clock());
        EXPECT_EQ(dashboard.title, QStringLiteral("New subscriber"));
        // Comparing optionals tells a missing subtitle from an empty one, which a plain string
        // comparison would let through.
        EXPECT_EQ(dashboard.subtitle, c.dashboard ? std::optional(QString::fromLatin1(c.dashboard)) : std::nullopt)
            << c.earnedAt;
        // The history names the date even for today and yesterday; only the dashboard words them
        // relatively.
        EXPECT_EQ(history.title, QString::fromLatin1(c.history)) << c.earnedAt;
        EXPECT_FALSE(history.subtitle);
    }
}

TEST(EarningsRows, AmountsCarryTheirSignsAndRefundsAreStruck)
{
    // The clawback's amount is a positive number of cents. The minus comes from the kind of row,
    // not from the data.
    Schemas::AffiliateClawbackRow clawback;
    clawback.id = QStringLiteral("k");
    clawback.refundedAt = QStringLiteral("2025-03-15T18:00:00Z");
    clawback.clawbackAmountCents = 499;
    const PelloraRow taken = EarningsRow::activity(activity(clawback), clock());
    EXPECT_EQ(taken.title, QStringLiteral("Refund taken back"));
    EXPECT_EQ(taken.trailing.kind, Kind::amount);
    // The sign is the true minus U+2212; an ASCII hyphen would fail here.
    EXPECT_EQ(taken.trailing.text, QStringLiteral("\u2212$4.99"));
    EXPECT_EQ(taken.leading.symbol, PelloraUI::PelloraSymbol::retry);
    // The dashboard puts these words in the title, the history in the status pill.
    EXPECT_EQ(EarningsRow::earning(earning(clawback), clock()).status,
              (PelloraRow::Status{QStringLiteral("Refund taken back"), Tone::quiet}));

    // 1000 cents read as $10 without decimals, while the 499 above keep theirs.
    const auto earned = commission(State::ready, QStringLiteral("2025-03-10T18:00:00Z"));
    EXPECT_EQ(EarningsRow::activity(activity(earned), clock()).trailing.text, QStringLiteral("+$10"));

    // Only the refund date is added and the state stays ready, so the refund has to win over the
    // state: no sign, a struck amount and a quiet pill.
    auto refunded = earned;
    refunded.refundedAt = QStringLiteral("2025-03-12T18:00:00Z");
    const PelloraRow struck = EarningsRow::earning(earning(refunded), clock());
    EXPECT_EQ(struck.trailing.kind, Kind::struckAmount);
    EXPECT_EQ(struck.trailing.text, QStringLiteral("$10"));
    EXPECT_EQ(struck.status, (PelloraRow::Status{QStringLiteral("Refunded"), Tone::quiet}));

    // The refund date is still set here. Paid outranks it, so the plus sign and the accent pill
    // come back.
    refunded.state = State::paid;
    const PelloraRow paid = EarningsRow::earning(earning(refunded), clock());
    EXPECT_EQ(paid.trailing.text, QStringLiteral("+$10")) << "paid money stays earned";
    EXPECT_EQ(paid.status, (PelloraRow::Status{QStringLiteral("Paid"), Tone::accent}));
}

TEST(EarningsRows, StatusPillsByState)
{
    // The hold date already lies before the clock's now, yet the pill stays a waiting one: the
    // state moves it on, not the passing of the day.
    EXPECT_EQ(EarningsRow::commissionStatus(commission(State::holding, {}), clock()),
              (PelloraRow::Status{QStringLiteral("Ready Mar 14"), Tone::waiting}));
    // The earning day is left empty because the pill does not need it; only the hold date is
    // varied.
    auto unreadable = commission(State::holding, {});
    unreadable.holdingUntil = QStringLiteral("soon");
    // Never "Ready" for money still held: without its day the pill says it is held.
    EXPECT_EQ(EarningsRow::commissionStatus(unreadable, clock()),
              (PelloraRow::Status{QStringLiteral("Holding"), Tone::waiting}));
    unreadable.holdingUntil.clear();
    EXPECT_EQ(EarningsRow::commissionStatus(unreadable, clock()),
              (PelloraRow::Status{QStringLiteral("Holding"), Tone::waiting}));
    // This row still carries the helper's hold date, and the pill must not mention it.
    EXPECT_EQ(EarningsRow::commissionStatus(commission(State::ready, {}), clock()),
              (PelloraRow::Status{QStringLiteral("Ready"), Tone::positive}));
    EXPECT_EQ(EarningsRow::commissionStatus(commission(State::paid, {}), clock()),
              (PelloraRow::Status{QStringLiteral("Paid"), Tone::accent}));
}

TEST(EarningsRows, SignupsNameTheCodeAndTheDay)
{
    Schemas::AffiliateSignupsActivity signups;
    signups.code = QStringLiteral("MAYA");
    signups.count = 4;
    // Signups carry a calendar day and not an instant, so no zone shift applies: the 15th is the
    // day before the clock's 16th.
    signups.day = QStringLiteral("2025-03-15");
    const PelloraRow row = EarningsRow::activity(activity(signups), clock());
    EXPECT_EQ(row.title, QStringLiteral("4 signups"));
    EXPECT_EQ(row.subtitle, QStringLiteral("Used MAYA · yesterday"));
    EXPECT_EQ(row.leading.symbol, PelloraUI::PelloraSymbol::account);
    // Slashes are not the expected date form, so the text is shown as it was sent and not dropped.
    signups.day = QStringLiteral("2025/03/04");
    signups.count = 1;
    EXPECT_EQ(EarningsRow::activity(activity(signups), clock()).subtitle, QStringLiteral("Used MAYA · 2025/03/04"));
    EXPECT_EQ(EarningsRow::activity(activity(signups), clock()).title, QStringLiteral("1 signup"));
}

// Ready and holding add up to the earned total, 4000 + 8000 = 12000. The minimum of 5000 lies
// above the ready 4000, so a test about a reached minimum has to lower it.
Schemas::AffiliateSummary cardSummary()
{
    auto made = Pellora::testing::summary();
    made.minimumPayoutAmountCents = 5000;
    made.totals.earnedCents = 12000;
    made.totals.readyCents = 4000;
    made.totals.holdingCents = 8000;
    made.totals.firstEarnedAt = QStringLiteral("2025-03-04T18:00:00Z");
    made.nextPayoutDate = QStringLiteral("2025-03-14");
    made.bank = Pellora::testing::bank(Schemas::AffiliateBank::StatePayload::ready);
    return made;
}

TEST(EarningsSummaryCard, TheSpokenSentenceReadsEveryPartThatShows)
{
    auto summary = cardSummary();
    summary.minimumPayoutAmountCents = 4000; // exactly reached
    const auto content = EarningsSummaryCard::content(summary, clock());
    EXPECT_EQ(content.balance, QStringLiteral("$120"));
    EXPECT_EQ(content.detail, QStringLiteral("Since Mar 4"));
    // Fatal on a wrong size, because the next lines index both rows.
    ASSERT_EQ(content.split.rows.size(), 2u);
    EXPECT_EQ(content.split.rows[0], (PelloraUI::PelloraBalanceCard::Row{"Ready", "Lands Friday, Mar 14", "$40"}));
    EXPECT_EQ(content.split.rows[1], (PelloraUI::PelloraBalanceCard::Row{"Holding", "Refund window", "$80"}));
    // Each row is spoken figure first, then its detail, though the row holds the detail before the
    // figure. Parts are joined by a full stop and a space, with none after the last.
    EXPECT_EQ(content.spoken, QStringLiteral("Earned so far, $120. Since Mar 4. Ready, $40. Lands Friday, Mar 14. "
                                             "Holding, $80. Refund window"));
}

TEST(EarningsSummaryCard, TheReadyLineFollowsTheMinimumAndTheBank)
{
    using BankState = Schemas::AffiliateBank::StatePayload;
    // An absent bank and an absent payout date are cases of their own, and an empty line means
    // that the ready row shows no detail.
    struct Case {
        std::int64_t ready;
        std::optional<BankState> bank;
        std::optional<QString> nextPayout;
        QString line;
    };
    // The minimum is 4000. One cent short gives the minimum's sentence, and so does 100 without a
    // bank, so the minimum is checked before the bank. Once it is reached, a bank that is not
    // ready leaves the line empty, and a missing or unreadable date falls back to the next payout.
    const std::vector<Case> cases{
        {4000, std::nullopt, "2025-03-14", ""},
        {4000, BankState::verifying, "2025-03-14", ""},
        {4000, BankState::needsDetails, "2025-03-14", ""},
        {3999, BankState::ready, "2025-03-14", "Pays out once you reach $40."},
        {100, std::nullopt, std::nullopt, "Pays out once you reach $40."},
        {4000, BankState::ready, std::nullopt, "With the next payout"},
        {4000, BankState::ready, "14 March", "With the next payout"},
        {4050, BankState::ready, "2025-03-14", "Lands Friday, Mar 14"},
    };
    for (const auto& c : cases) {
        auto summary = cardSummary();
        summary.minimumPayoutAmountCents = 4000;
        summary.totals.readyCents = c.ready;
        summary.bank = c.bank ? std::optional(Pellora::testing::bank(*c.bank)) : std::nullopt;
        summary.nextPayoutDate = c.nextPayout;
        // Without a first earning the card has no "Since" part, so the spoken sentence must go
        // straight from the balance to the ready row.
        summary.totals.firstEarnedAt.reset();
        const auto content = EarningsSummaryCard::content(summary, clock());
        EXPECT_EQ(content.split.rows[0].detail, c.line) << c.ready;
        EXPECT_TRUE(content.detail.isEmpty());
        EXPECT_FALSE(content.spoken.contains(QStringLiteral(". . "))) << "an empty part is dropped, not joined";
        EXPECT_TRUE(content.spoken.startsWith(QStringLiteral("Earned so far, $120. Ready, "))) << content.spoken.toStdString();
    }
    // The minimum stays at 5000 here; only the figure matters, and 4050 cents must keep both
    // decimals.
    auto cents = cardSummary();
    cents.totals.readyCents = 4050;
    EXPECT_EQ(EarningsSummaryCard::content(cents, clock()).split.rows[0].figure, QStringLiteral("$40.50"));
}

} // namespace
