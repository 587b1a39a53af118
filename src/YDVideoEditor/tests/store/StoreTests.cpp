/*
 * Checks EditorStore by running operations on the small edit and comparing the notices it sends,
 * its stored project, selection and history. An operation either leaves the store as it was and
 * says nothing, or sends its notices in a fixed order: selection, project, history, then restored,
 * with those that don't apply left out. Interactive changes are the other thread: steps are tried
 * or held on an open change and become one undo step at the commit. Many tests call take() first,
 * so that notices of their setup don't count.
 */
#include "YDVideoEditor/tests/store/StoreFixture.h"

#include "edit-model/YDVideoEditModel/values/EditError.h"

#include <gtest/gtest.h>

namespace YDVideoEditor::test {
namespace {

using Kind = EditorSelection::Kind;

// Stands for an operation that refuses its input. The store has to catch the exception, leave the
// project as it was and send nothing.
EditProject throwing(const EditProject&) { throw std::runtime_error("refused"); }

// Every operation's notices, in order, from a store whose selection is clip B.
TEST(EditorStore, SendsItsNoticesInOrder)
{
    struct Case {
        const char* what;
        std::function<void(EditorStore&)> operation;
        QStringList notices;
    };
    const EditorStore::Step removeB = [](const EditProject& p) { return p.removeItems({clipB}); };
    // Selecting a clip that isn't there gives two notices, one for the selection and one for its
    // correction. Setting volume 1 changes nothing, since that is the volume the clips start with.
    // Replacing the project sends its notices even though the new project equals the old one.
    const std::vector<Case> cases = {
        {"select another", [](EditorStore& s) { s.select(EditorSelection::clip(clipA)); }, {"selection"}},
        {"select the same", [](EditorStore& s) { s.select(EditorSelection::clip(clipB)); }, {}},
        {"select a clip that is not there",
         [](EditorStore& s) { s.select(EditorSelection::clip(uuid(99))); }, {"selection", "selection"}},
        {"apply", [](EditorStore& s) { s.apply(volumeOf(clipA, 0.5)); }, {"project", "history"}},
        {"apply removing the selection", [=](EditorStore& s) { s.apply(removeB); },
         {"selection", "project", "history"}},
        {"apply a refusal", [](EditorStore& s) { s.apply(throwing); }, {}},
        {"apply nothing new", [](EditorStore& s) { s.apply(volumeOf(clipA, 1)); }, {}},
        {"apply an invalid project",
         [](EditorStore& s) {
             s.apply([](const EditProject& p) {
                 EditProject copy = p;
                 // The step itself succeeds here; it is the store's check of the result that turns
                 // it down.
                 copy.clips = {p.clips[0], p.clips[0]}; // one id twice
                 return copy;
             });
         },
         {}},
        {"apply to stored", [](EditorStore& s) { s.applyToStored(volumeOf(clipC, 0)); }, {"project", "history"}},
        {"update", [](EditorStore& s) { s.updateInteractiveChange(s.beginInteractiveChange(), volumeOf(clipA, 0.2)); },
         {"project(interactive)"}},
        {"commit",
         [](EditorStore& s) {
             s.updateInteractiveChange(s.beginInteractiveChange(), volumeOf(clipA, 0.2));
             s.commitInteractiveChange();
         },
         {"project(interactive)", "project", "history"}},
        {"begin while a changed one is open",
         [](EditorStore& s) {
             s.updateInteractiveChange(s.beginInteractiveChange(), volumeOf(clipA, 0.2));
             // Beginning again commits the open change first, so the drag's edit is kept and gets
             // its own undo step.
             s.beginInteractiveChange();
         },
         {"project(interactive)", "project", "history"}},
        {"commit a held step",
         [](EditorStore& s) {
             // A held step runs only at the commit, so there is no interactive notice, unlike with
             // updateInteractiveChange().
             s.holdStep(s.beginInteractiveChange(), volumeOf(clipA, 0.2));
             s.commitInteractiveChange();
         },
         {"project", "history"}},
        {"commit a held step removing the selection",
         [=](EditorStore& s) {
             s.holdStep(s.beginInteractiveChange(), removeB);
             s.commitInteractiveChange();
         },
         {"selection", "project", "history"}},
        {"undo", [](EditorStore& s) { s.apply(volumeOf(clipA, 0.5)); s.undo(); },
         {"project", "history", "project", "history", "restored"}},
        {"undo with nothing to undo", [](EditorStore& s) { s.undo(); }, {}},
        {"redo", [](EditorStore& s) { s.apply(volumeOf(clipA, 0.5)); s.undo(); s.redo(); },
         {"project", "history", "project", "history", "restored", "project", "history", "restored"}},
        {"undo back to a project without the selection",
         [](EditorStore& s) {
             s.apply([](const EditProject& p) { return p.removeItems({clipB}); });
             // Clip A exists both with and without clip B, so the undo below has no selection to
             // correct and its notices begin with project.
             s.select(EditorSelection::clip(clipA));
             // Nothing has been undone yet, so this redo adds no notices to the list.
             s.redo();
             s.undo();
         },
         {"selection", "project", "history", "selection", "project", "history", "restored"}},
        {"replace the project", [](EditorStore& s) { s.replaceProject(smallEdit(), {}); },
         {"project", "history", "restored"}},
        {"a transcript", [](EditorStore& s) { s.addTranscript({{QStringLiteral("hi"), 1, 1.5}}, sourceA); },
         {"project", "restored"}},
        {"sources", [](EditorStore& s) { s.addSources(smallSources()); }, {}},
        {"hold a step", [](EditorStore& s) { s.holdStep(s.beginInteractiveChange(), volumeOf(clipA, 0.2)); }, {}},
        {"close", [](EditorStore& s) { s.close(); }, {}},
    };
    for (const Case& c : cases) {
        RecordedStore recorded;
        recorded.store->select(EditorSelection::clip(clipB));
        // Drops the notice of selecting clip B, which belongs to the setup.
        recorded.take();
        c.operation(*recorded.store);
        EXPECT_EQ(recorded.take(), c.notices) << c.what;
    }
}

TEST(EditorStore, ADeadStoreChangesNothingAndSaysNothing)
{
    const std::vector<std::pair<const char*, std::function<void(EditorStore&)>>> operations = {
        {"apply", [](EditorStore& s) { EXPECT_FALSE(s.apply(volumeOf(clipA, 0.5))); }},
        {"select", [](EditorStore& s) { s.select(EditorSelection::clip(clipA)); }},
        {"undo", [](EditorStore& s) { s.undo(); }},
        {"replace", [](EditorStore& s) { s.replaceProject({}, {}); }},
        {"transcript", [](EditorStore& s) { s.addTranscript({{QStringLiteral("hi"), 1, 1.5}}, sourceA); }},
        {"learn a duration", [](EditorStore& s) { s.learnDuration(sourceA, 4); }},
        {"interactive",
         [](EditorStore& s) {
             const InteractiveChange change = s.beginInteractiveChange();
             // A dead store still hands out a change with a number, so callers need no special
             // case, but the change isn't open and its steps and commit do nothing.
             EXPECT_GT(change.number, 0);
             s.updateInteractiveChange(change, volumeOf(clipA, 0.5));
             EXPECT_FALSE(s.isOpen(change));
             EXPECT_FALSE(s.commitInteractiveChange());
         }},
    };
    // The store counts as dead in two ways: after close(), or when editorIsGone answers true. Each
    // operation is tried both ways.
    for (bool closed : {true, false}) {
        for (const auto& [what, operation] : operations) {
            RecordedStore recorded;
            // Leaves one step in the history, so undo would have something to do if the store were
            // alive.
            recorded.store->apply(volumeOf(clipC, 0.1));
            recorded.take();
            if (closed)
                recorded.store->close();
            else
                recorded.store->editorIsGone = [] { return true; };
            const EditProject before = recorded.store->stored();
            const EditorSelection selection = recorded.store->selection();
            const auto history = recorded.store->history();
            operation(*recorded.store);
            EXPECT_EQ(recorded.store->stored(), before) << what;
            EXPECT_EQ(recorded.store->selection(), selection) << what;
            EXPECT_EQ(recorded.store->history(), history) << what;
            // The sources last 10 s from the start; the learned 4 s must not get in.
            EXPECT_EQ(recorded.store->sourceDurations().value(sourceA), 10) << what;
            EXPECT_TRUE(recorded.take().isEmpty()) << what;
        }
    }
}

// A project with an L cut at the first cut: clip A's sound runs 0.5 s into clip B.
EditProject withOverlap(bool jlCuts)
{
    EditProject project = smallEdit();
    EditClip a = project.clips[0];
    // jlCuts in the project is the user-side switch; the tail stays in the clip whether it is on
    // or off.
    a.audioTail = 0.5;
    project.clips.replace(0, 1, {a});
    project.jlCuts = jlCuts;
    return project;
}

TEST(EditorStore, StepsSeeOverlapsOnlyWhileTheyAreInEffect)
{
    // The overlaps are in effect only when the project has them on and the features include them.
    // The four cases are the four combinations, and only the first lets a step see the tail.
    const VideoEditorFeatures without = VideoEditorFeatures::all - VideoEditorFeatures::jlCuts;
    struct Case {
        bool projectHasThemOn;
        VideoEditorFeatures features;
        bool stepSeesTail;
    };
    for (const Case& c : {Case{true, VideoEditorFeatures::all, true}, Case{true, without, false},
                          Case{false, VideoEditorFeatures::all, false}, Case{false, without, false}}) {
        SCOPED_TRACE(::testing::Message() << c.projectHasThemOn << " " << c.features.rawValue());
        RecordedStore recorded(withOverlap(c.projectHasThemOn), c.features);
        EditorStore& store = *recorded.store;
        std::optional<double> seenTail;
        // Records the tail the step is shown and still makes a change, so the same call tests both
        // what goes in and what comes out.
        const auto looking = [&](const EditProject& p) {
            seenTail = p.clips[0].audioTail;
            return p.setVolume({clipC}, 0.3);
        };
        EXPECT_TRUE(store.apply(looking));
        EXPECT_EQ(*seenTail > 0, c.stepSeesTail);
        // project() follows the same rule as the steps, while stored() keeps the tail in all four
        // cases. A step that was shown no tail must not erase it from the stored project.
        EXPECT_EQ(store.project().clips[0].audioTail > 0, c.stepSeesTail);
        // Whatever the step saw, the overlap stays in the stored project.
        EXPECT_EQ(store.stored().clips[0].audioTail, 0.5);
        EXPECT_EQ(volume(store.stored(), clipC), 0.3);

        // The same rule for interactive steps and held steps.
        seenTail.reset();
        store.updateInteractiveChange(store.beginInteractiveChange(), looking);
        ASSERT_TRUE(seenTail);
        EXPECT_EQ(*seenTail > 0, c.stepSeesTail);
        seenTail.reset();
        store.holdStep(store.beginInteractiveChange(), looking);
        store.commitInteractiveChange();
        ASSERT_TRUE(seenTail);
        EXPECT_EQ(*seenTail > 0, c.stepSeesTail);

        // applyToStored always sees the overlap.
        seenTail.reset();
        // The stored project has the 0.5 s tail even where project() hides it, and this call hands
        // the step the stored one.
        store.applyToStored(looking);
        EXPECT_EQ(seenTail, 0.5);
    }
}

TEST(EditorStore, InteractiveStepsStartFromWhereTheChangeBegan)
{
    RecordedStore recorded;
    EditorStore& store = *recorded.store;
    const InteractiveChange change = store.beginInteractiveChange();
    std::vector<double> seen;
    const auto nudge = [&](double by) {
        return [&seen, by](const EditProject& p) {
            // Writes down the volume each step starts from, to show that steps don't build on each
            // other.
            seen.push_back(p.clips[0].volume);
            return p.setVolume({clipA}, p.clips[0].volume - by);
        };
    };
    store.updateInteractiveChange(change, nudge(0.1));
    // Starts again from volume 1, so the result is 1 - 0.4 = 0.6 and not 0.9 - 0.4 = 0.5.
    store.updateInteractiveChange(change, nudge(0.4));
    EXPECT_EQ(seen, (std::vector<double>{1, 1}));
    EXPECT_EQ(volume(store.stored(), clipA), 0.6);
    EXPECT_TRUE(store.hasInteractiveEdits());

    // Back to the start: nothing to commit.
    store.revertInteractiveChange(change);
    EXPECT_FALSE(store.hasInteractiveEdits());
    recorded.take();
    EXPECT_FALSE(store.commitInteractiveChange());
    EXPECT_TRUE(recorded.take().isEmpty());
    EXPECT_FALSE(store.history().canUndo());

    // A drag is one undo step that brings back the project from before it.
    const EditProject before = store.stored();
    const InteractiveChange drag = store.beginInteractiveChange();
    for (double v : {0.9, 0.8, 0.7})
        store.updateInteractiveChange(drag, volumeOf(clipA, v));
    EXPECT_TRUE(store.commitInteractiveChange());
    // The history was empty before the drag, so its three updates and the commit have made exactly
    // one step.
    EXPECT_EQ(store.history().undoStack.size(), 1u);
    recorded.take();
    store.undo();
    EXPECT_EQ(store.stored(), before);
    EXPECT_EQ(recorded.take(), (QStringList{"project", "history", "restored"}));
}

TEST(EditorStore, StaleChangesAndHeldStepsAreIgnored)
{
    RecordedStore recorded;
    EditorStore& store = *recorded.store;
    const InteractiveChange first = store.beginInteractiveChange();
    // Beginning the second change ends the first, so from here on `first` is stale.
    const InteractiveChange second = store.beginInteractiveChange();
    EXPECT_NE(first, second);
    EXPECT_EQ(store.resumeInteractiveChange(second), second);
    // A stale change can't be resumed; a new one is opened instead, with the next number.
    EXPECT_EQ(store.resumeInteractiveChange(first).number, second.number + 1);
    const InteractiveChange open = store.resumeInteractiveChange(std::nullopt);
    // Both calls name a change that is no longer open, so neither the step nor the held step has
    // an effect.
    store.updateInteractiveChange(first, volumeOf(clipA, 0.5));
    store.holdStep(first, volumeOf(clipA, 0.5));
    EXPECT_EQ(volume(store.stored(), clipA), 1);

    // The later held step replaces the earlier; nothing happens before the commit.
    store.holdStep(open, volumeOf(clipB, 0.5));
    store.holdStep(open, volumeOf(clipC, 0.5));
    EXPECT_TRUE(recorded.take().isEmpty());
    EXPECT_EQ(volume(store.stored(), clipC), 1);
    EXPECT_TRUE(store.commitInteractiveChange());
    // Clip B keeps volume 1 because its held step was replaced and never ran.
    EXPECT_EQ(volume(store.stored(), clipB), 1);
    EXPECT_EQ(volume(store.stored(), clipC), 0.5);
}

TEST(EditorStore, SelectingTheSameLeavesTheOpenChangeOpen)
{
    RecordedStore recorded;
    EditorStore& store = *recorded.store;
    store.select(EditorSelection::clip(clipA));
    const InteractiveChange change = store.beginInteractiveChange();
    store.updateInteractiveChange(change, volumeOf(clipA, 0.5));
    // Selecting what is already selected must not end a drag. Selecting something else does, and
    // commits it, which is why undo is possible at the end.
    store.select(EditorSelection::clip(clipA));
    EXPECT_TRUE(store.isOpen(change));
    store.select(EditorSelection::clip(clipB));
    EXPECT_FALSE(store.isOpen(change));
    EXPECT_TRUE(store.history().canUndo());
}

TEST(EditorStore, ATranscriptArrivingMidDragReachesEveryKeptProject)
{
    RecordedStore recorded;
    EditorStore& store = *recorded.store;
    store.apply(volumeOf(clipB, 0.5)); // the project before this is in history
    const InteractiveChange drag = store.beginInteractiveChange();
    store.updateInteractiveChange(drag, volumeOf(clipA, 0.2));
    recorded.take();

    const YDVideoEditModel::TranscriptWords words{{QStringLiteral("hello"), 1.2, 1.6}};
    store.addTranscript(words, sourceA);
    // The project notice is marked interactive because the drag is still open. There is no history
    // notice: a transcript is not an undo step.
    EXPECT_EQ(recorded.take(), (QStringList{"project(interactive)", "restored"}));
    EXPECT_EQ(store.sources().value(sourceA).words, words);
    EXPECT_TRUE(store.stored().transcripts.contains(sourceA));

    // The drag's later steps start from a start that has the words.
    store.updateInteractiveChange(drag, volumeOf(clipA, 0.3));
    EXPECT_TRUE(store.stored().transcripts.contains(sourceA));
    store.commitInteractiveChange();
    // Two undos reach the first project, since the transcript added no step of its own. The kept
    // projects on both the undo and the redo side have to have the words.
    store.undo(); // back to the drag's start
    EXPECT_EQ(volume(store.stored(), clipA), 1);
    EXPECT_TRUE(store.stored().transcripts.contains(sourceA));
    store.undo(); // back to the first project
    EXPECT_EQ(volume(store.stored(), clipB), 1);
    EXPECT_TRUE(store.stored().transcripts.contains(sourceA));
    store.redo();
    store.redo();
    EXPECT_TRUE(store.stored().transcripts.contains(sourceA));
}

TEST(EditorStore, ATranscriptOfAnUnusedSourceOnlyUpdatesTheSources)
{
    RecordedStore recorded;
    const QUuid unused = uuid(14);
    // The source is known to the store, but no clip uses it. Its words are kept with the source,
    // while the project stays as it is and nothing is announced.
    recorded.store->addSources({{unused, QStringLiteral("D"), 5, {}}});
    recorded.store->addTranscript({{QStringLiteral("hi"), 0, 1}}, unused);
    EXPECT_TRUE(recorded.take().isEmpty());
    EXPECT_EQ(recorded.store->sources().value(unused).words.size(), 1u);
    EXPECT_FALSE(recorded.store->stored().transcripts.contains(unused));
}

TEST(EditorStore, KeepsAHundredUndoSteps)
{
    RecordedStore recorded;
    EditorStore& store = *recorded.store;
    // The volumes run from 0.001 to 0.101 and all differ, so each of the 101 calls is a change.
    // The oldest step is dropped at the 101st, and undoing the remaining 100 ends at 0.001 instead
    // of the original 1.
    for (int i = 1; i <= 101; ++i)
        ASSERT_TRUE(store.apply(volumeOf(clipA, i / 1000.0)));
    EXPECT_EQ(store.history().undoStack.size(), 100u);
    while (store.history().canUndo())
        store.undo();
    // The first change can no longer be undone.
    EXPECT_EQ(volume(store.stored(), clipA), 0.001);
}

TEST(EditorStore, ValidatesTheSelectionAgainstTheShownProject)
{
    // Puts clip C at index 1, giving A, C, B, so clips A and B no longer meet at a cut.
    const auto moveCBetweenAAndB = [](const EditProject& p) { return p.moveClip(clipC, 1); };
    const auto removeAB = [](const EditProject& p) { return p.removeItems({clipA, clipB}); };
    const auto removeAll = [](const EditProject& p) { return p.removeItems({clipA, clipB, clipC}); };
    const auto removeText = [](const EditProject& p) { return p.removeItems({textT}); };
    struct Case {
        const char* what;
        EditorSelection before;
        EditorStore::Step step;
        EditorSelection after;
    };
    // A selection of several clips only shrinks and keeps its kind even when empty, while a cut or
    // a text that is gone becomes no selection. The text doesn't depend on clips A and B and so
    // survives their removal.
    const std::vector<Case> cases = {
        {"clips lose a deleted one", EditorSelection::clips({clipA, clipB, clipC}), removeAB,
         EditorSelection::clips({clipC})},
        {"clips stay clips when all are gone", EditorSelection::clips({clipA, clipB, clipC}), removeAll,
         EditorSelection::clips({})},
        {"a cut split by a moved clip", EditorSelection::cut({clipA, clipB}), moveCBetweenAAndB,
         EditorSelection::none()},
        {"a cut that stays", EditorSelection::cut({clipB, clipC}), volumeOf(clipA, 0.4),
         EditorSelection::cut({clipB, clipC})},
        {"a deleted text", EditorSelection::text(textT), removeText, EditorSelection::none()},
        {"a kept text", EditorSelection::text(textT), removeAB, EditorSelection::text(textT)},
    };
    for (const Case& c : cases) {
        RecordedStore recorded;
        recorded.store->select(c.before);
        // The selection has to be valid before the step; otherwise the check after it could pass
        // for the wrong reason.
        ASSERT_EQ(recorded.store->selection(), c.before) << c.what;
        recorded.store->apply(c.step);
        EXPECT_EQ(recorded.store->selection(), c.after) << c.what;
    }
}

TEST(EditorStore, CountsTheWorkOfCheckingCutsAndWords)
{
    EditProject project = smallEdit();
    project.transcripts = YDVideoEditModel::Transcripts{
        {sourceA, {{QStringLiteral("one"), 1.1, 1.4}, {QStringLiteral("two"), 1.5, 1.9}}}};
    RecordedStore recorded(project);
    EditorStore& store = *recorded.store;
    store.apply(volumeOf(clipA, 0.5));
    // The transcript has two words, and the first change checks both.
    EXPECT_EQ(store.work().wordsValidated, 2);
    store.apply(volumeOf(clipA, 0.4)); // same words: not validated again
    EXPECT_EQ(store.work().wordsValidated, 2);
    // With a cut selected, each later change has to check that the cut still exists, which costs
    // one more timeline. The count is still only 1 here, after two changes and this selection.
    store.select(EditorSelection::cut({clipA, clipB}));
    EXPECT_EQ(store.work().timelines, 1);
    store.apply(volumeOf(clipA, 0.3));
    EXPECT_EQ(store.work().timelines, 2);
}

TEST(EditorStore, UndoDropsACaptionSelection)
{
    EditProject project = smallEdit();
    project.transcripts = YDVideoEditModel::Transcripts{{sourceA, {{QStringLiteral("one"), 1.1, 1.4}}}};
    RecordedStore recorded(project);
    EditorStore& store = *recorded.store;
    // The single word makes one caption line, at index 0, so index 1 is out of range and the
    // selection falls back to none.
    store.select(EditorSelection::caption(1)); // one line only
    EXPECT_EQ(store.selection(), EditorSelection::none());
    store.select(EditorSelection::caption(0));
    ASSERT_EQ(store.selection().kind(), Kind::caption);
    store.apply(volumeOf(clipB, 0.5));
    EXPECT_EQ(store.selection().kind(), Kind::caption); // the line is still there
    // The word at 1.1 to 1.4 s lies in clip A's part of its source, 1 to 3 s, so removing the clip
    // takes the caption line with it.
    store.apply([](const EditProject& p) { return p.removeItems({clipA}); });
    EXPECT_EQ(store.selection(), EditorSelection::none()); // its words are gone
    store.undo();
    store.select(EditorSelection::caption(0));
    recorded.take();
    // This undo only takes back clip B's volume, so the caption line is still there. The selection
    // is dropped all the same, and its notice comes before the project's.
    store.undo();
    EXPECT_EQ(store.selection(), EditorSelection::none());
    EXPECT_EQ(recorded.take(), (QStringList{"selection", "project", "history", "restored"}));
}

TEST(EditorStore, KeepsKnownDurationsUntilTheMediaSays)
{
    RecordedStore recorded;
    EditorStore& store = *recorded.store;
    const QUuid fresh = uuid(15);
    // Source A is already known with 10 s: the new name is taken, but the 3 s are not. A source
    // seen for the first time brings its own duration.
    store.addSources({{sourceA, QStringLiteral("A again"), 3, {}}, {fresh, QStringLiteral("E"), 7, {}}});
    EXPECT_EQ(store.sources().value(sourceA).name, QStringLiteral("A again"));
    EXPECT_EQ(store.sourceDurations().value(sourceA), 10);
    EXPECT_EQ(store.sourceDurations().value(fresh), 7);
    // Zero is no usable duration and is ignored; the 9.5 s below replace the known value.
    store.learnDuration(sourceA, 0);
    EXPECT_EQ(store.sourceDurations().value(sourceA), 10);
    store.learnDuration(sourceA, 9.5);
    EXPECT_EQ(store.sourceDurations().value(sourceA), 9.5);
}

TEST(EditorStore, AListenerSeesTheNewStateAndMayCallBack)
{
    RecordedStore recorded;
    EditorStore& store = *recorded.store;
    std::vector<double> seen;
    // Replaces the recorder's listener, so `seen` is the only record in this test.
    store.onChange = [&](const EditorStoreChange& change) {
        if (change == EditorStoreChange::history()) {
            seen.push_back(volume(store.stored(), clipA));
            // Undoing from inside the notice of the change it undoes.
            if (store.history().undoStack.size() == 1 && seen.size() == 1)
                store.undo();
        }
    };
    store.apply(volumeOf(clipA, 0.5));
    EXPECT_EQ(seen, (std::vector<double>{0.5, 1}));
    EXPECT_EQ(volume(store.stored(), clipA), 1);
    EXPECT_TRUE(store.history().canRedo());
}

TEST(EditorStore, ReplacingTheProjectDropsTheOpenChangeAndHistory)
{
    RecordedStore recorded;
    EditorStore& store = *recorded.store;
    store.apply(volumeOf(clipA, 0.5));
    const InteractiveChange drag = store.beginInteractiveChange();
    // Leaves an uncommitted edit open. Replacing the project must drop it, not commit it, or the
    // new project would start with a step to undo.
    store.updateInteractiveChange(drag, volumeOf(clipB, 0.5));
    store.replaceProject(smallEdit(), {});
    EXPECT_FALSE(store.isOpen(drag));
    EXPECT_FALSE(store.history().canUndo());
    EXPECT_EQ(store.stored(), smallEdit());
}

} // namespace
} // namespace YDVideoEditor::test
