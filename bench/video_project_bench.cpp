// The video project model's state rebuilt on one upload progress step (what happens on
// every step of every upload while the screen is open): 2,000 clips with 300 uploads and
// 50 tags, and 4,000 clips the same, which should cost about twice as much (linear). Once
// with a fake queue, once with the real upload center restored from its journal, whose
// progress step and per-row answers are then part of the figure.

#include "Pellora/project/ProjectViewModel.h"
#include "Pellora/tests/project/ProjectFakes.h"
#include "Pellora/tests/ScreenFakes.h"
#include "platform/runtime/testing/EventLoop.h"
#include "real_upload_center.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

using namespace Pellora;
using namespace Pellora::testing;
using DAVuvuvoziz::UploadJob;
using DAVuvuvoziz::UploadPhase;
using Clip = ProjectViewModel::Clip;

// The library (50 tags, the video) and `clipCount` ready clips of the video, each with two
// tags; `clipId` names the clip of an index.
template <typename ClipId>
void fillLibraryAndClips(FakeLibrary& library, FakeClipsStore& clips, const QString& video, int clipCount, ClipId clipId)
{
    LibraryState libraryState;
    for (int i = 0; i < 50; ++i) {
        LibraryClientProtocol::Tag tag;
        tag.id = QStringLiteral("tag-%1").arg(i);
        tag.name = QStringLiteral("Tag %1").arg(i);
        libraryState.tags.push_back(tag);
    }
    LibraryClientProtocol::Project project;
    project.id = video;
    project.name = QStringLiteral("Trip");
    libraryState.projects.push_back(project);
    library.subject.send(libraryState);

    PelloraCore::ClipPages pages{.phase = PelloraCore::ClipPages::Phase::loaded()};
    for (int i = 0; i < clipCount; ++i) {
        Clip clip;
        clip.id = clipId(i);
        clip.name = QStringLiteral("Take %1").arg(i);
        clip.projectId = video;
        clip.tagIds = {QStringLiteral("tag-%1").arg(i % 50), QStringLiteral("tag-%1").arg((i * 7) % 50)};
        clip.state = Clip::StatePayload::ready;
        clip.durationSeconds = 12.5;
        pages.clips.push_back(clip);
    }
    clips.set(PelloraCore::ClipScope{.projectId = video}, pages);
}

// The model of the video over these stores (the rest fakes), started and settled.
template <typename Uploads>
std::shared_ptr<ProjectViewModel> startedModel(const QString& video, std::shared_ptr<FakeLibrary> library,
                                               std::shared_ptr<FakeClipsStore> clips, std::shared_ptr<Uploads> uploads)
{
    auto model = ProjectViewModel::create(video, {.library = std::move(library),
                                                  .clips = std::move(clips),
                                                  .uploads = std::move(uploads),
                                                  .firstLines = std::make_shared<PelloraCore::testing::FakeFirstLines>(),
                                                  .footage = std::make_shared<PelloraCore::testing::FakeFootageAPI>(),
                                                  .kept = std::make_shared<PelloraCore::testing::FakeKeptOriginals>(),
                                                  .versions = std::make_shared<FakeVersions>(),
                                                  .router = std::make_shared<RecordingProjectRouter>(),
                                                  .play = {}});
    model->start();
    runtime::test::drainEvents();
    return model;
}

void BM_ProjectStateOnAProgressStep(benchmark::State& state)
{
    const int clipCount = static_cast<int>(state.range(0));
    const QString video = QStringLiteral("7d1c0a52-6c1e-4b7a-9d0c-3f1a2b4c5d6e");

    auto library = std::make_shared<FakeLibrary>();
    auto clips = std::make_shared<FakeClipsStore>();
    auto uploads = std::make_shared<DAVuvuvoziz::test::FakeUploadCenter>();
    fillLibraryAndClips(*library, *clips, video, clipCount,
                        [](int i) { return QStringLiteral("clip-%1").arg(i, 6, 10, QLatin1Char('0')); });

    // 300 uploads: a third of them are clips already listed, the rest only in the queue.
    std::vector<UploadJob> jobs;
    for (int i = 0; i < 300; ++i) {
        const QString id = i % 3 == 0 ? QStringLiteral("clip-%1").arg(i, 6, 10, QLatin1Char('0'))
                                       : QStringLiteral("upload-%1").arg(i);
        jobs.push_back(UploadJob{.id = id, .name = id, .size = 100'000'000, .groupId = video,
                                 .phase = i % 2 ? UploadPhase::uploading(1'000) : UploadPhase::queued()});
    }
    uploads->setJobs(jobs);

    auto model = startedModel(video, library, clips, uploads);

    std::int64_t sent = 1'000;
    for (auto _ : state) {
        jobs[1].phase = UploadPhase::uploading(sent += 1'000);
        uploads->setJobs(jobs);
        runtime::test::drainEvents();
        benchmark::DoNotOptimize(model->state().tiles.size());
    }
    state.counters["tiles"] = static_cast<double>(model->state().tiles.size());
}
BENCHMARK(BM_ProjectStateOnAProgressStep)->Arg(2'000)->Arg(4'000)->Unit(benchmark::kMillisecond);

// The same screen over the real upload center: 300 takes restored from its journal, a
// third of them clips already listed, every tenth failed with its file kept (so asking
// whether it may be tried again looks at the disk, as in the app), half of the rest
// sending parts and the others still preparing. A step is one part's progress from the
// transfer service, through the center's publish, to the model's new state.
void BM_ProjectStateWithTheUploadCenter(benchmark::State& state)
{
    const int clipCount = static_cast<int>(state.range(0));
    const QString video = QStringLiteral("7d1c0a52-6c1e-4b7a-9d0c-3f1a2b4c5d6e");
    using benchsupport::uploadId;

    auto library = std::make_shared<FakeLibrary>();
    auto clips = std::make_shared<FakeClipsStore>();
    fillLibraryAndClips(*library, *clips, video, clipCount, [](int i) { return uploadId(0, i); });

    const QDateTime added = QDateTime::currentDateTimeUtc();
    std::vector<DAVuvuvoziz::UploadRecord> records;
    for (int i = 0; i < 300; ++i) {
        DAVuvuvoziz::UploadRecord record;
        record.id = i % 3 == 0 ? uploadId(0, i) : uploadId(1, i);
        record.name = QStringLiteral("Take %1.mov").arg(i);
        record.size = 100'000'000;
        record.fileExtension = QStringLiteral("mov");
        record.groupId = video;
        record.createdAt = added;
        if (i % 10 == 9) {
            record.phase = DAVuvuvoziz::UploadRecord::Phase::failed;
            record.message = QStringLiteral("The network went away");
            record.failedAt = added;
        } else if (i % 2 == 1) {
            record.phase = DAVuvuvoziz::UploadRecord::Phase::uploading;
            record.isStarted = true;
            record.uploadToken = QStringLiteral("token");
            record.uploadId = QStringLiteral("upload");
            record.partSize = 10'000'000;
            record.sentBytes = 1'000;
        }
        records.push_back(record);
    }
    benchsupport::RealUploadCenter uploads(records);

    auto model = startedModel(video, library, clips, uploads.center);

    std::int64_t sent = 1'000;
    for (auto _ : state) {
        uploads.progress(records[1].id, sent += 1'000);
        runtime::test::drainEvents();
        benchmark::DoNotOptimize(model->state().tiles.size());
    }
    state.counters["tiles"] = static_cast<double>(model->state().tiles.size());
}
BENCHMARK(BM_ProjectStateWithTheUploadCenter)->Arg(2'000)->Arg(4'000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
