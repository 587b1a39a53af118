// The whole editor screen on a 500-clip edit over real 720p footage: from making the
// screen in a shown window to the first decoded frame in its player (media loading,
// the first build, the timeline's reload), and one store change fanned out to every
// part. Goals: open within 1.5 s (for 200 clips), a fan-out within 16 ms.

#include <benchmark/benchmark.h>

#include "YDVideoEditor/playback/EditorPlayback.h"
#include "YDVideoEditor/store/VideoEditorConfiguration.h"
#include "YDVideoEditor/screen/VideoEditorViewController.h"
#include "YDVideoEditor/testing/FolderMediaProvider.h"
#include "platform/media/testing/TestMedia.h"
#include "platform/ui/Window.h"
#include "temporary_folder.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>

using namespace YDVideoEditor;
using namespace YDVideoEditModel;

namespace {

// Times the editor screen in two benchmarks that share one set of generated movies. `clipsEdit`
// builds the edit, `configurationFor` wraps it with the movies' provider, and `OpenScreen` puts
// the screen into a window. `runUntil` then drives the event loop until a decoded frame is there.
// One benchmark repeats that whole opening, while the other opens once and times only the changes.
// Movies, source list and clips agree through the ids of `idNumber`, so their numbering must stay
// in step.
constexpr int sourceCount = 4;

// Equal numbers give equal ids, as only the first field varies: sources take 1 to 4, clips 1000
// and up, so the two never collide.
QUuid idNumber(int n)
{
    return QUuid(static_cast<uint>(n), 0x1234, 0x4567, 0x89, 0xab, 0xcd, 0xef, 0x01, 0x23, 0x45, 0x67);
}

// Four 20 s 720p movies with sound, written once.
const QString& footage()
{
    // Function statics, so the folder lasts until the program exits and the returned reference
    // stays valid.
    static bench::TemporaryFolder folder;
    static const bool written = [] {
        testing::FolderMediaProvider writer(folder.path());
        for (int source = 0; source < sourceCount; ++source)
            media::testing::writeTestMedia(writer.pathFor(idNumber(1 + source)), {.width = 1280,
                                                                                   .height = 720,
                                                                                   .frameCount = 600,
                                                                                   .h264 = true,
                                                                                   .maxBFrames = 2,
                                                                                   .gopSize = 60,
                                                                                   .audioSeconds = 20,
                                                                                   .channels = 2});
        return true;
    }();
    (void)written;
    static const QString path = folder.path();
    return path;
}

EditProject clipsEdit(int count)
{
    std::vector<EditClip> clips;
    for (int index = 0; index < count; ++index) {
        // Starts run from 0 to 18 s, so the latest clip ends at 18.8 s, inside the 20 s movies.
        // Clip 20, for instance, uses source 1 from 1.0 to 1.8 s.
        const double in = (index % 19) * 1.0;
        clips.push_back(EditClip{.id = idNumber(1000 + index), .source = idNumber(1 + index % sourceCount),
                                 .inPoint = in, .outPoint = in + 0.8});
    }
    EditProject project;
    project.clips = clips;
    return project;
}

VideoEditorConfiguration configurationFor(const EditProject& project)
{
    std::vector<EditorSource> sources;
    for (int source = 0; source < sourceCount; ++source)
        sources.emplace_back(idNumber(1 + source), QStringLiteral("Take %1").arg(source + 1), 20.0,
                             SharedList<EditWord>{});
    return VideoEditorConfiguration(
        QStringLiteral("Bench"), project, sources, std::make_shared<testing::FolderMediaProvider>(footage()), nullptr,
        VideoEditorAppearance::standard(ui::Color::rgba(0.33, 0.48, 1)), VideoEditorFeatures::all, {}, std::nullopt,
        {}, nullptr, nullptr, nullptr, nullptr, nullptr, std::nullopt, nullptr, nullptr);
}

// Runs the event loop until `done` or 30 s; false on the timeout.
bool runUntil(const std::function<bool()>& done)
{
    QElapsedTimer waited;
    waited.start();
    // `done` is asked before the clock, so a condition met during the last pass still counts, even
    // past 30 s.
    while (!done()) {
        if (waited.elapsed() > 30'000)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

struct OpenScreen {
    ui::Window window;
    VideoEditorViewController* screen = nullptr;

    explicit OpenScreen(const EditProject& project)
    {
        screen = new VideoEditorViewController(configurationFor(project));
        // Set before the window gets the screen, so the factory is in place by the time it is
        // shown.
        screen->makePlayer = [] { return std::make_shared<player::Player>(); };
        window.setRootViewController(screen);
        window.resize(1280, 800);
        window.show();
    }
    bool showsFrame() const
    {
        // The playback may still be null while the screen loads, which counts as no frame yet.
        return screen->playback() && screen->playback()->player()->videoOutput()->currentFrame().has_value();
    }
};

void BM_OpenToFirstFrame(benchmark::State& state)
{
    // Writes the movies ahead of the loop; otherwise the first iteration would pay for it through
    // `configurationFor`.
    footage();
    const EditProject project = clipsEdit(int(state.range(0)));
    for (auto _ : state) {
        OpenScreen open(project);
        if (!runUntil([&] { return open.showsFrame(); })) {
            state.SkipWithError("no frame within 30 s");
            return;
        }
        state.PauseTiming();
        open.screen->letGo();
        state.ResumeTiming();
    }
}
// Wall time, because much of the wait is not CPU time of this thread.
BENCHMARK(BM_OpenToFirstFrame)->Arg(200)->Arg(500)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// A volume change of one clip through applyChange: the store, then the timeline, preview,
// pipeline (its rebuild is debounced), tools, keyframes, gestures, transport and history.
void BM_StoreChangeFanOut500Clips(benchmark::State& state)
{
    footage();
    OpenScreen open(clipsEdit(500));
    // Waits out the opening, so that loading does not mix with the changes timed below.
    if (!runUntil([&] { return open.showsFrame(); })) {
        state.SkipWithError("no frame within 30 s");
        return;
    }
    int step = 0;
    for (auto _ : state) {
        // Alternates 0.8, 0.5, 0.8 and so on, so no change repeats the volume set just before it.
        const double volume = step++ % 2 ? 0.5 : 0.8;
        open.screen->applyChange([volume](const EditProject& p) { return p.setVolume({idNumber(1100)}, volume); });
    }
    open.screen->letGo();
}
BENCHMARK(BM_StoreChangeFanOut500Clips)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Must precede `QApplication`, which picks its platform plugin when constructed. A platform
    // already chosen in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
