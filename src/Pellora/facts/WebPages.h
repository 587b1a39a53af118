#pragma once
// The product's web pages: "https://" + the build's web domain + a path. A domain on
// loopback ("127.0.0.1:4567", what a stand-in service names as its own) gives plain http
// pages there instead. No domain, or one that is not a host with an optional port, gives
// an invalid URL, which every opener treats as no page to open.
//
//   webPageURL(services->webDomain, QStringLiteral("/terms/"));   // https://tovo.ai/terms/
//   webPageURL(QStringLiteral("127.0.0.1:4567"), "/r/SAM");       // http://127.0.0.1:4567/r/SAM
//
// The addresses are pure functions, for any thread.

#include <QString>
#include <QUrl>

namespace ui {
class ViewController;
}

namespace Pellora {

QUrl webPageURL(const QString& webDomain, const QString& path);

// The web domain a stand-in service on loopback serves its pages under: its host and
// port; empty for an origin that is not on loopback.
QString standInWebDomain(const QUrl& origin);

// Tells the user, over `from`, that this copy names no web site, so the page asked for
// has no address; its OK button is "prompt.ok". Main thread; nothing without `from`.
void showNoWebPage(ui::ViewController* from);

} // namespace Pellora
