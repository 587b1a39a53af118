/*
 * Turns network path reports into one online or offline state. The monitor calls the handler on
 * the serial queue, the handler sends the mapped status to a current-value subject, and both
 * state() and statePublisher() read from that subject. Until the first report arrives it holds
 * unknown.
 */
#include "foundation/YDDevicePlatform/NetworkReachabilityClient.h"

namespace YDDevicePlatform {

using YDPlatformInterface::NetworkReachabilityState;

NetworkReachabilityClient::NetworkReachabilityClient(std::unique_ptr<NetworkPathMonitor> monitor)
    : monitor(std::move(monitor))
    , monitorQueue(runtime::SerialExecutor::create("com.yarrowdune.networkReachability"))
    , stateSubject(std::make_shared<Subject>(NetworkReachabilityState::unknown))
{
}

NetworkReachabilityClient::~NetworkReachabilityClient()
{
    monitor->cancel();
}

void NetworkReachabilityClient::start()
{
    // The handler is set before the monitor starts, so the first report has somewhere to go. Only
    // satisfied maps to online; requiresConnection counts as offline.
    monitor->setPathUpdateHandler([weakSubject = std::weak_ptr<Subject>(stateSubject)](NetworkPathStatus status) {
        auto subject = weakSubject.lock();
        if (!subject)
            return;
        // Sent even when unchanged: the publisher drops the repeat, `state` stays fresh.
        subject->send(status == NetworkPathStatus::satisfied ? NetworkReachabilityState::online
                                                             : NetworkReachabilityState::offline);
    });
    monitor->start(monitorQueue);
}

NetworkReachabilityState NetworkReachabilityClient::state() const
{
    return stateSubject->value();
}

runtime::Publisher<NetworkReachabilityState> NetworkReachabilityClient::statePublisher() const
{
    return stateSubject->publisher().removeDuplicates();
}

} // namespace YDDevicePlatform
