#pragma once
// MacUpdateRequiredViewController: what covers a window while the service requires an
// update: the word mark, "Time to update Tovo AI.", why, and one button (update through
// the updater, or the download page when none runs), centred, scrolling when the window
// is too short.
//
//   auto* cover = new MacUpdateRequiredViewController(theme, title, [] { updates->checkForUpdates(); });
//
// Main thread only.

#include "design-system/YDDesignSystem/ComponentTheme.h"
#include "platform/ui/ViewController.h"

#include <functional>

namespace PelloraUI {
class PelloraButton;
}

namespace Pellora {

struct UpdateRequiredStyle {
    double spacing = 16;
    double afterMark = 24;
    double afterDetail = 32;
    double side = 32;
    double maximumWidth = 440;
    double vertical = 32;
};

class MacUpdateRequiredViewController : public ui::ViewController {
public:
    MacUpdateRequiredViewController(YDDesignSystem::ComponentTheme theme, QString buttonTitle, std::function<void()> action);

    PelloraUI::PelloraButton* button() const { return button_; }

protected:
    void viewDidLoad() override;

private:
    YDDesignSystem::ComponentTheme theme_;
    QString buttonTitle_;
    std::function<void()> action_;
    UpdateRequiredStyle style_;
    PelloraUI::PelloraButton* button_ = nullptr;
};

} // namespace Pellora
