// One tick of the welcome intro at 1440 × 900, as the display link makes it up to 60
// times a second: the clock moves a sixtieth of a second, the frame is worked out, the
// showcase and the screen follow it, and the window is drawn. The goal is under 4 ms.
// The ticks run through whole loops, so the rebuilt camera roll and takes of each new
// loop are in the figure.

#include "Pellora/onboarding/WelcomeShowcase.h"
#include "Pellora/onboarding/WelcomeViewController.h"
#include "Pellora/tests/ScreenFakes.h"
#include "Pellora/tests/versions/ExportFakes.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "platform/defaults/Defaults.h"
#include "platform/runtime/testing/EventLoop.h"
#include "platform/ui/Window.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

namespace {

using namespace Pellora;

void BM_WelcomeTick(benchmark::State& state)
{
    const YDDesignSystem::ComponentTheme theme(PelloraUI::PelloraPalette::lightProvider());
    auto model = std::make_shared<SignInViewModel>(nullptr, nullptr, nullptr, nullptr);
    WelcomeShowcase::Dependencies dependencies{theme, std::make_shared<Pellora::testing::FakeUploads>(),
                                               std::make_shared<Pellora::testing::RecordingExports>(), std::make_shared<Pellora::testing::AnsweringDestination>(),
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
        QCoreApplication::processEvents();
        QPainter painter(&image);
        window.render(&painter);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_WelcomeTick)->Unit(benchmark::kMillisecond)->MinTime(5);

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
