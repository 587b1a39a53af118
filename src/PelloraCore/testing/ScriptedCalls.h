#pragma once
// One operation of a service double as a test drives it, named by the double that holds
// it. Each call is recorded with what it was asked, then answered with the next of the
// queued `answers`; with none queued it takes the standing answer `otherwise`, and with no
// standing answer it waits in `waiting` until the test answers or fails it. When the test
// sets a `clock`, each call first sleeps `after` on it. An answer is a value (nothing, for
// an operation that returns none) or an APIFailure, which the call throws.
//
//   PelloraCore::testing::ScriptedCalls<QUrl> links{"FakeFootageAPI::clipLinks"};
//   links.answers = {RUZadedaDUR::APIFailure::offline()};  // the first call fails
//   links.otherwise = QUrl("https://example.test/");        // and every later one links
//
// A waiting call's task holds the double that holds the call: a test ends every call it
// left waiting (`release`) before it lets go of the double. A call left waiting that the
// test neither answered nor expected to wait is one the code under test should not have
// made, and it fails the test with the operation's name: at `release`, when the operation
// goes, or at the test's end for an operation still alive (one its waiting call's task
// keeps). A test that leaves calls waiting on purpose says so (`expectLeftWaiting`).
//
// Main thread only, as the services.

#include "RUZadedaDUR/APIFailure.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Continuation.h"
#include "platform/runtime/Sleep.h"
#include "platform/runtime/Task.h"

#include <chrono>
#include <cstddef>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace PelloraCore::testing {

namespace detail {

// What every scripted operation has whatever it answers: its name, whether the test
// expects calls to be left waiting, and its place among the operations alive, which the
// end of each test looks over.
class ScriptedOperation {
public:
    ScriptedOperation(const ScriptedOperation&) = delete;
    ScriptedOperation& operator=(const ScriptedOperation&) = delete;

    const std::string& operation() const { return operation_; }

    // Declares that calls of the operation may still wait when the test ends: `release`
    // then fails them without failing the test.
    void expectLeftWaiting() { leftWaitingExpected_ = true; }

protected:
    explicit ScriptedOperation(std::string operation);
    virtual ~ScriptedOperation();

    // Fails the running test when calls wait that it did not expect.
    void reportLeftWaiting() const;

private:
    virtual std::size_t waitingCalls() const = 0;
    friend void failForCallsLeftWaiting();

    std::string operation_;
    bool leftWaitingExpected_ = false;
};

// Fails the running test once for each operation alive with calls left waiting that it
// did not expect; the end of every test does this.
void failForCallsLeftWaiting();

} // namespace detail

// What an operation that takes no arguments was asked.
struct NoArguments {
    bool operator==(const NoArguments&) const = default;
};

template <class T, class Asked = NoArguments>
class ScriptedCalls final : public detail::ScriptedOperation {
public:
    using Value = std::conditional_t<std::is_void_v<T>, std::monostate, T>;
    using Answer = std::variant<Value, RUZadedaDUR::APIFailure>;

    // A call waiting for the test, with what it was asked.
    struct Call {
        Asked asked;
        runtime::Continuation<T> continuation;

        void succeed(Value value) const
        {
            if constexpr (std::is_void_v<T>)
                continuation.resume();
            else
                continuation.resume(std::move(value));
        }
        void succeed() const
            requires std::is_void_v<T>
        {
            continuation.resume();
        }
        void fail(RUZadedaDUR::APIFailure failure) const { continuation.resumeThrowing(std::move(failure)); }
    };

    explicit ScriptedCalls(std::string operation) : ScriptedOperation(std::move(operation)) {}
    ~ScriptedCalls() override { reportLeftWaiting(); }

    // Set by the test.
    std::deque<Answer> answers;      // the next calls' answers, in order
    std::optional<Answer> otherwise; // every later call's; none: a call waits
    std::shared_ptr<runtime::Clock> clock;
    std::chrono::nanoseconds after{0};

    // What the calls left.
    std::vector<Asked> asked; // of every call, in order
    std::deque<Call> waiting; // in the order they came

    std::size_t count() const { return asked.size(); }
    std::size_t pending() const { return waiting.size(); }

    // Answer or fail the call that has waited longest.
    void answer(Value value) { take().succeed(std::move(value)); }
    void answer()
        requires std::is_void_v<T>
    {
        take().succeed();
    }
    void fail(RUZadedaDUR::APIFailure failure) { take().fail(std::move(failure)); }
    // Fails it with an error of another kind than the service's (a sign-in's, say).
    template <class E>
    void failWith(E error)
    {
        take().continuation.resumeThrowing(std::move(error));
    }

    // Fails every waiting call offline, so that no task is left holding the double; a
    // call the test did not expect to wait fails the test too.
    void release()
    {
        reportLeftWaiting();
        while (!waiting.empty())
            fail(RUZadedaDUR::APIFailure::offline());
    }

    // The double's side: one call of the operation.
    runtime::Task<T> call(Asked arguments = {})
    {
        asked.push_back(arguments);
        if (clock)
            co_await runtime::sleepFor(after, clock);
        std::optional<Answer> given;
        if (!answers.empty()) {
            given = std::move(answers.front());
            answers.pop_front();
        } else {
            given = otherwise;
        }
        if (!given) {
            if constexpr (std::is_void_v<T>) {
                co_await runtime::withContinuation<void>([this, &arguments](runtime::Continuation<void> continuation) {
                    waiting.push_back(Call{std::move(arguments), std::move(continuation)});
                });
                co_return;
            } else {
                co_return co_await runtime::withContinuation<T>([this, &arguments](runtime::Continuation<T> continuation) {
                    waiting.push_back(Call{std::move(arguments), std::move(continuation)});
                });
            }
        }
        if (const auto* failure = std::get_if<RUZadedaDUR::APIFailure>(&*given))
            throw *failure;
        if constexpr (!std::is_void_v<T>)
            co_return std::get<Value>(std::move(*given));
    }

private:
    Call take()
    {
        auto next = std::move(waiting.front());
        waiting.pop_front();
        return next;
    }

    std::size_t waitingCalls() const override { return waiting.size(); }
};

} // namespace PelloraCore::testing
