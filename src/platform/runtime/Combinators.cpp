#include "platform/runtime/Combinators.h"

namespace runtime::detail {

namespace {

struct Group {
    GroupMode mode;
    std::mutex mutex;
    std::size_t remaining = 0;
    std::optional<std::size_t> decided;
    std::vector<TaskHandle<void>> children;
    std::optional<Continuation<void>> continuation;

    void cancelAll(std::optional<std::size_t> except)
    {
        std::vector<TaskHandle<void>> targets;
        {
            std::lock_guard lock(mutex);
            targets = children;
        }
        for (std::size_t i = 0; i < targets.size(); ++i)
            if (i != except)
                targets[i].cancel();
    }

    void childEnded(std::size_t index)
    {
        bool failed = false;
        try {
            children[index].get(); // the vector is fixed before any child can end
        } catch (...) {
            failed = true;
        }
        bool cancelOthers = false;
        std::optional<Continuation<void>> resume;
        {
            std::lock_guard lock(mutex);
            if (!decided && (mode == GroupMode::first || failed)) {
                decided = index;
                cancelOthers = true;
            }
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
    if (children.empty())
        co_return std::nullopt;
    auto executor = requireCurrentTask().executor();
    auto group = std::make_shared<Group>();
    group->mode = mode;
    group->remaining = children.size();
    for (auto& child : children)
        group->children.push_back(spawn(executor, std::move(child)));

    CancellationHandler onCancel([group] { group->cancelAll(std::nullopt); });
    co_await withContinuation<void>([&](Continuation<void> c) {
        group->continuation = std::move(c);
        for (std::size_t i = 0; i < group->children.size(); ++i)
            group->children[i].whenFinished([group, i] { group->childEnded(i); });
    });
    co_return group->decided;
}

} // namespace runtime::detail
