#pragma once
// Hand-made media for the composition tests: tracks with a time range and no file, and
// loaded sources built from them.

#include "YDVideoEditorCore/cutout/CutoutMasks.h"
#include "YDVideoEditorCore/composition/CompositionSlots.h"
#include "YDVideoEditorCore/composition/LoadedSource.h"

#include "platform/media/Composition.h"

#include <memory>

namespace YDVideoEditorCore::testing {

inline media::MediaTimeRange range(double from, double to)
{
    return media::MediaTimeRange::fromTimeToTime(CompositionBuilder::timeOf(from), CompositionBuilder::timeOf(to));
}

inline media::AssetTrackPtr fakeTrack(media::MediaType type, double from, double to, QSizeF size = {})
{
    auto track = std::make_shared<media::AssetTrack>();
    track->trackID = type == media::MediaType::video ? 1 : 2;
    track->mediaType = type;
    track->timeRange = range(from, to);
    track->naturalSize = size;
    return track;
}

// A source with video and sound over 0 ... seconds.
inline LoadedSource fakeSource(double seconds, bool video = true, bool audio = true)
{
    LoadedSource source;
    if (video) {
        source.videoTrack = fakeTrack(media::MediaType::video, 0, seconds, QSizeF(1920, 1080));
        source.videoTimeRange = source.videoTrack->timeRange;
        source.naturalSize = QSizeF(1920, 1080);
    }
    if (audio) {
        source.audioTrack = fakeTrack(media::MediaType::audio, 0, seconds);
        source.audioTimeRange = source.audioTrack->timeRange;
        source.audible = YDVideoEditModel::ClosedRange<double>{0, seconds};
    }
    return source;
}

// A loaded mask movie of `fileSeconds` for source seconds start ... end.
inline CutoutMasks::Loaded fakeMask(const QUuid& source, double start, double end, double fileSeconds)
{
    CutoutMasks::Loaded mask;
    mask.segment = {source, QStringLiteral("v1"), CutoutMethod::person, start, end, QUrl()};
    mask.track = fakeTrack(media::MediaType::video, 0, fileSeconds, QSizeF(1920, 1080));
    mask.fileRange = mask.track->timeRange;
    return mask;
}

// A composition that refuses new tracks once it holds `limit`.
class LimitedComposition : public media::Composition {
public:
    explicit LimitedComposition(std::size_t limit) : limit_(limit) {}
    media::CompositionTrackPtr addMutableTrack(media::MediaType type, media::TrackID preferred) override
    {
        if (tracks().size() >= limit_)
            return nullptr;
        return media::Composition::addMutableTrack(type, preferred);
    }

private:
    std::size_t limit_;
};

// The stretches of a track that hold media.
inline std::vector<media::CompositionTrackSegment> mediaSegments(const media::CompositionTrack& track)
{
    std::vector<media::CompositionTrackSegment> result;
    for (const auto& segment : track.segments())
        if (!segment.isEmpty())
            result.push_back(segment);
    return result;
}

} // namespace YDVideoEditorCore::testing
