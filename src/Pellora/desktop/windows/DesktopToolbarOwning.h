#pragma once
// A screen that draws its own desktop toolbar at the top: the main window shell gives
// the toolbar its leading inset (room for the show-sidebar button) and the stack's own
// bar stays hidden over it.
//
//   if (auto* owner = dynamic_cast<DesktopToolbarOwning*>(screen))
//       owner->desktopToolbar()->setLeadingInset(inset);
//
// Main thread only.

#include "PelloraUI/presentation/PelloraDesktopToolbar.h"

namespace Pellora {

class DesktopToolbarOwning {
public:
    virtual ~DesktopToolbarOwning() = default;
    // Made on first use and kept for the screen's life.
    virtual PelloraUI::PelloraDesktopToolbar* desktopToolbar() = 0;
};

} // namespace Pellora
