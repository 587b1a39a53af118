// The editor features' per-rebuild work on an edit of 500 clips, all with de-noise and
// background removal: one CutoutQueue::update of an unchanged edit (needs, reconcile)
// and one AudioCleaning::refresh (needed variants, pending list). Each should stay
// within 2 ms, as both run after every preview rebuild. And the script panel of a
// 2,000-line script: building its rows and showing the panel (within 50 ms) and following
// the playhead for one display-link tick (within 0.5 ms).
#include "YDVideoEditor/features/AudioCleaning.h"
#include "YDVideoEditor/features/CutoutQueue.h"
#include "YDVideoEditor/panels/EditorPanelController.h"
#include "YDVideoEditor/script-panels/ScriptPanelViews.h"
#include "platform/runtime/testing/EventLoop.h"

#include <benchmark/benchmark.h>

#include <QApplication>

using namespace YDVideoEditor;
using namespace YDVideoEditModel;

namespace {

// Every request's masks are on disk already, so checks end done and no job runs.
struct DoneMaking : CutoutMaking {
    runtime::Task<void> make(YDVideoEditorCore::CutoutRequest, std::shared_ptr<media::Asset>, Progress) override
    {
        co_return;
    }
    runtime::Task<std::vector<YDVideoEditorCore::CutoutSegment>>
    finished(YDVideoEditorCore::CutoutRequest request, std::shared_ptr<media::Asset>) override
    {
        co_return std::vector<YDVideoEditorCore::CutoutSegment>{
            {request.source, "f", request.method, request.range.lowerBound, request.range.upperBound, {}}};
    }
};

struct Edit {
    EditProject project;
    std::vector<EditorSource> sources;
    YDVideoEditorCore::LoadedSources loaded;

    Edit()
    {
        std::vector<EditClip> clips;
        for (int i = 0; i < 500; ++i) {
            const QUuid source = QUuid::createUuid();
            sources.push_back({source, QStringLiteral("S%1").arg(i), 10, {}});
            EditClip clip{.id = QUuid::createUuid(), .source = source, .inPoint = 3, .outPoint = 7};
            clip.removeBackground = true;
            clip.denoise = 0.5;
            clips.push_back(clip);
            YDVideoEditorCore::LoadedSource entry;
            entry.duration = 10;
            entry.audioTrack = std::make_shared<media::AssetTrack>();
            loaded[source] = entry;
        }
        project.clips = SharedList<EditClip>(clips);
    }
};

void CutoutQueueUpdate(benchmark::State& state)
{
    Edit edit;
    auto queue = std::make_shared<CutoutQueue>(
        std::make_shared<DoneMaking>(), [&]() -> const YDVideoEditorCore::LoadedSources& { return edit.loaded; },
        nullptr);
    queue->start();
    queue->update(edit.project);
    runtime::test::drainEvents(10);
    for (auto _ : state)
        queue->update(edit.project);
    queue->stop();
    runtime::test::drainEvents(10);
}
BENCHMARK(CutoutQueueUpdate)->Unit(benchmark::kMillisecond);

void AudioCleaningRefresh(benchmark::State& state)
{
    Edit edit;
    auto store = std::make_shared<EditorStore>(edit.project, edit.sources, VideoEditorFeatures::all);
    EditorTheme theme{VideoEditorAppearance::standard(ui::Color::rgba(0.33, 0.48, 1)), nullptr};
    VideoEditorConfiguration configuration(QStringLiteral("Bench"), edit.project, edit.sources, nullptr, nullptr,
                                           theme.appearance, VideoEditorFeatures::all, {}, std::nullopt, {}, nullptr,
                                           nullptr, nullptr, nullptr, nullptr, std::nullopt, nullptr, nullptr);
    EditorContext context{configuration, theme, store, nullptr, nullptr, {}, {}, {}, {}, {}, {}};
    auto cleaning = std::make_shared<AudioCleaning>(context, nullptr);
    cleaning->loadedSource = [&](const QUuid& id) -> std::optional<YDVideoEditorCore::LoadedSource> {
        const auto found = edit.loaded.find(id);
        if (found == edit.loaded.end())
            return std::nullopt;
        return found->second;
    };
    // No cleaner: the refresh works out what is pending and starts nothing.
    cleaning->clean = nullptr;
    for (auto _ : state)
        cleaning->refresh();
}
BENCHMARK(AudioCleaningRefresh)->Unit(benchmark::kMillisecond);

// 2,000 lines of `perLine` words each over one source; every fourth line cut off script.
EditProject longScript(int perLine = 2)
{
    const QUuid source = QUuid::createUuid();
    std::vector<EditWord> words;
    std::vector<ProjectLine> lines;
    std::vector<EditClip> clips;
    for (int i = 0; i < 2000; ++i) {
        const double start = i * 2.0;
        if (perLine == 2) {
            words.emplace_back(QStringLiteral("word%1").arg(i), start + 0.1, start + 0.6);
            words.emplace_back(QStringLiteral("more%1").arg(i), start + 0.8, start + 1.4);
        } else {
            static const QStringList spoken = QStringLiteral(
                "so today we are going to look at how the light falls on the water when the sun goes down")
                                                 .split(QLatin1Char(' '));
            for (int j = 0; j < perLine; ++j)
                words.emplace_back(spoken[(i + j) % spoken.size()], start + j * 1.9 / perLine,
                                   start + (j + 0.8) * 1.9 / perLine);
        }
        const bool cut = i % 4 == 3;
        lines.emplace_back(QUuid::createUuid(), source, start, start + 2,
                           cut ? std::optional(LineCutReason::offScript) : std::nullopt, std::nullopt, std::nullopt,
                           SharedList<LinePiece>({LinePiece(start, start + 2)}), std::nullopt, std::nullopt);
        if (!cut)
            clips.push_back(EditClip{.id = QUuid::createUuid(), .source = source, .inPoint = start, .outPoint = start + 2});
    }
    EditProject project;
    project.clips = SharedList<EditClip>(clips);
    project.transcripts = Transcripts{{source, TranscriptWords(std::move(words))}};
    project.lines = SharedList<ProjectLine>(lines);
    return project;
}

EditorTheme benchTheme() { return EditorTheme{VideoEditorAppearance::standard(ui::Color::rgba(0.33, 0.48, 1)), nullptr}; }

void ScriptPanelBuild(benchmark::State& state)
{
    const EditProject project = longScript();
    for (auto _ : state) {
        ScriptPanelContent content(benchTheme(), {});
        auto* panel = new EditorPanelController(QStringLiteral("Script"), std::nullopt, benchTheme(), {});
        content.panel = panel;
        content.update(project, {}, 0);
        benchmark::DoNotOptimize(content.rows().size());
        delete panel;
    }
}
BENCHMARK(ScriptPanelBuild)->Unit(benchmark::kMillisecond);

// The panel as a user meets it: built, on screen in a phone-sized sheet and laid out,
// with the rows in view made; lines of two words, and lines of 14 that wrap.
void ScriptPanelShow(benchmark::State& state)
{
    const EditProject project = longScript(int(state.range(0)));
    for (auto _ : state) {
        ScriptPanelContent content(benchTheme(), {});
        auto* panel = new EditorPanelController(QStringLiteral("Script"), std::nullopt, benchTheme(), {});
        panel->setRowSpacing(0);
        content.panel = panel;
        content.update(project, {}, 0);
        QWidget* view = panel->view();
        view->resize(390, 600);
        view->show();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(content.rows().size());
        delete panel;
    }
}
// Two words a line, and a spoken line of 14 words that wraps in the panel.
BENCHMARK(ScriptPanelShow)->Arg(2)->Arg(14)->Unit(benchmark::kMillisecond);


void ScriptPanelFollowPlayhead(benchmark::State& state)
{
    const EditProject project = longScript();
    ScriptPanelContent content(benchTheme(), {});
    auto* panel = new EditorPanelController(QStringLiteral("Script"), std::nullopt, benchTheme(), {});
    content.panel = panel;
    content.update(project, {}, 0);
    double t = 0;
    for (auto _ : state) {
        // A tick of 1/60 s; the current row changes every line or so.
        t += 1.0 / 60;
        benchmark::DoNotOptimize(content.setCurrent(t));
    }
    delete panel;
}
BENCHMARK(ScriptPanelFollowPlayhead)->Unit(benchmark::kMicrosecond);

// The same on screen: a new current row changes two rows' look and scrolls into view.
void ScriptPanelFollowPlayheadShown(benchmark::State& state)
{
    const EditProject project = longScript(14);
    ScriptPanelContent content(benchTheme(), {});
    auto* panel = new EditorPanelController(QStringLiteral("Script"), std::nullopt, benchTheme(), {});
    panel->setRowSpacing(0);
    content.panel = panel;
    content.update(project, {}, 0);
    QWidget* view = panel->view();
    view->resize(390, 600);
    view->show();
    QCoreApplication::processEvents();
    double t = 0;
    for (auto _ : state) {
        t += 1.0 / 60;
        if (ScriptLineRow* row = content.setCurrent(t))
            panel->scrollToReveal(row);
    }
    delete panel;
}
BENCHMARK(ScriptPanelFollowPlayheadShown)->Unit(benchmark::kMicrosecond);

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
