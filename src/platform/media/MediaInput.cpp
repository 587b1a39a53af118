/*
 * Feeds libavformat from plain file descriptors through its custom I/O callbacks. Each AVIOContext
 * is paired with a heap-allocated Source held in its `opaque`: openContext builds the pair and
 * closeContext takes it apart, for the main file and for nested files alike. attach hangs the main
 * context and the nested-file callbacks on a format context, whose own `opaque` carries the stop
 * flag to the nested opens. The read gate is shared by all inputs of the process and guarded by a
 * mutex.
 */
#include "platform/media/MediaInput.h"

#include "platform/media/MediaError.h"
#include "platform/runtime/RegularFile.h"
#include "platform/runtime/ThreadSafety.h"

#include <cerrno>
#include <mutex>
#include <string_view>
#include <system_error>

#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/mem.h>
}

namespace media::detail {

namespace {

constexpr int kBufferSize = 64 * 1024;

runtime::Mutex gateMutex;
MediaInput::ReadGate& readGate()
{
    static MediaInput::ReadGate gate;
    return gate;
}

bool stopped(const std::atomic<bool>* stop) { return stop && stop->load(); }

// What an input's AVIOContext reads from; owned by the context through its `opaque`.
struct Source {
    runtime::RegularFile file;
    const std::atomic<bool>* stop = nullptr;

    // Follows AVIO's contract: a positive byte count or a negative error code.
    static int read(void* opaque, std::uint8_t* buffer, int size)
    {
        auto* source = static_cast<Source*>(opaque);
        // The gate is copied under the lock and called after its release, so a gate that holds one
        // read blocks neither other threads' reads nor installReadGate.
        MediaInput::ReadGate gate;
        {
            runtime::MutexLock lock(gateMutex);
            gate = readGate();
        }
        if (gate && source->stop)
            gate(*source->stop);
        // Asked after the gate, so that a stop set while the gate held the read still ends it
        // before the descriptor is touched.
        if (stopped(source->stop))
            return AVERROR_EXIT;
        ssize_t got = 0;
        do {
            got = ::read(source->file.descriptor(), buffer, static_cast<std::size_t>(size));
        } while (got < 0 && errno == EINTR);
        if (got < 0)
            return AVERROR(errno);
        // A read of 0 bytes is the end of the file, which libavformat expects as AVERROR_EOF and
        // not as 0.
        return got == 0 ? AVERROR_EOF : static_cast<int>(got);
    }

    static std::int64_t seek(void* opaque, std::int64_t offset, int whence)
    {
        auto* source = static_cast<Source*>(opaque);
        const int descriptor = source->file.descriptor();
        // AVSEEK_SIZE asks for the file's size and must leave the position alone. AVSEEK_FORCE,
        // masked out below, is a libavformat flag that lseek does not know.
        if (whence & AVSEEK_SIZE) {
            struct stat status {};
            return ::fstat(descriptor, &status) == 0 ? static_cast<std::int64_t>(status.st_size) : AVERROR(errno);
        }
        const off_t position = ::lseek(descriptor, static_cast<off_t>(offset), whence & ~AVSEEK_FORCE);
        return position < 0 ? AVERROR(errno) : static_cast<std::int64_t>(position);
    }
};

// A reading context over `path`; throws MediaError.
AVIOContext* openContext(const QString& path, const std::atomic<bool>* stop)
{
    std::unique_ptr<Source> source;
    try {
        source.reset(new Source{runtime::RegularFile::open(path), stop});
    } catch (const std::system_error& error) {
        throw MediaError(MediaError::Code::cannotOpen, std::string("Cannot open the media file: ") + error.what());
    }
    // Must come from libavutil's allocator, since libavformat may replace the buffer with another.
    auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferSize));
    if (!buffer)
        throw std::bad_alloc();
    AVIOContext* context = avio_alloc_context(buffer, kBufferSize, 0, source.get(), &Source::read, nullptr, &Source::seek);
    if (!context) {
        av_free(buffer);
        throw std::bad_alloc();
    }
    // Only now does the context own the source; until here a failure frees it through the
    // unique_ptr.
    source.release();
    return context;
}

void closeContext(AVIOContext* context)
{
    if (!context)
        return;
    delete static_cast<Source*>(context->opaque);
    // Frees the context's present buffer, which need not be the one first allocated;
    // avio_context_free leaves it to the caller.
    av_freep(&context->buffer);
    avio_context_free(&context);
}

// Files a container names: local paths only ("file:" or none), opened as the first.
int openNested(AVFormatContext* format, AVIOContext** pb, const char* url, int flags, AVDictionary**)
{
    if (flags & AVIO_FLAG_WRITE)
        return AVERROR(EPERM);
    std::string_view name(url);
    if (name.starts_with("file:"))
        name.remove_prefix(5);
    else if (const auto colon = name.find(':'); colon != std::string_view::npos && name.find('/') > colon)
        return AVERROR(EPERM); // another protocol
    try {
        *pb = openContext(QFile::decodeName(QByteArray(name.data(), static_cast<qsizetype>(name.size()))),
                          static_cast<const std::atomic<bool>*>(format->opaque));
        return 0;
    } catch (const MediaError&) {
        return AVERROR(EPERM);
    }
}

int closeNested(AVFormatContext*, AVIOContext* context)
{
    closeContext(context);
    return 0;
}

} // namespace

void MediaInput::installReadGate(ReadGate gate)
{
    runtime::MutexLock lock(gateMutex);
    readGate() = std::move(gate);
}

std::unique_ptr<MediaInput> MediaInput::open(const QString& path, const std::atomic<bool>* stop)
{
    return std::unique_ptr<MediaInput>(new MediaInput(openContext(path, stop)));
}

MediaInput::~MediaInput() { closeContext(context_); }

void MediaInput::attach(AVFormatContext* format)
{
    format->pb = context_;
    // Tells libavformat that `pb` is the caller's, so closing the format leaves the context to
    // ~MediaInput.
    format->flags |= AVFMT_FLAG_CUSTOM_IO;
    format->opaque = const_cast<std::atomic<bool>*>(static_cast<Source*>(context_->opaque)->stop);
    format->io_open = openNested;
    format->io_close2 = closeNested;
}

} // namespace media::detail
