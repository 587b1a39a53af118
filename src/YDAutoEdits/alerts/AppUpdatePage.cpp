#include "YDAutoEdits/alerts/AppUpdatePage.h"

namespace YDAutoEdits::AppUpdatePage {

std::optional<QUrl> url(const std::optional<QString>& appStoreIdentifier)
{
    // No store receipt exists here.
    return urlForBuild(appStoreIdentifier, isTestFlight(std::nullopt));
}

std::optional<QUrl> urlForBuild(const std::optional<QString>& appStoreIdentifier, bool isTestFlight)
{
    if (isTestFlight)
        return QUrl(QStringLiteral("itms-beta://"));
    if (!appStoreIdentifier)
        return std::nullopt;
    const QUrl link(QStringLiteral("itms-apps://apps.apple.com/app/id") + *appStoreIdentifier, QUrl::StrictMode);
    if (!link.isValid() || link.host() != QStringLiteral("apps.apple.com"))
        return std::nullopt;
    return link;
}

bool isTestFlight(const std::optional<QUrl>& receiptLocation)
{
    return receiptLocation && receiptLocation->fileName() == QStringLiteral("sandboxReceipt");
}

} // namespace YDAutoEdits::AppUpdatePage
