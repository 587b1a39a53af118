#include "YDVideoEditorCore/render/ExportPictureSample.h"

#include "YDVideoEditorCore/render/CompositionBuilder.h"
#include "platform/mediaexport/ExportSession.h"
#include "platform/mediaexport/values/EncoderSettings.h"

#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <algorithm>
#include <cmath>
#include <exception>

namespace YDVideoEditorCore::ExportPictureSample {

namespace {

// The bytes of the picture of `range` encoded as the export encodes it; none when it
// cannot be.
runtime::Task<std::optional<std::int64_t>> encodedBytes(const BuiltComposition& built, media::MediaTimeRange range,
                                                        const QString& folder)
{
    auto session = mediaexport::ExportSession::make(built.composition, mediaexport::ExportPreset::highestQuality);
    if (!session)
        co_return std::nullopt;
    session->setVideoComposition(built.videoComposition);
    session->setTimeRange(range);
    const QString path = folder + QStringLiteral("/size-sample-") + QUuid::createUuid().toString(QUuid::Id128)
                         + QStringLiteral(".mp4");
    std::optional<std::int64_t> bytes;
    std::exception_ptr failure;
    try {
        co_await session->exportTo(QUrl::fromLocalFile(path), mediaexport::OutputFileType::mpeg4);
        bytes = QFileInfo(path).size();
    } catch (const runtime::CancellationError&) {
        failure = std::current_exception();
    } catch (...) {
    }
    QFile::remove(path);
    if (failure)
        std::rethrow_exception(failure);
    co_return bytes;
}

} // namespace

runtime::Task<std::optional<std::int64_t>> measure(YDVideoEditModel::EditProject project, LoadedSources sources,
                                                   YDVideoEditModel::ExportSettings settings, QString folder)
{
    const QSize size = YDVideoEditModel::renderSize(project.aspect, settings.resolution);
    const int rate = settings.snappedFrameRate();
    BuiltComposition built;
    try {
        built = CompositionBuilder::build(project, sources, rate, AudioRooms{}, CleanedAudio{}, {}, CutoutMasks::empty(),
                                          QSizeF(size));
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
    if (!built.videoComposition || !built.composition)
        co_return std::nullopt;
    // The picture alone: the sound is not what is measured.
    for (const auto& track : built.composition->tracks(media::MediaType::audio))
        built.composition->removeTrack(track);
    const double seconds = built.timeline.duration;
    if (!std::isfinite(seconds) || seconds <= 0)
        co_return std::nullopt;
    const media::MediaTime frame(1, rate);
    const double windowSeconds = double(windowFrames) / rate;
    if (seconds <= 2 * windows * windowSeconds) {
        // Short enough to encode whole, for little more than the windows would cost: a
        // short edit's few cuts would weigh too much, or too little, in windows of it.
        co_return co_await encodedBytes(built, media::MediaTimeRange(media::MediaTime::zero(),
                                                                     media::MediaTime::fromSeconds(seconds, rate)),
                                        folder);
    }
    double keyFrame = 0, between = 0;
    for (int index = 0; index < windows; ++index) {
        const double start = std::clamp((index + 0.5) * seconds / windows - windowSeconds / 2, 0.0, seconds - windowSeconds);
        const media::MediaTime at = media::MediaTime::fromSeconds(start, rate);
        const auto whole = co_await encodedBytes(built, media::MediaTimeRange(at, media::MediaTime(windowFrames, rate)), folder);
        const auto first = co_await encodedBytes(built, media::MediaTimeRange(at, frame), folder);
        if (!whole || !first || *whole < *first)
            co_return std::nullopt;
        keyFrame += double(*first);
        between += double(*whole - *first) / (windowFrames - 1);
    }
    keyFrame /= windows;
    between /= windows;
    // A key frame at least every few seconds. The encoder adds one where the picture
    // changes wholly, not at a cut between takes of one framing (the windows hold what
    // such cuts cost when they fall inside them).
    const double keyFrames = std::ceil(seconds / mediaexport::encoder::keyFrameIntervalSeconds);
    const double frames = std::max(seconds * rate, keyFrames);
    co_return static_cast<std::int64_t>(std::llround(keyFrames * keyFrame + (frames - keyFrames) * between));
}

} // namespace YDVideoEditorCore::ExportPictureSample
