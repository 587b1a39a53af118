#pragma once
// Asking the user from asynchronous code: `ask` presents the controller that
// `presenting` builds, on top of whatever `from` already shows, and suspends until that
// controller answers. It returns exactly once: with the first answer, or with the
// fallback `otherwise` when nothing can be presented, when the waiting task is
// cancelled (the controller is then dismissed, animated) or when the controller goes
// away without answering.
//
//   bool restore = co_await ask<bool>(hostScreen, true, [&](std::function<void(bool)> answer) {
//       return dialogs.controller(restoreAlert(std::move(answer)));
//   });
//
// The built controller keeps the answer callback for as long as it lives and dismisses
// itself after answering; `ask` never dismisses it after an answer. Main thread; only
// the cancellation hop may start on another thread, and it just posts to the main one.

#include "platform/runtime/Continuation.h"
#include "platform/runtime/Executor.h"
#include "platform/runtime/Task.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace Pellora {

// True when `controller` can present another controller now: its view is in a window
// or it is being presented itself, it presents nothing, and it is not on its way out.
inline bool canPresent(const ui::ViewController* controller)
{
    if (!controller)
        return false;
    const QWidget* view = controller->viewIfLoaded();
    const bool inWindow = view && dynamic_cast<const ui::Window*>(view->window()) != nullptr;
    return (inWindow || controller->isBeingPresented()) && !controller->presentedViewController() &&
           !controller->isBeingDismissed();
}

// The controller to present from: `from`, then what it presents, as long as that is
// not being dismissed.
inline ui::ViewController* topPresenter(ui::ViewController* from)
{
    ui::ViewController* top = from;
    while (top) {
        ui::ViewController* presented = top->presentedViewController();
        if (!presented || presented->isBeingDismissed())
            break;
        top = presented;
    }
    return top;
}

// One presentation's answer: the first of answer, cancellation and release wins.
template <class T>
class PresentedAnswer {
public:
    PresentedAnswer(T fallback, runtime::Continuation<T> waiter) : fallback(std::move(fallback)), waiter(std::move(waiter))
    {
    }
    PresentedAnswer(const PresentedAnswer&) = delete;
    PresentedAnswer& operator=(const PresentedAnswer&) = delete;
    // Released while still waiting: the controller went without answering.
    ~PresentedAnswer()
    {
        if (waiter)
            finish(fallback);
    }

    void finish(T value)
    {
        if (!waiter)
            return;
        runtime::Continuation<T> taken = std::move(*waiter);
        waiter.reset();
        taken.resume(std::move(value));
    }

    QPointer<ui::ViewController> presented;
    const T fallback;
    std::optional<runtime::Continuation<T>> waiter;
};

// Undoes one ask's presentation when its task is cancelled.
struct Cancellation {
    std::function<void()> cancel;
};

template <class T>
runtime::Task<T> ask(ui::ViewController* from, T otherwise,
                     std::function<ui::ViewController*(std::function<void(T)> answer)> presenting)
{
    if (runtime::isCancelled() || !from)
        co_return otherwise;
    QPointer<ui::ViewController> presenter = topPresenter(from);
    if (!canPresent(presenter))
        co_return otherwise;

    auto cancellation = std::make_shared<Cancellation>();
    runtime::CancellationHandler onCancel([cancellation] {
        runtime::mainExecutor()->enqueue([cancellation] {
            if (cancellation->cancel)
                cancellation->cancel();
        });
    });
    co_return co_await runtime::withContinuation<T>([&](runtime::Continuation<T> waiter) {
        auto answer = std::make_shared<PresentedAnswer<T>>(otherwise, std::move(waiter));
        ui::ViewController* controller
            = presenting([answer](T value) { answer->finish(std::move(value)); });
        answer->presented = controller;
        std::weak_ptr<PresentedAnswer<T>> weak = answer;
        cancellation->cancel = [weak] {
            const auto held = weak.lock();
            if (!held)
                return;
            held->finish(held->fallback);
            ui::ViewController* shown = held->presented;
            if (shown && !shown->isBeingDismissed() && shown->presentingViewController())
                shown->presentingViewController()->dismiss(true);
        };
        // From here the controller (through its answer callback) keeps the answer alive.
        answer.reset();
        if (controller && presenter)
            presenter->present(controller, true);
        else
            delete controller;
    });
}

// Takes a presented sheet down, animated, and runs `then` once it is down; runs `then` at
// once when the sheet is already gone, was never presented or is on its way out, so a
// result that arrives late still reaches its opener exactly once.
inline void dismissThen(ui::ViewController* sheet, std::function<void()> then)
{
    if (!sheet || !sheet->presentingViewController() || sheet->isBeingDismissed()) {
        if (then)
            then();
        return;
    }
    sheet->dismiss(true, std::move(then));
}

} // namespace Pellora
