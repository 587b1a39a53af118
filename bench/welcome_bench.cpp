// One tick of the welcome intro at 1440 × 900, as the display link makes it up to 60
// times a second: the clock moves a sixtieth of a second, the frame is worked out, the
// showcase and the screen follow it, and the window is drawn. The goal is under 4 ms.
// The ticks run through whole loops, so the rebuilt camera roll and takes of each new
// loop are in the figure.

#include "Pellora/welcome/WelcomeShowcase.h"
#include "Pellora/welcome/WelcomeViewController.h"
#include "Pellora/tests/ScreenFakes.h"
#include "Pellora/testing/ExportFakes.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "YDExports/testing/FakeExportCenter.h"
#include "platform/defaults/Defaults.h"
#include "platform/runtime/testing/EventLoop.h"
#include "platform/ui/Window.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

namespace {

using namespace Pellora;

enum class Drawing { none, changed, whole };

// The screen in a 1440 x 900 window, ticked at 60 a second. `changed` draws what the
// tick marked for repainting (the window system's repaint, into the offscreen backing
// store); `whole` also draws the whole window again, the worst case.
void runTicks(benchmark::State& state, Drawing drawing)
{
    const YDDesignSystem::ComponentTheme theme(PelloraUI::PelloraPalette::lightProvider());
    auto model = std::make_shared<SignInViewModel>(nullptr, nullptr, nullptr, nullptr);
    WelcomeShowcase::Dependencies dependencies{theme, std::make_shared<DAVuvuvoziz::test::FakeUploadCenter>(),
                                               std::make_shared<YDExports::test::FakeExportCenter>(),
                                               std::make_shared<Pellora::testing::AnsweringDestination>(),
                                               std::make_shared<defaults::InMemoryStore>()};
    auto* screen = new WelcomeViewController(model, std::make_unique<WelcomeShowcase>(dependencies), theme);
    ui::Window window;
    window.setRootViewController(screen);
    window.resize(1440, 900);
    window.show();
    runtime::test::drainEvents(10);
    QImage image(window.size(), QImage::Format_ARGB32_Premultiplied);
    double now = 0;
    screen->tick(now);
    for (auto _ : state) {
        now += 1.0 / 60;
        screen->tick(now);
        if (drawing == Drawing::none)
            continue;
        QCoreApplication::processEvents();
        if (drawing == Drawing::whole) {
            QPainter painter(&image);
            window.render(&painter);
            benchmark::DoNotOptimize(image.constBits());
        }
    }
}

void BM_WelcomeTick(benchmark::State& state) { runTicks(state, Drawing::changed); }
BENCHMARK(BM_WelcomeTick)->Unit(benchmark::kMillisecond)->MinTime(5);

// The halves apart: the frame, showcase and screen without drawing, and the whole
// window drawn on every tick.
void BM_WelcomeTickUndrawn(benchmark::State& state) { runTicks(state, Drawing::none); }
BENCHMARK(BM_WelcomeTickUndrawn)->Unit(benchmark::kMillisecond)->MinTime(5);

void BM_WelcomeTickWholeWindow(benchmark::State& state) { runTicks(state, Drawing::whole); }
BENCHMARK(BM_WelcomeTickWholeWindow)->Unit(benchmark::kMillisecond)->MinTime(5);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
