#pragma once
// Closes the move-takes sheet, and after a finished move closes it and then hands the
// move to whoever opened it.
//
//   auto router = std::make_shared<MoveToProjectRouter>([](MovedTakes moved) { ... });
//   router->controller = navigation;   // the presented sheet, held weakly
//
// Main thread only.

#include "Pellora/project/MoveToProjectViewModel.h"
#include "platform/ui/ViewController.h"

#include <QPointer>

namespace Pellora {

class MoveToProjectRouter final : public MoveToProjectRouting {
public:
    explicit MoveToProjectRouter(std::function<void(MovedTakes)> moved);

    void close() override;
    // The opener hears of the move once the sheet is down, or at once when it is gone already.
    void finish(MovedTakes moved) override;

    QPointer<ui::ViewController> controller;

private:
    std::function<void(MovedTakes)> moved_;
};

} // namespace Pellora
