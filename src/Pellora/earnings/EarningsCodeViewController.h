#pragma once
// EarningsCodeViewController: where a creator without a code picks one. A short
// explanation, the code field in a card, a rules line that a refusal replaces, and the
// claim button pinned under the column. Every edit of the field keeps the code's normal
// form: text already in it goes in as typed; anything else goes in normalised, cut to the
// room left, or not at all. Return claims, as the button does. Refusals play the error
// haptic and are announced the first time the problem line shows; other failures are
// error toasts.
//
//   auto* claim = new EarningsCodeViewController(model, theme, PelloraUI::PelloraHaptics::shared());
//
// Main thread only. The screen owns its model; every closure holds the screen weakly.

#include "Pellora/earnings/EarningsCodeViewModel.h"
#include "PelloraUI/controls/PelloraButton.h"
#include "PelloraUI/controls/PelloraLabel.h"
#include "PelloraUI/controls/PelloraTextField.h"
#include "PelloraUI/haptics/PelloraHaptics.h"
#include "PelloraUI/sheets/PelloraToast.h"
#include "design-system/YDDesignSystem/ComponentTheme.h"
#include "platform/ui/TextRange.h"
#include "platform/ui/ViewController.h"

#include <QPointer>

#include <memory>

namespace Pellora {

class EarningsCodeViewController final : public ui::ViewController {
public:
    EarningsCodeViewController(std::shared_ptr<EarningsCodeViewModel> viewModel, YDDesignSystem::ComponentTheme theme,
                               PelloraUI::PelloraHaptics& haptics);
    ~EarningsCodeViewController() override;

    const std::shared_ptr<EarningsCodeViewModel>& viewModel() const { return viewModel_; }
    PelloraUI::PelloraTextField* field() const { return field_; }
    PelloraUI::PelloraLabel* rules() const { return rules_; }
    PelloraUI::PelloraLabel* problem() const { return problem_; }
    PelloraUI::PelloraButton* claimButton();
    PelloraUI::PelloraToaster* toaster() const { return toaster_.get(); }

    // "ABC isn’t available. Try another." or the invalid line.
    static QString problemText(const EarningsCodeViewModel::Problem& problem);

    void render(const EarningsCodeViewModel::State& state);

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

private:
    void showNotice(const QString& text);
    void codeEdited();
    bool shouldChange(const QString& text, ui::TextRange range, const QString& replacement);

    std::shared_ptr<EarningsCodeViewModel> viewModel_;
    YDDesignSystem::ComponentTheme theme_;
    PelloraUI::PelloraHaptics& haptics_;
    QPointer<PelloraUI::PelloraTextField> field_;
    QPointer<PelloraUI::PelloraLabel> rules_;
    QPointer<PelloraUI::PelloraLabel> problem_;
    QPointer<PelloraUI::PelloraButton> claimButton_;
    std::unique_ptr<PelloraUI::PelloraToaster> toaster_;
};

} // namespace Pellora
