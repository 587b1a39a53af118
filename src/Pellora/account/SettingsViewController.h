#pragma once
// SettingsViewController: the Settings list of the bar chrome: the account row, the main
// group (the earnings entry while the affiliate gate is on, Your Info, Search & Editor,
// Notifications with "On" or "Off" once read), Help with Contact Support, Legal with the
// two pages, and the version footnote. "Done" closes the sheet; the model's notices
// show as error toasts over the navigation controller.
//
//   auto* list = new SettingsViewController(model, theme);
//
// Main thread only.

#include "Pellora/account/SettingsPageFrame.h"
#include "Pellora/account/SettingsViewModel.h"
#include "PelloraUI/rows/PelloraRow.h"
#include "PelloraUI/sheets/PelloraToast.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>
#include <optional>

namespace PelloraUI {
class PelloraFootnote;
class PelloraGroupView;
}

namespace Pellora {

class SettingsViewController : public ui::ViewController {
public:
    SettingsViewController(std::shared_ptr<SettingsViewModel> viewModel, YDDesignSystem::ComponentTheme theme);
    ~SettingsViewController() override;

    // The Notifications row: "On" or "Off" with a chevron once read (undecided reads
    // "Off"), a plain chevron before; the Account tab of the Settings window shows it too.
    static PelloraUI::PelloraRow notificationsRow(const std::optional<SettingsViewModel::Notifications>& answer,
                                                  std::function<void()> tapped);

    const std::shared_ptr<SettingsViewModel>& viewModel() const { return viewModel_; }
    PelloraUI::PelloraGroupView* mainGroup() const { return mainGroup_; }
    PelloraUI::PelloraFootnote* version() const { return version_; }
    PelloraUI::PelloraToaster& toaster() { return toaster_; }

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    void render(const SettingsViewModel::State& state);

    std::shared_ptr<SettingsViewModel> viewModel_;
    YDDesignSystem::ComponentTheme theme_;
    SettingsPageFrame frame_;
    PelloraUI::PelloraGroupView* mainGroup_;
    PelloraUI::PelloraFootnote* version_ = nullptr;
    PelloraUI::PelloraToaster toaster_;
    std::shared_ptr<ui::BarButtonItem> done_;
    bool viewMade_ = false;
};

} // namespace Pellora
