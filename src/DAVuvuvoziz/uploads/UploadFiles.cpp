/*
 * Works on local files for an upload: measures a file and the free space around it, cuts a movie
 * into part files, takes a checksum, and reads a duration and a poster image. The coroutines first
 * move to the thread pool, so their blocking calls do not run on the caller's thread, while
 * fileSize, makeFolder, mimeType and posterJPEG run where they are called. Nothing is kept between
 * calls; the files on disk are the only shared state. Failures while copying a part are thrown,
 * whereas sizes, free space and posters come back as an empty optional.
 */
#include "DAVuvuvoziz/uploads/UploadFiles.h"

#include "DAVuvuvoziz/MediaTypes.h"
#include "DAVuvuvoziz/uploads/CRC32.h"
#include "platform/files/Descriptor.h"
#include "platform/media/Asset.h"
#include "platform/media/ImageGenerator.h"
#include "platform/runtime/Continuation.h"
#include "platform/runtime/Executor.h"
#include "platform/runtime/RegularFile.h"
#include "platform/sql/FileProtection.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <exception>
#include <limits>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <QBuffer>
#include <QDir>
#include <QFile>

namespace DAVuvuvoziz::UploadFiles {

namespace {

// https://bford.info/cachedir/: the first line is what tools look for.
constexpr char cacheDirectoryTag[] = "Signature: 8a477f597d28d172789f06886806bc55\n"
                                     "# This folder holds copies of clips waiting to be uploaded by Tovo AI.\n"
                                     "# For information about cache directory tags see https://bford.info/cachedir/\n";

// Reads errno, so call it straight after the failed call, before anything else can overwrite it.
[[noreturn]] void throwErrno(const char* what) { throw std::system_error(errno, std::generic_category(), what); }

void writeAll(int descriptor, const char* data, std::size_t length)
{
    // A write may take fewer bytes than asked, so the loop advances by what was taken. With 100
    // bytes and a first write of 60, the second starts at byte 60 with 40 left.
    while (length > 0) {
        const ssize_t wrote = ::write(descriptor, data, length);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote < 0)
            throwErrno("cannot write the part");
        data += wrote;
        length -= static_cast<std::size_t>(wrote);
    }
}

void copyPart(const PartPlan& plan, std::int64_t partNumber, const QString& sourcePath, const QString& destinationPath)
{
    const std::int64_t length = plan.length(partNumber);
    // Only a part inside the plan has an offset, and it lies before the file's end.
    const std::int64_t offset = length > 0 ? plan.partSize * (partNumber - 1) : 0;
    // The source is opened before the destination, so a source that cannot be opened leaves an
    // existing part file untouched. With a part size of 100, part 3 is read from offset 200.
    auto source = runtime::RegularFile::open(sourcePath);
    if (::lseek(source.descriptor(), static_cast<off_t>(offset), SEEK_SET) < 0)
        throwErrno("cannot move to the part");
    const QByteArray destinationName = QFile::encodeName(destinationPath);
    // O_TRUNC lets a repeated attempt start from an empty file, and O_NOFOLLOW refuses a symbolic
    // link as the last path component.
    files::Descriptor destination(::open(destinationName.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (destination.get() < 0)
        throwErrno("cannot create the part file");
    try {
        // The mode given to open counts only when the file is created; one that already existed
        // keeps its old permissions until this call.
        if (::fchmod(destination.get(), 0600) != 0)
            throwErrno("cannot protect the part file");
        // A length of zero gives an empty buffer and skips the loop, which leaves an empty part
        // file.
        std::vector<char> block(static_cast<std::size_t>(std::min(length, blockBytes)));
        std::int64_t remaining = length;
        while (remaining > 0) {
            runtime::checkCancellation();
            const auto wanted = static_cast<std::size_t>(std::min(remaining, blockBytes));
            ssize_t got = -1;
            do {
                got = ::read(source.descriptor(), block.data(), wanted);
            } while (got < 0 && errno == EINTR);
            if (got < 0)
                throwErrno("cannot read the part");
            // A read of zero means the source is shorter than the plan expects. Without this
            // check, remaining would never shrink and the loop would not end.
            if (got == 0)
                throw CorruptFileError("the file ended before the part did");
            writeAll(destination.get(), block.data(), static_cast<std::size_t>(got));
            remaining -= got;
        }
        // Closing can report a late write error, so it is checked inside the try, where a failure
        // still removes the file.
        if (destination.close() != 0)
            throwErrno("cannot finish the part file");
    } catch (...) {
        ::unlink(destinationName.constData());
        // Cancellation takes this path too, so no partly written part stays behind.
        throw;
    }
}

// Turns the generator's callback into an awaitable result; an error and a null image both become
// an empty optional. The generator is held by value, which keeps it alive until the callback
// resumes the coroutine.
runtime::Task<std::optional<QImage>> imageAt(std::shared_ptr<media::ImageGenerator> generator, media::MediaTime time)
{
    co_return co_await runtime::withContinuation<std::optional<QImage>>(
        [&](runtime::Continuation<std::optional<QImage>> continuation) {
            generator->generateImage(time, [continuation](QImage image, media::MediaTime, std::exception_ptr error) {
                continuation.resume(error || image.isNull() ? std::nullopt : std::optional(std::move(image)));
            });
        });
}

} // namespace

std::optional<std::int64_t> fileSize(const QUrl& file)
{
    struct stat status {};
    if (::stat(QFile::encodeName(file.toLocalFile()).constData(), &status) != 0)
        return std::nullopt;
    return static_cast<std::int64_t>(status.st_size);
}

runtime::Task<std::optional<std::int64_t>> freeSpace(QUrl folder)
{
    co_await runtime::resumeOn(runtime::threadPoolExecutor());
    struct statvfs volume {};
    if (::statvfs(QFile::encodeName(folder.toLocalFile()).constData(), &volume) != 0)
        co_return std::nullopt;
    // Dividing first avoids overflow in the product: with 4096-byte blocks, any count above 2^51 -
    // 1 is reported as the largest int64.
    const auto limit = static_cast<unsigned long long>(std::numeric_limits<std::int64_t>::max());
    const unsigned long long blocks = volume.f_bavail;
    const unsigned long long size = volume.f_frsize;
    if (size != 0 && blocks > limit / size)
        co_return std::numeric_limits<std::int64_t>::max();
    co_return static_cast<std::int64_t>(blocks * size);
}

void makeFolder(const QUrl& folder)
{
    const QString path = folder.toLocalFile();
    try {
        sql::createDirectories(path);
    } catch (const std::exception&) {
        // The failure is not passed on; the caller gets no sign that the folder is absent.
        return;
    }
    const QByteArray tag = QFile::encodeName(QDir(path).filePath(QStringLiteral("CACHEDIR.TAG")));
    files::Descriptor file(::open(tag.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (file.get() < 0)
        return; // there already, or the folder refuses it: nothing to report either way
    try {
        // The terminating null is left out. A failed write removes the tag, since O_EXCL would
        // otherwise keep later calls from replacing the partial one.
        writeAll(file.get(), cacheDirectoryTag, sizeof cacheDirectoryTag - 1);
    } catch (const std::system_error&) {
        ::unlink(tag.constData());
    }
}

QString mimeType(const QString& fileExtension) { return mimeTypeForExtension(fileExtension); }

runtime::Task<void> writePart(PartPlan plan, std::int64_t partNumber, QUrl source, QUrl destination)
{
    co_await runtime::resumeOn(runtime::threadPoolExecutor());
    copyPart(plan, partNumber, source.toLocalFile(), destination.toLocalFile());
}

runtime::Task<std::uint32_t> crc32(QUrl file)
{
    co_await runtime::resumeOn(runtime::threadPoolExecutor());
    co_return CRC32::ofFile(file.toLocalFile(), [] { return !runtime::isCancelled(); }).value;
}

runtime::Task<Inspection> inspect(QUrl movie)
{
    co_await runtime::resumeOn(runtime::threadPoolExecutor());
    auto asset = media::Asset::make(movie);
    Inspection inspection;
    double posterSeconds = 0.1;
    try {
        const double seconds = (co_await asset->loadDuration()).seconds();
        // An infinite or NaN duration is not recorded and must not reach llround below.
        if (std::isfinite(seconds)) {
            inspection.durationSeconds = seconds;
            // The poster comes from a tenth of the way in, at most 1 s: a 4 s clip gives 0.4 s, or
            // 240/600, and a 60 s clip gives 1 s.
            posterSeconds = std::min(seconds / 10, 1.0);
        }
    } catch (const runtime::CancellationError&) {
        // This handler stays ahead of the general one so that cancellation ends the inspection and
        // is not taken for a missing duration.
        throw;
    } catch (const std::exception&) {
        // No duration: the poster is still tried at 0.1 s.
    }
    auto generator = media::ImageGenerator::make(asset);
    generator->setAppliesPreferredTrackTransform(true);
    generator->setMaximumSize(QSizeF(640, 640));
    const auto time = media::MediaTime(static_cast<std::int64_t>(std::llround(posterSeconds * 600)), 600);
    if (const auto image = co_await imageAt(generator, time))
        inspection.posterJPEG = posterJPEG(*image);
    co_return inspection;
}

std::optional<QByteArray> posterJPEG(const QImage& image)
{
    if (image.isNull())
        return std::nullopt;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "JPEG", 82) || bytes.isEmpty())
        return std::nullopt;
    return bytes;
}

} // namespace DAVuvuvoziz::UploadFiles
