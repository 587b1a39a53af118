#pragma once
// Running several tasks at once as children of the current task.
//
// - allOf: waits for every child and returns their values in order. When one fails,
//   the others are cancelled and, once all have ended, the first failure is rethrown.
// - firstOf: the first child to end (with a value or a failure) wins; the others are
//   cancelled, and once they have ended the winner's value is returned (or its failure
//   rethrown).
//
// Children run concurrently on the current task's executor (interleaved at their
// suspension points). Cancelling the current task cancels every child. Neither
// combinator returns before all of its children have ended, so children may safely
// refer to the caller's locals.

#include "platform/runtime/Continuation.h"
#include "platform/runtime/Task.h"

#include <array>
#include <tuple>

namespace runtime {

namespace detail {

enum class GroupMode { all, first };

// Runs the children and waits until all have ended. Returns the index of the child
// that decided the outcome: the first failure (all) or the first to end (first);
// nullopt when all children succeeded in `all` mode.
Task<std::optional<std::size_t>> runGroup(std::vector<Task<void>> children, GroupMode mode);

template <typename T>
Task<void> runInto(Task<T> task, std::optional<Stored<T>>& slot)
{
    if constexpr (std::is_void_v<T>) {
        co_await std::move(task);
        slot.emplace();
    } else {
        slot.emplace(co_await std::move(task));
    }
}

// Children report their failures through the group; this keeps the exception.
template <typename T>
Task<void> runCapturing(Task<T> task, std::optional<Stored<T>>& slot, std::exception_ptr& error)
{
    try {
        co_await runInto<T>(std::move(task), slot);
    } catch (...) {
        error = std::current_exception();
        throw;
    }
}

// One child per task, each writing its value or exception into its own slot.
template <typename... Ts>
std::vector<Task<void>> capturingChildren(std::tuple<std::optional<Stored<Ts>>...>& outcomes,
                                          std::array<std::exception_ptr, sizeof...(Ts)>& errors, Task<Ts>... tasks)
{
    std::vector<Task<void>> children;
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        (children.push_back(runCapturing<Ts>(std::move(tasks), std::get<I>(outcomes), errors[I])), ...);
    }(std::index_sequence_for<Ts...>{});
    return children;
}

} // namespace detail

template <typename T>
Task<std::vector<detail::Stored<T>>> allOf(std::vector<Task<T>> tasks)
{
    std::vector<std::optional<detail::Stored<T>>> outcomes(tasks.size());
    std::vector<std::exception_ptr> errors(tasks.size());
    std::vector<Task<void>> children;
    children.reserve(tasks.size());
    for (std::size_t i = 0; i < tasks.size(); ++i)
        children.push_back(detail::runCapturing<T>(std::move(tasks[i]), outcomes[i], errors[i]));
    if (auto failed = co_await detail::runGroup(std::move(children), detail::GroupMode::all))
        std::rethrow_exception(errors[*failed]);
    std::vector<detail::Stored<T>> values;
    values.reserve(outcomes.size());
    for (auto& slot : outcomes)
        values.push_back(std::move(*slot));
    co_return values;
}

template <typename T>
struct FirstResult {
    std::size_t index;
    detail::Stored<T> value;
};

template <typename T>
Task<FirstResult<T>> firstOf(std::vector<Task<T>> tasks)
{
    if (tasks.empty())
        throw std::invalid_argument("runtime::firstOf needs at least one task");
    std::vector<std::optional<detail::Stored<T>>> outcomes(tasks.size());
    std::vector<std::exception_ptr> errors(tasks.size());
    std::vector<Task<void>> children;
    for (std::size_t i = 0; i < tasks.size(); ++i)
        children.push_back(detail::runCapturing<T>(std::move(tasks[i]), outcomes[i], errors[i]));
    const auto winner = *co_await detail::runGroup(std::move(children), detail::GroupMode::first);
    if (errors[winner])
        std::rethrow_exception(errors[winner]);
    co_return FirstResult<T>{winner, std::move(*outcomes[winner])};
}

// allOf over tasks of different types: a tuple of their values (void gives monostate).
template <typename... Ts>
Task<std::tuple<detail::Stored<Ts>...>> allOf(Task<Ts>... tasks)
{
    std::tuple<std::optional<detail::Stored<Ts>>...> outcomes;
    std::array<std::exception_ptr, sizeof...(Ts)> errors;
    auto children = detail::capturingChildren(outcomes, errors, std::move(tasks)...);
    if (auto failed = co_await detail::runGroup(std::move(children), detail::GroupMode::all))
        std::rethrow_exception(errors[*failed]);
    co_return std::apply([](auto&... s) { return std::tuple<detail::Stored<Ts>...>(std::move(*s)...); }, outcomes);
}

// firstOf over tasks of different types: a variant whose active index is the winner.
template <typename... Ts>
Task<std::variant<detail::Stored<Ts>...>> firstOf(Task<Ts>... tasks)
{
    std::tuple<std::optional<detail::Stored<Ts>>...> outcomes;
    std::array<std::exception_ptr, sizeof...(Ts)> errors;
    auto children = detail::capturingChildren(outcomes, errors, std::move(tasks)...);
    const auto winner = *co_await detail::runGroup(std::move(children), detail::GroupMode::first);
    if (errors[winner])
        std::rethrow_exception(errors[winner]);
    using Result = std::variant<detail::Stored<Ts>...>;
    std::optional<Result> result;
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        ((I == winner ? (void)result.emplace(std::in_place_index<I>, std::move(*std::get<I>(outcomes))) : void()), ...);
    }(std::index_sequence_for<Ts...>{});
    co_return std::move(*result);
}

} // namespace runtime
