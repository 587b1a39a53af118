#pragma once
// The link to the page where the user updates the application: TestFlight for a
// TestFlight build, otherwise the App Store product page of the configured identifier.
// Built only: this application updates through its updater and never opens the link.
// There is no store receipt on this platform, so no build counts as TestFlight.
//
//   std::optional<QUrl> link = AppUpdatePage::url(settings.appStoreIdentifier);
//
// Stateless; any thread.

#include <QString>
#include <QUrl>

#include <optional>

namespace YDAutoEdits::AppUpdatePage {

std::optional<QUrl> url(const std::optional<QString>& appStoreIdentifier);
// "itms-beta://" for TestFlight; "itms-apps://apps.apple.com/app/id<identifier>"
// otherwise; none without an identifier or when the link is not valid.
std::optional<QUrl> urlForBuild(const std::optional<QString>& appStoreIdentifier, bool isTestFlight);
// The receipt's last path component is exactly "sandboxReceipt".
bool isTestFlight(const std::optional<QUrl>& receiptLocation);

} // namespace YDAutoEdits::AppUpdatePage
