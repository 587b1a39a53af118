#pragma once
// Collects what one subscription receives, for tests. Values may arrive on any thread;
// read them with snapshot() (or `values` once every sender is done).

#include "platform/runtime/Publisher.h"

#include <mutex>
#include <vector>

namespace runtime::test {

template <class T>
struct Recorder {
    std::vector<T> values;
    int completions = 0;

    AnyCancellable attach(const Publisher<T>& publisher)
    {
        return publisher.sink(
            [this](const T& value) {
                std::lock_guard lock(mutex);
                values.push_back(value);
            },
            [this] {
                std::lock_guard lock(mutex);
                ++completions;
            });
    }

    std::vector<T> snapshot()
    {
        std::lock_guard lock(mutex);
        return values;
    }

    std::mutex mutex;
};

} // namespace runtime::test
