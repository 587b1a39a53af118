/*
 * Builds the values the earnings service would send and stands in for the routes and the bank page
 * that a view model would open. script, summary and bank fill plain schema values, which a test
 * may alter field by field; affiliate then turns a summary into the type the view models and
 * router take, so alterations come before it. The two fakes keep what they were asked for, in call
 * order, for the test to read afterwards.
 */
#pragma once
// Fakes for the earnings tests: a router that records its routes, a bank link that
// answers what the test says, and summaries shaped like the service's. The affiliate
// client is PelloraCore_testing's FakeAffiliateClient.

#include "Pellora/earnings/model/EarningsBankLinking.h"
#include "Pellora/earnings/model/EarningsRouting.h"
#include "PelloraCore/account/AffiliateClient.h"
#include "RUZadedaDUR/APIFailure.h"
#include "platform/runtime/Continuation.h"

#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace Pellora::testing {

namespace Schemas = PelloraAPIContract::Components::Schemas;

inline Schemas::AffiliateScript script(QString id, QString text, QString category = QStringLiteral("Hook"),
                                       bool pick = false, QString createdAt = QStringLiteral("2025-03-01T10:00:00Z"))
{
    Schemas::AffiliateScript made;
    made.id = std::move(id);
    // Reads made.id because id was moved from on the line before.
    made.title = QStringLiteral("Title of ") + made.id;
    made.category = std::move(category);
    made.script = std::move(text);
    made.tip = QStringLiteral("Smile.");
    made.isPick = pick;
    made.seconds = 20;
    made.createdAt = std::move(createdAt);
    return made;
}

// Counts, totals, activity and scripts keep their defaults, so this is an account with nothing
// earned yet. Amounts are in cents: 5000 is $50.
inline Schemas::AffiliateSummary summary(QString code = QStringLiteral("SAM"))
{
    Schemas::AffiliateSummary made;
    made.code = std::move(code);
    made.minimumPayoutAmountCents = 5000;
    made.holdingDays = 14;
    made.referredFirstMonthBonusPercent = 20;
    return made;
}

inline PelloraCore::Affiliate affiliate(const Schemas::AffiliateSummary& shape = summary())
{
    // The result of make is dereferenced unchecked, so shape has to be one that make accepts.
    return *PelloraCore::Affiliate::make(shape);
}

inline Schemas::AffiliateBank bank(Schemas::AffiliateBank::StatePayload state)
{
    Schemas::AffiliateBank made;
    made.state = state;
    return made;
}

class RecordingEarningsRouter final : public EarningsRouting {
public:
    QStringList routes;
    void showHistory(const PelloraCore::Affiliate&) override { routes << QStringLiteral("history"); }
    void showQRCard(const PelloraCore::Affiliate&) override { routes << QStringLiteral("qr"); }
    void showScripts(const PelloraCore::Affiliate&) override { routes << QStringLiteral("scripts"); }
    void showScript(const QString& id, const PelloraCore::Affiliate&) override { routes << QStringLiteral("script:") + id; }
    void record() override { routes << QStringLiteral("record"); }
};

// Answers every open with `answer`, or holds it until `finish` when `holds` is set.
class FakeBankLink final : public EarningsBankLinking {
public:
    EarningsBankLinkReturn answer = EarningsBankLinkReturn::closed;
    bool holds = false;
    std::vector<QUrl> opened;
    std::optional<runtime::Continuation<EarningsBankLinkReturn>> held;

    runtime::Task<EarningsBankLinkReturn> open(QUrl url) override
    {
        // Recorded before the choice below, so a held open is listed as well as an answered one.
        opened.push_back(url);
        if (!holds)
            co_return answer;
        // The caller stays suspended until finish resumes it. There is a single slot, so only one
        // open can be held at a time.
        co_return co_await runtime::withContinuation<EarningsBankLinkReturn>(
            [this](runtime::Continuation<EarningsBankLinkReturn> c) { held = std::move(c); });
    }
    void finish(EarningsBankLinkReturn value)
    {
        // Call only while an open is held. The slot is emptied before resuming, because the
        // resumed code may open again at once and its new continuation must not be wiped.
        auto c = std::move(*held);
        held.reset();
        c.resume(value);
    }
};

} // namespace Pellora::testing
