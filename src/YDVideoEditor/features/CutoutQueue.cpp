/*
 * Works out which clips and video layers need their background cut out, and makes those cutouts
 * one at a time from the main executor. update() turns the project into a list of distinct
 * requests, and reconcile() brings states, checks and waiting jobs into line with it. A new
 * request is first looked up; if segments are missing it joins pending_, and runNext() starts the
 * front one while no job is current. Progress and results return through jobProgress() and
 * jobFinished(), which also has the masks reloaded. start() must come before update(), and a
 * shared_ptr must own the queue, since its tasks hold it weakly.
 */
#include "YDVideoEditor/features/CutoutQueue.h"

#include "YDVideoEditor/store/EditorMediaLibrary.h"
#include "YDVideoEditorCore/cutout/CutoutMaker.h"
#include "platform/runtime/Executor.h"

#include <QGuiApplication>
#include <algorithm>
#include <cmath>

namespace YDVideoEditor {

using YDVideoEditorCore::CutoutFailure;
using YDVideoEditorCore::CutoutMethod;
using YDVideoEditorCore::CutoutProgress;
using YDVideoEditorCore::CutoutSegment;

namespace {

// The slack covers() allows at the start, at each join and at the end, about 0.0167, so rounded
// segment times don't count as holes.
constexpr double tolerance = 1.0 / 60;

// Puts the real maker behind the CutoutMaking interface, so the queue depends on nothing but
// make() and finished().
class MakerAdapter : public CutoutMaking {
public:
    explicit MakerAdapter(std::shared_ptr<YDVideoEditorCore::CutoutMaker> maker) : maker_(std::move(maker)) {}
    runtime::Task<void> make(YDVideoEditorCore::CutoutRequest request, std::shared_ptr<media::Asset> asset,
                             Progress progress) override
    {
        co_await maker_->make(std::move(request), std::move(asset), std::move(progress));
    }
    runtime::Task<std::vector<CutoutSegment>> finished(YDVideoEditorCore::CutoutRequest request,
                                                       std::shared_ptr<media::Asset> asset) override
    {
        return maker_->finished(std::move(request), std::move(asset));
    }

private:
    std::shared_ptr<YDVideoEditorCore::CutoutMaker> maker_;
};

QString quoted(const QString& title) { return QStringLiteral("\u201C") + title + QStringLiteral("\u201D"); }

} // namespace

std::shared_ptr<CutoutMaking> CutoutMaking::over(std::shared_ptr<YDVideoEditorCore::CutoutMaker> maker)
{
    return std::make_shared<MakerAdapter>(std::move(maker));
}

QString cutoutFailureName(CutoutFailure::Code code)
{
    // There is no default case, so a compiler can warn when a new code is added; other, and a
    // value outside the enum, reach the return below.
    switch (code) {
    case CutoutFailure::Code::noPerson:
        return QStringLiteral("noPerson");
    case CutoutFailure::Code::storageFull:
        return QStringLiteral("storageFull");
    case CutoutFailure::Code::unreadable:
        return QStringLiteral("unreadable");
    case CutoutFailure::Code::other:
        break;
    }
    return QStringLiteral("other");
}

CutoutQueue::CutoutQueue(std::shared_ptr<CutoutMaking> maker, std::shared_ptr<EditorMediaLibrary> library,
                         std::shared_ptr<YDVideoEditorCore::EditorBackgroundWork> backgroundWork)
    : CutoutQueue(std::move(maker),
                  [library]() -> const YDVideoEditorCore::LoadedSources& {
                      // The lambda returns a reference, so the empty map for a null library has to
                      // outlive the call.
                      static const YDVideoEditorCore::LoadedSources none;
                      return library ? library->sources() : none;
                  },
                  std::move(backgroundWork))
{
}

CutoutQueue::CutoutQueue(std::shared_ptr<CutoutMaking> maker, Sources sources,
                         std::shared_ptr<YDVideoEditorCore::EditorBackgroundWork> backgroundWork)
    : maker_(std::move(maker)), sources_(std::move(sources)), backgroundWork_(std::move(backgroundWork))
{
}

CutoutQueue::~CutoutQueue()
{
    // The connection's context is qApp, which can outlive the queue, so it is not dropped by
    // itself.
    QObject::disconnect(activeObserver_);
    if (current_)
        current_->task.cancel();
    if (masksTask_)
        masksTask_->cancel();
    // An open run is closed as not successful, so the background work isn't left waiting for an
    // end.
    if (run_ && run_->handle)
        run_->handle->finish(false);
}

// The pointer leads into the map that sources_() returns. Use it at once and copy the asset for
// tasks, as the map may change while they are suspended.
const YDVideoEditorCore::LoadedSource* CutoutQueue::loaded(const QUuid& source) const
{
    const auto& sources = sources_();
    const auto found = sources.find(source);
    return found == sources.end() ? nullptr : &found->second;
}

void CutoutQueue::start()
{
    if (isStarted_)
        return;
    isStarted_ = true;
    std::weak_ptr<CutoutQueue> weak = weak_from_this();
    if (qApp)
        activeObserver_ = QObject::connect(qApp, &QGuiApplication::applicationStateChanged, qApp,
                                           [weak](Qt::ApplicationState state) {
                                               if (state != Qt::ApplicationActive)
                                                   return;
                                               if (auto self = weak.lock())
                                                   self->becameActive();
                                           });
}

// MARK: - Needs and states

void CutoutQueue::update(const YDVideoEditModel::EditProject& project)
{
    // Before start() and after stop() a project is ignored, so needs_ and order_ keep what they
    // had.
    if (!isStarted_)
        return;
    QHash<QUuid, Request> needs;
    std::vector<Request> order;
    std::unordered_set<Request, RequestHash> entered;
    // Several ids may share one equal request: each id gets its entry in needs_, but the request
    // enters order_ once, so the work is done once for all of them.
    auto enter = [&](const QUuid& id, const Request& request) {
        needs.insert(id, request);
        if (entered.insert(request).second)
            order.push_back(request);
    };
    for (const auto& clip : project.clips) {
        if (!clip.removeBackground)
            continue;
        // An item whose source isn't loaded gets no need and shows the default state; update() has
        // to run again once the source is there.
        if (const auto* source = loaded(clip.source))
            enter(clip.id, Request::forClip(clip, CutoutMethod::person, source->duration));
    }
    for (const auto& layer : project.videos) {
        if (!layer.removeBackground || !loaded(layer.source))
            continue;
        enter(layer.id, Request::forLayer(layer, CutoutMethod::person));
    }
    // Compared before order_ is replaced. The masks depend on the requests and not on the ids, so
    // an edit that leaves the list alone causes no reload.
    const bool same = order == order_;
    needs_ = std::move(needs);
    order_ = std::move(order);
    reconcile();
    if (!same)
        reloadMasks();
}

ClipCutoutState CutoutQueue::state(const QUuid& id) const
{
    const auto need = needs_.find(id);
    if (need == needs_.end())
        return {};
    const auto found = states_.find(*need);
    return found == states_.end() ? ClipCutoutState{} : found->second;
}

QHash<QUuid, ClipCutoutState> CutoutQueue::clipStates() const
{
    QHash<QUuid, ClipCutoutState> states;
    for (auto it = needs_.begin(); it != needs_.end(); ++it)
        states.insert(it.key(), state(it.key()));
    return states;
}

// Progress worth carrying over when a job pauses or resumes: a request paused at 0.4 starts again
// showing 0.4, while waiting, done, failed or unknown ones count as 0.
double CutoutQueue::presentFraction(const Request& request) const
{
    const auto found = states_.find(request);
    if (found == states_.end())
        return 0;
    const auto phase = found->second.phase;
    return phase == ClipCutoutState::Phase::working || phase == ClipCutoutState::Phase::paused ? found->second.fraction
                                                                                               : 0;
}

bool CutoutQueue::inChecking(const Request& request) const { return checking_.contains(request); }

// Drops what the project no longer asks for, takes up what is new and starts the next job.
// Requests that already have a state are left alone, so it can run after every edit without
// restarting work.
void CutoutQueue::reconcile()
{
    const std::unordered_set<Request, RequestHash> wanted(order_.begin(), order_.end());
    // needs_ is already the new one here, so both snapshots hold the same ids and onChange reports
    // changed states, not an id that merely went away.
    const auto before = clipStates();
    if (current_ && !wanted.contains(current_->request)) {
        // Once current_ is empty, a late report from the cancelled task no longer matches a job id
        // and is ignored.
        current_->task.cancel();
        current_.reset();
    }
    std::erase_if(pending_, [&](const Request& r) { return !wanted.contains(r); });
    // Done states outlive their request, so undoing and redoing a removal shows done at once, and
    // isCoveredByDone() can use them for shorter ranges.
    std::erase_if(states_, [&](const auto& entry) {
        return !wanted.contains(entry.first) && entry.second.phase != ClipCutoutState::Phase::done;
    });
    std::erase_if(checking_, [&](const Request& r) { return !wanted.contains(r); });
    for (const Request& request : order_) {
        if (states_.contains(request))
            continue;
        if (isCoveredByDone(request)) {
            states_[request] = ClipCutoutState::done();
            continue;
        }
        // With nothing else going on, the new item shows as working at 0 while it is looked up. Of
        // three new items on an idle queue the first shows working and the others waiting, as
        // checking_ is no longer empty.
        const bool idle = !current_ && pending_.empty() && checking_.empty();
        states_[request] = idle ? ClipCutoutState::working(0) : ClipCutoutState::waiting();
        // Must be entered before the check begins, because finishCheck() drops results for
        // requests that are not in checking_.
        checking_.insert(request);
        checkExisting(request);
    }
    runNext();
    if (clipStates() != before && onChange)
        onChange();
}

// A finished range also serves each request inside it: with 2 to 10 done, trimming the clip to 3
// to 8 needs no lookup. Source and method must match, and a single done range must hold the whole
// request; neighbours are not joined.
bool CutoutQueue::isCoveredByDone(const Request& request) const
{
    for (const auto& [known, state] : states_)
        if (state.phase == ClipCutoutState::Phase::done && known.source == request.source &&
            known.method == request.method && known.range.lowerBound <= request.range.lowerBound &&
            known.range.upperBound >= request.range.upperBound)
            return true;
    return false;
}

// Sorts by start and pushes reach forward as long as the next segment begins no later than reach
// plus the tolerance. For 0 to 9, segments 0 to 4 and 4.01 to 9 take reach to 4 and then 9, which
// covers it; if the second began at 4.05, reach would stay at 4 and the answer is false. No
// segments cover nothing longer than the tolerance.
bool CutoutQueue::covers(std::vector<CutoutSegment> segments, double lower, double upper)
{
    std::stable_sort(segments.begin(), segments.end(),
                     [](const CutoutSegment& a, const CutoutSegment& b) { return a.start < b.start; });
    double reach = lower;
    for (const auto& segment : segments)
        if (segment.start <= reach + tolerance)
            reach = std::max(reach, segment.end);
    return reach >= upper - tolerance;
}

// MARK: - Checks and jobs

void CutoutQueue::checkExisting(const Request& request)
{
    const auto* source = loaded(request.source);
    if (!source) {
        checking_.erase(request);
        states_[request] = ClipCutoutState::failed(cutoutFailureName(CutoutFailure::Code::unreadable));
        return;
    }
    std::weak_ptr<CutoutQueue> weak = weak_from_this();
    // The lambda captures nothing and takes all it needs as parameters, which are kept in the
    // coroutine's frame; captures would die with the temporary lambda while the task is still
    // suspended.
    runtime::spawn(runtime::mainExecutor(),
                   [](std::weak_ptr<CutoutQueue> weak, std::shared_ptr<CutoutMaking> maker, Request request,
                      std::shared_ptr<media::Asset> asset) -> runtime::Task<void> {
                       std::vector<CutoutSegment> segments;
                       try {
                           segments = co_await maker->finished(request, asset);
                       } catch (...) {
                           // Looking up cannot fail: nothing found.
                       }
                       const bool found = covers(segments, request.range.lowerBound, request.range.upperBound);
                       if (auto self = weak.lock())
                           self->finishCheck(request, found);
                   }(weak, maker_, request, source->asset));
}

void CutoutQueue::finishCheck(const Request& request, bool found)
{
    // The request may have been dropped by reconcile() or stop() during the lookup; its result
    // must not bring back a state.
    if (!isStarted_ || !checking_.contains(request))
        return;
    checking_.erase(request);
    if (found) {
        states_[request] = ClipCutoutState::done();
    } else {
        // runNext() may turn this into working at once, before onChange tells anyone.
        states_[request] = ClipCutoutState::waiting();
        pending_.push_back(request);
        runNext();
    }
    if (onChange)
        onChange();
}

void CutoutQueue::runNext()
{
    // Goes round again only after a source that can't be read, so one bad item doesn't hold up
    // those behind it; startJob() sets current_ and so ends the loop.
    while (isStarted_ && !isSuspended_ && !current_) {
        if (pending_.empty()) {
            endRun();
            return;
        }
        const Request request = pending_.front();
        pending_.erase(pending_.begin());
        const auto* source = loaded(request.source);
        if (!source) {
            states_[request] = ClipCutoutState::failed(cutoutFailureName(CutoutFailure::Code::unreadable));
            continue;
        }
        if (!run_)
            beginRun();
        // Reads the old state before replacing it, so a job that was paused goes on from its last
        // shown fraction.
        states_[request] = ClipCutoutState::working(presentFraction(request));
        startJob(request, source->asset);
    }
}

void CutoutQueue::startJob(const Request& request, std::shared_ptr<media::Asset> asset)
{
    // A fresh id for each start tells this job from an earlier one for the same request, whose
    // reports may still be on their way after a cancel.
    const QUuid jobID = QUuid::createUuid();
    std::weak_ptr<CutoutQueue> weak = weak_from_this();
    auto task = runtime::spawn(
        runtime::mainExecutor(),
        [](std::weak_ptr<CutoutQueue> weak, std::shared_ptr<CutoutMaking> maker, Request request,
           std::shared_ptr<media::Asset> asset, QUuid jobID) -> runtime::Task<void> {
            std::optional<CutoutFailure::Code> failure;
            try {
                co_await maker->make(request, asset, [weak, jobID](const CutoutProgress& progress) {
                    // The maker's callback only posts to the main executor, so the queue's state
                    // is changed there and not inside the callback.
                    runtime::mainExecutor()->enqueue([weak, jobID, progress] {
                        if (auto self = weak.lock())
                            self->jobProgress(progress, jobID);
                    });
                });
            } catch (const CutoutFailure& error) {
                failure = error.code();
            } catch (...) {
                // Whatever else is thrown ends up here too; if the job was cancelled by the queue,
                // jobFinished() ignores it by its id.
                failure = CutoutFailure::Code::other;
            }
            if (auto self = weak.lock())
                self->jobFinished(jobID, failure);
        }(weak, maker_, request, std::move(asset), jobID));
    current_ = Job{jobID, request, std::move(task), false};
}

void CutoutQueue::jobProgress(const CutoutProgress& progress, const QUuid& jobID)
{
    if (!current_ || current_->id != jobID)
        return;
    const Request request = current_->request;
    ClipCutoutState next;
    switch (progress.kind) {
    case CutoutProgress::Kind::working:
        current_->didWork = true;
        // Rounded down to whole percents, so 0.4567 becomes 0.45 and small steps that give an
        // equal state are dropped below without a call to onChange.
        next = ClipCutoutState::working(std::floor(progress.fraction * 100) / 100, progress.secondsLeft);
        break;
    case CutoutProgress::Kind::waiting:
        next = ClipCutoutState::waiting();
        break;
    case CutoutProgress::Kind::paused:
        next = ClipCutoutState::paused(presentFraction(request));
        break;
    }
    const auto found = states_.find(request);
    if (found != states_.end() && found->second == next)
        return;
    states_[request] = next;
    reportRunProgress();
    if (onChange)
        onChange();
}

void CutoutQueue::jobFinished(const QUuid& jobID, std::optional<CutoutFailure::Code> failure)
{
    if (!current_ || current_->id != jobID)
        return;
    // Copied first, as current_ must be empty before the callbacks and runNext(), which starts
    // nothing while a job is current.
    const Job job = *current_;
    current_.reset();
    if (run_) {
        // Failed jobs count as finished as well, so the run's progress still reaches its end; the
        // failed flag makes endRun() report no success.
        ++run_->finished;
        if (failure)
            run_->failed = true;
    }
    if (failure) {
        states_[job.request] = ClipCutoutState::failed(cutoutFailureName(*failure));
    } else {
        states_[job.request] = ClipCutoutState::done();
        QSet<QUuid> ids;
        for (auto it = needs_.begin(); it != needs_.end(); ++it)
            if (it.value() == job.request)
                ids.insert(it.key());
        // A job whose masks all existed already made nothing new.
        if (job.didWork && !ids.isEmpty() && onFinish)
            onFinish(ids);
    }
    // Done after a failure too. The reload looks up what really exists for each request, and takes
    // back a done state the segments don't bear out.
    reloadMasks();
    runNext();
    if (onChange)
        onChange();
}

void CutoutQueue::retry(const QUuid& id)
{
    const auto need = needs_.find(id);
    if (need == needs_.end())
        return;
    const auto found = states_.find(*need);
    if (found == states_.end() || found->second.phase != ClipCutoutState::Phase::failed)
        return;
    // Only a failed request gets here, so it can't already be in pending_ or be the current job.
    // It joins the end, and while the queue is suspended it stays there.
    found->second = ClipCutoutState::waiting();
    pending_.push_back(*need);
    runNext();
    if (onChange)
        onChange();
}

// MARK: - Background-work runs

void CutoutQueue::beginRun()
{
    // Without background work, or when no handle is given, run_ stays empty and the jobs go ahead
    // without a run.
    if (run_ || !backgroundWork_)
        return;
    auto handle = backgroundWork_->begin(QStringLiteral("Removing background"), quoted(title));
    if (!handle)
        return;
    std::weak_ptr<CutoutQueue> weak = weak_from_this();
    // The handler is kept by the handle itself, so a strong pointer in it would be a cycle that
    // keeps the handle alive.
    std::weak_ptr<YDVideoEditorCore::EditorBackgroundRun> weakHandle = handle;
    handle->setExpiryHandler([weak, weakHandle] {
        runtime::mainExecutor()->enqueue([weak, weakHandle] {
            auto self = weak.lock();
            auto held = weakHandle.lock();
            if (self && held)
                self->runExpired(held);
        });
    });
    run_ = Run{std::move(handle), 0, false};
}

void CutoutQueue::reportRunProgress()
{
    if (!run_)
        return;
    // Each job weighs the same. With one finished, two pending and the current one at 0.5, p is
    // 1.5 / 4 = 0.375, shown as 38%. The total counts what is queued now, so the share can fall
    // when requests are added.
    const int total = run_->finished + int(pending_.size()) + (current_ ? 1 : 0);
    double p = 0;
    if (total >= 1) {
        const double c = current_ ? presentFraction(current_->request) : 0;
        p = std::min((c + run_->finished) / total, 1.0);
    }
    const QString percent = QString::number(std::lround(p * 100)) + QStringLiteral("%");
    run_->handle->report(quoted(title) + QStringLiteral(" · ") + percent, p);
}

void CutoutQueue::endRun()
{
    if (!run_)
        return;
    // Worked out from the queue as it stands, so stop() clears isStarted_ and suspend() refills
    // pending_ before calling this, and neither counts as a success.
    const bool success = isStarted_ && !run_->failed && !current_ && pending_.empty();
    auto handle = std::move(run_->handle);
    // Emptied before finish(), so nothing called from there finds a run that is already closing.
    run_.reset();
    handle->finish(success);
}

void CutoutQueue::runExpired(const std::shared_ptr<YDVideoEditorCore::EditorBackgroundRun>& handle)
{
    // The expiry arrives late through the executor; by then another run may be open, which must
    // not be suspended for the old one.
    if (run_ && run_->handle == handle)
        suspend();
}

void CutoutQueue::suspend()
{
    if (!current_) {
        endRun();
        return;
    }
    const Request request = current_->request;
    current_->task.cancel();
    current_.reset();
    states_[request] = ClipCutoutState::paused(presentFraction(request));
    // Back to the front, so the interrupted job is the first to resume, ahead of those that were
    // waiting.
    pending_.insert(pending_.begin(), request);
    // Set before endRun() and onChange, so a call to runNext() from a listener can't start work
    // until becameActive() clears it.
    isSuspended_ = true;
    endRun();
    if (onChange)
        onChange();
}

void CutoutQueue::becameActive()
{
    if (!isSuspended_)
        return;
    isSuspended_ = false;
    runNext();
    if (onChange)
        onChange();
}

// MARK: - Masks

void CutoutQueue::reloadMasks()
{
    // Requests and assets are gathered up front, so the task needn't touch the queue during its
    // lookups.
    std::vector<std::pair<Request, std::shared_ptr<media::Asset>>> pairs;
    for (const Request& request : order_)
        if (const auto* source = loaded(request.source))
            pairs.emplace_back(request, source->asset);
    // A newer reload replaces the older one, which sees the cancel at its checks and leaves masks_
    // alone.
    if (masksTask_)
        masksTask_->cancel();
    masksTask_ = runtime::spawn(
        runtime::mainExecutor(),
        [](std::weak_ptr<CutoutQueue> weak, std::shared_ptr<CutoutMaking> maker,
           std::vector<std::pair<Request, std::shared_ptr<media::Asset>>> pairs) -> runtime::Task<void> {
            YDVideoEditorCore::CutoutSegmentSet all;
            std::vector<Request> uncovered;
            for (const auto& [request, asset] : pairs) {
                std::vector<CutoutSegment> segments;
                try {
                    segments = co_await maker->finished(request, asset);
                } catch (...) {
                }
                all.insert(segments.begin(), segments.end());
                if (!covers(segments, request.range.lowerBound, request.range.upperBound))
                    uncovered.push_back(request);
            }
            if (runtime::isCancelled())
                co_return;
            {
                auto self = weak.lock();
                if (!self)
                    co_return;
                // Comes before the comparison, because a done state can be wrong even when the set
                // of segments equals the loaded one.
                self->dropUncoveredDone(uncovered);
                if (all == self->masks_.segments())
                    co_return;
            }
            YDVideoEditorCore::CutoutMasks masks;
            try {
                masks = co_await YDVideoEditorCore::CutoutMasks::load(
                    std::vector<CutoutSegment>(all.begin(), all.end()));
            } catch (...) {
                // The masks loaded earlier stay in use if the new ones can't be loaded.
                co_return;
            }
            auto self = weak.lock();
            // Checked again, as the queue may have gone or a newer reload begun during the load.
            if (runtime::isCancelled() || !self)
                co_return;
            if (masks.segments() != self->masks_.segments()) {
                self->masks_ = std::move(masks);
                if (self->onMasksChange)
                    self->onMasksChange();
            }
        }(weak_from_this(), maker_, std::move(pairs)));
}

// Takes back done states whose segments no longer cover the range. All of them are erased before
// reconcile(), which skips requests that have a state and would otherwise let one stale entry
// vouch for another; it then looks them up afresh.
void CutoutQueue::dropUncoveredDone(const std::vector<Request>& requests)
{
    bool dropped = false;
    for (const Request& request : requests) {
        const auto found = states_.find(request);
        if (found != states_.end() && found->second.phase == ClipCutoutState::Phase::done) {
            states_.erase(found);
            dropped = true;
        }
    }
    if (dropped)
        reconcile();
}

void CutoutQueue::stop()
{
    if (!isStarted_)
        return;
    // Cleared first: it makes late checks return, keeps runNext() from starting anything and lets
    // endRun() report no success.
    isStarted_ = false;
    if (current_)
        current_->task.cancel();
    current_.reset();
    pending_.clear();
    checking_.clear();
    if (masksTask_)
        masksTask_->cancel();
    masksTask_.reset();
    // Finished cutouts stay known for the next start(); other states go, so the next update()
    // checks those requests anew.
    std::erase_if(states_, [](const auto& entry) { return entry.second.phase != ClipCutoutState::Phase::done; });
    endRun();
    QObject::disconnect(activeObserver_);
    activeObserver_ = {};
}

} // namespace YDVideoEditor
