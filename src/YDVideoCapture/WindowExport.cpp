/*
 * Joins the parts of a recording into one composition and exports the stretch around a chosen
 * window as a QuickTime movie. The parts are laid end to end first, because the range is clamped
 * to their total length. The result says where the window begins inside the new file.
 */
#include "YDVideoCapture/WindowExport.h"

#include "platform/media/Asset.h"
#include "platform/media/Composition.h"
#include "platform/mediaexport/ExportSession.h"

#include <QFile>

#include <algorithm>

namespace YDVideoCapture {

namespace {

constexpr std::int32_t kTimescale = 600;

} // namespace

// The arguments are taken by value: the coroutine suspends, and references could outlive the
// caller's objects.
runtime::Task<ExportedWindow> exportWindow(std::vector<QUrl> files, QUrl target, double handle, double start,
                                           double length)
{
    // The result is ignored, so a target that does not exist yet is fine.
    QFile::remove(target.toLocalFile());

    // The parts one after another, each with its video and audio.
    auto composition = std::make_shared<media::Composition>();
    const auto video = composition->addMutableTrack(media::MediaType::video);
    const auto audio = composition->addMutableTrack(media::MediaType::audio);
    media::MediaTime at = media::MediaTime::zero();
    for (const QUrl& file : files) {
        const auto asset = media::Asset::make(file);
        const media::MediaTime duration = co_await asset->loadDuration();
        const media::MediaTimeRange whole(media::MediaTime::zero(), duration);
        if (const auto tracks = co_await asset->loadTracks(media::MediaType::video); !tracks.empty())
            video->insertTimeRange(whole, tracks.front(), at);
        if (const auto tracks = co_await asset->loadTracks(media::MediaType::audio); !tracks.empty())
            audio->insertTimeRange(whole, tracks.front(), at);
        // Advances even when a part lacks a track, keeping later parts in step.
        at = at + duration;
    }
    if (audio->segments().empty())
        composition->removeTrack(audio);

    const double total = composition->duration().seconds();
    const double from = std::max(0.0, start - handle);
    // With start 4.2, length 3, handle 1 and a total of 7.5, the range is 3.2 to 7.5.
    const double to = std::min(total, start + length + handle);
    const media::MediaTime rangeStart = media::MediaTime::fromSeconds(from, kTimescale);
    const media::MediaTime rangeEnd = media::MediaTime::fromSeconds(std::max(from, to), kTimescale);

    auto session = mediaexport::ExportSession::make(composition, mediaexport::ExportPreset::highestQuality);
    session->setTimeRange(media::MediaTimeRange(rangeStart, rangeEnd - rangeStart));
    co_await session->exportTo(target, mediaexport::OutputFileType::quickTimeMovie);
    // Measured from the rounded, clamped range start: 1.0 in that example.
    co_return ExportedWindow{.file = target,
                             .start = start - rangeStart.seconds(),
                             .duration = (rangeEnd - rangeStart).seconds()};
}

} // namespace YDVideoCapture
