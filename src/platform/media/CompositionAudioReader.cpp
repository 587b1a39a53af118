#include "platform/media/CompositionAudioReader.h"

namespace media {

struct CompositionAudioReader::TrackState {};

CompositionAudioReader::CompositionAudioReader(std::shared_ptr<const Composition> composition,
                                               std::shared_ptr<const AudioMix> mix, MediaTimeRange range)
    : CompositionAudioReader(std::move(composition), std::move(mix), range, Options{})
{
}
CompositionAudioReader::CompositionAudioReader(std::shared_ptr<const Composition> composition,
                                               std::shared_ptr<const AudioMix> mix, MediaTimeRange range,
                                               Options options)
    : composition_(std::move(composition)), mix_(std::move(mix)), range_(range), options_(options),
      cancelled_(std::make_shared<std::atomic<bool>>(false))
{
}
CompositionAudioReader::~CompositionAudioReader() = default;
bool CompositionAudioReader::read(std::vector<float>& out, int)
{
    out.clear();
    return false;
}
void CompositionAudioReader::cancel() { cancelled_->store(true); }

} // namespace media
