#include "YDVideoCapture/windows/RecordedWindow.h"

#include "YDVideoCapture/windows/JoinedRecording.h"
#include "platform/media/Asset.h"
#include "platform/mediaexport/ExportSession.h"
#include "platform/mediaexport/PassthroughCopy.h"
#include "platform/runtime/Logger.h"

#include <QFile>

#include <algorithm>
#include <atomic>
#include <numeric>

namespace YDVideoCapture {

namespace {

using media::MediaTime;
using media::MediaTimeRange;

const runtime::Logger kWindowLog("com.yarrowdune.vovuzu", "capture");

constexpr std::int32_t kTimescale = 600;

[[noreturn]] void exportFailed() { throw ClipWindowError(ClipWindowErrorCode::exportFailed); }

// The kept parts as stretches of their files, in each file's own time.
std::vector<mediaexport::PassthroughStretch> stretchesOf(const std::vector<JoinedRecording::Part>& kept,
                                                         const JoinedRecording& joined)
{
    std::vector<mediaexport::PassthroughStretch> stretches;
    for (const JoinedRecording::Part& part : kept) {
        const auto whole = std::find_if(joined.parts.begin(), joined.parts.end(),
                                        [&](const JoinedRecording::Part& p) { return p.file == part.file; });
        const MediaTime into = part.range.start - whole->range.start;
        stretches.push_back({part.file.toLocalFile(), MediaTimeRange(part.videoStart + into, part.range.duration)});
    }
    return stretches;
}

// Copies the stretches on the thread pool; cancelling the awaiting task stops the copy.
runtime::Task<mediaexport::PassthroughCopy> copyStretches(std::vector<mediaexport::PassthroughStretch> stretches,
                                                         QString destination, media::AffineTransform transform)
{
    auto stop = std::make_shared<std::atomic<bool>>(false);
    runtime::CancellationHandler onCancel([stop] { stop->store(true); });
    co_await runtime::resumeOn(runtime::threadPoolExecutor());
    co_return mediaexport::copyWithoutEncoding(stretches, destination, transform, stop.get());
}

} // namespace

const char* ClipWindowError::what() const noexcept
{
    return code == ClipWindowErrorCode::unreadable ? "ClipWindowError.unreadable" : "ClipWindowError.exportFailed";
}

runtime::Task<ExportedWindow> RecordedWindow::exportTo(QUrl destination, double margin) const
{
    const RecordedWindow window = *this;
    JoinedRecording joined = co_await JoinedRecording::join(window.files);
    const auto lengths = joined.partLengths();
    const double total = std::accumulate(lengths.begin(), lengths.end(), 0.0);
    const MediaTime rangeStart = MediaTime::fromSeconds(std::max(window.start - margin, 0.0), kTimescale);
    const MediaTime rangeEnd =
        MediaTime::maximum(rangeStart, MediaTime::fromSeconds(std::min(window.start + window.length + margin, total), kTimescale));
    const MediaTimeRange range(rangeStart, rangeEnd - rangeStart);

    const auto drawing = joined.videoComposition(range);
    QFile::remove(destination.toLocalFile());

    std::optional<double> firstKept;
    if (!drawing) {
        const auto kept = joined.partsIn(range);
        std::vector<QString> paths;
        for (const auto& part : kept)
            paths.push_back(part.file.toLocalFile());
        // Takes alike can follow one another as they are; takes whose encoders were set
        // up differently cannot, and are encoded again below.
        if (!kept.empty() && mediaexport::sameCodecParameters(paths)) {
            try {
                const auto copied = co_await copyStretches(stretchesOf(kept, joined), destination.toLocalFile(),
                                                           joined.videoTransform);
                // Copying began at the key frame before the range: that much more lead-in.
                firstKept = rangeStart.seconds() - copied.leadIn;
            } catch (const std::exception& failure) {
                kWindowLog.error("A window could not be copied: {}", runtime::pub(QString::fromUtf8(failure.what())));
                QFile::remove(destination.toLocalFile());
                exportFailed();
            }
        }
    }
    if (!firstKept) {
        auto session = mediaexport::ExportSession::make(joined.composition, mediaexport::ExportPreset::hevcHighestQuality);
        if (!session)
            exportFailed();
        session->setTimeRange(range);
        session->setVideoComposition(drawing);
        try {
            co_await session->exportTo(destination, mediaexport::OutputFileType::quickTimeMovie);
        } catch (const std::exception& failure) {
            kWindowLog.error("A window could not be exported: {}", runtime::pub(QString::fromUtf8(failure.what())));
            exportFailed();
        }
        firstKept = rangeStart.seconds();
    }
    const MediaTime duration = co_await media::Asset::make(destination)->loadDuration();
    co_return ExportedWindow{.file = destination, .start = window.start - *firstKept, .duration = duration.seconds()};
}

} // namespace YDVideoCapture
