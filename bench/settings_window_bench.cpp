// The Settings window and the update-required floor: switching to a tab visited before
// (the page is kept; the window is retitled and refitted and the page laid out), and
// covering six open windows when the service requires an update (each gets its cover
// laid out and takes the focus), then uncovering them for the next round.

#include "Pellora/account/settings/SettingsTabsController.h"
#include "Pellora/account/settings/UpdatesTabViewController.h"
#include "Pellora/desktop/windows/MacUpdateFloor.h"
#include "Pellora/tests/account/SettingsFakes.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "platform/runtime/Subject.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Window.h"

#include <QApplication>
#include <QLineEdit>

#include <benchmark/benchmark.h>

namespace {

using namespace Pellora;

YDDesignSystem::ComponentTheme theme()
{
    return YDDesignSystem::ComponentTheme(PelloraUI::PelloraPalette::provider(YDDesignSystem::AppTheme::light));
}


void BM_TabSwitchAfterFirstVisit(benchmark::State& state)
{
    const auto look = theme();
    auto updates = std::make_shared<Pellora::testing::FakeUpdates>();
    updates->running = false;
    // Every tab gets the same kind of page, differing only in its title, so the figure shows the
    // cost of switching and not of one tab's content.
    SettingsTabsController::Dependencies deps{
        .makeTab = [look, updates](MacSettingsTab tab) -> ui::ViewController* {
            return new UpdatesTabViewController(updates, MacSettingsTabInfo::title(tab), look);
        },
        .searchAndEditorHasRows = {[] { return true; }, runtime::CurrentValueSubject<bool>(true).publisher()},
        .windows = nullptr,
        .theme = std::nullopt};
    ui::Window window;
    auto* tabs = new SettingsTabsController(deps, MacSettingsTab::account);
    window.setRootViewController(tabs);
    tabs->attach(&window);
    window.show();
    // Visits each tab once before timing starts, so the loop only returns to pages that have been
    // shown already.
    for (MacSettingsTab tab : MacSettingsTabInfo::allCases())
        tabs->show(tab);
    QCoreApplication::processEvents();
    bool help = false;
    for (auto _ : state) {
        // Flipped before use: the passes go help, updates, help and so on, so none asks for the
        // tab the pass before it showed.
        help = !help;
        tabs->show(help ? MacSettingsTab::help : MacSettingsTab::updates);
        // Delivers posted events, layout requests among them, inside the timed pass. Left in the
        // queue, that work would be missing from the figure.
        QCoreApplication::sendPostedEvents();
        benchmark::DoNotOptimize(window.size());
    }
}
BENCHMARK(BM_TabSwitchAfterFirstVisit)->Unit(benchmark::kMillisecond);

void BM_CoverSixWindows(benchmark::State& state)
{
    std::vector<std::unique_ptr<ui::Window>> windows;
    for (int n = 0; n < 6; ++n) {
        auto window = std::make_unique<ui::Window>();
        window->resize(1200, 800);
        // Owned by the window as its parent. It gives the window a widget that can hold the focus.
        new QLineEdit(window.get());
        window->show();
        windows.push_back(std::move(window));
    }
    // The lambda holds `windows` by reference, so the vector has to outlive the floor; being
    // declared first, it is destroyed after it. One floor serves all the passes here.
    auto floor = std::make_shared<MacUpdateFloor>(MacUpdateFloor::Dependencies{
        .gate = nullptr, .theme = theme(), .lifecycle = nullptr, .updates = {}, .openURL = {},
        .webDomain = QStringLiteral("tovo.example"), .windows = [&windows] {
            std::vector<QWidget*> shown;
            for (const auto& window : windows)
                shown.push_back(window.get());
            return shown;
        }});
    QCoreApplication::processEvents();
    for (auto _ : state) {
        floor->apply(PelloraCore::UpdateAsk::required({}));
        QCoreApplication::sendPostedEvents();
        benchmark::DoNotOptimize(floor->covers().size());
        state.PauseTiming();
        // Uncovering is left out of the time, and the events it posts are delivered before the
        // clock resumes, so they do not count towards the next cover.
        floor->apply(std::nullopt);
        QCoreApplication::sendPostedEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CoverSixWindows)->Unit(benchmark::kMillisecond);

// The first cover of six windows, each cover's view made on the way: what the first
// required ask of a run costs.
void BM_CoverSixWindowsFirstTime(benchmark::State& state)
{
    std::vector<std::unique_ptr<ui::Window>> windows;
    for (int n = 0; n < 6; ++n) {
        auto window = std::make_unique<ui::Window>();
        window->resize(1200, 800);
        new QLineEdit(window.get());
        window->show();
        windows.push_back(std::move(window));
    }
    QCoreApplication::processEvents();
    for (auto _ : state) {
        state.PauseTiming();
        // Each pass gets a new floor, made while the clock is stopped, so the timed apply finds no
        // covers left from an earlier pass.
        auto floor = std::make_shared<MacUpdateFloor>(MacUpdateFloor::Dependencies{
            .gate = nullptr, .theme = theme(), .lifecycle = nullptr, .updates = {}, .openURL = {},
            .webDomain = QStringLiteral("tovo.example"), .windows = [&windows] {
                std::vector<QWidget*> shown;
                for (const auto& window : windows)
                    shown.push_back(window.get());
                return shown;
            }});
        state.ResumeTiming();
        floor->apply(PelloraCore::UpdateAsk::required({}));
        QCoreApplication::sendPostedEvents();
        benchmark::DoNotOptimize(floor->covers().size());
        state.PauseTiming();
        // The floor is let go and the queue worked off while still paused, so the next pass does
        // not pay for this one's teardown.
        floor.reset();
        QCoreApplication::sendPostedEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CoverSixWindowsFirstTime)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform when the application object is constructed, so this has to come first.
    // A value already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::registerSystemFonts();
    // QApplication has by now taken the options it knows out of argc and argv, and the benchmark
    // library parses what is left.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
