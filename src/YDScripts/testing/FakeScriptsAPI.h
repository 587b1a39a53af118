#pragma once
// A ScriptsAPI for tests: every call is recorded by name ("context", "saveProduct",
// "fill", "write", "rewrite", "remix", "edit", "use", "set", "sets") and goes to the
// inner API (a LiveScriptsAPI over the scripts stand-in, say), unless a fault is set
// for it: a failure thrown in its place (nothing sent), or an answer lost on its way
// back (the call is sent, then fails). Without an inner API, `context` answers
// `contextAnswer` and every other call fails with invalidResponse.
//
//   auto api = std::make_shared<FakeScriptsAPI>(std::make_shared<LiveScriptsAPI>(client, videoId));
//   api->fail("write", APIFailure::offline());           // the next write
//   api->loseAnswer("write", APIFailure::offline(), 1);  // the one after that arrives, unanswered
//   EXPECT_EQ(api->count("write"), 2);
//
// Main thread only; `inFlight` counts calls not answered yet.

#include "RUZadedaDUR/APIFailure.h"
#include "YDScripts/ScriptsAPI.h"

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace YDScripts::testing {

class FakeScriptsAPI final : public ScriptsAPI {
public:
    explicit FakeScriptsAPI(std::shared_ptr<ScriptsAPI> inner = nullptr) : inner(std::move(inner)) {}

    // The call of `operation` that comes after `skipping` more calls of it fails with
    // `failure` without being sent.
    void fail(std::string operation, RUZadedaDUR::APIFailure failure, int skipping = 0);
    // The same call is sent to the inner API, and then fails with `failure`.
    void loseAnswer(std::string operation, RUZadedaDUR::APIFailure failure, int skipping = 0);
    // How many calls of `operation` were made.
    int count(const std::string& operation) const;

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

    std::shared_ptr<ScriptsAPI> inner;
    ScriptsContext contextAnswer;
    std::vector<std::string> calls;
    int inFlight = 0;
    // What the last write and the last revise asked for.
    std::optional<QUuid> lastSetId;
    std::optional<QUuid> lastReviseId;
    std::optional<std::int64_t> lastRevision;

private:
    struct Fault {
        std::string operation;
        int callIndex = 0; // of the operation's calls, from 0
        RUZadedaDUR::APIFailure failure;
        bool afterSending = false;
    };

    // Records the call; the fault that applies to it, if any.
    std::optional<Fault> begin(const std::string& operation);
    template <typename T>
    runtime::Task<T> run(std::string operation, runtime::Task<T> sent);

    std::vector<Fault> faults_;
};

} // namespace YDScripts::testing
