#include "platform/runtime/FreedMemory.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

// A sanitizer's own allocator keeps freed blocks in quarantine and takes no glibc
// settings: what this checks is glibc's.
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define TOVO_OWN_ALLOCATOR 1
#endif
#endif

namespace {

[[maybe_unused]] long residentKB()
{
    long pages = 0, resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return resident * 4;
}

} // namespace

// What a big page's reading leaves: a million small blocks made on one thread and freed
// on another, in the order they were made, so the last one freed is the one at the top of
// the first thread's arena. Kept aside for reuse, that block joined every free one below
// it to the arena's top at the trim, and about 55 MB stayed resident for good.
#if defined(__GLIBC__) && !defined(TOVO_OWN_ALLOCATOR)
TEST(FreedMemory, SmallBlocksFreedOnAnotherThreadAreGivenBackWhole)
{
    runtime::mergeFreedBlocksAtOnce();
    constexpr std::size_t kBlocks = 1'200'000;
    std::vector<void*> blocks;
    blocks.reserve(kBlocks); // one mapped block of its own, unmapped when it goes
    const long before = residentKB();
    std::thread([&] {
        for (std::size_t i = 0; i < kBlocks; ++i) {
            void* block = std::malloc(40);
            std::memset(block, 1, 40);
            blocks.push_back(block);
        }
    }).join();
    ASSERT_GT(residentKB() - before, 40 * 1024); // the blocks were made
    std::thread([&] {
        for (void* block : blocks)
            std::free(block);
    }).join();
    runtime::releaseFreedMemory();
    EXPECT_LT(residentKB() - before, 12 * 1024);
}
#endif
