#include "platform/webauth/AuthenticationWindow.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QDialog>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineProfile>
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

} // namespace

const QString AuthenticationWindow::objectName = QStringLiteral("webAuthentication.window");

struct AuthenticationWindow::Impl : std::enable_shared_from_this<Impl> {
    QPointer<QDialog> dialog;
    CallbackMatch callback;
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
            closing->deleteLater();
        }
        if (done)
            done(std::move(result));
    }
};

namespace {

class CallbackPage final : public QWebEnginePage {
public:
    CallbackPage(QWebEngineProfile* profile, std::weak_ptr<AuthenticationWindow::Impl> owner, QObject* parent)
        : QWebEnginePage(profile, parent)
        , owner_(std::move(owner))
    {
    }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override
    {
        auto owner = owner_.lock();
        if (!owner || !AuthenticationWindow::matches(url, owner->callback))
            return true;
        if (isMainFrame) {
            // Reported on a later turn: the engine is inside its own call here.
            QTimer::singleShot(0, [weak = owner_, url] {
                if (auto target = weak.lock())
                    target->report({AuthenticationWindow::Result::End::callback, url});
            });
        }
        return false;
    }

private:
    std::weak_ptr<AuthenticationWindow::Impl> owner_;
};

// Sees redirects too, which never reach acceptNavigationRequest.
class CallbackInterceptor final : public QWebEngineUrlRequestInterceptor {
public:
    CallbackInterceptor(std::weak_ptr<AuthenticationWindow::Impl> owner, AuthenticationWindow::CallbackMatch callback,
                        QObject* parent)
        : QWebEngineUrlRequestInterceptor(parent)
        , owner_(std::move(owner))
        , callback_(std::move(callback))
    {
    }

    void interceptRequest(QWebEngineUrlRequestInfo& info) override
    {
        if (!AuthenticationWindow::matches(info.requestUrl(), callback_))
            return;
        info.block(true);
        if (info.resourceType() != QWebEngineUrlRequestInfo::ResourceTypeMainFrame)
            return;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [weak = owner_, url = info.requestUrl()] {
                if (auto target = weak.lock())
                    target->report({AuthenticationWindow::Result::End::callback, url});
            },
            Qt::QueuedConnection);
    }

private:
    std::weak_ptr<AuthenticationWindow::Impl> owner_;
    const AuthenticationWindow::CallbackMatch callback_;
};

} // namespace

AuthenticationWindow::AuthenticationWindow() : impl_(std::make_shared<Impl>()) {}

AuthenticationWindow::~AuthenticationWindow()
{
    abandon();
}

bool AuthenticationWindow::matches(const QUrl& url, const CallbackMatch& callback)
{
    // Only the callback's port, and no user part: "https://user@host/..." and
    // "https://host:4443/..." are other endpoints.
    return url.scheme() == QStringLiteral("https") && !url.host().isEmpty()
        && url.host(QUrl::FullyEncoded).compare(callback.host, Qt::CaseInsensitive) == 0 && url.port(443) == callback.port
        && url.userInfo().isEmpty() && !url.authority().contains(u'@') && url.path() == callback.path;
}

void AuthenticationWindow::abandon()
{
    impl_->finished = nullptr;
    impl_->report({Result::End::closed, {}});
}

void AuthenticationWindow::start(const QUrl& url, CallbackMatch callback, QWindow* anchor,
                                 std::function<void(Result)> finished)
{
    if (impl_->dialog) {
        finished({Result::End::loadFailed, {}});
        return;
    }
    prepareEngine();
    impl_ = std::make_shared<Impl>();
    impl_->callback = callback;
    impl_->finished = std::move(finished);
    std::weak_ptr<Impl> weak = impl_;

    auto* dialog = new QDialog;
    dialog->setObjectName(objectName);
    dialog->setWindowTitle(QStringLiteral("Sign In"));
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    dialog->resize(480, 640);
    // The view (and the page it owns) comes first among the dialog's children, so it is
    // deleted before the profile its page uses.
    auto* view = new QWebEngineView(dialog);
    // A profile without a storage name is off the record: nothing reaches the disk.
    auto* profile = new QWebEngineProfile(dialog);
    profile->setUrlRequestInterceptor(new CallbackInterceptor(weak, callback, profile));
    auto* page = new CallbackPage(profile, weak, view);
    view->setPage(page);
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    impl_->dialog = dialog;

    QObject::connect(dialog, &QDialog::finished, [weak] {
        if (auto owner = weak.lock())
            owner->report({Result::End::closed, {}});
    });
    QObject::connect(page, &QWebEnginePage::loadFinished, [weak](bool ok) {
        auto owner = weak.lock();
        if (!owner || owner->firstLoadDone)
            return;
        owner->firstLoadDone = true;
        if (!ok)
            owner->report({Result::End::loadFailed, {}});
    });

    dialog->setWindowModality(anchor ? Qt::WindowModal : Qt::ApplicationModal);
    if (anchor) {
        dialog->winId();
        if (auto* handle = dialog->windowHandle())
            handle->setTransientParent(anchor);
    }
    view->load(url);
    dialog->show();
}

} // namespace webauth
