#pragma once
// Follows the network going online and offline.
//
// The composition root makes one with makeSystemNetworkPathMonitor(), calls start() at
// once and keeps it for the life of the process.

#include "foundation/YDDevicePlatform/NetworkPathMonitor.h"
#include "foundation/YDPlatformInterface/YDPlatformInterface.h"
#include "platform/runtime/Executor.h"
#include "platform/runtime/Subject.h"

#include <memory>

namespace YDDevicePlatform {

class NetworkReachabilityClient final : public YDPlatformInterface::NetworkReachabilityClientProtocol {
public:
    explicit NetworkReachabilityClient(std::unique_ptr<NetworkPathMonitor> monitor);
    // Cancels the monitor: no report arrives afterwards.
    ~NetworkReachabilityClient() override;
    NetworkReachabilityClient(const NetworkReachabilityClient&) = delete;
    NetworkReachabilityClient& operator=(const NetworkReachabilityClient&) = delete;

    // Starts the monitor on the serial queue "com.yarrowdune.networkReachability". Called
    // once, right after creation.
    void start();

    YDPlatformInterface::NetworkReachabilityState state() const override;
    // Delivers on the monitor's queue (the current state at subscription on the
    // subscribing thread).
    runtime::Publisher<YDPlatformInterface::NetworkReachabilityState> statePublisher() const override;

private:
    using Subject = runtime::CurrentValueSubject<YDPlatformInterface::NetworkReachabilityState>;

    std::unique_ptr<NetworkPathMonitor> monitor;
    std::shared_ptr<runtime::SerialExecutor> monitorQueue;
    // Shared so that the monitor's handler can hold it weakly.
    std::shared_ptr<Subject> stateSubject;
};

} // namespace YDDevicePlatform
