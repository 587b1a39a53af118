#include "platform/media/PictureCheck.h"

#include "platform/media/FFmpeg.h"
#include "platform/media/InputFile.h"
#include "platform/media/MediaError.h"

#include <cstdint>
#include <memory>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace media {

namespace {

// How many of its packets a take may take to give its first picture: a stream cut in the
// middle of a long group of pictures reaches its next key picture within them.
constexpr int kPacketsBeforeFirstPicture = 600;

[[noreturn]] void unreadable(const std::string& why)
{
    throw MediaError(MediaError::Code::cannotDecode, "The take's pictures can't be read: " + why);
}

std::unique_ptr<AVFrame, detail::FrameDeleter> makePicture()
{
    std::unique_ptr<AVFrame, detail::FrameDeleter> frame(av_frame_alloc());
    if (!frame)
        throw std::bad_alloc();
    return frame;
}

// Every sample takes at least a byte of the file, and every sample the index places lies
// inside it.
void checkSampleTable(AVFormatContext* format, AVStream* stream)
{
    const std::int64_t size = avio_size(format->pb);
    if (size <= 0)
        return;
    if (stream->nb_frames > size)
        unreadable("its sample table names more pictures than the file has bytes");
    const int entries = avformat_index_get_entries_count(stream);
    for (int i = 0; i < entries; ++i) {
        const AVIndexEntry* entry = avformat_index_get_entry(stream, i);
        if (entry && (entry->pos < 0 || entry->pos > size - entry->size))
            unreadable("the file ends before its pictures do");
    }
}

// The decoder's first picture, sending it at most `packets` packets; false when none
// came by then or by the end of the stream.
bool firstPicture(InputFile& file, AVCodecContext* decoder, const AVStream* stream, AVFrame* picture, int packets)
{
    bool drained = false;
    for (int sent = 0;;) {
        const int received = avcodec_receive_frame(decoder, picture);
        if (received == 0) {
            if (picture->width > 0 && picture->height > 0)
                return true;
            av_frame_unref(picture);
            continue;
        }
        if (received != AVERROR(EAGAIN) || drained || sent >= packets)
            return false;
        drained = !file.sendNextPacket(decoder, stream);
        ++sent;
    }
}

} // namespace

void checkTakePictures(const QUrl& url, const std::atomic<bool>* stop)
{
    const auto file = InputFile::open(url, stop);
    AVFormatContext* format = file->format();
    int index = -1;
    for (unsigned i = 0; i < format->nb_streams && index < 0; ++i)
        if (format->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && format->streams[i]->discard != AVDISCARD_ALL)
            index = static_cast<int>(i);
    if (index < 0)
        throw MediaError(MediaError::Code::cannotOpen, "The take has no pictures");
    AVStream* stream = file->selectStream(index, AVMEDIA_TYPE_VIDEO);
    checkSampleTable(format, stream);

    const auto decoder = file->openDecoder(stream, 1);
    const auto picture = makePicture();
    if (!firstPicture(*file, decoder.get(), stream, picture.get(), kPacketsBeforeFirstPicture))
        unreadable("none of its first pictures decodes");
}

} // namespace media
