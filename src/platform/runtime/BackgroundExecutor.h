#pragma once
// A process-wide pool of two worker threads at the lowest priority (nice 19 under the idle
// policy, lowerToLowestPriority), for work that must yield the cores to everything else
// and take what they leave: a filmstrip's pictures decoded beside a playing preview.
// Threads its jobs make (a decoder's frame threads) take the same priority. Ordered and
// cancelled as threadPoolExecutor's jobs.
//
//   auto worker = runtime::SerialExecutor::create("thumbnails", runtime::backgroundExecutor());

#include "platform/runtime/Executor.h"

#include <memory>

namespace runtime {

std::shared_ptr<Executor> backgroundExecutor();

// Lowers the calling thread, and the threads it starts from then on, to nice 19 under the
// idle scheduling policy (SCHED_IDLE); for good. Nice 19 alone still counts as load: a core
// running only such work is offered to no waking thread, so a playing preview's threads
// queue behind whatever runs on the other cores while this work keeps one to itself.
void lowerToLowestPriority();

} // namespace runtime
