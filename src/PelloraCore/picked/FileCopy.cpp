/*
 * Makes a second file with the same bytes by trying the cheapest way first. copyFileContents opens
 * the source, creates the target and asks for a block clone; when that is refused, copyBytes moves
 * the bytes between the two descriptors. Failures travel up as std::system_error, after the
 * half-made target is closed and unlinked.
 */
#include "PelloraCore/picked/FileCopy.h"

#include "platform/runtime/RegularFile.h"

#include <cerrno>
#include <system_error>

#include <QFile>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace PelloraCore {

namespace {

// Both descriptors' own offsets move along, so the read and write loop goes on where the kernel
// copy stopped. With size 0 the first loop is skipped and the second reads to the end.
void copyBytes(int in, int out, std::int64_t size)
{
    std::int64_t left = size;
    while (left > 0) {
        const ssize_t copied = ::copy_file_range(in, nullptr, out, nullptr, static_cast<size_t>(left), 0);
        if (copied > 0) {
            left -= copied;
            continue;
        }
        if (copied == 0)
            return; // the file shrank meanwhile
        if (errno == EINTR)
            continue;
        // These four mean the kernel can't copy between this pair of files; other errors, such as
        // a full disk, would hit plain writes too.
        if (errno != EXDEV && errno != ENOSYS && errno != EOPNOTSUPP && errno != EINVAL)
            throw std::system_error(errno, std::generic_category(), "copy");
        break;
    }
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(in, buffer, sizeof buffer);
        if (got == 0)
            return;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw std::system_error(errno, std::generic_category(), "read");
        }
        for (ssize_t written = 0; written < got;) {
            const ssize_t put = ::write(out, buffer + written, static_cast<size_t>(got - written));
            if (put < 0) {
                if (errno == EINTR)
                    continue;
                throw std::system_error(errno, std::generic_category(), "write");
            }
            written += put;
        }
    }
}

} // namespace

void copyFileContents(const QString& from, const QString& to)
{
    auto source = runtime::RegularFile::open(from);
    const QByteArray target = QFile::encodeName(to);
    // O_EXCL makes an existing target an error, so the unlinks below remove only a file created
    // here.
    const int out = ::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out < 0)
        throw std::system_error(errno, std::generic_category(), "create the copy");
    try {
        if (::ioctl(out, FICLONE, source.descriptor()) != 0)
            copyBytes(source.descriptor(), out, source.size());
        if (::fsync(out) != 0)
            throw std::system_error(errno, std::generic_category(), "sync the copy");
    } catch (...) {
        ::close(out);
        ::unlink(target.constData());
        throw;
    }
    if (::close(out) != 0) {
        // Saved first, because unlink may overwrite errno.
        const int error = errno;
        ::unlink(target.constData());
        throw std::system_error(error, std::generic_category(), "close the copy");
    }
}

} // namespace PelloraCore
