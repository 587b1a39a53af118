#pragma once
// The network of a test: its reachability is what the test sends (online at first).
//
//   auto network = std::make_shared<PelloraCore::testing::FakeSystemNetwork>();
//   network->subject.send(YDPlatformInterface::NetworkReachabilityState::offline);
//
// Main thread only.

#include "foundation/YDPlatformInterface/YDPlatformInterface.h"
#include "platform/runtime/Subject.h"

namespace PelloraCore::testing {

class FakeSystemNetwork final : public YDPlatformInterface::NetworkReachabilityClientProtocol {
public:
    YDPlatformInterface::NetworkReachabilityState state() const override { return subject.value(); }
    runtime::Publisher<YDPlatformInterface::NetworkReachabilityState> statePublisher() const override
    {
        return subject.publisher().removeDuplicates();
    }
    runtime::CurrentValueSubject<YDPlatformInterface::NetworkReachabilityState> subject{
        YDPlatformInterface::NetworkReachabilityState::online};
};

} // namespace PelloraCore::testing
