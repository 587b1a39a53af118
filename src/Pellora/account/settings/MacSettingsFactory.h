#pragma once
// MacSettingsFactory: the page under each tab of the Settings window, for the account
// the window was built for: the account and "Search & Editor" pages, each with a settings
// model and router of its own inside a navigation controller without a bar (so what the
// router pushes or presents stays in the tab), the Updates tab and the Help tab. What the
// pages need of the composition root comes with the record, filled by the window's scene.
//
//   MacSettingsFactory factory{{.updates = updates, .theme = theme, .settings = settings,
//                               .settingsScreens = screens, .help = help}};
//   auto* page = factory.makeTab(MacSettingsTab::account, accountId);
//
// Main thread only.

#include "Pellora/account/SettingsFactory.h"
#include "Pellora/account/SettingsRouter.h"
#include "Pellora/desktop/windows/SoftwareUpdates.h"
#include "Pellora/desktop/windows/MacSettingsTab.h"
#include "Pellora/account/settings/HelpTabViewController.h"

#include <functional>
#include <memory>

namespace Pellora {

struct MacSettingsFactory {
    struct Dependencies {
        std::shared_ptr<MacUpdating> updates;
        YDDesignSystem::ComponentTheme theme;
        // The account pages' services and the screens their router opens, asked for each
        // time a page is made.
        std::function<SettingsFactory::Dependencies()> settings;
        std::function<SettingsRouter::Screens()> settingsScreens;
        // What the Help tab's rows do.
        HelpTabViewController::Actions help;
    };

    Dependencies dependencies;

    ui::ViewController* makeTab(MacSettingsTab tab, const QString& accountId) const;

    // "Version " + short version + " (" + build + ")".
    static QString versionText(const QString& shortVersion, const QString& build);
    // The running build's, from its build settings.
    static QString currentVersionText();
};

} // namespace Pellora
