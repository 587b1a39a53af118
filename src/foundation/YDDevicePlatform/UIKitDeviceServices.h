#pragma once
// The desktop's device services behind the device-service interfaces: device facts and
// the battery, opening links, push registration, the review prompt and keyboard
// warm-up. Each is cheap to make; the seams they take are for tests.
//
// What Linux lacks is said plainly: there is no push service (registering delivers no
// token), no store review prompt (requestReview() answers false), no settings page
// for an application (openApplicationSettings() does nothing), and no on-screen
// keyboard to warm up.

#include "foundation/YDPlatformInterface/YDPlatformInterface.h"
#include "platform/defaults/Defaults.h"

#include <functional>
#include <memory>

namespace YDDevicePlatform {

class UIKitDeviceInfoProvider final : public YDPlatformInterface::DeviceInfoProviding {
public:
    // The vendor identifier is kept in the application's standard defaults.
    UIKitDeviceInfoProvider();
    // `powerSupplies` is the folder of the kernel's power supplies.
    UIKitDeviceInfoProvider(std::shared_ptr<defaults::Store> defaults, QString powerSupplies);

    // Where the vendor identifier is kept.
    static const QString identifierForVendorKey; // "device.identifierForVendor"

    QString systemVersion() const override;
    // The machine's model as its firmware names it; "Linux" when it does not.
    QString model() const override;
    // The machine field of uname(2), e.g. "x86_64".
    QString hardwareIdentifier() const override;
    // A UUID made on first use and kept, standing for this installation.
    std::optional<QUuid> identifierForVendor() const override;
    // From the first system battery: "full", "charging", "unplugged" (discharging) or
    // "unknown", and its capacity; unknown and no level on a machine without one.
    YDPlatformInterface::DeviceBatteryReading currentBattery() const override;

private:
    std::shared_ptr<defaults::Store> defaults;
    QString powerSupplies;
};

// The uname machine field as text: "unknown" when it is not UTF-8.
QString hardwareIdentifierFromMachineField(const char* machine);

class UIKitURLOpener final : public YDPlatformInterface::URLOpening {
public:
    // Opens links through QDesktopServices.
    UIKitURLOpener();
    // `settingsURLString` leads to this application's page in the system settings.
    UIKitURLOpener(std::function<void(const QUrl&)> openHandler, QString settingsURLString);

    // Linux desktops have no settings page per application: the live string is empty.
    static QString applicationSettingsURLString();

    void open(const QUrl& url) override;
    // Opens the settings URL as open() does; nothing when it does not parse.
    void openApplicationSettings() override;

private:
    std::function<void(const QUrl&)> openHandler;
    QString settingsURLString;
};

class UIKitRemoteNotificationRegistrar final : public YDPlatformInterface::RemoteNotificationRegistering {
public:
    // With no push service, registering only says so in the log.
    UIKitRemoteNotificationRegistrar();
    explicit UIKitRemoteNotificationRegistrar(std::function<void()> registerWithSystem);

    // Queues the registration on the main thread, always for a later turn.
    void registerForRemoteNotifications() override;

private:
    std::function<void()> registerWithSystem;
};

class UIKitAppReviewPrompter final : public YDPlatformInterface::AppReviewPrompting {
public:
    // No store offers a rating prompt here: always false.
    bool requestReview() override;
};

class TextInputPrewarmer final : public YDPlatformInterface::TextInputPrewarming {
public:
    // Desktop keyboards need no warm-up: returns at once and does nothing.
    void prewarmTextInput() override {}
};

} // namespace YDDevicePlatform
