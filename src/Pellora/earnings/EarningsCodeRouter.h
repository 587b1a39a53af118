#pragma once
// EarningsCodeRouter: the code claim's router. After a claim it builds the earnings
// screen and puts it where the code claim stands in its navigation stack, every other
// entry kept in order. Holds its screen weakly; nothing happens without the screen or its
// navigation controller.
//
//   auto router = std::make_shared<EarningsCodeRouter>(screens);
//   router->setScreen(claim);
//   router->showEarnings(affiliate);
//
// Main thread only.

#include "Pellora/earnings/EarningsCodeRouting.h"
#include "Pellora/earnings/EarningsScreens.h"
#include "platform/ui/ViewController.h"

#include <QPointer>

namespace Pellora {

class EarningsCodeRouter final : public EarningsCodeRouting {
public:
    explicit EarningsCodeRouter(EarningsScreens screens);

    void showEarnings(const PelloraCore::Affiliate& affiliate) override;

    ui::ViewController* screen() const { return screen_; }
    void setScreen(ui::ViewController* screen) { screen_ = screen; }

    const EarningsScreens screens;

private:
    QPointer<ui::ViewController> screen_;
};

} // namespace Pellora
