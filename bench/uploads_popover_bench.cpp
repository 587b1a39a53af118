// The uploads popover's refresh and the uploads summary over 2,000 jobs in 200 videos:
// both run on every upload progress, so each should take well under a millisecond. The
// refresh once more over the real upload center holding those takes, which answers each
// row's status line and whether a failed take may be tried again.
#include "Pellora/windows/UploadsPopoverViewModel.h"
#include "Pellora/windows/UploadsSummary.h"
#include "real_upload_center.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

using DAVuvuvoziz::UploadJob;
using DAVuvuvoziz::UploadPhase;

// 200 videos of ten takes each, interleaved as a queue fills: done, moving, failed and
// waiting takes in every video, and a library that knows every video and a folder each.
const std::vector<UploadJob>& jobs()
{
    static const std::vector<UploadJob> made = [] {
        std::vector<UploadJob> out;
        for (int take = 0; take < 10; ++take)
            for (int video = 0; video < 200; ++video) {
                UploadJob job;
                job.id = QStringLiteral("take-%1-%2").arg(video).arg(take);
                job.name = job.id + QStringLiteral(".mov");
                job.size = 50'000'000;
                job.groupId = QStringLiteral("video-%1").arg(video);
                job.phase = take < 4   ? UploadPhase::done()
                            : take < 5 ? UploadPhase::uploading(12'000'000)
                            : take < 6 ? UploadPhase::failed(QStringLiteral("The network went away"))
                                       : UploadPhase::queued();
                out.push_back(std::move(job));
            }
        return out;
    }();
    return made;
}

const Pellora::LibraryState& library()
{
    static const Pellora::LibraryState made = [] {
        Pellora::LibraryState state;
        for (int video = 0; video < 200; ++video) {
            Pellora::LibraryClientProtocol::Project project;
            project.id = QStringLiteral("video-%1").arg(video);
            project.name = QStringLiteral("Video %1").arg(video);
            project.folderId = QStringLiteral("folder-%1").arg(video % 20);
            state.projects.push_back(std::move(project));
        }
        for (int folder = 0; folder < 20; ++folder)
            state.folders.push_back(
                Pellora::VideoFolder{.id = QStringLiteral("folder-%1").arg(folder), .name = QStringLiteral("Folder %1").arg(folder)});
        return state;
    }();
    return made;
}

void popoverRefresh(benchmark::State& state)
{
    for (auto _ : state) {
        auto built = Pellora::UploadsPopoverViewModel::makeState(jobs(), library(), nullptr);
        benchmark::DoNotOptimize(built);
        benchmark::DoNotOptimize(built.shapes());
    }
}
BENCHMARK(popoverRefresh)->Unit(benchmark::kMicrosecond);

void uploadsSummary(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(Pellora::UploadsSummary::make(jobs()));
}
BENCHMARK(uploadsSummary)->Unit(benchmark::kMicrosecond);

// The same 200 videos of ten takes as the center's journal holds them: failed takes keep
// their file, so each may be tried again, as in the app.
void popoverRefreshWithTheUploadCenter(benchmark::State& state)
{
    using Phase = DAVuvuvoziz::UploadRecord::Phase;
    const QDateTime added = QDateTime::currentDateTimeUtc();
    std::vector<DAVuvuvoziz::UploadRecord> records;
    for (int take = 0; take < 10; ++take)
        for (int video = 0; video < 200; ++video) {
            DAVuvuvoziz::UploadRecord record;
            record.id = benchsupport::uploadId(take, video);
            record.name = QStringLiteral("take-%1-%2.mov").arg(video).arg(take);
            record.size = 50'000'000;
            record.fileExtension = QStringLiteral("mov");
            record.groupId = QStringLiteral("video-%1").arg(video);
            record.createdAt = added;
            if (take < 4) {
                record.phase = Phase::done;
            } else if (take < 5) {
                record.phase = Phase::uploading;
                record.isStarted = true;
                record.uploadToken = QStringLiteral("token");
                record.partSize = 10'000'000;
                record.sentBytes = 12'000'000;
            } else if (take < 6) {
                record.phase = Phase::failed;
                record.message = QStringLiteral("The network went away");
                record.failedAt = added;
            }
            records.push_back(std::move(record));
        }
    benchsupport::RealUploadCenter uploads(records);
    const std::vector<DAVuvuvoziz::UploadJob> jobs = uploads.center->state().jobs;
    for (auto _ : state) {
        auto built = Pellora::UploadsPopoverViewModel::makeState(jobs, library(), uploads.center.get());
        benchmark::DoNotOptimize(built);
        benchmark::DoNotOptimize(built.shapes());
    }
    state.counters["jobs"] = static_cast<double>(jobs.size());
}
BENCHMARK(popoverRefreshWithTheUploadCenter)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // The upload center posts its work to the main thread.
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
