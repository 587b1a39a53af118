/*
 * Joins the poster store and the upload queue's published states into three callbacks. follow
 * first answers from the poster cache and puts the remaining ids into waiting_, then subscribes;
 * each queue state then runs through receive, which reports uploads, starts poster loads and tells
 * whether the batch has settled. An id leaves waiting_ as its load starts, and an empty waiting_
 * lets the subscription end once no followed job in the queue is unfinished.
 */
#include "Pellora/project/TakePosters.h"

#include "platform/runtime/Task.h"

#include <algorithm>

namespace Pellora {

using DAVuvuvoziz::UploadJob;
using DAVuvuvoziz::UploadPhase;

std::shared_ptr<TakePosters> TakePosters::create(std::shared_ptr<PosterStoreProtocol> posters,
                                                 std::shared_ptr<DAVuvuvoziz::UploadCenterProtocol> uploads)
{
    return std::shared_ptr<TakePosters>(new TakePosters(std::move(posters), std::move(uploads)));
}

TakePosters::TakePosters(std::shared_ptr<PosterStoreProtocol> posters,
                         std::shared_ptr<DAVuvuvoziz::UploadCenterProtocol> uploads)
    : posters_(std::move(posters)), uploads_(std::move(uploads))
{
}

std::optional<TakePosters::Upload> TakePosters::uploadState(const UploadJob& job)
{
    switch (job.phase.kind) {
    case UploadPhase::Kind::failed:
        return std::nullopt;
    case UploadPhase::Kind::done:
        return Upload::done();
    case UploadPhase::Kind::uploading:
        // A size below 1 cannot serve as a divisor, so the ring stays at 0. Otherwise 30 sent of
        // 120 gives 0.25, and 130 of 120 is capped at 1.
        if (job.size < 1)
            return Upload::sending(0);
        return Upload::sending(std::min(static_cast<double>(job.phase.sent) / static_cast<double>(job.size), 1.0));
    case UploadPhase::Kind::finishing:
        return Upload::sending(job.size < 1 ? 0 : 1);
    case UploadPhase::Kind::queued:
        return Upload::sending(0);
    }
    return std::nullopt;
}

void TakePosters::follow(const std::vector<QString>& clipIds, std::function<void(QString, QImage)> onPoster,
                         std::function<void(QString, std::optional<Upload>)> onUpload, std::function<void(bool)> onSettled)
{
    Callbacks callbacks{std::move(onPoster), std::move(onUpload), std::move(onSettled)};
    for (const QString& id : clipIds) {
        if (const auto cached = posters_->cachedPoster(id))
            callbacks.onPoster(id, *cached);
        else
            waiting_.insert(id);
    }
    const QSet<QString> followed(clipIds.begin(), clipIds.end());
    // This object owns the subscription and the subscription owns the handler, so a strong capture
    // here would keep the follower alive through itself.
    std::weak_ptr<TakePosters> weak = weak_from_this();
    subscription_ = uploads_->statePublisher().receiveOnMain().sink(
        [weak, followed, callbacks](const DAVuvuvoziz::UploadQueueState& state) {
            if (auto self = weak.lock())
                self->receive(state, followed, callbacks);
        });
}

void TakePosters::receive(const DAVuvuvoziz::UploadQueueState& state, QSet<QString> followed, Callbacks callbacks)
{
    std::vector<UploadJob> ours;
    for (const auto& job : state.jobs)
        if (followed.contains(job.id))
            ours.push_back(job);
    for (const auto& job : ours)
        callbacks.onUpload(job.id, uploadState(job));
    for (const auto& job : ours) {
        // remove both tests and claims the id, so repeated queue states start one load per take.
        // hasPoster is tested first, which leaves an id waiting until there is a poster to load.
        if (!job.hasPoster || !waiting_.remove(job.id))
            continue;
        std::weak_ptr<TakePosters> weak = weak_from_this();
        runtime::spawnOnMain([weak, posters = posters_, id = job.id, onPoster = callbacks.onPoster]() -> runtime::Task<void> {
            const auto image = co_await posters->localPoster(id);
            if (image && weak.lock())
                onPoster(id, *image);
        });
    }
    const bool unfinished = std::any_of(ours.begin(), ours.end(), [](const UploadJob& job) {
        return job.phase.kind != UploadPhase::Kind::failed && job.phase.kind != UploadPhase::Kind::done;
    });
    if (unfinished)
        return;
    // With three takes followed and two in the queue, nothing is settled yet, even if both are
    // done. While a poster is still awaited, later states can call onSettled again.
    if (static_cast<qsizetype>(ours.size()) == followed.size()) {
        const bool allUploaded = std::none_of(ours.begin(), ours.end(), [](const UploadJob& job) {
            return job.phase.kind == UploadPhase::Kind::failed;
        });
        callbacks.onSettled(allUploaded);
    }
    if (waiting_.isEmpty())
        subscription_.reset(); // following ends
}

} // namespace Pellora
