#pragma once
// A drafting port's answer as a value, for the describe engines that judge answers and
// failures alike: the value, or the failure the call ended with. Never throws.
//
//   PortAnswer<OverlayDraft> answer = co_await answerOf(drafting->draft(id));
//   if (answer.failure && answer.failure->verdict() == APIFailure::Verdict::gone) ...

#include "RUZadedaDUR/APIFailure.h"
#include "platform/runtime/Task.h"

#include <optional>

namespace YDCreateOverlay {

template <typename T>
struct PortAnswer {
    std::optional<T> value;
    std::optional<RUZadedaDUR::APIFailure> failure;
};

template <typename T>
runtime::Task<PortAnswer<T>> answerOf(runtime::Task<T> call)
{
    try {
        co_return PortAnswer<T>{co_await std::move(call), std::nullopt};
    } catch (...) {
        co_return PortAnswer<T>{std::nullopt, RUZadedaDUR::APIFailure::from(std::current_exception())};
    }
}

} // namespace YDCreateOverlay
