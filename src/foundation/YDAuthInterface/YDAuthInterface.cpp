#include "foundation/YDAuthInterface/YDAuthInterface.h"

namespace YDAuthInterface {

namespace {

// Takes the authorization by value: the coroutine may outlive the caller's copy.
runtime::Task<QString> accessTokenOf(AuthSessionAuthorization authorization)
{
    co_await runtime::resumeOnMain();
    runtime::checkCancellation();
    authorization.validate();
    QString token = co_await authorization.resolve();
    runtime::checkCancellation();
    authorization.validate();
    co_return token;
}

} // namespace

const char* AuthSessionError::what() const noexcept
{
    return code_ == Code::sessionUnavailable ? "AuthSessionError.sessionUnavailable" : "AuthSessionError.accountChanged";
}

runtime::Task<QString> AuthSessionAuthorization::accessToken() const
{
    return accessTokenOf(*this);
}

} // namespace YDAuthInterface
