// The earnings screen: one redraw with 50 latest rows and 20 promo scripts (the model's
// new state reaching the screen, the cards filled and laid out, then either the whole
// window painted or only what changed, as the window's backing store does), its first
// showing with as many latest rows as a summary may bring (50) and with none, and the
// promo scripts' text work for 100 scripts (fill, a two-sentence opening, quotes), which
// every draw of the scripts section and list repeats.

#include "Pellora/earnings/EarningsViewController.h"
#include "Pellora/earnings/model/EarningsScripts.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "platform/defaults/Defaults.h"
#include "platform/runtime/Sources.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Window.h"

#include <QApplication>
#include <QPainter>

#include <chrono>
#include <optional>

#include <benchmark/benchmark.h>

namespace {

using namespace Pellora;
namespace Schemas = PelloraAPIContract::Components::Schemas;

Schemas::AffiliateScript script(int n)
{
    Schemas::AffiliateScript made;
    made.id = QStringLiteral("s%1").arg(n);
    made.title = QStringLiteral("Script number %1").arg(n);
    made.category = n % 3 == 0 ? QStringLiteral("Hook") : n % 3 == 1 ? QStringLiteral("Story") : QStringLiteral("Tip");
    made.script = QStringLiteral("I cut every video I post in {city} with one app. Use my code {code} and get {bonus} more "
                                 "credits. It takes the ums out for you. Up 3.5 times faster! Try it today.");
    made.isPick = n == 0;
    made.seconds = 20 + n;
    made.createdAt = QStringLiteral("2025-03-01T10:00:00Z");
    return made;
}

Schemas::AffiliateSummary busySummary(int latest, int scripts)
{
    Schemas::AffiliateSummary made;
    made.code = QStringLiteral("SAM");
    made.minimumPayoutAmountCents = 5000;
    made.referredFirstMonthBonusPercent = 20;
    made.nextPayoutDate = QStringLiteral("2025-03-14");
    made.totals.earnedCents = 123450;
    made.totals.readyCents = 60000;
    made.totals.holdingCents = 63450;
    made.totals.firstEarnedAt = QStringLiteral("2025-01-04T18:00:00Z");
    made.counts.signups = 120;
    made.counts.subscribed = 40;
    made.counts.waitlist = 1200;
    for (int n = 0; n < latest; ++n) {
        Schemas::AffiliateActivity entry;
        if (n % 3 == 2) {
            Schemas::AffiliateSignupsActivity signups;
            signups.day = QStringLiteral("2025-03-%1").arg(1 + n % 28, 2, 10, QLatin1Char('0'));
            signups.code = QStringLiteral("SAM");
            signups.count = n;
            entry.value = signups;
        } else {
            Schemas::AffiliateCommissionRow row;
            row.id = QStringLiteral("c%1").arg(n);
            row.state = Schemas::AffiliateCommissionRow::StatePayload::holding;
            row.earnedAt = QStringLiteral("2025-03-%1T18:00:00Z").arg(1 + n % 28, 2, 10, QLatin1Char('0'));
            row.holdingUntil = row.earnedAt;
            row.isFirstPayment = n % 2 == 0;
            row.commissionAmountCents = 1000 + n;
            entry.value = row;
        }
        made.latest.push_back(entry);
    }
    for (int n = 0; n < scripts; ++n)
        made.scripts.push_back(script(n));
    return made;
}

// Answers each summary read with the next of two affiliates at once. The bench keeps this
// double of its own: the tests' client would take each answer from a queue, so every read
// would first copy a busy summary into it and be measured with the screen's work.
class AlternatingClient final : public PelloraCore::AffiliateClientProtocol {
public:
    std::vector<PelloraCore::Affiliate> answers;
    std::size_t next = 0;
    runtime::Task<std::optional<PelloraCore::Affiliate>> summary() override { co_return answers[next++ % answers.size()]; }
    runtime::Task<std::int64_t> unpaidEarningsCents() override { co_return 0; }
    runtime::Task<PelloraCore::Affiliate> createCode(QString) override { co_return answers[0]; }
    runtime::Task<Schemas::AffiliateEarningsPage> earnings(EarningsState, std::optional<Schemas::AffiliateEarningsCursor>) override
    {
        co_return Schemas::AffiliateEarningsPage{};
    }
    runtime::Task<Schemas::AffiliatePayoutsPage> payouts(std::optional<Schemas::AffiliatePayoutsCursor>) override
    {
        co_return Schemas::AffiliatePayoutsPage{};
    }
    runtime::Task<QUrl> bankLink() override { co_return QUrl(); }
    runtime::Task<void> useScript(QString, ScriptAction) override { co_return; }
};

// Counts the paint events any widget takes while it is installed.
class PaintCount final : public QObject {
public:
    PaintCount() { qApp->installEventFilter(this); }
    ~PaintCount() override { qApp->removeEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// The earnings screen with 50 latest rows and 20 scripts in a 430 × 900 window, over a
// client that answers each summary read with the next of two affiliates (other figures,
// the same rows and scripts).
struct BusyScreen {
    YDDesignSystem::ComponentTheme theme{PelloraUI::PelloraPalette::provider(YDDesignSystem::AppTheme::light)};
    std::shared_ptr<AlternatingClient> client = std::make_shared<AlternatingClient>();
    std::shared_ptr<EarningsViewModel> model;
    EarningsViewController* screen = nullptr;
    ui::Window window;

    explicit BusyScreen(int latest = 50)
    {
        QLocale::setDefault(QLocale("en_US"));
        auto defaults = std::make_shared<defaults::InMemoryStore>();
        auto city = std::make_shared<EarningsPromoCity>(defaults);
        auto other = busySummary(latest, 20);
        other.counts.signups += 1;
        other.totals.earnedCents += 1000;
        client->answers = {*PelloraCore::Affiliate::make(other), *PelloraCore::Affiliate::make(busySummary(latest, 20))};
        model = std::make_shared<EarningsViewModel>(
            *PelloraCore::Affiliate::make(busySummary(latest, 20)),
            EarningsViewModel::Dependencies{
                .affiliateClient = client, .bankGate = {[] { return false; }, runtime::just(false)}, .cityStore = city});
        screen = new EarningsViewController({.viewModel = model, .theme = theme, .webDomain = QStringLiteral("tovo.ai")});
        window.setRootViewController(screen);
        window.resize(430, 900);
        window.setAttribute(Qt::WA_DontShowOnScreen);
        window.show();
        QCoreApplication::processEvents();
    }

    // A summary read again with new figures reaches the screen: every card is drawn again
    // from it, laid out, and what changed is painted into the window's backing store.
    void redraw()
    {
        const auto before = client->next;
        model->refresh();
        while (client->next == before || model->state() != client->answers[before % 2])
            QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        static_cast<ui::View*>(screen->view())->layoutIfNeeded();
        // The backing store's repaint of what changed (Qt asks for it with a posted event).
        QCoreApplication::sendPostedEvents();
    }

    // The whole window painted again, as on an exposure.
    void renderAll(QImage& target)
    {
        QPainter painter(&target);
        window.render(&painter);
        painter.end();
        benchmark::DoNotOptimize(target.bits());
    }

    void count(benchmark::State& state, bool renderAll)
    {
        QImage target(window.size(), QImage::Format_ARGB32_Premultiplied);
        PaintCount painted;
        redraw();
        if (renderAll)
            this->renderAll(target);
        state.counters["painted"] = painted.paints;
        state.counters["widgets"] = double(window.findChildren<QWidget*>().size());
    }
};

// What an exposure costs: the whole window painted after each new state.
void BM_EarningsScreenRedraw50Rows20Scripts(benchmark::State& state)
{
    BusyScreen busy;
    QImage target(busy.window.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        busy.redraw();
        busy.renderAll(target);
    }
    busy.count(state, true);
}
BENCHMARK(BM_EarningsScreenRedraw50Rows20Scripts)->Unit(benchmark::kMillisecond);

// What a creator sees on a summary read: the new state applied and the changed parts
// painted again by the window's backing store.
void BM_EarningsScreenRedrawChanged50Rows20Scripts(benchmark::State& state)
{
    BusyScreen busy;
    for (auto _ : state)
        busy.redraw();
    busy.count(state, false);
}
BENCHMARK(BM_EarningsScreenRedrawChanged50Rows20Scripts)->Unit(benchmark::kMillisecond);

// The screen made, filled and laid out in its window: one stretch of the main thread, the
// longest the first showing takes ("longest_main_thread_ms").
void BM_EarningsScreenFirstShow(benchmark::State& state)
{
    double longest = 0;
    std::optional<BusyScreen> busy;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        busy.emplace(int(state.range(0)));
        longest = std::max(longest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        state.PauseTiming();
        busy.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["longest_main_thread_ms"] = longest;
}
BENCHMARK(BM_EarningsScreenFirstShow)->Arg(0)->Arg(50)->Unit(benchmark::kMillisecond);

void BM_ScriptsFillOpeningQuote100(benchmark::State& state)
{
    std::vector<Schemas::AffiliateScript> scripts;
    for (int n = 0; n < 100; ++n)
        scripts.push_back(script(n));
    const std::optional<QString> city = QStringLiteral("St. Louis");
    for (auto _ : state) {
        for (const auto& each : scripts) {
            auto filled = EarningsScripts::fill(each.script, city, QStringLiteral("SAM"), 20);
            auto lead = EarningsScripts::opening(filled, 2).quoted();
            benchmark::DoNotOptimize(lead);
        }
    }
}
BENCHMARK(BM_ScriptsFillOpeningQuote100)->Unit(benchmark::kMicrosecond);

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
