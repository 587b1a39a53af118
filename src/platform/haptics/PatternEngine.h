#pragma once
// Haptic patterns: timed taps (transient events) and hums (continuous events) played
// together by a pattern engine that the machine's hardware makes on demand. This is the
// lower half of the kit's haptics; the kit names patterns, this layer plays them. Every
// failure is a false return. This platform (a desktop) has no haptic hardware:
// `systemHapticHardware()` reports no support and makes no engine. Main thread only.
//
//     auto hardware = haptics::systemHapticHardware();
//     if (auto engine = hardware->supportsHaptics() ? hardware->makeEngine() : nullptr)
//         engine->play({haptics::Tap{0, 0.5f, 0.5f}});

#include <memory>
#include <variant>
#include <vector>

namespace haptics {

// A transient event `at` seconds from the pattern's start.
struct Tap {
    double at = 0;
    float intensity = 0;
    float sharpness = 0;
    bool operator==(const Tap&) const = default;
};

// A continuous event; attack and release in seconds.
struct Hum {
    double at = 0;
    double duration = 0;
    float intensity = 0;
    float sharpness = 0;
    float attack = 0;
    float release = 0;
    bool operator==(const Hum&) const = default;
};

using Beat = std::variant<Tap, Hum>;

class HapticEngine {
public:
    virtual ~HapticEngine() = default;
    virtual bool start() = 0;
    // Stops the pattern that `play` started last, at once.
    virtual void stopPlaying() = 0;
    virtual bool play(const std::vector<Beat>& beats) = 0;
};

// Makes the engine when first needed; none when the hardware has no haptics.
class HapticHardware {
public:
    virtual ~HapticHardware() = default;
    virtual bool supportsHaptics() const = 0;
    virtual std::unique_ptr<HapticEngine> makeEngine() = 0;
};

// Hardware without haptics.
class UnsupportedHapticHardware : public HapticHardware {
public:
    bool supportsHaptics() const override { return false; }
    std::unique_ptr<HapticEngine> makeEngine() override { return nullptr; }
};

// This machine's hardware (the unsupported one on desktops).
std::shared_ptr<HapticHardware> systemHapticHardware();

} // namespace haptics
