// Feeds arbitrary bytes to the overlay pictures' readers of outside data: the first byte
// splits the input into an overlay id (as the service or a sync row might send it) and a
// picture file (as the overlays folder or a queued upload might hold it). An id either
// names a file inside the folder or nothing; a file reads back whole, from the store's
// own file or the upload's fallback, and decodes as a preview or as nothing. Anything
// else (a crash, a sanitizer report, a file outside the folder) is a finding.

#include "Pellora/overlays/OverlayPictures.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void finding(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static QTemporaryDir root;
    static auto pictures = Pellora::OverlayPictures::create({.directory = QDir(root.path()).filePath("Overlays")});
    if (size == 0)
        return 0;
    const std::size_t split = std::min<std::size_t>(data[0], size - 1);
    const QString id = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(split));
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1 + split), qsizetype(size - 1 - split));

    // A queued upload's preview: the fallback when the store has no file.
    const QString queued = QDir(root.path()).filePath(QStringLiteral("preview.jpg"));
    {
        QFile file(queued);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
            finding("the fallback could not be written");
    }
    const QString folder = QFileInfo(QDir(root.path()).filePath(QStringLiteral("Overlays"))).absoluteFilePath();
    for (const QString& suffix : {Pellora::OverlayPictures::imageSuffix, Pellora::OverlayPictures::previewSuffix}) {
        const auto path = pictures->fileOf(id, suffix);
        if (path && QFileInfo(*path).absolutePath() != folder)
            finding("an id named a file outside the folder");
        const auto back = Pellora::OverlayPictures::readPicture(path, QUrl::fromLocalFile(queued));
        if (!back || *back != bytes)
            finding("the fallback did not read back whole");
    }
    if (auto image = RUZadedaDUR::SignedImageLoader::prepare(bytes); image && image->isNull())
        finding("a decoded preview was empty");
    QFile::remove(queued);
    return 0;
}
