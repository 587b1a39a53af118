#pragma once
// DeleteAccountFactory: the account deletion sheet, ready to present: its router, the
// model (started: the unpaid-earnings read follows the affiliate gate) and the screen in
// a navigation controller made a page sheet at the large detent with a grabber.
//
//   settings->present(DeleteAccountFactory{dependencies}.make(), true);
//
// Main thread only. The sheet owns the screen, the screen the model, the model the
// router, which holds the sheet weakly.

#include "DAVuvuvoziz/AccountForgetting.h"
#include "Pellora/account/asked-deletion/AskedDeletion.h"
#include "PelloraCore/account/AccountAPI.h"
#include "PelloraCore/account/AffiliateClient.h"
#include "PelloraCore/account/AppleAuthorizing.h"
#include "PelloraCore/session/SessionClient.h"
#include "design-system/YDDesignSystem/ComponentTheme.h"
#include "foundation/YDRemoteConfigInterface/YDRemoteConfigInterface.h"

#include <memory>

namespace ui {
class ViewController;
}

namespace Pellora {

class DeleteAccountRouting;
class DeleteAccountViewModel;

struct DeleteAccountFactory {
    struct Dependencies {
        std::shared_ptr<PelloraCore::AppleAuthorizing> apple;
        std::shared_ptr<PelloraCore::AccountAPIProtocol> account;
        std::shared_ptr<PelloraCore::AffiliateClientProtocol> affiliateClient;
        std::shared_ptr<YDRemoteConfigInterface::RemoteConfigClientProtocol> remoteConfig;
        std::shared_ptr<PelloraCore::SessionClientProtocol> session;
        std::shared_ptr<DAVuvuvoziz::AccountForgetting> forgetting;
        // The deletion asked until it is seen through, the composition root's one.
        std::shared_ptr<AskedDeletion> asked;
        YDDesignSystem::ComponentTheme theme;
    };

    Dependencies dependencies;

    ui::ViewController* make() const;
    // The sheet's model alone, started, its closing going to `router`.
    std::shared_ptr<DeleteAccountViewModel> model(std::shared_ptr<DeleteAccountRouting> router) const;
};

} // namespace Pellora
