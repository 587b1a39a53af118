/*
 * Opens a hosted page and turns the way it ends into one of three answers. The private web window
 * is tried first, and the browser is used when there is no such window or it reports itself
 * unavailable. The window hands its ending straight back, but the browser cannot, so that path
 * waits for either a return link or the application coming to the front again. The open flag is
 * set while either kind of page is awaited.
 */
#include "Pellora/earnings/model/EarningsBankLink.h"

#include "Pellora/earnings/model/EarningsLog.h"
#include "platform/runtime/Continuation.h"
#include "platform/runtime/Executor.h"
#include "platform/runtime/ThreadSafety.h"

#include <atomic>

namespace Pellora {

namespace {

// One answer per open: whichever comes first of the return link and the settled return
// to the application wins; later ones are dropped.
struct Waiting {
    explicit Waiting(runtime::Continuation<EarningsBankLinkReturn> continuation) : continuation(std::move(continuation)) {}
    // The exchange lets one caller through, because a continuation may be resumed only once and a
    // link can still arrive while the settle timer runs.
    void answer(EarningsBankLinkReturn value)
    {
        if (!answered.exchange(true))
            continuation.resume(value);
    }
    runtime::Continuation<EarningsBankLinkReturn> continuation;
    std::atomic<bool> answered{false};
    runtime::AnyCancellable links;
    runtime::AnyCancellable lifecycle;
    std::shared_ptr<runtime::ClockTimer> timer;
    // Set by an event other than active; until then an active event does not count as coming back.
    bool wentAway = false;
};

} // namespace

EarningsBankLink::EarningsBankLink(Dependencies dependencies) : dependencies_(std::move(dependencies)) {}

EarningsBankLinkReturn EarningsBankLink::from(const QUrl& callback)
{
    if (!callback.isValid() || callback.scheme() != EarningsReturnLinks::scheme)
        return EarningsBankLinkReturn::failed;
    // The whole path has to match: "vovuzu-earnings:/refresh" is expired, while "/refresh/" or an
    // empty path reads as closed.
    if (callback.path(QUrl::FullyEncoded) == refreshPath)
        return EarningsBankLinkReturn::expired;
    return EarningsBankLinkReturn::closed;
}

runtime::Task<EarningsBankLinkReturn> EarningsBankLink::open(QUrl url)
{
    runtime::assertMainThread("EarningsBankLink::open");
    QWidget* window = dependencies_.window ? dependencies_.window() : nullptr;
    if (!window) {
        earningsLog().error("No window to show Stripe's page over");
        co_return EarningsBankLinkReturn::failed;
    }
    // Keeps this object alive while the coroutine is suspended, even if the caller lets go of it.
    auto self = shared_from_this();
    if (dependencies_.privatePage) {
        open_ = true;
        const EarningsWebWindow::Ended ended = co_await dependencies_.privatePage(url, window);
        open_ = false;
        switch (ended.kind) {
        case EarningsWebWindow::Ended::Kind::returned:
            co_return from(ended.url);
        case EarningsWebWindow::Ended::Kind::closed:
            co_return EarningsBankLinkReturn::closed;
        case EarningsWebWindow::Ended::Kind::didNotOpen:
            co_return EarningsBankLinkReturn::failed;
        // The one ending that goes on to the browser; didNotOpen has already answered failed
        // without trying it.
        case EarningsWebWindow::Ended::Kind::unavailable:
            earningsLog().notice("No web window here: Stripe's page opens in the browser");
            break;
        }
    }
    co_return co_await openInBrowser(std::move(url));
}

runtime::Task<EarningsBankLinkReturn> EarningsBankLink::openInBrowser(QUrl url)
{
    // The browser path needs both the links and an opener, while the lifecycle is optional.
    if (!dependencies_.links || !dependencies_.openURL)
        co_return EarningsBankLinkReturn::failed;
    auto self = shared_from_this();
    open_ = true;
    // The links are ours from before the browser opens, so a quick return is not lost.
    const auto claim = dependencies_.links->claim();
    std::shared_ptr<Waiting> waiting;
    const bool shown = co_await dependencies_.openURL(url);
    EarningsBankLinkReturn ended = EarningsBankLinkReturn::failed;
    // When the browser did not take the page nothing will come back, so the wait is skipped and
    // the answer stays failed.
    if (shown) {
        ended = co_await runtime::withContinuation<EarningsBankLinkReturn>(
            [&](runtime::Continuation<EarningsBankLinkReturn> continuation) {
                waiting = std::make_shared<Waiting>(std::move(continuation));
                // Waiting owns the subscriptions and the timer, so their callbacks hold it weakly;
                // a strong pointer would make a cycle and keep it alive after the answer.
                std::weak_ptr<Waiting> weak = waiting;
                waiting->links = dependencies_.links->returns().sink([weak](const QUrl& link) {
                    if (auto held = weak.lock())
                        held->answer(from(link));
                });
                // Without lifecycle events, only a return link can end the wait.
                if (!dependencies_.lifecycle)
                    return;
                auto clock = dependencies_.clock;
                const auto settle = dependencies_.settle;
                waiting->lifecycle =
                    dependencies_.lifecycle->eventPublisher().sink([weak, clock, settle](YDLifecycle::AppLifecycleEvent event) {
                        auto held = weak.lock();
                        if (!held)
                            return;
                        if (event != YDLifecycle::AppLifecycleEvent::active) {
                            held->wentAway = true;
                            return;
                        }
                        // Later active events do not restart a timer already set, so the delay
                        // runs from the first return.
                        if (!held->wentAway || held->timer)
                            return;
                        // The delay gives a link time to win: with 1000 ms, a link 400 ms after
                        // the return decides the answer and the later closed is dropped.
                        held->timer = clock->schedule(clock->now() + settle, [weak] {
                            // The answer is moved to the main executor, since the coroutine and
                            // its state belong to the main thread.
                            runtime::mainExecutor()->enqueue([weak] {
                                if (auto still = weak.lock())
                                    still->answer(EarningsBankLinkReturn::closed);
                            });
                        });
                    });
            });
    }
    if (waiting && waiting->timer)
        waiting->timer->cancel();
    // Drops the subscriptions before the page counts as ended; a timer callback already queued
    // then finds nothing to lock and does nothing.
    waiting.reset();
    open_ = false;
    co_return ended;
}

} // namespace Pellora
