// The saved scripts list over scripted pages and a recording router: pages appended in
// the service's order with sets already listed dropped (one page's twin ids kept), the
// cursor moved on even by a page of known sets, one page asked for at a time, a failure
// kept under the list with the sets and cursor as they were, opening a row, and a deck
// event heard by the opener before the list starts again (the page it cancelled changes
// nothing). The used mark's tie goes to the newer script.

#include "YDScripts/saved/SavedScriptsViewModel.h"
#include "YDScripts/testing/RecordingScriptsRouter.h"
#include "platform/runtime/testing/EventLoop.h"

#include <gtest/gtest.h>

#include <QTimeZone>

#include <deque>

using namespace YDScripts;
using RUZadedaDUR::APIFailure;

namespace {

// Answers each page request with the next scripted page (or failure), recording the
// cursors it was sent.
class PagedAPI final : public ScriptsAPI {
public:
    std::deque<std::variant<ScriptSetPage, APIFailure>> pages;
    std::vector<std::optional<QString>> cursors;

    runtime::Task<ScriptSetPage> sets(std::optional<QString> before) override
    {
        cursors.push_back(before);
        if (pages.empty())
            throw APIFailure::invalidResponse();
        auto next = std::move(pages.front());
        pages.pop_front();
        if (const auto* failure = std::get_if<APIFailure>(&next))
            throw *failure;
        co_return std::get<ScriptSetPage>(next);
    }

    runtime::Task<ScriptsContext> context() override { throw APIFailure::invalidResponse(); }
    runtime::Task<ProductContext> saveProduct(ScriptFieldValues, ScriptFieldOrigins, std::map<QString, QString>,
                                              std::int64_t) override
    {
        throw APIFailure::invalidResponse();
    }
    runtime::Task<ScriptFill> fill(QString) override { throw APIFailure::invalidResponse(); }
    runtime::Task<ScriptSet> write(QUuid, ScriptCount, std::optional<std::vector<ScriptFrameworkPick>>) override
    {
        throw APIFailure::invalidResponse();
    }
    runtime::Task<Script> rewrite(QUuid, Script, std::int64_t, std::optional<QStringList>, std::optional<QString>) override
    {
        throw APIFailure::invalidResponse();
    }
    runtime::Task<Script> remix(QUuid, Script, std::int64_t, std::optional<QStringList>, std::vector<QUuid>,
                                std::optional<QString>) override
    {
        throw APIFailure::invalidResponse();
    }
    runtime::Task<Script> edit(Script, std::int64_t, std::vector<ScriptPartEdit>) override
    {
        throw APIFailure::invalidResponse();
    }
    runtime::Task<Script> use(Script, std::int64_t) override { throw APIFailure::invalidResponse(); }
    runtime::Task<ScriptSet> set(QUuid) override { throw APIFailure::invalidResponse(); }
};

const QDateTime noon = QDateTime(QDate(2026, 3, 1), QTime(12, 0), QTimeZone::utc());

ScriptSummary summary(int minute, ScriptState state = ScriptState::ready, std::optional<QDateTime> usedAt = {})
{
    ScriptSummary script;
    script.id = QUuid::createUuid();
    script.state = state;
    script.createdAt = noon.addSecs(minute * 60);
    script.usedAt = usedAt;
    script.framework.name = QStringLiteral("Problem, agitate, solve");
    return script;
}

ScriptSetSummary set(std::vector<ScriptSummary> scripts, QUuid id = QUuid::createUuid())
{
    ScriptSetSummary made;
    made.id = id;
    made.state = ScriptState::ready;
    made.createdAt = scripts.empty() ? noon : scripts.front().createdAt;
    made.scripts = std::move(scripts);
    return made;
}

ScriptSetPage page(std::vector<ScriptSetSummary> sets, std::optional<QString> next = {})
{
    ScriptSetPage made;
    made.sets = std::move(sets);
    made.next = std::move(next);
    return made;
}

class SavedScripts : public ::testing::Test {
protected:
    std::shared_ptr<PagedAPI> api = std::make_shared<PagedAPI>();
    std::shared_ptr<YDScripts::testing::RecordingScriptsRouter> router =
        std::make_shared<YDScripts::testing::RecordingScriptsRouter>();
    std::vector<ScriptsDeckEvent> heard;
    std::shared_ptr<SavedScriptsViewModel> saved = std::make_shared<SavedScriptsViewModel>(
        api, [](const APIFailure&) { return QStringLiteral("No connection."); }, router,
        [this](ScriptsDeckEvent event) { heard.push_back(std::move(event)); });

    SavedScriptsViewModel::State state() const { return saved->state(); }
};

TEST_F(SavedScripts, PagesAppendInTheServicesOrderAndAListedSetKeepsItsPlaceAndContent)
{
    const ScriptSetSummary first = set({summary(1)});
    ScriptSetSummary again = first;
    again.scripts.push_back(summary(2));
    const ScriptSetSummary twin = set({summary(3)});
    api->pages = {page({first, set({summary(4)})}, QStringLiteral("c1")), page({again, twin, twin}, QStringLiteral("c2")),
                  page({first}, std::nullopt)};
    saved->load(std::nullopt);
    runtime::test::drainEvents();
    saved->loadMore();
    runtime::test::drainEvents();
    ASSERT_EQ(state().sets.size(), 4u);
    EXPECT_EQ(state().sets[0], first); // not the later copy
    EXPECT_EQ(state().sets[2].id, twin.id);
    EXPECT_EQ(state().sets[3].id, twin.id); // twins within one page both stay
    EXPECT_EQ(state().next, QStringLiteral("c2"));
    // A page of sets already listed adds nothing but still moves the cursor on.
    saved->loadMore();
    runtime::test::drainEvents();
    EXPECT_EQ(state().sets.size(), 4u);
    EXPECT_EQ(state().next, std::nullopt);
    EXPECT_EQ(api->cursors, (std::vector<std::optional<QString>>{std::nullopt, QStringLiteral("c1"), QStringLiteral("c2")}));
    // No further page: nothing is asked.
    saved->loadMore();
    runtime::test::drainEvents();
    EXPECT_EQ(api->cursors.size(), 3u);
}

TEST_F(SavedScripts, OnePageIsAskedForAtATimeAndAFailureKeepsWhatWasListed)
{
    api->pages = {page({set({summary(1)})}, QStringLiteral("c1")), APIFailure::offline(), page({set({summary(2)})})};
    saved->load(std::nullopt);
    saved->load(std::nullopt);
    EXPECT_TRUE(state().isLoading);
    runtime::test::drainEvents();
    EXPECT_EQ(api->cursors.size(), 1u);
    saved->loadMore();
    runtime::test::drainEvents();
    EXPECT_EQ(state().sets.size(), 1u);
    EXPECT_EQ(state().next, QStringLiteral("c1")); // asked for again later, from the same place
    ASSERT_TRUE(state().notice);
    EXPECT_FALSE(state().isLoading);
    // The next request clears the notice as it starts.
    saved->loadMore();
    EXPECT_FALSE(state().notice);
    runtime::test::drainEvents();
    EXPECT_EQ(state().sets.size(), 2u);
    EXPECT_EQ(api->cursors.back(), QStringLiteral("c1"));
}

TEST_F(SavedScripts, ARowOpensTheDeckWithEveryReadyScriptAndItsEventsReloadTheList)
{
    const ScriptSummary older = summary(1), newer = summary(5);
    const ScriptSetSummary first = set({older, summary(2, ScriptState::writing)});
    api->pages = {page({first, set({newer})}), page({set({summary(9)})}), page({})};
    saved->load(std::nullopt);
    runtime::test::drainEvents();
    EXPECT_EQ(SavedScriptsViewModel::readyScripts(first).size(), 1u);

    saved->open(older);
    ASSERT_EQ(router->decks.size(), 1u);
    const ScriptsOpening& opening = router->decks.front().opening;
    EXPECT_EQ(opening.start, ScriptsOpening::Start::open(first.id, older.id));
    ASSERT_EQ(opening.saved.size(), 2u);
    EXPECT_EQ(opening.saved.front().id, newer.id); // newest first
    // A script no longer listed opens nothing.
    saved->open(summary(30));
    EXPECT_EQ(router->decks.size(), 1u);

    // An event while a page is on its way: the opener hears it, the page is dropped and
    // the list starts again from its first page.
    saved->load(std::nullopt);
    router->decks.front().onEvent(ScriptsDeckEvent::changed());
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_TRUE(state().sets.empty());
    runtime::test::drainEvents();
    EXPECT_EQ(api->cursors.back(), std::nullopt);
    EXPECT_LE(state().sets.size(), 1u);
}

TEST_F(SavedScripts, TheUsedMarkGoesToTheLatestUseAndOnATieToTheNewerScript)
{
    const QDateTime used = noon.addDays(1);
    const ScriptSummary olderUsed = summary(1, ScriptState::ready, used), newerUsed = summary(7, ScriptState::ready, used);
    api->pages = {page({set({olderUsed}), set({newerUsed}), set({summary(9)})})};
    saved->load(std::nullopt);
    runtime::test::drainEvents();
    EXPECT_EQ(state().usedScriptId(), newerUsed.id);

    SavedScriptsViewModel::State none;
    none.sets = {set({summary(1), summary(2)})};
    EXPECT_EQ(none.usedScriptId(), std::nullopt);
}

} // namespace
