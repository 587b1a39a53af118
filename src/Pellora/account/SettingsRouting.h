#pragma once
// SettingsRouting: every way out of the settings screens. SettingsRouter performs them
// over a navigation controller; the settings model and its pages call them.
//
// Main thread only.

#include "Pellora/account/LegalPage.h"
#include "PelloraCore/account/AffiliateClient.h"

#include <functional>
#include <memory>

namespace Pellora {

class SettingsViewModel;

class SettingsRouting {
public:
    virtual ~SettingsRouting() = default;
    virtual void openAccount(std::shared_ptr<SettingsViewModel> model) = 0;
    virtual void openSearchAndEditor(std::shared_ptr<SettingsViewModel> model) = 0;
    virtual void openYourInfo() = 0;
    virtual void openSupport() = 0;
    virtual void openEarnings(PelloraCore::Affiliate affiliate) = 0;
    virtual void openEarningsCode() = 0;
    virtual void openLegal(LegalPage page) = 0;
    virtual void openNotificationSettings() = 0;
    // The sign-out confirmation; `confirmed` runs only when the user confirms.
    virtual void confirmSignOut(std::function<void()> confirmed) = 0;
    // The deletion confirmation; on confirm the deletion sheet opens.
    virtual void confirmDeleteAccount() = 0;
    virtual void close() = 0;
};

} // namespace Pellora
