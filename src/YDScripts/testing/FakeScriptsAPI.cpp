/*
 * Answers script service calls for tests, with failures that can be planned ahead. Each operation
 * notes the arguments it tracks, then passes its name and a task to run. That task comes from
 * inner when there is one; otherwise it refuses, except for context, which has a ready answer. run
 * logs the name in calls, looks for a planned fault and throws it before or after awaiting the
 * task. Faults are matched by call number, so calls is both the log and the counter.
 */
#include "YDScripts/testing/FakeScriptsAPI.h"

#include <algorithm>

namespace YDScripts::testing {

using RUZadedaDUR::APIFailure;

// Plans a failure that strikes before the task is awaited. After two "fill" calls, skipping 1
// gives index 3, counted from zero, so the fourth call fails.
void FakeScriptsAPI::fail(std::string operation, APIFailure failure, int skipping)
{
    // Counted before the name is moved into the fault.
    const int index = count(operation) + skipping;
    faults_.push_back({std::move(operation), index, std::move(failure), false});
}

// Here the task is awaited first, so inner has done its work by the time the caller sees the
// failure.
void FakeScriptsAPI::loseAnswer(std::string operation, APIFailure failure, int skipping)
{
    const int index = count(operation) + skipping;
    faults_.push_back({std::move(operation), index, std::move(failure), true});
}

int FakeScriptsAPI::count(const std::string& operation) const
{
    return static_cast<int>(std::count(calls.begin(), calls.end(), operation));
}

std::optional<FakeScriptsAPI::Fault> FakeScriptsAPI::begin(const std::string& operation)
{
    // Taken before the call is logged, so the first call of an operation has index 0, matching
    // what fail and loseAnswer compute.
    const int index = count(operation);
    calls.push_back(operation);
    const auto fault = std::find_if(faults_.begin(), faults_.end(), [&](const Fault& held) {
        return held.operation == operation && held.callIndex == index;
    });
    if (fault == faults_.end())
        return std::nullopt;
    // Copied out because erasing ends the iterator. A fault is used up by one call.
    Fault found = *fault;
    faults_.erase(fault);
    return found;
}

// The fake must outlive the tasks returned here, since they use its members while running. An
// error thrown by the awaited task passes through and takes the place of a planned lost answer.
template <typename T>
runtime::Task<T> FakeScriptsAPI::run(std::string operation, runtime::Task<T> sent)
{
    const auto fault = begin(operation);
    if (fault && !fault->afterSending)
        throw fault->failure;
    ++inFlight;
    // Lowers the count on every way out, thrown errors included.
    struct Done {
        int& count;
        ~Done() { --count; }
    } done{inFlight};
    T answer = co_await std::move(sent);
    if (fault)
        throw fault->failure;
    co_return answer;
}

namespace {

// The co_return after the throw is never reached, but it makes this a coroutine, so the error
// comes out of the task and not out of the call.
template <typename T>
runtime::Task<T> refused()
{
    throw APIFailure::invalidResponse();
    co_return T{};
}

template <typename T>
runtime::Task<T> answered(T value)
{
    co_return value;
}

} // namespace

// contextAnswer is copied at the call, so later changes to it do not affect a task already made.
runtime::Task<ScriptsContext> FakeScriptsAPI::context()
{
    return run("context", inner ? inner->context() : answered(contextAnswer));
}

runtime::Task<ProductContext> FakeScriptsAPI::saveProduct(ScriptFieldValues values, ScriptFieldOrigins origins,
                                                          std::map<QString, QString> excerpts, std::int64_t revision)
{
    // Set whether or not the call then fails, and shared with rewrite, remix, edit and use, so it
    // holds the latest of them.
    lastRevision = revision;
    return run("saveProduct", inner ? inner->saveProduct(std::move(values), std::move(origins), std::move(excerpts), revision)
                                    : refused<ProductContext>());
}

runtime::Task<ScriptFill> FakeScriptsAPI::fill(QString brief)
{
    return run("fill", inner ? inner->fill(std::move(brief)) : refused<ScriptFill>());
}

runtime::Task<ScriptSet> FakeScriptsAPI::write(QUuid setId, ScriptCount count,
                                               std::optional<std::vector<ScriptFrameworkPick>> frameworks)
{
    lastSetId = setId;
    return run("write", inner ? inner->write(setId, count, std::move(frameworks)) : refused<ScriptSet>());
}

runtime::Task<Script> FakeScriptsAPI::rewrite(QUuid id, Script script, std::int64_t revision,
                                              std::optional<QStringList> change, std::optional<QString> instructions)
{
    // Shared with remix; calls tells which of the two ran.
    lastReviseId = id;
    lastRevision = revision;
    return run("rewrite", inner ? inner->rewrite(id, std::move(script), revision, std::move(change), std::move(instructions))
                                : refused<Script>());
}

runtime::Task<Script> FakeScriptsAPI::remix(QUuid id, Script script, std::int64_t revision,
                                            std::optional<QStringList> change, std::vector<QUuid> sourceIds,
                                            std::optional<QString> instructions)
{
    lastReviseId = id;
    lastRevision = revision;
    return run("remix", inner ? inner->remix(id, std::move(script), revision, std::move(change), std::move(sourceIds),
                                             std::move(instructions))
                              : refused<Script>());
}

runtime::Task<Script> FakeScriptsAPI::edit(Script script, std::int64_t revision, std::vector<ScriptPartEdit> parts)
{
    lastRevision = revision;
    return run("edit", inner ? inner->edit(std::move(script), revision, std::move(parts)) : refused<Script>());
}

runtime::Task<Script> FakeScriptsAPI::use(Script script, std::int64_t revision)
{
    lastRevision = revision;
    return run("use", inner ? inner->use(std::move(script), revision) : refused<Script>());
}

runtime::Task<ScriptSet> FakeScriptsAPI::set(QUuid id)
{
    return run("set", inner ? inner->set(id) : refused<ScriptSet>());
}

runtime::Task<ScriptSetPage> FakeScriptsAPI::sets(std::optional<QString> before)
{
    return run("sets", inner ? inner->sets(std::move(before)) : refused<ScriptSetPage>());
}

} // namespace YDScripts::testing
