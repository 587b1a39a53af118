#pragma once
// While it lives, the process can open no more files: its descriptor limit is lowered to
// the lowest free descriptor, so the next open fails with EMFILE, as when a process has
// run out of descriptors. The old limit comes back when it goes. Not nested; the thread
// that makes it should be the only one opening files meanwhile.
//
//   {
//       runtime::test::NoDescriptors none;
//       EXPECT_TRUE(file.read().failure);
//   }

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace runtime::test {

class NoDescriptors {
public:
    NoDescriptors()
    {
        ::getrlimit(RLIMIT_NOFILE, &saved_);
        const int lowest = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        ::close(lowest);
        rlimit lowered = saved_;
        lowered.rlim_cur = rlim_t(lowest);
        ::setrlimit(RLIMIT_NOFILE, &lowered);
    }
    ~NoDescriptors() { ::setrlimit(RLIMIT_NOFILE, &saved_); }
    NoDescriptors(const NoDescriptors&) = delete;
    NoDescriptors& operator=(const NoDescriptors&) = delete;

private:
    rlimit saved_{};
};

} // namespace runtime::test
