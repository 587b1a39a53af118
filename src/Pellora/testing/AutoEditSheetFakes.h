#pragma once
// The sheet's other inputs for tests: an overlays client whose state the test sets and
// that takes no upload, as with nobody signed in (Pellora_base_testing's), the kit's
// haptics that play everything, and a gate the test switches.

#include "Pellora/basics/RemoteSetting.h"
#include "PelloraUI/testing/PlayingHaptics.h"
#include "platform/runtime/Subject.h"

#include "Pellora/testing/FakeOverlaysClient.h"

namespace Pellora::testing {

inline std::shared_ptr<FakeOverlaysClient> sheetOverlays()
{
    auto overlays = std::make_shared<FakeOverlaysClient>();
    overlays->signedIn = false;
    return overlays;
}

using PelloraUI::testing::PlayingHaptics;

struct FakeGate {
    runtime::CurrentValueSubject<bool> subject{false};

    RemoteSetting<bool> setting()
    {
        return {[this] { return subject.value(); }, subject.publisher().removeDuplicates()};
    }
};

} // namespace Pellora::testing
