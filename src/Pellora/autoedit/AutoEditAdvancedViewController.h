#pragma once
// AutoEditAdvancedViewController: the auto-edit sheet's second page, where the shortest
// and longest time a spoken overlay stays on screen is set. It holds no values: it draws
// the auto-edit model's options and hands every step to the model, which clamps the
// pair, keeps it in the user defaults and uses it for every later auto edit.
//
//   auto* advanced = new AutoEditAdvancedViewController(model, theme);
//   sheet->pushViewController(advanced, true);   // the router does this
//
// Main thread only. Each step and the reset redraw at once from the model's new state.

#include "PelloraUI/controls/PelloraButton.h"
#include "PelloraUI/lists/PelloraGroupView.h"
#include "YDAutoEdits/models/AutoEditViewModel.h"
#include "design-system/YDDesignSystem/ComponentTheme.h"
#include "platform/ui/ViewController.h"

#include <QPointer>

#include <memory>

namespace Pellora {

class AutoEditAdvancedViewController : public ui::ViewController {
public:
    AutoEditAdvancedViewController(std::shared_ptr<YDAutoEdits::AutoEditViewModel> viewModel,
                                   YDDesignSystem::ComponentTheme theme);
    ~AutoEditAdvancedViewController() override;

    PelloraUI::PelloraGroupView* group() const { return group_; }
    PelloraUI::PelloraButton* reset() const { return reset_; }

    // Seconds as the locale writes them, with at most one fraction digit ("0.5", "5").
    static QString secondsNumber(double seconds);

protected:
    void viewDidLoad() override;

private:
    void redraw();
    void change(double shortest, double longest);

    std::shared_ptr<YDAutoEdits::AutoEditViewModel> viewModel_;
    YDDesignSystem::ComponentTheme theme_;
    QPointer<PelloraUI::PelloraGroupView> group_;
    QPointer<PelloraUI::PelloraButton> reset_;
    runtime::AnyCancellable themeSubscription_;
};

} // namespace Pellora
