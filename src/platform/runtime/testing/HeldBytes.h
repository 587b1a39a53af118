#pragma once
// What glibc's allocator has handed out and not had back, mapped blocks too: what memory
// tests weigh a piece of work by. The sanitizers' allocators keep no such account, so
// those tests skip under them.
//
//   const std::size_t before = runtime::test::heldBytes();
//   work();
//   EXPECT_LT(runtime::test::heldBytes(), before + bound);

#include <cstddef>

#include <malloc.h>

namespace runtime::test {

inline std::size_t heldBytes()
{
    const auto info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// The same in megabytes.
inline double heldMegabytes() { return double(heldBytes()) / (1024.0 * 1024.0); }

} // namespace runtime::test
