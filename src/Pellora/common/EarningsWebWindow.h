#pragma once
// EarningsWebWindow: Stripe's hosted page in the application's own web window, over the
// earnings window: the web sign-in's window (a private profile that keeps no cookies,
// cache or storage once it closes), which catches the page's return under
// "vovuzu-earnings:" itself, whatever its path, and ends when the user closes it.
//
//   const EarningsWebWindow::Ended ended = co_await EarningsWebWindow::open(url, screenWindow);
//
// `unavailable` when the web engine cannot be loaded on this computer (its module is
// missing or refused): the caller may open the page another way. Main thread only; the
// calling task's cancellation does not close a page that shows.

#include "platform/runtime/Task.h"

#include <QUrl>
#include <QWidget>

#include <functional>

namespace Pellora {

class EarningsWebWindow {
public:
    struct Ended {
        enum class Kind { returned, closed, didNotOpen, unavailable };
        Kind kind = Kind::closed;
        QUrl url; // with `returned`: the return link, whole
    };
    using Opener = std::function<runtime::Task<Ended>(QUrl url, QWidget* over)>;

    static runtime::Task<Ended> open(QUrl url, QWidget* over);
    // Makes the return scheme known to the web engine before its first page (the
    // composition root, before any sign-in shows).
    static void declareReturnScheme();
};

} // namespace Pellora
