// The earnings screens under load: the history's rows and note built for 5,000 loaded
// items, as every render of the list rebuilds them (budget 5 ms; the screen keeps the rows
// it worded, so a render after a page arrives words only that page; the first render
// words all), and the QR card rendered into its 1080 × 1920 picture, once per sheet
// (budget 150 ms).
#include <QApplication>

#include "Pellora/earnings/EarningsHistoryShown.h"
#include "Pellora/earnings/EarningsQRCardView.h"
#include "platform/ui/Install.h"

#include <benchmark/benchmark.h>

namespace {

namespace Schemas = PelloraAPIContract::Components::Schemas;
using Model = Pellora::EarningsHistoryViewModel;

std::map<Model::Tab, Model::Page> holdingPages(int count)
{
    Model::Page page;
    page.phase = Model::Phase::loaded();
    for (int i = 0; i < count; ++i) {
        Schemas::AffiliateCommissionRow row;
        row.id = QStringLiteral("holding-%1").arg(i);
        row.state = Schemas::AffiliateCommissionRow::StatePayload::holding;
        row.storeProductId = QStringLiteral("ai.tovo.pro.monthly");
        row.earnedAt = QDateTime(QDate(2026, 12, 27).addDays(-(i / 10)), QTime(15, 30), QTimeZone::utc()).toString(Qt::ISODate);
        row.holdingUntil = QDateTime(QDate(2027, 1, 10).addDays(-(i / 10)), QTime(15, 30), QTimeZone::utc()).toString(Qt::ISODate);
        row.commissionAmountCents = 500 + i % 7 * 25;
        Schemas::AffiliateEarningRow earning;
        earning.value = row;
        page.items.emplace_back(std::move(earning));
    }
    return {{Model::Tab::holding, std::move(page)}};
}

Schemas::AffiliateSummary holdingSummary()
{
    Schemas::AffiliateSummary summary;
    summary.code = QStringLiteral("MAYA");
    summary.holdingDays = 14;
    summary.totals.holdingCents = 250000;
    return summary;
}

const Pellora::EarningsRow::Clock clock{.now = QDateTime(QDate(2026, 12, 27), QTime(12, 0), QTimeZone::utc()),
                                       .timeZone = QTimeZone::utc(),
                                       .locale = QLocale(QLocale::English, QLocale::UnitedStates)};

// The first render of a screen: every row worded.
void BM_HistoryRows5000FirstRender(benchmark::State& state)
{
    const auto pages = holdingPages(5000);
    const auto summary = holdingSummary();
    for (auto _ : state) {
        auto shown = Pellora::EarningsHistoryShown::make(Model::Tab::holding, pages, summary, clock, [] {});
        benchmark::DoNotOptimize(shown.rowIds.data());
    }
}
BENCHMARK(BM_HistoryRows5000FirstRender)->Unit(benchmark::kMillisecond);

// A render as the screen makes it: the rows kept from the last one, each render with a
// page of 20 more (or 20 fewer, as after a reload) than the last.
void BM_HistoryRows5000(benchmark::State& state)
{
    const auto longer = holdingPages(5000);
    const auto shorter = holdingPages(4980);
    const auto summary = holdingSummary();
    Pellora::EarningsHistoryRows kept;
    Pellora::EarningsHistoryShown shown =
        Pellora::EarningsHistoryShown::make(Model::Tab::holding, shorter, summary, clock, [] {}, &kept);
    bool grow = true;
    for (auto _ : state) {
        shown = {}; // as the screen does: the last render's rows let go of first
        shown = Pellora::EarningsHistoryShown::make(Model::Tab::holding, grow ? longer : shorter, summary, clock, [] {},
                                                    &kept);
        benchmark::DoNotOptimize(shown.rowIds.data());
        grow = !grow;
    }
}
BENCHMARK(BM_HistoryRows5000)->Unit(benchmark::kMillisecond);

void BM_QRCardRender(benchmark::State& state)
{
    QImage icon(90, 90, QImage::Format_ARGB32);
    icon.fill(QColor(0x2f, 0x6b, 0xff));
    for (auto _ : state) {
        const QImage card = Pellora::EarningsQRCardView::renderImage(QStringLiteral("MAYA"), 20, icon, QStringLiteral("tovo.ai"));
        benchmark::DoNotOptimize(card.constBits());
    }
}
BENCHMARK(BM_QRCardRender)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::install();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
