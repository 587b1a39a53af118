#pragma once
// Where the move-to-folder sheet goes: closing itself, closing after a move and then
// handing the move to whoever opened it, and the new-folder name prompt over the sheet.
//
//   auto router = std::make_shared<MoveToFolderRouter>(theme, [](MovedToFolder moved) { ... });
//   router->controller = navigation;   // the presented sheet, held weakly
//
// Main thread only.

#include "Pellora/home/main/MoveToFolderViewModel.h"
#include "design-system/YDDesignSystem/ComponentTheme.h"
#include "platform/ui/ViewController.h"

#include <QPointer>

namespace Pellora {

class MoveToFolderRouter final : public MoveToFolderRouting {
public:
    MoveToFolderRouter(YDDesignSystem::ComponentTheme theme, std::function<void(MovedToFolder)> moved);

    void close() override;
    // The opener hears of the move once the sheet is down, or at once when it is gone already.
    void finish(MovedToFolder result) override;
    void askFolderName(QString parentName, std::function<void(QString)> named) override;

    // The presented sheet; never kept alive by the router.
    QPointer<ui::ViewController> controller;

private:
    YDDesignSystem::ComponentTheme theme_;
    std::function<void(MovedToFolder)> moved_;
};

} // namespace Pellora
