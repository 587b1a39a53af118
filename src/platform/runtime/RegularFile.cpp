/*
 * Turns a path into an owned descriptor of a regular file and reads it in bounded steps. open()
 * wraps the descriptor first, then checks it and makes it blocking; moves pass ownership on, with
 * -1 marking an object that owns nothing. Failed opens, checks and reads leave through fail() as
 * exceptions, while an interrupted open or read is retried.
 */
#include "platform/runtime/RegularFile.h"

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <utility>

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace runtime {

namespace {

[[noreturn]] void fail(int error, const char* what)
{
    throw std::system_error(error, std::generic_category(), what);
}

} // namespace

RegularFile RegularFile::open(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    // Non-blocking, so that opening a FIFO without a writer returns at once; the type
    // is then checked on what was opened, not on a path that may change meanwhile.
    int descriptor = -1;
    do {
        descriptor = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    } while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0)
        fail(errno, "cannot open the file");
    // Owned from here on, so a throw from any check below closes the descriptor.
    RegularFile file(descriptor, 0);
    struct stat status {};
    if (::fstat(descriptor, &status) != 0)
        fail(errno, "cannot read the file's status");
    if (S_ISDIR(status.st_mode))
        fail(EISDIR, "the path names a folder");
    if (!S_ISREG(status.st_mode))
        fail(EINVAL, "the path names something other than a regular file");
    const int flags = ::fcntl(descriptor, F_GETFL);
    if (flags < 0 || ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0)
        fail(errno, "cannot make the file's reads blocking");
    file.size_ = status.st_size;
    return file;
}

RegularFile::RegularFile(RegularFile&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1))
    , size_(other.size_)
{
}

RegularFile& RegularFile::operator=(RegularFile&& other) noexcept
{
    // Without this test a self-move would close the very descriptor it has to keep.
    if (this != &other) {
        if (descriptor_ >= 0)
            ::close(descriptor_);
        descriptor_ = std::exchange(other.descriptor_, -1);
        size_ = other.size_;
    }
    return *this;
}

RegularFile::~RegularFile()
{
    if (descriptor_ >= 0)
        ::close(descriptor_);
}

QByteArray RegularFile::read(std::int64_t maxBytes)
{
    QByteArray bytes;
    constexpr std::int64_t kStep = 64 * 1024;
    // A short read just loops again; a read of 0 bytes means the end. With maxBytes 100000 and
    // full reads, the steps ask for 65536, then 34464 bytes. A zero or negative limit returns
    // empty without reading.
    while (bytes.size() < maxBytes) {
        const std::int64_t want = std::min<std::int64_t>(kStep, maxBytes - bytes.size());
        const qsizetype at = bytes.size();
        bytes.resize(at + want);
        const ssize_t got = ::read(descriptor_, bytes.data() + at, static_cast<std::size_t>(want));
        if (got < 0) {
            // Drops the room added for this step, so a retry appends at the same offset.
            bytes.resize(at);
            if (errno == EINTR)
                continue;
            fail(errno, "cannot read the file");
        }
        bytes.resize(at + got);
        if (got == 0)
            break;
    }
    return bytes;
}

} // namespace runtime
