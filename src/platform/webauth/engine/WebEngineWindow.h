#pragma once
// The sign-in window over Qt WebEngine: a modal QDialog holding a line that names the
// page's host above a QWebEngineView with an off-the-record profile, whose page and
// request interceptor stop at the callback URL and at any page or frame outside the
// window's bounds (AuthenticationWindow.h says what is reported and when). A closed
// window is deleted only once the engine is out of the dialogs it runs over it. Lives in
// the engine module.

#include "platform/webauth/EngineWindow.h"

#include <memory>

namespace webauth {

class WebEngineWindow final : public EngineWindow {
public:
    WebEngineWindow();
    ~WebEngineWindow() override;
    WebEngineWindow(const WebEngineWindow&) = delete;
    WebEngineWindow& operator=(const WebEngineWindow&) = delete;

    void start(Page page, std::function<void(AuthenticationWindow::Result)> finished) override;
    void abandon() override;

    struct Impl;

private:
    std::shared_ptr<Impl> impl_;
};

} // namespace webauth
