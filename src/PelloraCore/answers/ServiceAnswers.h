#pragma once
// The one answer rule of every live service client: a documented error answer, or the
// default answer, becomes APIFailure::server with its status, the envelope's code text
// unchanged and its reset time read by the service date reader (absent when missing or
// unreadable); anything the API client throws becomes APIFailure::from of it. Nothing
// is retried and no answer header is read.
//
//   const auto output = co_await serviceCall([&] { return api->getAccount({Schemas::Empty{}}); });
//   if (const auto* ok = std::get_if<Operations::GetAccount::Output::Ok>(&output.value()))
//       co_return ok->body.json();
//   throw answerFailure(output);

#include "PelloraCore/answers/ServiceFailure.h"
#include "RUZadedaDUR/APIFailure.h"
#include "platform/runtime/Task.h"
#include "service-contract/PelloraAPIContract/Components.h"
#include "service-contract/PelloraAPIContract/OperationShape.h"

#include <cstdint>
#include <exception>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <variant>

namespace PelloraCore {

using RUZadedaDUR::APIFailure;

namespace detail {

template <typename Case>
concept ErrorAnswer = requires(const Case& answer) {
    { answer.body.json() } -> std::convertible_to<const PelloraAPIContract::Components::Schemas::APIError&>;
    Case::status;
};

template <typename Case>
concept DefaultAnswer = requires(const Case& answer) {
    answer.statusCode;
    answer.payload.body.json();
};

} // namespace detail

// The failure an error answer stands for. A success case has none: asking for it is a
// programming error (std::logic_error).
template <typename Output>
APIFailure answerFailure(const Output& output)
{
    return std::visit(
        [](const auto& answer) -> APIFailure {
            using Case = std::decay_t<decltype(answer)>;
            if constexpr (detail::DefaultAnswer<Case>)
                return serverFailure(answer.statusCode, answer.payload.body.json());
            else if constexpr (detail::ErrorAnswer<Case>)
                return serverFailure(Case::status, answer.body.json());
            else
                throw std::logic_error("a success answer is no failure");
        },
        output.value());
}

// The success body of an output whose one success case is `ok`; any other case is
// thrown as its failure (answerFailure).
template <typename Output>
auto okAnswer(const Output& output)
{
    if (const auto* ok = std::get_if<typename Output::Ok>(&output.value()))
        return ok->body.json();
    throw answerFailure(output);
}

// okAnswer for an operation whose 403 refusal body carries a code and no reset time:
// a 403 failure keeps its status and code only.
template <typename Output>
auto okAnswerBare403(const Output& output)
{
    if (const auto* ok = std::get_if<typename Output::Ok>(&output.value()))
        return ok->body.json();
    const auto failure = answerFailure(output);
    if (failure.kind() == APIFailure::Kind::server && failure.status() == 403)
        throw APIFailure::server(403, failure.code());
    throw failure;
}

// The no-content success of an upload; any other case is thrown as its failure.
template <typename Output>
void noContentAnswer(const Output& output)
{
    if (!std::holds_alternative<PelloraAPIContract::NoContent>(output.value()))
        throw answerFailure(output);
}

// Awaits one call of the API client; whatever it throws comes out as APIFailure.
template <typename MakeCall>
auto serviceCall(MakeCall makeCall) -> decltype(makeCall())
{
    std::optional<APIFailure> failure;
    try {
        co_return co_await makeCall();
    } catch (...) {
        failure = APIFailure::from(std::current_exception());
    }
    throw *failure;
}

} // namespace PelloraCore
