#pragma once
// A picture made ready for the overlay library: its cleaned display name, the picture
// as lossless PNG bytes with its pixel size, and a small JPEG preview over white. Made
// from a picked image file (decoded only at thumbnail size, at most 1800 pixels on the
// longer side, upright) or from an image already in memory (kept at its size).
//
//   if (auto prepared = PreparedOverlay::read(QUrl::fromLocalFile(path), "Holiday snap.png"))
//       uploads->add(*prepared, id, createdAt);
//   auto made = co_await PreparedOverlay::make(cutout, std::nullopt);   // named "Photo"
//
// Files are outside data: only regular files are opened, at most `maximumFileBytes`
// are read, and a picture larger than `maximumSourcePixels` (a decompression bomb) or
// needing more than `allocationLimitMB` to decode is refused before it is decoded.
// Every entry point reports failure as nothing; nothing is logged. Pure functions, any
// thread; `make` runs on the thread pool.

#include "platform/runtime/Task.h"

#include <cstdint>
#include <optional>

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QUrl>

namespace PelloraCore {

struct PreparedOverlay {
    // The longer side of a picture read from a file, and of the preview.
    static constexpr int longestSide = 1800;
    static constexpr int previewLongestSide = 768;
    static constexpr qsizetype maximumPNGBytes = 20'971'520;
    static constexpr qsizetype maximumPreviewBytes = 1'048'576;
    // Caps on what is decoded from outside.
    static constexpr std::int64_t maximumFileBytes = 256LL * 1024 * 1024;
    static constexpr std::int64_t maximumSourcePixels = 100'000'000;
    static constexpr int allocationLimitMB = 400;
    // Names keep whole characters up to this many UTF-16 code units.
    static constexpr qsizetype maximumNameUnits = 200;

    QString name;
    QByteArray png;
    std::int64_t width = 0;
    std::int64_t height = 0;
    QByteArray preview;

    // The file at `url` (a local file), named by `fileName` without its extension.
    static std::optional<PreparedOverlay> read(const QUrl& url, const QString& fileName);
    // The same for image bytes in memory.
    static std::optional<PreparedOverlay> read(const QByteArray& data, const QString& fileName);
    // An image in memory at its own size; with no name it is called "Photo".
    static runtime::Task<std::optional<PreparedOverlay>> make(QImage image, std::optional<QString> name);
    // The upright picture of a file, its longer side at most `longestSide`; nothing when
    // the file is not a readable image.
    static std::optional<QImage> thumbnail(const QUrl& url);

    // The display name rule: trimmed; empty gives "Overlay"; then whole characters
    // while their UTF-16 units stay within `maximumNameUnits`.
    static QString cleanName(const QString& name);
    // The white-backed sRGB JPEG (quality 80) of `picture`, never enlarged; nothing when
    // it cannot be made or is over `maximumPreviewBytes`.
    static std::optional<QByteArray> previewJPEG(const QImage& picture);

    friend bool operator==(const PreparedOverlay&, const PreparedOverlay&) = default;
};

} // namespace PelloraCore
