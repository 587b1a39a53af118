#pragma once
// AccountViewController: the account page. How the user is signed in, the account id
// support finds the account by (its first eight characters, upper-cased, with a button
// that copies the whole id as stored), Sign Out (asks first; "Signing Out…" and no input
// to the whole navigation while it runs) and Delete Account (asks, then the deletion
// sheet). The Account tab of the Settings window and a page of the Settings list.
//
//   auto* page = new AccountViewController(model, theme);
//
// Main thread only. Draws the model's distinct states; keeps no state besides its views.

#include "Pellora/account/SettingsPageFrame.h"
#include "Pellora/account/SettingsViewModel.h"
#include "PelloraUI/sheets/PelloraToast.h"
#include "platform/ui/ViewController.h"

#include <memory>

namespace PelloraUI {
class PelloraGroupView;
}

namespace Pellora {

class AccountViewController : public ui::ViewController {
public:
    AccountViewController(std::shared_ptr<SettingsViewModel> viewModel, YDDesignSystem::ComponentTheme theme);
    ~AccountViewController() override;

    // The id as the row shows it: its first eight characters, upper-cased.
    static QString shownId(const QString& accountId);

    PelloraUI::PelloraGroupView* accountGroup() const { return accountGroup_; }
    // The Settings list's Notifications row: this desktop's one way to it.
    PelloraUI::PelloraGroupView* notificationsGroup() const { return notificationsGroup_; }
    PelloraUI::PelloraGroupView* signOutGroup() const { return signOutGroup_; }
    PelloraUI::PelloraGroupView* deleteGroup() const { return deleteGroup_; }
    PelloraUI::PelloraToaster& toaster() { return toaster_; }

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    void render(const SettingsViewModel::State& state);
    void copyAccountId();

    std::shared_ptr<SettingsViewModel> viewModel_;
    YDDesignSystem::ComponentTheme theme_;
    SettingsPageFrame frame_;
    PelloraUI::PelloraGroupView* accountGroup_;
    PelloraUI::PelloraGroupView* notificationsGroup_;
    PelloraUI::PelloraGroupView* signOutGroup_;
    PelloraUI::PelloraGroupView* deleteGroup_;
    PelloraUI::PelloraToaster toaster_;
    bool viewMade_ = false;
};

} // namespace Pellora
