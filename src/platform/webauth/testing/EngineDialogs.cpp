/*
 * Helps tests end a web window while one of the engine's dialogs is over it. dialogPages() gives
 * pages whose scripts raise the dialogs, and CloseOverDialog polls on a timer until dialogOver()
 * finds one above the window that shownWindow() picks by object name. It then closes that window
 * from within the timer's callback. The timer starts in the constructor, so a closer is made
 * before the window it is to close, and it acts once.
 */
#include "platform/webauth/testing/EngineDialogs.h"

#include "platform/webauth/AuthenticationWindow.h"

#include <algorithm>

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWebEngineView>

namespace webauth::testing {

namespace {

// The script is pasted in as it stands, so it must not hold a closing script tag. The body fills
// the view's height, so a click in the middle lands on it.
std::string page(const char* title, const char* script)
{
    return std::string("<html><head><title>") + title
        + "</title></head><body style='margin:0;height:100vh'><p>A page that asks.</p><script>" + script
        + "</script></body></html>";
}

QWidget* shownWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == AuthenticationWindow::objectName && widget->isVisible())
            return widget;
    return nullptr;
}

// A click in the middle of the page, through the widget the engine takes its input on.
void clickInto(QWebEngineView* view)
{
    QWidget* target = view->focusProxy() ? view->focusProxy() : view;
    const QPointF at = QRectF(target->rect()).center();
    const QPointF global = target->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

} // namespace

const std::vector<DialogPage>& dialogPages()
{
    // Built on the first call and kept, so the reference stays good for a caller that loops over
    // it.
    static const std::vector<DialogPage> pages{
        {"alert", page("asking", "setTimeout(function ask() { alert('Hello'); setTimeout(ask, 0); }, 0);")},
        {"confirm", page("asking", "setTimeout(() => { document.title = confirm('Go on?') ? 'yes' : 'no'; }, 0);")},
        {"prompt", page("asking", "setTimeout(() => { document.title = prompt('Your name?', 'Sam') || 'none'; }, 0);")},
        {"beforeunload",
         page("ready", "onbeforeunload = (event) => { event.preventDefault(); event.returnValue = 'Leave?'; };"
                       "onclick = () => { location.href = location.pathname + '?left'; };")},
    };
    return pages;
}

QWidget* dialogOver(QWidget* window)
{
    if (!window)
        return nullptr;
    // findChildren() looks below the window and does not return the window itself, so a window
    // that is a QDialog is not taken for its own dialog.
    for (QDialog* dialog : window->findChildren<QDialog*>())
        if (dialog->isVisible())
            return dialog;
    return nullptr;
}

int windowsLeft()
{
    const auto widgets = QApplication::topLevelWidgets();
    return int(std::count_if(widgets.begin(), widgets.end(), [](const QWidget* widget) {
        return widget->objectName() == AuthenticationWindow::objectName;
    }));
}

CloseOverDialog::CloseOverDialog(Closing how, std::function<void()> beforeClosing)
    : how_(how)
    , beforeClosing_(std::move(beforeClosing))
{
    timer_.setInterval(20);
    QObject::connect(&timer_, &QTimer::timeout, [this] { look(); });
    timer_.start();
}

void CloseOverDialog::look()
{
    QWidget* window = shownWindow();
    if (!window)
        return;
    if (!dialogOver(window)) {
        // Clicked again until the page asks: a click that comes before the engine takes
        // input is lost.
        auto* view = window->findChild<QWebEngineView*>();
        // The title is tested first, so ticks are counted only once the page is ready: clicks go
        // out at ticks 0, 5, 10, which at 20 ms a tick is every 100 ms.
        if (view && view->title() == QStringLiteral("ready") && ticks_++ % 5 == 0)
            clickInto(view);
        return;
    }
    // Stopped before anything else runs: the callback or the close may turn the event loop, and
    // another tick would close the window a second time.
    timer_.stop();
    closed_ = true;
    if (beforeClosing_)
        beforeClosing_();
    if (how_ == Closing::escapeKey) {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(window, &escape);
    } else {
        window->close();
    }
}

} // namespace webauth::testing
