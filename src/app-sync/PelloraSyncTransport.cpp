#include "app-sync/PelloraSyncTransport.h"

#include "platform/apiclient/UniversalClient.h"
#include "platform/runtime/Executor.h"
#include "platform/net/URLError.h"
#include "platform/runtime/Logger.h"
#include "service-contract/PelloraAPIContract/OperationGroups.h"

#include <QSet>

namespace AppSync {

namespace Schemas = PelloraAPIContract::Components::Schemas;
using YDSync::SyncTransportError;

namespace {

// The domains whose change records carry their values beside "domain" and "op".
const QSet<QString>& flatChangeDomains()
{
    static const QSet<QString> domains{QStringLiteral("edit_project"), QStringLiteral("edit_copy")};
    return domains;
}

// Lifts a flat domain's "fields" into the change; the change's own members win.
json::Value flattenedChange(const json::Value& change)
{
    if (change.kind() != json::Value::Kind::object)
        return change;
    const json::Value* domain = change.member(QStringLiteral("domain"));
    if (!domain || domain->kind() != json::Value::Kind::string || !flatChangeDomains().contains(domain->stringValue()))
        return change;
    json::Value flat = change;
    const json::Value* found = change.member(QStringLiteral("fields"));
    if (!found)
        return flat;
    const json::Value fields = *found;
    flat.remove(QStringLiteral("fields"));
    if (fields.kind() != json::Value::Kind::object)
        return flat;
    for (const auto& [key, value] : fields.objectValue())
        if (!flat.member(key))
            flat.set(key, value);
    return flat;
}

std::int64_t syncBodyLimit()
{
    return PelloraAPIContract::OperationGroups::largeBodies().value(QStringLiteral("sync"));
}

std::exception_ptr statusError(int status, const std::optional<QString>& code)
{
    return std::make_exception_ptr(SyncTransportError(status, code));
}

const runtime::Logger& transportLog()
{
    static const runtime::Logger log(QStringLiteral("com.yarrowdune.vovuzu"), QStringLiteral("sync"));
    return log;
}

// A success status whose body did not read: the pass counts it refused, so the log says
// what was wrong with the answer.
void logUnreadableAnswer(const std::exception_ptr& failure)
{
    QString why = QStringLiteral("unknown error");
    try {
        std::rethrow_exception(failure);
    } catch (const apiclient::ClientError& clientError) {
        if (!clientError.response() || clientError.response()->status < 200 || clientError.response()->status > 299)
            return;
        try {
            if (clientError.underlyingError())
                std::rethrow_exception(clientError.underlyingError());
        } catch (const std::exception& underlying) {
            why = QString::fromUtf8(underlying.what());
        } catch (...) {
        }
    } catch (...) {
        return;
    }
    transportLog().error("The service's sync answer couldn't be read: {}", runtime::pub(why));
}

} // namespace

PelloraSyncTransport::PelloraSyncTransport(std::shared_ptr<PelloraAPIContract::SyncAPI> client,
                                           std::shared_ptr<PelloraSyncAnswers> answers)
    : client(std::move(client))
    , answers(std::move(answers))
{
}

Schemas::SyncRequest PelloraSyncTransport::body(const YDSync::SyncRequest& request)
{
    std::optional<Schemas::SyncRequest> converted;
    try {
        YDSync::SyncJSON value = YDSync::SyncJSON::init(request);
        const json::Value* changes = value.member(QStringLiteral("changes"));
        if (value.kind() != json::Value::Kind::object || !changes || changes->kind() != json::Value::Kind::array)
            throw SyncTransportError(SyncTransportError::Code::invalid);
        json::Value::Array rewritten;
        rewritten.reserve(changes->arrayValue().size());
        for (const auto& change : changes->arrayValue())
            rewritten.push_back(flattenedChange(change));
        value.set(QStringLiteral("changes"), json::Value::array(std::move(rewritten)));
        converted = value.decode<Schemas::SyncRequest>();
    } catch (const std::exception&) {
        throw SyncTransportError(SyncTransportError::Code::invalid);
    }
    // Measured with the writer the client sends with: a body over the operation's limit
    // would be refused by the client on every try.
    if (SchemaCoding::encodeBody(*converted).size() > syncBodyLimit())
        throw SyncTransportError(SyncTransportError::Code::invalid);
    return std::move(*converted);
}

runtime::Task<YDSync::SyncResponse> PelloraSyncTransport::send(YDSync::SyncRequest request)
{
    PelloraAPIContract::Operations::Sync::Input input;
    input.body.value = body(request);

    std::optional<PelloraAPIContract::Operations::Sync::Output> output;
    std::exception_ptr failure;
    try {
        output = co_await client->sync(std::move(input));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        logUnreadableAnswer(failure);
        std::rethrow_exception(mapError(failure));
    }

    using Output = PelloraAPIContract::Operations::Sync::Output;
    if (output->is<Output::Forbidden>())
        std::rethrow_exception(statusError(403, output->forbidden().body.value.error.code));
    if (output->is<Output::Conflict>())
        std::rethrow_exception(statusError(409, output->conflict().body.value.error.code));
    if (output->is<Output::TooManyRequests>())
        throw SyncTransportError(SyncTransportError::Code::unavailable);
    if (output->is<Output::DefaultCase>()) {
        const auto& answer = output->default_();
        std::rethrow_exception(statusError(answer.statusCode, answer.payload.body.value.error.code));
    }

    // A page of thousands of rows takes a while to turn into the engine's record: a
    // worker does it, and the engine's task goes on on its own executor afterwards.
    co_await runtime::resumeOn(runtime::threadPoolExecutor());
    const Schemas::SyncResponse& answer = output->ok().body.value;
    std::optional<YDSync::SyncResponse> response;
    try {
        // The typed answer as a JSON tree, read as the engine's record: nothing is written
        // out as text and parsed again.
        response = YDSync::fromJsonValue<YDSync::SyncResponse>(SchemaCoding::encode(answer));
    } catch (const std::exception& error) {
        transportLog().error("The service's sync answer couldn't be read: {}", runtime::pub(QString::fromUtf8(error.what())));
        throw SyncTransportError(SyncTransportError::Code::refused);
    }
    std::vector<QUuid> replacedNewer;
    for (const auto& acknowledgement : answer.accepted)
        if (acknowledgement.replacedNewer.value_or(false))
            if (const auto id = YDSync::parseMutationID(acknowledgement.mutationId.toStdString()))
                replacedNewer.push_back(*id);
    answers->recordReplacedNewer(replacedNewer);
    co_return std::move(*response);
}

std::exception_ptr PelloraSyncTransport::mapError(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const runtime::CancellationError&) {
        return error;
    } catch (const apiclient::ClientError& clientError) {
        if (clientError.response() && clientError.response()->status > 299)
            return statusError(clientError.response()->status, std::nullopt);
        if (clientError.underlyingError())
            return mapError(clientError.underlyingError());
        return std::make_exception_ptr(SyncTransportError(SyncTransportError::Code::refused));
    } catch (const net::URLError& urlError) {
        if (urlError.urlCode() == net::URLError::Code::cancelled)
            return std::make_exception_ptr(runtime::CancellationError());
        return std::make_exception_ptr(SyncTransportError(urlError));
    } catch (...) {
        return std::make_exception_ptr(SyncTransportError(SyncTransportError::Code::refused));
    }
}

} // namespace AppSync
