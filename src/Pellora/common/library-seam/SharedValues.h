#pragma once
// Large store values (the clip pages, the edits, the library) passed on as shared,
// read-only copies: each value is copied once when sent, and every step after that
// (combining with other stores, the hop to the main thread) moves a pointer instead.
//
//   sharedValues(clips.pagesPublisher()).combineLatest(sharedValues(edits.statePublisher()))
//       .sink([](const auto& values) { use(*std::get<0>(values), *std::get<1>(values)); });
//
// Any thread, as the publisher it wraps. `releaseOffMain` lets go of such a value on the
// thread pool, so that when it is the last copy its many nodes are not freed in a turn of
// the main thread.

#include "platform/runtime/Executor.h"
#include "platform/runtime/Publisher.h"

#include <memory>

namespace Pellora {

template <class T>
runtime::Publisher<std::shared_ptr<const T>> sharedValues(const runtime::Publisher<T>& publisher)
{
    return publisher.map([](const T& value) { return std::make_shared<const T>(value); });
}

// For values that are only read (no QObject inside): any thread may destroy them.
template <class T>
void releaseOffMain(std::shared_ptr<const T> value)
{
    if (value)
        runtime::threadPoolExecutor()->enqueue([value = std::move(value)]() mutable { value.reset(); });
}

} // namespace Pellora
