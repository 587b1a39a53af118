// What a session of many working copies leaves with the allocator, in one process set up
// as the application is (large blocks mapped apart, arenas capped): N copies of a
// generated 1080p take, one after another, each followed by the release of freed memory
// a copy's end asks for, with the bytes handed out and not had back (mallinfo2, mapped
// blocks too) and the resident memory after each. The first copy is left out of the
// count: it brings the codecs' first-use state.
//
// Beside it, the copy's video encoder alone (libx265, the copy's preset and size, on
// this thread): opened, fed a few pictures and freed N times, with the same figures,
// once at the preset as the copies use it and once with SAO turned on and applied to no
// slice. What grows in a line with the count of copies and with the encoder alone at
// the copies' preset, and not with SAO on, is the encoder's own (its SAO buffers are
// made whatever the setting and freed only when SAO is on).
//
//   taskset -c 8,9 build/bench/working_copy_memory_bench [--copies=24]
//
// The take is made in a temporary folder and removed at the end.

#include "platform/media/FFmpeg.h"
#include "platform/media/testing/TestMedia.h"
#include "platform/mediaexport/WorkingCopyTranscoder.h"
#include "platform/runtime/FreedMemory.h"
#include "temporary_folder.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <malloc.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libavutil/opt.h>
}

namespace {

struct Reading {
    double heldMB = 0;
    double residentMB = 0;
};

Reading read()
{
    runtime::releaseFreedMemory();
    const auto info = mallinfo2();
    Reading reading;
    reading.heldMB = double(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmRSS:"))
                reading.residentMB = line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return reading;
}

// Each step's figures against the first, and the growth per step over the last half
// (past the first steps' own settling).
void report(const char* what, const std::vector<Reading>& readings)
{
    std::printf("%s\n", what);
    const Reading& first = readings.front();
    for (std::size_t i = 1; i < readings.size(); ++i)
        std::printf("  %3zu: held %+7.2f MB, resident %+7.2f MB\n", i, readings[i].heldMB - first.heldMB,
                    readings[i].residentMB - first.residentMB);
    const std::size_t from = readings.size() / 2;
    const double steps = double(readings.size() - 1 - from);
    if (steps > 0)
        std::printf("  per step over the last %.0f: held %+.0f KB, resident %+.0f KB\n", steps,
                    (readings.back().heldMB - readings[from].heldMB) * 1024 / steps,
                    (readings.back().residentMB - readings[from].residentMB) * 1024 / steps);
}

// The copy's video encoder for a 1080p take (1280 x 720 at 30 fps, 3 Mb/s), fed 10
// pictures and freed. `extra`: x265-params added to the copy's own.
void encodeAlone(const std::string& extra)
{
    media::HevcEncoderUse use;
    const media::EncoderCores cores;
    const AVCodec* codec = avcodec_find_encoder_by_name("libx265");
    AVCodecContext* encoder = codec ? avcodec_alloc_context3(codec) : nullptr;
    if (!encoder) {
        std::fprintf(stderr, "no libx265\n");
        std::exit(1);
    }
    encoder->width = 1280;
    encoder->height = 720;
    encoder->pix_fmt = AV_PIX_FMT_YUV420P;
    encoder->time_base = AVRational{1, 1'000'000};
    encoder->framerate = AVRational{30, 1};
    encoder->bit_rate = 3'000'000;
    encoder->gop_size = 60;
    encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "preset", mediaexport::workingCopyPreset, 0);
    av_dict_set(&options, "forced-idr", "1", 0);
    std::string params = "log-level=error:open-gop=0:keyint=60";
    if (const std::string pools = cores.pools(); !pools.empty())
        params += ":" + pools;
    if (!extra.empty())
        params += ":" + extra;
    av_dict_set(&options, "x265-params", params.c_str(), 0);
    const int opened = avcodec_open2(encoder, codec, &options);
    av_dict_free(&options);
    if (opened < 0) {
        std::fprintf(stderr, "the encoder did not open\n");
        std::exit(1);
    }
    AVFrame* picture = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    picture->format = encoder->pix_fmt;
    picture->width = encoder->width;
    picture->height = encoder->height;
    if (!picture || !packet || av_frame_get_buffer(picture, 0) < 0) {
        std::fprintf(stderr, "out of memory\n");
        std::exit(1);
    }
    for (int i = 0; i <= 10; ++i) {
        if (i < 10) {
            for (int plane = 0; plane < 3; ++plane)
                std::fill_n(picture->data[plane], picture->linesize[plane] * (plane ? 360 : 720), std::uint8_t(16 + 8 * i));
            picture->pts = i * 33'333;
        }
        avcodec_send_frame(encoder, i < 10 ? picture : nullptr);
        while (avcodec_receive_packet(encoder, packet) == 0)
            av_packet_unref(packet);
    }
    av_packet_free(&packet);
    av_frame_free(&picture);
    avcodec_free_context(&encoder);
}

} // namespace

int main(int argc, char** argv)
{
    runtime::setUpAllocator();
    QCoreApplication app(argc, argv);
    int copies = 24;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument.rfind("--copies=", 0) == 0)
            copies = std::clamp(std::atoi(argument.c_str() + 9), 2, 500);
        else {
            std::fprintf(stderr, "usage: working_copy_memory_bench [--copies=N]\n");
            return 2;
        }
    }
    bench::TemporaryFolder folder;
    if (!folder.isValid())
        return 1;
    const QString take = folder.filePath(QStringLiteral("take.mp4"));
    media::testing::writeTestMedia(take, {.width = 1920, .height = 1080, .frameCount = 60, .h264 = true,
                                          .audioSeconds = 2});
    const QString copy = folder.filePath(QStringLiteral("working.mp4"));
    const auto writeCopy = [&] {
        mediaexport::writeWorkingCopy(
            {.source = take, .destination = copy, .width = 1280, .height = 720, .bitRate = 3'000'000, .frameRate = 30},
            [](double) {}, nullptr);
    };

    writeCopy();
    std::vector<Reading> readings{read()};
    for (int i = 0; i < copies; ++i) {
        writeCopy();
        readings.push_back(read());
    }
    std::printf("%d working copies of a 2 s 1080p take (x265 preset %s), after the first:\n", copies,
                mediaexport::workingCopyPreset);
    report("the copies", readings);

    for (const auto& [extra, what] : {std::pair<std::string, const char*>{"", "the encoder alone, as the copies use it"},
                                      {"sao=1:selective-sao=0", "the encoder alone, SAO on and applied to no slice"}}) {
        encodeAlone(extra);
        readings = {read()};
        for (int i = 0; i < copies; ++i) {
            encodeAlone(extra);
            readings.push_back(read());
        }
        report(what, readings);
    }
    return 0;
}
