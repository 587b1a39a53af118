#pragma once
// Reading files that come from outside (settings, media, anything a user or another
// program may have put at a path) without waiting forever: only regular files are
// opened, and the check is made on the opened descriptor, so a FIFO, a device or a
// socket swapped in at the path never blocks the caller.
//
//   auto file = runtime::RegularFile::open(path);      // throws std::system_error
//   QByteArray head = file.read(64 * 1024);              // at most that many bytes
//
// Any thread; one object is used by one thread at a time.

#include <cstdint>

#include <QByteArray>
#include <QString>

namespace runtime {

class RegularFile {
public:
    // Opens `path` for reading (symbolic links followed). Throws std::system_error:
    // the open's own errno, or EINVAL for anything that is not a regular file (EISDIR
    // for a folder).
    static RegularFile open(const QString& path);

    RegularFile(RegularFile&& other) noexcept;
    RegularFile& operator=(RegularFile&& other) noexcept;
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;
    ~RegularFile();

    // Reads on from the current position until `maxBytes` bytes or the end of the file;
    // throws std::system_error when reading fails.
    QByteArray read(std::int64_t maxBytes);

    // The open descriptor (blocking, close-on-exec); it stays owned by this object.
    int descriptor() const { return descriptor_; }
    // The size when the file was opened.
    std::int64_t size() const { return size_; }

private:
    RegularFile(int descriptor, std::int64_t size) : descriptor_(descriptor), size_(size) {}

    int descriptor_ = -1;
    std::int64_t size_ = 0;
};

} // namespace runtime
