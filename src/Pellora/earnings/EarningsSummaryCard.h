#pragma once
// EarningsSummaryCard: what the earnings screen's balance card shows once a creator has
// signups or earnings: the total earned, since when, and how it splits into what is ready
// to be paid out and what still waits in the refund window, with a line under each, and
// the sentence VoiceOver reads for the whole card. The card itself is the kit's
// PelloraBalanceCard; this only builds its content from the summary and a clock. The
// ready-bank check also serves the history screen's note.
//
//   const auto content = EarningsSummaryCard::content(affiliate.summary(), clock);
//   card->configure(content.balance, content.detail, content.split, content.spoken);
//
// Pure functions over values; main thread.

#include "Pellora/earnings/EarningsRow.h"
#include "PelloraUI/earnings/PelloraBalanceCard.h"
#include "service-contract/PelloraAPIContract/AffiliateSchemas.h"

#include <optional>

namespace Pellora::EarningsSummaryCard {

using Summary = PelloraAPIContract::Components::Schemas::AffiliateSummary;
using Bank = PelloraAPIContract::Components::Schemas::AffiliateBank;

struct Content {
    QString balance;
    QString detail; // empty: none
    PelloraUI::PelloraBalanceCard::Split split;
    QString spoken;
    bool operator==(const Content&) const = default;
};

// A ready bank with enough ready money, and the payout day when the summary names one.
struct PayoutReadiness {
    Bank bank;
    std::optional<QString> day;
    bool operator==(const PayoutReadiness&) const = default;
};

Content content(const Summary& summary, const EarningsRow::Clock& clock);
// "Since Mar 4".
QString sinceText(const QDateTime& date, const EarningsRow::Clock& clock);
// None without a ready bank or while the ready money is below the minimum payout.
std::optional<PayoutReadiness> payoutReadiness(const Summary& summary, const QLocale& locale);

} // namespace Pellora::EarningsSummaryCard
