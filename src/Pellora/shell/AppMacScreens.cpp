/*
 * Serves each menu command by locking the services for that one call, then using their window
 * manager or a short-lived MacHelp.
 */
#include "Pellora/shell/AppMacScreens.h"

#include "Pellora/desktop/windows/MacWindows.h"
#include "Pellora/shell/MacHelp.h"
#include "Pellora/hub/AppServices.h"

namespace Pellora {

void AppMacScreens::showSettings(ui::Window* requesting)
{
    auto services = services_.lock();
    if (auto windows = services ? services->windows.lock() : nullptr)
        windows->showSettings(requesting);
}

void AppMacScreens::sendFeedback(ui::ViewController* over)
{
    // Unlike showSettings, this goes ahead without a window manager: MacHelp is then given a null
    // one.
    if (auto services = services_.lock())
        MacHelp{AppScreens(services), services->windows.lock()}.sendFeedback(over);
}

void AppMacScreens::contactSupport(ui::ViewController* over)
{
    if (auto services = services_.lock())
        MacHelp{AppScreens(services), services->windows.lock()}.contactSupport(over);
}

} // namespace Pellora
