#include "platform/media/InputFile.h"

#include "platform/media/FFmpeg.h"
#include "platform/media/MediaError.h"
#include "platform/media/MediaInput.h"

#include <QFile>

extern "C" {
#include <libavformat/avformat.h>
}

namespace media::detail {

namespace {

int interrupted(void* stop) { return static_cast<const std::atomic<bool>*>(stop)->load() ? 1 : 0; }

} // namespace

std::unique_ptr<InputFile> InputFile::open(const QUrl& url, const std::atomic<bool>* stop)
{
    if (!url.isLocalFile())
        throw MediaError(MediaError::Code::cannotOpen, "Only local files can be opened as media");
    prepareFFmpeg();
    std::unique_ptr<InputFile> file(new InputFile);
    file->input_ = MediaInput::open(url.toLocalFile(), stop);
    AVFormatContext* raw = avformat_alloc_context();
    if (!raw)
        throw std::bad_alloc();
    raw->interrupt_callback.callback = interrupted;
    raw->interrupt_callback.opaque = const_cast<std::atomic<bool>*>(stop);
    file->input_->attach(raw);
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    const QByteArray path = QFile::encodeName(url.toLocalFile());
    const int opened = avformat_open_input(&raw, path.constData(), nullptr, &options);
    av_dict_free(&options);
    if (opened < 0)
        throw MediaError(MediaError::Code::cannotOpen, "Cannot open the media file: " + ffmpegErrorText(opened));
    file->format_ = raw;
    if (const int found = avformat_find_stream_info(raw, nullptr); found < 0)
        throw MediaError(MediaError::Code::cannotOpen, "Cannot read the media file: " + ffmpegErrorText(found));
    return file;
}

InputFile::~InputFile()
{
    if (format_)
        avformat_close_input(&format_);
}

} // namespace media::detail
