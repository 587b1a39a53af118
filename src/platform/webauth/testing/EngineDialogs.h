#pragma once
// The web engine's own dialogs, for tests of a web window: pages that show each kind a
// moment after they load, and a closer that ends the window while one is up, from inside
// that dialog's own event loop (where a user's click or key lands).
//
//   server.answer("GET", "/alert", {200, page.html, "text/html", {}});
//   webauth::testing::CloseOverDialog closer(Closing::escapeKey);
//   ... start the window on "/alert", wait for its result ...
//   EXPECT_TRUE(closer.closed());
//
// Main thread only.

#include <functional>
#include <string>
#include <vector>

#include <QTimer>

class QWidget;

namespace webauth::testing {

// "Leave this page?" is asked only of a page its user has touched: that page is titled
// "ready" once it has loaded, and the closer clicks into it until it asks.
struct DialogPage {
    const char* kind; // "alert", "confirm", "prompt", "beforeunload"
    std::string html;
};

// One page per kind; the alert asks again each time it is answered.
const std::vector<DialogPage>& dialogPages();

enum class Closing { closeButton, escapeKey };

class CloseOverDialog {
public:
    // Watches the shown web window until the engine shows a dialog over it, then runs
    // `beforeClosing` (a test's clock moving on, say) and closes the window as `how`
    // says, once.
    explicit CloseOverDialog(Closing how, std::function<void()> beforeClosing = {});

    bool closed() const { return closed_; }

private:
    void look();

    const Closing how_;
    const std::function<void()> beforeClosing_;
    QTimer timer_;
    int ticks_ = 0;
    bool closed_ = false;
};

// The engine's dialog over `window` while it shows one, else none.
QWidget* dialogOver(QWidget* window);

// Web windows made and not yet deleted, shown or not.
int windowsLeft();

} // namespace webauth::testing
