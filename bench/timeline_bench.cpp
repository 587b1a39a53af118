// The timeline under a long edit: 500 clips, 300 caption lines and 100 overlays on
// three tracks, in a 1920 x 300 view in layers mode. Measured: a reload with its
// relayout; a scroll frame (a new offset, the filmstrip refill it causes, and an
// offscreen paint); a zoom step (tiles recycled, relayout, paint); and a paint alone
// at 50 and at 500 clips, which should cost the same (only what shows is drawn). Each
// frame paints once; "nodes" counts the nodes its paint drew.
#include "YDVideoEditor/timeline/TimelineView.h"
#include "YDVideoEditor/host/VideoEditorAppearance.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <chrono>

namespace {

using namespace YDVideoEditor;
namespace model = YDVideoEditModel;

QUuid numbered(int n)
{
    return QUuid(uint(n), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
}

// Pictures and waveforms answered at once, as a warm media library would.
class WarmMedia : public TimelineMediaSource {
public:
    WarmMedia()
        : frame(56, 100, QImage::Format_RGB32)
    {
        frame.fill(QColor(90, 70, 140));
        waveform_.samplesPerSecond = 50;
        for (int i = 0; i < 50 * 4; ++i)
            waveform_.peaks.push_back(float((i * 13) % 17) / 17.0f);
    }
    runtime::Task<std::optional<QImage>> thumbnail(QUuid, double) override
    {
        if (cold)
            co_return std::nullopt;
        co_return frame;
    }
    runtime::Task<std::optional<YDVideoEditorCore::Waveform>> waveform(QUuid) override
    {
        if (cold)
            co_return std::nullopt;
        co_return waveform_;
    }
    std::optional<QSizeF> sourceSize(const QUuid&) const override { return QSizeF(1080, 1920); }
    std::optional<QString> sourceName(const QUuid&) const override { return QStringLiteral("Take"); }

    QImage frame;
    YDVideoEditorCore::Waveform waveform_;
    // Nothing answered yet, as at an opening before the first picture and waveform.
    bool cold = false;
};

model::EditProject longEdit(int clips, double clipSeconds = 2)
{
    model::EditProject project;
    std::vector<model::EditClip> list;
    for (int n = 0; n < clips; ++n)
        list.push_back(model::EditClip{.id = numbered(n + 1), .source = numbered(10000 + n), .inPoint = 0,
                                       .outPoint = clipSeconds});
    project.clips = list;
    // Two lines per source (a pause of 0.6 s between them) over the first 150 clips.
    for (int n = 0; n < std::min(clips, 150); ++n) {
        std::vector<model::EditWord> words;
        words.emplace_back(QStringLiteral("first"), 0.1, 0.5);
        words.emplace_back(QStringLiteral("words"), 0.5, 0.8);
        words.emplace_back(QStringLiteral("then"), 1.4, 1.7);
        words.emplace_back(QStringLiteral("more"), 1.7, 1.9);
        project.transcripts.set(numbered(10000 + n), words);
    }
    std::vector<model::EditText> texts;
    const int tracks[] = {1, 2, -1};
    for (int n = 0; n < 100; ++n) {
        model::EditText text;
        text.id = numbered(50000 + n);
        text.text = QStringLiteral("Overlay %1").arg(n);
        text.start = n * double(clips) * 2 / 100;
        text.end = text.start + 3;
        text.track = tracks[n % 3];
        texts.push_back(text);
    }
    project.texts = texts;
    return project;
}

struct Bench {
    explicit Bench(int clips, double clipSeconds = 2, bool cold = false)
        : view(EditorTheme{VideoEditorAppearance::standard(ui::Color::rgba(0.33, 0.48, 1)), nullptr})
        , project(longEdit(clips, clipSeconds))
    {
        media->cold = cold;
        view.media = media;
        view.showsLayers = true;
        view.resize(1920, 300);
        view.setAttribute(Qt::WA_DontShowOnScreen);
        view.show();
        QApplication::processEvents();
        view.reload(project, EditorSelection::clip(numbered(3)));
        settle();
        // Each measured frame paints once, offscreen, in paint(): the shown widget would
        // otherwise also repaint itself on the event loop's turns in settle().
        view.setUpdatesEnabled(false);
    }
    void settle()
    {
        // Loads finish on the main executor's turns of the event loop.
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }
    void paint()
    {
        QPainter painter(&image);
        view.render(&painter);
        painted = view.lastPaintedNodeCount();
    }
    int painted = 0;
    std::shared_ptr<WarmMedia> media = std::make_shared<WarmMedia>();
    TimelineView view;
    model::EditProject project;
    QImage image{1920, 300, QImage::Format_ARGB32_Premultiplied};
};

void BM_ReloadAndRelayout(benchmark::State& state)
{
    Bench bench(int(state.range(0)));
    for (auto _ : state)
        bench.view.reload(bench.project, EditorSelection::clip(numbered(3)));
}
BENCHMARK(BM_ReloadAndRelayout)->Arg(500)->Unit(benchmark::kMillisecond);

void BM_ScrollFrame(benchmark::State& state)
{
    Bench bench(int(state.range(0)));
    auto* scroll = bench.view.scrollView();
    const double end = scroll->maximumContentOffset().x();
    double x = scroll->minimumContentOffset().x();
    double worst = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        x = x + 40 > end ? scroll->minimumContentOffset().x() : x + 40;
        scroll->setContentOffset(QPointF(x, scroll->contentOffset().y()));
        bench.settle();
        bench.paint();
        benchmark::DoNotOptimize(bench.image.constBits());
        worst = std::max(worst, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["nodes"] = bench.painted;
    // The slowest frame's wall time in milliseconds (a frame must never pass 16 ms).
    state.counters["worst_ms"] = worst;
}
BENCHMARK(BM_ScrollFrame)->Arg(500)->Unit(benchmark::kMillisecond);

void BM_ZoomStep(benchmark::State& state)
{
    Bench bench(int(state.range(0)));
    double zoom = 64;
    double factor = 1.04;
    for (auto _ : state) {
        zoom *= factor;
        if (zoom > 200 || zoom < 20)
            factor = 1 / factor;
        bench.view.setZoom(zoom);
        bench.settle();
        bench.paint();
        benchmark::DoNotOptimize(bench.image.constBits());
    }
    state.counters["nodes"] = bench.painted;
}
BENCHMARK(BM_ZoomStep)->Arg(500)->Unit(benchmark::kMillisecond);

// One frame of playback in the moving mode: the transport places the playhead, the
// view pages when it passes the visible part, then it paints.
void BM_PlaybackFrame(benchmark::State& state)
{
    Bench bench(int(state.range(0)));
    bench.view.setPlayheadMode(TimelinePlayheadMode::moving(68));
    const double end = bench.view.timeline.duration;
    double time = 0;
    for (auto _ : state) {
        time = time + 1.0 / 30 > end ? 0 : time + 1.0 / 30;
        bench.view.setPlayheadTime(time);
        bench.view.followPlayback();
        bench.settle();
        bench.paint();
        benchmark::DoNotOptimize(bench.image.constBits());
    }
    state.counters["nodes"] = bench.painted;
}
BENCHMARK(BM_PlaybackFrame)->Arg(500)->Unit(benchmark::kMillisecond);

void BM_Paint(benchmark::State& state)
{
    Bench bench(int(state.range(0)));
    for (auto _ : state) {
        bench.view.rootNode()->setNeedsDisplay();
        bench.paint();
        benchmark::DoNotOptimize(bench.image.constBits());
    }
    state.counters["nodes"] = bench.painted;
}
BENCHMARK(BM_Paint)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond);

// The first paint of a freshly opened long edit (one-minute clips) at the zoom that
// fits it and zoomed in, with pictures and waveforms answered and before any came:
// nothing drawn is kept yet, every block draws from scratch.
void BM_FirstPaint(benchmark::State& state)
{
    const bool fit = state.range(1) != 0;
    const bool cold = state.range(2) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto bench = std::make_unique<Bench>(int(state.range(0)), 60, cold);
        if (fit)
            bench->view.zoomToFit();
        else
            bench->view.setZoom(4);
        bench->settle();
        state.ResumeTiming();
        bench->paint();
        benchmark::DoNotOptimize(bench->image.constBits());
        state.PauseTiming();
        if (const QByteArray save = qgetenv("TIMELINE_BENCH_PNG"); !save.isEmpty())
            bench->image.save(QString::fromLocal8Bit(save) + (fit ? "-fit" : "-in") + (cold ? "-cold.png" : ".png"));
        state.counters["nodes"] = bench->painted;
        bench.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstPaint)->ArgsProduct({{360}, {1, 0}, {0, 1}})->Unit(benchmark::kMillisecond);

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
