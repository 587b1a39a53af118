#pragma once
// Sources of network path reports for the reachability client.
//
// A monitor reports the status of the current network path on the executor it was
// started on: once soon after start(), then after every change. The system monitor is
// QNetworkInformation where one of its backends loads; where none does (containers,
// CI), the kernel's routing table, re-read whenever rtnetlink announces a change.

#include "platform/runtime/Executor.h"

#include <functional>
#include <memory>

#include <QByteArray>

namespace YDDevicePlatform {

enum class NetworkPathStatus {
    satisfied,          // a network path is usable now
    unsatisfied,        // no usable path
    requiresConnection, // a path exists once a connection has been set up
};

class NetworkPathMonitor {
public:
    virtual ~NetworkPathMonitor() = default;
    // Called on the monitor's executor for every report; set before start().
    virtual void setPathUpdateHandler(std::function<void(NetworkPathStatus)> handler) = 0;
    virtual void start(std::shared_ptr<runtime::Executor> queue) = 0;
    // No report is delivered after cancel() returns; the handler is released.
    virtual void cancel() = 0;
};

// A new monitor of every interface: QNetworkInformation when a backend loads, the
// kernel's routes otherwise.
std::unique_ptr<NetworkPathMonitor> makeSystemNetworkPathMonitor();

// Whether the kernel's IPv4 ("/proc/net/route") or IPv6 ("/proc/net/ipv6_route")
// table holds a default route that is up, on an interface other than loopback, and
// not a reject route.
bool hasDefaultRoute(const QByteArray& ipv4Routes, const QByteArray& ipv6Routes);

} // namespace YDDevicePlatform
