// Feeds arbitrary bytes to the sync transport's two readings: the first byte picks one,
// the rest is its input. As an answer, the bytes are read as the contract's sync answer
// and that as the engine's records, member by member; as a request, they are read as
// the engine's request and that as the operation's body, change by change. Each reading
// must give what its JSON form reads as (the answer's JSON read as the engine's records;
// the request's JSON, its flat domains' fields lifted, read as the body), or fail where
// that fails. Anything else (a difference, a crash, a sanitizer report, another
// exception) is a finding.

#include "YDSync/SyncTransportError.h"
#include "app-sync/PelloraSyncTransport.h"
#include "platform/json/Json.h"
#include "service-contract/PelloraAPIContract/SyncSchemas.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

namespace Schemas = PelloraAPIContract::Components::Schemas;

[[noreturn]] void finding(const char* what)
{
    std::fprintf(stderr, "sync transport: %s\n", what);
    std::abort();
}

void readAnswer(const QByteArray& bytes)
{
    std::optional<Schemas::SyncResponse> answer;
    try {
        answer = SchemaCoding::decodeBody<Schemas::SyncResponse>(bytes);
    } catch (const json::DecodingError&) {
        return;
    }
    std::optional<YDSync::SyncResponse> direct;
    std::optional<YDSync::SyncResponse> throughJson;
    try {
        direct = AppSync::PelloraSyncTransport::engineAnswer(*answer);
    } catch (const json::DecodingError&) {
    }
    try {
        throughJson = YDSync::fromJsonValue<YDSync::SyncResponse>(SchemaCoding::encode(*answer));
    } catch (const json::DecodingError&) {
    }
    if (direct.has_value() != throughJson.has_value())
        finding("the answer read as the engine's records where its JSON did not, or the other way");
    if (direct && !(*direct == *throughJson))
        finding("the answer's records differ from what its JSON reads as");
    if (direct)
        for (std::size_t index = 0; index < direct->rows.size(); ++index)
            if (YDSync::encodeJSON(direct->rows[index]) != YDSync::encodeJSON(throughJson->rows[index]))
                finding("a row's fields are written differently from what its JSON reads as");
}

// The request's JSON with the flat domains' fields lifted into the change.
json::Json liftedJSON(const YDSync::SyncRequest& request)
{
    json::Json value = request.toJson();
    for (auto& change : value["changes"]) {
        const auto domain = change.value("domain", std::string());
        if ((domain != "edit_project" && domain != "edit_copy") || !change.contains("fields"))
            continue;
        const json::Json fields = change["fields"];
        change.erase("fields");
        if (!fields.is_object())
            continue;
        for (auto it = fields.begin(); it != fields.end(); ++it)
            if (!change.contains(it.key()))
                change[it.key()] = it.value();
    }
    return value;
}

void readRequest(const QByteArray& bytes)
{
    std::optional<YDSync::SyncRequest> request;
    try {
        request = YDSync::decodeJSON<YDSync::SyncRequest>(bytes);
    } catch (const json::DecodingError&) {
        return;
    }
    std::optional<Schemas::SyncRequest> direct;
    std::optional<Schemas::SyncRequest> throughJson;
    try {
        direct = AppSync::PelloraSyncTransport::body(*request);
    } catch (const YDSync::SyncTransportError&) {
    }
    try {
        throughJson = SchemaCoding::decode<Schemas::SyncRequest>(liftedJSON(*request));
    } catch (const std::exception&) {
    }
    if (direct.has_value() != throughJson.has_value())
        finding("the request read as the body where its JSON did not, or the other way");
    if (direct && SchemaCoding::encodeBody(*direct) != SchemaCoding::encodeBody(*throughJson))
        finding("the body differs from what the request's JSON reads as");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size - 1));
    if (data[0] % 2 == 0)
        readAnswer(bytes);
    else
        readRequest(bytes);
    return 0;
}
