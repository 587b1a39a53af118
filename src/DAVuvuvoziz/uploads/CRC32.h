#pragma once
// CRC32: the standard CRC-32 (zlib's, as gzip and PNG use it), fed piece by piece.
//
//   CRC32 crc;
//   crc.update(head);
//   crc.update(tail);                       // same value as one update of both
//   std::uint32_t whole = CRC32::ofFile(path).value;
//
// A plain value, any thread.

#include <cstdint>
#include <functional>

#include <QByteArray>
#include <QString>

namespace DAVuvuvoziz {

struct CRC32 {
    // The piece size in which whole files are read.
    static constexpr std::int64_t filePieceBytes = 8LL * 1024 * 1024;

    std::uint32_t value = 0;

    void update(const QByteArray& bytes);
    void update(const char* data, std::size_t length);

    // The checksum of a whole regular file read in 8 MiB pieces. Throws
    // std::system_error when it cannot be opened or read; `keepGoing` is asked before
    // every piece, and a false answer throws runtime::CancellationError.
    static CRC32 ofFile(const QString& path, const std::function<bool()>& keepGoing = {});

    friend bool operator==(const CRC32&, const CRC32&) = default;
};

} // namespace DAVuvuvoziz
