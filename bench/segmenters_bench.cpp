// Background removal's per-frame cost: the person and combined segmenters on a
// 1080 x 1920 frame (orientation, shrinking, the model, the 8-bit mask), the model alone
// on a picture of its own input size, and a still cutout of a 1920 x 1080 photo (the
// subject mask at the photo's size, the crop and the clip). OpenCV may spread the model
// over its own threads: run under `taskset -c 0` for the one-core figure.
#include "YDVideoEditorCore/cutout/segmenters/StillCutout.h"
#include "YDVideoEditorCore/cutout/segmenters/SubjectLifting.h"
#include "YDVideoEditorCore/cutout/segmenters/VisionCutoutSegmenters.h"
#include "platform/segmentation/PersonSegmentationModel.h"

#include <benchmark/benchmark.h>

#include <QPainter>

namespace {

using namespace YDVideoEditorCore;

// The portrait centred on a grey picture of `size`.
QImage portrait(QSize size) {
    const QImage photo(QStringLiteral(TOVO_SEGMENTATION_TEST_DATA "/astronaut.png"));
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::gray);
    QPainter painter(&picture);
    const int side = std::min(size.width(), size.height());
    painter.drawImage(QRect((size.width() - side) / 2, (size.height() - side) / 2, side, side), photo);
    return picture;
}

void segmenterFrames(benchmark::State& state, CutoutMethod method) {
    const auto frame = frames::VideoFrame::fromImage(portrait(QSize(1080, 1920)));
    auto session = VisionCutoutSegmenters().makeSegmenter(method);
    for (auto _ : state)
        benchmark::DoNotOptimize(session->segment(frame, 1));
}

void BM_PersonSegmenter1080x1920(benchmark::State& state) {
    segmenterFrames(state, CutoutMethod::person);
}
BENCHMARK(BM_PersonSegmenter1080x1920)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CombinedSegmenter1080x1920(benchmark::State& state) {
    segmenterFrames(state, CutoutMethod::combined);
}
BENCHMARK(BM_CombinedSegmenter1080x1920)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PersonModelAtItsInputSize(benchmark::State& state) {
    const auto kind = state.range(0) == 0 ? segmentation::PersonModelKind::general
                                          : segmentation::PersonModelKind::landscape;
    auto model = segmentation::PersonSegmentationModel::load(kind);
    const QImage picture = portrait(model->inputSize());
    for (auto _ : state)
        benchmark::DoNotOptimize(model->perform(picture));
    state.SetLabel(kind == segmentation::PersonModelKind::general ? "general 256x256" : "landscape 256x144");
}
BENCHMARK(BM_PersonModelAtItsInputSize)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StillCutout1920x1080(benchmark::State& state) {
    const QImage picture = portrait(QSize(1920, 1080));
    for (auto _ : state) {
        SubjectLifting lifting(segmentation::PersonSegmentationModel::load(segmentation::PersonModelKind::general));
        const auto mask = lifting.mask(picture);
        benchmark::DoNotOptimize(StillCutout::cut(picture, mask->bytes, mask->width, mask->height));
    }
}
BENCHMARK(BM_StillCutout1920x1080)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
