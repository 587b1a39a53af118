/*
 * Builds page addresses from a domain and a path, derives such a domain from a loopback origin,
 * and shows a note when there is no address. An empty result, URL or string, stands for "no page"
 * throughout.
 */
#include "Pellora/facts/WebPages.h"

#include "platform/ui/ViewController.h"
#include "platform/ui/containers/AlertController.h"

#include <QCoreApplication>
#include <QHostAddress>

namespace Pellora {

namespace {

bool isLoopbackHost(const QString& host)
{
    // A host name does not parse as an address and gives a null QHostAddress, so "localhost" needs
    // its own comparison.
    const QHostAddress address(host);
    return host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0 || (!address.isNull() && address.isLoopback());
}

} // namespace

QUrl webPageURL(const QString& webDomain, const QString& path)
{
    // Rejected before parsing, because '@' would introduce user info and '/' would start a path
    // inside what must be host and port only.
    if (webDomain.isEmpty() || webDomain.contains(u'@') || webDomain.contains(u'/'))
        return {};
    QUrl page;
    page.setAuthority(webDomain, QUrl::StrictMode);
    if (!page.isValid() || page.host().isEmpty() || !page.userInfo().isEmpty())
        return {};
    page.setScheme(isLoopbackHost(page.host()) ? QStringLiteral("http") : QStringLiteral("https"));
    // With a host set, a path lacking its leading slash makes the URL invalid, and the last check
    // then returns an empty one.
    page.setPath(path, QUrl::StrictMode);
    return page.isValid() ? page : QUrl();
}

void showNoWebPage(ui::ViewController* from)
{
    if (!from)
        return;
    const auto words = [](const char* text) { return QCoreApplication::translate("WebPages", text); };
    auto* note = new ui::AlertController(words("No page here"),
                                         words("This copy of Tovo AI names no web site, so there is no page to open."));
    auto ok = std::make_shared<ui::AlertAction>(words("OK"), ui::AlertAction::Style::cancel, [](ui::AlertAction&) {});
    ok->setAccessibilityIdentifier(QStringLiteral("prompt.ok"));
    note->addAction(ok);
    from->present(note, true);
}

QString standInWebDomain(const QUrl& origin)
{
    if (!origin.isValid() || !isLoopbackHost(origin.host()))
        return {};
    return origin.port() > 0 ? origin.host() + u':' + QString::number(origin.port()) : origin.host();
}

} // namespace Pellora
