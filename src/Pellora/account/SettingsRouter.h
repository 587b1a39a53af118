#pragma once
// SettingsRouter: performs the settings navigation over the navigation controller that
// shows the settings screens. Pushes and presentations are animated and go over
// `navigation`; while it is gone every operation but openNotificationSettings does
// nothing. The screens it cannot make itself (support, deletion, earnings, web pages)
// come from `screens`, which the screens hub fills from the composition root.
//
//   auto router = std::make_shared<SettingsRouter>(account, profiles, theme, screens);
//   router->navigation = navigationController;
//
// Main thread only.

#include "Pellora/account/SettingsRouting.h"
#include "Pellora/desktop/notifications/PelloraNotificationPermission.h"
#include "PelloraCore/account/AccountAPI.h"
#include "PelloraCore/account/ScriptProfileSaving.h"
#include "design-system/YDDesignSystem/ComponentTheme.h"
#include "platform/ui/containers/NavigationController.h"

#include <QPointer>
#include <QUrl>

#include <functional>
#include <memory>

namespace Pellora {

class SettingsRouter final : public SettingsRouting, public std::enable_shared_from_this<SettingsRouter> {
public:
    struct Screens {
        std::function<ui::ViewController*()> support;
        std::function<ui::ViewController*()> deleteAccount;
        // None while the earnings screens are not part of this build.
        std::function<ui::ViewController*(PelloraCore::Affiliate)> earnings;
        std::function<ui::ViewController*()> earningsCode;
        // Opens a web page in the desktop's browser.
        std::function<void(QUrl)> openURL;
        QString webDomain;
        // The application's own notification decision, which the Notifications row turns.
        std::shared_ptr<PelloraNotificationPermission> notifications;
        // An open editor holds unsaved changes, which a deletion takes with the account.
        std::function<bool()> editorsHoldUnsavedChanges;
    };

    SettingsRouter(std::shared_ptr<PelloraCore::AccountAPIProtocol> account,
                   std::shared_ptr<PelloraCore::ScriptProfileSaving> profiles, YDDesignSystem::ComponentTheme theme,
                   Screens screens);

    void openAccount(std::shared_ptr<SettingsViewModel> model) override;
    void openSearchAndEditor(std::shared_ptr<SettingsViewModel> model) override;
    void openYourInfo() override;
    void openSupport() override;
    void openEarnings(PelloraCore::Affiliate affiliate) override;
    void openEarningsCode() override;
    void openLegal(LegalPage page) override;
    // This desktop keeps no notification settings of its own for the application: the
    // application's own decision is them, so this turns notifications off when they are
    // on and asks for them again when they are off.
    void openNotificationSettings() override;
    void confirmSignOut(std::function<void()> confirmed) override;
    void confirmDeleteAccount() override;
    void openDeleteAccount();
    void close() override;

    QPointer<ui::NavigationController> navigation;
    // Without `navigation`, the navigation controller that holds this screen (a list the
    // container wraps in its own sheet).
    QPointer<ui::ViewController> root;

private:
    ui::NavigationController* current() const;
    void push(ui::ViewController* screen);
    void present(ui::ViewController* screen);

    std::shared_ptr<PelloraCore::AccountAPIProtocol> account_;
    std::shared_ptr<PelloraCore::ScriptProfileSaving> profiles_;
    YDDesignSystem::ComponentTheme theme_;
    Screens screens_;
};

} // namespace Pellora
