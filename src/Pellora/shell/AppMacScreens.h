#pragma once
// AppMacScreens: the screens the menu commands open, over the composition root: the
// Settings window through the window manager, the feedback form with a picture of the
// front window, and the contact-support sheet.
//
//   .screens = std::make_shared<Pellora::AppMacScreens>(services),
//
// Main thread only. Holds the services weakly; does nothing once they are gone.

#include "Pellora/windows/MacAppCommands.h"

#include <memory>

namespace Pellora {

class AppServices;

class AppMacScreens final : public MacAppScreens {
public:
    explicit AppMacScreens(std::weak_ptr<AppServices> services) : services_(std::move(services)) {}

    void showSettings(ui::Window* requesting) override;
    void sendFeedback(ui::ViewController* over) override;
    void contactSupport(ui::ViewController* over) override;

private:
    std::weak_ptr<AppServices> services_;
};

} // namespace Pellora
