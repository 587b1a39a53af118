#pragma once
// The scripts models' ScriptsAPI over the service client of one video
// (`PelloraCore::ScriptsAPI`, in the application `PelloraCore::LiveScriptsAPI`): each
// call goes to the client once, and each answer, a value of the service's contract, is
// written as JSON and read back as the scripts model's value, so the model's keys and
// texts are the service's. An answer the model cannot read (an id that is not a UUID, a
// date the service date reader refuses, a kind outside its table, ...) fails with
// APIFailure::invalidResponse; the client's own failures pass unchanged. Ids go out as
// the client writes them (lower case).
//
//   auto api = std::make_shared<ClientScriptsAPI>(std::make_shared<PelloraCore::LiveScriptsAPI>(client, videoId));
//   const ScriptsContext context = co_await api->context();
//
// Main thread, as the client; keeps no state and retries nothing.

#include "PelloraCore/ScriptsAPI.h"
#include "YDScripts/ScriptsAPI.h"

#include <memory>

namespace YDScripts {

class ClientScriptsAPI final : public ScriptsAPI {
public:
    explicit ClientScriptsAPI(std::shared_ptr<PelloraCore::ScriptsAPI> client);

    runtime::Task<ScriptsContext> context() override;
    runtime::Task<ProductContext> saveProduct(ScriptFieldValues values, ScriptFieldOrigins origins,
                                              std::map<QString, QString> excerpts, std::int64_t revision) override;
    runtime::Task<ScriptFill> fill(QString brief) override;
    runtime::Task<ScriptSet> write(QUuid setId, ScriptCount count,
                                   std::optional<std::vector<ScriptFrameworkPick>> frameworks) override;
    runtime::Task<Script> rewrite(QUuid id, Script script, std::int64_t revision, std::optional<QStringList> change,
                                  std::optional<QString> instructions) override;
    runtime::Task<Script> remix(QUuid id, Script script, std::int64_t revision, std::optional<QStringList> change,
                                std::vector<QUuid> sourceIds, std::optional<QString> instructions) override;
    runtime::Task<Script> edit(Script script, std::int64_t revision, std::vector<ScriptPartEdit> parts) override;
    runtime::Task<Script> use(Script script, std::int64_t revision) override;
    runtime::Task<ScriptSet> set(QUuid id) override;
    runtime::Task<ScriptSetPage> sets(std::optional<QString> before) override;

    const std::shared_ptr<PelloraCore::ScriptsAPI> client;
};

} // namespace YDScripts
