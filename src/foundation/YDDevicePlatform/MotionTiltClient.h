#pragma once
// The device's roll and pitch as TiltReading values, for views that lean with the
// device. Desktops have no motion sensor: the system motion manager reports device
// motion as unavailable, so the live client never publishes.

#include "foundation/YDPlatformInterface/YDPlatformInterface.h"
#include "platform/runtime/Subject.h"

#include <functional>
#include <memory>
#include <optional>

namespace YDDevicePlatform {

struct Attitude {
    double roll = 0;
    double pitch = 0;
};

enum class MotionReferenceFrame {
    xArbitraryZVertical = 1, // Z vertical, X in any direction
};

// The motion service.
class MotionManager {
public:
    virtual ~MotionManager() = default;
    virtual bool isDeviceMotionAvailable() const = 0;
    virtual bool isDeviceMotionActive() const = 0;
    virtual void setDeviceMotionUpdateInterval(double seconds) = 0;
    // `handler` runs on the main thread for every update: a sample, or nothing when
    // the update carries an error.
    virtual void startDeviceMotionUpdates(MotionReferenceFrame frame,
                                          std::function<void(const std::optional<Attitude>&)> handler) = 0;
    virtual void stopDeviceMotionUpdates() = 0;
};

// The motion service of a machine without a motion sensor.
class NoMotionManager final : public MotionManager {
public:
    bool isDeviceMotionAvailable() const override { return false; }
    bool isDeviceMotionActive() const override { return false; }
    void setDeviceMotionUpdateInterval(double) override {}
    void startDeviceMotionUpdates(MotionReferenceFrame, std::function<void(const std::optional<Attitude>&)>) override {}
    void stopDeviceMotionUpdates() override {}
};

// Used on the main thread.
class MotionTiltClient final : public YDPlatformInterface::MotionTiltClientProtocol {
public:
    explicit MotionTiltClient(std::unique_ptr<MotionManager> motionManager = std::make_unique<NoMotionManager>());
    // Stops the updates.
    ~MotionTiltClient() override;
    MotionTiltClient(const MotionTiltClient&) = delete;
    MotionTiltClient& operator=(const MotionTiltClient&) = delete;

    bool isAvailable() const override;
    runtime::Publisher<YDPlatformInterface::TiltReading> tiltPublisher() const override;
    // 30 readings a second, passed on as reported; nothing when unavailable or running.
    void start() override;
    void stop() override;

private:
    std::unique_ptr<MotionManager> motionManager;
    runtime::PassthroughSubject<YDPlatformInterface::TiltReading> tiltSubject;
};

} // namespace YDDevicePlatform
