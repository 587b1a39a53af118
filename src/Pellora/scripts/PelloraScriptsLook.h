#pragma once
// The scripts feature in the application's look: the theme's colours, the kit's type,
// symbols, selection marks, card shadow and dialogs, and control feedback through the
// haptics. Built once per scripts entry from the theme's state at that moment.
//
//   const auto style = PelloraScriptsLook::style(theme, [](PelloraHaptic haptic) { haptics->play(haptic); });
//
// Main thread only.

#include "PelloraUI/haptics/PelloraHaptics.h"
#include "YDScripts/views/ScriptsStyle.h"
#include "design-system/YDDesignSystem/ComponentTheme.h"

#include <functional>

namespace Pellora::PelloraScriptsLook {

YDScripts::ScriptsStyle style(const YDDesignSystem::ComponentTheme& theme,
                              std::function<void(PelloraUI::PelloraHaptic)> play);

} // namespace Pellora::PelloraScriptsLook
