// Converting a composed BGRA frame to the encoder's YUV 4:2:0, per frame at the export's
// sizes: swscale as the export set it up before (bicubic, accurate rounding, two
// threads) against our own conversion of the same bytes (BgraToYuv420.h), through AVX2
// and through the portable code. Process CPU time and wall time a frame.
//
//   build/bench/picture_conversion_bench

#include "platform/mediaexport/BgraToYuv420.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace {

using mediaexport::detail::BgraToYuv420;

struct Frame {
    explicit Frame(QSize size) : frame(av_frame_alloc())
    {
        frame->format = AV_PIX_FMT_YUV420P;
        frame->width = size.width();
        frame->height = size.height();
        if (av_frame_get_buffer(frame, 0) < 0)
            std::abort();
    }
    ~Frame() { av_frame_free(&frame); }
    AVFrame* frame;
};

QSize sizeOf(const benchmark::State& state) { return {static_cast<int>(state.range(0)), static_cast<int>(state.range(1))}; }

void swscaleConversion(benchmark::State& state)
{
    const QSize size = sizeOf(state);
    const QImage picture = BgraToYuv420::probe(size);
    SwsContext* scaler = sws_alloc_context();
    av_opt_set_int(scaler, "srcw", size.width(), 0);
    av_opt_set_int(scaler, "srch", size.height(), 0);
    av_opt_set_int(scaler, "src_format", AV_PIX_FMT_BGRA, 0);
    av_opt_set_int(scaler, "dstw", size.width(), 0);
    av_opt_set_int(scaler, "dsth", size.height(), 0);
    av_opt_set_int(scaler, "dst_format", AV_PIX_FMT_YUV420P, 0);
    av_opt_set_int(scaler, "sws_flags", SWS_BICUBIC | SWS_ACCURATE_RND, 0);
    av_opt_set_int(scaler, "threads", 2, 0);
    if (sws_init_context(scaler, nullptr, nullptr) < 0)
        std::abort();
    const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
    sws_setColorspaceDetails(scaler, bt709, 1, bt709, 0, 0, 1 << 16, 1 << 16);
    Frame target(size);
    AVFrame* source = av_frame_alloc();
    source->format = AV_PIX_FMT_BGRA;
    source->width = size.width();
    source->height = size.height();
    if (av_frame_get_buffer(source, 0) < 0)
        std::abort();
    for (int y = 0; y < size.height(); ++y)
        std::memcpy(source->data[0] + y * source->linesize[0], picture.constScanLine(y), std::size_t(size.width()) * 4);
    for (auto _ : state) {
        if (sws_scale_frame(scaler, target.frame, source) < 0)
            std::abort();
        benchmark::DoNotOptimize(target.frame->data[0][0]);
    }
    av_frame_free(&source);
    sws_freeContext(scaler);
}

void ownConversion(benchmark::State& state, BgraToYuv420::Code code)
{
    const QSize size = sizeOf(state);
    const QImage picture = BgraToYuv420::probe(size);
    const auto conversion = BgraToYuv420::make(size, code);
    Frame target(size);
    for (auto _ : state) {
        conversion->convert(picture.constBits(), picture.bytesPerLine(), target.frame->data, target.frame->linesize);
        benchmark::DoNotOptimize(target.frame->data[0][0]);
    }
}

void sizes(benchmark::internal::Benchmark* bench)
{
    bench->Args({720, 1280})->Args({1080, 1920})->Args({1440, 2560})->Args({2160, 3840})->Args({1920, 1080});
    bench->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK(swscaleConversion)->Apply(sizes);
BENCHMARK_CAPTURE(ownConversion, fastest, BgraToYuv420::Code::fastest)->Apply(sizes);
BENCHMARK_CAPTURE(ownConversion, portable, BgraToYuv420::Code::portable)->Apply(sizes);

} // namespace

BENCHMARK_MAIN();
