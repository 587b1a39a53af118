#pragma once
// EarningsCodeRouting: the one route out of the code claim: after a claim, the earnings
// screen takes the code claim's place in its navigation stack.
//
//   router->showEarnings(affiliate);
//
// Main thread only; implemented by classes held through std::shared_ptr.

#include "PelloraCore/account/AffiliateClient.h"

namespace Pellora {

class EarningsCodeRouting {
public:
    virtual ~EarningsCodeRouting() = default;
    virtual void showEarnings(const PelloraCore::Affiliate& affiliate) = 0;
};

} // namespace Pellora
