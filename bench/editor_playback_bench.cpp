// The preview pipeline's two hot paths: a rebuild of a 200-clip edit over real footage
// (the composition, the player item handed to the player, the overlays and the still
// frame request), and the compositor layers after one of 30 composited images moved,
// where the other 29 pre-drawn elements are reused. Goals: a rebuild within 40 ms, the
// layers within 1 ms.

#include <benchmark/benchmark.h>

#include "YDVideoEditor/playback/PreviewPipeline.h"
#include "YDVideoEditor/testing/FolderMediaProvider.h"
#include "platform/media/testing/TestMedia.h"
#include "platform/runtime/Executor.h"
#include "temporary_folder.h"

#include <QEventLoop>
#include <QGuiApplication>

using namespace YDVideoEditor;
using namespace YDVideoEditModel;

namespace {

// The same number always gives the same id, since it fills only the first field. Sources, clips
// and images use separate ranges (1, 1000 to 1199, 2000, 3000 and 4000 upwards), so no two things
// share an id.
QUuid idNumber(int n)
{
    return QUuid(static_cast<uint>(n), 0x1234, 0x4567, 0x89, 0xab, 0xcd, 0xef, 0x01, 0x23, 0x45, 0x67);
}

class BenchImages : public YDVideoEditorCore::EditorImageProviding {
public:
    runtime::Task<QImage> image(QUuid overlay) override
    {
        QImage picture(240, 160, QImage::Format_ARGB32_Premultiplied);
        // The hue comes from the id's number, so neighbours differ by 37 degrees: 3000 gives 120,
        // 3001 gives 157. The modulo keeps it inside the 0 to 359 that fromHsv accepts.
        picture.fill(QColor::fromHsv(int(overlay.data1 * 37 % 360), 200, 230));
        co_return picture;
    }
    runtime::Task<std::optional<QString>> name(QUuid) override { co_return std::nullopt; }
};

// Runs a task to its end from plain code. The task runs on the main executor, so this thread must
// keep turning its event loop while it waits; blocking in get() straight away would leave the task
// nowhere to run.
template <typename T>
T await(runtime::Task<T> task)
{
    auto handle = runtime::spawn(runtime::mainExecutor(), std::move(task));
    while (!handle.isFinished())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    return handle.get();
}

// One 20 s 720p movie, loaded once, and a pipeline over whatever `project` holds.
struct Bench {
    // Declared first, so destroyed last: the folder holds the movie that the members below are
    // built on.
    bench::TemporaryFolder folder;
    std::shared_ptr<EditorMediaLibrary> library;
    std::shared_ptr<EditorPlayback> playback;
    std::shared_ptr<PreviewPipeline> pipeline;
    EditProject project;

    Bench()
    {
        auto provider = std::make_shared<testing::FolderMediaProvider>(folder.path());
        media::testing::writeTestMedia(provider->pathFor(idNumber(1)), {.width = 1280,
                                                                        .height = 720,
                                                                        .frameCount = 600,
                                                                        .h264 = true,
                                                                        .maxBFrames = 2,
                                                                        .gopSize = 60,
                                                                        .audioSeconds = 20,
                                                                        .channels = 2});
        library = EditorMediaLibrary::make(provider, std::make_shared<BenchImages>());
        // Waited for here, so the one load of the movie falls outside every timed loop.
        await(library->loadSources({idNumber(1)}));
        playback = std::make_shared<EditorPlayback>(std::make_shared<player::Player>());
        PlaybackSeams seams;
        // Reads the member at each call, so a benchmark changes the pipeline's input just by
        // assigning `project`. It captures `this`, so a Bench must stay at one address.
        seams.project = [this] { return project; };
        pipeline = std::make_shared<PreviewPipeline>(PreviewPipeline::Parts{
                                                         .library = library,
                                                         .playback = playback,
                                                         .seams = seams,
                                                         .theme = EditorTheme{VideoEditorAppearance::standard(
                                                                                  ui::Color::rgba(0.33, 0.48, 1)),
                                                                              nullptr}},
                                                     std::weak_ptr<PreviewPipelineHost>());
    }
};

// Built on first use, inside a benchmark and so after main has made the application, whose event
// loop the constructor needs. The benchmarks share it, so each one that reads `project` through
// the pipeline sets it first.
Bench& bench()
{
    static Bench shared;
    return shared;
}

EditProject twoHundredClips()
{
    std::vector<EditClip> clips;
    for (int index = 0; index < 200; ++index) {
        // Start points run from 0 to 18 and wrap at every 19th clip, so the latest end, 18.8,
        // stays inside the 20 s movie. Clip 0 ends at 0.8 and clip 1 starts at 1.0, so each cut is
        // a real jump in the source.
        const double in = (index % 19) * 1.0;
        clips.push_back(EditClip{.id = idNumber(1000 + index), .source = idNumber(1), .inPoint = in,
                                 .outPoint = in + 0.8, .volume = index % 2 ? 1.0 : 0.7});
    }
    EditProject project;
    project.clips = clips;
    return project;
}

void BM_Rebuild200Clips(benchmark::State& state)
{
    auto& b = bench();
    b.project = twoHundredClips();
    for (auto _ : state) {
        b.pipeline->rebuild();
        benchmark::DoNotOptimize(b.playback->item);
    }
    // The event loop isn't turned between passes, so events the rebuilds posted are delivered
    // here, outside the timing.
    QCoreApplication::processEvents();
}
BENCHMARK(BM_Rebuild200Clips)->Unit(benchmark::kMillisecond);

// The composition alone, without handing the item to the player.
void BM_Build200Clips(benchmark::State& state)
{
    auto& b = bench();
    const EditProject project = twoHundredClips();
    for (auto _ : state) {
        auto built = YDVideoEditorCore::CompositionBuilder::build(project, b.library->sources(), 30, {}, {}, {},
                                                                   YDVideoEditorCore::CutoutMasks::empty(),
                                                                   QSizeF(720, 1280));
        benchmark::DoNotOptimize(built.composition);
    }
}
BENCHMARK(BM_Build200Clips)->Unit(benchmark::kMillisecond);

void BM_CompositorLayersAfterOneOf30ImagesMoved(benchmark::State& state)
{
    auto& b = bench();
    EditProject project;
    project.clips = {EditClip{.id = idNumber(2000), .source = idNumber(1), .inPoint = 0, .outPoint = 20}};
    std::vector<EditImage> images;
    for (int index = 0; index < 30; ++index) {
        EditImage image(idNumber(3000 + index), idNumber(4000 + index), index * 0.5, index * 0.5 + 5,
                        0.2 + (index % 6) * 0.1, 0.2 + (index / 6) * 0.1, 0.2);
        // A grid of six columns and five rows. The last image's times are 14.5 and 19.5, within
        // the 20 s clip.
        image.track = -1; // composited
        images.push_back(image);
    }
    project.images = images;
    b.project = project;
    await(b.library->loadOverlayImages(project));
    // A full set is made before timing, so even the first timed pass follows one in which all 30
    // images were drawn.
    b.playback->compositor = b.pipeline->makeCompositorLayers(project);
    int step = 0;
    for (auto _ : state) {
        // Alternates 0.6 and 0.4, so every pass moves the image; it starts at 0.3, so the first
        // pass does too.
        images[7].x = step++ % 2 ? 0.4 : 0.6;
        project.images = images;
        state.PauseTiming();
        EditProject moved = project;
        state.ResumeTiming();
        CompositorLayers layers = b.pipeline->makeCompositorLayers(moved);
        benchmark::DoNotOptimize(layers.elements.data());
        // Storing the new layers also lets go of the previous set, and neither is timed.
        state.PauseTiming();
        b.playback->compositor = std::move(layers);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CompositorLayersAfterOneOf30ImagesMoved)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // Qt reads this variable when the application is constructed, so it must be set before that. A
    // platform the caller chose is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
