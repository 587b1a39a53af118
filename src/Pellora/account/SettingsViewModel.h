#pragma once
// SettingsViewModel: the one model behind the Settings list, the account page and the
// "Search & Editor" page. Publishes one State and one-line notices (the failures a list
// shows as toasts); keeps the visual-search choice in step with the service through one
// write loop that always sends the newest choice; follows the notification permission
// (re-read each time the application becomes active) and the affiliate and
// visual-search gates; reads the affiliate summary behind the earnings entry at most
// once at a time. Every navigation goes through `router`.
//
//   auto model = SettingsFactory{deps}.make(accountId, router);   // made and started
//   model->setVisualSearchOnUpload(true);
//
// Main thread only. Tasks hold the model weakly and drop their answers once it is gone,
// except the write loop, which holds it until it ends. Nothing is cancelled.

#include "Pellora/account/AccountSignOut.h"
#include "Pellora/account/KeptVisualSearch.h"
#include "Pellora/account/SettingsRouting.h"
#include "Pellora/desktop/notifications/PelloraNotificationPermission.h"
#include "Pellora/basics/RemoteSetting.h"
#include "Pellora/facts/ReplaceClipsSetting.h"
#include "PelloraCore/account/AccountAPI.h"
#include "PelloraCore/account/AffiliateClient.h"
#include "foundation/YDLifecycle/YDLifecycle.h"
#include "platform/runtime/AnyCancellable.h"
#include "platform/runtime/Subject.h"

#include <memory>
#include <optional>

namespace Pellora {

class SettingsViewModel : public std::enable_shared_from_this<SettingsViewModel> {
public:
    using Notifications = PelloraNotificationPermission::Answer;

    struct State {
        QString accountId;
        QString version;
        bool showsEarnings = false;
        std::optional<PelloraCore::Affiliate> affiliate;
        bool isSigningOut = false;
        bool showsVisualSearch = false;
        std::optional<bool> visualSearchOnUpload;
        bool showsReplaceClips = false;
        bool replacesClips = true;
        std::optional<Notifications> notifications;
        bool operator==(const State&) const = default;
    };

    struct Dependencies {
        std::shared_ptr<PelloraCore::AccountAPIProtocol> account;
        std::shared_ptr<PelloraCore::AffiliateClientProtocol> affiliateClient;
        RemoteSetting<bool> affiliateProgram;
        RemoteSetting<bool> visualSearch;
        std::shared_ptr<ReplaceClipsSetting> replaceClips;
        std::shared_ptr<KeptVisualSearch> keptVisualSearch;
        AccountSignOut accountSignOut;
        std::shared_ptr<PelloraNotificationPermission> notifications;
        std::shared_ptr<YDLifecycle::AppLifecyclePublisherProtocol> lifecycle;
        std::shared_ptr<SettingsRouting> router;
    };

    struct Private {};
    SettingsViewModel(Private, State initial, Dependencies dependencies);
    static std::shared_ptr<SettingsViewModel> create(State initial, Dependencies dependencies);

    State state() const { return state_.value(); }
    runtime::Publisher<State> statePublisher() const { return state_.publisher(); }
    runtime::Publisher<QString> notices() const { return notices_.publisher(); }
    const std::shared_ptr<SettingsRouting>& router() const { return dependencies_.router; }
    ReplaceClipsSetting& replaceClips() const { return *dependencies_.replaceClips; }

    // Once, by the factory.
    void start();

    void openAccount();
    void openSearchAndEditor();
    void openSupport();
    void openEarnings();
    void openNotifications();
    void confirmSignOut();
    void signOut();
    void confirmDeleteAccount();
    void setVisualSearchOnUpload(bool on);
    // The "Search & Editor" page's own write, after it stored the setting.
    void setReplacesClips(bool on);

private:
    void update(const std::function<void(State&)>& change);
    void readNotifications();
    void loadAffiliate();
    void refreshVisualSearch();
    static runtime::Task<void> writeLoop(std::shared_ptr<SettingsViewModel> self);

    Dependencies dependencies_;
    runtime::CurrentValueSubject<State> state_;
    runtime::PassthroughSubject<QString> notices_;
    std::vector<runtime::AnyCancellable> gateSubscriptions_;
    runtime::AnyCancellable lifecycleSubscription_;
    runtime::AnyCancellable decisionSubscription_;
    bool changedVisualSearch_ = false;
    bool writing_ = false;
    bool openingEarnings_ = false;
};

} // namespace Pellora
