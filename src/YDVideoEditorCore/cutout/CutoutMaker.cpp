#include "YDVideoEditorCore/cutout/CutoutMaker.h"

#include "YDVideoEditorCore/cutout/PersonFrames.h"

#include <QDir>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>

namespace YDVideoEditorCore {

namespace {

std::vector<CutoutSegment> overlapping(std::vector<CutoutSegment> segments, const CutoutRequest& request)
{
    std::erase_if(segments, [&](const CutoutSegment& segment) { return !CutoutMaker::overlaps(segment, request); });
    return segments;
}

} // namespace

std::shared_ptr<CutoutMaker> CutoutMaker::create(QUrl directory, std::shared_ptr<CutoutSegmenterFactory> segmenters,
                                                 std::shared_ptr<CutoutConditions> conditions,
                                                 std::shared_ptr<runtime::Clock> clock)
{
    return std::make_shared<CutoutMaker>(Private{}, std::move(directory), std::move(segmenters), std::move(conditions),
                                         std::move(clock));
}

CutoutMaker::CutoutMaker(Private, QUrl directory, std::shared_ptr<CutoutSegmenterFactory> segmenters,
                         std::shared_ptr<CutoutConditions> conditions, std::shared_ptr<runtime::Clock> clock)
    : directory_(std::move(directory)),
      segmenters_(std::move(segmenters)),
      conditions_(std::move(conditions)),
      clock_(std::move(clock)),
      worker_(runtime::SerialExecutor::create("YDVideoEditorCore.CutoutMaker"))
{
}

runtime::Task<std::vector<CutoutSegment>> CutoutMaker::make(CutoutRequest request, std::shared_ptr<media::Asset> asset,
                                                            Progress progress)
{
    auto self = shared_from_this();
    co_await runtime::resumeOn(worker_);
    std::optional<QString> fingerprint;
    try {
        fingerprint = co_await sourceFingerprint(asset);
    } catch (const runtime::CancellationError&) {
        throw;
    } catch (...) {
    }
    if (!fingerprint)
        throw CutoutFailure(CutoutFailure::Code::unreadable);
    const JobKey key{request, *fingerprint};
    const auto have = overlapping(segments(directory_, request, *fingerprint), request);
    if (missingRanges(have, request.range.lowerBound, request.range.upperBound).empty())
        co_return touch(have);

    const QUuid waiter = QUuid::createUuid();
    const Job job = startOrJoin(key, waiter, asset, progress);
    std::exception_ptr failed;
    try {
        // Cancelling this caller ends only its own wait (JobWaiters::wait's handler).
        co_await job.waiters->wait(waiter);
    } catch (...) {
        failed = std::current_exception();
    }
    if (failed) {
        leave(key, waiter, job);
        std::rethrow_exception(failed);
    }
    auto result = touch(overlapping(segments(directory_, request, *fingerprint), request));
    leave(key, waiter, job);
    co_return result;
}

runtime::Task<std::vector<CutoutSegment>> CutoutMaker::finished(CutoutRequest request,
                                                                std::shared_ptr<media::Asset> asset)
{
    auto self = shared_from_this();
    co_await runtime::resumeOn(worker_);
    std::optional<QString> fingerprint;
    try {
        fingerprint = co_await sourceFingerprint(asset);
    } catch (...) {
    }
    if (!fingerprint)
        co_return std::vector<CutoutSegment>{};
    co_return touch(overlapping(segments(directory_, request, *fingerprint), request));
}

runtime::Task<std::vector<CutoutSegment>> CutoutMaker::makeAll(YDVideoEditModel::EditProject project,
                                                               std::map<QUuid, std::shared_ptr<media::Asset>> media,
                                                               CutoutMethod method, std::function<void(double)> progress)
{
    auto self = shared_from_this();
    co_await runtime::resumeOn(worker_);
    auto report = [&progress](double value) {
        if (progress)
            progress(value);
    };
    std::vector<std::pair<CutoutRequest, std::shared_ptr<media::Asset>>> pairs;
    auto add = [&pairs](CutoutRequest request, std::shared_ptr<media::Asset> asset) {
        const bool repeated = std::any_of(pairs.begin(), pairs.end(),
                                          [&](const auto& pair) { return pair.first == request; });
        if (!repeated)
            pairs.emplace_back(std::move(request), std::move(asset));
    };
    for (const auto& clip : project.clips) {
        if (!clip.removeBackground)
            continue;
        const auto found = media.find(clip.source);
        if (found == media.end())
            continue;
        double duration = clip.outPoint;
        try {
            const double seconds = (co_await found->second->loadDuration()).seconds();
            if (std::isfinite(seconds))
                duration = seconds;
        } catch (const runtime::CancellationError&) {
            throw;
        } catch (...) {
        }
        add(CutoutRequest::forClip(clip, method, duration), found->second);
    }
    for (const auto& layer : project.videos) {
        if (!layer.removeBackground)
            continue;
        if (const auto found = media.find(layer.source); found != media.end())
            add(CutoutRequest::forLayer(layer, method), found->second);
    }

    CutoutSegmentSet gathered;
    const double count = static_cast<double>(pairs.size());
    for (std::size_t index = 0; index < pairs.size(); ++index) {
        const auto& [request, asset] = pairs[index];
        const double base = static_cast<double>(index) / count;
        std::vector<CutoutSegment> made;
        bool failed = false;
        try {
            made = co_await make(request, asset, [progress, base, count](const CutoutProgress& value) {
                if (value.kind == CutoutProgress::Kind::working && progress)
                    progress(base + value.fraction / count);
            });
        } catch (...) {
            failed = true;
        }
        if (failed) {
            runtime::checkCancellation();
            // What the request already has on disk is still used.
            made = co_await finished(request, asset);
        }
        gathered.insert(made.begin(), made.end());
    }
    report(1.0);
    std::vector<CutoutSegment> all(gathered.begin(), gathered.end());
    std::stable_sort(all.begin(), all.end(), [](const CutoutSegment& a, const CutoutSegment& b) {
        if (a.start != b.start)
            return a.start < b.start;
        return a.url.toString() < b.url.toString();
    });
    co_return all;
}

CutoutMaker::Job CutoutMaker::startOrJoin(const JobKey& key, const QUuid& waiter, std::shared_ptr<media::Asset> asset,
                                          Progress progress)
{
    if (const auto found = jobs_.find(key); found != jobs_.end()) {
        found->second.waiters->add(waiter, std::move(progress));
        return found->second;
    }
    auto waiters = std::make_shared<Waiters>();
    waiters->add(waiter, std::move(progress));
    std::optional<runtime::TaskHandle<void>> previous;
    if (last_)
        previous = last_->task;
    auto self = shared_from_this();
    // Started on the worker: nothing suspends between the look-up and the entry, so a
    // key never gets two jobs.
    auto task = runtime::spawn(worker_, [self, previous, waiters, key, asset]() {
        return self->runJob(previous, waiters, key, asset);
    });
    Job job{task, waiters};
    jobs_[key] = job;
    last_ = job;
    return job;
}

void CutoutMaker::leave(const JobKey& key, const QUuid& waiter, const Job& job)
{
    if (!job.waiters->remove(waiter))
        return;
    job.task.cancel();
    if (const auto found = jobs_.find(key); found != jobs_.end() && found->second.waiters == job.waiters)
        jobs_.erase(found);
}

void CutoutMaker::jobEnded(const JobKey& key, const std::shared_ptr<Waiters>& waiters)
{
    if (const auto found = jobs_.find(key); found != jobs_.end() && found->second.waiters == waiters)
        jobs_.erase(found);
    if (last_ && last_->waiters == waiters)
        last_.reset();
}

runtime::Task<void> CutoutMaker::runJob(std::optional<runtime::TaskHandle<void>> previous,
                                        std::shared_ptr<Waiters> waiters, JobKey key,
                                        std::shared_ptr<media::Asset> asset)
{
    if (previous) {
        waiters->report(CutoutProgress::waiting());
        try {
            co_await previous->value();
        } catch (...) {
        }
    }
    if (runtime::isCancelled()) {
        waiters->finishWithError(std::make_exception_ptr(runtime::CancellationError()));
        jobEnded(key, waiters);
        co_return;
    }
    std::exception_ptr failed;
    try {
        co_await makeMasks(waiters, key, asset, directory_, segmenters_, conditions_, clock_);
    } catch (...) {
        failed = std::current_exception();
    }
    // Back on the worker (makeMasks' hop ends with it): finish and forget in one step.
    if (failed)
        waiters->finishWithError(failed);
    else
        waiters->finish();
    jobEnded(key, waiters);
}

runtime::Task<void> CutoutMaker::makeMasks(std::shared_ptr<Waiters> waiters, JobKey key,
                                           std::shared_ptr<media::Asset> asset, QUrl directory,
                                           std::shared_ptr<CutoutSegmenterFactory> segmenters,
                                           std::shared_ptr<CutoutConditions> conditions,
                                           std::shared_ptr<runtime::Clock> clock)
{
    co_await runtime::resumeOn(runtime::threadPoolExecutor());
    const CutoutRequest& request = key.request;
    std::filesystem::create_directories(std::filesystem::path(directory.toLocalFile().toStdString()));
    removePartials(directory);
    const auto missing =
        missingRanges(segments(directory, request, key.fingerprint), request.range.lowerBound, request.range.upperBound);
    if (missing.empty())
        co_return;
    if (const auto capacity = conditions->freeCapacity(directory); capacity && *capacity < leastFreeSpace)
        throw CutoutFailure(CutoutFailure::Code::storageFull);

    media::AssetTrackPtr track;
    try {
        const auto tracks = co_await asset->loadTracks(media::MediaType::video);
        if (!tracks.empty())
            track = tracks.front();
    } catch (const runtime::CancellationError&) {
        throw;
    } catch (...) {
    }
    if (!track || track->naturalSize.isEmpty())
        throw CutoutFailure(CutoutFailure::Code::unreadable);

    std::shared_ptr<CutoutSegmenting> segmenter;
    try {
        segmenter = segmenters->makeSegmenter(request.method);
    } catch (...) {
    }
    if (!segmenter)
        throw CutoutFailure(CutoutFailure::Code::other);

    auto run = std::make_shared<Run>();
    for (const auto& [from, to] : missing)
        run->total += to - from;
    run->progress = waiters;
    run->began = clock->now();
    waiters->report(CutoutProgress::working(0));

    const QSize size = maskSize(track->naturalSize);
    const int code = orientation(track->preferredTransform);
    for (const auto& [start, end] : pieces(missing)) {
        co_await runPiece(Piece{key, start, end, directory}, track, asset, code, segmenter, conditions, run,
                          size.width(), size.height(), clock);
    }
    checkPersonFrames(overlapping(segments(directory, request, key.fingerprint), request));
    prune(directory, request, folderLimit);
}

} // namespace YDVideoEditorCore
