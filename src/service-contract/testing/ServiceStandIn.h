#pragma once
// The service as tests meet it: a real HTTP server on 127.0.0.1 that answers the
// contract's operations, addressed by operationId (method and path come from the
// operation list), and records what it was sent. Endpoint tests add their answers with
// `answer`; error answers carry the service's error envelope.

#include "platform/http/testing/LoopbackServer.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QUrl>

namespace PelloraAPIContract::Testing {

using http::testing::CannedAnswer;
using http::testing::RecordedRequest;

class ServiceStandIn {
public:
    ServiceStandIn();
    // Listening on `port` (0: any free one).
    explicit ServiceStandIn(int port);

    // The origin a client is made over: plain http on loopback, which only a session in
    // the loopback test configuration may use.
    QUrl origin() const { return server_.origin(); }
    http::testing::LoopbackServer& server() { return server_; }

    // Answers the operation so until told otherwise.
    void answer(std::string_view operationID, CannedAnswer answer);
    void answerWith(std::string_view operationID, http::testing::LoopbackServer::Responder responder);
    // An error answer with the envelope {"error":{"code":...,"resetsAt":...}}.
    void answerError(std::string_view operationID, int status, const std::string& code,
                     std::optional<std::string> resetsAt = std::nullopt,
                     std::vector<std::pair<std::string, std::string>> headers = {});
    void stall(std::string_view operationID);
    void dropMidAnswer(std::string_view operationID, std::size_t declaredLength, std::size_t sentBytes);
    // The operation's next `times` requests get `answer` instead of their own, as from a
    // service that fails a moment; the usual answers (set before or after) come back then.
    void failNext(std::string_view operationID, CannedAnswer answer, int times = 1);
    // The service is well again: the operation's failures still to come are forgotten.
    void stopFailing(std::string_view operationID);
    // Every later request that carries `token` as its bearer token is answered 404
    // "account_not_found", as the service answers a session whose account it deleted.
    void goneWithToken(const std::string& token);
    // From now on a request whose bearer token the service did not issue (issuedToken) is
    // answered 401 "unauthorized", as a service that starts anew knows no earlier session.
    void knowOnlyIssuedTokens();
    void issuedToken(const std::string& token);

    // What the operation was sent, in order.
    std::vector<RecordedRequest> requests(std::string_view operationID) const;
    std::vector<RecordedRequest> requests() const { return server_.requests(); }

    static std::string errorEnvelope(const std::string& code, std::optional<std::string> resetsAt = std::nullopt);

private:
    struct Faults;

    http::testing::LoopbackServer server_;
    std::shared_ptr<Faults> faults_;
};

} // namespace PelloraAPIContract::Testing
