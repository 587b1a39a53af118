/*
 * Reads the time scales a QuickTime/MPEG-4 file states directly from its boxes, without
 * libavformat. readMovieTimescales steps over the top-level boxes by their headers alone until it
 * meets "moov", loads that payload and hands it to movieTimescalesIn, which descends to the movie
 * header and each track's media header. Both walks take box lengths from headerAt, whose checks
 * keep them moving forward and inside their data.
 */
#include "platform/media/MovieTimescales.h"

#include "platform/runtime/RegularFile.h"

#include <algorithm>
#include <array>
#include <functional>

#include <unistd.h>

namespace media {

namespace {

// Bounds the walk over the file: one filled with 8-byte boxes would otherwise cost a read for
// every 8 bytes.
constexpr int kMostTopLevelBoxes = 4096;
// A larger "moov" payload is given up before memory is allocated for it.
constexpr std::uint64_t kLargestIndex = 64ull * 1024 * 1024;

std::uint32_t bigEndian32(const char* bytes)
{
    // Read as unsigned, since a plain char of 0x80 or more may be negative and would spread its
    // sign over the higher bytes.
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    return std::uint32_t(b[0]) << 24 | std::uint32_t(b[1]) << 16 | std::uint32_t(b[2]) << 8 | std::uint32_t(b[3]);
}

std::uint64_t bigEndian64(const char* bytes)
{
    return std::uint64_t(bigEndian32(bytes)) << 32 | bigEndian32(bytes + 4);
}

// A box's header: where its payload starts (from the box's start) and how long the
// whole box is; none when the header does not fit or the size is impossible.
struct BoxHeader {
    std::uint64_t headerLength = 8;
    std::uint64_t length = 0;
    // A view into the bytes the header was parsed from, usable only while they live.
    QByteArrayView type;
};

// `available` counts from the box's start to the end of what holds it, and may exceed `bytes` when
// only the head of the box was read.
std::optional<BoxHeader> headerAt(QByteArrayView bytes, std::uint64_t available)
{
    if (bytes.size() < 8)
        return std::nullopt;
    BoxHeader header;
    header.type = bytes.sliced(4, 4);
    const std::uint32_t size = bigEndian32(bytes.data());
    // A size of 1 means the real length follows the type as 64 bits, which makes the header 16
    // bytes long.
    if (size == 1) {
        if (bytes.size() < 16)
            return std::nullopt;
        header.headerLength = 16;
        header.length = bigEndian64(bytes.data() + 8);
    } else if (size == 0) {
        // To the end of what holds it.
        header.length = available;
    } else {
        header.length = size;
    }
    // A length below the header's would stall the walks or wrap the payload length below zero; one
    // above `available` would reach outside the holder. A size of 8 is a box with an empty
    // payload, a size of 5 is refused.
    if (header.length < header.headerLength || header.length > available)
        return std::nullopt;
    return header;
}

// Calls `each` with the type and payload of every whole box in `bytes`.
void forEachBox(QByteArrayView bytes, const std::function<void(QByteArrayView, QByteArrayView)>& each)
{
    std::uint64_t at = 0;
    const auto total = static_cast<std::uint64_t>(bytes.size());
    while (at < total) {
        const auto header = headerAt(bytes.sliced(qsizetype(at)), total - at);
        // Ends the walk at the first broken header, since the next box cannot be found without its
        // length; boxes already handed on stay counted.
        if (!header)
            return;
        each(header->type, bytes.sliced(qsizetype(at + header->headerLength), qsizetype(header->length - header->headerLength)));
        at += header->length;
    }
}

// The time scale of a movie or media header's payload: after its version and flags, two
// times (4 bytes each in version 0, 8 in version 1).
std::optional<std::uint32_t> timescaleOf(QByteArrayView header)
{
    if (header.isEmpty())
        return std::nullopt;
    // The version and flags take 4 bytes, so the scale starts at 4 + 2 x 4 = 12, or at 4 + 2 x 8 =
    // 20 in version 1. Any other version is read like version 0.
    const qsizetype at = header[0] == 1 ? 20 : 12;
    if (header.size() < at + 4)
        return std::nullopt;
    return bigEndian32(header.data() + at);
}

} // namespace

bool MovieTimescales::hasZero() const
{
    // A movie scale that was not found is no zero: an empty optional does not equal 0u.
    return movie == 0u || std::find(tracks.begin(), tracks.end(), 0u) != tracks.end();
}

MovieTimescales movieTimescalesIn(QByteArrayView index)
{
    MovieTimescales scales;
    forEachBox(index, [&](QByteArrayView type, QByteArrayView payload) {
        if (type == "mvhd") {
            // The first movie header that yields a scale wins; one too short to hold it leaves the
            // place open for a later one.
            if (!scales.movie)
                scales.movie = timescaleOf(payload);
        } else if (type == "trak") {
            forEachBox(payload, [&](QByteArrayView trackType, QByteArrayView track) {
                if (trackType != "mdia")
                    return;
                forEachBox(track, [&](QByteArrayView mediaType, QByteArrayView media) {
                    // A track without a readable media header adds nothing, so positions in
                    // `tracks` need not match those of the "trak" boxes.
                    if (mediaType == "mdhd")
                        if (const auto scale = timescaleOf(media))
                            scales.tracks.push_back(*scale);
                });
            });
        }
    });
    return scales;
}

// None means no index could be read. An index that was read but holds no headers gives a
// MovieTimescales without scales instead.
std::optional<MovieTimescales> readMovieTimescales(const QString& path)
{
    try {
        auto file = runtime::RegularFile::open(path);
        const auto size = static_cast<std::uint64_t>(std::max<std::int64_t>(file.size(), 0));
        std::uint64_t at = 0;
        for (int boxes = 0; boxes < kMostTopLevelBoxes && at + 8 <= size; ++boxes) {
            std::array<char, 16> head{};
            // 16 bytes cover the longer header form. Fewer may come near the end of the file, and
            // passing on the count read lets headerAt refuse a long header that is cut off.
            const ssize_t got = ::pread(file.descriptor(), head.data(), head.size(), off_t(at));
            if (got < 8)
                return std::nullopt;
            const auto header = headerAt(QByteArrayView(head.data(), got), size - at);
            if (!header)
                return std::nullopt;
            if (header->type == "moov") {
                const std::uint64_t length = header->length - header->headerLength;
                if (length > kLargestIndex)
                    return std::nullopt;
                QByteArray index(qsizetype(length), Qt::Uninitialized);
                std::uint64_t read = 0;
                // pread may return less than asked for, so it is repeated until the payload is
                // whole; an error or an early end of file gives up, and the uninitialized bytes
                // are never parsed.
                while (read < length) {
                    const ssize_t part = ::pread(file.descriptor(), index.data() + read, length - read,
                                                 off_t(at + header->headerLength + read));
                    if (part <= 0)
                        return std::nullopt;
                    read += std::uint64_t(part);
                }
                return movieTimescalesIn(index);
            }
            // Skips the payload unread, so a large media box ahead of "moov" costs one small read.
            at += header->length;
        }
    } catch (const std::exception&) {
    }
    // Reached when the walk ends without a "moov" box, or when opening the file or allocating the
    // index threw.
    return std::nullopt;
}

} // namespace media
