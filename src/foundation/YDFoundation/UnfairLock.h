#pragma once
// A plain, non-recursive mutex kept under the name the rest of the module uses.
// Despite the name it makes no fairness promise either way.

#include "platform/runtime/ThreadSafety.h"

#include <mutex>

namespace YDFoundation {

class TOVO_CAPABILITY("mutex") UnfairLock {
public:
    UnfairLock() = default;
    UnfairLock(const UnfairLock&) = delete;
    UnfairLock& operator=(const UnfairLock&) = delete;

    // Locking twice from the same thread without unlocking deadlocks.
    void lock() TOVO_ACQUIRE() { nsLock.lock(); }
    void unlock() TOVO_RELEASE() { nsLock.unlock(); }

private:
    std::mutex nsLock;
};

} // namespace YDFoundation
