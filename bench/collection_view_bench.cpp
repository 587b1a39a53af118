// The collection view under the library's load: a snapshot of 10,000 items applied (the
// first time, and again with a hundred items moved, gone and new, animated), and the
// list and the poster grid scrolled through in 40-point steps, each step laid out and
// painted offscreen as a frame would be. A step must stay well under 4 ms.
#include "platform/ui/collections/CollectionView.h"
#include "platform/ui/parts/Label.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>

namespace {

// A row as the library draws one: a rounded card with a shadow, a title and a subtitle.
class BenchCell : public ui::CollectionViewCell {
public:
    BenchCell() : title_(new ui::Label({}, this)), subtitle_(new ui::Label({}, this))
    {
        setBackgroundColor(QColor(255, 255, 255));
        setCornerRadius(10);
        setLayerShadow(ui::Shadow{QColor(0, 0, 0), 0.12, 10, QPointF(0, 5), std::nullopt});
        subtitle_->setTextColor(QColor(110, 110, 120));
    }
    void show(const QString& id)
    {
        title_->setText(QStringLiteral("Take ") + id);
        subtitle_->setText(QStringLiteral("0:42 · edited today"));
    }
    QSizeF sizeThatFits(const QSizeF& size) const override { return QSizeF(size.width(), 64); }

protected:
    void layoutSubviews() override
    {
        ui::setFrame(title_, QRectF(12, 10, width() - 24, 22));
        ui::setFrame(subtitle_, QRectF(12, 34, width() - 24, 20));
    }

private:
    ui::Label* title_;
    ui::Label* subtitle_;
};

std::vector<QString> ids(int count, int salt = 0)
{
    std::vector<QString> result;
    result.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i)
        result.push_back(QStringLiteral("clip-%1").arg(i + salt));
    return result;
}

ui::CollectionSnapshot snapshot(const std::vector<QString>& items, bool grid)
{
    ui::CollectionSnapshot made;
    made.appendSection(QStringLiteral("clips"), grid ? ui::CollectionLayout::posterGrid()
                                                     : ui::CollectionLayout::list(12, 64));
    made.appendItems(items);
    return made;
}

std::unique_ptr<ui::CollectionView> makeView()
{
    auto view = std::make_unique<ui::CollectionView>();
    view->registerCell(QStringLiteral("clip"),
                       {[] { return new BenchCell; },
                        [](ui::CollectionViewCell& cell, const ui::IndexPath&, const QString& id) {
                            static_cast<BenchCell&>(cell).show(id);
                        }});
    view->resize(390, 844);
    view->setBackgroundColor(QColor(242, 242, 247));
    view->show();
    return view;
}

void BM_ApplyFirstSnapshot(benchmark::State& state)
{
    const ui::CollectionSnapshot items = snapshot(ids(10000), false);
    for (auto _ : state) {
        auto view = makeView();
        view->apply(items, false);
        benchmark::DoNotOptimize(view->contentSize());
    }
}
BENCHMARK(BM_ApplyFirstSnapshot)->Unit(benchmark::kMillisecond);

void BM_ApplyChangedSnapshot(benchmark::State& state)
{
    auto view = makeView();
    std::vector<QString> before = ids(10000);
    // The same list with the first hundred moved to the end, and a hundred gone and new.
    std::vector<QString> after(before.begin() + 100, before.end() - 100);
    after.insert(after.begin(), before.begin(), before.begin() + 100);
    for (const QString& id : ids(100, 20000))
        after.push_back(id);
    std::rotate(after.begin(), after.begin() + 3, after.begin() + 10);
    const ui::CollectionSnapshot first = snapshot(before, false), second = snapshot(after, false);
    view->apply(first, false);
    bool flip = false;
    for (auto _ : state) {
        view->apply(flip ? first : second, true);
        flip = !flip;
    }
}
BENCHMARK(BM_ApplyChangedSnapshot)->Unit(benchmark::kMillisecond);

void scrollThrough(benchmark::State& state, bool grid)
{
    auto view = makeView();
    view->apply(snapshot(ids(10000), grid), false);
    QImage frame(view->size(), QImage::Format_ARGB32_Premultiplied);
    double y = 0;
    for (auto _ : state) {
        y += 40;
        if (y > view->maximumContentOffset().y())
            y = 0;
        view->setContentOffset(QPointF(0, y));
        QPainter painter(&frame);
        view->render(&painter);
    }
    state.counters["cells"] = view->cellsMade();
}

void BM_ScrollStepList(benchmark::State& state) { scrollThrough(state, false); }
BENCHMARK(BM_ScrollStepList)->Unit(benchmark::kMicrosecond);

void BM_ScrollStepPosterGrid(benchmark::State& state) { scrollThrough(state, true); }
BENCHMARK(BM_ScrollStepPosterGrid)->Unit(benchmark::kMicrosecond);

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
