#pragma once
// The sheet's other inputs for tests: an overlays client whose state the test sets and
// that takes no upload, as with nobody signed in (Pellora_testing's), and a gate the test
// switches.

#include "Pellora/basics/RemoteSetting.h"
#include "PelloraUI/tokens/PelloraHaptics.h"
#include "platform/runtime/Subject.h"

#include "Pellora/testing/FakeOverlaysClient.h"

namespace Pellora::testing {

inline std::shared_ptr<FakeOverlaysClient> sheetOverlays()
{
    auto overlays = std::make_shared<FakeOverlaysClient>();
    overlays->signedIn = false;
    return overlays;
}

// Hardware whose engine plays everything, so the shared player remembers the last haptic.
struct PlayingHaptics final : PelloraUI::HapticHardware {
    struct Engine final : PelloraUI::HapticEngine {
        bool start() override { return true; }
        void stopPlaying() override {}
        bool play(const std::vector<PelloraUI::PelloraHapticBeat>&) override { return true; }
    };
    bool supportsHaptics() const override { return true; }
    std::unique_ptr<PelloraUI::HapticEngine> makeEngine() override { return std::make_unique<Engine>(); }
};

struct FakeGate {
    runtime::CurrentValueSubject<bool> subject{false};

    RemoteSetting<bool> setting()
    {
        return {[this] { return subject.value(); }, subject.publisher().removeDuplicates()};
    }
};

} // namespace Pellora::testing
