#pragma once
// EarningsBankPrompt: the small dark sheet that asks a creator to add a bank for payouts:
// a credits tile, "You made $12. Where should it go?" (or "Add your bank so you get
// paid."), when the money goes out, three short facts, "Add my bank" and "Not now". It
// shows the earnings model's affiliate and prompt flags: while a link runs "Add my bank"
// spins, "Not now" is off and the sheet cannot be swiped away. The earnings screen
// presents it fitted to its content and toasts the bank notices on its toaster. It keeps
// the dark look in the light appearance (its own dark theme).
//
//   auto* prompt = new EarningsBankPrompt(model, theme);
//   PelloraUI::PelloraSheet::configureFitted(prompt, prompt->fittedContent(), screen);
//
// Main thread only.

#include "Pellora/earnings/model/EarningsViewModel.h"
#include "PelloraUI/controls/PelloraButton.h"
#include "PelloraUI/controls/PelloraLabel.h"
#include "PelloraUI/sheets/PelloraSheet.h"
#include "PelloraUI/sheets/PelloraToast.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <vector>

namespace Pellora {

class EarningsBankPrompt final : public ui::ViewController {
public:
    struct Metrics {
        double markSide = 56;
        double markCornerRadius = 18;
    };

    EarningsBankPrompt(std::shared_ptr<EarningsViewModel> viewModel, PelloraUI::ComponentTheme theme);

    PelloraUI::PelloraToaster* toaster() const { return toaster_; }
    PelloraUI::PelloraFittedSheetView* fittedContent() const { return fittedContent_; }
    PelloraUI::PelloraLabel* titleLabel() const { return titleLabel_; }
    PelloraUI::PelloraLabel* detail() const { return detail_; }
    PelloraUI::PelloraButton* addButton() const { return addButton_; }
    PelloraUI::PelloraButton* notNowButton() const { return notNowButton_; }
    // How many times the prompt drew a new pair of affiliate and flags.
    int renders() const { return renders_; }

    void notNow();

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    void render(const PelloraCore::Affiliate& affiliate, const EarningsViewModel::BankPrompt& prompt);

    Metrics metrics_;
    std::weak_ptr<EarningsViewModel> viewModel_;
    std::shared_ptr<EarningsViewModel> held_;
    PelloraUI::ComponentTheme theme_;
    PelloraUI::PelloraLabel* titleLabel_;
    PelloraUI::PelloraLabel* detail_;
    std::vector<PelloraUI::PelloraLabel*> facts_;
    PelloraUI::PelloraButton* addButton_;
    PelloraUI::PelloraButton* notNowButton_;
    PelloraUI::PelloraToaster* toaster_;
    PelloraUI::PelloraFittedSheetView* fittedContent_;
    int renders_ = 0;
};

} // namespace Pellora
