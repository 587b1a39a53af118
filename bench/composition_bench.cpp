// Building the composition of a long edit (500 clips from 20 sources with J/L cuts,
// speeds, keyframes, audio items, video layers and text overlays) and the preview's
// re-build after a framing change. The build runs with 40 and with 160 text overlays: what
// lies outside a clip's slot should not cost it.

#include <benchmark/benchmark.h>

#include "YDVideoEditorCore/render/CompositionBuilder.h"

using namespace YDVideoEditorCore;
using namespace YDVideoEditModel;

namespace {

QUuid idNumber(int n)
{
    return QUuid(static_cast<uint>(n), 0x1234, 0x4567, 0x89, 0xab, 0xcd, 0xef, 0x01, 0x23, 0x45, 0x67);
}

media::AssetTrackPtr track(media::MediaType type, double seconds)
{
    auto made = std::make_shared<media::AssetTrack>();
    made->trackID = type == media::MediaType::video ? 1 : 2;
    made->mediaType = type;
    made->timeRange = {media::MediaTime::zero(), media::MediaTime::fromSeconds(seconds)};
    made->naturalSize = type == media::MediaType::video ? QSizeF(1920, 1080) : QSizeF();
    return made;
}

LoadedSources sources()
{
    LoadedSources loaded;
    for (int s = 0; s < 20; ++s) {
        LoadedSource source;
        source.videoTrack = track(media::MediaType::video, 120);
        source.videoTimeRange = source.videoTrack->timeRange;
        source.naturalSize = QSizeF(1920, 1080);
        source.audioTrack = track(media::MediaType::audio, 120);
        source.audioTimeRange = source.audioTrack->timeRange;
        source.audible = ClosedRange<double>{0, 120};
        loaded[idNumber(100000 + s)] = source;
    }
    return loaded;
}

EditProject longEdit(int overlays = 40)
{
    EditProject project;
    std::vector<EditClip> clips;
    for (int index = 0; index < 500; ++index) {
        const double in = 1 + (index % 25) * 4.0;
        EditClip clip{.id = idNumber(index), .source = idNumber(100000 + index % 20), .inPoint = in,
                      .outPoint = in + 3.5, .speed = index % 7 == 0 ? 1.5 : 1, .audioLead = index % 3 == 0 ? 0.3 : 0,
                      .audioTail = index % 4 == 0 ? 0.2 : 0, .zoom = 1.2, .denoise = index % 2 ? 0.3 : 0};
        if (index % 5 == 0)
            clip.keyframes = {EditKeyframe(in, 0.4, 0.5, 1.2, 1, EditEase::smooth),
                              EditKeyframe(in + 2, 0.6, 0.5, 1.5, 1, EditEase::linear)};
        clips.push_back(clip);
    }
    project.clips = clips;
    std::vector<EditAudioItem> audio;
    for (int index = 0; index < 10; ++index)
        audio.emplace_back(idNumber(200000 + index), idNumber(100000 + index), index * 100.0, 0, 60, 1, 0.3);
    project.audio = audio;
    std::vector<EditVideoLayer> videos;
    for (int index = 0; index < 30; ++index)
        videos.emplace_back(idNumber(300000 + index), idNumber(100000 + index % 20), index * 50.0, 2, 12, 1, 0.5, 1,
                            0.7, 0.3, 0.4);
    project.videos = videos;
    std::vector<EditText> texts;
    for (int index = 0; index < overlays; ++index) {
        EditText text;
        text.id = idNumber(400000 + index);
        text.text = QStringLiteral("Title %1").arg(index);
        text.start = index * 40.0 * 40 / overlays;
        text.end = text.start + 4;
        texts.push_back(text);
    }
    project.texts = texts;
    return project;
}

std::vector<FlatOverlay> flatsOf(const EditProject& project)
{
    QImage image(400, 120, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    std::vector<FlatOverlay> flats;
    for (const EditText& text : project.texts)
        flats.push_back({text.id, image, QRectF(340, 900, 400, 120), text.start, text.end, std::nullopt});
    return flats;
}

void BM_BuildComposition(benchmark::State& state)
{
    const EditProject project = longEdit(static_cast<int>(state.range(0)));
    const LoadedSources loaded = sources();
    const auto flats = flatsOf(project);
    for (auto _ : state) {
        auto built = CompositionBuilder::build(project, loaded, 30, {}, {}, flats, {}, QSizeF(1080, 1920));
        benchmark::DoNotOptimize(built.videoComposition);
    }
}
BENCHMARK(BM_BuildComposition)->Arg(40)->Arg(160)->Unit(benchmark::kMillisecond);

void BM_PreviewRebuild(benchmark::State& state)
{
    const EditProject project = longEdit();
    const auto flats = flatsOf(project);
    const BuiltComposition built =
        CompositionBuilder::build(project, sources(), 30, {}, {}, flats, {}, QSizeF(1080, 1920));
    EditProject zoomed = project;
    EditClip clip = zoomed.clips[250];
    clip.zoom = 1.6;
    zoomed.clips.set(250, clip);
    for (auto _ : state) {
        auto video = built.rebuiltVideoComposition(zoomed, flats);
        auto mix = built.rebuiltAudioMix(zoomed);
        benchmark::DoNotOptimize(video);
        benchmark::DoNotOptimize(mix);
    }
}
BENCHMARK(BM_PreviewRebuild)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
