#pragma once
// EarningsScriptViewController: one promo script: its place in the list as the title,
// category and length, the title, the script in curly quotes with the filled-in values
// marked, the city row when the script names the city, the filming tip, and "Copy
// script" and "Record it" at the bottom. It redraws on every city the store publishes;
// the clipboard and the city sheet answer the model's requests, and a city question
// while something is presented is dropped.
//
//   navigation->pushViewController(new EarningsScriptViewController(model, theme), true);
//
// Main thread only. Every closure holds the screen weakly.

#include "Pellora/earnings/EarningsCityRow.h"
#include "Pellora/earnings/EarningsScriptViewModel.h"
#include "PelloraUI/controls/PelloraButton.h"
#include "PelloraUI/controls/PelloraLabel.h"
#include "PelloraUI/controls/PelloraSymbolView.h"
#include "PelloraUI/sheets/PelloraToast.h"
#include "design-system/YDDesignSystem/ComponentTheme.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/parts/StackView.h"

#include <memory>

namespace Pellora {

class EarningsScriptViewController final : public ui::ViewController {
public:
    EarningsScriptViewController(std::shared_ptr<EarningsScriptViewModel> viewModel, YDDesignSystem::ComponentTheme theme);

    const std::shared_ptr<EarningsScriptViewModel>& viewModel() const { return viewModel_; }
    ui::ScrollView* scroll() const { return scroll_; }
    PelloraUI::PelloraLabel* lengthLabel() const { return length_; }
    PelloraUI::PelloraLabel* titleLabel() const { return titleLabel_; }
    PelloraUI::PelloraLabel* scriptLabel() const { return script_; }
    EarningsCityRow* cityRow() const { return cityRow_; }
    ui::StackView* tipRow() const { return tipRow_; }
    PelloraUI::PelloraButton* copyButton() const { return copyButton_; }
    PelloraUI::PelloraButton* recordButton() const { return recordButton_; }
    ui::StackView* buttons() const { return buttons_; }
    PelloraUI::PelloraToaster* toaster() const { return toaster_; }

protected:
    void viewDidLoad() override;

private:
    void layout();
    void draw(const std::optional<QString>& city);
    void handleRequest(const EarningsScriptRequest& request);
    void fitTextSize();

    std::shared_ptr<EarningsScriptViewModel> viewModel_;
    YDDesignSystem::ComponentTheme theme_;
    ui::ScrollView* scroll_ = nullptr;
    PelloraUI::PelloraLabel* length_;
    PelloraUI::PelloraLabel* titleLabel_;
    PelloraUI::PelloraLabel* script_;
    EarningsCityRow* cityRow_;
    PelloraUI::PelloraSymbolView* tipSymbol_;
    PelloraUI::PelloraLabel* tip_;
    ui::StackView* tipRow_ = nullptr;
    PelloraUI::PelloraButton* copyButton_;
    PelloraUI::PelloraButton* recordButton_;
    ui::StackView* buttons_ = nullptr;
    ui::StackView* column_ = nullptr;
    PelloraUI::PelloraToaster* toaster_;
};

} // namespace Pellora
