#include "Pellora/synced/PausableNetwork.h"

#include <tuple>

namespace Pellora {

namespace {

YDSync::NetworkReachabilityState syncState(YDPlatformInterface::NetworkReachabilityState state)
{
    switch (state) {
    case YDPlatformInterface::NetworkReachabilityState::online:
        return YDSync::NetworkReachabilityState::online;
    case YDPlatformInterface::NetworkReachabilityState::offline:
        return YDSync::NetworkReachabilityState::offline;
    case YDPlatformInterface::NetworkReachabilityState::unknown:
        break;
    }
    return YDSync::NetworkReachabilityState::unknown;
}

} // namespace

PausableNetwork::PausableNetwork(std::shared_ptr<YDPlatformInterface::NetworkReachabilityClientProtocol> network)
    : network(std::move(network))
{
}

YDSync::NetworkReachabilityState PausableNetwork::state() const
{
    if (paused_.value())
        return YDSync::NetworkReachabilityState::offline;
    return syncState(network->state());
}

runtime::Publisher<YDSync::NetworkReachabilityState> PausableNetwork::statePublisher() const
{
    return network->statePublisher()
        .receiveOnMain()
        .combineLatest(paused_.publisher())
        .map([](const std::tuple<YDPlatformInterface::NetworkReachabilityState, bool>& value) {
            return std::get<1>(value) ? YDSync::NetworkReachabilityState::offline : syncState(std::get<0>(value));
        })
        .removeDuplicates();
}

} // namespace Pellora
