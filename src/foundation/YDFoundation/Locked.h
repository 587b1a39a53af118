#pragma once
// A value shared between threads, reachable only while its own lock is held.
//
// Locked is a shared box, like the mutex inside it: its content can be changed
// through a const reference, so a const member function of an owner may still
// update guarded state.
//
// The lock is not recursive: an operation given to perform() must not call
// content() or perform() on the same Locked, or the calling thread deadlocks.

#include <functional>
#include <mutex>
#include <type_traits>
#include <utility>

#include "foundation/YDFoundation/UnfairLock.h"

namespace YDFoundation {

template <typename T>
class Locked {
public:
    explicit Locked(T content)
        : contentStorage(std::move(content))
    {
    }

    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;

    // A copy taken under the lock.
    T content() const
    {
        runtime::ScopedLock guard(lock);
        return contentStorage;
    }

    // Runs `operation` with the content while holding the lock and returns its
    // result. A reference result is returned as a copy taken under the lock, so no
    // reference to the content escapes it. If the operation throws, the lock is
    // released and the exception propagates unchanged.
    template <typename Operation>
    std::remove_cvref_t<std::invoke_result_t<Operation&, T&>> perform(Operation&& operation) const
    {
        runtime::ScopedLock guard(lock);
        return std::invoke(operation, contentStorage);
    }

private:
    mutable UnfairLock lock;
    mutable T contentStorage TOVO_GUARDED_BY(lock);
};

} // namespace YDFoundation
