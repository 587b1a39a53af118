/*
 * Picks one job out of a job list and maps its phase to what the editor shows: running with a time
 * estimate, saved with file details, or failed with a message. The state that changes between
 * calls is the start point of the time-left line, which a running job sets and reads through
 * `secondsLeft` and an interruption clears. The estimate therefore relies on lists arriving in the
 * order they were made and on a callable clock.
 */
#include "YDAutoEdits/host/ExportProgressFollower.h"

#include "YDVideoEditor/host/ExportProgressViews.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <utility>

namespace YDAutoEdits {

using YDExports::ExportJob;
using YDVideoEditor::EditorExportProgress;

namespace {

const QString kSeparator = QStringLiteral(" · ");

// Export fractions at or above this start the time-left line.
constexpr double kLineStart = 0.05;
// Fewer seconds than this since the line's start give no estimate: too noisy.
constexpr double kShortestSpan = 3;

} // namespace

ExportProgressFollower::ExportProgressFollower(QString jobId, QString title, YDVideoEditModel::ExportSettings settings,
                                               YDVideoEditModel::EditAspect aspect, std::function<QDateTime()> now)
    : jobId_(std::move(jobId)), title_(std::move(title)), settings_(settings), aspect_(aspect), now_(std::move(now))
{
}

std::optional<EditorExportProgress> ExportProgressFollower::progress(const std::vector<ExportJob>& jobs)
{
    const ExportJob* job = nullptr;
    for (const ExportJob& candidate : jobs) {
        if (candidate.id == jobId_) {
            job = &candidate;
            break;
        }
    }
    if (!job)
        return std::nullopt;

    switch (job->phase) {
    case ExportJob::Phase::queued:
    case ExportJob::Phase::downloading:
    case ExportJob::Phase::rendering:
    case ExportJob::Phase::saving: {
        const double fraction = job->overallProgress();
        // Asking for the time left can also set the line's start point, so it is done once per
        // list.
        return EditorExportProgress{
            EditorExportProgress::Exporting{fraction, secondsLeft(fraction), runningFileName(), runningDetail()}};
    }
    case ExportJob::Phase::done: {
        // Without a saved file, or when its URL gives no local path, the name falls back to the
        // one shown while running.
        const QString name = job->savedFile ? QFileInfo(job->savedFile->toLocalFile()).fileName() : QString();
        return EditorExportProgress{
            EditorExportProgress::Exported{name.isEmpty() ? runningFileName() : name, savedDetail(*job)}};
    }
    case ExportJob::Phase::failed:
        return EditorExportProgress{EditorExportProgress::Failed{
            job->message && !job->message->isEmpty() ? *job->message : QStringLiteral("Didn't save")}};
    case ExportJob::Phase::interrupted:
        break;
    }
    // Only an interrupted job gets here; the other phases return inside the switch. Dropping the
    // start point keeps the pause out of the measured speed.
    lineFrom_.reset();
    return EditorExportProgress{
        EditorExportProgress::Exporting{job->overallProgress(), std::nullopt, runningFileName(), runningDetail()}};
}

std::optional<int> ExportProgressFollower::secondsLeft(double fraction)
{
    const QDateTime now = now_();
    if (!lineFrom_) {
        if (fraction >= kLineStart)
            lineFrom_ = Point{now, fraction};
        return std::nullopt;
    }
    const double elapsed = double(lineFrom_->date.msecsTo(now)) / 1000.0;
    // Without progress since the start point the divisor below would be zero or negative.
    if (elapsed < kShortestSpan || fraction <= lineFrom_->fraction)
        return std::nullopt;
    // The share still to do times the seconds per share gained: going from 10 % to 30 % in 10 s
    // leaves 0.7 * 10 / 0.2 = 35 s.
    const double estimate = std::round((1 - fraction) * elapsed / (fraction - lineFrom_->fraction));
    if (!std::isfinite(estimate) || estimate < 1)
        return std::nullopt;
    // Keeps the cast defined; no export runs for a year.
    return int(std::min(estimate, 86400.0 * 365));
}

QString ExportProgressFollower::runningFileName() const { return title_ + QStringLiteral(".mp4"); }

QString ExportProgressFollower::runningDetail() const
{
    return YDVideoEditModel::title(settings_.resolution) + kSeparator + QString::number(settings_.snappedFrameRate()) +
           QStringLiteral(" fps");
}

QString ExportProgressFollower::savedDetail(const ExportJob& job) const
{
    // The dimensions come from the aspect and the settings, not from the file, so they show even
    // when the file has gone; its size is added if it still exists.
    const QSize size = YDVideoEditModel::renderSize(aspect_, settings_.resolution);
    QStringList parts{QString::number(size.width()) + QChar(0x00D7) + QString::number(size.height()),
                      QString::number(settings_.snappedFrameRate()) + QStringLiteral(" fps")};
    if (job.savedFile) {
        const QFileInfo file(job.savedFile->toLocalFile());
        if (file.exists())
            parts << YDVideoEditor::fileSizeText(file.size());
    }
    return parts.join(kSeparator);
}

std::optional<QString> fileFolderName(const YDExports::ExportDestination& destination)
{
    if (!destination.keepsFiles())
        return std::nullopt;
    return destination.placeName();
}

} // namespace YDAutoEdits
