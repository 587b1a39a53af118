#pragma once
// An answer a test hands over when it chooses: whoever awaits `wait()` stays suspended
// until `give`, so a test can close the editor while a host, a picker or a provider is
// still answering.
//
//     auto font = std::make_shared<HeldAnswer<std::optional<QUuid>>>();
//     captions->askForFont = [font] { return font->wait(); };
//     ... start the import, close the editor ...
//     font->give(id);

#include "platform/runtime/Continuation.h"

#include <optional>

namespace YDVideoEditor::test {

template <typename T>
struct HeldAnswer {
    std::optional<runtime::Continuation<T>> pending;

    bool isWaiting() const { return pending.has_value(); }

    runtime::Task<T> wait()
    {
        co_return co_await runtime::withContinuation<T>([this](runtime::Continuation<T> answer) {
            pending = std::move(answer);
        });
    }
    void give(T value)
    {
        auto answer = std::move(*pending);
        pending.reset();
        answer.resume(std::move(value));
    }
};

} // namespace YDVideoEditor::test
