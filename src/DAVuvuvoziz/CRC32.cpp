#include "DAVuvuvoziz/CRC32.h"

#include "platform/runtime/RegularFile.h"
#include "platform/runtime/Task.h"

#include <zlib.h>

namespace DAVuvuvoziz {

void CRC32::update(const QByteArray& bytes) { update(bytes.constData(), static_cast<std::size_t>(bytes.size())); }

void CRC32::update(const char* data, std::size_t length)
{
    if (length == 0)
        return;
    value = static_cast<std::uint32_t>(crc32_z(value, reinterpret_cast<const Bytef*>(data), length));
}

CRC32 CRC32::ofFile(const QString& path, const std::function<bool()>& keepGoing)
{
    auto file = runtime::RegularFile::open(path);
    CRC32 crc;
    for (;;) {
        if (keepGoing && !keepGoing())
            throw runtime::CancellationError();
        const QByteArray piece = file.read(filePieceBytes);
        if (piece.isEmpty())
            break;
        crc.update(piece);
    }
    return crc;
}

} // namespace DAVuvuvoziz
