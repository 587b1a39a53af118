/*
 * Passes roll and pitch samples from a motion manager to a subject that subscribers listen to. The
 * manager must not be null, since the destructor, start() and stop() use it without a check.
 */
#include "foundation/YDDevicePlatform/MotionTiltClient.h"

namespace YDDevicePlatform {

using YDPlatformInterface::TiltReading;

MotionTiltClient::MotionTiltClient(std::unique_ptr<MotionManager> motionManager)
    : motionManager(std::move(motionManager))
{
}

MotionTiltClient::~MotionTiltClient()
{
    motionManager->stopDeviceMotionUpdates();
}

bool MotionTiltClient::isAvailable() const
{
    return motionManager->isDeviceMotionAvailable();
}

runtime::Publisher<TiltReading> MotionTiltClient::tiltPublisher() const
{
    return tiltSubject.publisher();
}

void MotionTiltClient::start()
{
    // Returning while updates are active leaves the running handler and its interval alone.
    if (!motionManager->isDeviceMotionAvailable() || motionManager->isDeviceMotionActive())
        return;
    motionManager->setDeviceMotionUpdateInterval(1.0 / 30.0);
    // The handler holds the subject, not the client.
    motionManager->startDeviceMotionUpdates(MotionReferenceFrame::xArbitraryZVertical,
                                            [subject = tiltSubject](const std::optional<Attitude>& attitude) {
                                                // An update without a sample is skipped, so
                                                // subscribers get neither an error nor a made-up
                                                // reading.
                                                if (attitude)
                                                    subject.send(TiltReading{attitude->roll, attitude->pitch});
                                            });
}

void MotionTiltClient::stop()
{
    motionManager->stopDeviceMotionUpdates();
}

} // namespace YDDevicePlatform
