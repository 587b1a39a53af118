#pragma once
// The create-overlay sheet's way out into the application: the photo picker over the
// sheet, closing the sheet, and closing it after an overlay was added, when the opener
// learns the overlay's id. One router per sheet; the factory sets `navigation` once the
// sheet exists and holds it weakly, so a router outliving its sheet answers `cancelled`
// to a photo request, closes nothing, and still hands an added id on at once.
//
//   auto router = std::make_shared<CreateOverlayRouter>(theme, [](QUuid id) { place(id); });
//   router->navigation = sheet;
//
// Main thread only. The added-overlay action runs once per `added`, on the main thread,
// after the sheet's dismissal has finished.

#include "Pellora/picture-picker/OverlayImagePicker.h"
#include "YDCreateOverlay/drafting/CreateOverlayRouting.h"
#include "design-system/YDDesignSystem/ComponentTheme.h"

#include <QPointer>
#include <QUuid>

#include <functional>
#include <memory>

namespace PelloraUI {
class PelloraToaster;
}
namespace ui {
class NavigationController;
}

namespace Pellora {

class CreateOverlayRouter final : public YDCreateOverlay::CreateOverlayRouting {
public:
    CreateOverlayRouter(YDDesignSystem::ComponentTheme theme, std::function<void(QUuid)> onAdded);
    ~CreateOverlayRouter() override;

    runtime::Task<PelloraCore::PickedPhoto> pickPhoto() override;
    void close() override;
    void added(QUuid id) override;

    // The sheet, set by the factory after it is built.
    QPointer<ui::NavigationController> navigation;
    // The sheet's toasts, made with the theme.
    const std::unique_ptr<PelloraUI::PelloraToaster> toaster;
    const std::unique_ptr<OverlayImagePicker> picker;
    const std::function<void(QUuid)> onAdded;
};

} // namespace Pellora
