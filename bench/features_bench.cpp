// The editor features' per-rebuild work on an edit of 500 clips, all with de-noise and
// background removal: one CutoutQueue::update of an unchanged edit (needs, reconcile)
// and one AudioCleaning::refresh (needed variants, pending list). Each should stay
// within 2 ms, as both run after every preview rebuild.
#include "YDVideoEditor/AudioCleaning.h"
#include "YDVideoEditor/CutoutQueue.h"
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
