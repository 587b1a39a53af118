#pragma once
// What the engine and the session read of the application's surroundings: whether the
// network is reachable and where the application is in its lifecycle. The application
// hands both in; the engine only reads and subscribes.

#include "platform/runtime/Publisher.h"

namespace YDSync {

enum class NetworkReachabilityState { unknown, online, offline };

class NetworkReachabilityClientProtocol {
public:
    virtual ~NetworkReachabilityClientProtocol() = default;
    virtual NetworkReachabilityState state() const = 0;
    // Drops consecutive equal values and gives a new subscriber the current value first.
    virtual runtime::Publisher<NetworkReachabilityState> statePublisher() const = 0;
};

enum class AppLifecycleEvent { initial, inactive, active, background, willTerminate, willEnterForeground };

class AppLifecyclePublisherProtocol {
public:
    virtual ~AppLifecyclePublisherProtocol() = default;
    virtual AppLifecycleEvent currentEvent() const = 0;
    // A new subscriber first receives the current event; events come on the main thread.
    virtual runtime::Publisher<AppLifecycleEvent> eventPublisher() const = 0;
};

} // namespace YDSync
