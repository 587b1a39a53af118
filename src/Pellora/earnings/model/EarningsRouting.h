#pragma once
// EarningsRouting: the routes out of an earnings screen, each given the creator's current
// affiliate where it names one: the history of earnings and payouts, the QR card sheet,
// the list of promo scripts, one promo script, and filming a script. EarningsRouter is
// the application's; tests record the calls. A route from a screen that has gone does
// nothing.
//
//   router->showScript(scriptId, model->state());
//
// Main thread only; implemented by classes held through std::shared_ptr.

#include "PelloraCore/account/AffiliateClient.h"

#include <QString>

namespace Pellora {

class EarningsRouting {
public:
    virtual ~EarningsRouting() = default;
    virtual void showHistory(const PelloraCore::Affiliate& affiliate) = 0;
    virtual void showQRCard(const PelloraCore::Affiliate& affiliate) = 0;
    virtual void showScripts(const PelloraCore::Affiliate& affiliate) = 0;
    virtual void showScript(const QString& scriptId, const PelloraCore::Affiliate& affiliate) = 0;
    virtual void record() = 0;
};

} // namespace Pellora
