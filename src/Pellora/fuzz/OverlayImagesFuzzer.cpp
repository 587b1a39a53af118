// Feeds arbitrary bytes to the editor's overlay pictures as the overlays folder keeps them
// from the service: the full image an edit draws (decoded off the main thread, as the
// editor asks for it) and the preview the overlay library shows. A full image is either
// a picture within the decoder's allocation limit or FileError(fileReadCorruptFile); a
// preview is a picture or none, and nothing of either stays once the overlay is
// forgotten. Anything else (a crash, a sanitizer report, another failure) is a finding.

#include "Pellora/editing/EditorAdapters.h"
#include "Pellora/overlays/OverlayPictures.h"
#include "platform/runtime/testing/RunTask.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QUuid>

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

const QUuid kOverlay = QUuid::fromString(QStringLiteral("5d0c3e2a-1b4f-4c6d-8e9a-0f1e2d3c4b5a"));

void keep(const QString& file, const QByteArray& bytes)
{
    QFile kept(file);
    if (!kept.open(QIODevice::WriteOnly | QIODevice::Truncate) || kept.write(bytes) != bytes.size())
        finding("a kept picture could not be written");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QGuiApplication app(*argc, *argv);
    // The decoders' complaints about broken files would fill the log, one line a run.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.gui.imageio*=false"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static QTemporaryDir root;
    // No service: everything comes from the kept files.
    static const auto pictures = Pellora::OverlayPictures::create({.directory = root.filePath(QStringLiteral("Overlays"))});
    static Pellora::LibraryOverlayImages images(nullptr, pictures);
    const QString id = kOverlay.toString(QUuid::WithoutBraces);
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QDir().mkpath(root.filePath(QStringLiteral("Overlays")));
    const auto image = pictures->fileOf(id, Pellora::OverlayPictures::imageSuffix);
    const auto preview = pictures->fileOf(id, Pellora::OverlayPictures::previewSuffix);
    if (!image || !preview)
        finding("an overlay's id named no file");
    keep(*image, bytes);
    keep(*preview, bytes);

    try {
        const QImage drawn = runtime::test::runTask([&] { return images.image(kOverlay); }, std::chrono::seconds(20));
        if (drawn.isNull())
            finding("a full image decoded empty");
        if (drawn.sizeInBytes() > qsizetype(QImageReader::allocationLimit()) * 1024 * 1024)
            finding("a full image past the decoder's allocation limit");
    } catch (const Pellora::FileError& error) {
        if (error.code != Pellora::FileError::Code::fileReadCorruptFile)
            finding("a kept full image failed as another error");
    }

    Pellora::OverlayPictures::Overlay overlay;
    overlay.id = id;
    overlay.hasPreview = false;
    const auto shown = runtime::test::runTask([&] { return pictures->preview(overlay); }, std::chrono::seconds(20));
    if (shown && shown->isNull())
        finding("a preview decoded empty");
    if (shown.has_value() != pictures->cachedPreview(id).has_value())
        finding("a preview shown but not held, or held but not shown");

    pictures->forget(id);
    if (pictures->cachedPreview(id) || QFile::exists(*image) || QFile::exists(*preview))
        finding("a forgotten overlay's pictures stayed");
    return 0;
}
