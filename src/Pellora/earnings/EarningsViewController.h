#pragma once
// EarningsViewController: the affiliate programme's main screen for a creator with a code:
// one scroll of cards (the promo scripts to record, the balance, the referral link, the
// waitlist, and the first-day view or the dashboard), the payout bank prompt when the
// model wants it, the model's notices as toasts, and the notification ask on the first
// appearance. Built only by EarningsFactory; every part is redrawn from the model's
// affiliate and the kept city.
//
//   auto* screen = new EarningsViewController({.viewModel = model, .theme = theme, ...});
//
// Main thread only.

#include "Pellora/desktop/notifications/PelloraNotificationAsk.h"
#include "Pellora/earnings/EarningsBankPrompt.h"
#include "Pellora/earnings/EarningsDashboardView.h"
#include "Pellora/earnings/EarningsDayOneView.h"
#include "Pellora/earnings/EarningsLinkCard.h"
#include "Pellora/earnings/EarningsRow.h"
#include "Pellora/earnings/EarningsWaitlistCard.h"
#include "Pellora/earnings/model/EarningsScriptsSection.h"
#include "Pellora/earnings/model/EarningsViewModel.h"
#include "PelloraUI/earnings/PelloraBalanceCard.h"
#include "PelloraUI/sheets/PelloraToast.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Task.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SheetPresentationController.h"
#include "platform/ui/ViewController.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Pellora {

class EarningsViewController : public ui::ViewController, private ui::SheetPresentationControllerDelegate {
public:
    struct Parts {
        std::shared_ptr<EarningsViewModel> viewModel;
        PelloraUI::ComponentTheme theme;
        // The middle of the QR codes.
        QImage icon;
        std::shared_ptr<PelloraNotificationAsk> notificationAsk;
        // The product's web domain, for the referral link.
        QString webDomain;
        EarningsRow::ClockSource clock = &EarningsRow::Clock::current;
        // Times the redraw at midnight, when the latest rows' "today" and "yesterday" move
        // on; it runs with `clock`.
        std::shared_ptr<runtime::Clock> timer = runtime::continuousClock();
    };

    struct Metrics {
        double side = 16;
        double top = 8;
        double bottom = 16;
        double spacing = 12;
    };

    explicit EarningsViewController(Parts parts);
    ~EarningsViewController() override;

    const std::shared_ptr<EarningsViewModel>& viewModel() const { return parts_.viewModel; }
    PelloraUI::PelloraToaster* toaster() const { return toaster_; }
    // Made on first use.
    EarningsScriptsSection* scriptsSection();
    EarningsLinkCard* linkCard();
    EarningsDashboardView* dashboard();
    EarningsWaitlistCard* waitlistCard() const { return waitlistCard_; }
    EarningsDayOneView* dayOne() const { return dayOne_; }
    PelloraUI::PelloraBalanceCard* summaryCard() const { return summaryCard_; }
    ui::ScrollView* content() const { return content_; }
    ui::StackView* stack() const { return stack_; }
    EarningsBankPrompt* bankPrompt() const { return bankPrompt_; }
    // The first-day layout fills the visible height (and would take a large title).
    bool fillsScreen() const { return fillsScreen_; }

    void copyLink();

    // Coming back after a midnight shows the latest rows' days as they are then.
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

protected:
    void viewDidLoad() override;
    // The view shown in a window counts as an appearance (containers here do not tell).
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layOut();
    void draw(const PelloraCore::Affiliate& affiliate, const std::optional<QString>& city);
    void handleScriptRequest(const EarningsScriptRequest& request);
    void showBankNotice(const EarningsViewModel::BankNotice& notice);
    void syncBankPrompt();
    // Draws again from the model's state.
    void redraw();
    // Times the next redraw at the clock's next midnight, or none.
    void armMidnight(const EarningsRow::Clock& clock, bool wanted);
    void sheetDidDismiss(ui::SheetPresentationController* sheet) override;

    // What the latest rows were last worded from: the same entries on the same day, in
    // the same zone and locale, word the same rows.
    struct LatestWording {
        std::vector<PelloraAPIContract::Components::Schemas::AffiliateActivity> entries;
        QDate today;
        QByteArray zone;
        QLocale locale;
        bool operator==(const LatestWording&) const = default;
    };

    Parts parts_;
    Metrics metrics_;
    std::optional<LatestWording> wordedLatest_;
    // The one redraw timed, at the next midnight of the clock's zone while latest rows show.
    std::optional<runtime::TaskHandle<void>> midnight_;
    bool offScreen_ = false;
    ui::LayoutCallbackView* root_ = nullptr;
    ui::ScrollView* content_ = nullptr;
    ui::StackView* stack_ = nullptr;
    EarningsScriptsSection* scriptsSection_ = nullptr;
    EarningsLinkCard* linkCard_ = nullptr;
    EarningsWaitlistCard* waitlistCard_ = nullptr;
    EarningsDayOneView* dayOne_ = nullptr;
    PelloraUI::PelloraBalanceCard* summaryCard_ = nullptr;
    EarningsDashboardView* dashboard_ = nullptr;
    PelloraUI::PelloraToaster* toaster_ = nullptr;
    QPointer<EarningsBankPrompt> bankPrompt_;
    bool fillsScreen_ = false;
    bool hasAppeared_ = false;
};

} // namespace Pellora
