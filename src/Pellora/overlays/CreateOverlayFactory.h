#pragma once
// Builds the create-overlay sheet with the application's services and looks, ready to
// present: a router (the photo picker, closing, the added-overlay action), the overlay
// library as the place made pictures go, the text-card look and the sheet's style, the
// sheet's model and screen, in the kit's navigation controller as a large page sheet
// with a grabber. Made for the open video (the editor, or the overlay library picking
// for it) the sheet is dark and describes one image at a time; made for the library it
// follows the theme and describes in batches. The model is started before it returns.
//
//   CreateOverlayFactory factory{screens.createOverlayDependencies()};
//   auto sheet = factory.make(/*forVideo*/ true, line, [](QUuid id) { place(id); });
//   presenter->present(sheet.navigation, true);
//
// `onAdded` runs once per overlay the sheet adds, after the sheet has closed, with the
// id the library stores it under (in lower case). The factory keeps nothing: the sheet
// owns its screen, the screen its model, the model the router, which holds the sheet
// weakly. Main thread only.

#include "Pellora/common/overlays-seam/OverlaysClientProtocol.h"
#include "PelloraCore/footage/OverlayDrafting.h"
#include "PelloraUI/haptics/PelloraHaptics.h"
#include "RUZadedaDUR/SignedImages.h"
#include "YDCreateOverlay/model/CreateOverlayViewModel.h"
#include "YDCreateOverlay/style/CreateOverlayStyle.h"
#include "YDCreateOverlay/textcards/TextCard.h"
#include "YDVideoEditorCore/cutout/segmenters/StillCutting.h"
#include "design-system/YDDesignSystem/ComponentTheme.h"
#include "platform/runtime/Clock.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

namespace PelloraUI {
class PelloraNavigationController;
}

namespace Pellora {

class CreateOverlayRouter;

struct CreateOverlayFactory {
    struct Dependencies {
        // Where made pictures are added.
        std::shared_ptr<OverlaysClientProtocol> overlays;
        // The AI drafting client, for one image at a time or for batches.
        std::shared_ptr<PelloraCore::OverlayBatchDrafting> overlayDrafts;
        // Loads draft pictures from their signed links.
        std::shared_ptr<RUZadedaDUR::OverlayImageLoading> draftImages;
        // Lifts the subject out of a still picture.
        std::shared_ptr<YDVideoEditorCore::StillCutting> stillCutout;
        YDDesignSystem::ComponentTheme theme;
        // The sheet's clock and its waits: the current date, and sleeps on the continuous
        // clock (a manual clock in tests).
        std::function<QDateTime()> now = [] { return QDateTime::currentDateTimeUtc(); };
        std::shared_ptr<runtime::Clock> clock = runtime::continuousClock();
    };

    // What `make` hands back: the sheet to present and its model.
    struct Sheet {
        PelloraUI::PelloraNavigationController* navigation = nullptr;
        std::shared_ptr<YDCreateOverlay::CreateOverlayViewModel> model;
    };

    Dependencies dependencies;

    Sheet make(bool forVideo, std::optional<QString> words, std::function<void(QUuid)> onAdded) const;

    // The text cards' look: four colours of the dark palette whatever the theme ("Ink",
    // "Cobalt", "Highlighter", "Paper"), the bold 40-point and semibold 20-point faces, 8
    // points of corner radius.
    static YDCreateOverlay::TextCardLook textCardLook();
    // The sheet's style from the theme's colours now (the dark ones when `dark`), the
    // kit's type, control skin and haptics (`play`), two-button stars, computer wording.
    static YDCreateOverlay::CreateOverlayStyle style(const YDDesignSystem::ComponentTheme& theme, bool dark,
                                                     std::function<void(PelloraUI::PelloraHaptic)> play);
};

} // namespace Pellora
