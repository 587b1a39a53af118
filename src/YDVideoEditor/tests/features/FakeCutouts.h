#pragma once
// A cutout worker that answers only when told, and a background-work service that
// records its runs: the queue and background-removal tests drive both.

#include "YDVideoEditor/features/CutoutQueue.h"
#include "platform/runtime/Continuation.h"

#include <map>

namespace YDVideoEditor::test {

using YDVideoEditorCore::CutoutFailure;
using YDVideoEditorCore::CutoutMethod;
using YDVideoEditorCore::CutoutRequest;
using YDVideoEditorCore::CutoutSegment;

// A worker that answers only when told: the masks "on disk" per source, and every job
// it was asked for with the way to end it and its progress callback.
struct FakeMaking : CutoutMaking {
    struct Job {
        CutoutRequest request;
        runtime::Continuation<void> end;
        Progress progress;
        bool ended = false;
    };
    std::vector<Job> jobs;
    std::map<QUuid, std::vector<CutoutSegment>> disk;
    int lookups = 0;

    runtime::Task<void> make(CutoutRequest request, std::shared_ptr<media::Asset>, Progress progress) override
    {
        co_await runtime::withContinuation<void>(
            [&](runtime::Continuation<void> end) { jobs.push_back({request, end, progress}); });
    }
    runtime::Task<std::vector<CutoutSegment>> finished(CutoutRequest request, std::shared_ptr<media::Asset>) override
    {
        ++lookups;
        co_return disk[request.source];
    }
    // The job's masks land on disk, then it returns.
    void succeed(std::size_t index)
    {
        Job& job = jobs.at(index);
        disk[job.request.source].push_back(CutoutSegment{job.request.source, "f", CutoutMethod::person,
                                                         job.request.range.lowerBound, job.request.range.upperBound,
                                                         QUrl::fromLocalFile("/nonexistent/mask.mov")});
        job.ended = true;
        job.end.resume();
    }
    void fail(std::size_t index, CutoutFailure::Code code)
    {
        jobs.at(index).ended = true;
        jobs.at(index).end.resumeThrowing(CutoutFailure(code));
    }
    void endAll()
    {
        for (auto& job : jobs)
            if (!job.ended) {
                job.ended = true;
                job.end.resume();
            }
    }
};

struct RecordingRun : YDVideoEditorCore::EditorBackgroundRun {
    QString title, subtitle;
    std::vector<std::pair<QString, double>> reports;
    std::function<void()> expired;
    std::optional<bool> finished;
    void report(const QString& status, double completed) override { reports.emplace_back(status, completed); }
    void setExpiryHandler(std::function<void()> handler) override { expired = std::move(handler); }
    void finish(bool succeeded) override { finished = succeeded; }
};

struct RecordingWork : YDVideoEditorCore::EditorBackgroundWork {
    std::vector<std::shared_ptr<RecordingRun>> runs;
    std::shared_ptr<YDVideoEditorCore::EditorBackgroundRun> begin(const QString& title, const QString& subtitle) override
    {
        auto run = std::make_shared<RecordingRun>();
        run->title = title;
        run->subtitle = subtitle;
        runs.push_back(run);
        return run;
    }
};

} // namespace YDVideoEditor::test
