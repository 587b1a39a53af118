#pragma once
// Gives the memory this process has freed back to the system, where the allocator would
// keep it. glibc keeps a freed block in the arena of the thread that allocated it, so the
// reading of a big answer (its bytes on the network's thread, its decoding, its values)
// leaves hundreds of megabytes resident once it has all been freed, until the process
// ends. Elsewhere than glibc it does nothing.
//
//   runtime::setUpAllocator();             // first thing in main: the three below
//   runtime::releaseFreedMemorySoon();     // after a big read: within about a second
//
// Any thread. The release walks every arena (some milliseconds for a large heap), so it
// runs on the thread pool; asks made while one is pending join it and move it to a second
// after the last of them (at most five after the first), so work that asks at each of its
// steps (a page read, decoded, then written) is given back once its last step is done.
// Each release is followed by one more five seconds later, for what the work's last steps
// freed just after it; that one also lets go of the pages of the libraries bound on first
// use that the process has not written (ondemand::releaseResidentCode).

namespace runtime {

// Has the allocator map each block of a megabyte or more on its own, and unmap it once
// freed. Left to itself glibc raises that bound to the largest block freed so far (up to
// 32 MB), after which a 4K picture's planes, a working copy's frames and a big answer's
// buffers come from the arenas of the threads that asked and stay resident once freed.
// Call first thing in main, before any thread starts.
void mapLargeBlocksApart();

// Caps the allocator's arenas at `kAllocatorArenas`. Left to itself glibc makes an arena
// for a new thread whenever none is free, up to eight a core: the codec threads of a
// working copy (an encoder's pool, a decoder's frame threads, all new each time) spread
// over dozens of arenas, and each keeps some hundreds of kilobytes resident once they
// have ended that no trim gives back (its header, the pad above its top, pages that a
// few live blocks pin). Call first thing in main, before any thread starts.
inline constexpr int kAllocatorArenas = 8;
void capAllocatorArenas();

// Has the allocator merge each freed small block with its free neighbours at once,
// rather than keep it aside for reuse (glibc's fast bins). A trim first merges the blocks
// kept aside, and where they border the top of a thread's arena the whole free run below
// joins that top, which a trim gives back only for the main arena: a big page's rows,
// decoded on a pool thread and freed on another, then stayed resident (60-70 MB, in about
// one run of three, by which block happened to be freed last). Merged at once, the last
// free that reaches the top shrinks it. The per-thread caches in front stay as they are.
// Call first thing in main, before any thread starts.
void mergeFreedBlocksAtOnce();

// The allocator as the application runs on: `mapLargeBlocksApart`, `capAllocatorArenas`
// and `mergeFreedBlocksAtOnce`. Benches that measure the application's memory start the
// same way, or their figures are glibc's defaults'. First thing in main.
void setUpAllocator();

// Now, on the calling thread.
void releaseFreedMemory();
// A second after the last ask (what the work held is freed by then), and again five
// seconds after that, on the thread pool.
void releaseFreedMemorySoon();

} // namespace runtime
