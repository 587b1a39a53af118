/*
 * Runs a set of tasks as children and suspends the caller until the last one ends. Each child's
 * end goes through childEnded(), where the deciding child is recorded, the others are cancelled
 * and the count goes down; the call that reaches zero resumes the caller, which then reads the
 * deciding index.
 */
#include "platform/runtime/Combinators.h"
#include "platform/runtime/ThreadSafety.h"

namespace runtime::detail {

namespace {

struct Group {
    GroupMode mode;
    Mutex mutex;
    std::size_t remaining TOVO_GUARDED_BY(mutex) = 0;
    std::optional<std::size_t> decided TOVO_GUARDED_BY(mutex);
    std::vector<TaskHandle<void>> children TOVO_GUARDED_BY(mutex);
    std::optional<Continuation<void>> continuation TOVO_GUARDED_BY(mutex);

    void cancelAll(std::optional<std::size_t> except)
    {
        std::vector<TaskHandle<void>> targets;
        {
            MutexLock lock(mutex);
            targets = children;
        }
        // An index never equals an empty optional, so nullopt spares no child.
        for (std::size_t i = 0; i < targets.size(); ++i)
            if (i != except)
                targets[i].cancel();
    }

    void childEnded(std::size_t index)
    {
        TaskHandle<void> child;
        {
            MutexLock lock(mutex);
            child = children[index];
        }
        bool failed = false;
        try {
            child.get();
        } catch (...) {
            failed = true;
        }
        bool cancelOthers = false;
        std::optional<Continuation<void>> resume;
        {
            MutexLock lock(mutex);
            // The first decision stands: in `all` mode, if child 2 fails and child 0 then throws
            // because it was cancelled, decided stays 2.
            if (!decided && (mode == GroupMode::first || failed)) {
                decided = index;
                cancelOthers = true;
            }
            // Counted down under the same lock as the decision, so decided is final at zero.
            if (--remaining == 0)
                resume = std::move(continuation);
        }
        if (cancelOthers)
            cancelAll(index);
        if (resume)
            resume->resume();
    }
};

} // namespace

Task<std::optional<std::size_t>> runGroup(std::vector<Task<void>> children, GroupMode mode)
{
    // With no child, nothing would ever resume the caller.
    if (children.empty())
        co_return std::nullopt;
    auto executor = requireCurrentTask().executor();
    auto group = std::make_shared<Group>();
    group->mode = mode;
    std::vector<TaskHandle<void>> spawned;
    spawned.reserve(children.size());
    for (auto& child : children)
        spawned.push_back(spawn(executor, std::move(child)));
    {
        MutexLock lock(group->mutex);
        group->remaining = spawned.size();
        group->children = spawned;
    }

    CancellationHandler onCancel([group] { group->cancelAll(std::nullopt); });
    co_await withContinuation<void>([&](Continuation<void> c) {
        {
            // Stored before any callback is registered, because the last childEnded() moves it
            // out; were it empty then, the caller would stay suspended.
            MutexLock lock(group->mutex);
            group->continuation = std::move(c);
        }
        // The list is complete before any child can report its end.
        for (std::size_t i = 0; i < spawned.size(); ++i)
            spawned[i].whenFinished([group, i] { group->childEnded(i); });
    });
    std::optional<std::size_t> decided;
    {
        MutexLock lock(group->mutex);
        decided = group->decided;
    }
    co_return decided;
}

} // namespace runtime::detail
