#pragma once
// A plain, non-recursive mutex kept under the name the rest of the module uses.
// Despite the name it makes no fairness promise either way.

#include <mutex>

namespace YDFoundation {

class UnfairLock {
public:
    UnfairLock() = default;
    UnfairLock(const UnfairLock&) = delete;
    UnfairLock& operator=(const UnfairLock&) = delete;

    // Locking twice from the same thread without unlocking deadlocks.
    void lock() { nsLock.lock(); }
    void unlock() { nsLock.unlock(); }

private:
    std::mutex nsLock;
};

} // namespace YDFoundation
