#include "YDAutoEdits/EditsScope.h"
#include "YDAutoEdits/EditsState.h"

#include <gtest/gtest.h>

using namespace YDAutoEdits;
using RUZadedaDUR::APIFailure;

namespace {

Edit edit(const QString& id, const QString& name = {}, EditState state = EditState::ready,
          std::optional<QString> groupId = std::nullopt, const QString& updatedAt = {})
{
    Edit edit;
    edit.id = id;
    edit.name = name.isEmpty() ? id : name;
    edit.state = state;
    edit.groupId = std::move(groupId);
    edit.updatedAt = updatedAt;
    return edit;
}

std::vector<QString> ids(const std::vector<Edit>& edits)
{
    std::vector<QString> out;
    for (const Edit& e : edits)
        out.push_back(e.id);
    return out;
}

std::vector<Edit> edits(std::initializer_list<const char*> list)
{
    std::vector<Edit> out;
    for (const char* id : list)
        out.push_back(edit(id));
    return out;
}

} // namespace

TEST(EditsState, InitialAndEqualityCoverEveryField)
{
    EditsState built;
    built.sort = EditsSortOption::lastEdited;
    built.load = EditsState::Load::idle();
    EXPECT_EQ(EditsState::initial(), built);

    EditsState loadingMore = built;
    loadingMore.isLoadingMore = true;
    EXPECT_NE(loadingMore, built);

    EditsState cursorA = built, cursorB = built;
    cursorA.projectsCursor = EditsCursor{"k", "a"};
    cursorB.projectsCursor = EditsCursor{"k", "b"};
    EXPECT_NE(cursorA, cursorB);
    EXPECT_NE(EditsState::Load::failed(APIFailure::offline()), EditsState::Load::failed(APIFailure::server(500)));
    EXPECT_NE(EditsProblem::failed(APIFailure::offline()), EditsProblem::renameFailed(APIFailure::offline()));
}

TEST(EditsState, AppendingAPageKeepsLoadedCopiesAndTakesTheCursor)
{
    EditsState state;
    state.projects = edits({"C", "D"});
    state.projects[0].name = "loaded C";
    state.isLoadingMore = true;
    auto page = edits({"A", "B", "A", "C"});
    page[3].name = "page C";

    state.appendPage({page, EditsCursor{"k", "C"}});
    EXPECT_EQ(ids(state.projects), (std::vector<QString>{"C", "D", "A", "B"}));
    EXPECT_EQ(state.projects[0].name, "loaded C");
    EXPECT_EQ(state.projectsCursor, (EditsCursor{"k", "C"}));
    EXPECT_FALSE(state.isLoadingMore);

    state.appendPage({{}, std::nullopt});
    EXPECT_FALSE(state.projectsCursor);
}

TEST(EditsState, MergingAFirstPageLeadsWithThePageAndKeepsTheCursorOnceLoaded)
{
    EditsState state;
    state.projects = edits({"A", "B", "C"});
    state.projectsCursor = EditsCursor{"old", "C"};
    auto page = edits({"B", "E"});
    page[0].name = "fresh B";

    state.mergeFirstPage(edits({"P"}), {page, EditsCursor{"new", "E"}});
    EXPECT_EQ(ids(state.projects), (std::vector<QString>{"B", "E", "A", "C"}));
    EXPECT_EQ(state.projects[0].name, "fresh B");
    EXPECT_EQ(state.projectsCursor, (EditsCursor{"old", "C"}));
    EXPECT_EQ(ids(state.processing), (std::vector<QString>{"P"}));

    state.mergeFirstPage({}, {{}, EditsCursor{"x", "y"}});
    EXPECT_EQ(ids(state.projects), (std::vector<QString>{"B", "E", "A", "C"}));
    EXPECT_TRUE(state.processing.empty());
    EXPECT_EQ(state.projectsCursor, (EditsCursor{"old", "C"}));

    EditsState empty;
    empty.mergeFirstPage({}, {edits({"A"}), EditsCursor{"new", "A"}});
    EXPECT_EQ(empty.projectsCursor, (EditsCursor{"new", "A"}));
}

TEST(EditsState, LookupsAndRenamesReachBothLists)
{
    EditsState state;
    state.processing = {edit("X", "processing X", EditState::failed)};
    state.projects = {edit("X", "project X"), edit("Y")};
    EXPECT_EQ(state.edit("X")->name, "processing X");
    EXPECT_FALSE(state.hasRunningEdits());
    state.processing.push_back(edit("Z", {}, EditState::cutting));
    EXPECT_TRUE(state.hasRunningEdits());

    state.setName("X", "renamed");
    EXPECT_EQ(state.processing[0].name, "renamed");
    EXPECT_EQ(state.projects[0].name, "renamed");
    const EditsState before = state;
    state.setName("nobody", "n");
    EXPECT_EQ(state, before);
}

TEST(EditsState, TakenOutEditsGoBackToTheirPlaces)
{
    struct Case {
        std::vector<const char*> between; // the projects when the edits are put back
        std::vector<QString> want;
    };
    const Case cases[] = {
        {{"A", "C"}, {"A", "B", "C", "D"}},
        {{"A"}, {"A", "B", "D"}},           // D clamped to the end
        {{"A", "B", "C"}, {"A", "B", "C", "D"}}, // B back already: skipped
    };
    for (const Case& c : cases) {
        EditsState state;
        state.projects = edits({"A", "B", "C", "D"});
        const auto taken = state.takeOut({"B", "D"});
        EXPECT_EQ(ids(state.projects), (std::vector<QString>{"A", "C"}));
        ASSERT_EQ(taken.projects.size(), 2u);
        EXPECT_EQ(taken.projects[0].first, 1u);
        EXPECT_EQ(taken.projects[1].first, 3u);
        state.projects.clear();
        for (const char* id : c.between)
            state.projects.push_back(edit(id));
        state.putBack(taken);
        EXPECT_EQ(ids(state.projects), c.want);
    }
}

TEST(EditsScope, AllPassesTheStoreThrough)
{
    EditsState store;
    store.projects = edits({"A"});
    store.projectsCursor = EditsCursor{"k", "A"};
    store.sort = EditsSortOption::oldest;
    EXPECT_EQ(EditsScope::all().scopedState(store, GroupRead::read(edits({"B"})), {"A"}), store);
}

TEST(EditsScope, AGroupShowsEachOfItsEditsOnceNewestFirst)
{
    const QString video = "v";
    EditsState store;
    store.load = EditsState::Load::loaded();
    store.sort = EditsSortOption::nameDescending;
    store.projectsCursor = EditsCursor{"k", "z"};
    store.processing = {edit("P", {}, EditState::cutting, video), edit("other", {}, EditState::cutting, "w"),
                        edit("loose", {}, EditState::cutting)};
    store.projects = {edit("P", {}, EditState::ready, video, "2025-03-03T00:00:00Z"),
                      edit("S", "store S", EditState::ready, video, "2025-03-01T10:00:00Z")};
    const GroupRead read = GroupRead::read({edit("P", {}, EditState::ready, video),
                                            edit("S", "read S", EditState::ready, video),
                                            edit("H", {}, EditState::ready, video, "2025-03-05T00:00:00Z"),
                                            edit("U", {}, EditState::ready, video, "unreadable"),
                                            edit("N", {}, EditState::ready, video, "2025-03-02T09:00:00Z")});

    const auto scoped = EditsScope::group(video).scopedState(store, read, {"H", "S"});
    EXPECT_EQ(ids(scoped.processing), (std::vector<QString>{"P"}));
    EXPECT_EQ(ids(scoped.projects), (std::vector<QString>{"N", "S", "U"}));
    EXPECT_EQ(scoped.projects[1].name, "store S"); // the store's copy; the hidden set filters only the read
    EXPECT_FALSE(scoped.projectsCursor);
    EXPECT_EQ(scoped.sort, EditsSortOption::lastEdited);
    EXPECT_EQ(scoped.load, EditsState::Load::loaded());
}

TEST(EditsScope, LoadFollowsTheReadOnlyWhileTheStoreIsLoaded)
{
    const auto failure = APIFailure::server(503);
    struct Case {
        EditsState::Load store;
        GroupRead read;
        EditsState::Load want;
    };
    const Case cases[] = {
        {EditsState::Load::loaded(), GroupRead::reading(), EditsState::Load::loading()},
        {EditsState::Load::loaded(), GroupRead::failed(failure), EditsState::Load::failed(failure)},
        {EditsState::Load::loaded(), GroupRead::read({}), EditsState::Load::loaded()},
        {EditsState::Load::loading(), GroupRead::read({}), EditsState::Load::loading()},
        {EditsState::Load::failed(failure), GroupRead::reading(), EditsState::Load::failed(failure)},
        {EditsState::Load::idle(), GroupRead::failed(failure), EditsState::Load::idle()},
    };
    for (const Case& c : cases) {
        EditsState store;
        store.load = c.store;
        EXPECT_EQ(EditsScope::group("v").scopedState(store, c.read, {}).load, c.want);
    }
}

TEST(EditsScope, EqualDatesSortById)
{
    const Edit b = edit("b", {}, EditState::ready, "v", "2025-03-01T10:00:00Z");
    const Edit a = edit("a", {}, EditState::ready, "v", "2025-03-01T11:00:00+01:00");
    EXPECT_TRUE(EditsScope::lastEditedFirst(a, b));
    EXPECT_FALSE(EditsScope::lastEditedFirst(b, a));
}
