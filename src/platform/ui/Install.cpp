#include "platform/ui/Install.h"

#include "platform/ui/Accessibility.h"
#include "platform/ui/FileDialogSizing.h"
#include "platform/ui/FocusVisibility.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/InputRouting.h"
#include "platform/ui/Keyboard.h"

namespace ui {

void install()
{
    installAccessibility();
    installInputRouting();
    installFocusVisibility();
    installFileDialogSizing();
    registerSystemFonts();
    installKeyboardBridge();
}

} // namespace ui
