#pragma once
// Which thread may touch what, checked by the compiler and in debug builds.
//
// - Clang's thread-safety analysis (-Wthread-safety, on in every build): a field guarded
//   by a mutex is declared `TOVO_GUARDED_BY(mutex_)`, and reading or writing it without
//   holding that mutex is a compile error. `runtime::Mutex` is a std::mutex the analysis
//   understands; `runtime::MutexLock` holds it for a scope; `runtime::UniqueLock` is the
//   scoped form a condition variable can wait on.
// - `runtime::assertMainThread()` stops a debug build when a main-thread-only entry point
//   (a view controller, the sync engine) is called from another thread. Release builds
//   compile it to nothing.
//
//     runtime::Mutex mutex_;
//     std::deque<Job> jobs_ TOVO_GUARDED_BY(mutex_);
//     void push(Job job) { runtime::MutexLock lock(mutex_); jobs_.push_back(std::move(job)); }

#include <condition_variable>
#include <mutex>

#if defined(__clang__)
#define TOVO_THREAD_ANNOTATION(x) __attribute__((x))
#else
#define TOVO_THREAD_ANNOTATION(x)
#endif

#define TOVO_CAPABILITY(name) TOVO_THREAD_ANNOTATION(capability(name))
#define TOVO_SCOPED_CAPABILITY TOVO_THREAD_ANNOTATION(scoped_lockable)
#define TOVO_GUARDED_BY(mutex) TOVO_THREAD_ANNOTATION(guarded_by(mutex))
#define TOVO_PT_GUARDED_BY(mutex) TOVO_THREAD_ANNOTATION(pt_guarded_by(mutex))
#define TOVO_REQUIRES(...) TOVO_THREAD_ANNOTATION(requires_capability(__VA_ARGS__))
#define TOVO_ACQUIRE(...) TOVO_THREAD_ANNOTATION(acquire_capability(__VA_ARGS__))
#define TOVO_RELEASE(...) TOVO_THREAD_ANNOTATION(release_capability(__VA_ARGS__))
#define TOVO_TRY_ACQUIRE(...) TOVO_THREAD_ANNOTATION(try_acquire_capability(__VA_ARGS__))
#define TOVO_EXCLUDES(...) TOVO_THREAD_ANNOTATION(locks_excluded(__VA_ARGS__))
#define TOVO_NO_THREAD_SAFETY_ANALYSIS TOVO_THREAD_ANNOTATION(no_thread_safety_analysis)

namespace runtime {

class TOVO_CAPABILITY("mutex") Mutex {
public:
    void lock() TOVO_ACQUIRE() { mutex_.lock(); }
    void unlock() TOVO_RELEASE() { mutex_.unlock(); }
    bool try_lock() TOVO_TRY_ACQUIRE(true) { return mutex_.try_lock(); }

private:
    friend class UniqueLock;
    std::mutex mutex_;
};

// A mutex its holder may lock again (a handler that runs under it may call back in).
// The analysis checks guarded fields as for Mutex; hold it with ScopedLock.
class TOVO_CAPABILITY("mutex") RecursiveMutex {
public:
    void lock() TOVO_ACQUIRE() { mutex_.lock(); }
    void unlock() TOVO_RELEASE() { mutex_.unlock(); }
    bool try_lock() TOVO_TRY_ACQUIRE(true) { return mutex_.try_lock(); }

private:
    std::recursive_mutex mutex_;
};

// Holds the mutex from construction to the end of the scope.
class TOVO_SCOPED_CAPABILITY MutexLock {
public:
    explicit MutexLock(Mutex& mutex) TOVO_ACQUIRE(mutex) : mutex_(mutex) { mutex_.lock(); }
    ~MutexLock() TOVO_RELEASE() { mutex_.unlock(); }
    MutexLock(const MutexLock&) = delete;
    MutexLock& operator=(const MutexLock&) = delete;

private:
    Mutex& mutex_;
};

// Holds any other annotated lock (one whose lock() and unlock() carry TOVO_ACQUIRE and
// TOVO_RELEASE) for a scope.
template <class Lockable>
class TOVO_SCOPED_CAPABILITY ScopedLock {
public:
    explicit ScopedLock(Lockable& lockable) TOVO_ACQUIRE(lockable) : lockable_(lockable) { lockable_.lock(); }
    ~ScopedLock() TOVO_RELEASE() { lockable_.unlock(); }
    ScopedLock(const ScopedLock&) = delete;
    ScopedLock& operator=(const ScopedLock&) = delete;

private:
    Lockable& lockable_;
};

// Holds the mutex for a scope and lets a condition variable release it while waiting.
// Write the wait as a loop in the function that holds the lock, so the analysis sees
// the guarded reads: `while (jobs_.empty()) lock.wait(wake_);`.
class TOVO_SCOPED_CAPABILITY UniqueLock {
public:
    explicit UniqueLock(Mutex& mutex) TOVO_ACQUIRE(mutex) : lock_(mutex.mutex_) {}
    ~UniqueLock() TOVO_RELEASE() {}
    UniqueLock(const UniqueLock&) = delete;
    UniqueLock& operator=(const UniqueLock&) = delete;

    void wait(std::condition_variable& condition) { condition.wait(lock_); }
    template <class Clock, class Duration>
    std::cv_status waitUntil(std::condition_variable& condition,
                             const std::chrono::time_point<Clock, Duration>& deadline)
    {
        return condition.wait_until(lock_, deadline);
    }

private:
    std::unique_lock<std::mutex> lock_;
};

// Debug builds stop when called off the main thread; release builds check nothing.
void assertMainThread(const char* where);

} // namespace runtime
