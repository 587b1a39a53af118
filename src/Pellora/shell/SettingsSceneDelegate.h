#pragma once
// SettingsSceneDelegate: the Settings window's scene. It accepts the scene only when the
// settings activity asked for it, no other Settings window exists and somebody is signed
// in; then it builds the window for that account with the tabs controller on the tab
// shown last, and hands the controller to the window manager. Any other scene closes with
// one log line. A session change closes the window (the window manager does that).
// Whenever the window becomes the active one, the application's toaster moves over it, so
// window toasts raised meanwhile show in front of the user.
//
//   std::make_unique<SettingsSceneDelegate>(services, windows, scenes);
//
// Main thread only.

#include "Pellora/account/settings/SettingsTabsController.h"
#include "Pellora/desktop/windows/MacWindows.h"

#include <QPointer>

#include <memory>

namespace Pellora {

class AppServices;

class SettingsSceneDelegate final : public WindowSceneDelegate {
public:
    SettingsSceneDelegate(std::weak_ptr<AppServices> services, std::weak_ptr<MacWindows> windows, LiveSceneRequests& scenes);

    Kind kind() const override { return Kind::settings; }
    void willConnect(SceneSession& session) override;
    void didBecomeActive() override;

    ui::Window* window() const { return window_; }
    SettingsTabsController* tabs() const { return tabs_; }

private:
    std::weak_ptr<AppServices> services_;
    std::weak_ptr<MacWindows> windows_;
    LiveSceneRequests& scenes_;
    QPointer<ui::Window> window_;
    QPointer<SettingsTabsController> tabs_;
};

} // namespace Pellora
