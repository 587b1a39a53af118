#pragma once
// The uploads popover's one dialog: "Stop uploading “name”?" presented over the popover;
// its confirming action runs the stop, Cancel only closes it. Nothing once the popover
// is gone.
//
//   auto router = std::make_shared<UploadsPopoverRouter>(theme);
//   router->presenter = popover;
//
// Main thread only. The router never keeps the popover alive.

#include "Pellora/windows/UploadsPopoverViewModel.h"
#include "design-system/YDDesignSystem/ComponentTheme.h"
#include "platform/ui/ViewController.h"

#include <QPointer>

namespace Pellora {

class UploadsPopoverRouter final : public UploadsPopoverRouting {
public:
    explicit UploadsPopoverRouter(YDDesignSystem::ComponentTheme theme) : theme_(std::move(theme)) {}

    void confirmStop(QString name, std::function<void()> stop) override;

    QPointer<ui::ViewController> presenter;

private:
    YDDesignSystem::ComponentTheme theme_;
};

} // namespace Pellora
