/*
 * Makes working copies of takes one after another and keeps a continued system task told of how
 * far the takes have come. Each prepare() call chains its copy behind the one before, while
 * refresh(), called with the queue's jobs, recomputes the batch, asks for a task when in front and
 * reports to it. The request moves from None to Asked or Refused, from Asked to a held handle once
 * launched() gets it, and back to None on expiry or when the batch ends. Expiry joins both halves:
 * it cancels the running copies, and prepare() then answers PrepareLater.
 */
#include "PelloraCore/footage/WorkingCopies.h"

#include "PelloraCore/footage/WorkingCopy.h"
#include "platform/runtime/Continuation.h"

#include <QCoreApplication>

namespace PelloraCore {

using DAVuvuvoziz::PrepareLater;
using DAVuvuvoziz::PreparedUpload;
using DAVuvuvoziz::UploadJob;
using DAVuvuvoziz::UploadPhase;

// The end of one copy, whatever its outcome: the next copy waits for it.
struct WorkingCopies::CopyEnd {
    bool ended = false;
    std::vector<runtime::Continuation<void>> waiters;

    // The flag is set and the list emptied before anyone is resumed, so a copy that checks from
    // then on goes ahead instead of joining a list nobody will resume again.
    void end()
    {
        ended = true;
        for (const auto& waiter : std::exchange(waiters, {}))
            waiter.resume();
    }
};

std::shared_ptr<WorkingCopies> WorkingCopies::create(std::shared_ptr<ContinuedProcessingProtocol> processing,
                                                     std::function<bool()> isInFront, Copier copy)
{
    if (!copy)
        copy = [](QUrl source, QUrl folder, std::function<void(double)> progress) {
            return WorkingCopy::make(std::move(source), std::move(folder), std::move(progress));
        };
    return std::make_shared<WorkingCopies>(Private{}, std::move(processing), std::move(isInFront), std::move(copy));
}

WorkingCopies::WorkingCopies(Private, std::shared_ptr<ContinuedProcessingProtocol> processing,
                             std::function<bool()> isInFront, Copier copy)
    : processing_(std::move(processing)), isInFront_(std::move(isInFront)), copy_(std::move(copy))
{
}

QString WorkingCopies::title() { return QCoreApplication::translate("PelloraCore", "Uploading your takes"); }

void WorkingCopies::start()
{
    runtime::assertMainThread("WorkingCopies::start");
    // Held weakly, so the registered handler does not keep this object alive; a launch after its
    // release does nothing here.
    processing_->registerLaunchHandler([weak = weak_from_this()](std::shared_ptr<ContinuedTaskHandle> handle) {
        if (const auto self = weak.lock())
            self->launched(handle);
    });
}

runtime::Task<PreparedUpload> WorkingCopies::prepare(DAVuvuvoziz::UploadPreparation preparation)
{
    co_await runtime::resumeOnMain();
    // Away from the front a copy starts only under a launched task; a request that is merely Asked
    // is not enough.
    if (!isInFront_() && !std::holds_alternative<std::shared_ptr<ContinuedTaskHandle>>(request_))
        throw PrepareLater();
    const QString clipId = preparation.clipId;
    // Drops a mark left by an earlier expiry, which would turn a real failure of this new copy
    // into PrepareLater.
    expired_.erase(clipId);
    // Nothing suspends between reading and replacing lastCopy_, so copies queue in the order their
    // calls reach this point.
    auto previous = lastCopy_;
    auto end = std::make_shared<CopyEnd>();
    lastCopy_ = end;
    auto copy = runtime::spawnOnMain([previous, end, copier = copy_,
                                      preparation = std::move(preparation)]() -> runtime::Task<PreparedUpload> {
        std::exception_ptr failure;
        try {
            // Cancelling does not cut this wait short: a cancelled copy still waits for its
            // predecessor and only then throws, so the copy behind it cannot overlap the one in
            // front.
            if (previous && !previous->ended)
                co_await runtime::withContinuation<void>(
                    [&](runtime::Continuation<void> resume) { previous->waiters.push_back(std::move(resume)); });
            co_await runtime::resumeOnMain();
            runtime::checkCancellation();
            auto prepared = co_await copier(preparation.source, preparation.folder, preparation.progress);
            co_await runtime::resumeOnMain();
            end->end();
            co_return prepared;
        } catch (...) {
            // Kept for later because co_await is not allowed inside a catch block, and end() has
            // to run on the main thread.
            failure = std::current_exception();
        }
        co_await runtime::resumeOnMain();
        end->end();
        std::rethrow_exception(failure);
    });
    running_[clipId] = copy;

    std::optional<PreparedUpload> prepared;
    std::exception_ptr failure;
    {
        // The copy is a task of its own, so cancelling the caller has to be passed on to it by
        // hand.
        runtime::CancellationHandler passOn([copy] { copy.cancel(); });
        try {
            prepared = co_await copy.value();
        } catch (...) {
            failure = std::current_exception();
        }
    }
    co_await runtime::resumeOnMain();
    // A copy that finished despite an expiry still counts; its leftover mark is cleared by the
    // next prepare() of that clip.
    if (prepared) {
        running_.erase(clipId);
        co_return *prepared;
    }
    const bool wasExpired = expired_.erase(clipId) > 0;
    running_.erase(clipId);
    if (wasExpired)
        throw PrepareLater();
    std::rethrow_exception(failure);
}

void WorkingCopies::refresh(const std::vector<UploadJob>& jobs, bool isPaused)
{
    runtime::assertMainThread("WorkingCopies::refresh");
    std::erase_if(batch_, [&](const auto& entry) {
        return std::none_of(jobs.begin(), jobs.end(), [&](const UploadJob& job) { return job.id == entry.first; });
    });
    std::set<QString> failed;
    long long done = 0;
    bool unfinished = false;
    for (const auto& job : jobs) {
        const auto kind = job.phase.kind;
        const bool ended = kind == UploadPhase::Kind::failed || kind == UploadPhase::Kind::done;
        unfinished = unfinished || !ended;
        // Takes that had already ended when first seen stay out of the batch, so old uploads do
        // not swell the count or the average.
        if (ended && !batch_.contains(job.id))
            continue;
        // Progress never falls back, except after a failure: a failed take is stored as 1, and its
        // retry has to start again from its real fraction.
        double previous = 0;
        if (!failed_.contains(job.id))
            if (const auto it = batch_.find(job.id); it != batch_.end())
                previous = it->second;
        double fraction = 0;
        // Preparing fills the first 0.3 and sending the rest: half prepared gives 0.15, and 50 of
        // 200 bytes sent gives 0.3 + 0.7 * 0.25 = 0.475. A size below 1 stays at 0.3, which avoids
        // dividing by zero.
        if (job.preparing) {
            fraction = 0.3 * *job.preparing;
        } else {
            switch (kind) {
            case UploadPhase::Kind::uploading:
                fraction = job.size < 1 ? 0.3
                                        : 0.3 + 0.7 * std::min(static_cast<double>(job.phase.sent) /
                                                                   static_cast<double>(job.size),
                                                               1.0);
                break;
            case UploadPhase::Kind::failed:
            case UploadPhase::Kind::finishing:
            case UploadPhase::Kind::done:
                fraction = 1;
                break;
            case UploadPhase::Kind::queued:
                fraction = 0;
                break;
            }
        }
        batch_[job.id] = std::max(fraction, previous);
        if (kind == UploadPhase::Kind::failed)
            failed.insert(job.id);
        if (kind == UploadPhase::Kind::done)
            ++done;
    }
    failed_ = std::move(failed);
    if (!unfinished || isPaused) {
        finishRequest();
        return;
    }
    if (batch_.size() == 1) {
        for (const auto& job : jobs)
            if (batch_.contains(job.id)) {
                subtitle_ = job.name;
                break;
            }
    } else {
        // Filled by hand: a translated text is never used as a printf format.
        QString text = QCoreApplication::translate("PelloraCore", "%lld of %lld uploaded");
        // Each pass fills the first placeholder still left, so done must come before the total.
        // With three takes, one done and one failed, the text is "1 of 3 uploaded".
        for (const long long count : {done, static_cast<long long>(batch_.size())}) {
            const auto at = text.indexOf(QLatin1String("%lld"));
            if (at >= 0)
                text.replace(at, 4, QString::number(count));
        }
        subtitle_ = text;
    }
    if (isInFront_())
        askToContinue();
    reportProgress();
}

void WorkingCopies::askToContinue()
{
    // Refused also stops here, so a refusal is not followed by a new request on every refresh;
    // finishRequest() resets it.
    if (!std::holds_alternative<None>(request_))
        return;
    if (processing_->request(taskIdentifier, title(), subtitle_))
        request_ = Asked{};
    else
        request_ = Refused{};
}

// Reports the plain mean over takes, whatever their sizes: 1, 0.3 and 0.2 give 0.5.
void WorkingCopies::reportProgress()
{
    const auto* handle = std::get_if<std::shared_ptr<ContinuedTaskHandle>>(&request_);
    if (!handle || batch_.empty())
        return;
    double sum = 0;
    for (const auto& [id, fraction] : batch_)
        sum += fraction;
    (*handle)->update(title(), subtitle_, sum / static_cast<double>(batch_.size()));
}

void WorkingCopies::launched(const std::shared_ptr<ContinuedTaskHandle>& handle)
{
    if (handle->identifier() != taskIdentifier) {
        handle->finish(false);
        return;
    }
    // No request is waiting for this launch, for instance because the batch ended meanwhile, so
    // the task is closed as successful.
    if (!std::holds_alternative<Asked>(request_)) {
        handle->finish(true);
        return;
    }
    request_ = handle;
    handle->setExpirationHandler(
        [weak = weak_from_this(), weakHandle = std::weak_ptr<ContinuedTaskHandle>(handle)] {
            const auto self = weak.lock();
            const auto held = weakHandle.lock();
            if (self && held)
                self->handleExpiry(held);
        });
    reportProgress();
}

void WorkingCopies::handleExpiry(const std::shared_ptr<ContinuedTaskHandle>& handle)
{
    // An expiry of a handle no longer held must not cancel copies that run under a newer request.
    const auto* current = std::get_if<std::shared_ptr<ContinuedTaskHandle>>(&request_);
    if (!current || *current != handle)
        return;
    handle->finish(false);
    request_ = None{};
    for (const auto& [id, copy] : running_) {
        // Marked before cancelling, so prepare() finds the mark when the copy ends. Copies still
        // waiting their turn are in running_ too and are put off likewise.
        expired_.insert(id);
        copy.cancel();
    }
}

void WorkingCopies::finishRequest()
{
    if (std::holds_alternative<Asked>(request_)) {
        processing_->withdraw(taskIdentifier);
    } else if (const auto* handle = std::get_if<std::shared_ptr<ContinuedTaskHandle>>(&request_)) {
        // Failed takes also stand at 1, so failed_ is checked as well; a batch paused halfway ends
        // as incomplete. This has to be worked out before the clearing below.
        const bool complete = failed_.empty() && std::all_of(batch_.begin(), batch_.end(), [](const auto& entry) {
                                  return entry.second == 1;
                              });
        (*handle)->finish(complete);
    }
    request_ = None{};
    batch_.clear();
    failed_.clear();
    subtitle_.clear();
}

} // namespace PelloraCore
