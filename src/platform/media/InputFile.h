#pragma once
// A media file opened for reading by the decoders of this layer: libavformat over a
// MediaInput (regular local files only, every read checks the stop flag), its streams
// probed.
//
//   auto file = media::detail::InputFile::open(url, &stop);   // throws MediaError
//   AVFormatContext* format = file->format();

#include <atomic>
#include <memory>

#include <QUrl>

struct AVCodecContext;
struct AVFormatContext;
struct AVPacket;
struct AVStream;

namespace media::detail {

class MediaInput;

struct CodecContextDeleter {
    void operator()(AVCodecContext* codec) const;
};
using CodecContextPtr = std::unique_ptr<AVCodecContext, CodecContextDeleter>;

class InputFile {
public:
    // Throws MediaError (cannotOpen) for anything but a readable local media file.
    static std::unique_ptr<InputFile> open(const QUrl& url, const std::atomic<bool>* stop);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    AVFormatContext* format() const { return format_; }

    // Chooses stream `index`, which must hold `mediaType` (an AVMediaType), and stops
    // reading the others. Throws MediaError (cannotOpen).
    AVStream* selectStream(int index, int mediaType);
    // The stream's decoder, opened; `threads` 0 leaves threading to FFmpeg's default.
    // Throws MediaError (cannotOpen).
    CodecContextPtr openDecoder(AVStream* stream, int threads);
    // Hands the stream's next packet to `codec`; at the end of the file drains it and
    // returns false. A damaged packet is skipped. Throws MediaError (cannotDecode),
    // runtime::CancellationError once the stop flag is set.
    bool sendNextPacket(AVCodecContext* codec, const AVStream* stream);

private:
    InputFile() = default;

    // Declared first, destroyed last: the format context reads through it.
    std::unique_ptr<MediaInput> input_;
    AVFormatContext* format_ = nullptr;
    const std::atomic<bool>* stop_ = nullptr;
    AVPacket* packet_ = nullptr;
};

} // namespace media::detail
