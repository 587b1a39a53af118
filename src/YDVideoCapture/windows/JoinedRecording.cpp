#include "YDVideoCapture/windows/JoinedRecording.h"

#include "platform/media/Asset.h"

#include <algorithm>
#include <cmath>

namespace YDVideoCapture {

namespace {

using media::MediaTime;
using media::MediaTimeRange;

[[noreturn]] void unreadable() { throw ClipWindowError(ClipWindowErrorCode::unreadable); }

} // namespace

runtime::Task<JoinedRecording> JoinedRecording::join(std::vector<QUrl> files)
{
    JoinedRecording joined;
    joined.composition = std::make_shared<media::Composition>();
    const auto video = joined.composition->addMutableTrack(media::MediaType::video);
    const auto audio = joined.composition->addMutableTrack(media::MediaType::audio);
    if (!video || !audio || files.empty())
        unreadable();
    MediaTime cursor = MediaTime::zero();
    for (const QUrl& file : files) {
        const auto asset = media::Asset::make(file);
        const auto videos = co_await asset->loadTracks(media::MediaType::video);
        if (videos.empty())
            unreadable();
        const media::AssetTrackPtr track = videos.front();
        const MediaTimeRange range = track->timeRange;
        if (!(range.duration > MediaTime::zero()))
            unreadable();
        video->insertTimeRange(range, track, cursor);
        const auto audios = co_await asset->loadTracks(media::MediaType::audio);
        if (!audios.empty()) {
            const MediaTimeRange overlap = audios.front()->timeRange.intersection(range);
            // Sound keeps its offset to the picture; sound outside the picture's span is dropped.
            if (overlap.duration > MediaTime::zero())
                audio->insertTimeRange(overlap, audios.front(), cursor + (overlap.start - range.start));
        }
        joined.parts.push_back(Part{.range = MediaTimeRange(cursor, range.duration),
                                    .transform = track->preferredTransform,
                                    .size = track->naturalSize,
                                    .codec = track->codecType,
                                    .frameRate = static_cast<float>(track->nominalFrameRate),
                                    .file = file,
                                    .videoStart = range.start});
        cursor = cursor + range.duration;
    }
    joined.videoTransform = joined.parts.front().transform;
    if (audio->segments().empty())
        joined.composition->removeTrack(audio);
    co_return joined;
}

std::vector<double> JoinedRecording::partLengths() const
{
    std::vector<double> lengths;
    for (const Part& part : parts)
        lengths.push_back(part.range.duration.seconds());
    return lengths;
}

std::vector<double> JoinedRecording::joinTimes() const
{
    std::vector<double> times;
    for (std::size_t index = 1; index < parts.size(); ++index)
        times.push_back(parts[index].range.start.seconds());
    return times;
}

std::vector<JoinedRecording::Part> JoinedRecording::partsIn(const MediaTimeRange& range) const
{
    std::vector<Part> kept;
    for (const Part& part : parts) {
        const MediaTimeRange inside = part.range.intersection(range);
        if (inside.duration > MediaTime::zero()) {
            Part cut = part;
            cut.range = inside;
            kept.push_back(std::move(cut));
        }
    }
    return kept;
}

std::shared_ptr<media::VideoComposition> JoinedRecording::videoComposition(const MediaTimeRange& range)
{
    const std::vector<Part> kept = partsIn(range);
    if (kept.empty() || !composition)
        return nullptr;
    const auto tracks = composition->tracks(media::MediaType::video);
    if (tracks.empty())
        return nullptr;
    const Part& first = kept.front();
    const bool alike = std::all_of(kept.begin(), kept.end(), [&](const Part& part) {
        return part.transform == first.transform && part.size == first.size && part.codec == first.codec;
    });
    if (alike) {
        videoTransform = first.transform;
        return nullptr;
    }
    const QRectF frame = first.transform.mapRect(QRectF(QPointF(0, 0), first.size));
    const double renderWidth = std::abs(frame.width());
    const double renderHeight = std::abs(frame.height());

    media::LayerInstruction layer = media::LayerInstruction::forTrack(*tracks.front());
    for (const Part& part : parts) {
        const QRectF mapped = part.transform.mapRect(QRectF(QPointF(0, 0), part.size));
        const double width = std::abs(mapped.width());
        const double height = std::abs(mapped.height());
        const double scale = std::max(renderWidth / std::max(width, 1.0), renderHeight / std::max(height, 1.0));
        const media::AffineTransform fill =
            part.transform.concatenating(media::AffineTransform::translation(-mapped.left(), -mapped.top()))
                .concatenating(media::AffineTransform::scale(scale, scale))
                .concatenating(media::AffineTransform::translation((renderWidth - scale * width) * 0.5,
                                                                   (renderHeight - scale * height) * 0.5));
        layer.setTransform(fill, part.range.start);
    }
    auto instruction = std::make_shared<media::StandardVideoCompositionInstruction>();
    instruction->setTimeRange(MediaTimeRange(MediaTime::zero(), composition->duration()));
    instruction->setLayerInstructions({layer});

    auto drawing = std::make_shared<media::VideoComposition>();
    drawing->setRenderSize(QSizeF(renderWidth, renderHeight));
    const long rate = first.frameRate > 0 ? std::lround(first.frameRate) : 30;
    drawing->setFrameDuration(MediaTime(1, static_cast<std::int32_t>(std::max(rate, 1L))));
    drawing->setInstructions({instruction});
    return drawing;
}

} // namespace YDVideoCapture
