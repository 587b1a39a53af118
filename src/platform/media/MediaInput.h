#pragma once
// How the media layer hands files to libavformat: only regular files are opened (a
// FIFO or a device at a path never blocks a worker), every read first asks whether the
// work was given up, and the further files a container names (playlists, references)
// are opened the same way or refused.
//
//   auto input = media::detail::MediaInput::open(path, &abandoned); // throws MediaError
//   input->attach(format);   // before avformat_open_input; `input` outlives `format`
//
// One input serves one format context on one thread.

#include <atomic>
#include <functional>
#include <memory>

#include <QString>

struct AVFormatContext;
struct AVIOContext;

namespace media::detail {

class MediaInput {
public:
    // Opens `path` for reading; reads fail once `*stop` is true. Throws MediaError
    // (cannotOpen) for a missing or unreadable path and for anything but a regular file.
    static std::unique_ptr<MediaInput> open(const QString& path, const std::atomic<bool>* stop);
    ~MediaInput();
    MediaInput(const MediaInput&) = delete;
    MediaInput& operator=(const MediaInput&) = delete;

    // Makes `format` read through this input and open what its file names through
    // inputs of the same kind. The format context must be closed before this input.
    void attach(AVFormatContext* format);

    // What every read asks first, with the stop flag, on the reading thread: none lets it
    // through at once, as in use. A test installs one that holds reads the way a file
    // system that stops answering would (media_testing's HeldReads); none restores it.
    using ReadGate = std::function<void(const std::atomic<bool>& stop)>;
    static void installReadGate(ReadGate gate);

private:
    explicit MediaInput(AVIOContext* context) : context_(context) {}

    // Owns its reading state through its `opaque` field.
    AVIOContext* context_ = nullptr;
};

} // namespace media::detail
