#pragma once
// The cores this process may run on: its CPU set (`taskset`, a container's cpuset), not
// the machine's count. A pool or a codec sized by the machine runs a thread a core of it
// on the process's few, each with its stack and the allocator's caches, for no speed.
//
//   const int threads = runtime::usableCores();

namespace runtime {

// At least 1; the machine's online cores where the set cannot be read.
int usableCores();

} // namespace runtime
