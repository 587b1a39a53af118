#pragma once
// YourInfoViewController: the "Your Info" page: Age and Gender rows whose values open a
// menu of the offered choices (the current one marked with a check), a footnote that
// picks save as they are made, a state view while the traits load or after they failed
// ("Try Again" reads again), and error toasts for failed saves.
//
//   auto* page = new YourInfoViewController(model, theme);
//
// Main thread only.

#include "Pellora/account/SettingsPageFrame.h"
#include "Pellora/account/YourInfoViewModel.h"
#include "PelloraUI/controls/PelloraIconButton.h"
#include "PelloraUI/sheets/PelloraToast.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <vector>

namespace PelloraUI {
class PelloraFootnote;
class PelloraGroupView;
class PelloraStateView;
}

namespace Pellora {

class YourInfoViewController : public ui::ViewController {
public:
    YourInfoViewController(std::shared_ptr<YourInfoViewModel> viewModel, YDDesignSystem::ComponentTheme theme);
    ~YourInfoViewController() override;

    // The texts a profile's values are shown with ("Not set" for none).
    static QString ageText(const PelloraCore::CreatorProfile& profile);
    static QString genderText(const PelloraCore::CreatorProfile& profile);
    // The offered choices in order; the profile's own marked with a check.
    std::vector<PelloraUI::PelloraMenuItem> ageMenu(const PelloraCore::CreatorProfile& profile);
    std::vector<PelloraUI::PelloraMenuItem> genderMenu(const PelloraCore::CreatorProfile& profile);

    PelloraUI::PelloraGroupView* group() const { return group_; }
    PelloraUI::PelloraStateView* stateView() const { return stateView_; }
    PelloraUI::PelloraToaster& toaster() { return toaster_; }

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    void render(const YourInfoViewModel::State& state);

    std::shared_ptr<YourInfoViewModel> viewModel_;
    YDDesignSystem::ComponentTheme theme_;
    SettingsPageFrame frame_;
    PelloraUI::PelloraGroupView* group_;
    PelloraUI::PelloraFootnote* footnote_;
    PelloraUI::PelloraStateView* stateView_;
    PelloraUI::PelloraToaster toaster_;
    bool viewMade_ = false;
};

} // namespace Pellora
