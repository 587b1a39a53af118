/*
 * Builds a fresh page for a settings tab on each call and keeps none of them. The two account
 * pages get a new router, model and navigation controller apiece, while Updates and Help are
 * returned bare.
 */
#include "Pellora/account/settings/MacSettingsFactory.h"

#include "Pellora/account/AccountViewController.h"
#include "Pellora/account/SearchAndEditorViewController.h"
#include "Pellora/account/settings/UpdatesTabViewController.h"
#include "Pellora/facts/launch/LaunchFacts.h"
#include "PelloraUI/presentation/PelloraNavigationController.h"

#include <QCoreApplication>

namespace Pellora {

QString MacSettingsFactory::versionText(const QString& shortVersion, const QString& build)
{
    // Both values go in with one arg() call, so a percent sign in the first is not taken for a
    // placeholder. "1.4" and "212" give "Version 1.4 (212)".
    return QCoreApplication::translate("MacSettingsFactory", "Version %1 (%2)").arg(shortVersion, build);
}

QString MacSettingsFactory::currentVersionText()
{
    const auto text = [](const char* key) {
        // A setting that is missing or not a string becomes empty text, leaving its place in the
        // version line blank.
        const auto value = buildSetting(QString::fromLatin1(key));
        return value && value->typeId() == QMetaType::QString ? value->toString() : QString();
    };
    return versionText(text("CFBundleShortVersionString"), text("CFBundleVersion"));
}

ui::ViewController* MacSettingsFactory::makeTab(MacSettingsTab tab, const QString& accountId) const
{
    const Dependencies& deps = dependencies;
    const auto inNavigation = [&deps](ui::ViewController* page, const std::shared_ptr<SettingsRouter>& router) {
        auto* navigation = new PelloraUI::PelloraNavigationController(deps.theme, page, false, true);
        navigation->setNavigationBarHidden(true);
        // Filled in last: the model needs the router, the page the model and the navigation
        // controller the page, so the router has to exist before its navigation does.
        router->navigation = navigation;
        return navigation;
    };
    switch (tab) {
    case MacSettingsTab::account:
    case MacSettingsTab::searchAndEditor: {
        // Asked for once, so the router and the model work with the same services.
        const SettingsFactory::Dependencies settings = deps.settings();
        auto router =
            std::make_shared<SettingsRouter>(settings.account, settings.profiles, deps.theme, deps.settingsScreens());
        auto model = SettingsFactory{settings}.make(accountId, router);
        if (tab == MacSettingsTab::account)
            return inNavigation(new AccountViewController(model, deps.theme), router);
        return inNavigation(new SearchAndEditorViewController(model, deps.theme), router);
    }
    case MacSettingsTab::updates:
        return new UpdatesTabViewController(deps.updates, currentVersionText(), deps.theme);
    case MacSettingsTab::help:
        return new HelpTabViewController(deps.help, deps.theme);
    }
    // Reached only by a tab value without a case above; the caller then gets no page.
    return nullptr;
}

} // namespace Pellora
