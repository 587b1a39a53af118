#include "Pellora/earnings/EarningsQRCardContent.h"

#include "Pellora/facts/WebPages.h"
#include "Pellora/earnings/EarningsCodeViewModel.h"

namespace Pellora {

bool EarningsQRCardContent::isLinkCode(const QString& code)
{
    // The service's code is used as it is sent only in the claim's own form: anything else
    // (another alphabet, a path, 100 KB) makes no link.
    return !code.isEmpty() && EarningsCodeViewModel::normalized(code) == code;
}

QUrl EarningsQRCardContent::address(const QString& webDomain, const QString& code)
{
    return isLinkCode(code) ? webPageURL(webDomain, QStringLiteral("/r/") + code) : QUrl();
}

QString EarningsQRCardContent::linkText(const QString& webDomain) const
{
    const QUrl link = address(webDomain, code);
    return link.isValid() ? link.toString(QUrl::RemoveScheme).mid(2) : QString();
}

QString EarningsQRCardContent::linkAddress(const QString& webDomain) const
{
    const QUrl link = address(webDomain, code);
    return link.isValid() ? link.toString(QUrl::FullyEncoded) : QString();
}

} // namespace Pellora
