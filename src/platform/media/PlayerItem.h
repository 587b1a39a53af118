#pragma once
// A player item: what a player or an export plays, a composition with the video
// composition that draws its frames and the audio mix that sets its volumes, and the
// stand-ins a player may draw some sources' pictures from (PictureStandIns.h).

#include "platform/media/AudioMix.h"
#include "platform/media/Composition.h"
#include "platform/media/PictureStandIns.h"
#include "platform/media/VideoComposition.h"

#include <memory>

namespace media {

class PlayerItem {
public:
    explicit PlayerItem(std::shared_ptr<const Composition> composition) : composition_(std::move(composition)) {}

    const std::shared_ptr<const Composition>& composition() const { return composition_; }

    // None: the composition's video tracks are drawn plainly, one over the other.
    const std::shared_ptr<const VideoComposition>& videoComposition() const { return videoComposition_; }
    void setVideoComposition(std::shared_ptr<const VideoComposition> composition)
    {
        videoComposition_ = std::move(composition);
    }

    // None: every audio track plays at volume 1.
    const std::shared_ptr<const AudioMix>& audioMix() const { return audioMix_; }
    void setAudioMix(std::shared_ptr<const AudioMix> mix) { audioMix_ = std::move(mix); }

    // None: every source's pictures are read from the source. A player draws from these;
    // an export reads the sources whatever the item holds.
    const std::shared_ptr<const PictureStandIns>& pictureStandIns() const { return standIns_; }
    void setPictureStandIns(std::shared_ptr<const PictureStandIns> standIns) { standIns_ = std::move(standIns); }

    // How tracks keep their pitch when their media plays faster or slower, unless a
    // track's mix parameters say otherwise.
    AudioTimePitchAlgorithm audioTimePitchAlgorithm() const { return algorithm_; }
    void setAudioTimePitchAlgorithm(AudioTimePitchAlgorithm algorithm) { algorithm_ = algorithm; }

private:
    std::shared_ptr<const Composition> composition_;
    std::shared_ptr<const VideoComposition> videoComposition_;
    std::shared_ptr<const AudioMix> audioMix_;
    std::shared_ptr<const PictureStandIns> standIns_;
    AudioTimePitchAlgorithm algorithm_ = AudioTimePitchAlgorithm::timeDomain;
};

} // namespace media
