// The library's cells under load: one display frame of a working cut card (the bar, the
// sheen, the percent figure and the ring pulse brought to a media time; its budget is a
// small part of a 16 ms frame), and a clip tile reconfigured for another item as a
// scrolled grid does it, laid out and painted offscreen.
#include <QApplication>

#include "PelloraUI/cells/PelloraCuttingCell.h"
#include "PelloraUI/tiles/PelloraClipCell.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "platform/ui/Install.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

namespace {

using namespace PelloraUI;

std::vector<PelloraCutting::Step> benchSteps()
{
    using State = PelloraCutting::StepState;
    return {PelloraCutting::Step(QStringLiteral("Words"), PelloraSymbol::said, State::done),
            PelloraCutting::Step(QStringLiteral("Best lines"), PelloraSymbol::autoEdit, State::now),
            PelloraCutting::Step(QStringLiteral("Cut"), PelloraSymbol::recut, State::next)};
}

void BM_CutCardFrame(benchmark::State& state)
{
    const ComponentTheme theme(PelloraPalette::lightProvider());
    PelloraCuttingView view(theme);
    view.resize(358, 150);
    view.show();
    PelloraCutting cut(QStringLiteral("e"), QStringLiteral("Debloat ad"), QStringLiteral("Picking your best lines"), 0.5,
                       benchSteps());
    cut.creep = PelloraCutting::Creep(0.97, std::chrono::system_clock::now());
    view.show(cut, {});
    double t = 1000;
    for (auto _ : state) {
        t += 1.0 / 60;
        view.advance(t);
        benchmark::DoNotOptimize(view.drawnValue());
    }
}
BENCHMARK(BM_CutCardFrame);

void BM_ClipTileReuse(benchmark::State& state)
{
    const ComponentTheme theme(PelloraPalette::lightProvider());
    PelloraClipCell cell;
    QImage poster(360, 640, QImage::Format_ARGB32_Premultiplied);
    poster.fill(QColor(200, 150, 120));
    QImage frame(120, 220, QImage::Format_ARGB32_Premultiplied);
    int item = 0;
    for (auto _ : state) {
        ++item;
        PelloraClipTile tile;
        tile.poster = item % 2 ? poster : QImage();
        tile.tone = item;
        tile.badge = item % 3 ? PelloraClipTile::Badge::duration(QStringLiteral("0:%1").arg(item % 60))
                              : PelloraClipTile::Badge::progress(QStringLiteral("Uploading"), (item % 100) / 100.0);
        tile.quote = QStringLiteral("Take %1 says something worth quoting").arg(item);
        tile.meta = QStringLiteral("Take %1 · Today").arg(item);
        tile.isSelected = item % 4 == 0;
        cell.configure(tile, theme);
        ui::setFrame(&cell, QRectF(0, 0, 120, cell.sizeThatFits(QSizeF(120, -1)).height()));
        cell.layoutIfNeeded();
        frame.fill(Qt::transparent);
        QPainter painter(&frame);
        cell.render(&painter);
    }
}
BENCHMARK(BM_ClipTileReuse);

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
