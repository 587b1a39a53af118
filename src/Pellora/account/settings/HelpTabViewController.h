#pragma once
// HelpTabViewController: the Help tab: Send Feedback… (with a picture of the front window)
// and Contact Support…, a footnote, and the Legal group with the privacy policy and the
// terms of use, which open in the desktop's browser.
//
//   auto* tab = new HelpTabViewController(MacHelp{screens, windows}.actions(), theme);
//
// Main thread only.

#include "Pellora/account/LegalPage.h"
#include "Pellora/account/SettingsPageFrame.h"
#include "platform/ui/ViewController.h"

#include <functional>

namespace Pellora {

class HelpTabViewController : public ui::ViewController {
public:
    struct Actions {
        std::function<void(ui::ViewController* from)> sendFeedback;
        std::function<void(ui::ViewController* from)> contactSupport;
        std::function<void(ui::ViewController* from, LegalPage)> openLegalPage;
    };

    HelpTabViewController(Actions actions, YDDesignSystem::ComponentTheme theme);
    ~HelpTabViewController() override;

    ui::StackView* stack() const { return frame_.stack(); }

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    Actions actions_;
    YDDesignSystem::ComponentTheme theme_;
    SettingsPageFrame frame_;
    bool viewMade_ = false;
};

} // namespace Pellora
