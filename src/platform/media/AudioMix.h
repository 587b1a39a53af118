#pragma once
// Audio mixes: the volume of each audio track of a composition over time, and how a
// track keeps its pitch when the composition plays it faster or slower.

#include "platform/media/Asset.h"
#include "platform/media/MediaTime.h"
#include "platform/media/Ramp.h"

#include <optional>
#include <vector>

namespace media {

// How audio played at another speed is stretched in time.
enum class AudioTimePitchAlgorithm {
    // Keeps the pitch; suited to speech.
    timeDomain,
    // Keeps the pitch at the highest quality, for any sound.
    spectral,
    // Plays faster or slower like tape: the pitch moves with the speed.
    varispeed,
};

// The mix settings of one track. Before the first volume set the track plays at
// volume 1; a volume set at a time holds until the next one, a ramp moves linearly
// through its range and its end volume holds after it.
class AudioMixInputParameters {
public:
    explicit AudioMixInputParameters(TrackID trackID = kInvalidTrackID) : trackID_(trackID) {}

    TrackID trackID() const { return trackID_; }
    void setTrackID(TrackID trackID) { trackID_ = trackID; }

    // None: the player's or export's own setting applies.
    std::optional<AudioTimePitchAlgorithm> audioTimePitchAlgorithm() const { return algorithm_; }
    void setAudioTimePitchAlgorithm(std::optional<AudioTimePitchAlgorithm> algorithm) { algorithm_ = algorithm; }

    void setVolume(float volume, const MediaTime& time) { volumes_.set(volume, time); }
    void setVolumeRamp(float start, float end, const MediaTimeRange& range) { volumes_.setRamp(start, end, range); }

    const std::vector<Ramp<float>>& volumeRamps() const { return volumes_.ramps(); }
    float volumeAt(const MediaTime& time) const;

private:
    TrackID trackID_;
    std::optional<AudioTimePitchAlgorithm> algorithm_;
    RampList<float> volumes_;
};

class AudioMix {
public:
    // Tracks without parameters play at volume 1.
    const std::vector<AudioMixInputParameters>& inputParameters() const { return inputParameters_; }
    void setInputParameters(std::vector<AudioMixInputParameters> parameters)
    {
        inputParameters_ = std::move(parameters);
    }

private:
    std::vector<AudioMixInputParameters> inputParameters_;
};

} // namespace media
