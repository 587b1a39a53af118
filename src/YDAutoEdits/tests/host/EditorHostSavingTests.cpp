// The editor host's saves against the version it knows: every way the edit store can
// answer, what the host then tells the user, which version it keeps and what stays a
// draft; the drafts the editor reports; renaming and closing.
#include "YDAutoEdits/host/EditorHostOpening.h"
#include "YDAutoEdits/tests/EditorHostFakes.h"

#include "edit-model/YDVideoEditModel/JSONValue.h"
#include "platform/runtime/testing/EventLoop.h"
#include "platform/runtime/testing/RunTask.h"

#include <gtest/gtest.h>

using namespace YDAutoEdits;
using namespace YDAutoEdits::test;
using RUZadedaDUR::APIFailure;
using YDVideoEditModel::EditProject;

namespace {

// The host reads its clock through deps.now, so a fixed time lets the tests compare a draft's
// changedAt exactly.
const QDateTime kSavingNow = QDateTime(QDate(2026, 3, 4), QTime(10, 20, 30), Qt::UTC);

// The punch-in is the one value that differs between these projects, so an equality check tells
// which project was saved or kept as a draft.
EditProject projectWithPunchIn(double punchIn)
{
    EditProject project;
    project.punchIn = punchIn;
    return project;
}

// The id matches the one SavingHost opens. With no document given, the edit carries none, which
// the host must tell apart from a document it cannot read.
Edit savedEdit(std::int64_t version, EditState state = EditState::ready, std::optional<EditDocument> document = std::nullopt)
{
    Edit made;
    made.id = "e1";
    made.name = "Launch cut";
    made.state = state;
    made.version = version;
    made.document = std::move(document);
    return made;
}

EditSaveResult saved(std::int64_t version)
{
    return {EditSaveResult::Kind::saved, savedEdit(version)};
}

// The latest edit stands for what the store holds now. Its state, version and document decide
// whether the host saves over it, gives up or keeps a draft.
EditSaveResult conflict(Edit latest)
{
    return {EditSaveResult::Kind::conflict, std::move(latest)};
}

// Builds a project with a field the model does not know. Saving over such a document would lose
// that field, so the host has to treat it like a newer one.
EditProject withUnknownField()
{
    EditProject project = projectWithPunchIn(1);
    project.unknownFields = YDVideoEditModel::UnknownFields(
        {{QStringLiteral("sparkles"), YDVideoEditModel::JSONValue::fromJson(json::Json(1))}});
    return project;
}

// A host wired to fakes that the test also holds, so answers can be scripted before a save and
// requests, drafts and router calls read after it. The notice callback captures this, so a
// SavingHost must stay where it was built. The subscription is declared last and is therefore
// destroyed before the vector it writes to.
struct SavingHost {
    std::shared_ptr<ScriptedDocuments> edits = std::make_shared<ScriptedDocuments>();
    std::shared_ptr<MemoryDrafts> drafts = std::make_shared<MemoryDrafts>();
    std::shared_ptr<RecordingRouter> router = std::make_shared<RecordingRouter>();
    std::shared_ptr<EditorHostViewModel> model;
    std::vector<EditorNotice> notices;
    runtime::AnyCancellable listening;

    explicit SavingHost(std::int64_t version = 4, bool offersUpdate = false)
    {
        EditorHostViewModel::Dependencies deps;
        deps.edits = edits;
        deps.drafts = drafts;
        deps.appName = "Tovo AI";
        deps.now = [] { return kSavingNow; };
        // Without this the updater stays unset, which is how the host knows that it has no update
        // to offer.
        if (offersUpdate)
            deps.update = [] {};
        model = std::make_shared<EditorHostViewModel>("e1", deps, router);
        // Setting the version directly skips the opening, so a test can save at once from a known
        // base.
        model->version = version;
        listening = model->notices.publisher().sink([this](const EditorNotice& notice) { notices.push_back(notice); });
    }

    // The save's failure, or none when it saved.
    std::exception_ptr save(const EditProject& project)
    {
        // Returning the exception instead of letting it escape allows a test to go on and check
        // the version, the notices and the draft that a failed save leaves behind.
        try {
            runtime::test::runTask([&]() -> runtime::Task<void> { co_await model->save(project); });
        } catch (...) {
            return std::current_exception();
        }
        return nullptr;
    }
};

// Plain values for the ways a save can end, so that a table row can name the one it expects.
enum class Thrown { nothing, apiFailure, saveConflict, saveStopped };

Thrown kindOf(std::exception_ptr error)
{
    // Rethrowing a null exception pointer is undefined, so a save that succeeded has to be
    // answered before the try block.
    if (!error)
        return Thrown::nothing;
    try {
        std::rethrow_exception(error);
    } catch (const APIFailure&) {
        return Thrown::apiFailure;
    } catch (const EditorHostViewModel::SaveConflict&) {
        return Thrown::saveConflict;
    } catch (const YDVideoEditor::EditorSaveStopped&) {
        return Thrown::saveStopped;
    } catch (...) {
    }
    return Thrown::nothing;
}

// These texts are compared whole with the host's notices, so a change of wording there must be
// made here too. The third one contains the app name that SavingHost puts into its dependencies.
const QString kChangedElsewhere = "This edit changed somewhere else. Your version is kept and saved over it.";
const QString kCutAgain = "This edit is being cut again, so your changes can't be saved yet.";
const QString kNewerOnMac = "This edit was changed in a newer version of Tovo AI. Update the app to keep editing it. "
                            "Your changes stay on this Mac.";

} // namespace

// Each row runs one save from version 4 on a new host. In the plain newer case the first request
// is based on 4 and meets version 6, the user is told, the second request is based on 6, and the
// answer leaves the host at 7. Only one such retry is made: a second conflict ends the save.
TEST(EditorHostSaving, EachAnswerOfTheStoreDecidesTheVersionTheNoticesAndTheDraft)
{
    // The three documents a conflict can bring: one the host may overwrite, one declared newer,
    // and one that parses but has a field left unread.
    const EditDocument readable{projectWithPunchIn(9)};
    const EditDocument newer{EditDocument::Newer{12}};
    const EditDocument unreadable{withUnknownField()};
    struct Case {
        const char* name;
        // Answers are used in order, one for each request. An APIFailure makes that request throw
        // instead of returning a result.
        std::vector<std::variant<EditSaveResult, APIFailure>> answers;
        Thrown thrown;
        // The base version of each request in order, so the length also fixes how many requests
        // were made.
        std::vector<std::int64_t> bases;
        std::int64_t version;
        std::vector<EditorNotice> notices;
        // Empty means that the save must leave no draft behind.
        std::optional<std::int64_t> draftBase;
    };
    // The last field is offersUpdate. It is false in all three because these hosts are built
    // without an updater.
    const EditorNotice changed{kChangedElsewhere, EditorNoticeTone::info, false};
    const EditorNotice cutAgain{kCutAgain, EditorNoticeTone::problem, false};
    const EditorNotice newerNotice{kNewerOnMac, EditorNoticeTone::problem, false};
    // The version normally follows the latest edit seen, even when the save fails: a re-cut met at
    // 6 leaves the host at 6. A newer document is the exception. If it turns up on the retry, the
    // host has gone from 4 to 6, yet it returns to 4 and bases the draft on 4, where the save
    // began.
    const Case cases[] = {
        {"saved", {saved(5)}, Thrown::nothing, {4}, 5, {}, {}},
        {"saved with a lower version never lowers it", {saved(2)}, Thrown::nothing, {4}, 4, {}, {}},
        {"a plain newer version is saved over once", {conflict(savedEdit(6, EditState::ready, readable)), saved(7)},
         Thrown::nothing, {4, 6}, 7, {changed}, {}},
        {"a ready edit without a document counts as plain", {conflict(savedEdit(6)), saved(7)}, Thrown::nothing, {4, 6}, 7,
         {changed}, {}},
        {"a second conflict gives up without a second notice",
         {conflict(savedEdit(6, EditState::ready, readable)), conflict(savedEdit(8, EditState::ready, readable))},
         Thrown::saveConflict, {4, 6}, 8, {changed}, {}},
        {"an edit being cut again is never overwritten", {conflict(savedEdit(6, EditState::cutting))}, Thrown::saveConflict,
         {4}, 6, {cutAgain}, {}},
        {"so is one transcribing", {conflict(savedEdit(6, EditState::transcribing))}, Thrown::saveConflict, {4}, 6, {cutAgain}, {}},
        {"and one that failed", {conflict(savedEdit(6, EditState::failed))}, Thrown::saveConflict, {4}, 6, {cutAgain}, {}},
        {"a newer document keeps the copy as a draft", {conflict(savedEdit(6, EditState::ready, newer))}, Thrown::saveStopped,
         {4}, 4, {newerNotice}, 4},
        {"a document with unread fields counts as newer", {conflict(savedEdit(6, EditState::ready, unreadable))},
         Thrown::saveStopped, {4}, 4, {newerNotice}, 4},
        {"a newer document met on the retry goes back to the start version",
         {conflict(savedEdit(6, EditState::ready, readable)), conflict(savedEdit(8, EditState::ready, newer))},
         Thrown::saveStopped, {4, 6}, 4, {changed, newerNotice}, 4},
        {"the retry meets a re-cut", {conflict(savedEdit(6)), conflict(savedEdit(8, EditState::cutting))}, Thrown::saveConflict,
         {4, 6}, 8, {changed, cutAgain}, {}},
        {"a service failure changes nothing", {APIFailure::offline()}, Thrown::apiFailure, {4}, 4, {}, {}},
        {"a failed retry keeps the latest version", {conflict(savedEdit(6)), APIFailure::offline()}, Thrown::apiFailure,
         {4, 6}, 6, {changed}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Version, notices and draft are state of the host, so sharing one between rows would let
        // an earlier answer affect a later row.
        SavingHost host;
        host.edits->saveAnswers.assign(c.answers.begin(), c.answers.end());
        const EditProject project = projectWithPunchIn(3);
        EXPECT_EQ(kindOf(host.save(project)), c.thrown);
        std::vector<std::int64_t> bases;
        // A retry changes only the base version. It sends the same project again, and no request
        // carries a name, so saving never renames the edit.
        for (const auto& save : host.edits->saves) {
            bases.push_back(save.baseVersion);
            EXPECT_EQ(save.project, project);
            EXPECT_FALSE(save.name);
        }
        EXPECT_EQ(bases, c.bases);
        EXPECT_EQ(host.model->version, c.version);
        EXPECT_EQ(host.notices, c.notices);
        if (c.draftBase) {
            // The lines below dereference the draft, so a missing one has to stop the test here.
            ASSERT_TRUE(host.drafts->kept);
            EXPECT_EQ(host.drafts->kept->project, project);
            EXPECT_EQ(host.drafts->kept->baseVersion, *c.draftBase);
            EXPECT_EQ(host.drafts->kept->changedAt, kSavingNow);
        } else {
            EXPECT_FALSE(host.drafts->kept);
        }
    }
}

// The same conflict is played with and without an updater. The save stops either way, and only the
// flag on the notice differs.
TEST(EditorHostSaving, TheNewerDocumentNoticeOffersTheUpdateOnlyWithAnUpdater)
{
    for (const bool updater : {false, true}) {
        SavingHost host(4, updater);
        host.edits->saveAnswers = {conflict(savedEdit(6, EditState::ready, EditDocument{EditDocument::Newer{2}}))};
        EXPECT_EQ(kindOf(host.save(projectWithPunchIn(1))), Thrown::saveStopped);
        ASSERT_EQ(host.notices.size(), 1u);
        EXPECT_EQ(host.notices[0].offersUpdate, updater);
    }
}

// A draft records the version the host knows when the editor reports the change, so the base moves
// from 7 to 9 once a save has been answered.
TEST(EditorHostSaving, DraftsFollowTheEditorsReportsWithTheVersionKnownThen)
{
    SavingHost host(7);
    host.model->draftChanged(projectWithPunchIn(2));
    ASSERT_TRUE(host.drafts->kept);
    EXPECT_EQ(*host.drafts->kept,
              (EditDraft{.editId = "e1", .baseVersion = 7, .changedAt = kSavingNow, .project = projectWithPunchIn(2)}));

    // A save moves the version: the next draft is based on it.
    host.edits->saveAnswers = {saved(9)};
    EXPECT_EQ(kindOf(host.save(projectWithPunchIn(3))), Thrown::nothing);
    host.model->draftChanged(projectWithPunchIn(4));
    EXPECT_EQ(host.drafts->kept->baseVersion, 9);

    // An empty report means there is nothing unsaved, and it removes the draft just as
    // discardDraft does.
    host.model->draftChanged(std::nullopt);
    EXPECT_FALSE(host.drafts->kept);
    host.model->draftChanged(projectWithPunchIn(5));
    host.model->discardDraft();
    EXPECT_FALSE(host.drafts->kept);
    // One removal comes from the empty report and one from discardDraft. The successful save in
    // between adds none.
    EXPECT_EQ(host.drafts->removals, 2);
}

// The host begins at version 0, so the 11 checked below can only come from the edit that the
// opening read.
TEST(EditorHostSaving, ASaveStartsFromTheVersionTheOpeningRead)
{
    SavingHost host(0);
    host.edits->readEdit = savedEdit(11, EditState::ready, EditDocument{projectWithPunchIn(1)});
    // The loader has to be in place before start, which runs it.
    host.model->load = editorHostOpening(host.model);
    host.model->start();
    // The opening finishes on the event loop, so the version may be read only after the phase has
    // turned ready.
    ASSERT_TRUE(runtime::test::runUntil(
        [&] { return host.model->state.value().phase.kind == EditorHostViewModel::Phase::Kind::ready; }));
    EXPECT_EQ(host.model->version, 11);
    ASSERT_TRUE(host.model->openedEdit);
    EXPECT_EQ(host.model->openedEdit->version, 11);
    // The delegate is a weak pointer, so the model can be its own delegate without keeping itself
    // alive.
    EXPECT_EQ(host.model->delegate.lock().get(), host.model.get()) << "the model answers its editor";

    host.edits->saveAnswers = {saved(12)};
    EXPECT_EQ(kindOf(host.save(projectWithPunchIn(2))), Thrown::nothing);
    ASSERT_EQ(host.edits->saves.size(), 1u);
    EXPECT_EQ(host.edits->saves[0].baseVersion, 11);
}

// The editor may close while its last save is still under way. The save must then keep the host
// alive until it is answered, still write a draft if the service refuses, and release the host
// afterwards.
TEST(EditorHostSaving, ASaveTheEditorStartedAsItClosedStillEndsAndKeepsTheWork)
{
    for (const bool newerElsewhere : {false, true}) {
        SCOPED_TRACE(newerElsewhere ? "the service holds a newer document" : "saved");
        SavingHost host(4);
        // The fake now leaves each save pending until the test resumes it, which opens a gap in
        // which to close the host.
        host.edits->holdSaves = true;
        // The task captures the model by value, so it has its own strong reference after the
        // fixture's pointer is reset.
        auto saving = runtime::spawnOnMain(
            [model = host.model, project = projectWithPunchIn(6)]() -> runtime::Task<void> { co_await model->save(project); });
        // The request must have reached the store before the close, otherwise the test would not
        // cover a save already running.
        ASSERT_TRUE(runtime::test::runUntil([&] { return host.edits->heldSaves.size() == 1; }));
        host.model->close();
        // A weak pointer watches the host's lifetime without extending it.
        const std::weak_ptr<EditorHostViewModel> weak = host.model;
        host.model.reset();
        ASSERT_FALSE(weak.expired()) << "the running save keeps the host";

        host.edits->heldSaves[0].resume(newerElsewhere ? conflict(savedEdit(6, EditState::ready, EditDocument{EditDocument::Newer{3}}))
                                                       : saved(5));
        ASSERT_TRUE(runtime::test::runUntil([&] { return saving.isFinished(); }));
        if (newerElsewhere) {
            // Asking the finished task for its result rethrows what the save threw.
            EXPECT_THROW(saving.get(), YDVideoEditor::EditorSaveStopped);
            ASSERT_TRUE(host.drafts->kept) << "the closed editor's project stays on this computer";
            EXPECT_EQ(host.drafts->kept->project, projectWithPunchIn(6));
        } else {
            EXPECT_NO_THROW(saving.get());
            EXPECT_FALSE(host.drafts->kept);
        }
        // Runs whatever is still queued on the loop, so that the last references are gone before
        // the lifetime is checked.
        runtime::test::drainEvents();
        EXPECT_TRUE(weak.expired()) << "and lets it go once it ends";
        // Closing was announced once, and the end of the save adds no further router call.
        EXPECT_EQ(host.router->calls, std::vector<QString>{"closeEditor"});
    }
}

// A rename shows its title before the store has answered. A refusal restores the old title only if
// the shown title is still the one that rename set.
TEST(EditorHostRenaming, TheTitleChangesAtOnceAndComesBackOnlyWhenStillOurs)
{
    SavingHost host(4);
    auto titled = host.model->state.value();
    titled.title = "Launch cut";
    host.model->state.send(titled);

    // Nothing to rename: blank, or the same name after trimming.
    host.model->rename("  \n ");
    host.model->rename(" Launch cut ");
    EXPECT_TRUE(host.edits->renamedTo.empty());

    // A long name is cut to 200 characters.
    host.model->rename(QString(250, 'a'));
    // Checked before the event loop runs, which shows that the title does not wait for the store.
    EXPECT_EQ(host.model->state.value().title, QString(200, 'a'));
    ASSERT_TRUE(runtime::test::runUntil([&] { return host.edits->renaming.size() == 1; }));

    // Refused: the title goes back and the user hears of it.
    host.edits->renaming[0].resume(std::nullopt);
    ASSERT_TRUE(runtime::test::runUntil([&] { return !host.notices.empty(); }));
    EXPECT_EQ(host.model->state.value().title, "Launch cut");
    EXPECT_EQ(host.notices[0], (EditorNotice{"Couldn't rename the edit.", EditorNoticeTone::problem, false}));

    // A refusal that arrives after a second rename leaves the second name alone.
    host.model->rename("First");
    host.model->rename("Second");
    // Requests are kept in the order sent: 0 is the long name, 1 is First and 2 is Second.
    ASSERT_TRUE(runtime::test::runUntil([&] { return host.edits->renaming.size() == 3; }));
    // When First is refused the title already reads Second, so nothing is restored and the notice
    // count stays at one.
    host.edits->renaming[1].resume(std::nullopt);
    runtime::test::drainEvents();
    EXPECT_EQ(host.model->state.value().title, "Second");
    EXPECT_EQ(host.notices.size(), 1u);

    // Accepted: the version moves forward, never back.
    Edit renamed = savedEdit(9);
    host.edits->renaming[2].resume(renamed);
    ASSERT_TRUE(runtime::test::runUntil([&] { return host.model->version == 9; }));
    host.model->rename("Third");
    ASSERT_TRUE(runtime::test::runUntil([&] { return host.edits->renaming.size() == 4; }));
    // This answer carries version 3 while the host knows 9. The rename is accepted, but the lower
    // version is ignored.
    host.edits->renaming[3].resume(savedEdit(3));
    runtime::test::drainEvents();
    EXPECT_EQ(host.model->version, 9);
    EXPECT_EQ(host.model->state.value().title, "Third");
}

// Opening another edit closes this one first, and the router hears of the close before it is asked
// for the next edit.
TEST(EditorHostClosing, ClosingTellsTheRouterThenOpensThePendingEdit)
{
    {
        SavingHost host;
        host.model->openEdit("e2", nullptr);
        EXPECT_EQ(host.router->calls, (std::vector<QString>{"closeEditor", "openNext e2"}));
        // The pending edit is cleared once handed over, so it cannot be opened a second time.
        EXPECT_FALSE(host.model->pendingEdit());
        EXPECT_TRUE(host.model->isClosed());
    }
    {
        SavingHost host;
        host.model->close();
        // A second close does nothing, so the router is told only once.
        host.model->close();
        EXPECT_EQ(host.router->calls, (std::vector<QString>{"closeEditor"}));
    }
}
