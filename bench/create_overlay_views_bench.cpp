// The create-overlay sheet's batch views on a polling update (every 2 s while batches
// run): 10 cards of 3 runs of 4 tiles whose drafts turn between waiting and creating, so
// nothing is rebuilt, shown by the batch list alone and by the whole describe form.

#include "YDCreateOverlay/batchviews/BatchList.h"
#include "YDCreateOverlay/model/CreateOverlayViewModel.h"
#include "YDCreateOverlay/panels/WordsPanel.h"
#include "YDCreateOverlay/testing/CreateOverlayFakes.h"
#include "YDCreateOverlay/testing/TestStyle.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/parts/StackView.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace {

using namespace YDCreateOverlay;

std::shared_ptr<CreateOverlayViewModel> benchModel(std::shared_ptr<testing::ScriptedDrafting> drafting)
{
    return CreateOverlayViewModel::create({.toVideo = false,
                                           .words = QStringLiteral("a tin of beans"),
                                           .describing = OverlayDescribing::batches(drafting),
                                           .images = std::make_shared<testing::FakeImages>(),
                                           .adding = std::make_shared<testing::FakeAdder>(),
                                           .cutout = std::make_shared<testing::FakeCutter>(),
                                           .canCrop = true,
                                           .look = TextCardLook{{{"Ink", QColor(20, 20, 20), QColor(250, 250, 250)}},
                                                                ui::systemFont(28, QFont::Bold), ui::systemFont(15), 12,
                                                                false},
                                           .describeFailure = [](const RUZadedaDUR::APIFailure&) { return QString(); },
                                           .router = std::make_shared<testing::FakeRouter>()});
}

// 10 cards of 3 runs of 4 tiles; `creating` turns every tile of the last card.
BatchDescribeState batches(bool creating)
{
    static std::vector<QUuid> ids;
    if (ids.empty())
        for (int n = 0; n < 10 + 10 * 3 + 10 * 3 * 4; ++n)
            ids.push_back(QUuid::createUuid());
    std::size_t next = 0;
    BatchDescribeState state;
    state.variations = 4;
    for (int c = 0; c < 10; ++c) {
        BatchCard card{ids[next++], QStringLiteral("a tin of beans"), {}, false};
        for (int r = 0; r < 3; ++r) {
            BatchRun run{ids[next++], card.id, {QStringLiteral("m%1").arg(r), QStringLiteral("Model %1").arg(r), "line", 10}, {}};
            for (int t = 0; t < 4; ++t) {
                BatchTile tile;
                tile.id = ids[next++];
                tile.place = r * 4 + t + 1;
                tile.state = creating && c == 9 ? OverlayDraft::State::generating : OverlayDraft::State::waiting;
                run.tiles.push_back(tile);
            }
            card.runs.push_back(run);
        }
        state.cards.push_back(card);
    }
    return state;
}

void BM_BatchListPollingUpdate(benchmark::State& state)
{
    auto drafting = std::make_shared<testing::ScriptedDrafting>();
    auto model = benchModel(drafting);
    BatchList list(model, testing::testStyle());
    list.view->resize(400, 4000);
    const BatchDescribeState one = batches(false);
    const BatchDescribeState other = batches(true);
    list.show(one);
    bool flip = false;
    for (auto _ : state)
        benchmark::DoNotOptimize(list.show((flip = !flip) ? other : one));
    delete list.view;
}
BENCHMARK(BM_BatchListPollingUpdate)->Unit(benchmark::kMillisecond);

void BM_DescribePanelRender(benchmark::State& state)
{
    auto drafting = std::make_shared<testing::ScriptedDrafting>();
    drafting->menu = {{testing::model("m0"), testing::model("m1"), testing::model("m2")}};
    auto model = benchModel(drafting);
    WordsPanel panel(model, testing::testStyle());
    panel.setUp([](QWidget*) {});
    panel.view->resize(400, 4000);
    CreateOverlayViewModel::State one = model->state();
    one.describe.menu = CreateOverlayViewModel::Menu::ready(drafting->menu);
    one.batches = batches(false);
    CreateOverlayViewModel::State other = one;
    other.batches = batches(true);
    panel.render(one);
    bool flip = false;
    for (auto _ : state)
        panel.render((flip = !flip) ? other : one);
    delete panel.view;
}
BENCHMARK(BM_DescribePanelRender)->Unit(benchmark::kMillisecond);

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
