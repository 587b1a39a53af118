// Paths and URLs as drops and kept intakes hand them over: any bytes after a "/" come back
// from their URL byte for byte, and a URL read from text (a drop's "text/uri-list") never
// crashes the reading of its path.
#include "platform/files/NativePath.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    (void)files::nativePath(QUrl::fromEncoded(bytes));
    (void)files::nativePath(QUrl(QString::fromUtf8(bytes)));
    // A path the kernel could be given: absolute, no NUL, no empty or "." components that
    // a URL would normalise away.
    if (bytes.isEmpty() || bytes.contains('\0'))
        return 0;
    QByteArray path = "/" + bytes;
    for (const QByteArray& part : path.mid(1).split('/'))
        if (part.isEmpty() || part == "." || part == "..")
            return 0;
    if (files::nativePath(files::urlOfNativePath(path)) != path)
        std::abort();
    return 0;
}
