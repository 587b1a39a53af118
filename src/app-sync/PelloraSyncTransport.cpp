/*
 * Turns the engine's request into the contract's typed body, sends it through the API client and
 * turns the typed answer back into the engine's records. send() drives the exchange: body() and
 * changeObject() work on the way out, engineAnswer() and engineRow() on the way back, while
 * mapError() and statusError() shape the failures. Findings about the answer itself go to the
 * shared answers object before send() returns or throws. A request whose body cannot be written
 * fails before anything is sent or recorded.
 */
#include "app-sync/PelloraSyncTransport.h"

#include "platform/apiclient/UniversalClient.h"
#include "platform/runtime/Executor.h"
#include "platform/net/URLError.h"
#include "platform/runtime/Logger.h"
#include "service-contract/PelloraAPIContract/SyncSchemas.h"

#include <QSet>

namespace AppSync {

namespace Schemas = PelloraAPIContract::Components::Schemas;
using YDSync::SyncTransportError;

namespace {

// The domains whose change records carry their values beside "domain" and "op".
const QSet<QString>& flatChangeDomains()
{
    // Built on the first call; C++ guarantees a single initialisation even when several workers
    // arrive together.
    static const QSet<QString> domains{QStringLiteral("edit_project"), QStringLiteral("edit_copy")};
    return domains;
}

// The engine's change as the object the contract's change union reads: its own keys, in
// the wire's order, then its fields; a flat domain's fields stand beside its own keys
// (which win), without "fields".
json::Value changeObject(const YDSync::SyncChange& change)
{
    using V = json::Value;
    V::Object members{{QStringLiteral("domain"), V::string(change.domain)},
                      {QStringLiteral("id"), V::string(change.id)},
                      {QStringLiteral("mutationId"), V::string(YDSync::mutationIDText(change.mutationId))},
                      {QStringLiteral("op"), V::string(YDSync::toRaw(change.operation))}};
    // A change without a base version carries no such key at all, rather than a null.
    if (change.baseVersion)
        members.emplace_back(QStringLiteral("baseVersion"), V::integer(*change.baseVersion));
    V object = V::object(std::move(members));
    if (!change.fields)
        return object;
    // With fields {"name": "x"}, a "tag" change ends in "fields": {"name": "x"}, while an
    // "edit_copy" change gets "name": "x" directly beside its "op".
    if (!flatChangeDomains().contains(change.domain)) {
        object.set(QStringLiteral("fields"), *change.fields);
        return object;
    }
    // Flat fields that are not an object have no keys to lift, so the change goes on with its own
    // keys alone. A lifted key named "id" is skipped, because the object already has that member.
    if (change.fields->kind() == V::Kind::object)
        for (const auto& [key, value] : change.fields->objectValue())
            if (!object.member(key))
                object.set(key, value);
    return object;
}

// The fields of the row members that carry them (the first one, as the union writes
// them), as the engine's tree.
template <typename Slot>
void takeFields(std::optional<YDSync::SyncJSON>& fields, const Slot& member)
{
    // Decided at compile time for each slot type: a slot whose record has no `fields` compiles to
    // nothing instead of breaking the build.
    if constexpr (requires { member->fields; }) {
        if (member && !fields)
            fields = YDSync::SyncJSON::init(member->fields);
    }
}

YDSync::SyncRow engineRow(const Schemas::SyncRow& row)
{
    // Every row that reads at all reads as the header.
    if (!row.value20)
        throw json::DecodingError("a sync row without its domain, id, version and deletion");
    YDSync::SyncRow engine;
    engine.domain = row.value20->domain;
    engine.id = row.value20->id;
    engine.version = row.value20->version;
    engine.deleted = row.value20->deleted;
    // The comma fold visits the slots from left to right in the order coding() lists them, which
    // is what makes "the first one" well defined. When no filled slot has fields, engine.fields
    // stays unset.
    SchemaCoding::applyList([&](const auto&... slot) { (takeFields(engine.fields, row.*slot), ...); },
                            Schemas::SyncRow::coding().slots);
    return engine;
}

QString domainText(Schemas::SyncDomainWord domain)
{
    // The length is passed along, so the conversion does not depend on a terminating null
    // character.
    const auto raw = SchemaCoding::rawValue(domain);
    return QString::fromUtf8(raw.data(), static_cast<qsizetype>(raw.size()));
}

// One malformed id costs the whole answer: the exception leaves engineAnswer(), and send() reports
// the exchange as `refused`.
QUuid mutationID(const QString& text)
{
    const auto id = YDSync::parseMutationID(text.toStdString());
    if (!id)
        throw json::DecodingError("expected UUID in 8-4-4-4-12 hexadecimal form");
    return *id;
}


// Returns the error instead of throwing it, so that mapError() can hand it on as its result while
// send() rethrows it on the spot.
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
// what was wrong with the answer. True for such an answer.
bool logUnreadableAnswer(const std::exception_ptr& failure)
{
    // This text stays when the client error wraps nothing, or wraps something that is not a
    // std::exception.
    QString why = QStringLiteral("unknown error");
    try {
        std::rethrow_exception(failure);
    } catch (const apiclient::ClientError& clientError) {
        // Only statuses 200 to 299 count as an answer that came but did not read. A 503, or a
        // failure with no response at all, returns false without a log line.
        if (!clientError.response() || clientError.response()->status < 200 || clientError.response()->status > 299)
            return false;
        // An exception_ptr can only be examined by rethrowing it; the inner try keeps the wrapped
        // error from leaving this function.
        try {
            if (clientError.underlyingError())
                std::rethrow_exception(clientError.underlyingError());
        } catch (const std::exception& underlying) {
            why = QString::fromUtf8(underlying.what());
        } catch (...) {
        }
    } catch (...) {
        // Whatever is not a client error, a cancellation for instance, says nothing about an
        // answer's body.
        return false;
    }
    transportLog().error("The service's sync answer couldn't be read: {}", runtime::pub(why));
    return true;
}

} // namespace

PelloraSyncTransport::PelloraSyncTransport(std::shared_ptr<PelloraAPIContract::SyncAPI> client,
                                           std::shared_ptr<PelloraSyncAnswers> answers)
    : client(std::move(client))
    , answers(std::move(answers))
{
}

// Builds a fresh response and touches nothing shared, so an exception halfway through leaves no
// partial result behind. List order is kept throughout.
YDSync::SyncResponse PelloraSyncTransport::engineAnswer(const Schemas::SyncResponse& answer)
{
    YDSync::SyncResponse engine;
    engine.accepted.reserve(answer.accepted.size());
    for (const auto& acknowledgement : answer.accepted)
        engine.accepted.push_back({.domain = domainText(acknowledgement.domain),
                                   .id = acknowledgement.id,
                                   .mutationId = mutationID(acknowledgement.mutationId),
                                   .version = acknowledgement.version});
    engine.rejected.reserve(answer.rejected.size());
    for (const auto& rejection : answer.rejected)
        engine.rejected.push_back({.domain = domainText(rejection.domain),
                                   .id = rejection.id,
                                   .mutationId = mutationID(rejection.mutationId),
                                   .reason = rejection.reason,
                                   .row = rejection.row ? std::optional(engineRow(*rejection.row)) : std::nullopt});
    engine.rows.reserve(answer.rows.size());
    for (const auto& row : answer.rows)
        engine.rows.push_back(engineRow(row));
    engine.documents.reserve(answer.documents.size());
    for (const auto& document : answer.documents)
        engine.documents.push_back({.kind = document.kind, .key = document.key, .version = document.version});
    engine.cursor = answer.cursor;
    engine.hasMore = answer.hasMore;
    engine.feed = answer.feed;
    engine.domains = answer.domains;
    // These three may be missing from an answer and then read as no reset, floor 0 and sequence 0;
    // `newest` and `horizon` are passed on just as they came.
    engine.reset = answer.reset.value_or(false);
    engine.floor = answer.floor.value_or(0);
    engine.sequence = answer.sequence.value_or(0);
    engine.newest = answer.newest;
    engine.horizon = answer.horizon;
    return engine;
}

Schemas::SyncRequest PelloraSyncTransport::body(const YDSync::SyncRequest& request)
{
    Schemas::SyncRequest body;
    body.cursor = request.cursor;
    body.domains = request.domains;
    body.feed = request.feed;
    body.floor = request.floor;
    body.sequence = request.sequence;
    body.changes.reserve(request.changes.size());
    // The try spans the whole list: a single change that does not decode fails the entire body,
    // and the error does not tell which change it was.
    try {
        for (const auto& change : request.changes)
            body.changes.push_back(
                SchemaCoding::decodeTree<Schemas::SyncChange>(changeObject(change), json::Numbers::integers));
    } catch (const std::exception&) {
        throw SyncTransportError(SyncTransportError::Code::invalid);
    }
    return body;
}

runtime::Task<YDSync::SyncResponse> PelloraSyncTransport::send(YDSync::SyncRequest request)
{
    // Writing the body, reading the answer and turning it into the engine's records all
    // take a while for a large page: a worker does them, the connection's own work goes
    // to the main thread, and the engine's task goes on on its own executor afterwards.
    co_await runtime::resumeOn(runtime::threadPoolExecutor());
    PelloraAPIContract::Operations::Sync::Input input;
    input.body.value = body(request);

    // Held in an optional so that it can be filled inside the try, read after it, and emptied
    // before the coroutine ends.
    std::optional<PelloraAPIContract::Operations::Sync::Output> output;
    std::exception_ptr failure;
    try {
        output = co_await client->sync(std::move(input));
    } catch (...) {
        failure = std::current_exception();
    }
    // The mark is recorded before the throw, so it is in place when the engine sees the error. An
    // undecodable 200 answer records true; a cancellation or an HTTP 503 records false.
    if (failure) {
        answers->recordAnswerUnreadable(logUnreadableAnswer(failure));
        std::rethrow_exception(mapError(failure));
    }
    // Covers the typed error answers below too: a 403 or 409 that reached this point was readable.
    // The conversion further down records true if it fails.
    answers->recordAnswerUnreadable(false);

    using Output = PelloraAPIContract::Operations::Sync::Output;
    // Forbidden, conflict and the default case pass on both the status and the service's error
    // code. Too many requests becomes plain `unavailable`, without the code.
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

    // The cases tested above have all thrown by now, so ok() must stay below them. The reference
    // points into `output` and is valid only until the reset.
    const Schemas::SyncResponse& answer = output->ok().body.value;
    std::optional<YDSync::SyncResponse> response;
    try {
        response = engineAnswer(answer);
    } catch (const std::exception& error) {
        transportLog().error("The service's sync answer couldn't be read: {}", runtime::pub(QString::fromUtf8(error.what())));
        // Replaces the false recorded above: the body decoded as the contract's records, but one
        // of them did not read as the engine's.
        answers->recordAnswerUnreadable(true);
        throw SyncTransportError(SyncTransportError::Code::refused);
    }
    // A missing `replacedNewer` counts as false. The ids parse here because engineAnswer() has
    // already parsed the same texts and would have thrown on a bad one. The list is recorded even
    // when it is empty.
    std::vector<QUuid> replacedNewer;
    for (const auto& acknowledgement : answer.accepted)
        if (acknowledgement.replacedNewer.value_or(false))
            if (const auto id = YDSync::parseMutationID(acknowledgement.mutationId.toStdString()))
                replacedNewer.push_back(*id);
    answers->recordReplacedNewer(replacedNewer);
    // The contract's copy of the page goes here, on the worker, not where the engine goes on.
    output.reset();
    // From here on `answer` refers to a destroyed object; only the engine's own response may be
    // used.
    co_return std::move(*response);
}

std::exception_ptr PelloraSyncTransport::mapError(std::exception_ptr error)
{
    // Rethrowing lets the handlers sort the error by its type. The caller always gets a pointer
    // back, never an exception meant for it.
    try {
        std::rethrow_exception(error);
    } catch (const runtime::CancellationError&) {
        return error;
    } catch (const apiclient::ClientError& clientError) {
        // A client error with status 503 becomes a status error at once, without a service code.
        // One with status 200 goes on to the error it wraps, and a decoding error there ends as
        // `refused`. One without a response that wraps a cancelled URL error ends as a
        // cancellation.
        if (clientError.response() && clientError.response()->status > 299)
            return statusError(clientError.response()->status, std::nullopt);
        // Recurses through nested client errors until one has a status above 299, wraps nothing,
        // or wraps an error of another type.
        if (clientError.underlyingError())
            return mapError(clientError.underlyingError());
        return std::make_exception_ptr(SyncTransportError(SyncTransportError::Code::refused));
    } catch (const apiclient::TooManyBytesError&) {
        // The body is over the operation's limit: no try would send it.
        return std::make_exception_ptr(SyncTransportError(SyncTransportError::Code::invalid));
    } catch (const net::URLError& urlError) {
        // Cancellation in the network layer must look like a cancelled task, otherwise the engine
        // would take it for a failed exchange.
        if (urlError.urlCode() == net::URLError::Code::cancelled)
            return std::make_exception_ptr(runtime::CancellationError());
        return std::make_exception_ptr(SyncTransportError(urlError));
    } catch (...) {
        return std::make_exception_ptr(SyncTransportError(SyncTransportError::Code::refused));
    }
}

} // namespace AppSync
