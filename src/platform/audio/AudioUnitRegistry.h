#pragma once
// Finds effect units by their component description: a type, a subtype and a
// manufacturer code (four characters each) plus flags and a flags mask, matched the
// way the design's component lookup matches them (a zero type, subtype or
// manufacturer in the description matches anything; flags are compared under the mask).
//
//   audio::UnitDescription vois{audio::fourCharCode("aufx"), audio::fourCharCode("vois"),
//                               audio::fourCharCode("appl"), 0, 0};
//   if (auto unit = audio::AudioUnitRegistry::instantiate(vois)) ...
//
// The units offered here are our own. The voice-isolation description ("aufx", "vois",
// "appl") is served by NoiseSuppressorUnit, a classic noise suppressor. Safe from any
// thread: the table is fixed.

#include "platform/audio/AudioUnit.h"
#include "platform/audio/FourCharCode.h"

#include <cstdint>
#include <memory>

namespace audio {

struct UnitDescription {
    std::uint32_t type = 0;
    std::uint32_t subType = 0;
    std::uint32_t manufacturer = 0;
    std::uint32_t flags = 0;
    std::uint32_t flagsMask = 0;
    bool operator==(const UnitDescription&) const = default;
};

class AudioUnitRegistry {
public:
    // Whether a unit matching the description is offered.
    static bool contains(const UnitDescription& description);
    // A new instance of the first matching unit; null when none matches.
    static std::unique_ptr<AudioUnit> instantiate(const UnitDescription& description);
};

} // namespace audio
