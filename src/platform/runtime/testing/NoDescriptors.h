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

#include <cerrno>
#include <system_error>

namespace runtime::test {

class NoDescriptors {
public:
    NoDescriptors()
    {
        warmTypeChecks();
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
    // The undefined-behaviour checker proves an object's dynamic type by writing its
    // memory to a pipe the first time it meets a pair of types; with no descriptors
    // left that pipe fails and it reports a sound object as broken. Meeting the pair
    // the stores' error paths use before the limit drops leaves nothing to prove then.
    static void warmTypeChecks()
    {
        try {
            throw std::system_error(EMFILE, std::generic_category(), "warm");
        } catch (const std::system_error& error) {
            (void)error.what();
            (void)error.code();
        }
    }

    rlimit saved_{};
};

} // namespace runtime::test
