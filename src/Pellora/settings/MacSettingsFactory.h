#pragma once
// MacSettingsFactory: the page under each tab of the Settings window, for the account
// the window was built for: the account and "Search & Editor" pages, each with a settings
// model and router of its own inside a navigation controller without a bar (so what the
// router pushes or presents stays in the tab), the Updates tab and the Help tab.
//
//   MacSettingsFactory factory{{.updates = updates, .windows = windows, .theme = theme, .screens = screens}};
//   auto* page = factory.makeTab(MacSettingsTab::account, accountId);
//
// Main thread only.

#include "Pellora/desktop/SoftwareUpdates.h"
#include "Pellora/desktop/MacSettingsTab.h"
#include "Pellora/hub/ScreensHub.h"

#include <memory>

namespace Pellora {

class MacWindows;

struct MacSettingsFactory {
    struct Dependencies {
        std::shared_ptr<MacUpdating> updates;
        std::shared_ptr<MacWindows> windows;
        YDDesignSystem::ComponentTheme theme;
        AppScreens screens;
    };

    Dependencies dependencies;

    ui::ViewController* makeTab(MacSettingsTab tab, const QString& accountId) const;

    // "Version " + short version + " (" + build + ")".
    static QString versionText(const QString& shortVersion, const QString& build);
    // The running build's, from its build settings.
    static QString currentVersionText();
};

} // namespace Pellora
