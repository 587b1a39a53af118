// The drawn node layer under a long timeline's load: a 1920 x 300 view over a node
// scroll view of N blocks (rounded, bordered, each with a badge), scrolled in 40-point
// steps with each step painted offscreen as a frame would be; and the hit test of a
// press. Painting must cost the same at 50 and 500 blocks (only what shows is drawn).
#include "platform/ui/nodes/Node.h"
#include "platform/ui/nodes/NodeScrollView.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

namespace {

struct Timeline {
    explicit Timeline(int blocks)
    {
        view.resize(1920, 300);
        // Never shown, so the root is sized by hand.
        view.rootNode()->setFrame(QRectF(0, 0, 1920, 300));
        scroll = view.rootNode()->add<ui::NodeScrollView>();
        scroll->setFrame(QRectF(0, 0, 1920, 300));
        scroll->setContentSize(QSizeF(blocks * 124.0, 300));
        for (int i = 0; i < blocks; ++i) {
            auto* block = scroll->add<ui::Node>();
            block->setFrame(QRectF(i * 124.0, 60, 120, 64));
            block->setCornerRadius(6);
            block->setBackgroundColor(ui::Color(QColor(60, 110, 220)));
            block->setBorder(ui::NodeBorder{ui::Color(QColor(255, 255, 255)), 1, {}});
            block->setClipsToBounds(true);
            auto* badge = block->add<ui::Node>();
            badge->setFrame(QRectF(4, 4, 24, 14));
            badge->setCornerRadius(4);
            badge->setBackgroundColor(ui::Color(QColor(0, 0, 0, 120)));
        }
    }
    void paint()
    {
        QPainter painter(&image);
        view.render(&painter);
    }
    ui::NodeView view;
    ui::NodeScrollView* scroll = nullptr;
    QImage image{1920, 300, QImage::Format_ARGB32_Premultiplied};
};

void BM_ScrollFrame(benchmark::State& state)
{
    Timeline timeline(int(state.range(0)));
    double x = 0;
    const double end = timeline.scroll->maximumContentOffset().x();
    for (auto _ : state) {
        x = x + 40 > end ? 0 : x + 40;
        timeline.scroll->setContentOffset(QPointF(x, 0));
        timeline.paint();
        benchmark::DoNotOptimize(timeline.image.constBits());
    }
}
BENCHMARK(BM_ScrollFrame)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond);

void BM_HitTest(benchmark::State& state)
{
    Timeline timeline(int(state.range(0)));
    timeline.scroll->setContentOffset(QPointF(timeline.scroll->maximumContentOffset().x() / 2, 0));
    for (auto _ : state) {
        ui::Node* hit = timeline.view.nodeAt(QPointF(960, 70));
        if (!hit || hit == timeline.scroll)
            state.SkipWithError("the press hit no block");
        benchmark::DoNotOptimize(hit);
    }
}
BENCHMARK(BM_HitTest)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);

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
