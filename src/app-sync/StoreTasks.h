#pragma once
// Small pieces the library's stores share: a task that fails when awaited (checks that
// run before any transaction report through the task, like every other failure), and
// the text checks of names.

#include "platform/runtime/Task.h"

#include <QString>

#include <exception>
#include <optional>

namespace AppSync::detail {

template <class T>
runtime::Task<T> failedTask(std::exception_ptr error)
{
    if (error)
        std::rethrow_exception(error);
    if constexpr (std::is_void_v<T>)
        co_return;
    else
        co_return T{};
}

} // namespace AppSync::detail
