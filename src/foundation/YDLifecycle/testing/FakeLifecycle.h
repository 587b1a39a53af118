#pragma once
// The application's lifecycle in a test: active from the start (or the event the test
// gives), then every event the test sends.
//
//   auto lifecycle = std::make_shared<YDLifecycle::testing::FakeLifecycle>();
//   ... the code under test follows it ...
//   lifecycle->send(YDLifecycle::AppLifecycleEvent::background);
//
// Main thread only, as the interface.

#include "foundation/YDLifecycle/YDLifecycle.h"
#include "platform/runtime/Subject.h"

namespace YDLifecycle::testing {

class FakeLifecycle final : public AppLifecyclePublisherProtocol {
public:
    explicit FakeLifecycle(AppLifecycleEvent first = AppLifecycleEvent::active);

    AppLifecycleEvent currentEvent() const override;
    runtime::Publisher<AppLifecycleEvent> eventPublisher() const override;

    void send(AppLifecycleEvent event);

private:
    runtime::CurrentValueSubject<AppLifecycleEvent> subject_;
};

} // namespace YDLifecycle::testing
