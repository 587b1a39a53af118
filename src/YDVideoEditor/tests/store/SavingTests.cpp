/*
 * Checks when EditorSaving reports drafts, saves, prompts and closes, by the exact sequence of
 * delegate calls and the state of the save chip. The times matter: a save takes 0.5 s and a draft
 * is reported 1 s after the last committed change, so a save tapped right after an edit ends
 * before that edit's draft timer. Each test builds its own fixture, and nothing timed happens
 * until advance() moves the clock.
 */
#include "YDVideoEditor/tests/store/SavingFixture.h"

#include <gtest/gtest.h>

namespace YDVideoEditor::test {
namespace {

TEST(EditorSaving, ReportsOneDraftASecondAfterTheLastOfABurst)
{
    SavingFixture f;
    // Edits fall at 0, 0.3 and so on up to 2.7 s, each with a new volume from 0.05 to 0.5, so each
    // is a real change that restarts the timer. The loop leaves the clock at 3.0 s, 0.3 s after
    // the last edit.
    for (int i = 1; i <= 10; ++i) {
        f.edit(i / 20.0);
        f.advance(300ms);
    }
    f.advance(600ms); // 0.9 s after the last edit
    EXPECT_TRUE(f.calls().isEmpty());
    f.advance(100ms);
    ASSERT_EQ(f.calls(), QStringList{"videoEditorDraftChanged"});
    // The one report carries the project after the tenth edit, not the one that first started the
    // timer.
    EXPECT_EQ(f.delegate->calls()[0].project, f.store->stored());
    f.advance(5s);
    EXPECT_EQ(f.calls().size(), 1);
}

TEST(EditorSaving, InteractiveStepsDoNotRestartTheDraftTimer)
{
    SavingFixture f;
    const InteractiveChange drag = f.store->beginInteractiveChange();
    f.store->updateInteractiveChange(drag, volumeOf(clipA, 0.5));
    // Twice the draft delay passes with the drag open. The timer starts at the commit below, so
    // the draft is due one second after that.
    f.advance(2s);
    EXPECT_TRUE(f.calls().isEmpty());
    f.store->commitInteractiveChange();
    f.advance(1s);
    EXPECT_EQ(f.calls(), QStringList{"videoEditorDraftChanged"});
}

TEST(EditorSaving, UndoingBackToTheSavedProjectReportsNoDraftOnce)
{
    SavingFixture f;
    f.edit(0.5);
    f.advance(1s);
    // The undo is a committed change too and starts the timer again. When it ends, the project
    // equals the saved one, so the second report carries no project and withdraws the first draft.
    f.store->undo();
    f.advance(1s);
    // An explicit report with nothing new to tell adds no third call.
    f.saving->reportDraft();
    ASSERT_EQ(f.calls(), (QStringList{"videoEditorDraftChanged", "videoEditorDraftChanged"}));
    EXPECT_TRUE(f.delegate->calls()[0].project);
    EXPECT_FALSE(f.delegate->calls()[1].project);
    EXPECT_EQ(f.chip(), EditorSaveState::saved);
}

TEST(EditorSaving, ARestoredDraftIsNotReportedAgain)
{
    EditProject saved = smallEdit();
    // The saved project has one clip and the opened one has three, so the editor starts with
    // unsaved changes that the host already knows as its draft.
    saved.clips = {saved.clips[0]};
    SavingFixture f(saved);
    f.saving->reportDraft(); // the application going to the background
    EXPECT_TRUE(f.calls().isEmpty());
    f.saving->refresh();
    EXPECT_EQ(f.chip(), EditorSaveState::unsaved);
    // Unsaved changes hold the screen against being dismissed without a prompt; the flag goes off
    // again once a save has succeeded.
    EXPECT_TRUE(f.screen->isModalInPresentation());
}

TEST(EditorSaving, SavesOnceAtATimeAndOnlyWhenThereIsSomethingToSave)
{
    SavingFixture f;
    // The project is as it was opened, so the tap starts no save, even with a full second to run.
    f.saving->saveTapped();
    f.advance(1s);
    EXPECT_TRUE(f.calls().isEmpty());

    f.edit(0.5);
    f.saving->saveTapped();
    EXPECT_EQ(f.chip(), EditorSaveState::saving);
    // A second tap during the save is ignored; otherwise a second videoEditorSave would follow the
    // first.
    f.saving->saveTapped();
    f.advance(500ms);
    EXPECT_EQ(f.calls(), QStringList{"videoEditorSave"});
    EXPECT_EQ(f.chip(), EditorSaveState::saved);
    EXPECT_FALSE(f.screen->isModalInPresentation());

    // A failed save is tried again without a new change.
    f.edit(0.4);
    f.delegate->saveError = std::make_exception_ptr(std::runtime_error("offline"));
    f.saving->saveTapped();
    f.advance(500ms);
    EXPECT_EQ(f.chip(), EditorSaveState::failed);
    f.delegate->saveError = nullptr;
    // Drops the failed attempt from the record, so the list below holds just what the second
    // attempt brings.
    f.delegate->clear();
    f.saving->saveTapped();
    f.advance(500ms);
    // The draft timer of the last edit fires first, at the moment the save ends.
    EXPECT_EQ(f.calls(), (QStringList{"videoEditorDraftChanged", "videoEditorSave", "videoEditorDraftChanged"}));
    EXPECT_EQ(f.chip(), EditorSaveState::saved);
}

TEST(EditorSaving, ASaveTheServiceRefusedLaterIsNotShownAsSaved)
{
    SavingFixture f;
    f.edit(0.5);
    f.saving->saveTapped();
    f.advance(500ms);
    ASSERT_EQ(f.chip(), EditorSaveState::saved);

    // The delegate had already accepted this save, so the chip goes from saved back to failed
    // without an edit.
    f.saving->noteSaveRefused();
    EXPECT_EQ(f.chip(), EditorSaveState::failed);
    f.delegate->clear();
    f.saving->saveTapped();
    EXPECT_EQ(f.chip(), EditorSaveState::saving) << "the same project is offered again";
    f.advance(500ms);
    EXPECT_EQ(f.calls(), QStringList{"videoEditorSave"});
    EXPECT_EQ(f.chip(), EditorSaveState::saved);

    // A refusal heard while a newer save runs leaves that save to tell its own end.
    f.edit(0.4);
    f.saving->saveTapped();
    // The refusal belongs to the earlier save. Showing failed here would be wrong for the save of
    // volume 0.4, which is still running and succeeds.
    f.saving->noteSaveRefused();
    EXPECT_EQ(f.chip(), EditorSaveState::saving);
    f.advance(500ms);
    EXPECT_EQ(f.chip(), EditorSaveState::saved);
}

// A close that ends with the editor still open says so, for whoever asked from outside.
TEST(EditorSaving, ClosingEndsAsTheSaveAndThePromptDecide)
{
    const auto failing = [](SavingFixture& f) {
        f.delegate->saveError = std::make_exception_ptr(std::runtime_error("offline"));
    };
    // EditorSaveStopped is not treated as a failure: the editor shows no toast and a close that
    // waits for the save still goes through.
    const auto stopping = [](SavingFixture& f) { f.delegate->saveError = std::make_exception_ptr(EditorSaveStopped()); };
    // `calls` is the whole record when `run` returns, before any further time passes, and `closed`
    // is read from the store being dead.
    struct Case {
        const char* what;
        std::function<void(SavingFixture&)> run;
        QStringList calls;
        bool closed;
        int prompts;
        // Times the close ended with the editor still open.
        int declines;
    };
    const std::vector<Case> cases = {
        {"nothing changed", [](SavingFixture& f) { f.host->requestClose(); }, {"videoEditorDidClose"}, true, 0, 0},
        {"a save of the current project succeeds",
         [](SavingFixture& f) {
             f.edit(0.5);
             f.saving->saveTapped();
             // The save in flight already holds the current project, so the close waits for it
             // without a prompt. The screen takes no touches meanwhile, which keeps the project
             // from changing under the wait.
             f.host->requestClose();
             EXPECT_FALSE(f.takesTouches());
             f.advance(500ms);
         },
         {"videoEditorSave", "videoEditorDidClose"}, true, 0, 0},
        {"a save of the current project fails",
         [&](SavingFixture& f) {
             failing(f);
             f.edit(0.5);
             f.saving->saveTapped();
             f.host->requestClose();
             f.advance(500ms);
             // The failure cancels the waiting close: touches come back, the chip and the toast
             // tell of it, and the close counts as declined.
             EXPECT_TRUE(f.takesTouches());
             EXPECT_EQ(f.chip(), EditorSaveState::failed);
             EXPECT_EQ(f.toastText(), EditorSaving::couldntSaveText());
         },
         {"videoEditorSave"}, false, 0, 1},
        {"a save of the current project is stopped",
         [&](SavingFixture& f) {
             stopping(f);
             f.edit(0.5);
             f.saving->saveTapped();
             f.host->requestClose();
             f.advance(500ms);
             EXPECT_TRUE(f.toastText().isEmpty()); // the host told the user itself
         },
         {"videoEditorSave", "videoEditorDraftChanged", "videoEditorDidClose"}, true, 0, 0},
        {"after a stopped save",
         [&](SavingFixture& f) {
             stopping(f);
             f.edit(0.5);
             f.saving->saveTapped();
             f.advance(500ms);
             // The save has already ended as stopped, so the close has nothing to wait for and
             // goes through without a prompt or a new save.
             f.host->requestClose();
         },
         {"videoEditorSave", "videoEditorDraftChanged", "videoEditorDidClose"}, true, 0, 0},
        {"during a save, after a further change, choosing Save",
         [](SavingFixture& f) {
             f.edit(0.5);
             f.saving->saveTapped();
             // The running save holds volume 0.5 while the store now holds 0.4, so that save no
             // longer covers the project and the close has to prompt.
             f.edit(0.4);
             f.host->requestClose();
             f.dialogs->answer(QStringLiteral("editor.close.save"));
             f.advance(500ms);
             // The first save is over, but the one chosen in the prompt takes another 0.5 s, and
             // touches stay off until it ends.
             EXPECT_FALSE(f.takesTouches());
             f.advance(500ms);
             // The record at index 2 is the second save; it has to carry the later edit.
             EXPECT_EQ(f.delegate->calls()[2].project, f.store->stored());
         },
         {"videoEditorSave", "videoEditorDraftChanged", "videoEditorSave", "videoEditorDraftChanged",
          "videoEditorDidClose"},
         true, 1, 0},
        {"unsaved, discarding",
         [](SavingFixture& f) {
             f.edit(0.5);
             // The draft goes out first, so discarding has one to withdraw: the second
             // videoEditorDraftChanged comes before videoEditorDidDiscardChanges.
             f.advance(1s);
             f.host->requestClose();
             f.host->requestClose(); // the prompt is up: no second one
             f.dialogs->answer(QStringLiteral("editor.close.discard"));
         },
         {"videoEditorDraftChanged", "videoEditorDraftChanged", "videoEditorDidDiscardChanges",
          "videoEditorDidClose"},
         true, 1, 0},
        {"unsaved, keeping on editing",
         [](SavingFixture& f) {
             f.edit(0.5);
             f.host->requestClose();
             f.dialogs->answer(QStringLiteral("editor.close.keepEditing"));
         },
         {}, false, 1, 1},
    };
    for (const Case& c : cases) {
        SavingFixture f;
        int declines = 0;
        // The subscription is held in a local for the whole case, and `declines` is declared
        // before it because the callback keeps a reference to it.
        const runtime::AnyCancellable declining = f.saving->closeDeclined().sink([&declines](std::monostate) { ++declines; });
        c.run(f);
        EXPECT_EQ(f.calls(), c.calls) << c.what;
        EXPECT_EQ(f.store->isDead(), c.closed) << c.what;
        EXPECT_EQ(int(f.dialogs->alerts().size()), c.prompts) << c.what;
        EXPECT_EQ(declines, c.declines) << c.what;
        // Once closed nothing is left to happen; an editor left open still reports its draft.
        f.advance(5s);
        QStringList later = c.calls;
        if (!c.closed)
            later << "videoEditorDraftChanged";
        EXPECT_EQ(f.calls(), later) << c.what;
    }
}

TEST(EditorSaving, AProjectTheHostSavedIsAdopted)
{
    SavingFixture f;
    f.edit(0.5);
    f.delegate->saveError = std::make_exception_ptr(EditorSaveStopped());
    f.saving->saveTapped();
    // Half a second ends the save but not the draft timer, so the host has no draft when the
    // project is adopted.
    f.advance(500ms);
    ASSERT_TRUE(f.saving->saveStopped());
    f.delegate->clear();
    // The adopted project equals the stored one, so the stopped state is cleared and the close
    // below needs neither a save nor a prompt.
    f.saving->adoptSaved(f.store->stored());
    EXPECT_FALSE(f.saving->saveStopped());
    EXPECT_FALSE(f.saving->saveFailed());
    EXPECT_EQ(f.chip(), EditorSaveState::saved);
    EXPECT_TRUE(f.calls().isEmpty()); // no draft was reported, so none is withdrawn
    f.host->requestClose();
    EXPECT_EQ(f.calls(), QStringList{"videoEditorDidClose"});
}

TEST(EditorSaving, ThePromptNamesTheEdit)
{
    for (const auto& [title, expected] : std::vector<std::pair<QString, QString>>{
             {QStringLiteral("Intro"), QStringLiteral("Save changes to \u201CIntro\u201D?")},
             {QString(), QStringLiteral("Save your changes?")}}) {
        SavingFixture f;
        // Set after the fixture is built, so the prompt has to use the title the screen has at the
        // time of the close. An empty title gives the wording without quotation marks.
        f.screen->setTitle(title);
        f.edit(0.5);
        f.host->requestClose();
        ASSERT_EQ(f.dialogs->alerts().size(), 1u);
        const auto& alert = f.dialogs->alerts()[0];
        EXPECT_EQ(alert.title, expected);
        EXPECT_EQ(alert.accessibilityIdentifier, QStringLiteral("editor.close"));
        QStringList roles;
        for (const auto& action : alert.actions)
            roles << action.title;
        EXPECT_EQ(roles, (QStringList{"Save", "Discard changes", "Keep editing"}));
    }
}

TEST(EditorSaving, ATranscriptArrivingDuringASaveChangesNothingSaved)
{
    SavingFixture f;
    f.edit(0.5);
    f.saving->saveTapped();
    const YDVideoEditModel::TranscriptWords words{{QStringLiteral("hello"), 1.2, 1.6}};
    // Both have to learn the words. The store's project changes and sends a notice, so a saving
    // that kept comparing with a project without them would see an unsaved change, prompt at the
    // close and report a draft.
    f.store->addTranscript(words, sourceA);
    f.saving->addTranscript(sourceA, words);
    f.host->requestClose(); // the save in flight still counts as the current project
    f.advance(500ms);
    EXPECT_EQ(f.calls(), (QStringList{"videoEditorSave", "videoEditorDidClose"}));
    EXPECT_TRUE(f.dialogs->alerts().empty());
}

} // namespace
} // namespace YDVideoEditor::test
