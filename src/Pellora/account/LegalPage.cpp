#include "Pellora/account/LegalPage.h"

namespace Pellora {

QUrl legalPageURL(bool terms, const QString& webDomain)
{
    if (webDomain.isEmpty())
        return {};
    QUrl page;
    page.setScheme(QStringLiteral("https"));
    page.setHost(webDomain, QUrl::StrictMode);
    page.setPath(terms ? QStringLiteral("/terms/") : QStringLiteral("/privacy/"));
    if (!page.isValid() || page.host().isEmpty())
        return {};
    return page;
}

} // namespace Pellora
