#include "YDVideoCapture/windows/RecordedWindow.h"

#include "platform/media/Asset.h"
#include "platform/media/Composition.h"
#include "platform/mediaexport/ExportSession.h"

#include <QFile>

#include <algorithm>

namespace YDVideoCapture {

namespace {

constexpr std::int32_t kTimescale = 600;

} // namespace

const char* ClipWindowError::what() const noexcept
{
    return code == ClipWindowErrorCode::unreadable ? "ClipWindowError.unreadable" : "ClipWindowError.exportFailed";
}

runtime::Task<ExportedWindow> RecordedWindow::exportTo(QUrl destination, double margin) const
{
    const std::vector<QUrl> parts = files;
    const double windowStart = start;
    const double windowLength = length;
    QFile::remove(destination.toLocalFile());

    auto composition = std::make_shared<media::Composition>();
    const auto video = composition->addMutableTrack(media::MediaType::video);
    const auto audio = composition->addMutableTrack(media::MediaType::audio);
    media::MediaTime at = media::MediaTime::zero();
    for (const QUrl& file : parts) {
        const auto asset = media::Asset::make(file);
        const media::MediaTime duration = co_await asset->loadDuration();
        const media::MediaTimeRange whole(media::MediaTime::zero(), duration);
        if (const auto tracks = co_await asset->loadTracks(media::MediaType::video); !tracks.empty())
            video->insertTimeRange(whole, tracks.front(), at);
        if (const auto tracks = co_await asset->loadTracks(media::MediaType::audio); !tracks.empty())
            audio->insertTimeRange(whole, tracks.front(), at);
        at = at + duration;
    }
    if (audio->segments().empty())
        composition->removeTrack(audio);

    const double total = composition->duration().seconds();
    const double from = std::max(0.0, windowStart - margin);
    const double to = std::min(total, windowStart + windowLength + margin);
    const media::MediaTime rangeStart = media::MediaTime::fromSeconds(from, kTimescale);
    const media::MediaTime rangeEnd = media::MediaTime::fromSeconds(std::max(from, to), kTimescale);

    auto session = mediaexport::ExportSession::make(composition, mediaexport::ExportPreset::highestQuality);
    if (!session)
        throw ClipWindowError(ClipWindowErrorCode::exportFailed);
    session->setTimeRange(media::MediaTimeRange(rangeStart, rangeEnd - rangeStart));
    co_await session->exportTo(destination, mediaexport::OutputFileType::quickTimeMovie);
    co_return ExportedWindow{.file = destination,
                             .start = windowStart - rangeStart.seconds(),
                             .duration = (rangeEnd - rangeStart).seconds()};
}

} // namespace YDVideoCapture
