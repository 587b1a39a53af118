/*
 * Puts a whole editor screen on a ScreenStage, drives it by edits, keys, close requests and
 * resizes, and checks what the user, the delegate and the store get to see. The first group covers
 * behaviour: refused changes, the order in which a store change reaches its receivers, the ways of
 * closing, and the bound keys. The second group covers geometry: the column and wide layouts on
 * either side of 900 points, zoom, panels, and text that must fit. Queued work is part of the
 * screen's behaviour, so many tests move the stage's clock or drain events between an action and
 * its checks. Loops over cases build a new stage for every case, so haptic counts, toasts and
 * delegate calls start afresh.
 */
#include "YDVideoEditor/panels/EditorPanelController.h"
#include "YDVideoEditor/preview/EditorPreviewView.h"
#include "YDVideoEditor/panels/EditorSheetHost.h"
#include "YDVideoEditor/store/look/EditorToastView.h"
#include "YDVideoEditor/store/EditorMediaLibrary.h"
#include "YDVideoEditor/tests/screen/ScreenFixture.h"
#include "YDVideoEditor/host/EditorButton.h"
#include "YDVideoEditor/timeline/TimelineHeaderView.h"
#include "edit-model/YDVideoEditModel/values/EditError.h"
#include "platform/runtime/testing/RunTask.h"
#include "platform/ui/testing/LayoutFaults.h"

#include <QLineEdit>
#include <gtest/gtest.h>

namespace YDVideoEditor::test {
namespace {

using YDVideoEditModel::EditError;
using YDVideoEditModel::EditItemKind;
using YDVideoEditModel::EditVideoLayer;
using YDVideoEditorCore::VideoFeel;

// Ids for the video layers the tests add. They must differ from one another, because editLayer
// finds its layer by id and the cutout states are looked up by id too.
const QUuid videoL1 = uuid(31), videoL2 = uuid(32), videoL3 = uuid(33), videoL4 = uuid(34);

// Layers built here differ only in id, track and start, and share a source range of 0 to 4. Starts
// of 0, 0.5, 1 and 1.5 therefore all overlap, which is what the limit cases rely on.
EditVideoLayer layer(const QUuid& id, int track, double start)
{
    return EditVideoLayer(id, sourceA, start, 0, 4, 1, 1, track, 0.5, 0.5, 0.5);
}

// Replaces the video layers of smallEdit() and leaves the rest of it, clips included, as it was.
EditProject withLayers(std::initializer_list<EditVideoLayer> layers)
{
    EditProject project = smallEdit();
    project.videos = layers;
    return project;
}

// Makes a step that rebuilds the clip list without the clip of this id. The id is captured by
// value because the step runs later, inside the store. An id that no clip has gives back the same
// clips in the same order, so that step would change nothing.
EditorStore::Step withoutClip(const QUuid& id)
{
    return [id](const EditProject& p) {
        EditProject q = p;
        q.clips = {};
        // The list is copied, extended and assigned back as a whole on every turn; q.clips is
        // changed by assignment only. The order of the remaining clips is kept.
        for (const auto& clip : p.clips)
            if (clip.id != id)
                q.clips = [&] { auto list = q.clips; list.push_back(clip); return list; }();
        return q;
    };
}

// Every refusal ends in one failure haptic and, when the error has a text, one toast;
// nothing changes in the store.
TEST(EditorScreen, ApplyChangeRefusesWhatBreaksVideosAtOnceOrALockedRemoval)
{
    struct Case {
        const char* what;
        EditProject project;
        // State by clip or layer id. An id without an entry is answered with nullopt, so an empty
        // map means that no background removal is known for anything in the project.
        std::map<QUuid, ClipCutoutState> cutouts;
        EditorStore::Step step;
        bool changed;
        QString toast; // empty: no toast
    };
    // Appends the layer without looking at any limit, so a refusal has to come from applyChange
    // and not from the step itself.
    const auto addLayer = [](EditVideoLayer added) {
        return [added](const EditProject& p) {
            EditProject q = p;
            auto videos = q.videos;
            videos.push_back(added);
            q.videos = videos;
            return q;
        };
    };
    // Makes a step that applies change to the one layer with this id. Both captures are by value:
    // the callers pass temporary lambdas that are gone by the time the step runs.
    const auto editLayer = [](const QUuid& id, std::function<void(EditVideoLayer&)> change) {
        return [id, change](const EditProject& p) {
            EditProject q = p;
            std::vector<EditVideoLayer> videos(p.videos.begin(), p.videos.end());
            for (auto& v : videos)
                if (v.id == id)
                    change(v);
            // The edited layers go into a local vector first and are then put back one by one
            // through a copy of the list, in their old order.
            q.videos = {};
            for (const auto& v : videos) {
                auto list = q.videos;
                list.push_back(v);
                q.videos = list;
            }
            return q;
        };
    };
    // A step that fails with the given error before it yields a project. The written return type
    // is needed: a lambda whose body only throws is deduced to return void and would not convert
    // to a Step.
    const auto throwing = [](EditError error) {
        return [error](const EditProject&) -> EditProject { throw error; };
    };
    // Two layers on tracks 1 and 2. The first case adds one more and lands exactly on the limit of
    // three, which is accepted; the second case starts with three and is refused at the fourth.
    const EditProject three = withLayers({layer(videoL1, 1, 0), layer(videoL2, 2, 0.5)});
    // The lock cases need removeBackground set on the layer as well as a paused state in the map.
    // The last trimming case clears the flag in the same change and goes through although the
    // state is still paused.
    const EditProject lockedLayer = withLayers({[] {
        auto l = layer(videoL1, 1, 0);
        l.removeBackground = true;
        return l;
    }()});
    const QString tooMany = QStringLiteral("Up to 3 videos can show at once.");
    const QString clipLocked = QStringLiteral("That clip is locked while its background is removed");
    const QString videoLocked = QStringLiteral("That video is locked while its background is removed");
    // Waiting and paused removals hold the lock, while done and failed ones let the clip go. For a
    // paused layer only the trim is refused: outPoint going from 4 to 3 is turned down, but a new
    // x and width pass. The two throwing cases show an error without a text (no toast) and one
    // with a text.
    const std::vector<Case> cases = {
        {"a third overlapping layer", three, {}, addLayer(layer(videoL3, 3, 1)), true, {}},
        {"a fourth overlapping layer", withLayers({layer(videoL1, 1, 0), layer(videoL2, 2, 0.5), layer(videoL3, 3, 1)}),
         {}, addLayer(layer(videoL4, 4, 1.5)), false, tooMany},
        {"deleting a clip whose removal waits", smallEdit(), {{clipA, ClipCutoutState::waiting()}}, withoutClip(clipA),
         false, clipLocked},
        {"deleting a clip whose removal is done", smallEdit(), {{clipA, ClipCutoutState::done()}}, withoutClip(clipA),
         true, {}},
        {"deleting a clip whose removal failed", smallEdit(), {{clipA, ClipCutoutState::failed("x")}},
         withoutClip(clipA), true, {}},
        {"trimming a paused layer", lockedLayer, {{videoL1, ClipCutoutState::paused(0.3)}},
         editLayer(videoL1, [](EditVideoLayer& v) { v.outPoint = 3; }), false, videoLocked},
        {"moving a paused layer", lockedLayer, {{videoL1, ClipCutoutState::paused(0.3)}},
         editLayer(videoL1, [](EditVideoLayer& v) { v.x = 0.3; v.width = 0.4; }), true, {}},
        {"trimming it with removal turned off", lockedLayer, {{videoL1, ClipCutoutState::paused(0.3)}},
         editLayer(videoL1, [](EditVideoLayer& v) { v.outPoint = 3; v.removeBackground = false; }), true, {}},
        {"no clip at the time", smallEdit(), {}, throwing(EditError::noClipAtTime()), false, {}},
        {"too many keyframes", smallEdit(), {}, throwing(EditError::limitReached(EditItemKind::keyframe)), false,
         QStringLiteral("Up to 50 keyframes on one item")},
    };
    for (const Case& c : cases) {
        ScreenStage stage(QSize(820, 1000), appBindings(), c.project);
        const auto cutouts = c.cutouts;
        // The screen asks through this callback whenever it needs a removal state. The map is
        // captured by value, so the callback does not depend on the loop's variables.
        stage.screen->cutoutState = [cutouts](const QUuid& id) -> std::optional<ClipCutoutState> {
            const auto found = cutouts.find(id);
            return found == cutouts.end() ? std::nullopt : std::optional(found->second);
        };
        // Taken from the store and not from c.project, so the comparison is with what the store
        // really held before the step.
        const EditProject before = stage.store().stored();
        EXPECT_EQ(stage.screen->applyChange(c.step), c.changed) << c.what;
        // Works in both directions: a refused step must leave the stored project equal to the
        // earlier one, and an accepted step must make it differ.
        EXPECT_EQ(stage.store().stored() == before, !c.changed) << c.what;
        const bool refused = !c.changed;
        // An accepted change is checked as well: it must give no failure haptic, and its empty
        // toast entry means that the label stays without text.
        EXPECT_EQ(stage.haptics->count(VideoFeel::failure), refused ? 1 : 0) << c.what;
        EXPECT_EQ(stage.screen->toast()->label()->text(), c.toast) << c.what;
    }
}

TEST(EditorScreen, StoreChangesFanOutInOrder)
{
    ScreenStage stage;
    QStringList heard;
    // Called with the receiver's name as a change is handed on, so heard holds the names in the
    // order of notification.
    stage.screen->onFanOut = [&](const char* receiver) { heard << QString::fromLatin1(receiver); };
    EXPECT_FALSE(stage.screen->undoButton()->isEnabled());
    stage.screen->applyChange(volumeOf(clipA, 0.5));
    // The alone player stops first; the script follows a finished change; the optional
    // features hear last.
    const QStringList projectNotice{"alonePlayer", "saving",   "timeline",  "takes",  "preview", "pipeline",
                                    "tools",       "keyframes", "gestures", "transport", "script", "features"};
    // An ordinary edit adds only the history notice after the project notice. Undo, below, also
    // reaches the panel and the captions, after history.
    EXPECT_EQ(heard, projectNotice + QStringList{"history"});
    EXPECT_TRUE(stage.screen->undoButton()->isEnabled());
    EXPECT_FALSE(stage.screen->redoButton()->isEnabled());

    heard.clear();
    stage.screen->undo();
    EXPECT_EQ(heard, projectNotice + QStringList({"history", "panel", "captions"}));
    EXPECT_FALSE(stage.screen->undoButton()->isEnabled());
    EXPECT_TRUE(stage.screen->redoButton()->isEnabled());
    // The count covers the test so far, so the step haptic belongs to undo and the applyChange
    // before it gave none.
    EXPECT_EQ(stage.haptics->count(VideoFeel::step), 1);

    // An interactive step leaves saving alone until it commits.
    heard.clear();
    const InteractiveChange drag = stage.store().beginInteractiveChange();
    // Compared with projectNotice, the drag skips saving, takes and script, and no history notice
    // follows. The nine receivers left keep their relative order.
    stage.store().updateInteractiveChange(drag, volumeOf(clipA, 0.2));
    EXPECT_EQ(heard, (QStringList{"alonePlayer", "timeline", "preview", "pipeline", "tools", "keyframes", "gestures",
                                  "transport", "features"}));
    heard.clear();
    stage.store().select(EditorSelection::clip(clipB));
    EXPECT_EQ(heard.mid(0, 2), (QStringList{"alonePlayer", "saving"})); // selecting commits the drag first
    // Selecting produces two notices in a row, the drag's commit and then the selection's own.
    // Only the first two and last six names are compared; the last six are the shorter list that a
    // selection sends.
    EXPECT_EQ(heard.mid(heard.size() - 6),
              (QStringList{"timeline", "tools", "keyframes", "gestures", "transport", "features"}));
}

TEST(EditorScreen, EveryClosePathEndsAsTheStateDecides)
{
    // The delegate calls expected from opening to the end of the path, whether the editor is then
    // closed, and how many prompts came up.
    struct Case {
        const char* what;
        std::function<void(ScreenStage&)> run;
        QStringList calls;
        bool closed;
        int prompts;
    };
    const std::vector<Case> cases = {
        {"nothing changed", [](ScreenStage& s) { s.screen->requestClose(); }, {"videoEditorDidOpen", "videoEditorDidClose"},
         true, 0},
        {"unsaved, discarding",
         [](ScreenStage& s) {
             s.screen->applyChange(volumeOf(clipA, 0.5));
             s.screen->requestClose();
             s.screen->requestClose(); // the prompt is up: no second one
             s.dialogs->answer(QStringLiteral("editor.close.discard"));
         },
         {"videoEditorDidOpen", "videoEditorDidDiscardChanges", "videoEditorDidClose"}, true, 1},
        {"unsaved, keeping on editing",
         [](ScreenStage& s) {
             s.screen->applyChange(volumeOf(clipA, 0.5));
             s.screen->requestClose();
             s.dialogs->answer(QStringLiteral("editor.close.keepEditing"));
         },
         {"videoEditorDidOpen"}, false, 1},
        {"unsaved, saving",
         [](ScreenStage& s) {
             s.screen->applyChange(volumeOf(clipA, 0.5));
             s.screen->requestClose();
             s.dialogs->answer(QStringLiteral("editor.close.save"));
             // The answer only starts the save. The clock has to move on before its outcome, a
             // close or a toast, can be checked.
             s.advance(10ms);
         },
         {"videoEditorDidOpen", "videoEditorSave", "videoEditorDidClose"}, true, 1},
        {"unsaved, the save fails",
         [](ScreenStage& s) {
             // Set before the close is requested, so the save started by the prompt meets it. The
             // editor then has to stay open with its edit and say so in a toast, without a second
             // prompt.
             s.delegate->saveError = std::make_exception_ptr(std::runtime_error("offline"));
             s.screen->applyChange(volumeOf(clipA, 0.5));
             s.screen->requestClose();
             s.dialogs->answer(QStringLiteral("editor.close.save"));
             s.advance(10ms);
             EXPECT_EQ(s.screen->toast()->label()->text(), EditorSaving::couldntSaveText());
         },
         {"videoEditorDidOpen", "videoEditorSave"}, false, 1},
        {"from the loading view, unsaved",
         [](ScreenStage& s) {
             s.screen->applyChange(volumeOf(clipA, 0.5));
             // This path asks nothing: the unsaved edit is handed over as a draft report, and then
             // the editor closes. It is the one case where the draft report is part of the
             // comparison.
             s.screen->closeFromLoading();
         },
         {"videoEditorDidOpen", "videoEditorDraftChanged", "videoEditorDidClose"}, true, 0},
        {"through the top bar's close",
         [](ScreenStage& s) { s.screen->topBar()->onClose.send({}); }, {"videoEditorDidOpen", "videoEditorDidClose"},
         true, 0},
    };
    for (const Case& c : cases) {
        ScreenStage stage;
        // The callback holds its own share of the counter. The stage is declared earlier and so
        // destroyed later than this variable, and a call during its destruction must still find a
        // live counter.
        const auto releases = std::make_shared<int>(0);
        stage.screen->releaseFreedMemory = [releases] { ++*releases; };
        c.run(stage);
        // Runs what the path left queued, so the checks below see the end state and not one
        // halfway through closing.
        runtime::test::drainEvents();
        // What the editor held is given back once it has closed, and only then.
        EXPECT_EQ(*releases > 0, c.closed) << c.what;
        QStringList calls = stage.calls();
        // Whether the one-second report has gone out depends on how far a path moved the clock, so
        // it is dropped from the list here. The loading case reads the calls again unfiltered,
        // because there the report is the point.
        calls.removeAll(QStringLiteral("videoEditorDraftChanged")); // timing of the one-second report aside
        QStringList expected = c.calls;
        if (QString(c.what) != QStringLiteral("from the loading view, unsaved"))
            expected.removeAll(QStringLiteral("videoEditorDraftChanged"));
        else
            calls = stage.calls();
        EXPECT_EQ(calls, expected) << c.what;
        EXPECT_EQ(stage.store().isDead(), c.closed) << c.what;
        EXPECT_EQ(int(stage.dialogs->alerts().size()), c.prompts) << c.what;
        // A closed editor takes no more edits, and decodes no more filmstrip pictures.
        if (c.closed)
            EXPECT_FALSE(stage.screen->applyChange(volumeOf(clipB, 0.3))) << c.what;
        // Asks the library directly, past the screen, for a picture. It has to yield one while the
        // editor is open and nothing once it is closed.
        const auto picture = runtime::test::runTask(
            [library = stage.screen->library()] { return library->thumbnail(sourceA, 7.1); });
        EXPECT_EQ(picture.has_value(), !c.closed) << c.what;
    }
}

TEST(EditorScreen, LettingGoReportsTheLastSecondsDraftFirst)
{
    ScreenStage stage;
    stage.screen->applyChange(volumeOf(clipA, 0.5));
    stage.advance(400ms); // the one-second report is still pending
    // Drops the call made on opening, so whatever is listed afterwards comes from letGo.
    stage.delegate->clear();
    const auto releases = std::make_shared<int>(0);
    stage.screen->releaseFreedMemory = [releases] { ++*releases; };
    stage.screen->letGo();
    EXPECT_EQ(*releases, 1); // what it held given back
    // An ASSERT, because the next line reads the first call and must not run on an empty list.
    ASSERT_EQ(stage.calls(), QStringList{"videoEditorDraftChanged"});
    EXPECT_EQ(stage.delegate->calls()[0].project, stage.store().stored());
    EXPECT_TRUE(stage.store().isDead());
    // No save, prompt, dismissal or close report; the pending report never fires again.
    stage.advance(2s);
    // Two seconds go well past the one-second delay, so a timer left running would have added a
    // second entry by now.
    EXPECT_EQ(stage.calls(), QStringList{"videoEditorDraftChanged"});
    EXPECT_TRUE(stage.dialogs->alerts().empty());
}

TEST(EditorScreen, LettingGoWithNothingNewReportsNothing)
{
    ScreenStage stage;
    stage.screen->applyChange(volumeOf(clipA, 0.5));
    // A full second lets the pending report go out by itself. In the test above only 400 ms pass,
    // so there letGo still has something to report; here the draft is already known and it stays
    // silent.
    stage.advance(1s);
    stage.delegate->clear();
    stage.screen->letGo();
    EXPECT_TRUE(stage.calls().isEmpty());
}

TEST(EditorScreen, BoundKeysThroughTheWindowDriveTheEditor)
{
    ScreenStage stage;
    TimelineView* timeline = stage.screen->timeline();
    stage.key(Qt::Key_Right);
    // Right moves by one frame, 1/30 of a second, and with Shift by a whole second. The playhead
    // goes 0, 1/30, 1/30 + 1, and Left takes the single frame off again, which leaves 1.
    EXPECT_NEAR(timeline->playheadTime(), 1.0 / 30, 1e-6);
    stage.key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_NEAR(timeline->playheadTime(), 1.0 / 30 + 1, 1e-6);
    stage.key(Qt::Key_Left);
    EXPECT_NEAR(timeline->playheadTime(), 1, 1e-6);

    const double zoom = timeline->pointsPerSecond;
    stage.key(Qt::Key_Equal, Qt::ControlModifier, QStringLiteral("="));
    EXPECT_NEAR(timeline->pointsPerSecond, zoom * 1.5, 1e-6);

    // Escape closes an open panel.
    auto* panel = new EditorPanelController(QStringLiteral("Speed"), std::nullopt, stage.screen->theme(), {});
    stage.screen->sheets()->show(panel);
    runtime::test::drainEvents();
    // Without this check the one after Escape would also pass if the panel had never opened.
    ASSERT_TRUE(stage.screen->sheets()->activePanel());
    stage.key(Qt::Key_Escape);
    runtime::test::drainEvents();
    EXPECT_FALSE(stage.screen->sheets()->activePanel());

    // Delete runs the toolbar's delete tool.
    int deletes = 0;
    // Puts a single counting tool in place of the real ones. The key must reach the tool with the
    // id "delete", and no clip is removed, so the timeline stays as it was for the checks that
    // follow.
    stage.screen->toolsBar()->showTools({{QStringLiteral("delete"), QStringLiteral("Delete"), EditorIcon::delete_,
                                           EditorTool::Look::plain(), [&] { ++deletes; }}},
                                        {});
    stage.key(Qt::Key_Delete);
    EXPECT_EQ(deletes, 1);

    // A focused text field keeps its keys.
    auto* field = new QLineEdit(stage.screen->view());
    field->show();
    field->setFocus();
    const double before = timeline->playheadTime();
    stage.key(Qt::Key_Right);
    stage.key(Qt::Key_Delete);
    EXPECT_EQ(timeline->playheadTime(), before);
    EXPECT_EQ(deletes, 1);
}

TEST(EditorScreen, WithoutBindingsNoKeyDoesAnything)
{
    // An empty set of bindings in place of the default one. The view must then carry no actions at
    // all, and the command itself counts as one that cannot be run.
    ScreenStage stage(QSize(820, 1000), {});
    stage.key(Qt::Key_Right);
    EXPECT_EQ(stage.screen->timeline()->playheadTime(), 0);
    EXPECT_FALSE(stage.screen->canRun(EditorCommand::stepForward));
    EXPECT_TRUE(stage.screen->view()->actions().isEmpty());
}

} // namespace
} // namespace YDVideoEditor::test

namespace YDVideoEditor::test {
namespace {

// A widget's frame in root's coordinates, whatever its parent is. The result is a QRectF on
// purpose: its right() is left plus width, while QRect::right() is one less. For an 899 wide bar
// that is 899 and not 898, so touching edges compare equal.
QRectF frameOf(QWidget* widget, QWidget* root) { return QRectF(widget->mapTo(root, QPoint(0, 0)), widget->size()); }

// One point of width decides: 899 gives the column and 900 the wide layout. The column is checked
// against written numbers, the wide layout against the frames EditorLayout computes.
TEST(EditorScreenLayout, ColumnBelowNineHundredPointsWideFromThere)
{
    {
        ScreenStage stage(QSize(899, 1000));
        VideoEditorViewController& s = *stage.screen;
        QWidget* root = s.view();
        EXPECT_EQ(s.layout(), EditorLayout::Kind::column);
        const QRectF top = frameOf(s.topBar(), root), preview = frameOf(s.preview(), root),
                     bar = frameOf(s.controlBar(), root), timeline = frameOf(s.timeline(), root),
                     tools = frameOf(s.toolsBar(), root);
        EXPECT_EQ(top, QRectF(0, 0, 899, 48));
        EXPECT_EQ(preview.top(), top.bottom() + 6);
        EXPECT_EQ(preview.left(), 16);
        EXPECT_EQ(preview.right(), 899 - 16);
        EXPECT_EQ(bar.top(), preview.bottom() + 4);
        EXPECT_EQ(bar.height(), 44);
        EXPECT_EQ(timeline.top(), bar.bottom());
        EXPECT_EQ(timeline.height(), 214);
        EXPECT_EQ(tools.top(), timeline.bottom());
        // The fixed parts pin the tools to the bottom of the 1000 high window: 48 + 6 + preview +
        // 4 + 44 + 214 has to reach 928, so the preview gets the remaining 612.
        EXPECT_EQ(tools.top(), 1000 - 72);
        EXPECT_FALSE(s.inspector()->isVisible());
        EXPECT_EQ(s.toolsBar()->style(), EditorToolbar::Style::bar);
        // The play button sits centred in the bar; undo, redo and fit on its trailing side.
        EXPECT_NEAR(frameOf(s.playButton(), root).center().x(), 899 / 2.0, 0.5);
        EXPECT_EQ(frameOf(s.fitButton(), root).right(), 899 - 8);
    }
    {
        ScreenStage stage(QSize(900, 1000));
        VideoEditorViewController& s = *stage.screen;
        QWidget* root = s.view();
        ASSERT_EQ(s.layout(), EditorLayout::Kind::wide);
        // The frames are worked out here from the same constraint records, then the real widgets
        // are held against them. A wrong widget frame thus shows up apart from a wrong solution.
        const auto records = EditorLayout::wideConstraints({});
        const QRectF bounds(0, 0, 900, 1000);
        const auto frames = EditorLayout::wideFrames(records, bounds, {});
        // Only required constraints must hold to the end. Those of lower priority may give way
        // when the height runs short, so they are not checked here.
        for (const auto& record : records) {
            if (record.priority == EditorLayout::required)
                EXPECT_NEAR(EditorLayout::violation(record, frames, bounds, {}), 0, 1e-6) << debugName(record.item).toStdString();
        }
        using Item = EditorLayout::Item;
        EXPECT_EQ(frameOf(s.topBar(), root), frames.at(Item::topBar));
        // The preview ends 4 above the control bar (the screen's own link).
        EXPECT_EQ(frameOf(s.preview(), root), frames.at(Item::preview).adjusted(0, 0, 0, -4));
        EXPECT_EQ(frameOf(s.preview(), root).bottom(), frames.at(Item::controlBar).top() - 4);
        EXPECT_EQ(frameOf(s.inspector(), root), frames.at(Item::inspector));
        EXPECT_EQ(frameOf(s.controlBar(), root), frames.at(Item::controlBar));
        EXPECT_EQ(frameOf(s.timelineSection(), root), frames.at(Item::timelineSection));
        EXPECT_EQ(frameOf(s.timeline(), root), frames.at(Item::timeline));
        // The inspector keeps its 380 (999) before the section keeps its 300 (750).
        EXPECT_GE(frames.at(Item::inspector).height(), 380);
        // The section may shrink below the 300 it would like, but not below 220, even while the
        // inspector takes its 380.
        EXPECT_GE(frames.at(Item::timelineSection).height(), 220);
        EXPECT_EQ(frames.at(Item::inspector).width(), 340);
        EXPECT_EQ(s.toolsBar()->style(), EditorToolbar::Style::grid);
        EXPECT_TRUE(s.inspector()->isAncestorOf(s.toolsBar()));
        // The fit button changes its parent with the layout: in the wide one it lives in the
        // timeline's header, while in the column it is placed at the trailing end of the control
        // bar.
        EXPECT_EQ(s.fitButton()->parentWidget(), s.timelineHeader());
    }
}

// In the wide layout the inspector's tool box holds every tool of what is selected: a
// clip's tools make a row more than the start's, and the box grows to show it (the last
// row was cut off, its tools neither seen nor clickable, until the window was resized),
// then gives the row back when the selection clears.
TEST(EditorScreenLayout, TheInspectorShowsEveryToolOfTheSelection)
{
    ScreenStage stage(QSize(1200, 900));
    VideoEditorViewController& s = *stage.screen;
    ASSERT_EQ(s.layout(), EditorLayout::Kind::wide);
    QWidget* box = s.inspector()->toolSlot();
    const double startHeight = box->height();
    // Titles of the grid buttons that are not wholly inside the tool box, joined into one string.
    // Positions are mapped into the box first, as a button's own position is relative to its
    // parent. An empty string means every tool can be seen, and a failure names the ones cut off.
    const auto hidden = [&] {
        QStringList cut;
        for (const auto& row : s.toolsBar()->gridRows())
            for (QWidget* cell : row)
                if (auto* button = dynamic_cast<EditorButton*>(cell))
                    if (!QRect(QPoint(), box->size()).contains(QRect(button->mapTo(box, QPoint()), button->size())))
                        cut << button->configuration().title;
        return cut.join(QStringLiteral(", ")).toStdString();
    };
    EXPECT_EQ(hidden(), "");
    stage.store().select(EditorSelection::clip(clipA));
    runtime::test::drainEvents();
    // Guards the next check: with two rows or fewer the box might not need to grow, and an empty
    // result would prove little.
    ASSERT_GT(s.toolsBar()->gridRows().size(), 2u) << "a clip's tools fill three rows here";
    EXPECT_EQ(hidden(), "");
    // The box has to push the panel slot down as it grows and not spread over it.
    EXPECT_GE(s.inspector()->panelSlot()->geometry().top(), box->geometry().bottom());
    stage.store().select(EditorSelection::none());
    runtime::test::drainEvents();
    EXPECT_EQ(box->height(), startHeight);
}

TEST(EditorScreenLayout, OpeningWideZoomsToFitOnce)
{
    ScreenStage stage(QSize(1200, 900));
    VideoEditorViewController& s = *stage.screen;
    EXPECT_EQ(s.layout(), EditorLayout::Kind::wide);
    EXPECT_TRUE(s.hasFittedWide());
    // Fitted: the six seconds fill the timeline (not the 64 it starts at).
    const double fitted = s.timeline()->pointsPerSecond;
    EXPECT_NE(fitted, 64);
    // Fitting again must change nothing, which shows that the zoom found on opening already was
    // the fitted one.
    s.timeline()->zoomToFit();
    EXPECT_DOUBLE_EQ(s.timeline()->pointsPerSecond, fitted);

    // Four times the minimum is a zoom clearly chosen by hand. It has to survive the trip to the
    // column and back: a second automatic fit on returning to the wide layout would overwrite it.
    s.timeline()->setZoom(s.timeline()->minimumZoom() * 4);
    const double zoomed = s.timeline()->pointsPerSecond;
    stage.window.resize(820, 900);
    runtime::test::drainEvents();
    EXPECT_EQ(s.layout(), EditorLayout::Kind::column);
    stage.window.resize(1200, 900);
    runtime::test::drainEvents();
    EXPECT_EQ(s.layout(), EditorLayout::Kind::wide);
    EXPECT_DOUBLE_EQ(s.timeline()->pointsPerSecond, zoomed);
}

TEST(EditorScreenLayout, SwitchingLayoutsClosesTheOpenPanel)
{
    ScreenStage stage(QSize(820, 1000));
    auto* panel = new EditorPanelController(QStringLiteral("Speed"), std::nullopt, stage.screen->theme(), {});
    stage.screen->sheets()->show(panel);
    runtime::test::drainEvents();
    ASSERT_TRUE(stage.screen->sheets()->activePanel());
    // From 820 to 1000 the width crosses the 900 limit, so the layout changes while the panel is
    // open.
    stage.window.resize(1000, 1000);
    runtime::test::drainEvents();
    EXPECT_EQ(stage.screen->layout(), EditorLayout::Kind::wide);
    EXPECT_FALSE(stage.screen->sheets()->activePanel());
}

} // namespace
} // namespace YDVideoEditor::test

namespace YDVideoEditor::test {
namespace {

// The whole editor with a clip selected and a panel open, in the two wide sizes of a
// laptop and a desktop and in the column; each shot must show the panel over the screen.
TEST(EditorScreenLayout, WholeEditorShots)
{
    struct Shot {
        QSize size;
        EditorLayout::Kind layout;
    };
    for (const Shot& shot : {Shot{{1920, 1080}, EditorLayout::Kind::wide}, Shot{{1440, 900}, EditorLayout::Kind::wide},
                             Shot{{1280, 800}, EditorLayout::Kind::wide}, Shot{{820, 1000}, EditorLayout::Kind::column}}) {
        ScreenStage stage(shot.size);
        stage.store().select(EditorSelection::clip(clipB));
        auto* panel = new EditorPanelController(QStringLiteral("Speed"), QStringLiteral("Clip 2"),
                                                stage.screen->theme(), {});
        stage.screen->sheets()->show(panel);
        runtime::test::drainEvents();
        EXPECT_EQ(stage.screen->layout(), shot.layout);
        ASSERT_TRUE(stage.screen->sheets()->activePanel());
        const QImage image = ui::test::render(&stage.window);
        // Only rules out an empty picture. The saved screenshot is there for looking at the
        // details.
        EXPECT_FALSE(ui::test::isBlank(image));
        ui::test::saveScreenshot(image, QStringLiteral("editor-%1x%2").arg(shot.size.width()).arg(shot.size.height()));
    }
}

} // namespace
} // namespace YDVideoEditor::test

namespace YDVideoEditor::test {
namespace {

// The editor's buttons whose title does not show whole: cut to an ellipsis, lines below
// the frame, or a word broken inside at the smallest size the title may shrink to.
QStringList buttonsThatDoNotFit(const QWidget* root);

// Gathers the labels and buttons that do not fit into one list, so a single failure names them
// all. It uses EXPECT, so the remaining sizes and picks are still checked.
void expectEveryTextFits(const QWidget& window)
{
    const QStringList found = ui::test::labelsThatDoNotFit(&window) + buttonsThatDoNotFit(&window);
    EXPECT_TRUE(found.isEmpty()) << found.join(QStringLiteral("\n")).toStdString();
}

// Walks all descendants of root and returns one line per problem, so a button that both runs too
// low and breaks a word is listed twice. Buttons that are hidden within root or have no title are
// passed over.
QStringList buttonsThatDoNotFit(const QWidget* root)
{
    QStringList found;
    for (const QWidget* widget : root->findChildren<QWidget*>()) {
        const auto* button = dynamic_cast<const EditorButton*>(widget);
        if (!button || !button->isVisibleTo(root) || button->configuration().title.isEmpty())
            continue;
        const auto& look = button->configuration();
        const QString quoted = QLatin1Char('"') + look.title + QLatin1Char('"');
        // The width left for the title between the insets: a button 80 wide with insets of 8 on
        // both sides has 64.
        const double inner = button->width() - look.insets.left - look.insets.right;
        // A title that truncates stays on one line, so its natural width is all that matters. The
        // wrapping checks below do not apply to it. Half a point is allowed for rounding.
        if (look.titleLineBreak == EditorButton::Configuration::LineBreak::truncateTail) {
            if (button->intrinsicContentSize().width() > button->width() + 0.5)
                found << quoted + QStringLiteral(" ends in an ellipsis at %1 wide").arg(button->width());
            continue;
        }
        // Asks how high the button would like to be at its present width, with 1e6 standing in for
        // no limit. One point over is allowed: a wish of 41 in a 40 high frame passes, 42 is
        // reported.
        if (button->sizeThatFits(QSizeF(button->width(), 1e6)).height() > button->height() + 1)
            found << quoted + QStringLiteral(" runs below its %1 high frame").arg(button->height());
        const QFontMetricsF metrics(button->fittedTitleFont(inner));
        // Lines can wrap at spaces, so words are measured singly: "Clean audio" needs room for the
        // longer word, not for both. A word wider than the inner width has to be broken inside,
        // however many lines there are.
        for (const QString& word : look.title.split(u' ', Qt::SkipEmptyParts))
            if (metrics.horizontalAdvance(word) > inner + 0.5)
                found << quoted + QStringLiteral(" breaks \"%1\" at %2 wide").arg(word).arg(inner);
    }
    return found;
}

// Every label of the editor window shows its whole text, at the default and the largest
// text, wide and in the column, with nothing, a clip and Select mode picked: no ellipsis,
// no word broken inside, no line below its frame.
TEST(EditorScreenLayout, EveryLabelFitsAtEachTextSize)
{
    for (const auto textSize : {ui::ContentSizeCategory::large, ui::ContentSizeCategory::extraExtraExtraLarge,
                                ui::ContentSizeCategory::accessibilityExtraExtraExtraLarge}) {
        const char* sizeName = textSize == ui::ContentSizeCategory::large                  ? "default"
                               : textSize == ui::ContentSizeCategory::extraExtraExtraLarge ? "largest-standard"
                                                                                           : "largest";
        // Changed before the stage is built, so the screen is laid out at this text size from the
        // start.
        ui::updateSystemSettings([&](ui::SystemSettings& s) { s.textSize = textSize; });
        // One width for each layout. Three text sizes, two widths and five states (three picks and
        // two panels) make 30 rounds of checks.
        for (const QSize size : {QSize(1600, 1000), QSize(820, 1000)}) {
            ScreenStage stage(size);
            ASSERT_TRUE(stage.opened);
            struct Pick {
                const char* name;
                // An empty clips selection is Select mode with nothing picked yet, which is
                // different from none().
                EditorSelection selection;
            };
            for (const Pick& pick : {Pick{"nothing", EditorSelection::none()}, Pick{"a clip", EditorSelection::clip(clipB)},
                                     Pick{"select mode", EditorSelection::clips({})}}) {
                // The checks sit in a helper shared by every round, so the trace is what tells
                // which text size, width and pick a failure belongs to.
                SCOPED_TRACE(QStringLiteral("%1 text, %2 wide, %3")
                                 .arg(sizeName)
                                 .arg(size.width())
                                 .arg(pick.name)
                                 .toStdString());
                stage.store().select(pick.selection);
                runtime::test::drainEvents();
                expectEveryTextFits(stage.window);
                // Spaces in the pick's name become hyphens in the file name, as in
                // editor-labels-default-1600-a-clip.
                ui::test::saveScreenshot(ui::test::render(&stage.window),
                                         QStringLiteral("editor-labels-%1-%2-%3")
                                             .arg(sizeName)
                                             .arg(size.width())
                                             .arg(QString::fromLatin1(pick.name).replace(' ', '-')));
            }
            // The panels with the most text, each open in turn with nothing picked.
            stage.store().select(EditorSelection::none());
            for (const QString& tool : {QStringLiteral("captions"), QStringLiteral("clean_audio")}) {
                SCOPED_TRACE(QStringLiteral("%1 text, %2 wide, %3 panel")
                                 .arg(sizeName)
                                 .arg(size.width())
                                 .arg(tool)
                                 .toStdString());
                ASSERT_TRUE(stage.screen->toolsBar()->performTool(tool));
                runtime::test::drainEvents();
                ASSERT_TRUE(stage.screen->sheets()->activePanel());
                expectEveryTextFits(stage.window);
                ui::test::saveScreenshot(ui::test::render(&stage.window),
                                         QStringLiteral("editor-labels-%1-%2-%3")
                                             .arg(sizeName)
                                             .arg(size.width())
                                             .arg(tool));
                // Finishes this panel before the next tool runs, so the check for an active panel
                // cannot be met by the one before.
                stage.screen->sheets()->activePanel()->runDone();
                runtime::test::drainEvents();
            }
        }
    }
    // The text size is a system setting and not part of a stage, so it is put back to the default
    // for tests that run later in the same process.
    ui::updateSystemSettings([](ui::SystemSettings& s) { s.textSize = ui::ContentSizeCategory::large; });
}

} // namespace
} // namespace YDVideoEditor::test
