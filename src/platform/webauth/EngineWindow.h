#pragma once
// One sign-in window over the web engine, as the engine module makes it: the work behind
// AuthenticationWindow, which forwards to it (AuthenticationWindow.h says what is reported
// and when). Everything the module needs of the caller comes in the page, so the module
// links nothing of ours. Main thread only.

#include "platform/webauth/AuthenticationWindow.h"

#include <functional>

#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWindow>

namespace webauth {

class EngineWindow {
public:
    struct Page {
        QUrl url;
        QString windowName;                          // the window's object name
        QString hostLineName;                        // the object name of the line naming its host
        std::function<bool(const QUrl&)> isCallback; // a navigation to stop at and report
        // Whether a navigation (of the main frame or a frame) stays within the window's
        // bounds; one that does not is never loaded and ends the window.
        std::function<bool(const QUrl& url, bool isMainFrame)> allows;
        std::function<QString(const QUrl&)> hostText; // what the window says it shows
        QWindow* anchor = nullptr;
        QString title;
        // The application's own schemes the callback may be under: the engine must be
        // told of them, or it hands their links to the desktop without a word.
        QStringList schemes;
    };

    virtual ~EngineWindow() = default;

    virtual void start(Page page, std::function<void(AuthenticationWindow::Result)> finished) = 0;
    virtual void abandon() = 0;
};

} // namespace webauth
