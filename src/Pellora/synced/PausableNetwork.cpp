/*
 * Wraps another reachability client and answers offline while the pause flag is set, in both the
 * direct read and the published stream.
 */
#include "Pellora/synced/PausableNetwork.h"

#include <tuple>

namespace Pellora {

using YDPlatformInterface::NetworkReachabilityState;

PausableNetwork::PausableNetwork(std::shared_ptr<YDPlatformInterface::NetworkReachabilityClientProtocol> network)
    : network(std::move(network))
{
}

NetworkReachabilityState PausableNetwork::state() const
{
    return paused_.value() ? NetworkReachabilityState::offline : network->state();
}

runtime::Publisher<NetworkReachabilityState> PausableNetwork::statePublisher() const
{
    // Moved to the main thread before combining, where the flag is sent too; unpausing re-emits
    // the last system state without a new network event.
    return network->statePublisher()
        .receiveOnMain()
        .combineLatest(paused_.publisher())
        .map([](const std::tuple<NetworkReachabilityState, bool>& value) {
            return std::get<1>(value) ? NetworkReachabilityState::offline : std::get<0>(value);
        })
        .removeDuplicates();
}

} // namespace Pellora
