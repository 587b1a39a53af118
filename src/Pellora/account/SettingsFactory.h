#pragma once
// SettingsFactory: the only way to make a started settings model, and what the Settings
// window asks of the settings: whether its "Search & Editor" tab has rows. The screens
// hub fills the Dependencies from the composition root.
//
//   auto router = std::make_shared<SettingsRouter>(deps.account, deps.profiles, deps.theme, screens);
//   auto model = SettingsFactory{deps}.make(accountId, router);
//
// Main thread only.

#include "Pellora/account/SettingsViewModel.h"
#include "PelloraCore/account/ScriptProfileSaving.h"
#include "PelloraCore/session/SessionClient.h"
#include "design-system/YDDesignSystem/ComponentTheme.h"
#include "foundation/YDRemoteConfigInterface/YDRemoteConfigInterface.h"

#include <functional>
#include <memory>
#include <optional>

namespace Pellora {

struct SettingsFactory {
    struct Dependencies {
        std::shared_ptr<PelloraCore::AccountAPIProtocol> account;
        std::shared_ptr<PelloraCore::ScriptProfileSaving> profiles;
        std::shared_ptr<PelloraCore::AffiliateClientProtocol> affiliateClient;
        std::shared_ptr<YDRemoteConfigInterface::RemoteConfigClientProtocol> remoteConfig;
        std::shared_ptr<defaults::Store> defaults;
        std::shared_ptr<PelloraCore::SessionClientProtocol> session;
        std::shared_ptr<PelloraNotificationPermission> notifications;
        std::shared_ptr<YDLifecycle::AppLifecyclePublisherProtocol> lifecycle;
        YDDesignSystem::ComponentTheme theme;
        // Whether this platform films new takes (this desktop does, with its camera
        // screen): the replace-clips choice and the "Search & Editor" tab's constant rows
        // follow it.
        bool films = false;
        // The build setting reader the version text comes from.
        std::function<std::optional<QVariant>(const QString&)> buildSetting;
        // What signing out asks first: the open editors' own close (AccountSignOut).
        std::function<void(std::function<void()> go, std::function<void()> stay)> closeEditors;
    };

    Dependencies dependencies;

    std::shared_ptr<SettingsViewModel> make(const QString& accountId, std::shared_ptr<SettingsRouting> router) const;

    // On while the page has something to show: always when the platform films, else
    // while the visual-search gate is on.
    RemoteSetting<bool> searchAndEditorHasRows() const;

    // "Tovo AI " + short version + " (" + build + ")"; a missing or non-text value
    // contributes nothing.
    static QString appVersion(const std::function<std::optional<QVariant>(const QString&)>& buildSetting);
};

} // namespace Pellora
