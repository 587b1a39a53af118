#pragma once
// Builds the overlay library: pushed, to manage the library (the library screen and the
// auto-edit sheet), or as a dark large sheet that picks one overlay for the open video
// (the editor host), whose answer is the chosen overlay's id or none, exactly once.
//
//   OverlaysFactory factory{screens.overlaysDependencies()};
//   navigation->push(factory.makeLibrary(), true);
//   from->present(factory.makePicker(line, [](std::optional<QString> id) { place(id); }), true);
//
// Main thread only. The factory keeps nothing: the screen owns its model, the model its
// router, which holds the screen weakly.

#include "Pellora/overlays/CreateOverlayFactory.h"
#include "Pellora/overlays/OverlayPictures.h"
#include "Pellora/common/overlays-seam/OverlaysClientProtocol.h"
#include "design-system/YDDesignSystem/ComponentTheme.h"
#include "platform/runtime/Clock.h"
#include "platform/ui/ViewController.h"

#include <QDateTime>

#include <functional>
#include <memory>
#include <optional>

namespace PelloraUI {
class PelloraNavigationController;
}

namespace Pellora {

struct OverlaysFactory {
    struct Dependencies {
        std::shared_ptr<OverlaysClientProtocol> overlays;
        std::shared_ptr<OverlayPicturesProtocol> pictures;
        YDDesignSystem::ComponentTheme theme;
        // The create-overlay sheet's services, asked for when one opens.
        std::function<CreateOverlayFactory::Dependencies()> createOverlay;
        // The model's clock and its poll's waits (a manual clock in tests).
        std::function<QDateTime()> now = [] { return QDateTime::currentDateTimeUtc(); };
        std::shared_ptr<runtime::Clock> clock = runtime::continuousClock();
    };
    Dependencies dependencies;

    // The picking sheet, not yet presented; `answer` is called once.
    PelloraUI::PelloraNavigationController* makePicker(std::optional<QString> suggestion,
                                                       std::function<void(std::optional<QString>)> answer) const;
    // The library screen, for the caller to push.
    ui::ViewController* makeLibrary() const;
};

} // namespace Pellora
