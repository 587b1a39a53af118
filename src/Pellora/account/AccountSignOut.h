#pragma once
// The one sign-out: asks the service to end the session, waits for its answer at most
// `wait`, and always ends the session on this computer: forgotten at once when the
// service confirmed, else put on the list of sessions the service is told about later.
// With `closeEditors`, the open editors are asked first, as a quit asks them (each with
// unsaved changes asks to save, in front): the sign-out goes on once they have closed,
// and is given up, with `stayed` called, when one stays open.
//
//   AccountSignOut{.account = account, .session = session, .wait = 5s}.run();
//
// `run` returns at once; its tasks run on the main thread. Shows no failure.

#include "PelloraCore/account/AccountAPI.h"
#include "PelloraCore/session/SessionClient.h"
#include "platform/runtime/Clock.h"

#include <chrono>
#include <functional>
#include <memory>

namespace Pellora {

struct AccountSignOut {
    std::shared_ptr<PelloraCore::AccountAPIProtocol> account;
    std::shared_ptr<PelloraCore::SessionClientProtocol> session;
    std::chrono::nanoseconds wait = std::chrono::seconds(5);
    // The clock the wait runs on.
    std::shared_ptr<runtime::Clock> clock = runtime::continuousClock();
    // Closes the open editors first: `go` once none is left, `stay` when one stays open.
    std::function<void(std::function<void()> go, std::function<void()> stay)> closeEditors;

    void run(std::function<void()> stayed = {}) const;
};

} // namespace Pellora
