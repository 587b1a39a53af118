#pragma once
// EarningsRouter: the routes out of the earnings screens. One router per screen that
// routes, each over the same screens, city store and recorded-scripts store, so every
// screen of one earnings stack shares one city and one set of recorded scripts. It holds
// its screen weakly: a route from a screen that has gone does nothing, and a pushing route
// also needs the screen's navigation controller. Each screen opened is filled from the
// composition root, and the theme read, at the moment of the route (EarningsScreens).
//
//   auto router = std::make_shared<EarningsRouter>(screens, city, recorded);
//   router->setScreen(screen);
//   router->showHistory(affiliate);   // pushes the history on its holding tab
//
// Main thread only.

#include "Pellora/earnings/EarningsScreens.h"
#include "Pellora/earnings/model/EarningsPromoCity.h"
#include "Pellora/earnings/model/EarningsRecordedScripts.h"
#include "Pellora/earnings/model/EarningsRouting.h"
#include "platform/ui/ViewController.h"

#include <QPointer>

#include <memory>

namespace Pellora {

class EarningsRouter final : public EarningsRouting {
public:
    EarningsRouter(EarningsScreens screens, std::shared_ptr<EarningsPromoCity> cityStore,
                   std::shared_ptr<EarningsRecordedScripts> recordedScripts);

    void showHistory(const PelloraCore::Affiliate& affiliate) override;
    void showQRCard(const PelloraCore::Affiliate& affiliate) override;
    void showScripts(const PelloraCore::Affiliate& affiliate) override;
    void showScript(const QString& scriptId, const PelloraCore::Affiliate& affiliate) override;
    // Asks the takes source to film from the screen (on this computer it only logs).
    void record() override;

    ui::ViewController* screen() const { return screen_; }
    void setScreen(ui::ViewController* screen) { screen_ = screen; }

    const EarningsScreens screens;
    const std::shared_ptr<EarningsPromoCity> cityStore;
    const std::shared_ptr<EarningsRecordedScripts> recordedScripts;

private:
    QPointer<ui::ViewController> screen_;
};

} // namespace Pellora
