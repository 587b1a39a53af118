/*
 * Boils an upload queue down to counts and bytes in one pass, then to a single line of text. Each
 * job gets one class from classify; make adds the classes up, choose picks the one that takes
 * precedence, and headline and accessibilityLabel word it for the screen and for assistive
 * technologies. Nothing is kept between calls, so a changed queue needs a new summary.
 */
#include "Pellora/windows/UploadsSummary.h"

#include <QObject>

#include <algorithm>

namespace Pellora {

using DAVuvuvoziz::UploadPhase;

UploadClass classify(const DAVuvuvoziz::UploadJob& job)
{
    switch (job.phase.kind) {
    case UploadPhase::Kind::failed:
        return UploadClass::failed;
    case UploadPhase::Kind::done:
        return UploadClass::done;
    case UploadPhase::Kind::uploading:
    case UploadPhase::Kind::finishing:
        return UploadClass::active;
    case UploadPhase::Kind::queued:
        break;
    }
    // A queued job that is being prepared or carries a problem counts as active, yet its phase
    // stays queued: make adds its size to the total and nothing to the bytes moved.
    return job.preparing || job.problem ? UploadClass::active : UploadClass::waiting;
}

std::optional<UploadsSummary> UploadsSummary::make(const std::vector<DAVuvuvoziz::UploadJob>& jobs)
{
    UploadsSummary summary;
    qint64 unfinished = 0;
    double total = 0;
    double moved = 0;
    for (const auto& job : jobs) {
        const UploadClass kind = classify(job);
        if (kind == UploadClass::failed) {
            ++summary.failed;
            summary.goingAgain += job.goesAgain ? 1 : 0;
            summary.unreadable += job.unreadable ? 1 : 0;
            continue;
        }
        if (kind == UploadClass::done)
            continue;
        ++unfinished;
        if (kind == UploadClass::active)
            ++summary.uploading;
        total += double(job.size);
        if (job.phase.kind == UploadPhase::Kind::uploading)
            moved += double(job.phase.sent);
        else if (job.phase.kind == UploadPhase::Kind::finishing)
            moved += double(job.size);
    }
    if (unfinished == 0 && summary.failed == 0)
        return std::nullopt;
    summary.waiting = unfinished - summary.uploading;
    // One job of 100 bytes with 50 sent and a queued one of 100 give 50 / 200 = 0.25. With
    // failures only, or empty files, the total is 0 and must not divide; min caps a sent count
    // above the size.
    summary.fraction = total < 1 ? 0 : std::min(moved / total, 1.0);
    return summary;
}

UploadsLine UploadsLine::choose(const UploadsSummary& summary)
{
    // Two uploading, three waiting and one failed give {uploading, 2, 3}: failures get the line
    // only when nothing is unfinished.
    if (summary.uploading >= 1)
        return {Kind::uploading, summary.uploading, summary.waiting};
    if (summary.waiting >= 1)
        return {Kind::waiting, summary.waiting, 0};
    return {Kind::failed, summary.failed, 0};
}

QString UploadsLine::uploadingText(qint64 count) { return QObject::tr("Uploading %1").arg(count); }
QString UploadsLine::waitingText(qint64 count) { return QObject::tr("%1 waiting").arg(count); }
QString UploadsLine::waitingTail(qint64 count) { return QObject::tr("· %1 waiting").arg(count); }
QString UploadsLine::failedText(qint64 count) { return QObject::tr("%1 couldn’t upload").arg(count); }

QString UploadsLine::headline() const
{
    switch (kind) {
    case Kind::uploading:
        return waiting < 1 ? uploadingText(count) : QObject::tr("Uploading %1 · %2 waiting").arg(count).arg(waiting);
    case Kind::waiting:
        return waitingText(count);
    case Kind::failed:
        break;
    }
    return failedText(count);
}

QString UploadsLine::accessibilityLabel() const
{
    switch (kind) {
    case Kind::uploading:
        return waiting < 1 ? QObject::tr("Uploads: uploading %1").arg(count)
                           : QObject::tr("Uploads: uploading %1, %2 waiting").arg(count).arg(waiting);
    case Kind::waiting:
        return QObject::tr("Uploads: %1 waiting").arg(count);
    case Kind::failed:
        break;
    }
    return QObject::tr("Uploads: %1 couldn’t upload").arg(count);
}

} // namespace Pellora
