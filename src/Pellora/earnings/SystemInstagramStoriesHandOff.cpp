#include "Pellora/earnings/SystemInstagramStoriesHandOff.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QUrlQuery>

namespace Pellora {

std::optional<QUrl> InstagramStoriesHandOff::storiesURLFor(const QString& applicationIdentifier)
{
    if (applicationIdentifier.isEmpty())
        return std::nullopt;
    QUrl url;
    url.setScheme(scheme);
    url.setHost(host);
    QUrlQuery query;
    query.addQueryItem(sourceItem, applicationIdentifier);
    url.setQuery(query);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

SystemInstagramStoriesHandOff::SystemInstagramStoriesHandOff(std::shared_ptr<runtime::Clock> clock)
    : clock_(std::move(clock))
{
}

bool SystemInstagramStoriesHandOff::canOpenStories()
{
    // No application on this computer answers the scheme.
    return false;
}

std::optional<QUrl> SystemInstagramStoriesHandOff::storiesURL() const { return storiesURLFor(applicationIdentifier); }

void SystemInstagramStoriesHandOff::pasteBackground(const QByteArray& data, const QString& key, runtime::Clock::Duration expiry)
{
    auto* item = new QMimeData;
    item->setData(key, data);
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setMimeData(item);
    // A later hand-off starts the time again; the clipboard is cleared only while it
    // still holds this item (the clipboard owns it, so a replaced item is gone).
    if (expiry_)
        expiry_->cancel();
    expiry_ = clock_->schedule(clock_->now() + expiry, [ours = QPointer<QMimeData>(item)] {
        // The clock may fire on its own thread; the clipboard is the main thread's.
        QMetaObject::invokeMethod(
            QGuiApplication::instance(),
            [ours] {
                QClipboard* clipboard = QGuiApplication::clipboard();
                if (ours && clipboard->mimeData() == ours.data())
                    clipboard->clear();
            },
            Qt::QueuedConnection);
    });
}

runtime::Task<bool> SystemInstagramStoriesHandOff::open(QUrl url) { co_return QDesktopServices::openUrl(url); }

} // namespace Pellora
