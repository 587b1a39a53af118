/*
 * Runs the UI layer's installers one after another; those for input routing, keyboard menus and
 * the keyboard bridge do nothing while no application object exists.
 */
#include "platform/ui/Install.h"

#include "platform/ui/Accessibility.h"
#include "platform/ui/ApplicationPalette.h"
#include "platform/ui/DrawnStandardIcons.h"
#include "platform/ui/FileDialogSizing.h"
#include "platform/ui/FocusVisibility.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/InputRouting.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/KeyboardMenus.h"

namespace ui {

void install()
{
    installDrawnStandardIcons();
    installAccessibility();
    installInputRouting();
    installFocusVisibility();
    // Qt calls the filter installed last first, so this one sees a press before the input router
    // can consume it.
    installKeyboardMenus();
    installFileDialogSizing();
    registerSystemFonts();
    installKeyboardBridge();
    followLookInApplicationPalette();
}

} // namespace ui
