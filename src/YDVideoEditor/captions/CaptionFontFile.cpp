/*
 * Tests a font by its size and its first four bytes only. The size limit is applied before the
 * read, and again in the byte test, which needs no file of its own.
 */
#include "YDVideoEditor/captions/CaptionFontFile.h"

#include "platform/runtime/RegularFile.h"

#include <array>
#include <system_error>

namespace YDVideoEditor::CaptionFontFile {

bool isAcceptable(QByteArrayView head, std::int64_t size)
{
    // The head's own length is tested too, since `first(4)` below needs four bytes whatever `size`
    // claims.
    if (size < 4 || size > maximumSize || head.size() < 4)
        return false;
    // This signature begins with a zero byte, so its length is given; read as a C string it would
    // be empty.
    static const std::array<QByteArrayView, 4> signatures{QByteArrayView("\x00\x01\x00\x00", 4),
                                                          QByteArrayView("OTTO"), QByteArrayView("true"),
                                                          QByteArrayView("ttcf")};
    const QByteArrayView first = head.first(4);
    for (const QByteArrayView& signature : signatures)
        if (first == signature)
            return true;
    return false;
}

bool check(const QString& path)
{
    try {
        auto file = runtime::RegularFile::open(path);
        if (file.size() > maximumSize)
            return false;
        const QByteArray head = file.read(4);
        return isAcceptable(head, file.size());
    } catch (const std::system_error&) {
        return false;
    }
}

} // namespace YDVideoEditor::CaptionFontFile
