#pragma once
// Two ways for a test to run out of disk in the middle of a write:
// - FileSizeLimit: files this process writes may grow to a number of bytes, for the
//   guard's life; a write past it fails with EFBIG (SIGXFSZ ignored meanwhile). Any user,
//   any file system; every file the process writes meanwhile is bounded.
// - SmallVolume: a tmpfs of a few bytes mounted at a folder of its own, full for real
//   (ENOSPC). Mounting needs the right to (CI runs as root); `reason()` says why there is
//   none, for a test to skip with.
//
//   const runtime::test::FileSizeLimit limit(400 * 1024);
//   runtime::test::SmallVolume volume(400 * 1024);
//   if (!volume.reason().isEmpty()) GTEST_SKIP() << volume.reason().toStdString();
//
// Made and destroyed on the test's own thread.

#include <QString>

#include <sys/resource.h>

namespace runtime::test {

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit previous_{};
    void (*previousHandler_)(int) = nullptr;
};

class SmallVolume {
public:
    explicit SmallVolume(qint64 bytes);
    ~SmallVolume();
    SmallVolume(const SmallVolume&) = delete;
    SmallVolume& operator=(const SmallVolume&) = delete;

    // The mounted folder; empty when there is none.
    QString path() const { return mounted_ ? path_ : QString(); }
    // Why no volume could be mounted; empty when one is.
    QString reason() const { return reason_; }

private:
    QString path_;
    QString reason_;
    bool mounted_ = false;
};

} // namespace runtime::test
