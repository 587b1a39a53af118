// Feeds arbitrary bytes to the overlay picture preparation as a picked image. It may
// not throw or allocate past its limits; a picture it prepares keeps the caps: at most
// 1800 pixels on the longer side, a PNG of at most 20 MiB, a JPEG preview of at most
// 1 MiB and 768 pixels.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <algorithm>

#include "PelloraCore/pictures/PreparedOverlay.h"

#include <QImage>

using namespace PelloraCore;

namespace {

void check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "%s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto prepared = PreparedOverlay::read(bytes, QStringLiteral("fuzzed.png"));
    if (prepared) {
        check(prepared->width >= 1 && prepared->height >= 1, "a picture");
        check(std::max(prepared->width, prepared->height) <= PreparedOverlay::longestSide, "thumbnail size");
        check(prepared->png.size() <= PreparedOverlay::maximumPNGBytes, "the PNG cap");
        check(prepared->preview.size() <= PreparedOverlay::maximumPreviewBytes, "the preview cap");
        const QImage preview = QImage::fromData(prepared->preview, "JPEG");
        check(!preview.isNull() && std::max(preview.width(), preview.height()) <= PreparedOverlay::previewLongestSide,
              "the preview's size");
    }
    return 0;
}
