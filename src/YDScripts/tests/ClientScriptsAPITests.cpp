// The adapter from the service client to model values, against the scripts stand-in: a
// writing session read as model values (ids, dates, flags, cues, the default fill), and
// answers the contract reads but the model cannot, which fail as invalid answers.

#include "StandInScripts.h"

#include "platform/runtime/testing/RunTask.h"

namespace YDScripts {
namespace {

using RUZadedaDUR::APIFailure;

class ClientScripts : public testing::StandInScripts {
protected:
    // Takes a callable that makes the task, not the task itself, runs it for at most 20 seconds
    // and returns its value. What the task throws reaches the caller, which the try blocks below
    // rely on.
    template <typename F>
    auto run(F makeTask)
    {
        return runtime::test::runTask(std::move(makeTask), std::chrono::seconds(20));
    }
};

TEST_F(ClientScripts, AWritingSessionAsModelValues)
{
    const auto context = run([api = client] { return api->context(); });
    EXPECT_FALSE(context.product);
    EXPECT_EQ(context.productCard.fields.size(), 5u);
    EXPECT_EQ(context.productCard.fields[0].lengthLimit(), 80);
    ASSERT_EQ(context.frameworks.size(), 2u);
    EXPECT_EQ(context.frameworks[0].extras.at(0).key, "pain");

    // The first line becomes the name, the dashed lines become one list value, and "$12.50"
    // becomes the number 12.5, giving three proposals in that order.
    const auto fill = run([api = client] { return api->fill("Lip balm\n- Soft lips\n- No smell\nJust $12.50"); });
    ASSERT_EQ(fill.outcome, ScriptFill::Outcome::proposed);
    ASSERT_EQ(fill.proposals.size(), 3u);
    EXPECT_EQ(fill.proposals[0].fieldKey, "name");
    EXPECT_EQ(fill.proposals[0].value, ScriptFieldValue(QStringLiteral("Lip balm")));
    EXPECT_EQ(fill.proposals[0].excerpt, QStringLiteral("Lip balm"));
    EXPECT_EQ(fill.proposals[1].value, ScriptFieldValue(QStringList{"Soft lips", "No smell"}));
    EXPECT_EQ(fill.proposals[2].value, ScriptFieldValue(12.5));
    // A brief of spaces alone is an ordinary answer with the outcome `nothing`, not a failure.
    EXPECT_EQ(run([api = client] { return api->fill("   "); }).outcome, ScriptFill::Outcome::nothing);

    const QUuid setId = QUuid::createUuid();
    // The set is made under the id the caller chose, and the answer comes while it is still being
    // written; the scripts are read by the set() call below.
    const auto made = run([api = client, setId] { return api->write(setId, ScriptCount::two, std::nullopt); });
    EXPECT_EQ(made.id, setId);
    EXPECT_EQ(made.state, ScriptState::writing);
    EXPECT_EQ(made.count, ScriptCount::two);
    EXPECT_EQ(lastBody("writeScripts")["setId"], uuidText(setId).toStdString()) << "lower case";
    const auto set = run([api = client, setId] { return api->set(setId); });
    ASSERT_EQ(set.scripts.size(), 2u);
    // A reference into `set`, which must outlive it. The lambdas below capture it by value, so
    // each call gets its own copy of the script.
    const Script& first = set.scripts[0];
    EXPECT_EQ(first.parts.front().markedFlags(), std::vector{ScriptFlag::promiseClaim});
    EXPECT_EQ(first.parts.back().overlay, QStringLiteral("The product up close"));
    EXPECT_LT(set.createdAt, first.createdAt);
    EXPECT_LT(first.createdAt, set.scripts[1].createdAt) << "stamps only move forward";

    const QUuid newId = QUuid::createUuid();
    // Names the first part alone as the one to change. The result is a new script under `newId`
    // whose parent is the original, and the body sent names the original as `scriptId`.
    const auto rewritten = run([api = client, newId, first] {
        return api->rewrite(newId, first, first.revision, QStringList{first.parts[0].id}, std::nullopt);
    });
    EXPECT_EQ(rewritten.id, newId);
    EXPECT_EQ(rewritten.parentId, first.id);
    EXPECT_EQ(lastBody("rewriteScript")["scriptId"], uuidText(first.id).toStdString());
    const auto used = run([api = client, first] { return api->use(first, first.revision); });
    EXPECT_TRUE(used.usedAt);
}

TEST_F(ClientScripts, AnswersTheModelCannotReadAreInvalid)
{
    // Well-formed JSON whose count of 4 the model cannot hold, so the call has to throw instead of
    // returning a set with some other count.
    const std::string set = R"({"id":"0b7e5f4a-1c2d-4e3f-9a8b-7c6d5e4f3a2b","state":"ready","seconds":30,"count":4,)"
                            R"("picked":[],"chosenBy":"server","scripts":[],"metadata":{},"createdAt":"2026-03-01T09:30:00Z"})";
    service.answer("getScriptSet", {.body = set});
    try {
        run([api = client] { return api->set(QUuid::createUuid()); });
        // Reached only if the call returned. An exception of another type passes the handler below
        // and fails the test as well.
        ADD_FAILURE() << "a set of four read";
    } catch (const APIFailure& failure) {
        EXPECT_EQ(failure, APIFailure::invalidResponse());
    }
    // A refusal from the service keeps its own code on the way through the adapter; it is not
    // folded into invalidResponse as the unreadable set above is.
    service.answerError("getScriptsContext", 503, "scripts_not_configured");
    try {
        run([api = client] { return api->context(); });
        ADD_FAILURE() << "a refusal read";
    } catch (const APIFailure& failure) {
        EXPECT_EQ(failure.knownCode(), APIFailure::Code::scriptsNotConfigured) << "the client's failure as it is";
    }
}

} // namespace
} // namespace YDScripts
