#include "YDVideoEditorCore/composition/LoadedSource.h"

#include "YDVideoEditorCore/audio/AudioDecoder.h"

#include <cmath>
#include <cstdint>

namespace YDVideoEditorCore {

namespace {

// 10 ms at 48 kHz.
constexpr int searchChunkFrames = 480;
// A mean square above this (an RMS above 0.0001, -80 dBFS) is sound.
constexpr float soundMeanSquare = 1e-8f;

} // namespace

QSizeF LoadedSource::orientedSize() const
{
    const QRectF oriented = preferredTransform.mapRect(QRectF(QPointF(0, 0), naturalSize));
    return QSizeF(std::abs(oriented.width()), std::abs(oriented.height()));
}

runtime::Task<LoadedSource> LoadedSource::load(std::shared_ptr<media::Asset> asset)
{
    LoadedSource source;
    source.asset = asset;
    const double seconds = (co_await asset->loadDuration()).seconds();
    source.duration = std::isfinite(seconds) ? seconds : 0;

    const auto videos = co_await asset->loadTracks(media::MediaType::video);
    if (!videos.empty())
        source.videoTrack = videos.front();
    const auto audios = co_await asset->loadTracks(media::MediaType::audio);
    if (!audios.empty())
        source.audioTrack = audios.front();

    if (source.videoTrack) {
        source.naturalSize = source.videoTrack->naturalSize;
        source.preferredTransform = source.videoTrack->preferredTransform;
        source.videoTimeRange = source.videoTrack->timeRange;
        // The picture covers the take from its start: a video that begins after zero
        // (files joined by stream copy, muxers that hold the picture back) shows its
        // first picture until then, as its readers hand it out for those times, rather
        // than nothing.
        if (source.videoTimeRange.start > media::MediaTime::zero())
            source.videoTimeRange =
                media::MediaTimeRange::fromTimeToTime(media::MediaTime::zero(), source.videoTimeRange.end());
    }
    if (source.audioTrack) {
        source.audioTimeRange = source.audioTrack->timeRange;
        source.audible = co_await findAudible(source.audioTrack, asset);
    }
    co_return source;
}

runtime::Task<std::map<QUuid, LoadedSource>>
LoadedSource::loadAll(std::map<QUuid, std::shared_ptr<media::Asset>> assets)
{
    std::map<QUuid, LoadedSource> loaded;
    for (const auto& [id, asset] : assets) {
        runtime::checkCancellation();
        loaded.emplace(id, co_await load(asset));
    }
    co_return loaded;
}

runtime::Task<std::optional<YDVideoEditModel::ClosedRange<double>>>
LoadedSource::findAudible(media::AssetTrackPtr audioTrack, std::shared_ptr<media::Asset> asset)
{
    // A track of a file is one stretch of media over its time range: its only segment,
    // empty when the range holds no time.
    const media::MediaTimeRange& range = audioTrack->timeRange;
    if (!range.isValid() || range.duration <= media::MediaTime::zero())
        co_return std::nullopt;
    const double segmentStart = range.start.seconds();
    const double segmentEnd = range.end().seconds();
    if (!(segmentStart < segmentEnd))
        co_return std::nullopt;

    // Opening the file parses its whole index (a 3-hour take's: tens of megabytes), which
    // the editor's main thread must not wait on; the caller goes on where it was.
    co_await runtime::resumeOn(runtime::threadPoolExecutor());
    std::optional<double> found;
    try {
        auto decoder = co_await AudioDecoder::open(asset, /*mono*/ true);
        found = firstSound(*decoder, segmentStart, segmentEnd);
    } catch (const runtime::CancellationError&) {
        throw;
    } catch (...) {
        // The sound search is a refinement: without it the whole audio counts.
        if (runtime::isCancelled())
            throw runtime::CancellationError();
        found.reset();
    }
    co_return YDVideoEditModel::ClosedRange<double>{found ? std::max(segmentStart, *found) : segmentStart,
                                                    segmentEnd};
}

std::optional<double> LoadedSource::firstSound(AudioChunks& decoder, double segmentStart, double segmentEnd)
{
    const double limit = std::min(segmentStart + 1, segmentEnd);
    const auto limitFrames = static_cast<std::int64_t>(limit * AudioDecoder::sampleRate);
    std::int64_t position = 0;
    while (position < limitFrames) {
        const auto chunk = decoder.read(searchChunkFrames);
        if (!chunk || chunk->empty() || frameCount(*chunk) == 0)
            return std::nullopt;
        const auto& samples = chunk->front();
        const auto frames = static_cast<std::int64_t>(samples.size());
        position += frames;
        float sum = 0;
        for (const float sample : samples)
            sum += sample * sample;
        if (sum > static_cast<float>(frames) * soundMeanSquare)
            return static_cast<double>(position - frames) / AudioDecoder::sampleRate;
    }
    return std::nullopt;
}

} // namespace YDVideoEditorCore
