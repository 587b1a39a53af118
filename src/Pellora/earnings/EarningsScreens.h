#pragma once
// EarningsScreens: how the earnings screens open one another. Each screen of the area is
// made with its dependencies filled from the composition root at the moment of the route,
// and the theme is read then too; the screens hub fills the record
// (AppScreens::earningsScreens) and every router of one earnings stack holds a copy.
//
//   navigation->pushViewController(screens.history(affiliate), true);
//
// Main thread only. An empty record opens nothing: routes with a missing screen do nothing.

#include "PelloraCore/account/AffiliateClient.h"
#include "design-system/YDDesignSystem/ComponentTheme.h"

#include <QString>

#include <functional>
#include <memory>

namespace ui {
class ViewController;
}

namespace Pellora {

class EarningsPromoCity;
class EarningsRecordedScripts;

struct EarningsScreens {
    // The earnings screen of an affiliate with a code (EarningsFactory).
    std::function<ui::ViewController*(const PelloraCore::Affiliate&)> earnings;
    // The history of earnings and payouts (EarningsHistoryFactory).
    std::function<ui::ViewController*(const PelloraCore::Affiliate&)> history;
    // The QR card sheet (EarningsQRSheetFactory).
    std::function<ui::ViewController*(const PelloraCore::Affiliate&)> qrSheet;
    // One promo script over the stack's city and recorded scripts (EarningsScriptFactory).
    std::function<ui::ViewController*(const QString& scriptId, const PelloraCore::Affiliate&,
                                      std::shared_ptr<EarningsPromoCity>, std::shared_ptr<EarningsRecordedScripts>)>
        script;
    // The application's theme as it is now.
    std::function<YDDesignSystem::ComponentTheme()> theme;
};

} // namespace Pellora
