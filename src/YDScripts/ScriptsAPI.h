#pragma once
// The service's script operations for one video, as the scripts models use them: the
// scripts context, saving and filling the product card, writing a set of one to three
// scripts, rewriting, remixing, editing and using a script, one set and pages of sets.
// Every answer is a value of the scripts model.
//
//   std::shared_ptr<ScriptsAPI> api = std::make_shared<LiveScriptsAPI>(client, videoId);
//   const auto set = co_await api->write(QUuid::createUuid(), ScriptCount::three, std::nullopt);
//
// Called on the main thread; calls may overlap. Every call fails with
// RUZadedaDUR::APIFailure only: a refusal is `server` with the status, the service's code
// and reset time; a conflict (409) carries "product_changed" for the product's save and
// "script_changed", "framework_changed" or "id_taken" for the write, rewrite, remix,
// edit and use. Nothing is retried here.

#include "YDScripts/model/ProductContext.h"
#include "YDScripts/model/Script.h"
#include "YDScripts/model/ScriptSet.h"
#include "YDScripts/model/ScriptsContext.h"
#include "platform/runtime/Task.h"

#include <QString>
#include <QStringList>
#include <QUuid>

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace YDScripts {

class ScriptsAPI {
public:
    virtual ~ScriptsAPI() = default;

    virtual runtime::Task<ScriptsContext> context() = 0;
    // `excerpts`: the brief passages filled values came from (sent for filled origins
    // only, each cut to 200 characters); `revision`: the product revision the edit
    // started from (0 without a product).
    virtual runtime::Task<ProductContext> saveProduct(ScriptFieldValues values, ScriptFieldOrigins origins,
                                                      std::map<QString, QString> excerpts, std::int64_t revision) = 0;
    // The brief as pasted.
    virtual runtime::Task<ScriptFill> fill(QString brief) = 0;
    // `setId` chosen by the client; no `frameworks` (not an empty list) lets the service
    // choose them.
    virtual runtime::Task<ScriptSet> write(QUuid setId, ScriptCount count,
                                           std::optional<std::vector<ScriptFrameworkPick>> frameworks) = 0;
    // `id`: the new script's, chosen by the client; `change`: the line ids to rewrite,
    // none for the whole script; `instructions`: none when there are none.
    virtual runtime::Task<Script> rewrite(QUuid id, Script script, std::int64_t revision,
                                          std::optional<QStringList> change, std::optional<QString> instructions) = 0;
    // As `rewrite`, mixing in the scripts of `sourceIds`.
    virtual runtime::Task<Script> remix(QUuid id, Script script, std::int64_t revision, std::optional<QStringList> change,
                                        std::vector<QUuid> sourceIds, std::optional<QString> instructions) = 0;
    // The changed lines only; answers the edited script (same id).
    virtual runtime::Task<Script> edit(Script script, std::int64_t revision, std::vector<ScriptPartEdit> parts) = 0;
    // Records the use; answers the used script (same id).
    virtual runtime::Task<Script> use(Script script, std::int64_t revision) = 0;
    virtual runtime::Task<ScriptSet> set(QUuid id) = 0;
    // `before`: the previous page's `next`; none for the first page.
    virtual runtime::Task<ScriptSetPage> sets(std::optional<QString> before) = 0;
};

} // namespace YDScripts
