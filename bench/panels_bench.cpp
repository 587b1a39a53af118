// Opening the clip audio panel and the export dialog (build, measure, present) and one
// slider drag step (the interactive change and its read-out), on an editor of 30 clips.
// Each should fit in one 16 ms frame; the drag step in 4 ms.
#include "YDVideoEditor/panels/ClipAudioController.h"
#include "YDVideoEditor/panels/ExportController.h"
#include "YDVideoEditor/store/look/EditorToolbar.h"
#include "YDVideoEditor/panels/LevelController.h"
#include "platform/runtime/testing/EventLoop.h"
#include "platform/ui/Window.h"

#include <benchmark/benchmark.h>

#include <QApplication>

using namespace YDVideoEditor;
using namespace YDVideoEditModel;

namespace {

struct Readout : EditorValueReadout {
    QString last;
    void showValue(const QString& text) override { last = text; }
    void scheduleHide() override {}
};

struct Surroundings : EditorSheetSurroundings {
    bool isInlineCaptionEditing() const override { return false; }
    void setTimelineVisibleHeight(std::optional<double>) override {}
    void sheetLayoutChanged() override {}
    double playheadTime() const override { return 0; }
    void refreshSelectionBar() override {}
    void refreshCaptionHint(double) override {}
    void previewCovered(bool) override {}
    void scheduleHudHide() override {}
};

struct ExportHostStub : ExportHost {
    VideoEditorConfiguration config;
    explicit ExportHostStub(VideoEditorConfiguration c) : config(std::move(c)) {}
    QSet<QUuid> cloudCopySources() const override { return {}; }
    const VideoEditorConfiguration& configuration() const override { return config; }
    bool startExport(const EditProject&, const ExportSettings&) override { return true; }
    void cancelExport() override {}
    void showExportedFile() override {}
    void findOriginals(EditorOriginalsMoment) override {}
};

struct ChangeHost : ClipAudioHost {
    std::shared_ptr<EditorStore> store;
    bool applyChange(const EditorStore::Step& step) override { return store->apply(step); }
};

// An editor of 30 clips of 10-second sources, each 4 s from 3 s in.
struct Stage {
    std::vector<EditorSource> sources;
    EditProject project;
    std::shared_ptr<EditorStore> store;
    std::shared_ptr<Readout> readout = std::make_shared<Readout>();
    EditorTheme theme{VideoEditorAppearance::standard(ui::Color::rgba(0.33, 0.48, 1)), nullptr};
    std::optional<EditorContext> context;
    ui::Window window;
    ui::ViewController* root = new ui::ViewController();
    Surroundings surroundings;
    std::unique_ptr<EditorSheetHost> host;

    explicit Stage(bool destination)
    {
        std::vector<EditClip> clips;
        for (int i = 0; i < 30; ++i) {
            const QUuid source = QUuid::createUuid();
            sources.push_back({source, QStringLiteral("S%1").arg(i), 10, {}});
            clips.push_back(EditClip{.id = QUuid::createUuid(), .source = source, .inPoint = 3, .outPoint = 7});
        }
        project.clips = SharedList<EditClip>(clips);
        store = std::make_shared<EditorStore>(project, sources, VideoEditorFeatures::all);
        VideoEditorConfiguration configuration(QStringLiteral("Bench"), project, sources, nullptr, nullptr,
                                               theme.appearance, VideoEditorFeatures::all, {}, std::nullopt, {},
                                               nullptr, nullptr, nullptr, nullptr, nullptr, std::nullopt, nullptr,
                                               nullptr);
        if (destination)
            configuration.exportDestination = EditorExportDestination{QStringLiteral("Movies")};
        context = EditorContext{configuration, theme, store, nullptr, nullptr, {}, {}, {}, {}, {}, readout};
        window.setRootViewController(root);
        auto* topBar = new ui::View(root->view());
        ui::setFrame(topBar, QRectF(0, 0, 800, 56));
        host = std::make_unique<EditorSheetHost>(*context, root, topBar, nullptr, nullptr, &surroundings);
        window.resize(800, 1000);
        window.show();
        runtime::test::drainEvents();
    }
};

void closeActive(Stage& stage)
{
    if (auto* panel = stage.host->activePanel())
        panel->ui::ViewController::dismiss(false);
    runtime::test::drainEvents();
}

void BM_OpenClipAudioPanel(benchmark::State& state)
{
    Stage stage(false);
    auto controller = std::make_shared<ClipAudioController>(*stage.context, stage.host.get(), nullptr,
                                                            PanelTransport{}, std::weak_ptr<PreviewPipeline>());
    const QUuid clip = stage.project.clips[10].id;
    for (auto _ : state) {
        controller->showClipAudio(clip);
        benchmark::DoNotOptimize(stage.host->activePanel());
        state.PauseTiming();
        closeActive(stage);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenClipAudioPanel)->Unit(benchmark::kMillisecond);

void BM_OpenExportDialog(benchmark::State& state)
{
    Stage stage(true);
    stage.host->layout = EditorLayout::Kind::wide;
    auto host = std::make_shared<ExportHostStub>(stage.context->configuration);
    auto controller = std::make_shared<ExportController>(*stage.context, stage.host.get(), nullptr);
    controller->host = host;
    for (auto _ : state) {
        controller->open();
        benchmark::DoNotOptimize(controller->dialog());
        state.PauseTiming();
        closeActive(stage);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenExportDialog)->Unit(benchmark::kMillisecond);

void BM_SliderDragStep(benchmark::State& state)
{
    Stage stage(false);
    auto levels = std::make_shared<LevelController>(*stage.context, stage.host.get(), PanelTransport{});
    QSet<QUuid> ids;
    for (const auto& clip : stage.project.clips)
        ids.insert(clip.id);
    levels->showPanel(ClipLevel::volume, ids);
    PanelSliderRow* slider = nullptr;
    for (QWidget* row : stage.host->activePanel()->rows())
        if ((slider = dynamic_cast<PanelSliderRow*>(row)))
            break;
    slider->onBegin();
    double value = 0.2;
    for (auto _ : state) {
        value = value > 1.8 ? 0.2 : value + 0.013;
        slider->onChange(value);
        benchmark::DoNotOptimize(stage.readout->last);
    }
    slider->onEnd();
}
BENCHMARK(BM_SliderDragStep)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
