#include "platform/media/CompositionFrameReader.h"

namespace media {

struct CompositionFrameReader::Reader {};

const DecodedFrame* SourceFrames::frame(TrackID trackID) const
{
    for (const auto& [id, frame] : frames) {
        if (id == trackID)
            return &frame;
    }
    return nullptr;
}

CompositionFrameReader::CompositionFrameReader(std::shared_ptr<const Composition> composition,
                                               std::shared_ptr<const VideoComposition> videoComposition)
    : CompositionFrameReader(std::move(composition), std::move(videoComposition), Options{})
{
}
CompositionFrameReader::CompositionFrameReader(std::shared_ptr<const Composition> composition,
                                               std::shared_ptr<const VideoComposition> videoComposition, Options options)
    : composition_(std::move(composition)), videoComposition_(std::move(videoComposition)), options_(options)
{
}
CompositionFrameReader::~CompositionFrameReader() = default;
VideoCompositionInstructionPtr CompositionFrameReader::instructionAt(const MediaTime&) const { return nullptr; }
std::vector<TrackID> CompositionFrameReader::trackIDsAt(const MediaTime&) const { return {}; }
SourceFrames CompositionFrameReader::framesAt(const MediaTime& time) { return SourceFrames{time, nullptr, {}}; }
std::optional<std::pair<AssetTrackPtr, MediaTime>> CompositionFrameReader::sourceTimeAt(const CompositionTrack&,
                                                                                       const MediaTime&)
{
    return std::nullopt;
}
std::int64_t CompositionFrameReader::decodedFrameCount() const { return 0; }
void CompositionFrameReader::cancel() { cancelled_ = true; }

} // namespace media
