/*
 * Turns an affiliate summary and a clock into the texts of the balance card, including one spoken
 * sentence made from the same strings as the visible ones. payoutReadiness decides whether the
 * ready money can be said to land, and content uses its answer for the line under the ready
 * figure. Nothing is kept between calls.
 */
#include "Pellora/earnings/EarningsSummaryCard.h"

#include "Pellora/earnings/model/EarningsWording.h"
#include "RUZadedaDUR/APIDates.h"

namespace Pellora::EarningsSummaryCard {

namespace {

QString labelled(const QString& label, const QString& figure) { return label + QStringLiteral(", ") + figure; }

} // namespace

QString sinceText(const QDateTime& date, const EarningsRow::Clock& clock)
{
    return EarningsWording::sinceLine(EarningsRow::shortDay(date, clock));
}

// Ready money equal to the minimum is enough: with a minimum of 2000 cents, 2000 passes and 1999
// gives none. A result without a day still means ready, only with no payout date in the summary.
std::optional<PayoutReadiness> payoutReadiness(const Summary& summary, const QLocale& locale)
{
    if (!summary.bank || summary.bank->state != Bank::StatePayload::ready
        || summary.totals.readyCents < summary.minimumPayoutAmountCents)
        return std::nullopt;
    PayoutReadiness readiness{.bank = *summary.bank, .day = std::nullopt};
    if (summary.nextPayoutDate)
        readiness.day = EarningsWording::payoutDay(*summary.nextPayoutDate, locale);
    return readiness;
}

Content content(const Summary& summary, const EarningsRow::Clock& clock)
{
    const auto& totals = summary.totals;
    Content content;
    content.balance = EarningsWording::money(totals.earnedCents, clock.locale);
    const QString readyFigure = EarningsWording::money(totals.readyCents, clock.locale);
    const QString holdingFigure = EarningsWording::money(totals.holdingCents, clock.locale);

    // A missing or unparsable date leaves the detail empty, and the spoken text then skips it.
    if (totals.firstEarnedAt)
        if (const auto first = RUZadedaDUR::APIDates::parse(*totals.firstEarnedAt))
            content.detail = sinceText(*first, clock);

    QString readyLine;
    // The line stays empty when there is enough money but no ready bank; below the minimum it
    // names the minimum instead.
    if (totals.readyCents >= summary.minimumPayoutAmountCents) {
        // Enough to pay out: where and when it lands, once a ready bank takes it.
        if (const auto readiness = payoutReadiness(summary, clock.locale))
            readyLine = EarningsWording::landsLine(readiness->day);
    } else {
        readyLine = EarningsWording::minimumPayoutLine(summary.minimumPayoutAmountCents, clock.locale);
    }

    content.split = {.caption = EarningsWording::earnedSoFarLabel(),
                     .rows = {{.title = EarningsWording::readyLabel(), .detail = readyLine, .figure = readyFigure},
                              {.title = EarningsWording::holdingLabel(),
                               .detail = EarningsWording::refundWindowLabel(),
                               .figure = holdingFigure}}};

    QStringList spoken;
    // Parts follow the card's order from top to bottom. Empty ones are dropped before joining,
    // otherwise the sentence would hold a bare ". " where a line is absent.
    for (const QString& part : {labelled(EarningsWording::earnedSoFarLabel(), content.balance), content.detail,
                                labelled(EarningsWording::readyLabel(), readyFigure), readyLine,
                                labelled(EarningsWording::holdingLabel(), holdingFigure),
                                EarningsWording::refundWindowLabel()})
        if (!part.isEmpty())
            spoken.append(part);
    content.spoken = spoken.join(QStringLiteral(". "));
    return content;
}

} // namespace Pellora::EarningsSummaryCard
