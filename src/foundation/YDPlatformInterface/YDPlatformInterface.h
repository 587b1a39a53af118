#pragma once
// The seam between the application's logic and the device: value types describing
// device facts, and the interfaces of the device services. The system implementations
// live in YDDevicePlatform; features receive them from the composition root.

#include "platform/runtime/Publisher.h"

#include <functional>
#include <optional>

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUrl>
#include <QUuid>
#include <QVariantMap>

namespace YDPlatformInterface {

// Facts about the running build, filled in by whoever creates it.
struct AppRuntimeInfo {
    QString appVersion;
    QString buildNumber;
    QString osVersion;
    QString hardwareIdentifier;
    bool isCreatorBuild = false;
    bool isTestFlightBuild = false;
    bool usesSandboxPushToken = false;

    friend bool operator==(const AppRuntimeInfo&, const AppRuntimeInfo&) = default;
};

struct DeviceBatteryReading {
    // "full", "charging", "unplugged" or "unknown".
    QString state;
    // From 0.0 to 1.0; absent when the system reports no level.
    std::optional<double> level;

    friend bool operator==(const DeviceBatteryReading&, const DeviceBatteryReading&) = default;
};

// One attitude sample, in radians, as the motion service reports it.
struct TiltReading {
    double roll = 0;
    double pitch = 0;

    friend bool operator==(const TiltReading&, const TiltReading&) = default;
};

enum class NetworkReachabilityState {
    unknown, // no path report has arrived yet
    online,  // the current network path is usable
    offline,
};

// A notification posted inside the process, with its optional user info.
struct AppNotification {
    QString name;
    std::optional<QVariantMap> userInfo;
};

// The push device token as it travels inside an in-process notification.
struct RemoteNotificationTokenPayload {
    QByteArray tokenData;

    static const QString tokenDataUserInfoKey; // "tokenData"

    // The payload carried by `notification`: nothing when it has no user info, or no
    // bytes under "tokenData".
    static std::optional<RemoteNotificationTokenPayload> fromNotification(const AppNotification& notification);

    // Exactly one entry: "tokenData" with the bytes.
    QVariantMap userInfo() const;
    // Every byte as two lower-case hexadecimal digits, without separators.
    QString hexToken() const;

    friend bool operator==(const RemoteNotificationTokenPayload&, const RemoteNotificationTokenPayload&) = default;
};

class NetworkReachabilityClientProtocol {
public:
    virtual ~NetworkReachabilityClientProtocol() = default;
    // The latest state; `unknown` until the first path report. Any thread.
    virtual NetworkReachabilityState state() const = 0;
    // The current state at once, then every change, never the same state twice in a
    // row; never finishes. May deliver on a background executor: subscribers that touch
    // main-thread state move delivery to the main thread themselves.
    virtual runtime::Publisher<NetworkReachabilityState> statePublisher() const = 0;
};

class FrameTickerProtocol {
public:
    virtual ~FrameTickerProtocol() = default;
    // From the next frame on, calls `onTick` once per frame on the main thread with the
    // current date. Calling it while running replaces the running ticker and callback.
    virtual void start(std::function<void(const QDateTime&)> onTick) = 0;
    // No further ticks; the callback is released. Harmless when not running.
    virtual void stop() = 0;
};

class MotionTiltClientProtocol {
public:
    virtual ~MotionTiltClientProtocol() = default;
    virtual bool isAvailable() const = 0;
    // Readings taken while started, on the main thread; nothing is replayed.
    virtual runtime::Publisher<TiltReading> tiltPublisher() const = 0;
    virtual void start() = 0;
    virtual void stop() = 0;
};

class TextInputPrewarming {
public:
    virtual ~TextInputPrewarming() = default;
    // Any thread; returns at once.
    virtual void prewarmTextInput() = 0;
};

class DeviceInfoProviding {
public:
    virtual ~DeviceInfoProviding() = default;
    // Read afresh on every access.
    virtual QString systemVersion() const = 0;
    virtual QString model() const = 0;
    virtual QString hardwareIdentifier() const = 0;
    virtual std::optional<QUuid> identifierForVendor() const = 0;
    virtual DeviceBatteryReading currentBattery() const = 0;
};

class URLOpening {
public:
    virtual ~URLOpening() = default;
    // Hands the link to the desktop, which opens it in the application registered for
    // it; nothing is reported back.
    virtual void open(const QUrl& url) = 0;
    virtual void openApplicationSettings() = 0;
};

class RemoteNotificationRegistering {
public:
    virtual ~RemoteNotificationRegistering() = default;
    // Asks for a push device token; the token or the failure arrives later. Returns at once.
    virtual void registerForRemoteNotifications() = 0;
};

class AppReviewPrompting {
public:
    virtual ~AppReviewPrompting() = default;
    // True when the request was handed to the system, false when it could not be.
    virtual bool requestReview() = 0;
};

} // namespace YDPlatformInterface
