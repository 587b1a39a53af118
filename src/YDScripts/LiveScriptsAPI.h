#pragma once
// The script writer's ScriptsAPI over the API client, bound to one video's project id
// (sent unchanged by context, saveProduct, write and sets). Request bodies are the
// contract's, filled from the arguments (card values as their JSON forms in the body's
// free JSON); UUIDs go out in lower case.
//
// Each answer is checked whole before anything of it is used: a text past its limit
// (PelloraCore/answers/AnswerTexts.h; a stored card's values by their fields) and what the model
// needs beyond the contract's plain text (PelloraCore/answers/ScriptAnswers.h: version ids are
// UUIDs, dates read, card values have a card shape) fail with invalidResponse. The
// answer, a value of the service's contract, is then read as the scripts model's value
// (SchemaCoding::readFrom: each model value reads the contract's record of its name, so
// the model's keys and texts are the service's); an answer the model still cannot read
// (an id that is no UUID, ...) fails with invalidResponse too. One request per call,
// nothing retried, nothing logged but a refused text's place.
//
//   std::shared_ptr<ScriptsAPI> api = std::make_shared<LiveScriptsAPI>(client, videoId);
//   const ScriptsContext context = co_await api->context();
//
// Main thread; keeps no state.

#include "YDScripts/ScriptsAPI.h"
#include "service-contract/PelloraAPIContract/ScriptEndpointsAPI.h"

#include <memory>

namespace YDScripts {

class LiveScriptsAPI final : public ScriptsAPI {
public:
    LiveScriptsAPI(std::shared_ptr<PelloraAPIContract::ScriptEndpointsAPI> client, QString projectId);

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

    const std::shared_ptr<PelloraAPIContract::ScriptEndpointsAPI> client;
    const QString projectId;
};

} // namespace YDScripts
