#pragma once
// The step in front of the transport that proves who the caller is: it holds the body to
// its limit, adds "Authorization: Bearer <token>" to every operation that needs one, and
// after a 401 asks once for a fresh token and sends again only when that token differs.

#include "RUZadedaDUR/pipeline/RequestBodyLimits.h"
#include "platform/apiclient/UniversalClient.h"
#include "platform/runtime/Task.h"

#include <memory>

#include <QSet>
#include <QString>

namespace RUZadedaDUR {

// Where bearer tokens come from. Implementations may be called from any task.
class AccessTokenProviding {
public:
    virtual ~AccessTokenProviding() = default;
    // The token to send now; throws when there is none.
    virtual runtime::Task<QString> accessToken() = 0;
    // Called after a 401 to a request that carried a token: the token to try instead.
    virtual runtime::Task<QString> refreshedAccessToken() = 0;
};

class BearerMiddleware final : public apiclient::ClientMiddleware {
public:
    BearerMiddleware(std::shared_ptr<AccessTokenProviding> tokens, QSet<QString> unauthenticated,
                     RequestBodyLimits bodyLimits);

    runtime::Task<apiclient::Answer> intercept(apiclient::HTTPRequest request, std::optional<apiclient::HTTPBody> body,
                                               QUrl baseURL, QString operationID, apiclient::Next next) override;
    QString typeName() const override { return QStringLiteral("BearerMiddleware"); }

    const std::shared_ptr<AccessTokenProviding> tokens;
    const QSet<QString> unauthenticated;
    const RequestBodyLimits bodyLimits;
};

} // namespace RUZadedaDUR
