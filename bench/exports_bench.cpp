// An edit export through the export center (job, project copy, edit renderer, run,
// destination) beside the same edit rendered directly by the video renderer, which is
// what export_bench measures against the command line. The center's share is the
// difference; the aim is within 2 % of the direct render.
//
// The edit: four 2 s cuts from two 720 x 1280 sources (H.264, a key frame every 2 s, a
// stereo tone), exported at 720p 30 fps. The sources stay in the work folder.
//
//   build/bench/exports_bench [--benchmark_...]      # work folder: $TMPDIR/exports_bench

#include "DAVuvuvoziz/testing/FakeOriginalsStore.h"
#include "YDExports/ExportCenter.h"
#include "YDExports/ForegroundProcessing.h"
#include "YDExports/renderer/EditRenderer.h"

#include "YDVideoEditorCore/render/renderer/VideoRenderer.h"
#include "platform/runtime/testing/EventLoop.h"
#include "platform/runtime/testing/RunTask.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>

#include <cstdio>
#include <cstdlib>

using namespace YDExports;
using YDVideoEditModel::EditClip;
using YDVideoEditModel::EditProject;

namespace {

QString workFolder() { return QDir::temp().filePath("exports_bench"); }

// The number fills the last digit of the UUID, so it must stay a single digit: 10 would make the
// last group 13 characters long, which does not parse and gives a null id. Fixed ids let edit()
// and media() agree without sharing state.
QUuid sourceId(int n) { return QUuid::fromString(QStringLiteral("{00000000-0000-4000-8000-00000000090%1}").arg(n)); }

QString sourcePath(int n) { return QDir(workFolder()).filePath(QStringLiteral("source%1.mp4").arg(n)); }

// Checks only that the file exists, so after a change to the arguments below the old sources have
// to be deleted by hand before it takes effect.
void makeSource(int n)
{
    if (QFileInfo::exists(sourcePath(n)))
        return;
    QDir().mkpath(workFolder());
    QProcess process;
    // 60 pictures between key frames at 30 fps give one every 2 s, and the 10 s length covers the
    // last cut, which ends at 9 s. The tones are 330 Hz for source 0 and 440 Hz for source 1.
    process.start("ffmpeg", {"-v", "error", "-nostdin", "-y", "-f", "lavfi", "-i", "testsrc2=size=720x1280:rate=30:duration=10",
                             "-f", "lavfi", "-i", QStringLiteral("sine=frequency=%1:sample_rate=48000:duration=10").arg(330 + 110 * n),
                             "-ac", "2", "-c:v", "libx264", "-preset", "ultrafast", "-g", "60", "-pix_fmt", "yuv420p", "-c:a",
                             "aac", sourcePath(n)});
    // The wait has no time limit; it also returns false when ffmpeg could not be started, for
    // instance because it is not installed.
    if (!process.waitForFinished(-1) || process.exitCode() != 0) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(sourcePath(n)));
        std::exit(1);
    }
}

// The cuts alternate between the sources: 1-3 s and 5-7 s of source 0, 3-5 s and 7-9 s of source
// 1, 8 s in all. Each starts at an odd second, halfway between two key frames, so decoding has to
// begin a second before the cut. Clip ids are new on every call; the rest is the same.
EditProject edit()
{
    EditProject project;
    std::vector<EditClip> clips;
    for (int cut = 0; cut < 4; ++cut)
        clips.push_back(EditClip{.id = QUuid::createUuid(), .source = sourceId(cut % 2), .inPoint = 1.0 + cut * 2,
                                 .outPoint = 3.0 + cut * 2});
    project.clips = clips;
    return project;
}

// Must hold an entry for each source id that edit() uses. The assets are made anew on every call,
// so that cost falls inside the measured time.
YDVideoEditorCore::MediaAssets media()
{
    return {{sourceId(0), media::Asset::make(QUrl::fromLocalFile(sourcePath(0)))},
            {sourceId(1), media::Asset::make(QUrl::fromLocalFile(sourcePath(1)))}};
}

class Media final : public YDVideoEditorCore::EditorMediaProviding {
public:
    // Ignores the ids asked for and returns both sources, which is all the edit can need.
    runtime::Task<YDVideoEditorCore::MediaAssets> loadAssets(std::vector<QUuid>, Progress progress) override
    {
        progress(1);
        co_return media();
    }
};

class NoImages final : public YDVideoEditorCore::EditorImageProviding {
public:
    runtime::Task<QImage> image(QUuid) override
    {
        throw std::runtime_error("no pictures");
        // Never reached, but it makes the function a coroutine: without it the exception would be
        // thrown from the call itself instead of through the returned task.
        co_return QImage();
    }
    runtime::Task<std::optional<QString>> name(QUuid) override { co_return std::nullopt; }
};

// Keeps the render where it is.
class KeepInPlace final : public ExportDestination {
public:
    QString placeName() const override { return QStringLiteral("Movies"); }
    QString footnote() const override { return {}; }
    bool keepsFiles() const override { return true; }
    runtime::Task<bool> prepare() override { co_return true; }
    QString refusalText(const QString&) const override { return {}; }
    runtime::Task<SavedExport> save(QUrl file, QString) override
    {
        const QString kept = file.toLocalFile() + QStringLiteral(".kept");
        // QFile::rename does not replace an existing file, so an earlier one of that name goes
        // first. The new name stays in the same folder, so no copying is added to the measured
        // time.
        QFile::remove(kept);
        QFile::rename(file.toLocalFile(), kept);
        co_return SavedExport::file(QUrl::fromLocalFile(kept));
    }
};

class NoWork final : public DAVuvuvoziz::BackgroundWork {
public:
    QUuid begin() override { return QUuid::createUuid(); }
    void end(const QUuid&) override {}
};

// The baseline. Its edit, media, resolution and frame rate must match those given to the center,
// or the difference between the two benchmarks would no longer be the center's share.
void renderDirectly()
{
    // Made once, in the render that main runs before the benchmarks, so no measured iteration pays
    // for it.
    static const auto cleaner = YDVideoEditorCore::AudioCleaner::create(QDir(workFolder()).filePath("cleaned"));
    const QUrl output = QUrl::fromLocalFile(QDir(workFolder()).filePath("direct.mp4"));
    runtime::test::runTask([&] {
        return YDVideoEditorCore::VideoRenderer().exportVideo({.project = edit(),
                                                              .media = media(),
                                                              .images = {},
                                                              .masks = {},
                                                              .settings = {YDVideoEditModel::ExportSettings::Resolution::p720, 30},
                                                              .features = YDVideoEditModel::VideoEditorFeatures::all,
                                                              .audioCleaner = cleaner,
                                                              .destination = output,
                                                              .progress = {}});
    }, std::chrono::minutes(10));
}

void BM_DirectRender(benchmark::State& state)
{
    for (auto _ : state)
        renderDirectly();
}

// Everything up to the loop is set up outside the measured time; an iteration covers queuing the
// edit, waiting for it and clearing its job.
void BM_ThroughTheCenter(benchmark::State& state)
{
    const QString support = QDir(workFolder()).filePath("support");
    // Removes the jobs file and exports of an earlier run before the center is made on the same
    // paths, so that it starts with no old jobs.
    QDir(support).removeRecursively();
    auto renderer = std::make_shared<EditRenderer>(EditRenderer::Tools{
        .media = std::make_shared<Media>(),
        .images = std::make_shared<NoImages>(),
        .fonts = std::make_shared<NoImportedFonts>(),
        .audioCleaner = YDVideoEditorCore::AudioCleaner::create(QDir(workFolder()).filePath("cleaned")),
        .cutouts = nullptr,
        .conditions = std::make_shared<YDVideoEditorCore::SystemCutoutConditions>(),
        .environment = {}});
    auto center = ExportCenter::make({.originals = std::make_shared<DAVuvuvoziz::test::FakeOriginalsStore>(),
                                      .destination = std::make_shared<KeepInPlace>(),
                                      .projects = nullptr,
                                      .renderer = renderer,
                                      .scheduler = std::make_shared<ForegroundProcessing>(),
                                      .backgroundTime = std::make_shared<DAVuvuvoziz::BackgroundTime>(),
                                      .background = std::make_shared<NoWork>(),
                                      .store = ExportJobsFile(QDir(support).filePath("exports.json")),
                                      .directory = QDir(support).filePath("Exports"),
                                      .now = [] { return QDateTime::currentDateTimeUtc(); },
                                      .describe = [](std::exception_ptr) { return QStringLiteral("failed"); },
                                      .waitsForConnection = true});
    center->start();
    center->resume();
    for (auto _ : state) {
        const QString id = center->exportEdit("bench", "Bench", edit(),
                                              {YDVideoEditModel::ExportSettings::Resolution::p720, 30});
        runtime::test::runUntil([&] { return center->runningIds().empty(); }, std::chrono::minutes(10));
        // Nothing running does not by itself mean success; without this check, an export that
        // failed early would count as a very fast one.
        if (center->jobs().back().phase != ExportJob::Phase::done) {
            // SkipWithError only marks the run as failed and does not leave the loop, hence the
            // break.
            state.SkipWithError("the export did not finish");
            break;
        }
        // Keeps finished jobs from piling up, so that later iterations work on a list as short as
        // the first one's.
        center->clearFinished();
    }
}

// Wall time, because the main thread's processor time would miss work done on other threads. As an
// example of the aim, 10.0 s here and 10.2 s through the center is a share of 2 %, just at the
// limit.
BENCHMARK(BM_DirectRender)->Unit(benchmark::kSecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_ThroughTheCenter)->Unit(benchmark::kSecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // Has to be set before the application object is constructed, which is when Qt picks its
    // platform plugin. It replaces any value from the environment, so no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    // Both sources must exist before the first render, as the edit cuts from each; this also
    // creates the work folder when a source is missing.
    makeSource(0);
    makeSource(1);
    // One render first, so that neither figure pays for cold caches and first uses.
    renderDirectly();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
