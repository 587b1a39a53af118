#pragma once
// A screen with a desktop toolbar of its own: the main window shell gives the toolbar its
// leading inset, and the navigation bar stays hidden while the screen is on top.
//
//   if (auto* owner = dynamic_cast<DesktopToolbarOwning*>(top)) owner->desktopToolbar()->setLeadingInset(52);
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
