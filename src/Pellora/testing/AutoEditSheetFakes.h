#pragma once
// The sheet's other inputs for tests: an overlays client whose state the test sets and
// that takes no upload, as with nobody signed in (Pellora_base_testing's), the kit's
// haptics that play everything, and a gate the test switches.

#include "Pellora/basics/RemoteSetting.h"
#include "PelloraUI/testing/PlayingHaptics.h"
#include "platform/runtime/Subject.h"

#include "Pellora/testing/FakeOverlaysClient.h"

namespace Pellora::testing {

std::shared_ptr<FakeOverlaysClient> sheetOverlays();

using PelloraUI::testing::PlayingHaptics;

struct FakeGate {
    runtime::CurrentValueSubject<bool> subject{false};

    // Reads and follows `subject`; the gate outlives the setting.
    RemoteSetting<bool> setting();
};

} // namespace Pellora::testing
