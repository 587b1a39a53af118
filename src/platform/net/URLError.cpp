/*
 * Builds the errors so that their text is settled once, in the constructor, and what() later only
 * hands out a pointer to the stored UTF-8 bytes.
 */
#include "platform/net/URLError.h"

#include <utility>

namespace net {

namespace {

QString messageFor(const QString& domain, long code, const QString& description)
{
    if (!description.isEmpty())
        return description;
    return QStringLiteral("The operation couldn't be completed. (%1 error %2.)").arg(domain).arg(code);
}

} // namespace

// Members initialise in the order the class declares them, so description_ reads domain_, not the
// moved-from parameter, and what_ reads the finished description_.
DomainError::DomainError(QString domain, long code, QString description)
    : domain_(std::move(domain))
    , code_(code)
    , description_(messageFor(domain_, code, description))
    , what_(description_.toUtf8())
{
}

const char* DomainError::what() const noexcept
{
    return what_.constData();
}

URLError::URLError(Code code, QUrl failingURL, QString description)
    : URLError(static_cast<long>(code), std::move(failingURL), std::move(description))
{
}

URLError::URLError(long rawCode, QUrl failingURL, QString description)
    : DomainError(domainName.toString(), rawCode, std::move(description))
    , failingURL_(std::make_shared<const QUrl>(std::move(failingURL)))
{
}

} // namespace net
