#pragma once
// An open file descriptor owned by one scope: closed when the scope ends, or at once by
// `close` where the close's own result is the last word on whether writes landed.
//
//   const files::Descriptor file(::open(path, O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
//   if (file.get() < 0) fail(errno);
//
// One thread at a time; a negative value owns nothing.

#include <unistd.h>

namespace files {

class Descriptor {
public:
    explicit Descriptor(int descriptor) : descriptor_(descriptor) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor()
    {
        if (descriptor_ >= 0)
            ::close(descriptor_);
    }

    int get() const { return descriptor_; }
    // Closes now and gives the close's result.
    int close()
    {
        const int result = ::close(descriptor_);
        descriptor_ = -1;
        return result;
    }

private:
    int descriptor_;
};

} // namespace files
