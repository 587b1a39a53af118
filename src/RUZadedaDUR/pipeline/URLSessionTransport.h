#pragma once
// The last step of every call to the service: the request goes out over the shared HTTP
// session to the service origin, its body held to the operation's limit, fresh (no
// cache), with an idle timeout and the operation's deadline (timed on the session's
// clock), and with redirects refused: a 3xx answer comes back as the answer. The answer
// is held to the operation's answer-size ceiling.

#include "RUZadedaDUR/pipeline/AnswerSizeLimits.h"
#include "RUZadedaDUR/pipeline/CallDeadlines.h"
#include "RUZadedaDUR/pipeline/RequestBodyLimits.h"
#include "platform/apiclient/UniversalClient.h"
#include "platform/http/NetworkSession.h"

#include <chrono>
#include <memory>

#include <QUrl>

namespace RUZadedaDUR {

class URLSessionTransport final : public apiclient::ClientTransport {
public:
    URLSessionTransport(std::shared_ptr<http::NetworkSession> session, RequestBodyLimits bodyLimits,
                        std::chrono::milliseconds idleTimeout = std::chrono::seconds(60),
                        AnswerSizeLimits answerLimits = AnswerSizeLimits::standard(),
                        CallDeadlines deadlines = CallDeadlines::standard());

    runtime::Task<apiclient::Answer> send(apiclient::HTTPRequest request, std::optional<apiclient::HTTPBody> body,
                                          QUrl baseURL, QString operationID) override;

    // The origin's path (one trailing "/" dropped) followed by the request's path and
    // query, byte for byte; throws APIFailure invalidResponse when none can be formed.
    static QUrl requestURL(const apiclient::HTTPRequest& request, const QUrl& baseURL);

    // The configuration every client of the service is made with: compact JSON, a new
    // multipart boundary each time, and every answer's lists held to AnswerListLimits.
    static const apiclient::Configuration& compact();

    const std::shared_ptr<http::NetworkSession> session;
    const RequestBodyLimits bodyLimits;
    const std::chrono::milliseconds idleTimeout;
    const AnswerSizeLimits answerLimits;
    const CallDeadlines deadlines;
};

} // namespace RUZadedaDUR
