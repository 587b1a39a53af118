#pragma once
// DeleteAccountFactory: the account deletion sheet, ready to present: its router, the
// model (started: the unpaid-earnings read follows the affiliate gate) and the screen in
// a navigation controller made a page sheet at the large detent with a grabber.
//
//   settings->present(DeleteAccountFactory{dependencies}.make(), true);
//
// Main thread only. The sheet owns the screen, the screen the model, the model the
// router, which holds the sheet weakly.

#include "Pellora/synced/AccountLibraryErasing.h"
#include "PelloraCore/AccountAPI.h"
#include "PelloraCore/AffiliateClient.h"
#include "PelloraCore/AppleAuthorizing.h"
#include "PelloraCore/KeptOriginalsProtocol.h"
#include "PelloraCore/SessionClient.h"
#include "design-system/YDDesignSystem/ComponentTheme.h"
#include "foundation/YDRemoteConfigInterface/YDRemoteConfigInterface.h"
#include "platform/defaults/Defaults.h"

#include <memory>

namespace ui {
class ViewController;
}

namespace Pellora {

struct DeleteAccountFactory {
    struct Dependencies {
        std::shared_ptr<PelloraCore::AppleAuthorizing> apple;
        std::shared_ptr<PelloraCore::AccountAPIProtocol> account;
        std::shared_ptr<PelloraCore::AffiliateClientProtocol> affiliateClient;
        std::shared_ptr<YDRemoteConfigInterface::RemoteConfigClientProtocol> remoteConfig;
        std::shared_ptr<PelloraCore::SessionClientProtocol> session;
        std::shared_ptr<PelloraCore::KeptOriginalsProtocol> keptOriginals;
        std::shared_ptr<AccountLibraryErasing> library;
        // The standard defaults, where an asked deletion is kept until seen through.
        std::shared_ptr<defaults::Store> defaults;
        YDDesignSystem::ComponentTheme theme;
    };

    Dependencies dependencies;

    ui::ViewController* make() const;
};

} // namespace Pellora
