#pragma once
// A service call's answer or its failure as one value, for callers that handle a failure
// as data (show it, retry on it) rather than let it unwind: any error of the call
// becomes its APIFailure (APIFailure::from); cancellation passes through unchanged.
//
//   const auto outcome = co_await RUZadedaDUR::attempt(api->context());
//   if (const auto* failure = std::get_if<RUZadedaDUR::APIFailure>(&outcome)) ... show it ...
//
// On the task's own executor; keeps nothing.

#include "RUZadedaDUR/APIFailure.h"
#include "platform/runtime/Task.h"

#include <exception>
#include <utility>
#include <variant>

namespace RUZadedaDUR {

template <typename T>
using APIOutcome = std::variant<T, APIFailure>;

template <typename T>
runtime::Task<APIOutcome<T>> attempt(runtime::Task<T> task)
{
    try {
        co_return APIOutcome<T>(co_await std::move(task));
    } catch (const runtime::CancellationError&) {
        throw;
    } catch (...) {
        co_return APIOutcome<T>(APIFailure::from(std::current_exception()));
    }
}

} // namespace RUZadedaDUR
