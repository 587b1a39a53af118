// The uploads popover's refresh and the uploads summary over 2,000 jobs in 200 videos:
// both run on every upload progress, so each should take well under a millisecond.
#include "Pellora/UploadsPopoverViewModel.h"
#include "Pellora/UploadsSummary.h"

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

} // namespace

BENCHMARK_MAIN();
