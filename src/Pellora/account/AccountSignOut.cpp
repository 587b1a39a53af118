#include "Pellora/account/AccountSignOut.h"

#include "platform/runtime/Sleep.h"

namespace Pellora {

void AccountSignOut::run(std::function<void()> stayed) const
{
    if (closeEditors) {
        AccountSignOut now = *this;
        now.closeEditors = {};
        closeEditors([now] { now.run(); }, std::move(stayed));
        return;
    }
    auto asking = runtime::spawnOnMain([account = account]() -> runtime::Task<bool> {
        try {
            co_await account->signOut();
        } catch (...) {
            co_return false;
        }
        co_return !runtime::isCancelled();
    });
    runtime::spawnOnMain([asking, session = session, wait = wait, clock = clock]() -> runtime::Task<void> {
        // The service gets `wait` to answer; then the request is cut short.
        auto deadline = runtime::spawnOnMain([asking, wait, clock]() -> runtime::Task<void> {
            try {
                co_await runtime::sleepFor(wait, clock);
            } catch (const runtime::CancellationError&) {
            }
            asking.cancel();
        });
        bool confirmed = false;
        try {
            confirmed = co_await asking.value();
        } catch (...) {
        }
        deadline.cancel();
        if (confirmed)
            session->forget();
        else
            session->forgetUnreached();
    });
}

} // namespace Pellora
