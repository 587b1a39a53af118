/*
 * Runs zlib's CRC-32 over bytes that arrive in pieces, with the running value as the only state
 * carried from one piece to the next. Whole files go through the same update, one filled buffer at
 * a time.
 */
#include "DAVuvuvoziz/uploads/CRC32.h"

#include "platform/runtime/RegularFile.h"
#include "platform/runtime/Task.h"

#include <zlib.h>

#include <cerrno>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace DAVuvuvoziz {

void CRC32::update(const QByteArray& bytes) { update(bytes.constData(), static_cast<std::size_t>(bytes.size())); }

void CRC32::update(const char* data, std::size_t length)
{
    // zlib answers a null buffer with the initial checksum, so an empty piece must not reach it
    // and reset the value.
    if (length == 0)
        return;
    value = static_cast<std::uint32_t>(crc32_z(value, reinterpret_cast<const Bytef*>(data), length));
}

CRC32 CRC32::ofFile(const QString& path, const std::function<bool()>& keepGoing)
{
    auto file = runtime::RegularFile::open(path);
    // One buffer for the whole file: a 4 GiB take costs one 8 MiB allocation.
    std::vector<char> piece(static_cast<std::size_t>(filePieceBytes));
    CRC32 crc;
    for (;;) {
        if (keepGoing && !keepGoing())
            throw runtime::CancellationError();
        std::size_t filled = 0;
        // A read may return fewer bytes than asked, so the piece is filled up before it counts;
        // only the file's end leaves it short.
        while (filled < piece.size()) {
            const ssize_t got = ::read(file.descriptor(), piece.data() + filled, piece.size() - filled);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                throw std::system_error(errno, std::generic_category(), "cannot read the file");
            if (got == 0)
                break;
            filled += static_cast<std::size_t>(got);
        }
        if (filled == 0)
            break;
        crc.update(piece.data(), filled);
        // A 20 MiB file ends here after pieces of 8, 8 and 4 MiB; one of exactly 16 MiB ends at
        // the empty third piece above.
        if (filled < piece.size())
            break;
    }
    return crc;
}

} // namespace DAVuvuvoziz
