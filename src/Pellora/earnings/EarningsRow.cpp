/*
 * Turns commission, clawback and signup records into list rows and words their dates against a
 * given clock. earning() and activity() each pick the record's kind, then its refund state, and
 * build the row through one shared helper. Timestamps that cannot be parsed drop out of the text
 * and the row is still made. Day words come from comparing calendar days in the clock's zone.
 */
#include "Pellora/earnings/EarningsRow.h"

#include "Pellora/earnings/model/EarningsWording.h"
#include "RUZadedaDUR/APIDates.h"
#include "platform/format/Dates.h"

#include <QRegularExpression>

namespace Pellora::EarningsRow {

namespace {

using PelloraUI::PelloraRow;
using PelloraUI::PelloraSymbol;
using Clawback = PelloraAPIContract::Components::Schemas::AffiliateClawbackRow;
using Signups = PelloraAPIContract::Components::Schemas::AffiliateSignupsActivity;
using CommissionState = Commission::StatePayload;

// The sign follows from the kind of record and is put before the worded amount; it is not read
// from the number. Struck amounts carry no sign.
const QString minusSign = QStringLiteral("\u2212");
const QString plusSign = QStringLiteral("+");

// Both lists build their rows here, so they share one text style and differ only in what the
// callers pass.
PelloraRow baseRow(QString title, std::optional<QString> subtitle, PelloraSymbol symbol, PelloraRow::Trailing trailing,
                   std::optional<PelloraRow::Status> status)
{
    PelloraRow row(std::move(title), &PelloraUI::ColorTokens::textPrimary, PelloraUI::PelloraType::Style::body,
                   std::move(subtitle), std::nullopt, PelloraRow::Leading::makeMark(symbol), std::move(trailing), {});
    row.status = std::move(status);
    return row;
}

std::optional<QString> shortDayOf(const QString& timestamp, const Clock& clock)
{
    if (const auto date = RUZadedaDUR::APIDates::parse(timestamp))
        return shortDay(*date, clock);
    return std::nullopt;
}

std::optional<QString> relativeDayOf(const QString& timestamp, const Clock& clock)
{
    if (const auto date = RUZadedaDUR::APIDates::parse(timestamp))
        return relativeDay(*date, clock);
    return std::nullopt;
}

// A refund of a commission the creator has not been paid yet: the money never comes.
bool isRefundedBeforePayout(const Commission& commission)
{
    // A refunded commission that is already paid gives false: its row keeps the plus amount, and
    // in the history the paid pill.
    return commission.refundedAt.has_value()
           && (commission.state == CommissionState::holding || commission.state == CommissionState::ready);
}

PelloraRow::Status refundedStatus() { return {EarningsWording::refundedLabel(), PelloraRow::Status::Tone::quiet}; }

QString commissionTitle(const Commission& commission)
{
    return commission.isFirstPayment ? EarningsWording::newSubscriberTitle() : EarningsWording::renewalTitle();
}

} // namespace

Clock Clock::current()
{
    const auto calendar = format::Calendar::current();
    // The instant is kept in UTC; the zone beside it decides which calendar day it falls on.
    return {QDateTime::currentDateTimeUtc(), calendar.timeZone, calendar.locale};
}

PelloraRow earning(const EarningRow& row, const Clock& clock)
{
    if (const auto* clawback = std::get_if<Clawback>(&row.value)) {
        // With an unreadable refund date the title is the plan name alone, with no separator left
        // over. joinParts gives none only when every part is missing, and the title is then empty.
        const QString title =
            joinParts({EarningsWording::planName(clawback->storeProductId), shortDayOf(clawback->refundedAt, clock)})
                .value_or(QString());
        return baseRow(title, std::nullopt, PelloraSymbol::retry,
                       PelloraRow::Trailing::makeAmount(minusSign + EarningsWording::money(clawback->clawbackAmountCents,
                                                                                           clock.locale)),
                       PelloraRow::Status{EarningsWording::refundTakenBackTitle(), PelloraRow::Status::Tone::quiet});
    }
    // Clawbacks have returned above. std::get throws if the record holds anything but a
    // commission, so a new kind of record needs its own branch before this line.
    const auto& commission = std::get<Commission>(row.value);
    const QString title =
        joinParts({EarningsWording::planName(commission.storeProductId), shortDayOf(commission.earnedAt, clock)})
            .value_or(QString());
    const QString amount = EarningsWording::money(commission.commissionAmountCents, clock.locale);
    // Tested before commissionStatus, which does not look at refundedAt and would show a refunded
    // commission as still on its way.
    if (isRefundedBeforePayout(commission))
        return baseRow(title, std::nullopt, PelloraSymbol::retry, PelloraRow::Trailing::makeStruckAmount(amount),
                       refundedStatus());
    return baseRow(title, std::nullopt, PelloraSymbol::add, PelloraRow::Trailing::makeAmount(plusSign + amount),
                   commissionStatus(commission, clock));
}

PelloraRow activity(const Activity& entry, const Clock& clock)
{
    if (const auto* clawback = std::get_if<Clawback>(&entry.value))
        return baseRow(
            EarningsWording::refundTakenBackTitle(),
            joinParts({EarningsWording::planName(clawback->storeProductId), relativeDayOf(clawback->refundedAt, clock)}),
            PelloraSymbol::retry,
            PelloraRow::Trailing::makeAmount(minusSign + EarningsWording::money(clawback->clawbackAmountCents, clock.locale)),
            std::nullopt);
    // A signup entry carries no money, so nothing trails the row. Its day is a plain date text and
    // not a timestamp, hence relativeServiceDay.
    if (const auto* signups = std::get_if<Signups>(&entry.value))
        return baseRow(EarningsWording::signupsCount(signups->count),
                       EarningsWording::usedCodeLine(signups->code, relativeServiceDay(signups->day, clock)),
                       PelloraSymbol::account, PelloraRow::Trailing::of(PelloraRow::Trailing::Kind::none), std::nullopt);
    const auto& commission = std::get<Commission>(entry.value);
    const auto subtitle =
        joinParts({EarningsWording::planName(commission.storeProductId), relativeDayOf(commission.earnedAt, clock)});
    const QString amount = EarningsWording::money(commission.commissionAmountCents, clock.locale);
    if (isRefundedBeforePayout(commission))
        return baseRow(commissionTitle(commission), subtitle, PelloraSymbol::retry,
                       PelloraRow::Trailing::makeStruckAmount(amount), refundedStatus());
    // No pill here: holding, ready and paid commissions look alike in this list, and only a refund
    // before payout is marked.
    return baseRow(commissionTitle(commission), subtitle, PelloraSymbol::add,
                   PelloraRow::Trailing::makeAmount(plusSign + amount), std::nullopt);
}

PelloraRow::Status commissionStatus(const Commission& commission, const Clock& clock)
{
    switch (commission.state) {
    case CommissionState::holding:
        // Without a day it can be read for, the pill says the money is held: a bare "Ready"
        // would tell a creator that money still in its refund window is theirs.
        if (const auto day = shortDayOf(commission.holdingUntil, clock))
            return {EarningsWording::readyOnLabel(*day), PelloraRow::Status::Tone::waiting};
        return {EarningsWording::holdingLabel(), PelloraRow::Status::Tone::waiting};
    case CommissionState::ready:
        return {EarningsWording::readyLabel(), PelloraRow::Status::Tone::positive};
    case CommissionState::paid:
        // Paid leaves the switch for the return below, which also gives the function a result
        // should the state match no case.
        break;
    }
    return {EarningsWording::paidLabel(), PelloraRow::Status::Tone::accent};
}

QString dayLabel(const QDateTime& date, const Clock& clock)
{
    return format::weekdayMonthDay(date, clock.calendar());
}

QString shortDay(const QDateTime& date, const Clock& clock)
{
    return format::monthDay(date, clock.calendar());
}

QString relativeDay(const QDateTime& date, const Clock& clock)
{
    const format::Calendar calendar = clock.calendar();
    // Days are compared, not elapsed hours: at 00:10 on Mar 4, something from 23:50 on Mar 3 is
    // "yesterday" though only twenty minutes old. A day after today falls through to the short
    // day.
    const QDate today = calendar.dayOf(clock.now);
    const QDate day = calendar.dayOf(date);
    if (day == today)
        return EarningsWording::todayWord();
    if (const QDate yesterday = today.addDays(-1); yesterday.isValid() && day == yesterday)
        return EarningsWording::yesterdayWord();
    return shortDay(date, clock);
}

QString relativeServiceDay(const QString& day, const Clock& clock)
{
    // The pattern demands full digit groups, so "2025-3-4" comes back unchanged. "2025-02-30" fits
    // the pattern but is no real date, so it comes back unchanged too.
    static const QRegularExpression shape(QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}$"));
    // The date becomes midnight in the clock's own zone because relativeDay reads it back in that
    // zone. Midnight UTC would land on the previous day in zones behind UTC.
    if (shape.match(day).hasMatch())
        if (const QDate date = QDate::fromString(day, QStringLiteral("yyyy-MM-dd")); date.isValid())
            // The start of that day where the clock's days begin (a missing midnight moves on).
            return relativeDay(QDateTime(date, QTime(0, 0), clock.timeZone), clock);
    return day;
}

std::optional<QString> joinParts(const std::vector<std::optional<QString>>& parts)
{
    std::optional<QString> joined;
    for (const auto& part : parts) {
        if (!part)
            continue;
        // The separator is added only once something has been joined, so a missing first part
        // leaves none in front: none and "Mar 4" give "Mar 4". A present but empty text still
        // counts as a part.
        if (joined)
            joined->append(QStringLiteral(" \u00B7 ")).append(*part);
        else
            joined = *part;
    }
    return joined;
}

} // namespace Pellora::EarningsRow
