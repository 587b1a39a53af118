#pragma once
// Gives the memory this process has freed back to the system, where the allocator would
// keep it. glibc keeps a freed block in the arena of the thread that allocated it, so the
// reading of a big answer (its bytes on the network's thread, its decoding, its values)
// leaves hundreds of megabytes resident once it has all been freed, until the process
// ends. Elsewhere than glibc it does nothing.
//
//   runtime::releaseFreedMemorySoon();     // after a big read: within about a second
//
// Any thread. The release walks every arena (some milliseconds for a large heap), so it
// runs on the thread pool; asks made while one is pending join it.

namespace runtime {

// Now, on the calling thread.
void releaseFreedMemory();
// Once a second has passed (what the read held is freed by then), on the thread pool.
void releaseFreedMemorySoon();

} // namespace runtime
