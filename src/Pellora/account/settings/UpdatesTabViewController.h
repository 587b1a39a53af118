#pragma once
// UpdatesTabViewController: the Updates tab. While the updater runs: the automatic-check
// switch and the version with "Check Now"; otherwise the version alone. Read afresh each
// time the tab comes on screen and after the switch is turned.
//
//   auto* tab = new UpdatesTabViewController(updates, MacSettingsFactory::versionText("2.3", "418"), theme);
//
// Main thread only.

#include "Pellora/account/SettingsPageFrame.h"
#include "Pellora/desktop/windows/SoftwareUpdates.h"
#include "platform/ui/ViewController.h"

#include <memory>

namespace PelloraUI {
class PelloraGroupView;
}

namespace Pellora {

// The layout of the Updates and Help tabs: 24 below the top, 40 in from each side.
inline constexpr SettingsPageStyle settingsTabStyle{.top = 24, .bottom = 24, .side = 40, .spacing = 12};

class UpdatesTabViewController : public ui::ViewController {
public:
    UpdatesTabViewController(std::shared_ptr<MacUpdating> updates, QString version, YDDesignSystem::ComponentTheme theme);
    ~UpdatesTabViewController() override;

    PelloraUI::PelloraGroupView* group() const { return group_; }
    void refreshRows();

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    std::shared_ptr<MacUpdating> updates_;
    QString version_;
    YDDesignSystem::ComponentTheme theme_;
    SettingsPageFrame frame_;
    PelloraUI::PelloraGroupView* group_;
    bool viewMade_ = false;
};

} // namespace Pellora
