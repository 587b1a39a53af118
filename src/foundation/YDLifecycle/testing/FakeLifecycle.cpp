/*
 * Keeps the fake's whole state in one current-value subject: send() feeds it, and currentEvent()
 * and eventPublisher() both draw on it, so they cannot disagree.
 */
#include "foundation/YDLifecycle/testing/FakeLifecycle.h"

namespace YDLifecycle::testing {

FakeLifecycle::FakeLifecycle(AppLifecycleEvent first) : subject_(first) {}

AppLifecycleEvent FakeLifecycle::currentEvent() const { return subject_.value(); }

runtime::Publisher<AppLifecycleEvent> FakeLifecycle::eventPublisher() const { return subject_.publisher(); }

void FakeLifecycle::send(AppLifecycleEvent event) { subject_.send(event); }

} // namespace YDLifecycle::testing
