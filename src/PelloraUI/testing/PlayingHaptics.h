#pragma once
// Haptic hardware for tests whose engine plays everything, so the shared player
// remembers the last haptic a screen played.
//
//   PelloraUI::PelloraHaptics::installShared(std::make_shared<PelloraUI::testing::PlayingHaptics>(), clock);

#include "PelloraUI/haptics/PelloraHaptics.h"

#include <memory>
#include <vector>

namespace PelloraUI::testing {

struct PlayingHaptics final : HapticHardware {
    struct Engine final : HapticEngine {
        bool start() override { return true; }
        void stopPlaying() override {}
        bool play(const std::vector<PelloraHapticBeat>&) override { return true; }
    };
    bool supportsHaptics() const override { return true; }
    std::unique_ptr<HapticEngine> makeEngine() override { return std::make_unique<Engine>(); }
};

} // namespace PelloraUI::testing
