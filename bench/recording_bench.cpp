// The camera screen's per-change and per-frame work: the full rendering pass (goal
// ≤ 1 ms) and the per-frame time (≤ 0.1 ms) of a screen over a fake session with two
// takes and the teleprompter shown; the clip window's strip for 10 minutes of takes
// (tiles, seams and bars, ≤ 5 ms); and the teleprompter's rebuild of a 2,000-word script
// at a new text size (≤ 20 ms).

#include "YDVideoCapture/clip-window/ClipWindowStrip.h"
#include "YDVideoCapture/screen/RecordingScreen.h"
#include "YDVideoCapture/screen/RecordingViewController.h"
#include "YDVideoCapture/teleprompter/TeleprompterView.h"
#include "YDVideoCapture/testing/FakeCaptureSession.h"
#include "platform/runtime/testing/EventLoop.h"
#include "platform/ui/Install.h"
#include "platform/ui/Window.h"
#include "temporary_folder.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace YDVideoCapture {

// Hands the benches the controller's `screen_`, so they can call `render` and `renderTime`
// directly instead of waiting for the screen to do it. The reference is good for as long as the
// controller lives.
struct RecordingScreenBenchmark {
    static RecordingScreen& parts(RecordingViewController& screen) { return *screen.screen_; }
};

} // namespace YDVideoCapture

namespace {

using namespace YDVideoCapture;

// Builds the same text for the same count, so runs can be compared. Every twelfth word ends its
// line: 300 words make 25 lines, and 2,000 words make 166 full lines and a shorter last one. The
// vocabulary has 15 words, the number in `i % 15`, and the two must change together.
QString script(int words)
{
    static const char* const vocabulary[] = {"camera", "take", "light", "story", "today", "first", "and", "the",
                                             "morning", "coast", "video", "words", "line", "again,", "done."};
    QString text;
    for (int i = 0; i < words; ++i)
        text += QString::fromLatin1(vocabulary[i % 15]) + (i % 12 == 11 ? QStringLiteral("\n") : QStringLiteral(" "));
    return text;
}

// Opens the camera screen in a shown window. Members are destroyed in reverse order, so the window
// goes before the session, the clock and the folder that the screen was given; keep it declared
// after them.
struct OpenScreen {
    bench::TemporaryFolder folder;
    std::shared_ptr<runtime::ManualClock> clock = std::make_shared<runtime::ManualClock>();
    std::shared_ptr<testing::FakeCaptureSession> session = std::make_shared<testing::FakeCaptureSession>();
    ui::Window window;
    ui::ViewController* host = new ui::ViewController;
    RecordingViewController* screen = nullptr;

    OpenScreen()
    {
        window.setRootViewController(host);
        window.resize(1440, 838);
        window.show();
        RecordingConfiguration configuration;
        configuration.directory = QUrl::fromLocalFile(folder.path());
        configuration.features = RecordingFeatures::all.subtracting(RecordingFeatures::voiceFollow);
        configuration.teleprompterScript = script(300);
        configuration.haptics = nullptr;
        // With the manual clock, time on the screen moves when a bench advances it, not with the
        // wall clock.
        screen = new RecordingViewController(configuration, session, nullptr, RecordingClocks::manual(clock));
        screen->setModalPresentationStyle(ui::ModalPresentationStyle::fullScreen);
        host->present(screen, false);
        // Lets events posted by the presentation run now, so that they do not fall into the first
        // timed passes.
        runtime::test::drainEvents(20);
    }
};

// The argument, 0 or 1, becomes the flag given to `render`, and each value is reported as its own
// run. The screen is opened before the loop, so opening it is not timed.
void BM_RenderPass(benchmark::State& state)
{
    OpenScreen open;
    RecordingScreen& parts = RecordingScreenBenchmark::parts(*open.screen);
    for (auto _ : state)
        parts.render(state.range(0) != 0);
    state.SetLabel("goal ≤ 1 ms");
}
BENCHMARK(BM_RenderPass)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_RenderTime(benchmark::State& state)
{
    OpenScreen open;
    RecordingScreen& parts = RecordingScreenBenchmark::parts(*open.screen);
    for (auto _ : state) {
        // Moves time on by about one frame at 30 per second, so no two calls see the same moment.
        // The advance itself is part of the measured time.
        open.clock->advance(std::chrono::milliseconds(33));
        parts.renderTime();
    }
    state.SetLabel("goal ≤ 0.1 ms");
}
BENCHMARK(BM_RenderTime)->Unit(benchmark::kMicrosecond);

void BM_StripForTenMinutes(benchmark::State& state)
{
    // Twenty takes of 30 s for a 30 s clip: 3,000 points of strip.
    std::vector<double> joins;
    // Nineteen joins, at 30, 60 and so on up to 570 s, separate the twenty takes.
    for (int i = 1; i < 20; ++i)
        joins.push_back(30.0 * i);
    // Each take has 900 levels over 30 s, which is 30 a second.
    std::vector<YDVideoEditorCore::Waveform> waveforms(20, {30, std::vector<float>(900, 0.5f)});
    // A take starts at zero and at each join, which gives 20 starts for the 20 waveforms. The two
    // lists must stay the same length to describe the same takes.
    std::vector<double> starts{0};
    starts.insert(starts.end(), joins.begin(), joins.end());
    const double scale = ClipWindowStrip::pointsPerSecond(30);
    for (auto _ : state) {
        const double width = scale * 600;
        auto tiles = ClipWindowStrip::tileFrames(width);
        auto seams = ClipWindowStrip::seamFrames(joins, scale);
        auto bars = ClipWindowStrip::bars({width, 24}, waveforms, starts, 600);
        // The results are not used otherwise, and the compiler could drop the work that makes
        // them.
        benchmark::DoNotOptimize(tiles);
        benchmark::DoNotOptimize(seams);
        benchmark::DoNotOptimize(bars);
    }
    state.SetLabel("goal ≤ 5 ms");
}
BENCHMARK(BM_StripForTenMinutes)->Unit(benchmark::kMicrosecond);

void BM_TeleprompterRebuild(benchmark::State& state)
{
    ui::View window;
    auto* view = new TeleprompterView(&window);
    view->setUp(Qt::yellow);
    view->resize(340, 260);
    window.resize(400, 400);
    window.show();
    const QString text = script(2000);
    double size = 30;
    // The first build, at size 30, is done before the loop and is not timed.
    view->show(text, {{10, 40}, {400, 60}}, 1, size);
    view->layoutIfNeeded();
    for (auto _ : state) {
        // The size alternates, 36 first and then 30, so every pass asks for another size than the
        // one on show. With a constant size the view could find nothing changed, and the bench
        // would no longer measure a rebuild.
        size = size == 30 ? 36 : 30;
        view->show(text, {{10, 40}, {400, 60}}, 1, size);
        // Forces the layout inside the timed pass rather than leaving it to a later event.
        view->layoutIfNeeded();
        benchmark::DoNotOptimize(view->contentHeight());
    }
    state.SetLabel("goal ≤ 20 ms");
}
BENCHMARK(BM_TeleprompterRebuild)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Runs once the application exists and before any benchmark builds a view.
    ui::install();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
