#pragma once
// The affiliate client: the creator's summary (as an `Affiliate` or as the unpaid sum),
// claiming a code, pages of earnings and of payouts, the payout bank link and promo
// script use. Adds the time zone's current offset from UTC where the service asks for it.
//
// Main thread. The first six operations throw only APIFailure (ServiceAnswers.h);
// useScript never fails. Money stays integer cents as the service sends it; the only
// arithmetic is the unpaid sum. An answer with a text past its limit (AnswerTexts.h: the
// code's 20 characters, a promo script's 20,000) is unreadable (APIFailure::unreadable).
// Keeps no state, retries nothing, logs nothing but a refused text's place.
//
//   LiveAffiliateClient affiliate(api, QTimeZone::systemTimeZone());
//   auto page = co_await affiliate.earnings(StatePayload::ready, std::nullopt);
//   while (page.next) page = co_await affiliate.earnings(StatePayload::ready, page.next);

#include "RUZadedaDUR/APIFailure.h"
#include "platform/runtime/Task.h"
#include "service-contract/PelloraAPIContract/AffiliateAPI.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include <QDateTime>
#include <QTimeZone>
#include <QUrl>

namespace PelloraCore {

// A creator who has a code, with the summary that named it.
class Affiliate {
public:
    // None when the summary has no code (a present but empty code counts).
    static std::optional<Affiliate> make(PelloraAPIContract::Components::Schemas::AffiliateSummary summary);

    const QString& code() const { return code_; }
    const PelloraAPIContract::Components::Schemas::AffiliateSummary& summary() const { return summary_; }
    const std::vector<PelloraAPIContract::Components::Schemas::AffiliateScript>& scripts() const
    {
        return summary_.scripts;
    }
    std::int64_t referredFirstMonthBonusPercent() const { return summary_.referredFirstMonthBonusPercent; }

    bool operator==(const Affiliate&) const = default;

private:
    Affiliate(QString code, PelloraAPIContract::Components::Schemas::AffiliateSummary summary)
        : code_(std::move(code)), summary_(std::move(summary))
    {
    }
    QString code_;
    PelloraAPIContract::Components::Schemas::AffiliateSummary summary_;
};

class AffiliateClientProtocol {
public:
    using EarningsState = PelloraAPIContract::Components::Schemas::AffiliateEarningsRequest::StatePayload;
    using ScriptAction = PelloraAPIContract::Components::Schemas::AffiliateScriptUseRequest::ActionPayload;

    virtual ~AffiliateClientProtocol() = default;
    // None while the account has no code.
    virtual runtime::Task<std::optional<Affiliate>> summary() = 0;
    // Ready plus holding cents, with or without a code.
    virtual runtime::Task<std::int64_t> unpaidEarningsCents() = 0;
    // The code as typed; the result carries the service's form of it.
    virtual runtime::Task<Affiliate> createCode(QString code) = 0;
    // No cursor asks for the first page; a page's `next` asks for the one after it.
    virtual runtime::Task<PelloraAPIContract::Components::Schemas::AffiliateEarningsPage> earnings(
        EarningsState state, std::optional<PelloraAPIContract::Components::Schemas::AffiliateEarningsCursor> cursor) = 0;
    virtual runtime::Task<PelloraAPIContract::Components::Schemas::AffiliatePayoutsPage> payouts(
        std::optional<PelloraAPIContract::Components::Schemas::AffiliatePayoutsCursor> cursor) = 0;
    // Only an https URL; anything else is unreadable.
    virtual runtime::Task<QUrl> bankLink() = 0;
    // Sent once; every outcome is swallowed.
    virtual runtime::Task<void> useScript(QString id, ScriptAction action) = 0;
};

class LiveAffiliateClient final : public AffiliateClientProtocol {
public:
    // `now` is the clock the UTC offset is read at (tests pin it). `loopbackOrigin`, given
    // only when the service itself is a loopback stand-in, is the one plain-http origin
    // a bank link may also lead to.
    LiveAffiliateClient(std::shared_ptr<PelloraAPIContract::AffiliateAPI> client, QTimeZone timeZone,
                        std::function<QDateTime()> now = &QDateTime::currentDateTimeUtc,
                        std::optional<QUrl> loopbackOrigin = std::nullopt);

    runtime::Task<std::optional<Affiliate>> summary() override;
    runtime::Task<std::int64_t> unpaidEarningsCents() override;
    runtime::Task<Affiliate> createCode(QString code) override;
    runtime::Task<PelloraAPIContract::Components::Schemas::AffiliateEarningsPage> earnings(
        EarningsState state,
        std::optional<PelloraAPIContract::Components::Schemas::AffiliateEarningsCursor> cursor) override;
    runtime::Task<PelloraAPIContract::Components::Schemas::AffiliatePayoutsPage> payouts(
        std::optional<PelloraAPIContract::Components::Schemas::AffiliatePayoutsCursor> cursor) override;
    runtime::Task<QUrl> bankLink() override;
    runtime::Task<void> useScript(QString id, ScriptAction action) override;

    // The zone's offset from UTC at `at`, daylight saving applied, in whole minutes
    // truncated toward zero; positive east of UTC.
    static std::int64_t utcOffsetMinutes(const QTimeZone& timeZone, const QDateTime& at);

    const std::shared_ptr<PelloraAPIContract::AffiliateAPI> client;
    const QTimeZone timeZone;
    const std::optional<QUrl> loopbackOrigin;

private:
    runtime::Task<PelloraAPIContract::Components::Schemas::AffiliateSummary> readSummary();

    std::function<QDateTime()> now_;
};

} // namespace PelloraCore
