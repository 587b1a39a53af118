#pragma once
// What the script writer of one video asks of the service: the scripts context, the
// product card (save, fill from a brief), writing a set of one to three scripts,
// rewriting, remixing, editing and using a script, one set and pages of sets. The
// answers are the service's script values, each checked as the scripts model reads it
// (ScriptAnswers.h: version ids are UUIDs, dates read, card values have a card shape).
//
//   std::shared_ptr<ScriptsAPI> scripts = std::make_shared<LiveScriptsAPI>(client, projectId);
//   const auto set = co_await scripts->write(QUuid::createUuid(), ScriptCount::three, std::nullopt);
//
// Called on the main thread; every call fails with APIFailure only; calls may overlap.
// A refusal's code is passed on as sent; conflicts carry "product_changed",
// "script_changed", "framework_changed" or "id_taken" and no reset time.

#include "platform/runtime/Task.h"
#include "service-contract/PelloraAPIContract/ScriptContextSchemas.h"
#include "service-contract/PelloraAPIContract/ScriptSchemas.h"

#include <cstdint>
#include <map>
#include <optional>
#include <variant>
#include <vector>

#include <QString>
#include <QStringList>
#include <QUuid>

namespace PelloraCore {

using ScriptsContext = PelloraAPIContract::Components::Schemas::ScriptsContext;
using ProductContext = PelloraAPIContract::Components::Schemas::ScriptProduct;
using ScriptFill = PelloraAPIContract::Components::Schemas::ScriptProductFill;
using ScriptSet = PelloraAPIContract::Components::Schemas::ScriptSet;
using Script = PelloraAPIContract::Components::Schemas::Script;
using ScriptSetPage = PelloraAPIContract::Components::Schemas::ScriptSetPage;

enum class ScriptCount { one, two, three };
enum class ScriptFillSource { brief, link };

// One answer of the product card: a bare string, an array of strings, a boolean or a
// number in JSON.
using ScriptFieldValue = std::variant<QString, QStringList, bool, double>;

// Where a card field's value came from.
struct ScriptFieldOrigin {
    enum class Kind { filled, empty, typed };
    Kind kind = Kind::empty;
    ScriptFillSource source = ScriptFillSource::brief; // for filled

    static ScriptFieldOrigin filled(ScriptFillSource source) { return {Kind::filled, source}; }
    static ScriptFieldOrigin empty() { return {Kind::empty, ScriptFillSource::brief}; }
    static ScriptFieldOrigin typed() { return {Kind::typed, ScriptFillSource::brief}; }
    friend bool operator==(const ScriptFieldOrigin&, const ScriptFieldOrigin&) = default;
};

// A framework the user picked, with the answers to its extra fields; written {"key", "extras"}.
struct ScriptFrameworkPick {
    QString key;
    std::optional<std::map<QString, ScriptFieldValue>> extras;
    friend bool operator==(const ScriptFrameworkPick&, const ScriptFrameworkPick&) = default;
};

// One edited line of a script.
struct ScriptPartEdit {
    QString id;
    QString say;
    std::optional<QString> overlay;
    friend bool operator==(const ScriptPartEdit&, const ScriptPartEdit&) = default;
};

class ScriptsAPI {
public:
    virtual ~ScriptsAPI() = default;

    virtual runtime::Task<ScriptsContext> context() = 0;
    // `excerpts` count only for fields filled from a source; each is cut to 200 characters.
    virtual runtime::Task<ProductContext> saveProduct(std::map<QString, ScriptFieldValue> values,
                                                      std::map<QString, ScriptFieldOrigin> origins,
                                                      std::map<QString, QString> excerpts, std::int64_t revision) = 0;
    virtual runtime::Task<ScriptFill> fill(QString brief) = 0;
    virtual runtime::Task<ScriptSet> write(QUuid setId, ScriptCount count,
                                           std::optional<std::vector<ScriptFrameworkPick>> frameworks) = 0;
    virtual runtime::Task<Script> rewrite(QUuid id, QUuid scriptId, std::int64_t revision,
                                          std::optional<QStringList> change, std::optional<QString> instructions) = 0;
    virtual runtime::Task<Script> remix(QUuid id, QUuid scriptId, std::int64_t revision, std::vector<QUuid> sourceIds,
                                        std::optional<QStringList> change, std::optional<QString> instructions) = 0;
    virtual runtime::Task<Script> edit(QUuid scriptId, std::int64_t revision, std::vector<ScriptPartEdit> parts) = 0;
    virtual runtime::Task<Script> use(QUuid scriptId, std::int64_t revision) = 0;
    virtual runtime::Task<ScriptSet> set(QUuid id) = 0;
    virtual runtime::Task<ScriptSetPage> sets(std::optional<QString> before) = 0;
};

} // namespace PelloraCore
