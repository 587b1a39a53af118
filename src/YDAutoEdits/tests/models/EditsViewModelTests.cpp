/*
 * Drives the edits list model with a fake store, fake waiting edits and a router that records
 * calls. The test publishes store states and decides when a group read, a confirmation or a timer
 * gets its answer. Work in the model goes on through the event loop, so most steps are followed by
 * drainEvents before the result is checked. A list has one of two scopes: a video's list reads its
 * own group from the store, while the list of all edits shows the store's published state.
 */
#include "YDAutoEdits/models/EditsViewModel.h"
#include "YDAutoEdits/testing/FakeEditsClient.h"
#include "YDAutoEdits/testing/FakeWaitingEdits.h"

#include "platform/runtime/Continuation.h"
#include "platform/runtime/testing/EventLoop.h"

#include <gtest/gtest.h>

#include <deque>

using namespace YDAutoEdits;
using RUZadedaDUR::APIFailure;

namespace {

// Plays the user's side. It keeps the callbacks it is given, so a test can check what happened
// before the answer and then give the answer itself by calling them.
class Router final : public EditsRouting {
public:
    std::vector<QString> opened;
    std::vector<std::pair<QString, EditorNoticeTone>> notices;
    std::vector<int> deleteCounts;
    // Holds the latest question only: a second confirmDelete replaces the callback of the first.
    std::function<void()> confirm;
    QString askedName;
    std::function<void(QString)> onName;
    std::function<void(QString)> onMade;

    void openEditor(QString editId) override { opened.push_back(editId); }
    void showExport(std::vector<QString>, std::vector<QString>, std::function<void(ExportSettingsChoice)>) override {}
    void askName(QString currentName, std::function<void(QString)> name) override
    {
        askedName = currentName;
        onName = std::move(name);
    }
    void showFailure(QString, bool, std::function<void()>) override {}
    void showNewHook(QString, std::function<void(QString)> made) override { onMade = std::move(made); }
    void confirmDelete(int count, std::function<void()> onConfirm) override
    {
        deleteCounts.push_back(count);
        confirm = std::move(onConfirm);
    }
    void notice(QString text, EditorNoticeTone tone) override { notices.push_back({text, tone}); }
};

// The defaults describe an edit that belongs to video v1 and was cut automatically, with no count
// of hooks left. With state ready such an edit can be opened, selected, duplicated and given a new
// hook.
Edit listedEdit(const QString& id, EditState state, std::optional<QString> group = QStringLiteral("v1"),
          QString updated = QStringLiteral("2026-01-01T10:00:00Z"))
{
    Edit made;
    made.id = id;
    made.name = "Take " + id;
    made.state = state;
    made.groupId = std::move(group);
    made.updatedAt = std::move(updated);
    made.options._auto = true;
    return made;
}

// `uploading` names the clips still on their way up. An empty list means nothing is left to upload
// and the edit waits for a connection; the notice shown to the user depends on this.
WaitingEdit waitingEdit(const QString& id, std::optional<QString> group, std::vector<QString> uploading)
{
    WaitingEdit entry;
    entry.edit.id = id;
    entry.edit.name = "Waiting " + id;
    entry.edit.groupId = std::move(group);
    entry.uploading = std::move(uploading);
    return entry;
}

std::vector<QString> listedIds(const std::vector<Edit>& edits)
{
    std::vector<QString> out;
    for (const Edit& e : edits)
        out.push_back(e.id);
    return out;
}

// Set up `waiting` and the store before make() where a test needs them from the start: the model
// takes the waiting edits as soon as it is created.
struct Fixture {
    explicit Fixture(EditsScope scope = EditsScope::group("v1"))
    {
        // The store counts as loaded from the beginning, so a list that still shows `loading` does
        // so because of its own group read.
        EditsState loaded;
        loaded.load = EditsState::Load::loaded();
        store->publish(loaded);
        this->scope = scope;
    }

    std::shared_ptr<EditsViewModel> make()
    {
        return EditsViewModel::create({.scope = scope,
                                       .edits = store,
                                       .waiting = waiting,
                                       .exports = nullptr,
                                       .destination = nullptr,
                                       .router = router,
                                       .problemWords = [](const EditsProblem&) { return QStringLiteral("Problem"); },
                                       .failureWords = [](const Edit&) { return QStringLiteral("Failed"); },
                                       .appName = "Tovo AI",
                                       .wait = [clock = clock](std::chrono::milliseconds ms) -> runtime::Task<void> {
                                           // Notes the length asked for, then suspends until a
                                           // test resumes the sleeper, so no test waits for real
                                           // time.
                                           clock->waits.push_back(ms);
                                           co_await runtime::withContinuation<void>(
                                               [clock](runtime::Continuation<void> c) { clock->sleepers.push_back(c); });
                                       }});
    }

    // The ids the store was asked to make copies under, failed attempts included, in the order
    // asked.
    std::vector<QString> duplicateIds() const
    {
        std::vector<QString> ids;
        for (const auto& each : store->duplicates)
            ids.push_back(each.newId);
        return ids;
    }

    // Answers the read that has waited longest. With two held, the first call answers the older
    // one, which the test of replaced reads relies on. An ASSERT failing here leaves only this
    // helper.
    void answerRead(std::vector<Edit> list)
    {
        ASSERT_FALSE(store->heldGroupReads.empty());
        auto c = store->heldGroupReads.front();
        store->heldGroupReads.pop_front();
        // Resuming hands over the list; the drain after it lets the model take it in before the
        // caller checks.
        c.resume(std::move(list));
        runtime::test::drainEvents(10);
    }

    EditsScope scope = EditsScope::all();
    // A store whose state the test publishes and whose group reads wait for the test.
    std::shared_ptr<test::FakeEditsClient> store = [] {
        auto made = std::make_shared<test::FakeEditsClient>();
        made->holdsGroupReads = true;
        return made;
    }();
    std::shared_ptr<test::FakeWaitingEdits> waiting = [] {
        auto made = std::make_shared<test::FakeWaitingEdits>();
        made->sendsListAtOnce = false;
        return made;
    }();
    std::shared_ptr<Router> router = std::make_shared<Router>();
    // The highlight timer's sleeps, ended by the test; may outlive the fixture.
    struct Sleeps {
        std::vector<std::chrono::milliseconds> waits;
        std::vector<runtime::Continuation<void>> sleepers;
    };
    std::shared_ptr<Sleeps> clock = std::make_shared<Sleeps>();
};

} // namespace

TEST(EditsViewModel, VideoListKeepsItsWaitingEditsAndReadsAgainWhenACutLeavesProcessing)
{
    Fixture f;
    f.waiting->list = {waitingEdit("w1", "v1", {"c1"}), waitingEdit("w2", "v2", {}), waitingEdit("w3", std::nullopt, {})};
    auto model = f.make();
    // Only w1 belongs to v1: w2 is of another video and w3 of none.
    ASSERT_EQ(model->state().waiting.size(), 1u);
    EXPECT_EQ(model->state().waiting[0].edit.id, "w1");
    EXPECT_EQ(f.store->groupReads, 0) << "nothing before start";

    model->start();
    runtime::test::drainEvents(10);
    EXPECT_EQ(f.store->groupReads, 1);
    // The store has published `loaded`, but a video's list goes by its own read, which is still
    // held.
    EXPECT_EQ(model->state().edits.load.kind, EditsState::Load::Kind::loading);
    f.answerRead({listedEdit("old", EditState::ready)});
    EXPECT_EQ(listedIds(model->state().edits.projects), std::vector<QString>{"old"});
    EXPECT_EQ(model->state().edits.load.kind, EditsState::Load::Kind::loaded);

    EditsState running = f.store->state();
    running.processing = {listedEdit("p", EditState::cutting), listedEdit("other", EditState::cutting, "v2")};
    f.store->publish(running);
    runtime::test::drainEvents(10);
    EXPECT_EQ(f.store->groupReads, 1) << "a new running edit reads nothing";

    EditsState otherDone = running;
    // Drops the edit of v2 and keeps p running.
    otherDone.processing = {listedEdit("p", EditState::cutting)};
    f.store->publish(otherDone);
    runtime::test::drainEvents(10);
    EXPECT_EQ(f.store->groupReads, 1) << "another video's cut finishing is not this list's";

    EditsState done = otherDone;
    // p was in the last state and is gone from this one. That disappearance is the sign that a cut
    // of this video ended, and it starts the second read.
    done.processing.clear();
    f.store->publish(done);
    runtime::test::drainEvents(10);
    EXPECT_EQ(f.store->groupReads, 2);
    f.answerRead({listedEdit("p", EditState::ready, "v1", "2026-02-01T10:00:00Z"), listedEdit("old", EditState::ready)});
    EXPECT_EQ(listedIds(model->state().edits.projects), (std::vector<QString>{"p", "old"}));
}

TEST(EditsViewModel, AllListNeverReadsAGroup)
{
    Fixture f(EditsScope::all());
    auto model = f.make();
    model->start();
    // The same start and finish of a cut as in the video's list, where it leads to a read; here
    // the store's state is all the list needs.
    EditsState running = f.store->state();
    running.processing = {listedEdit("p", EditState::cutting)};
    f.store->publish(running);
    runtime::test::drainEvents(10);
    running.processing.clear();
    f.store->publish(running);
    runtime::test::drainEvents(10);
    EXPECT_EQ(f.store->groupReads, 0);
}

TEST(EditsViewModel, GroupReadFailuresAndReplacedReads)
{
    Fixture f;
    auto model = f.make();
    model->start();
    runtime::test::drainEvents(10);
    // Fails the read that start() began. Nothing has been shown yet, so the failure becomes the
    // load state and no notice is sent.
    f.store->heldGroupReads.front().resumeThrowing(APIFailure::offline());
    f.store->heldGroupReads.pop_front();
    runtime::test::drainEvents(10);
    EXPECT_EQ(model->state().edits.load.kind, EditsState::Load::Kind::failed) << "a first failure shows as the load";
    EXPECT_TRUE(f.router->notices.empty());

    // Two reads at once: the older one's answer is dropped.
    runtime::spawnOnMain([model]() -> runtime::Task<void> { co_await model->refresh(); });
    runtime::test::drainEvents(10);
    runtime::spawnOnMain([model]() -> runtime::Task<void> { co_await model->refresh(); });
    runtime::test::drainEvents(10);
    // Both reads are in flight, the older one in front. The drain after each spawn makes sure they
    // were queued in that order.
    ASSERT_EQ(f.store->heldGroupReads.size(), 2u);
    f.answerRead({listedEdit("stale", EditState::ready)});
    // The late answer of the replaced read must not appear, not even until the newer one arrives.
    EXPECT_TRUE(model->state().edits.projects.empty());
    f.answerRead({listedEdit("fresh", EditState::ready)});
    EXPECT_EQ(listedIds(model->state().edits.projects), std::vector<QString>{"fresh"});

    // A failure after a read: a notice, and the list stays.
    runtime::spawnOnMain([model]() -> runtime::Task<void> { co_await model->refresh(); });
    runtime::test::drainEvents(10);
    f.store->heldGroupReads.front().resumeThrowing(APIFailure::offline());
    f.store->heldGroupReads.pop_front();
    runtime::test::drainEvents(10);
    // Unlike the first failure, this one has a list to keep: the user still sees "fresh" and is
    // told by a notice.
    EXPECT_EQ(listedIds(model->state().edits.projects), std::vector<QString>{"fresh"});
    ASSERT_EQ(f.router->notices.size(), 1u);
    EXPECT_EQ(f.router->notices[0], std::make_pair(QStringLiteral("Problem"), EditorNoticeTone::problem));

    // A cancelled read changes nothing.
    runtime::spawnOnMain([model]() -> runtime::Task<void> { co_await model->refresh(); });
    runtime::test::drainEvents(10);
    // The read is still held by the store at this point; cancelling neither empties the list nor
    // waits for the answer.
    model->cancelReading();
    runtime::test::drainEvents(10);
    EXPECT_EQ(listedIds(model->state().edits.projects), std::vector<QString>{"fresh"});
}

TEST(EditsViewModel, SelectionTogglesReadyEditsOnlyAndWaitingEditsExplainThemselves)
{
    Fixture f(EditsScope::all());
    EditsState state;
    state.load = EditsState::Load::loaded();
    state.processing = {listedEdit("cutting", EditState::cutting)};
    state.projects = {listedEdit("a", EditState::ready), listedEdit("b", EditState::ready), listedEdit("bad", EditState::failed)};
    f.store->publish(state);
    f.waiting->list = {waitingEdit("w-up", std::nullopt, {"c1"}), waitingEdit("w-net", std::nullopt, {})};
    auto model = f.make();
    model->start();
    runtime::test::drainEvents(10);

    model->setSelecting(true);
    // In selection mode openEdit toggles: b goes in with the first tap and out with the last, a
    // stays in, and the edits that are cutting or failed are passed over. None of them opens the
    // editor.
    for (const QString id : {"b", "a", "cutting", "bad", "b"})
        model->openEdit(id);
    EXPECT_EQ(model->state().selection, QSet<QString>{"a"});
    EXPECT_EQ(model->selectedIds(), std::vector<QString>{"a"});
    EXPECT_TRUE(f.router->opened.empty());

    // An edit that leaves the finished list leaves the selection.
    EditsState without = state;
    without.projects = {listedEdit("b", EditState::ready)};
    // Publishes a finished list without a, so a later action on the selection cannot reach an edit
    // that is no longer shown.
    f.store->publish(without);
    runtime::test::drainEvents(10);
    EXPECT_TRUE(model->state().selection.isEmpty());

    model->openEdit("w-up"); // waiting edits answer in selection mode too
    model->setSelecting(false);
    model->openEdit("w-net");
    model->openEdit("b");
    // An id found neither among the edits nor among the waiting ones does nothing: no editor and
    // no notice.
    model->openEdit("unknown");
    EXPECT_EQ(f.router->opened, std::vector<QString>{"b"});
    ASSERT_EQ(f.router->notices.size(), 2u);
    // w-up still has clip c1 to upload and w-net has nothing left to upload, hence the two
    // different texts.
    EXPECT_EQ(f.router->notices[0].first, "It starts cutting by itself once its clips are in.");
    EXPECT_EQ(f.router->notices[1].first, "It starts by itself once you\u2019re back online.");
}

TEST(EditsViewModel, DeleteAsksFirstAndNeverSendsWaitingEdits)
{
    Fixture f;
    f.waiting->list = {waitingEdit("w1", "v1", {"c1"})};
    auto model = f.make();
    model->start();
    runtime::test::drainEvents(10);
    f.answerRead({listedEdit("a", EditState::ready), listedEdit("b", EditState::ready)});

    // With nothing to delete, the user is not asked.
    model->_delete({});
    EXPECT_TRUE(f.router->deleteCounts.empty());

    model->setSelecting(true);
    model->openEdit("a");
    model->_delete({"w1", "a"});
    // The question counts both edits, w1 included, although only a is sent to the store below.
    EXPECT_EQ(f.router->deleteCounts, std::vector<int>{2});
    EXPECT_TRUE(f.store->deletes.empty()) << "nothing is deleted before the user confirms";
    f.router->confirm();
    EXPECT_EQ(f.store->deletes, std::vector<std::vector<QString>>{{"a"}});
    // No drain and no new group read come before this: the model hides the edit itself as soon as
    // the deletion is confirmed.
    EXPECT_EQ(listedIds(model->state().edits.projects), std::vector<QString>{"b"}) << "hidden from the group read";
    EXPECT_FALSE(model->state().isSelecting);

    // Only waiting edits: the store hears nothing.
    model->_delete({"w1"});
    f.router->confirm();
    // Still the one call from before: with the waiting edit left out nothing remains to send, and
    // an empty request is not made.
    EXPECT_EQ(f.store->deletes.size(), 1u);

    // Confirmed after the list is gone: the store still deletes.
    model->_delete({"b"});
    auto confirm = f.router->confirm;
    // The confirmation can outlive the list, for example when the screen closes under the
    // question. The callback must reach the store without the model.
    model.reset();
    confirm();
    EXPECT_EQ(f.store->deletes.back(), std::vector<QString>{"b"});
}

TEST(EditsViewModel, DuplicateKeepsItsCopyIdAcrossFailuresAndHighlightsTheCopy)
{
    Fixture f(EditsScope::all());
    EditsState state;
    state.load = EditsState::Load::loaded();
    state.projects = {listedEdit("a", EditState::ready), listedEdit("c", EditState::cutting)};
    state.projects[0].name = "Intro";
    Edit taken = listedEdit("x", EditState::ready);
    // Takes the first name a copy of "Intro" would get, so the copy made below has to be called
    // "Intro copy 2".
    taken.name = "Intro copy";
    state.projects.push_back(taken);
    f.store->publish(state);
    auto model = f.make();
    model->start();
    runtime::test::drainEvents(10);

    model->duplicate("c"); // not ready
    model->duplicate("missing");
    runtime::test::drainEvents(10);
    EXPECT_TRUE(f.router->notices.empty());

    // The document read fails, then the copy fails: the same id both times after.
    model->duplicate("a");
    runtime::test::drainEvents(10);
    Edit withDocument = state.projects[0];
    // The copy is made from the project, which the list entry lacks, so duplicate() reads the edit
    // with its document first.
    withDocument.document = EditDocument{YDVideoEditModel::EditProject{}};
    f.store->documentAnswer = withDocument;
    f.store->duplicateFailure = APIFailure::offline();
    model->duplicate("a");
    runtime::test::drainEvents(10);
    f.store->duplicateFailure.reset();
    model->duplicate("a");
    // Comes while the copy above is still being made and is ignored; otherwise there would be a
    // third request.
    model->duplicate("a"); // one at a time
    runtime::test::drainEvents(10);
    // Two requests from four calls: the first call failed at the document read and never got to
    // copying, the second failed while copying, the third worked and the fourth was ignored.
    ASSERT_EQ(f.duplicateIds().size(), 2u);
    // A retry must use the id of the failed attempt. The first copy may have been made even though
    // its answer was lost, and a new id could then leave two copies.
    EXPECT_EQ(f.duplicateIds()[0], f.duplicateIds()[1]);
    EXPECT_EQ(f.duplicateIds()[0], f.duplicateIds()[0].toLower());
    // One notice for each of the two failures and one for the success.
    ASSERT_EQ(f.router->notices.size(), 3u);
    EXPECT_EQ(f.router->notices[2].first, "Duplicated as \u201CIntro copy 2\u201D");
    EXPECT_EQ(f.router->notices[2].second, EditorNoticeTone::success);
    EXPECT_EQ(model->state().highlighted, QSet<QString>{f.duplicateIds()[0]});
    ASSERT_EQ(f.clock->waits, std::vector<std::chrono::milliseconds>{std::chrono::milliseconds(2500)});
    // Ends the 2.5 second sleep by hand; the highlight goes only when that wait is over.
    f.clock->sleepers[0].resume();
    runtime::test::drainEvents(10);
    EXPECT_TRUE(model->state().highlighted.isEmpty());

    // A made copy starts a fresh id.
    model->duplicate("a");
    runtime::test::drainEvents(10);
    ASSERT_EQ(f.duplicateIds().size(), 3u);
    // The success ended the earlier attempt, so duplicating the same edit again means a new copy
    // and needs an id of its own.
    EXPECT_NE(f.duplicateIds()[2], f.duplicateIds()[0]);
}

TEST(EditsViewModel, DuplicateOfAnEditThatCannotBeCopiedForgetsItsCopyId)
{
    struct Case {
        const char* name;
        EditState state;
        std::optional<EditDocument> document;
        QString notice;
        EditorNoticeTone tone;
    };
    // An edit that is ready but has no document gets the same words as one being cut again. A
    // document in format 9 cannot be copied by this build, so the user is told to update.
    const Case cases[] = {
        {"cut again meanwhile", EditState::cutting, EditDocument{YDVideoEditModel::EditProject{}},
         "It\u2019s being cut again. Duplicate it once it\u2019s ready.", EditorNoticeTone::info},
        {"no document", EditState::ready, std::nullopt,
         "It\u2019s being cut again. Duplicate it once it\u2019s ready.", EditorNoticeTone::info},
        {"newer document", EditState::ready, EditDocument{EditDocument::Newer{9}},
         "Update Tovo AI to duplicate this version.", EditorNoticeTone::problem},
    };
    for (const Case& c : cases) {
        Fixture f(EditsScope::all());
        EditsState state;
        state.projects = {listedEdit("a", EditState::ready)};
        f.store->publish(state);
        auto model = f.make();
        model->start();
        runtime::test::drainEvents(10);
        // The list still says ready while the fresh read may say otherwise; the model has to go by
        // the read.
        Edit answer = listedEdit("a", c.state);
        answer.document = c.document;
        f.store->documentAnswer = answer;
        model->duplicate("a");
        runtime::test::drainEvents(10);
        ASSERT_EQ(f.router->notices.size(), 1u) << c.name;
        EXPECT_EQ(f.router->notices[0], std::make_pair(c.notice, c.tone)) << c.name;
        // The refusal comes before any request to copy, so the store hears of none.
        EXPECT_TRUE(f.duplicateIds().empty()) << c.name;
    }
}

TEST(EditsViewModel, RenameStartsFromTheNameAndUpdatesTheGroupRead)
{
    Fixture f;
    auto model = f.make();
    model->start();
    runtime::test::drainEvents(10);
    f.answerRead({listedEdit("a", EditState::ready)});
    model->rename("a");
    // The dialog starts with the current name, "Take a" for id a.
    EXPECT_EQ(f.router->askedName, "Take a");
    Edit renamed = listedEdit("a", EditState::ready);
    renamed.name = "Better";
    // Set before the name is given, because the list takes its new entry from the store's answer.
    f.store->renameAnswer = renamed;
    f.router->onName("Better");
    runtime::test::drainEvents(10);
    // No second group read was answered, so the model has put the renamed edit into the list it
    // already had.
    EXPECT_EQ(model->state().edits.projects.at(0).name, "Better");
}

TEST(EditsViewModel, NewHookOnlyForReadyAutoEditsWithHooksLeft)
{
    struct Case {
        EditState state;
        bool automatic;
        std::optional<std::int64_t> hooks;
        bool allowed;
    };
    // No count at all does not block a new hook; a count of 0 does. An edit not cut automatically
    // is refused even with 3 hooks left, and so is one still being cut.
    const Case cases[] = {
        {EditState::ready, true, std::nullopt, true}, {EditState::ready, true, 1, true},
        {EditState::ready, true, 0, false},           {EditState::ready, false, 3, false},
        {EditState::cutting, true, 3, false},
    };
    for (const Case& c : cases) {
        Edit e = listedEdit("a", c.state);
        e.options._auto = c.automatic;
        e.alternateHookCount = c.hooks;
        // In the failure text, -1 stands for a missing count.
        EXPECT_EQ(canMakeNewHook(e), c.allowed) << int(c.state) << c.automatic << c.hooks.value_or(-1);
    }

    Fixture f(EditsScope::all());
    EditsState state;
    state.projects = {listedEdit("a", EditState::ready)};
    f.store->publish(state);
    auto model = f.make();
    model->start();
    runtime::test::drainEvents(10);
    model->newHook("a");
    ASSERT_TRUE(f.router->onMade);
    f.router->onMade("copy");
    // The new edit is highlighted by its id alone, before it is in any list the store has
    // published.
    EXPECT_EQ(model->state().highlighted, QSet<QString>{"copy"});
}
