#pragma once
// A section's screen that says the section comes in a later version (earnings, where this
// build has no screen of its own): a titled state view under the section's desktop
// toolbar, in the theme's background.
//
//   auto* screen = new LaterScreen(theme, "earnings.later", "Earnings",
//                                  "Earnings come to this window in a later version of this app.");
//
// Main thread only.

#include "Pellora/desktop/windows/DesktopToolbarOwning.h"
#include "PelloraUI/mascot/PelloraStateView.h"
#include "design-system/YDDesignSystem/ComponentTheme.h"
#include "platform/ui/ViewController.h"

namespace Pellora {

class LaterScreen final : public ui::ViewController, public DesktopToolbarOwning {
public:
    // `identifier` names the screen's view (its accessibility identifier).
    LaterScreen(YDDesignSystem::ComponentTheme theme, QString identifier, QString title, QString message);

    PelloraUI::PelloraDesktopToolbar* desktopToolbar() override;
    PelloraUI::PelloraStateView* status() const { return status_; }

protected:
    void viewDidLoad() override;

private:
    YDDesignSystem::ComponentTheme theme_;
    QString identifier_;
    QString title_;
    QString message_;
    PelloraUI::PelloraDesktopToolbar* toolbar_ = nullptr;
    PelloraUI::PelloraStateView* status_ = nullptr;
};

} // namespace Pellora
