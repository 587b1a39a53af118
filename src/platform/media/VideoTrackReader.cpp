#include "platform/media/VideoTrackReader.h"

#include "platform/media/MediaError.h"

namespace media {

struct VideoTrackReader::State {};

VideoTrackReader::VideoTrackReader(const AssetTrack& track) : VideoTrackReader(track, Options{}) {}
VideoTrackReader::VideoTrackReader(const AssetTrack&, Options) : state_(std::make_unique<State>()) {}
VideoTrackReader::~VideoTrackReader() = default;
std::optional<DecodedFrame> VideoTrackReader::frameAt(const MediaTime&) { return std::nullopt; }
QSize VideoTrackReader::outputSize() const { return {}; }
std::int64_t VideoTrackReader::decodedFrameCount() const { return 0; }
std::int64_t VideoTrackReader::seekCount() const { return 0; }
void VideoTrackReader::cancel() {}

} // namespace media
