// Feeds arbitrary bytes to the poster store's two readers of outside data: the first
// byte splits the input into a clip id (as the service might send it) and a poster file
// (as the caches folder might hold it). An id either names a file inside the folder, or
// nothing; a file either reads back as a picture or as nothing. Anything else (a crash,
// a sanitizer report, a file outside the folder) is a finding.

#include "Pellora/services/OwnedPictureFolder.h"
#include "RUZadedaDUR/SignedImages.h"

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
    if (size == 0)
        return 0;
    const std::size_t split = std::min<std::size_t>(data[0], size - 1);
    const QString id = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(split));
    const QByteArray file(reinterpret_cast<const char*>(data + 1 + split), qsizetype(size - 1 - split));

    const QString folder = QDir(root.path()).filePath(QStringLiteral("Posters"));
    const Pellora::OwnedPictureFolder posters(folder);
    if (const auto path = posters.fileOf(id, QStringLiteral(".jpg"))) {
        if (QFileInfo(*path).absolutePath() != QFileInfo(folder).absoluteFilePath())
            finding("an id named a file outside the folder");
        if (!posters.write(file, id, QStringLiteral(".jpg")))
            finding("a valid id could not be written");
        const auto back = Pellora::OwnedPictureFolder::readFile(*path);
        if (!back || *back != file)
            finding("a written poster did not read back");
        if (auto image = RUZadedaDUR::SignedImageLoader::prepare(*back); image && image->isNull())
            finding("a decoded poster was empty");
        QFile::remove(*path);
    } else if (Pellora::OwnedPictureFolder::isFileName(id)) {
        finding("a file name without a file");
    }
    return 0;
}
