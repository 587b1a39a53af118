#include "service-contract/testing/ServiceStandIn.h"

#include "platform/json/Json.h"
#include "platform/runtime/ThreadSafety.h"
#include "service-contract/PelloraAPIContract/OperationList.h"

#include <deque>
#include <map>
#include <set>

#include <stdexcept>

namespace PelloraAPIContract::Testing {

namespace {

const OperationDescriptor& operation(std::string_view operationID)
{
    // An id the list lacks throws here, so a mistyped one fails the test at the call that used it.
    if (const auto* descriptor = operationDescriptor(operationID))
        return *descriptor;
    throw std::invalid_argument("the contract has no operation " + std::string(operationID));
}

std::string text(std::string_view view)
{
    return std::string(view);
}

} // namespace

struct ServiceStandIn::Faults {
    runtime::Mutex mutex;
    std::map<std::string, std::deque<CannedAnswer>> queued TOVO_GUARDED_BY(mutex);
    std::set<std::string> goneTokens TOVO_GUARDED_BY(mutex);
    // No method here turns this off again. Tokens are recorded in issuedTokens whether or not it
    // is set, so the order of the two calls does not matter.
    bool knowsOnlyIssued TOVO_GUARDED_BY(mutex) = false;
    std::set<std::string> issuedTokens TOVO_GUARDED_BY(mutex);

    bool isGone(const RecordedRequest& request)
    {
        const auto authorization = request.header("Authorization");
        runtime::MutexLock lock(mutex);
        return authorization && goneTokens.count(*authorization) > 0;
    }

    bool isUnknown(const RecordedRequest& request)
    {
        const auto authorization = request.header("Authorization");
        runtime::MutexLock lock(mutex);
        // The sets hold the whole header value, "Bearer " included. A request without the header,
        // or with another scheme, is not unknown and goes on to the later checks.
        return knowsOnlyIssued && authorization && authorization->rfind("Bearer ", 0) == 0 &&
               issuedTokens.count(*authorization) == 0;
    }

    std::optional<CannedAnswer> take(const std::string& operationID)
    {
        runtime::MutexLock lock(mutex);
        auto found = queued.find(operationID);
        // A queue that has been used up stays in the map as an empty deque, so a found key does
        // not yet mean there is a failure to take.
        if (found == queued.end() || found->second.empty())
            return std::nullopt;
        CannedAnswer answer = std::move(found->second.front());
        found->second.pop_front();
        return answer;
    }
};

ServiceStandIn::ServiceStandIn() : faults_(std::make_shared<Faults>()) {}

ServiceStandIn::ServiceStandIn(int port) : server_(0, port), faults_(std::make_shared<Faults>()) {}

void ServiceStandIn::answer(std::string_view operationID, CannedAnswer answer)
{
    // HEAD has answers of its own, apart from GET on the same path.
    answerWith(operationID, [answer = std::move(answer)](const RecordedRequest&) { return answer; });
}

void ServiceStandIn::answerWith(std::string_view operationID, http::testing::LoopbackServer::Responder responder)
{
    const auto& op = operation(operationID);
    // The wrapper holds its own reference to the faults instead of `this`. The token checks come
    // before take, so a request refused for its token uses up no queued failure.
    server_.answerWith(text(op.method), text(op.path),
                       [faults = faults_, id = text(operationID), responder = std::move(responder)](const RecordedRequest& request) {
                           if (faults->isGone(request))
                               return CannedAnswer{.status = 404, .body = errorEnvelope("account_not_found")};
                           if (faults->isUnknown(request))
                               return CannedAnswer{.status = 401, .body = errorEnvelope("unauthorized")};
                           if (auto fault = faults->take(id))
                               return std::move(*fault);
                           // Each check has released the mutex by now, so a responder may itself
                           // call failNext or issuedToken without a deadlock.
                           return responder(request);
                       });
}

void ServiceStandIn::failNext(std::string_view operationID, CannedAnswer answer, int times)
{
    // Called for its throw alone: a failure queued under an unknown id would never be taken.
    operation(operationID);
    runtime::MutexLock lock(faults_->mutex);
    // Calls add up in order: two failures queued and then one more make three. Zero or a negative
    // count queues nothing.
    for (int n = 0; n < times; ++n)
        faults_->queued[text(operationID)].push_back(answer);
}

void ServiceStandIn::goneWithToken(const std::string& token)
{
    runtime::MutexLock lock(faults_->mutex);
    faults_->goneTokens.insert("Bearer " + token);
}

void ServiceStandIn::knowOnlyIssuedTokens()
{
    runtime::MutexLock lock(faults_->mutex);
    faults_->knowsOnlyIssued = true;
}

void ServiceStandIn::issuedToken(const std::string& token)
{
    runtime::MutexLock lock(faults_->mutex);
    faults_->issuedTokens.insert("Bearer " + token);
}

void ServiceStandIn::stopFailing(std::string_view operationID)
{
    runtime::MutexLock lock(faults_->mutex);
    faults_->queued.erase(text(operationID));
}

void ServiceStandIn::answerError(std::string_view operationID, int status, const std::string& code,
                                 std::optional<std::string> resetsAt,
                                 std::vector<std::pair<std::string, std::string>> headers)
{
    answer(operationID, CannedAnswer{.status = status, .body = errorEnvelope(code, std::move(resetsAt)),
                                     .headers = std::move(headers)});
}

void ServiceStandIn::stall(std::string_view operationID)
{
    const auto& op = operation(operationID);
    // This goes to the server directly, not through answerWith, so it sets up no token check and
    // takes nothing from the queue.
    server_.stall(text(op.method), text(op.path));
}

void ServiceStandIn::dropMidAnswer(std::string_view operationID, std::size_t declaredLength, std::size_t sentBytes)
{
    const auto& op = operation(operationID);
    server_.dropMidAnswer(text(op.method), text(op.path), declaredLength, sentBytes);
}

std::vector<RecordedRequest> ServiceStandIn::requests(std::string_view operationID) const
{
    const auto& op = operation(operationID);
    std::vector<RecordedRequest> found;
    // Both path and method must match, since GET and HEAD can share a path. An operation that was
    // not called gives an empty list.
    for (auto& request : server_.requests())
        if (request.path == op.path && request.method == op.method)
            found.push_back(std::move(request));
    return found;
}

std::string ServiceStandIn::errorEnvelope(const std::string& code, std::optional<std::string> resetsAt)
{
    json::Json error = json::Json::object();
    error["code"] = code;
    // Without a reset time the key is left out, not written as null:
    // {"error":{"code":"unauthorized"}}.
    if (resetsAt)
        error["resetsAt"] = *resetsAt;
    json::Json envelope = json::Json::object();
    envelope["error"] = std::move(error);
    return json::dump(envelope);
}

} // namespace PelloraAPIContract::Testing
