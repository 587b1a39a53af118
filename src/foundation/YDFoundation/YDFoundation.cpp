/*
 * Sorts errors and URLs into yes or no answers. The exception_ptr overload unwraps its error by
 * rethrowing it and passes it to the reference overload, which decides by domain string and code.
 */
#include "foundation/YDFoundation/YDFoundation.h"

#include "platform/net/URLError.h"

namespace YDFoundation {

bool isTransientNetworkFailure(const std::exception& error)
{
    // The pointer form of dynamic_cast gives null for an unrelated error instead of throwing, so a
    // std::runtime_error ends in false.
    const auto* domainError = dynamic_cast<const net::DomainError*>(&error);
    if (domainError == nullptr || domainError->domain() != net::URLError::domainName)
        return false;
    using Code = net::URLError::Code;
    switch (static_cast<Code>(domainError->code())) {
    case Code::notConnectedToInternet:
    case Code::networkConnectionLost:
    case Code::timedOut:
    case Code::cancelled:
        return true;
    default:
        return false;
    }
}

bool isTransientNetworkFailure(const std::exception_ptr& error)
{
    // Rethrowing a null exception_ptr is undefined behaviour, so null is answered first.
    if (!error)
        return false;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& caught) {
        return isTransientNetworkFailure(caught);
    } catch (...) {
        // Thrown values outside the std::exception hierarchy, such as an int, end here.
        return false;
    }
}

bool isWebURL(const QUrl& url)
{
    // A URL without a scheme gives an empty string, which matches neither name.
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

} // namespace YDFoundation
