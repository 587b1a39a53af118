// The script deck and the saved scripts list on new states: a ready deck of three cards
// of 12 lines redrawn when the page's picks change (nothing is rebuilt), a deck of three
// cards of 200 lines (the most a script may have, each at its 240 characters) drawn anew,
// with the longest stretch the main thread went without turning its event loop until
// every line was built, and the saved list of 100 sets of three drawn anew as after a
// reload.

#include "YDScripts/views/ScriptsStyle.h"
#include "YDScripts/deck/ScriptCardView.h"
#include "YDScripts/deck/ScriptDeckViewController.h"
#include "YDScripts/deck/ScriptSetViewModel.h"
#include "YDScripts/saved/SavedScriptsViewController.h"
#include "YDScripts/saved/SavedScriptsViewModel.h"
#include "platform/ui/Fonts.h"

#include "main_thread_watch.h"

#include <QApplication>
#include <QTimeZone>

#include <benchmark/benchmark.h>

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
    return deck;
}

// A ready set of three cards of `lines` lines.
ScriptSetViewModel::State readySet(int lines = 12, const QString& say = {})
{
    ScriptSetViewModel::State ready;
    ready.phase = ScriptSetViewModel::Phase::ready();
    for (int card = 0; card < 3; ++card)
        ready.cards.push_back(ScriptSetCard{{benchScript(card, lines, say)}, 0});
    return ready;
}

// Whether a card of the deck has lines still to build.
bool anyBuilding(const ScriptDeckViewController& deck)
{
    const auto cards = deck.cardViews();
    return std::any_of(cards.begin(), cards.end(), [](const ScriptCardView* card) { return card->isBuildingLines(); });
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
    while (anyBuilding(*deck))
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
// turns the event loop until every card has built its lines, a slice a turn.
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
        watch.run([&] { deck->render(ready); }, [&] { return !anyBuilding(*deck); });
        longest = std::max(longest, watch.longestMilliseconds());
    }
    state.counters["longest_main_thread_ms"] = longest;
    delete deck;
}
BENCHMARK(BM_DrawDeckOfLinesAtTheirBound)->Unit(benchmark::kMillisecond)->Iterations(3);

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
