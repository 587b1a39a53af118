// One step of a trim by a handle on a 500-clip edit, as the pointer moves: the store's
// interactive change (applied to the change's start), the timeline's reload and
// relayout, and an offscreen paint of the 1920 x 300 timeline.
#include "YDVideoEditor/timeline-gestures/ClipGestureSession.h"
#include "YDVideoEditor/timeline/TimelineView.h"
#include "YDVideoEditor/host/VideoEditorAppearance.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

namespace {

using namespace YDVideoEditor;
namespace model = YDVideoEditModel;

// Puts n in the id's first field and zero in the rest, so a number gives the same id on every run.
// Zero would give the null id; clips here count from 1 and sources from 10000, which keeps the two
// apart below 10,000 clips.
QUuid numbered(int n)
{
    return QUuid(uint(n), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
}

struct TrimBench {
    explicit TrimBench(int clips)
        : view(EditorTheme{VideoEditorAppearance::standard(ui::Color::rgba(0.33, 0.48, 1)), nullptr})
    {
        model::EditProject project;
        std::vector<model::EditClip> list;
        std::vector<model::EditorSource> sources;
        for (int n = 0; n < clips; ++n) {
            // Each clip plays seconds 1 to 3 of a 6-second take, which leaves 3 s of footage after
            // its end for a trailing trim to uncover.
            list.push_back(model::EditClip{.id = numbered(n + 1), .source = numbered(10000 + n), .inPoint = 1,
                                           .outPoint = 3});
            sources.push_back({numbered(10000 + n), QStringLiteral("Take"), 6, {}});
        }
        project.clips = list;
        store = std::make_shared<EditorStore>(project, sources, model::VideoEditorFeatures::all);
        VideoEditorConfiguration configuration(QStringLiteral("Edit"), project, sources, nullptr, nullptr,
                                               view.theme().appearance, model::VideoEditorFeatures::all, {},
                                               std::nullopt, {}, nullptr, nullptr, nullptr, nullptr, nullptr,
                                               std::nullopt, nullptr, nullptr);
        EditorContext context{configuration, view.theme(), store, nullptr, nullptr, &view, {}, {}, {}, {}, {}};
        session = std::make_unique<ClipGestureSession>(context);
        view.resize(1920, 300);
        view.setAttribute(Qt::WA_DontShowOnScreen);
        view.show();
        QApplication::processEvents();
        store->select(EditorSelection::clip(trimmed));
        view.reload(store->project(), store->selection());
        // The drag begins once, outside the timed loop. Each later changed call passes the whole
        // offset from this start, not the distance since the previous call.
        session->trim(trimmed, TrimHandleView::Edge::trailing, TimelineGesturePhase::began, 0);
    }
    // The 250th clip, so the benchmark's argument must be at least 250.
    QUuid trimmed = numbered(250);
    std::shared_ptr<EditorStore> store;
    TimelineView view;
    // Declared after the view and so destroyed before it: the session's context was given a plain
    // pointer to the view.
    std::unique_ptr<ClipGestureSession> session;
    QImage image{1920, 300, QImage::Format_ARGB32_Premultiplied};
};

void BM_TrimStep(benchmark::State& state)
{
    TrimBench bench(int(state.range(0)));
    double delta = 0;
    for (auto _ : state) {
        // Runs 0.05, 0.10 and so on until it passes 2, then starts over at 0, so each step asks
        // for a different offset from the step before.
        delta = delta > 2 ? 0 : delta + 0.05;
        bench.session->trim(bench.trimmed, TrimHandleView::Edge::trailing, TimelineGesturePhase::changed, delta);
        bench.view.reload(bench.store->project(), bench.store->selection());
        QPainter painter(&bench.image);
        bench.view.render(&painter);
        benchmark::DoNotOptimize(bench.image.constBits());
    }
}
BENCHMARK(BM_TrimStep)->Arg(500)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Must come before the QApplication, which picks its platform plugin when it is constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
