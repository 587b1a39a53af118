// The script deck and the saved scripts list on new states: a ready deck of three cards
// of 12 lines redrawn when the page's picks change (nothing is rebuilt), a deck of three
// cards of 200 lines (the most a script may have, each at its 240 characters) drawn anew,
// with the longest stretch the main thread went without turning its event loop until
// what it shows was laid out, a deck of 40 scripts of 200 lines opened, left alone and
// closed, and the saved list of 100 sets of three drawn anew as after a reload.

#include "YDScripts/views/ScriptsStyle.h"
#include "YDScripts/deck/ScriptCardView.h"
#include "YDScripts/deck/ScriptDeckViewController.h"
#include "YDScripts/deck/ScriptSetViewModel.h"
#include "YDScripts/saved/SavedScriptsViewController.h"
#include "YDScripts/saved/SavedScriptsViewModel.h"
#include "platform/ui/Fonts.h"

#include "main_thread_watch.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimeZone>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <ctime>
#include <fstream>
#include <functional>
#include <memory>

#include <malloc.h>
#include <unistd.h>

namespace {

using namespace YDScripts;

ScriptsStyle benchStyle()
{
    ScriptsStyle style;
    style.colors = ScriptsStyle::Colors{
        .background = ui::Color(QColor(242, 242, 247)), .surface = ui::Color(QColor(255, 255, 255)),
        .text = ui::Color(QColor(20, 20, 20)), .secondaryText = ui::Color(QColor(110, 110, 115)),
        .accent = ui::Color(QColor(20, 60, 255)), .link = ui::Color(QColor(20, 60, 255)),
        .onAccent = ui::Color(QColor(255, 255, 255)), .picked = ui::Color(QColor(255, 214, 80)),
        .flag = ui::Color(QColor(220, 40, 40)), .problem = ui::Color(QColor(220, 40, 40)),
        .cue = ui::Color(QColor(225, 232, 255)), .onCue = ui::Color(QColor(20, 60, 255)),
        .badge = ui::Color(QColor(225, 232, 255)), .onBadge = ui::Color(QColor(20, 60, 255)),
        .skeleton = ui::Color(QColor(228, 228, 232))};
    style.fonts = ScriptsStyle::Fonts{ui::systemFont(17, QFont::DemiBold), ui::systemFont(17), ui::systemFont(19),
                                      ui::systemFont(13), ui::systemFont(12), ui::systemFont(17, QFont::DemiBold)};
    style.cornerRadius = 10;
    style.buttonCornerRadius = 10;
    return style;
}

Script benchScript(int card, int lines = 12, const QString& say = {})
{
    Script script;
    script.id = QUuid::createUuid();
    script.setId = QUuid::createUuid();
    script.state = ScriptState::ready;
    script.framework.name = QStringLiteral("Problem, agitate, solve");
    script.best = card == 0;
    script.estimatedSeconds = 42;
    script.text = QStringLiteral("The whole script.");
    for (int line = 0; line < lines; ++line) {
        ScriptPart part;
        part.id = QStringLiteral("c%1-l%2").arg(card).arg(line);
        part.say = say.isEmpty()
                       ? QStringLiteral("Line %1 of script %2: what the creator says, in a sentence or two.").arg(line).arg(card)
                       : say;
        if (line % 4 == 0)
            part.flags = {ScriptFlag::promiseClaim};
        if (line % 5 == 0)
            part.overlay = QStringLiteral("The product up close");
        script.parts.push_back(part);
    }
    return script;
}

// A deck on screen over a model of its own.
ScriptDeckViewController* shownDeck()
{
    auto model = std::make_shared<ScriptSetViewModel>(ScriptSetViewModel::Dependencies{
        .opening = ScriptsOpening{ScriptsOpening::Start::open(QUuid::createUuid(), std::nullopt), {}}});
    auto* deck = new ScriptDeckViewController(model, benchStyle());
    QWidget* view = deck->view();
    view->resize(720, 900);
    view->show();
    // The model's first state reaches the deck on the next turn: drawn before the states
    // a benchmark draws, not over them.
    QApplication::processEvents();
    return deck;
}

// A ready set of `cards` cards of `lines` lines.
ScriptSetViewModel::State readySet(int lines = 12, const QString& say = {}, int cards = 3)
{
    ScriptSetViewModel::State ready;
    ready.phase = ScriptSetViewModel::Phase::ready();
    for (int card = 0; card < cards; ++card)
        ready.cards.push_back(ScriptSetCard{{benchScript(card, lines, say)}, 0});
    return ready;
}

double residentMegabytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double threadCpuMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Turns the event loop for `milliseconds` as the application does, asleep until
// something is due.
void idleFor(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// A check that passes once the event loop has turned `turns` times after it was made:
// the layout passes and drawing a render asked for have then run.
std::function<bool()> afterTurns(int turns)
{
    auto turned = std::make_shared<int>(0);
    auto* beat = new QTimer;
    beat->setInterval(0);
    QObject::connect(beat, &QTimer::timeout, [turned, beat, turns] {
        if (++*turned >= turns) {
            beat->stop();
            beat->deleteLater();
        }
    });
    beat->start();
    return [turned, turns] { return *turned >= turns; };
}

// A deck on three cards; each iteration draws the next of two states that differ in the
// picked lines.
void BM_RedrawReadyDeck(benchmark::State& state)
{
    auto* deck = shownDeck();
    const ScriptSetViewModel::State ready = readySet();
    ScriptSetViewModel::State picked = ready;
    picked.picked = {QStringLiteral("c0-l1"), QStringLiteral("c0-l2")};
    deck->render(ready);
    for (const auto done = afterTurns(3); !done();)
        QApplication::processEvents();
    const int builds = deck->cardViews().front()->builds();
    bool flip = false;
    for (auto _ : state) {
        deck->render(flip ? picked : ready);
        flip = !flip;
    }
    if (deck->cardViews().front()->builds() != builds)
        state.SkipWithError("a redraw rebuilt the lines");
    delete deck;
}
BENCHMARK(BM_RedrawReadyDeck)->Unit(benchmark::kMillisecond);

// Each iteration draws a new set of three cards of 200 lines in place of the last one and
// turns the event loop until the deck has laid out what it shows.
void BM_DrawDeckOfLinesAtTheirBound(benchmark::State& state)
{
    auto* deck = shownDeck();
    // Fonts and styles loaded, as after the screen before.
    deck->render(readySet());
    QApplication::processEvents();
    const QString say = QString(239, QLatin1Char('a')) + QLatin1Char('.');
    bench::MainThreadWatch watch;
    double longest = 0;
    for (auto _ : state) {
        const ScriptSetViewModel::State ready = readySet(200, say);
        watch.run([&] { deck->render(ready); }, afterTurns(3));
        longest = std::max(longest, watch.longestMilliseconds());
    }
    state.counters["longest_main_thread_ms"] = longest;
    delete deck;
}
BENCHMARK(BM_DrawDeckOfLinesAtTheirBound)->Unit(benchmark::kMillisecond)->Iterations(3);

// A set of 40 scripts of 200 lines (one answer under its caps) opened in a deck on its
// first card: the longest stretch the main thread went without turning its event loop
// until the deck was built (aim: at most 50 ms), the main thread's time a second over
// three seconds of the open deck left alone (aim: nothing), and the resident memory
// before opening, while open, after the deck closed and once the allocator gave back
// what it keeps free.
void BM_OpenDeckOfFortyScriptsOf200Lines(benchmark::State& state)
{
    // Fonts and styles loaded, as after the screen before.
    delete shownDeck();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const ScriptSetViewModel::State forty = readySet(200, {}, 40);
    bench::MainThreadWatch watch;
    double longest = 0, idle = 0, before = 0, open = 0, closed = 0, trimmed = 0;
    for (auto _ : state) {
        malloc_trim(0);
        before = residentMegabytes();
        auto* deck = shownDeck();
        watch.run([&] { deck->render(forty); }, afterTurns(3));
        longest = std::max(longest, watch.longestMilliseconds());
        // What the render let go is gone, and the deck drawn, before it is left alone.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        idleFor(1000);
        QElapsedTimer wall;
        wall.start();
        const double start = threadCpuMilliseconds();
        idleFor(3000);
        idle = (threadCpuMilliseconds() - start) * 1000.0 / double(std::max<qint64>(wall.elapsed(), 1));
        open = residentMegabytes();
        delete deck;
        for (int turn = 0; turn < 3; ++turn) {
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QApplication::processEvents();
        }
        closed = residentMegabytes();
        malloc_trim(0);
        trimmed = residentMegabytes();
    }
    state.counters["longest_main_thread_ms"] = longest;
    state.counters["idle_main_thread_ms_per_s"] = idle;
    state.counters["resident_before_MB"] = before;
    state.counters["resident_open_MB"] = open;
    state.counters["resident_closed_MB"] = closed;
    state.counters["resident_closed_trimmed_MB"] = trimmed;
}
BENCHMARK(BM_OpenDeckOfFortyScriptsOf200Lines)->Unit(benchmark::kMillisecond)->Iterations(1);

// The list after a reload: 100 sets of three ready scripts drawn into an emptied list.
void BM_ReloadSavedList(benchmark::State& state)
{
    auto model = std::make_shared<SavedScriptsViewModel>(nullptr, nullptr, std::weak_ptr<ScriptsRouting>(), nullptr);
    auto* saved = new SavedScriptsViewController(model, benchStyle());
    QWidget* view = saved->view();
    view->resize(720, 900);
    view->show();
    SavedScriptsViewModel::State full;
    const QDateTime start(QDate(2026, 3, 1), QTime(9, 0), QTimeZone::utc());
    for (int index = 0; index < 100; ++index) {
        ScriptSetSummary set;
        set.id = QUuid::createUuid();
        set.state = ScriptState::ready;
        set.createdAt = start.addSecs(-index * 3600);
        for (int script = 0; script < 3; ++script) {
            ScriptSummary summary;
            summary.id = QUuid::createUuid();
            summary.state = ScriptState::ready;
            summary.framework.name = QStringLiteral("Problem, agitate, solve");
            summary.hook = QStringLiteral("The opening line that stops the scroll.");
            summary.estimatedSeconds = 40 + script;
            summary.createdAt = set.createdAt.addSecs(script);
            set.scripts.push_back(summary);
        }
        full.sets.push_back(set);
    }
    const SavedScriptsViewModel::State empty;
    for (auto _ : state) {
        state.PauseTiming();
        saved->render(empty);
        state.ResumeTiming();
        saved->render(full);
    }
    delete saved;
}
BENCHMARK(BM_ReloadSavedList)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::registerSystemFonts();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
