#include "platform/webauth/engine/WebEngineWindow.h"

#include <unistd.h>

#include <algorithm>

#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineView>

namespace webauth {

namespace {

// Chromium refuses to start its sandbox as root; only then is it turned off.
void prepareEngine()
{
    static const bool prepared = [] {
        if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
            qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        return true;
    }();
    (void)prepared;
}

// The line above the page that names the host it shows.
struct HostLineStyle {
    QMargins padding{12, 6, 12, 6};
    qreal fontScale = 0.9;
};

} // namespace

using Result = AuthenticationWindow::Result;
using IsCallback = std::function<bool(const QUrl&)>;
using Allows = std::function<bool(const QUrl&, bool isMainFrame)>;

namespace {

// The window's page: it stops at the callback and at anything outside the window's
// bounds, and counts the dialogs the engine runs over the window from inside its calls
// (an alert, a confirmation, a prompt, a file chooser), each in an event loop of its own.
class CallbackPage final : public QWebEnginePage {
public:
    CallbackPage(QWebEngineProfile* profile, std::weak_ptr<WebEngineWindow::Impl> owner, QObject* parent)
        : QWebEnginePage(profile, parent)
        , owner_(std::move(owner))
    {
    }

    // A closing window asks nothing more: every later dialog is answered at once, as
    // its user would turn it down.
    void close() { closed_ = true; }
    bool runsADialog() const { return dialogs_ > 0; }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override;

    void javaScriptAlert(const QUrl& origin, const QString& message) override
    {
        if (!closed_)
            counted([&] { QWebEnginePage::javaScriptAlert(origin, message); });
    }
    bool javaScriptConfirm(const QUrl& origin, const QString& message) override
    {
        bool confirmed = false;
        if (!closed_)
            counted([&] { confirmed = QWebEnginePage::javaScriptConfirm(origin, message); });
        return confirmed;
    }
    bool javaScriptPrompt(const QUrl& origin, const QString& message, const QString& defaultValue,
                          QString* result) override
    {
        bool answered = false;
        if (!closed_)
            counted([&] { answered = QWebEnginePage::javaScriptPrompt(origin, message, defaultValue, result); });
        return answered;
    }
    QStringList chooseFiles(FileSelectionMode mode, const QStringList& oldFiles,
                            const QStringList& acceptedTypes) override
    {
        QStringList chosen;
        if (!closed_)
            counted([&] { chosen = QWebEnginePage::chooseFiles(mode, oldFiles, acceptedTypes); });
        return closed_ ? QStringList() : chosen;
    }

private:
    template <typename Call>
    void counted(Call call)
    {
        ++dialogs_;
        call();
        --dialogs_;
    }

    std::weak_ptr<WebEngineWindow::Impl> owner_;
    bool closed_ = false;
    int dialogs_ = 0;
};

// Whether the engine is inside one of its dialogs over `window`: one of the page's calls
// above, or a modal dialog of its own under the window (the "leave this page?" question
// has no call of the page's), which keeps its modal mark until its event loop returns.
bool engineRunsADialog(const QDialog& window)
{
    const auto* page = window.findChild<CallbackPage*>();
    if (page && page->runsADialog())
        return true;
    const auto dialogs = window.findChildren<QDialog*>();
    return std::any_of(dialogs.begin(), dialogs.end(),
                       [](const QDialog* dialog) { return dialog->testAttribute(Qt::WA_ShowModal); });
}

// Turns down every dialog the engine shows over `window`, so that its event loop ends.
void answerDialogs(const QDialog& window)
{
    for (QDialog* dialog : window.findChildren<QDialog*>())
        if (dialog->isVisible())
            dialog->reject();
}

// Deletes a window that has closed once the engine is out of its dialogs: deleted from
// inside one (its own event loop), the view would free the dialog box, the page and the
// view under the engine's feet.
void retire(QDialog* window)
{
    if (auto* page = window->findChild<CallbackPage*>())
        page->close();
    answerDialogs(*window);
    // Tried on the next turn, as a deferred delete would be, then every few milliseconds
    // while a dialog's event loop winds down.
    auto* wait = new QTimer(QCoreApplication::instance());
    QObject::connect(wait, &QTimer::timeout, [wait, window = QPointer<QDialog>(window)] {
        if (window && engineRunsADialog(*window)) {
            answerDialogs(*window);
            wait->setInterval(10);
            return;
        }
        wait->stop();
        wait->deleteLater();
        delete window.data();
    });
    wait->start(0);
}

} // namespace

struct WebEngineWindow::Impl : std::enable_shared_from_this<Impl> {
    QPointer<QDialog> dialog;
    IsCallback isCallback;
    Allows allows;
    std::function<void(Result)> finished;
    bool reported = false;
    bool firstLoadDone = false;

    void report(Result result)
    {
        if (reported)
            return;
        reported = true;
        auto done = std::move(finished);
        finished = nullptr;
        if (dialog) {
            QDialog* closing = dialog;
            dialog = nullptr;
            closing->disconnect();
            closing->hide();
            retire(closing);
        }
        if (done)
            done(std::move(result));
    }

    // Reported on a later turn: the engine is inside its own call when it asks.
    static void reportLater(std::weak_ptr<Impl> owner, Result result)
    {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [owner = std::move(owner), result = std::move(result)] {
                if (auto target = owner.lock())
                    target->report(result);
            },
            Qt::QueuedConnection);
    }
};

namespace {

bool CallbackPage::acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame)
{
    auto owner = owner_.lock();
    // A window that has closed loads nothing more.
    if (!owner || closed_)
        return false;
    if (owner->isCallback(url)) {
        if (isMainFrame)
            WebEngineWindow::Impl::reportLater(owner_, {Result::End::callback, url});
        return false;
    }
    if (!owner->allows(url, isMainFrame)) {
        // A frame of a host outside the bounds is left empty and the page goes on; the
        // page itself going elsewhere ends the window.
        if (isMainFrame)
            WebEngineWindow::Impl::reportLater(owner_, {Result::End::navigationRefused, {}});
        return false;
    }
    return true;
}

// Sees redirects too, which never reach acceptNavigationRequest.
class CallbackInterceptor final : public QWebEngineUrlRequestInterceptor {
public:
    CallbackInterceptor(std::weak_ptr<WebEngineWindow::Impl> owner, IsCallback isCallback, Allows allows,
                        QObject* parent)
        : QWebEngineUrlRequestInterceptor(parent)
        , owner_(std::move(owner))
        , isCallback_(std::move(isCallback))
        , allows_(std::move(allows))
    {
    }

    void interceptRequest(QWebEngineUrlRequestInfo& info) override
    {
        const QUrl url = info.requestUrl();
        const bool isMainFrame = info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeMainFrame;
        if (isCallback_(url)) {
            info.block(true);
            if (isMainFrame)
                WebEngineWindow::Impl::reportLater(owner_, {Result::End::callback, url});
            return;
        }
        // Only what the window shows is bounded: a page's scripts, pictures and calls are
        // its own business.
        if ((isMainFrame || info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeSubFrame)
            && !allows_(url, isMainFrame)) {
            info.block(true);
            if (isMainFrame)
                WebEngineWindow::Impl::reportLater(owner_, {Result::End::navigationRefused, {}});
        }
    }

private:
    std::weak_ptr<WebEngineWindow::Impl> owner_;
    const IsCallback isCallback_;
    const Allows allows_;
};

// The application's own callback scheme on the window's profile: without a handler the
// engine hands such links to the desktop and never shows them to the page above. A link
// that gets this far (a sub-resource) is refused.
class RefusingSchemeHandler final : public QWebEngineUrlSchemeHandler {
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
    void requestStarted(QWebEngineUrlRequestJob* job) override { job->fail(QWebEngineUrlRequestJob::RequestDenied); }
};

QLabel* makeHostLine(const QString& name, QWidget* parent, const HostLineStyle& style = {})
{
    auto* line = new QLabel(parent);
    line->setObjectName(name);
    line->setAlignment(Qt::AlignCenter);
    line->setContentsMargins(style.padding);
    line->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont font = line->font();
    font.setPointSizeF(font.pointSizeF() * style.fontScale);
    line->setFont(font);
    line->setForegroundRole(QPalette::PlaceholderText);
    return line;
}

} // namespace

WebEngineWindow::WebEngineWindow() : impl_(std::make_shared<Impl>()) {}

WebEngineWindow::~WebEngineWindow()
{
    abandon();
}

void WebEngineWindow::abandon()
{
    impl_->finished = nullptr;
    impl_->report({Result::End::closed, {}});
}

void WebEngineWindow::start(Page page, std::function<void(Result)> finished)
{
    if (impl_->dialog) {
        finished({Result::End::loadFailed, {}});
        return;
    }
    prepareEngine();
    impl_ = std::make_shared<Impl>();
    impl_->isCallback = page.isCallback;
    impl_->allows = page.allows;
    impl_->finished = std::move(finished);
    std::weak_ptr<Impl> weak = impl_;

    auto* dialog = new QDialog;
    dialog->setObjectName(page.windowName);
    dialog->setWindowTitle(page.title);
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    dialog->resize(480, 640);
    // The view (and the page it owns) comes first among the dialog's children, so it is
    // deleted before the profile its page uses.
    auto* view = new QWebEngineView(dialog);
    // A profile without a storage name is off the record: nothing reaches the disk.
    auto* profile = new QWebEngineProfile(dialog);
    profile->setUrlRequestInterceptor(new CallbackInterceptor(weak, page.isCallback, page.allows, profile));
    for (const QString& scheme : page.schemes)
        profile->installUrlSchemeHandler(scheme.toLatin1(), new RefusingSchemeHandler(profile));
    auto* webPage = new CallbackPage(profile, weak, view);
    view->setPage(webPage);
    QLabel* hostLine = makeHostLine(page.hostLineName, dialog);
    hostLine->setText(page.hostText(page.url));
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(hostLine);
    layout->addWidget(view, 1);
    impl_->dialog = dialog;

    QObject::connect(dialog, &QDialog::finished, [weak] {
        if (auto owner = weak.lock())
            owner->report({Result::End::closed, {}});
    });
    QObject::connect(webPage, &QWebEnginePage::loadFinished, [weak](bool ok) {
        auto owner = weak.lock();
        if (!owner || owner->firstLoadDone)
            return;
        owner->firstLoadDone = true;
        if (!ok)
            owner->report({Result::End::loadFailed, {}});
    });
    // The line names the host of what the page shows. A page can show a document that no
    // navigation check sees (it sends itself to "about:blank", or to a blob: it made),
    // which names no host: the window then ends as a refused navigation rather than show
    // it under an empty line.
    QObject::connect(webPage, &QWebEnginePage::urlChanged, hostLine,
                     [weak, hostLine, hostText = page.hostText, allows = page.allows,
                      isCallback = page.isCallback](const QUrl& url) {
                         if (url.isEmpty() || isCallback(url))
                             return;
                         if (!allows(url, true)) {
                             Impl::reportLater(weak, {Result::End::navigationRefused, {}});
                             return;
                         }
                         hostLine->setText(hostText(url));
                     });

    dialog->setWindowModality(page.anchor ? Qt::WindowModal : Qt::ApplicationModal);
    if (page.anchor) {
        dialog->winId();
        if (auto* handle = dialog->windowHandle())
            handle->setTransientParent(page.anchor);
    }
    view->load(page.url);
    dialog->show();
}

} // namespace webauth
