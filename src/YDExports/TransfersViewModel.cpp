#include "YDExports/TransfersViewModel.h"

#include "YDExports/words/NewerEditWords.h"

#include "DAVuvuvoziz/uploads/ByteSize.h"
#include "platform/format/ShownNames.h"
#include "platform/runtime/Executor.h"
#include "platform/runtime/Operators.h"
#include "platform/ui/parts/Bundle.h"

#include <algorithm>

namespace YDExports {

using DAVuvuvoziz::UploadJob;
using DAVuvuvoziz::UploadPhase;
using NewerEditWords::localizedText;
using Action = TransferRowModel::Action;
using Tone = TransferRowModel::Tone;

namespace {

TransferRowModel uploadRow(const UploadJob& job, const std::optional<QString>& note, bool retryable)
{
    TransferRowModel row;
    row.id = job.id;
    row.clipId = job.id;
    row.kind = TransferRowModel::Kind::upload;
    // Most uploads are named after the file they came from.
    row.title = format::shownName(job.name);
    row.symbol = QStringLiteral("arrow.up.circle");
    const double fraction = job.progress();
    switch (job.phase.kind) {
    case UploadPhase::Kind::uploading:
        row.progress = fraction;
        row.action = Action::cancel;
        if (note) {
            row.status = *note;
            row.tone = Tone::waiting;
        } else {
            row.status = ui::formatLocalized(localizedText(QStringLiteral("%@ of %@")),
                                             QStringList{DAVuvuvoziz::ByteSize::text(job.phase.sent),
                                                         DAVuvuvoziz::ByteSize::text(job.size)});
            row.tone = Tone::active;
        }
        break;
    case UploadPhase::Kind::queued:
        row.action = Action::cancel;
        if (job.preparing) {
            row.status = localizedText(QStringLiteral("Preparing…"));
            row.progress = *job.preparing;
            row.tone = Tone::active;
        } else {
            row.status = note ? *note : localizedText(QStringLiteral("Waiting…"));
            row.tone = Tone::waiting;
        }
        break;
    case UploadPhase::Kind::finishing:
        row.status = localizedText(QStringLiteral("Finishing…"));
        row.progress = fraction;
        row.tone = Tone::active;
        row.action = Action::noAction;
        break;
    case UploadPhase::Kind::done:
        row.status = localizedText(QStringLiteral("Uploaded"));
        row.tone = Tone::done;
        row.action = Action::finished;
        break;
    case UploadPhase::Kind::failed:
        row.status = job.phase.message;
        row.tone = Tone::problem;
        row.action = retryable ? Action::retry : Action::cancel;
        break;
    }
    return row;
}

TransferRowModel exportRow(const ExportJob& job, const QString& placeName)
{
    TransferRowModel row;
    row.id = job.id;
    row.kind = TransferRowModel::Kind::exportJob;
    row.title = job.title;
    row.savedFile = job.savedFile;
    if (const auto* clip = job.clipKind()) {
        row.clipId = clip->clipId;
        row.symbol = QStringLiteral("square.and.arrow.down");
    } else {
        row.symbol = QStringLiteral("wand.and.stars");
    }
    row.status = job.phase == ExportJob::Phase::interrupted && job.message ? *job.message : job.statusText(placeName);
    switch (job.phase) {
    case ExportJob::Phase::queued:
        row.tone = Tone::waiting;
        row.action = Action::cancel;
        break;
    case ExportJob::Phase::downloading:
    case ExportJob::Phase::rendering:
    case ExportJob::Phase::saving:
        row.progress = job.overallProgress();
        row.tone = Tone::active;
        row.action = Action::cancel;
        break;
    case ExportJob::Phase::done:
        row.tone = Tone::done;
        row.action = job.photosIdentifier || job.savedFile ? Action::saved : Action::finished;
        break;
    case ExportJob::Phase::failed:
        row.tone = Tone::problem;
        row.action = job.canRetry() ? Action::retry : Action::cancel;
        break;
    case ExportJob::Phase::interrupted:
        row.tone = Tone::waiting;
        row.action = job.canRetry() ? Action::retry : Action::cancel;
        break;
    }
    return row;
}

} // namespace

std::vector<TransferRowModel> TransfersViewModel::State::uploadRows() const
{
    std::vector<TransferRowModel> rows;
    rows.reserve(uploads.size());
    for (auto job = uploads.rbegin(); job != uploads.rend(); ++job) {
        const auto note = notes.constFind(job->id);
        rows.push_back(uploadRow(*job, note == notes.constEnd() ? std::nullopt : std::optional<QString>(*note),
                                 retryable.contains(job->id)));
    }
    return rows;
}

std::vector<TransferRowModel> TransfersViewModel::State::exportRows() const
{
    auto jobs = exports;
    std::stable_sort(jobs.begin(), jobs.end(),
                     [](const ExportJob& a, const ExportJob& b) { return a.createdAt > b.createdAt; });
    std::vector<TransferRowModel> rows;
    rows.reserve(jobs.size());
    for (const auto& job : jobs)
        rows.push_back(exportRow(job, placeName));
    return rows;
}

std::vector<QString> TransfersViewModel::State::stoppableUploadIds() const
{
    std::vector<QString> ids;
    for (const auto& job : uploads)
        if (job.phase.kind == UploadPhase::Kind::queued || job.phase.kind == UploadPhase::Kind::uploading)
            ids.push_back(job.id);
    return ids;
}

std::shared_ptr<TransfersViewModel> TransfersViewModel::make(std::shared_ptr<DAVuvuvoziz::UploadCenterProtocol> uploads,
                                                             std::shared_ptr<ExportCenterProtocol> exports,
                                                             QString placeName,
                                                             std::shared_ptr<TransfersRouting> router,
                                                             std::shared_ptr<runtime::Clock> clock)
{
    return std::make_shared<TransfersViewModel>(Private{}, std::move(uploads), std::move(exports),
                                                std::move(placeName), std::move(router), std::move(clock));
}

TransfersViewModel::TransfersViewModel(Private, std::shared_ptr<DAVuvuvoziz::UploadCenterProtocol> uploads,
                                       std::shared_ptr<ExportCenterProtocol> exports, QString placeName,
                                       std::shared_ptr<TransfersRouting> router, std::shared_ptr<runtime::Clock> clock)
    : uploads_(std::move(uploads)), exports_(std::move(exports)), router_(std::move(router)), clock_(std::move(clock)),
      state_(State{uploads_->state().jobs, {}, {}, exports_->jobs(), std::move(placeName)})
{
}

void TransfersViewModel::start()
{
    const std::weak_ptr<TransfersViewModel> weak = weak_from_this();
    cancellables_.push_back(uploads_->statePublisher()
                                .throttleToIntervalEnd(throttleInterval, runtime::mainExecutor(), clock_)
                                .receiveOnMain()
                                .sink([weak](const DAVuvuvoziz::UploadQueueState& queue) {
                                    if (const auto self = weak.lock())
                                        self->followUploads(queue);
                                }));
    cancellables_.push_back(exports_->jobsPublisher()
                                .throttleToIntervalEnd(throttleInterval, runtime::mainExecutor(), clock_)
                                .receiveOnMain()
                                .sink([weak](const std::vector<ExportJob>& jobs) {
                                    if (const auto self = weak.lock())
                                        self->followExports(jobs);
                                }));
}

void TransfersViewModel::followUploads(const DAVuvuvoziz::UploadQueueState& queue)
{
    QHash<QString, QString> notes;
    QSet<QString> retryable;
    for (const auto& job : queue.jobs) {
        if (auto note = uploads_->statusText(job.id))
            notes.insert(job.id, *note);
        if (uploads_->canRetry(job.id))
            retryable.insert(job.id);
    }
    State state = state_.value();
    state.uploads = queue.jobs;
    state_.send(state);
    state.notes = std::move(notes);
    state_.send(state);
    state.retryable = std::move(retryable);
    state_.send(std::move(state));
}

void TransfersViewModel::followExports(const std::vector<ExportJob>& jobs)
{
    State state = state_.value();
    state.exports = jobs;
    state_.send(std::move(state));
}

void TransfersViewModel::act(TransferRowModel::Action action, const TransferRowModel& row)
{
    const bool upload = row.kind == TransferRowModel::Kind::upload;
    switch (action) {
    case Action::finished:
    case Action::saved:
    case Action::noAction:
        return;
    case Action::retry:
        if (upload)
            uploads_->retry(row.id);
        else
            exports_->retry(row.id);
        return;
    case Action::cancel:
        if (upload)
            router_->confirmStopUpload(row.title, [uploads = uploads_, id = row.id] { uploads->cancel(id); });
        else
            exports_->cancel(row.id);
        return;
    }
}

void TransfersViewModel::stopAll()
{
    if (state().stoppableUploadIds().empty())
        return;
    router_->confirmStopAll([uploads = uploads_] {
        std::vector<QString> ids;
        for (const auto& job : uploads->state().jobs)
            if (job.phase.kind == UploadPhase::Kind::queued || job.phase.kind == UploadPhase::Kind::uploading)
                ids.push_back(job.id);
        uploads->cancelClips(ids);
    });
}

void TransfersViewModel::clearFinished()
{
    uploads_->clearFinished();
    exports_->clearFinished();
}

void TransfersViewModel::openSaved(const TransferRowModel& row)
{
    if (row.savedFile) {
        router_->revealFile(*row.savedFile);
        return;
    }
    const State current = state();
    for (const auto& job : current.exports)
        if (job.id == row.id) {
            if (job.photosIdentifier)
                router_->showPhotosItem(*job.photosIdentifier);
            return;
        }
}

void TransfersViewModel::revealSavedFile(const TransferRowModel& row)
{
    if (row.savedFile)
        router_->revealFile(*row.savedFile);
}

} // namespace YDExports
