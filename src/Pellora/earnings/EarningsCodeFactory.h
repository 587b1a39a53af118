#pragma once
// EarningsCodeFactory: builds the code claim for a creator without a code (the router,
// the model with an empty code, and the screen), from the main window's earnings section
// or Settings.
//
//   auto* claim = EarningsCodeFactory{screens.earningsCodeDependencies()}.make();
//
// Main thread only.

#include "Pellora/earnings/EarningsScreens.h"
#include "PelloraCore/account/AffiliateClient.h"
#include "design-system/YDDesignSystem/ComponentTheme.h"
#include "platform/ui/ViewController.h"

#include <memory>

namespace Pellora {

struct EarningsCodeFactory {
    struct Dependencies {
        std::shared_ptr<PelloraCore::AffiliateClientProtocol> affiliateClient;
        YDDesignSystem::ComponentTheme theme;
        // How the area's screens open one another.
        EarningsScreens screens;
    };

    ui::ViewController* make() const;

    Dependencies dependencies;
};

} // namespace Pellora
