/*
 * Writes a complete header first, then appends samples, and fixes the data size at the end. The
 * constructor notes where the size field lies, write counts frames as their blocks reach the file,
 * and close turns that count into bytes and patches the field in place. The descriptor doubles as
 * the open flag: once it is -1, write throws and close returns at once.
 */
#include "platform/audio/CafWriter.h"

#include "platform/audio/AudioFileError.h"
#include "platform/audio/CafFormat.h"

#include <QFile>

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace audio {

// The header declares little-endian samples and write stores floats unswapped, so a big-endian
// host would make files that contradict their own flags.
static_assert(std::endian::native == std::endian::little, "samples are stored in the host's byte order");

namespace {

std::string errnoText(int error) { return std::strerror(error); }

} // namespace

CafWriter::CafWriter(const QString& path, int channels, double sampleRate)
    : channels_(channels), sampleRate_(sampleRate)
{
    // Written as !(sampleRate > 0) so that NaN is refused too.
    if (channels < 1 || channels > 64 || !(sampleRate > 0) || !std::isfinite(sampleRate))
        throw AudioFileError(AudioFileError::Code::invalidArgument, "A CAF file needs 1 to 64 channels and a sample rate");
    const QByteArray name = QFile::encodeName(path);
    // O_NOFOLLOW refuses a symbolic link as the last path component, and O_NONBLOCK makes opening
    // a FIFO without a reader fail instead of waiting.
    fd_ = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd_ < 0)
        throw AudioFileError(AudioFileError::Code::cannotOpen, "Cannot create the audio file: " + errnoText(errno));
    // Asking the open descriptor rather than the path ensures the answer is about the file that
    // will be written.
    struct stat status {};
    if (::fstat(fd_, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(std::exchange(fd_, -1));
        throw AudioFileError(AudioFileError::Code::cannotOpen, "The audio file's path is not a regular file");
    }

    // 8 + 12 + 32 + 12 + 4 = 68 bytes, so the first sample lies at byte 68.
    std::uint8_t header[caf::fileHeaderSize + caf::chunkHeaderSize + caf::descriptionSize + caf::chunkHeaderSize
                        + caf::editCountSize] = {};
    std::uint8_t* out = header;
    caf::putBig(out, caf::fileType, 4);
    caf::putBig(out + 4, caf::fileVersion, 2);
    caf::putBig(out + 6, 0, 2);
    out += caf::fileHeaderSize;
    caf::putBig(out, caf::descriptionChunk, 4);
    caf::putBig(out + 4, caf::descriptionSize, 8);
    out += caf::chunkHeaderSize;
    caf::putBig(out, std::bit_cast<std::uint64_t>(sampleRate), 8);
    caf::putBig(out + 8, caf::linearPCM, 4);
    caf::putBig(out + 12, caf::flagIsFloat | caf::flagIsLittleEndian, 4);
    caf::putBig(out + 16, std::uint32_t(4 * channels), 4); // bytes per packet
    caf::putBig(out + 20, 1, 4);                            // frames per packet
    caf::putBig(out + 24, std::uint32_t(channels), 4);
    caf::putBig(out + 28, 32, 4);                           // bits per channel
    out += caf::descriptionSize;
    caf::putBig(out, caf::dataChunk, 4);
    // The size field follows the chunk's 4-byte type, which puts it at 8 + 12 + 32 + 4 = 56.
    dataSizeOffset_ = out + 4 - header;
    caf::putBig(out + 4, std::uint64_t(caf::sizeToEndOfFile), 8);
    out += caf::chunkHeaderSize;
    caf::putBig(out, 0, 4); // edit count
    try {
        writeAll(header, sizeof header);
    } catch (...) {
        ::close(std::exchange(fd_, -1));
        throw;
    }
}

CafWriter::~CafWriter()
{
    // An exception leaving a destructor would end the program. Call close directly to learn
    // whether the final size was written.
    try {
        close();
    } catch (...) {
        // A writer dropped on a failure path: its owner already has the error.
    }
}

void CafWriter::write(const float* const* channels, std::int64_t frames)
{
    if (fd_ < 0)
        throw AudioFileError(AudioFileError::Code::invalidArgument, "The audio file is closed");
    if (frames <= 0)
        return;
    // Working in blocks bounds the scratch buffer however long the input is: 16384 stereo frames
    // take 131072 bytes.
    constexpr std::int64_t block = 16384;
    for (std::int64_t start = 0; start < frames; start += block) {
        const std::int64_t count = std::min(block, frames - start);
        scratch_.resize(std::size_t(count * channels_));
        for (int c = 0; c < channels_; ++c) {
            const float* in = channels[c] + start;
            for (std::int64_t i = 0; i < count; ++i)
                scratch_[std::size_t(i * channels_ + c)] = in[i];
        }
        writeAll(scratch_.data(), scratch_.size() * sizeof(float));
        // Counted per finished block, so after a failed write the size set by close covers the
        // blocks written in full.
        frames_ += count;
    }
}

void CafWriter::write(const std::vector<std::vector<float>>& chunk)
{
    if (int(chunk.size()) != channels_)
        throw AudioFileError(AudioFileError::Code::invalidArgument, "The chunk's channels do not match the file's");
    const std::size_t frames = chunk.front().size();
    // All lengths are compared before anything is written, so a refused chunk leaves the file as
    // it was.
    std::vector<const float*> pointers;
    for (const auto& channel : chunk) {
        if (channel.size() != frames)
            throw AudioFileError(AudioFileError::Code::invalidArgument, "The chunk's channels differ in length");
        pointers.push_back(channel.data());
    }
    write(pointers.data(), std::int64_t(frames));
}

void CafWriter::close()
{
    if (fd_ < 0)
        return;
    // Cleared before anything can fail, so a close that throws still leaves the writer closed and
    // the destructor does not close the descriptor twice.
    const int fd = std::exchange(fd_, -1);
    std::uint8_t size[8];
    // The chunk's size includes the 4-byte edit count: 1000 stereo frames give 4 + 1000 × 2 × 4 =
    // 8004.
    caf::putBig(size, std::uint64_t(caf::editCountSize + frames_ * channels_ * std::int64_t(sizeof(float))), 8);
    const bool patched = ::pwrite(fd, size, sizeof size, dataSizeOffset_) == ssize_t(sizeof size);
    // Saved now because ::close below may overwrite errno. If both steps fail, the patch error is
    // the one reported.
    const int patchError = errno;
    if (::close(fd) != 0 && patched)
        throw AudioFileError(AudioFileError::Code::ioFailed, "Cannot close the audio file: " + errnoText(errno));
    if (!patched)
        throw AudioFileError(AudioFileError::Code::ioFailed, "Cannot finish the audio file: " + errnoText(patchError));
}

void CafWriter::writeAll(const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    // A write may take fewer bytes than offered, so the loop goes on with the remainder.
    while (size > 0) {
        const ssize_t written = ::write(fd_, bytes, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            throw AudioFileError(AudioFileError::Code::ioFailed, "Cannot write the audio file: " + errnoText(errno));
        }
        bytes += written;
        size -= std::size_t(written);
    }
}

} // namespace audio
