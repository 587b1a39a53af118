#pragma once
// Tells the service that one session is over, given only its bearer token. Each call
// goes through a client of its own whose one middleware is a bearer middleware over
// that token, so no other session's token and no other middleware take part, and a 401
// is not sent again.
//
//   co_await ending->end(token);   // returns when the service answered 204
//
// Fails only with APIFailure; what becomes of the token is the caller's decision (by the
// failure's verdict). Logs nothing and retries nothing.

#include "platform/apiclient/UniversalClient.h"
#include "platform/runtime/Task.h"

#include <memory>

#include <QString>
#include <QUrl>

namespace PelloraCore {

class SessionEnding {
public:
    virtual ~SessionEnding() = default;
    virtual runtime::Task<void> end(QString token) = 0;
};

class LiveSessionEnding final : public SessionEnding {
public:
    LiveSessionEnding(QUrl serverURL, std::shared_ptr<apiclient::ClientTransport> transport);

    runtime::Task<void> end(QString token) override;

    const QUrl serverURL;
    const std::shared_ptr<apiclient::ClientTransport> transport;
};

} // namespace PelloraCore
