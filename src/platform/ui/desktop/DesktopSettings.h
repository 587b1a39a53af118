#pragma once
// Follows the desktop's look and accessibility settings: dark or light, higher contrast,
// reduced motion and the text scale, read from the XDG desktop portal's settings
// (org.freedesktop.portal.Settings on the session bus) and written into a trait settings
// store, so that every view follows the desktop as it follows that store. The first
// answer (ReadAll) applies as it arrives; each later SettingChanged applies at once,
// without a restart. DesktopValues says which keys are read and what they mean.
//
//   auto desktop = ui::DesktopSettings::follow();   // the session bus, ui::settingsStore()
//   ... as long as it lives, the store follows the desktop ...
//
// Where no portal answers (no session bus, no portal, one too old to have settings, or
// no answer within the call's time), the store keeps what it holds and the log says so
// once. The bus is only ever called asynchronously, so the main thread never waits on
// it. Main thread only; destroying the follower stops following.

#include "platform/ui/desktop/DesktopValues.h"

#include <QString>

#include <memory>

namespace ui {

class DesktopSettings {
public:
    enum class State {
        // The portal has not answered yet.
        waiting,
        // The store follows the desktop.
        following,
        // No portal answered; the store keeps what it held.
        unavailable,
    };

    // On the session bus, into the application's store.
    static std::unique_ptr<DesktopSettings> follow();
    // On the bus at `busAddress` (a private bus of a test), into `store`.
    static std::unique_ptr<DesktopSettings> follow(const QString& busAddress, std::shared_ptr<SettingsStore> store);

    ~DesktopSettings();
    DesktopSettings(const DesktopSettings&) = delete;
    DesktopSettings& operator=(const DesktopSettings&) = delete;

    State state() const;
    // What the desktop has said so far.
    const DesktopValues& values() const;

    struct Private;

private:
    explicit DesktopSettings(std::unique_ptr<Private> d);
    std::unique_ptr<Private> d_;
};

} // namespace ui
