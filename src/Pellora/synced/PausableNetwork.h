#pragma once
// The reachability the library's sync session sees: the system's, except that while
// `paused` (from launch until an account signs in, and again after signing out) it reads
// offline whatever the system says, so the sync talks to nobody.
//
// Main thread only. The publisher delivers on the main thread and drops repeats.
//
//   auto network = std::make_shared<Pellora::PausableNetwork>(systemReachability);
//   network->setPaused(false);   // an account signed in

#include "foundation/YDPlatformInterface/YDPlatformInterface.h"
#include "platform/runtime/Subject.h"

#include <memory>

namespace Pellora {

class PausableNetwork final : public YDPlatformInterface::NetworkReachabilityClientProtocol {
public:
    explicit PausableNetwork(std::shared_ptr<YDPlatformInterface::NetworkReachabilityClientProtocol> network);

    YDPlatformInterface::NetworkReachabilityState state() const override;
    runtime::Publisher<YDPlatformInterface::NetworkReachabilityState> statePublisher() const override;

    bool paused() const { return paused_.value(); }
    void setPaused(bool paused) { paused_.send(paused); }

    const std::shared_ptr<YDPlatformInterface::NetworkReachabilityClientProtocol> network;

private:
    runtime::CurrentValueSubject<bool> paused_{true};
};

} // namespace Pellora
