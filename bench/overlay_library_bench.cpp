// The overlay library applying a client state of 2,000 overlays with 100 uploading, from
// nothing (the screen opening) and as the open model takes one changed state after another
// (it runs on every client state); the take search rebuilding 300 takes of 12 moments and
// their cards; and one page change of the take preview with the page drawn and its
// playback window moved (a player stopped two pages behind, one made a page ahead), also
// with the window's players ready and the front one playing.
#include "Pellora/overlays/OverlaysViewModel.h"
#include "Pellora/search/SearchViewModel.h"
#include "Pellora/testing/FakeOverlaysClient.h"
#include "Pellora/versions/PreviewViewController.h"
#include "PelloraCore/testing/FakeClipsStore.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "platform/media/testing/TestMedia.h"
#include "temporary_folder.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QHash>

#include <set>

namespace {

using namespace Pellora;

const QDateTime benchNow(QDate(2026, 3, 4), QTime(12, 0), QTimeZone::utc());

// 2,000 overlays, the first 100 uploading (one in ten of those failed), two in three described.
OverlaysState benchLibrary()
{
    OverlaysState client;
    client.phase = OverlaysState::Phase::loaded();
    for (int i = 0; i < 2000; ++i) {
        Overlay overlay;
        overlay.id = QStringLiteral("overlay-%1").arg(i);
        overlay.name = QStringLiteral("Overlay %1").arg(i);
        overlay.state = i < 100 ? Overlay::StatePayload::uploading : Overlay::StatePayload::ready;
        if (i % 3 != 0)
            overlay.description = QStringLiteral("A picture of something the user keeps");
        overlay.createdAt = benchNow.addSecs(-60 * i).toString(Qt::ISODate);
        client.overlays.push_back(overlay);
        if (i < 100)
            client.sending[overlay.id] = i % 10 == 0 ? OverlaysState::Sending::failed(QStringLiteral("too big"))
                                                     : OverlaysState::Sending::sending();
    }
    return client;
}

void overlaysApply(benchmark::State& state)
{
    OverlaysState client = benchLibrary();
    const format::Calendar calendar{.locale = QLocale(QLocale::English, QLocale::UnitedStates), .timeZone = QTimeZone::utc()};
    for (auto _ : state)
        benchmark::DoNotOptimize(OverlaysViewModel::applied(OverlaysViewModel::State{}, client, {}, benchNow, calendar));
}
BENCHMARK(overlaysApply)->Unit(benchmark::kMillisecond);

// The open library taking each new client state as the model does (delivered on the main
// loop, failures reported, compared with the state before and published): every state
// describes one more overlay, so each differs from the last in one tile.
void overlaysApplyEachState(benchmark::State& state)
{
    OverlaysState client = benchLibrary();
    auto overlays = std::make_shared<Pellora::testing::FakeOverlaysClient>();
    overlays->signedIn = false;
    overlays->subject.send(client);
    auto model = std::make_shared<OverlaysViewModel>(OverlaysViewModel::Dependencies{
        .overlays = overlays,
        .calendar = {.locale = QLocale(QLocale::English, QLocale::UnitedStates), .timeZone = QTimeZone::utc()},
        .now = [] { return benchNow; },
    });
    model->start();
    QCoreApplication::processEvents();
    std::size_t next = 100;
    for (auto _ : state) {
        state.PauseTiming();
        auto& described = client.overlays[next];
        described.description = QStringLiteral("Described %1").arg(next);
        next = next + 3 < client.overlays.size() ? next + 3 : 100;
        // The client's own publishing is not the model's work.
        overlays->subject.send(client);
        state.ResumeTiming();
        QCoreApplication::processEvents();
    }
    benchmark::DoNotOptimize(model->state().items.size());
}
BENCHMARK(overlaysApplyEachState)->Unit(benchmark::kMillisecond);

void searchRebuildAndCards(benchmark::State& state)
{
    // The clips found by id, as the synced store finds them.
    PelloraCore::testing::FakeClipsStore clips;
    std::vector<SearchViewModel::Clip> held;
    std::vector<SearchViewModel::Hit> hits;
    for (int i = 0; i < 300; ++i) {
        SearchViewModel::Clip clip;
        clip.id = QStringLiteral("clip-%1").arg(i, 4, 10, QLatin1Char('0'));
        clip.name = QStringLiteral("Take %1").arg(i);
        clip.projectId = QStringLiteral("video-%1").arg(i % 20);
        clip.createdAt = QStringLiteral("2026-03-05T10:00:00Z");
        clip.durationSeconds = 90;
        held.push_back(clip);
        SearchViewModel::Hit hit;
        hit.clipId = clip.id;
        for (int j = 0; j < 12; ++j) {
            PelloraAPIContract::Components::Schemas::SearchMoment moment;
            moment.start = 5.0 * j;
            moment.end = moment.start + 3;
            moment.text = QStringLiteral("and then we walked down to the beach in the morning");
            hit.moments.push_back(moment);
        }
        hits.push_back(hit);
    }
    clips.remember(held);
    std::vector<SearchViewModel::Project> projects;
    for (int i = 0; i < 20; ++i) {
        SearchViewModel::Project project;
        project.id = QStringLiteral("video-%1").arg(i);
        project.name = QStringLiteral("Video %1").arg(i);
        projects.push_back(project);
    }
    const format::Calendar calendar{.locale = QLocale(QLocale::English, QLocale::UnitedStates), .timeZone = QTimeZone::utc()};
    for (auto _ : state) {
        // As the model's rebuild does: one pass over the hits.
        SearchViewModel::State search;
        search.phase = SearchViewModel::Phase::found();
        search.results.reserve(hits.size());
        for (const auto& hit : hits)
            if (auto take = SearchViewModel::makeTake(hit, clips, projects, calendar))
                search.results.push_back(std::move(*take));
        benchmark::DoNotOptimize(search.cards());
    }
}
BENCHMARK(searchRebuildAndCards)->Unit(benchmark::kMillisecond);

void previewPageChange(benchmark::State& state)
{
    // Every page plays the same portrait take.
    bench::TemporaryFolder dir;
    const QString take = dir.filePath(QStringLiteral("take.mp4"));
    media::testing::writeTestMedia(take, {.width = 360, .height = 640, .frameCount = 60, .audioSeconds = 2});
    std::vector<PreviewItem> items;
    for (int i = 0; i < 40; ++i)
        items.push_back(PreviewItem{.clipId = QStringLiteral("clip-%1").arg(i), .title = QStringLiteral("Take %1").arg(i),
                                    .subtitle = QStringLiteral("Kitchen"), .start = 2, .end = i % 2 ? std::optional<double>(6) : std::nullopt,
                                    .marks = {2, 6}, .words = PelloraUI::PelloraText(QStringLiteral("the morning light"))});
    auto model = std::make_shared<PreviewViewModel>(
        PreviewViewModel::Dependencies{
            .links = [take](QString) -> runtime::Task<std::optional<QUrl>> { co_return QUrl::fromLocalFile(take); },
            .isPicked = [](QString) -> std::optional<bool> { return false; },
            .pickTake = [](QString) {},
            .pickTitle = {},
            .cantPlay = QStringLiteral("This take can’t play until it’s uploaded."),
            .play = {},
            .router = nullptr,
        },
        items, 0);
    const YDDesignSystem::ComponentTheme theme(PelloraUI::PelloraPalette::provider(YDDesignSystem::AppTheme::dark));
    PreviewViewController screen(model, theme);
    QWidget* view = screen.view();
    view->resize(430, 900);
    view->show();
    QCoreApplication::processEvents();
    int page = 0;
    model->loadLinks(0);
    for (int turn = 0; turn < 20; ++turn)
        QCoreApplication::processEvents();
    for (auto _ : state) {
        page = (page + 1) % 40;
        model->show(page);
        // The neighbours' links answer on the next turns.
        QCoreApplication::processEvents();
        screen.render(model->state());
        benchmark::DoNotOptimize(view->grab());
    }
    model->cancelLoads();
}
BENCHMARK(previewPageChange)->Unit(benchmark::kMillisecond);

// Turns of the main loop until `done`, at most `seconds` long; work on the players' own
// threads posts back to it.
bool pumpUntil(const std::function<bool()>& done, double seconds)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > seconds * 1000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

// A page change while the takes play, paging down to the last page and back up: before
// each change the front page plays and its neighbours stand ready, so the change pauses
// the page left, stops a ready player two pages behind and gives up its page, makes the
// playback a page ahead once its link answers, and paints the window with the new front's
// ready picture. Only the change is timed, through the turns that land the link ahead and
// delete the page given up, and the paint. The new front's playing and the page ahead's
// opening of its take start on the zero timer after the change's events, which these turns
// never reach; they run, untimed, while the next change waits for the window to settle.
void previewPageChangePlaying(benchmark::State& state)
{
    bench::TemporaryFolder dir;
    const QString take = dir.filePath(QStringLiteral("take.mp4"));
    media::testing::writeTestMedia(take, {.width = 360, .height = 640, .frameCount = 60, .audioSeconds = 2});
    constexpr int pages = 12;
    std::vector<PreviewItem> items;
    for (int i = 0; i < pages; ++i)
        items.push_back(PreviewItem{.clipId = QStringLiteral("clip-%1").arg(i), .title = QStringLiteral("Take %1").arg(i),
                                    .subtitle = QStringLiteral("Kitchen"), .start = 0.5, .end = i % 2 ? std::optional<double>(1.5) : std::nullopt,
                                    .marks = {0.5, 1.5}, .words = PelloraUI::PelloraText(QStringLiteral("the morning light"))});
    auto model = std::make_shared<PreviewViewModel>(
        PreviewViewModel::Dependencies{
            .links = [take](QString) -> runtime::Task<std::optional<QUrl>> { co_return QUrl::fromLocalFile(take); },
            .isPicked = [](QString) -> std::optional<bool> { return false; },
            .pickTake = [](QString) {},
            .pickTitle = {},
            .cantPlay = QStringLiteral("This take can’t play until it’s uploaded."),
            .play = {},
            .router = nullptr,
        },
        items, 0);
    const YDDesignSystem::ComponentTheme theme(PelloraUI::PelloraPalette::provider(YDDesignSystem::AppTheme::dark));
    auto screen = std::make_unique<PreviewViewController>(model, theme);
    QWidget* view = screen->view();
    view->resize(430, 900);
    view->show();
    model->refreshPick();
    model->loadLinks(0);
    const auto within = [](int page) { return page >= 0 && page < pages; };
    // The window's players are ready and the front one plays.
    const auto settled = [&] {
        const int index = model->state().index;
        for (const int page : {index - 1, index, index + 1}) {
            if (!within(page))
                continue;
            const auto found = screen->playbacks().find(page);
            if (found == screen->playbacks().end() || !found->second->isReady())
                return false;
        }
        return screen->playbacks().at(index)->player()->rate() == 1.0;
    };
    int page = 0;
    int step = 1;
    for (auto _ : state) {
        state.PauseTiming();
        if (!pumpUntil(settled, 5)) {
            state.SkipWithError("the window's players did not become ready");
            break;
        }
        if (!within(page + step))
            step = -step;
        page += step;
        const int ahead = page + step;
        state.ResumeTiming();
        model->show(page);
        for (int turn = 0; turn < 10 && within(ahead) && !screen->playbacks().contains(ahead); ++turn) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        // The window's paint of the last render.
        QCoreApplication::sendPostedEvents();
    }
    screen.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
BENCHMARK(previewPageChangePlaying)->Unit(benchmark::kMillisecond);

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
