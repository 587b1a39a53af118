// The create-overlay sheet's hot paths: a two-row text card drawn at 3x (every
// keystroke), taking one batch answer and summing every card (10 cards of 4 runs of 4
// tiles, every 2 s while batches run), and cutting out an 1800-pixel product shot off
// the main thread (every picked photo and every crop).

#include "YDCreateOverlay/batch/BatchDescribeState.h"
#include "YDCreateOverlay/textcards/TextCardRenderer.h"
#include "YDVideoEditorCore/cutout/segmenters/ObjectStillCutout.h"
#include "YDVideoEditorCore/cutout/segmenters/StillCutout.h"
#include "YDVideoEditorCore/cutout/segmenters/SubjectLifting.h"
#include "platform/runtime/Task.h"
#include "platform/segmentation/PersonSegmentationModel.h"
#include "platform/segmentation/SalientObject.h"
#include "platform/ui/Fonts.h"
#include "service-contract/testing/OverlayStandIn.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <benchmark/benchmark.h>

namespace {

using namespace YDCreateOverlay;

void BM_TwoRowTextCard(benchmark::State& state)
{
    const TextCardLook look{{{"Ink", QColor(20, 20, 20), QColor(255, 214, 10)}},
                            ui::systemFont(28, QFont::Bold), ui::systemFont(15), 12, false};
    TextCard card(TextCardKind::discountCode, QStringLiteral("SAVE20"), QStringLiteral("20% off everything today"), 5);
    int keystroke = 0;
    for (auto _ : state) {
        card.first = QStringLiteral("SAVE") + QString::number(10 + keystroke++ % 80);
        benchmark::DoNotOptimize(TextCardRenderer::render(card, look, look.colors[0].fill, look.colors[0].ink));
    }
}
BENCHMARK(BM_TwoRowTextCard)->Unit(benchmark::kMillisecond);

void BM_ApplyDraftsAndCardSummaries(benchmark::State& state)
{
    BatchDescribeState batches;
    for (int c = 0; c < 10; ++c) {
        BatchCard card{QUuid::createUuid(), QStringLiteral("a tin of beans"), {}, false};
        for (int r = 0; r < 4; ++r) {
            BatchRun run{QUuid::createUuid(), card.id, {QStringLiteral("m%1").arg(r), "M", "line", 10}, {}};
            for (int t = 0; t < 4; ++t) {
                BatchTile tile;
                tile.id = QUuid::createUuid();
                tile.place = r * 4 + t + 1;
                tile.name = QStringLiteral("Tin of beans %1").arg(tile.place);
                run.tiles.push_back(tile);
            }
            card.runs.push_back(run);
        }
        batches.cards.push_back(card);
    }
    // The last card's answer, its drafts turning between generating and ready.
    const BatchCard& last = batches.cards.back();
    QHash<QUuid, OverlayDraft> generating, ready;
    for (const auto& run : last.runs)
        for (const auto& tile : run.tiles) {
            generating.insert(tile.id, {tile.id, last.words, run.model.key, OverlayDraft::State::generating, {}, {}});
            ready.insert(tile.id, {tile.id, last.words, run.model.key, OverlayDraft::State::ready,
                                   QUrl("https://cdn.example/" + tile.id.toString(QUuid::WithoutBraces)), {}});
        }
    const QUuid batchId = last.id;
    bool flip = false;
    for (auto _ : state) {
        std::vector<QUuid> newlyReady;
        batches.applyDrafts(batchId, (flip = !flip) ? ready : generating, newlyReady);
        int count = 0;
        for (const auto& card : batches.cards)
            count += BatchDescribeState::cardSummary(card).count;
        benchmark::DoNotOptimize(count);
        benchmark::DoNotOptimize(newlyReady);
    }
}
BENCHMARK(BM_ApplyDraftsAndCardSummaries)->Unit(benchmark::kMicrosecond);

void BM_CutOutProductShot(benchmark::State& state)
{
    const QImage shot = PelloraAPIContract::Testing::OverlayStandIn::draftPicture("product-shot", 1800);
    auto cutter = std::make_shared<YDVideoEditorCore::ObjectStillCutout>();
    bool found = true;
    for (auto _ : state) {
        auto handle = runtime::spawnOnMain([cutter, shot] { return cutter->cutout(shot); });
        while (!handle.isFinished())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        found = found && handle.get().has_value();
    }
    if (!found)
        state.SkipWithError("no subject found");
}
BENCHMARK(BM_CutOutProductShot)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// The cut-out's parts on the same shot: the person mask, the salient object's mask, and
// the cut itself.
void BM_CutOutParts(benchmark::State& state)
{
    const QImage shot = PelloraAPIContract::Testing::OverlayStandIn::draftPicture("product-shot", 1800);
    const auto part = state.range(0);
    auto request = segmentation::PersonSegmentationModel::load(segmentation::PersonModelKind::general);
    YDVideoEditorCore::SubjectLifting lifting(request);
    const auto mask = segmentation::salientObjectMask(shot);
    for (auto _ : state) {
        if (part == 0)
            benchmark::DoNotOptimize(lifting.mask(shot));
        else if (part == 1)
            benchmark::DoNotOptimize(segmentation::salientObjectMask(shot));
        else
            benchmark::DoNotOptimize(YDVideoEditorCore::StillCutout::cut(shot, *mask, shot.width(), shot.height()));
    }
}
BENCHMARK(BM_CutOutParts)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ui::registerSystemFonts();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
