/*
 * Opens a file, walks its chunks once and then serves the samples in order. The walk in parse
 * leaves the format, the offset of the first sample and the frame count in members. Each read
 * turns position_ into a byte offset from these and splits the interleaved samples by channel, so
 * consecutive calls continue each other. Reads name their offset explicitly, so the descriptor's
 * own file position plays no part.
 */
#include "platform/audio/CafReader.h"

#include "platform/audio/AudioFileError.h"
#include "platform/audio/CafFormat.h"

#include <QFile>

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace audio {

namespace {

// Bounds the walk in parse, since a large file of empty chunks would otherwise cost one read per
// 12 bytes.
constexpr int maximumChunks = 4096;

[[noreturn]] void invalid(const std::string& why)
{
    throw AudioFileError(AudioFileError::Code::invalidFormat, "Not a readable CAF file: " + why);
}

// Reads exactly `size` bytes at `offset`; false at the end of the file.
bool readAt(int fd, void* data, std::size_t size, std::int64_t offset)
{
    auto* bytes = static_cast<std::uint8_t*>(data);
    // pread may deliver less than was asked for, so the loop moves on by what came and asks for
    // the rest.
    while (size > 0) {
        const ssize_t got = ::pread(fd, bytes, size, offset);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw AudioFileError(AudioFileError::Code::ioFailed, std::string("Cannot read the audio file: ")
                                                                     + std::strerror(errno));
        }
        // Zero bytes means the end of the file, not an error; the caller decides what the missing
        // bytes mean.
        if (got == 0)
            return false;
        bytes += got;
        size -= std::size_t(got);
        offset += got;
    }
    return true;
}

} // namespace

CafReader::CafReader(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    // Non-blocking, so that a FIFO put in the file's place cannot hang the open.
    fd_ = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd_ < 0)
        throw AudioFileError(AudioFileError::Code::cannotOpen, std::string("Cannot open the audio file: ")
                                                                   + std::strerror(errno));
    // The destructor does not run for a constructor that throws, so the descriptor has to be
    // closed here.
    try {
        parse();
    } catch (...) {
        ::close(std::exchange(fd_, -1));
        throw;
    }
}

CafReader::~CafReader()
{
    if (fd_ >= 0)
        ::close(fd_);
}

void CafReader::parse()
{
    struct stat status {};
    if (::fstat(fd_, &status) != 0 || !S_ISREG(status.st_mode))
        throw AudioFileError(AudioFileError::Code::cannotOpen, "The audio file's path is not a regular file");
    const std::int64_t fileSize = status.st_size;

    std::uint8_t header[caf::fileHeaderSize];
    if (!readAt(fd_, header, sizeof header, 0) || caf::getBig(header, 4) != caf::fileType)
        invalid("no CAF header");
    if (caf::getBig(header + 4, 2) != caf::fileVersion)
        invalid("unknown version");

    bool described = false;
    std::optional<std::int64_t> dataStart;
    std::int64_t dataBytes = 0;
    std::int64_t offset = caf::fileHeaderSize;
    for (int chunks = 0; offset < fileSize; ++chunks) {
        if (chunks >= maximumChunks)
            invalid("too many chunks");
        std::uint8_t chunkHeader[caf::chunkHeaderSize];
        if (!readAt(fd_, chunkHeader, sizeof chunkHeader, offset))
            invalid("a chunk header is cut off");
        const auto type = std::uint32_t(caf::getBig(chunkHeader, 4));
        const auto size = std::int64_t(caf::getBig(chunkHeader + 4, 8));
        const std::int64_t body = offset + caf::chunkHeaderSize;
        const std::int64_t room = fileSize - body;
        // This case has to come before the check for negative sizes, which would refuse -1. As the
        // walk stops here, the format description must already have been seen.
        if (type == caf::dataChunk && size == caf::sizeToEndOfFile) {
            if (room < caf::editCountSize)
                invalid("the data chunk is cut off");
            dataStart = body + caf::editCountSize;
            dataBytes = room - caf::editCountSize;
            break; // runs to the end of the file
        }
        // Comparing with the room left avoids computing body + size first, which could overflow
        // for a huge size taken from the file.
        if (size < 0 || size > room)
            invalid("a chunk runs past the end of the file");
        // A description longer than 32 bytes is accepted and its tail ignored; a second one is
        // refused, so the format cannot change during the walk.
        if (type == caf::descriptionChunk) {
            if (described || size < caf::descriptionSize)
                invalid("a bad format description");
            std::uint8_t desc[caf::descriptionSize];
            if (!readAt(fd_, desc, sizeof desc, body))
                invalid("the format description is cut off");
            // The rate is stored as the bits of a big-endian double, so it is assembled as an
            // integer and then reinterpreted, not converted.
            sampleRate_ = std::bit_cast<double>(caf::getBig(desc, 8));
            const auto format = caf::getBig(desc + 8, 4);
            const auto flags = caf::getBig(desc + 12, 4);
            const auto bytesPerPacket = caf::getBig(desc + 16, 4);
            const auto framesPerPacket = caf::getBig(desc + 20, 4);
            const auto channels = caf::getBig(desc + 24, 4);
            const auto bits = caf::getBig(desc + 28, 4);
            // NaN needs the isfinite test, because NaN <= 0 is false.
            if (!std::isfinite(sampleRate_) || sampleRate_ <= 0)
                invalid("a bad sample rate");
            if (format != caf::linearPCM || !(flags & caf::flagIsFloat) || bits != 32 || framesPerPacket != 1)
                invalid("not 32-bit float linear PCM");
            // Samples must be packed without padding, as read computes offsets from 4 bytes per
            // sample: stereo has to state 8 bytes per packet.
            if (channels < 1 || channels > maximumChannels || bytesPerPacket != 4 * channels)
                invalid("a bad channel layout");
            channels_ = int(channels);
            bigEndian_ = !(flags & caf::flagIsLittleEndian);
            described = true;
        } else if (type == caf::dataChunk) {
            if (size < caf::editCountSize)
                invalid("the data chunk is too short");
            dataStart = body + caf::editCountSize;
            dataBytes = size - caf::editCountSize;
        }
        // Chunks of other types are skipped here. Even an empty chunk moves the offset on by its
        // 12-byte header, so the walk makes progress.
        offset = body + size;
    }
    // Checked after the walk, so a data chunk with a stated size may come before the description.
    // It also keeps channels_ from being zero in the division below.
    if (!described)
        invalid("no format description");
    if (!dataStart)
        invalid("no audio data");
    dataOffset_ = *dataStart;
    // The division drops a partial last frame: 20 bytes of stereo give 20 / 8 = 2 frames, and the
    // last 4 bytes are left out.
    length_ = dataBytes / (4 * std::int64_t(channels_));
}

std::vector<std::vector<float>> CafReader::read(std::int64_t maxFrames)
{
    std::vector<std::vector<float>> chunk(static_cast<std::size_t>(channels_));
    // At the end of the file, or for a maxFrames of zero or less, the result still has one vector
    // per channel, all empty.
    const std::int64_t frames = std::min(maxFrames, length_ - position_);
    if (frames <= 0)
        return chunk;
    scratch_.resize(std::size_t(frames * channels_));
    // For stereo at frame 100 this is 100 × 2 × 4 = 800 bytes past the first sample.
    const std::int64_t offset = dataOffset_ + position_ * channels_ * std::int64_t(sizeof(float));
    if (!readAt(fd_, scratch_.data(), scratch_.size() * sizeof(float), offset))
        throw AudioFileError(AudioFileError::Code::ioFailed, "The audio file ended early");
    if (bigEndian_) {
        // The swap works on the bit pattern and assumes a little-endian host, where big-endian
        // samples load with their bytes reversed.
        for (float& sample : scratch_)
            sample = std::bit_cast<float>(__builtin_bswap32(std::bit_cast<std::uint32_t>(sample)));
    }
    for (int c = 0; c < channels_; ++c) {
        auto& channel = chunk[std::size_t(c)];
        channel.resize(std::size_t(frames));
        for (std::int64_t i = 0; i < frames; ++i)
            channel[std::size_t(i)] = scratch_[std::size_t(i * channels_ + c)];
    }
    // Moved last, so a read that throws leaves the position at the same frame.
    position_ += frames;
    return chunk;
}

} // namespace audio
