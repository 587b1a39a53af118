#pragma once
// An effect in the offline render chain (OfflineAudioEngine): it processes blocks of
// deinterleaved float in place, may have numbered parameters, and reports the delay it
// adds. Units are found by description through AudioUnitRegistry.
//
//   auto unit = audio::AudioUnitRegistry::find(description);   // none: not offered here
//   unit->setParameter(0, 50.0f);
//
// Used by one engine on one thread; `prepare` comes before the first `process`.

#include <cstdint>

namespace audio {

class AudioUnit {
public:
    virtual ~AudioUnit() = default;

    // The stream the unit will see: its channel count, rate and largest block.
    virtual void prepare(int channels, double sampleRate, int maximumFrames) = 0;
    // Processes `frames` frames (at most the prepared maximum) of every channel in place.
    virtual void process(float* const* channels, int frames) = 0;
    // The delay the unit adds, in seconds: input frame t comes out as output frame
    // t + latency × rate.
    virtual double latency() const = 0;
    // Sets a global parameter; false when the unit has no such parameter.
    virtual bool setParameter(std::uint32_t id, float value) = 0;
};

} // namespace audio
