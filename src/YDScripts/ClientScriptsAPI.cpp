/*
 * Forwards each scripts call to a service client and turns the contract value it returns into the
 * scripts model's type. The conversion goes through JSON in modelOf, the one place where a
 * mismatch between the two becomes a failure. The methods differ in what they take from a Script,
 * just its id, and in the order in which the client wants its arguments.
 */
#include "YDScripts/ClientScriptsAPI.h"

#include "RUZadedaDUR/APIFailure.h"

namespace YDScripts {

namespace {

// The client's answer, a contract value, read as the model's value through its JSON.
template <typename Model, typename Answer>
Model modelOf(const Answer& answer)
{
    // Both directions can fail, the encoding of the answer and the decoding into Model, and
    // callers see the same failure for either. The client's call is awaited before this function
    // is entered, so its own errors never reach these handlers.
    try {
        return SchemaCoding::decode<Model>(SchemaCoding::encode(answer));
    } catch (const json::DecodingError&) {
        throw RUZadedaDUR::APIFailure::invalidResponse();
    } catch (const json::EncodingError&) {
        throw RUZadedaDUR::APIFailure::invalidResponse();
    }
}

} // namespace

// In the initialiser the inner name is the parameter and the outer one the member, so the pointer
// is moved into place.
ClientScriptsAPI::ClientScriptsAPI(std::shared_ptr<PelloraCore::ScriptsAPI> client)
    : client(std::move(client))
{
}

runtime::Task<ScriptsContext> ClientScriptsAPI::context()
{
    co_return modelOf<ScriptsContext>(co_await client->context());
}

runtime::Task<ProductContext> ClientScriptsAPI::saveProduct(ScriptFieldValues values, ScriptFieldOrigins origins,
                                                            std::map<QString, QString> excerpts, std::int64_t revision)
{
    co_return modelOf<ProductContext>(
        co_await client->saveProduct(std::move(values), std::move(origins), std::move(excerpts), revision));
}

runtime::Task<ScriptFill> ClientScriptsAPI::fill(QString brief)
{
    co_return modelOf<ScriptFill>(co_await client->fill(std::move(brief)));
}

runtime::Task<ScriptSet> ClientScriptsAPI::write(QUuid setId, ScriptCount count,
                                                 std::optional<std::vector<ScriptFrameworkPick>> frameworks)
{
    co_return modelOf<ScriptSet>(co_await client->write(setId, count, std::move(frameworks)));
}

runtime::Task<Script> ClientScriptsAPI::rewrite(QUuid id, Script script, std::int64_t revision,
                                                std::optional<QStringList> change, std::optional<QString> instructions)
{
    // Only the id of the script is sent, with the revision beside it; the texts held in the
    // caller's copy do not travel.
    co_return modelOf<Script>(
        co_await client->rewrite(id, script.id, revision, std::move(change), std::move(instructions)));
}

runtime::Task<Script> ClientScriptsAPI::remix(QUuid id, Script script, std::int64_t revision,
                                              std::optional<QStringList> change, std::vector<QUuid> sourceIds,
                                              std::optional<QString> instructions)
{
    // The client takes the source ids before the change list, the other way round from this
    // method's own parameters.
    co_return modelOf<Script>(co_await client->remix(id, script.id, revision, std::move(sourceIds), std::move(change),
                                                     std::move(instructions)));
}

runtime::Task<Script> ClientScriptsAPI::edit(Script script, std::int64_t revision, std::vector<ScriptPartEdit> parts)
{
    co_return modelOf<Script>(co_await client->edit(script.id, revision, std::move(parts)));
}

runtime::Task<Script> ClientScriptsAPI::use(Script script, std::int64_t revision)
{
    co_return modelOf<Script>(co_await client->use(script.id, revision));
}

runtime::Task<ScriptSet> ClientScriptsAPI::set(QUuid id)
{
    co_return modelOf<ScriptSet>(co_await client->set(id));
}

runtime::Task<ScriptSetPage> ClientScriptsAPI::sets(std::optional<QString> before)
{
    co_return modelOf<ScriptSetPage>(co_await client->sets(std::move(before)));
}

} // namespace YDScripts
