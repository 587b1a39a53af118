#pragma once
// EarningsViewController: the affiliate programme's main screen for a creator with a code:
// one scroll of cards (the promo scripts to record, the balance, the referral link, the
// waitlist, and the first-day view or the dashboard), the payout bank prompt when the
// model wants it, the model's notices as toasts, and the notification ask on the first
// appearance. Built only by EarningsFactory.
//
// Main thread only.

#include "platform/ui/ViewController.h"

namespace Pellora {

class EarningsViewController : public ui::ViewController {
public:
    EarningsViewController();
    ~EarningsViewController() override;
};

} // namespace Pellora
