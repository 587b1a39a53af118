#pragma once
// What the signed-in main window is made of in this application: the shell's
// dependencies from the composition root, and the screens of sections whose own screens
// come later (the library screen, earnings) as a titled state view that says so.
//
//   auto shell = MacShellFactory{macShellDependencies(services, reads)}.make(accountId);
//
// Main thread only.

#include "Pellora/hub/AppServices.h"
#include "Pellora/hub/ScreensHub.h"
#include "Pellora/desktop/windows/DesktopToolbarOwning.h"
#include "Pellora/windows/MacShellController.h"
#include "PelloraUI/mascot/PelloraStateView.h"

#include <memory>

namespace Pellora {

// `editors` opens an edit's editor window; none: editing opens nothing (logged).
MacShellFactory::Dependencies macShellDependencies(const std::shared_ptr<AppServices>& services, SignedInReads reads,
                                                   std::shared_ptr<EditorPresenting> editors = nullptr);

// A section's screen that says it comes in a later version, under its desktop toolbar.
class SectionLaterScreen final : public ui::ViewController, public DesktopToolbarOwning {
public:
    SectionLaterScreen(YDDesignSystem::ComponentTheme theme, QString identifier, QString title, QString message);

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
