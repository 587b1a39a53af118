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

struct AVFormatContext;

namespace media::detail {

class MediaInput;

class InputFile {
public:
    // Throws MediaError (cannotOpen) for anything but a readable local media file.
    static std::unique_ptr<InputFile> open(const QUrl& url, const std::atomic<bool>* stop);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    AVFormatContext* format() const { return format_; }

private:
    InputFile() = default;

    // Declared first, destroyed last: the format context reads through it.
    std::unique_ptr<MediaInput> input_;
    AVFormatContext* format_ = nullptr;
};

} // namespace media::detail
