#pragma once
// A process-wide pool of two worker threads at the lowest priority (nice 19), for work
// that must yield the cores to everything else and take what they leave: a filmstrip's
// pictures decoded beside a playing preview. Threads its jobs make (a decoder's frame
// threads) take the same priority. Ordered and cancelled as threadPoolExecutor's jobs.
//
//   auto worker = runtime::SerialExecutor::create("thumbnails", runtime::backgroundExecutor());

#include "platform/runtime/Executor.h"

#include <memory>

namespace runtime {

std::shared_ptr<Executor> backgroundExecutor();

} // namespace runtime
