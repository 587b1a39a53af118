/*
 * Drives the editor's panel controllers against a staged editor and checks what each gesture
 * leaves in the project, the undo history, the readout, the toast, the haptics and the keyboard
 * focus. A test usually builds a PanelsStage around a small edit, makes a controller from the
 * stage's context and panel host, opens a panel and works its rows. Fake hosts take the editor's
 * place: FakeHosts passes edits on to the stage's store, while FakeExportHost only answers and
 * counts export requests. Checks that a panel has gone come after the pending events and deletions
 * are drained. Several case tables share one stage across their rows, so there the order of the
 * cases matters.
 */
#include "YDVideoEditor/panels/ClipAudioController.h"
#include "YDVideoEditor/panels/ExportController.h"
#include "YDVideoEditor/panels/FramingController.h"
#include "YDVideoEditor/panels/KeyframeController.h"
#include "YDVideoEditor/panels/LayerController.h"
#include "YDVideoEditor/panels/LevelController.h"
#include "YDVideoEditor/panels/PanelInputs.h"
#include "YDVideoEditor/playback/EditorPlayback.h"
#include "YDVideoEditor/store/EditorMediaLibrary.h"
#include "YDVideoEditor/testing/FolderMediaProvider.h"
#include "YDVideoEditor/testing/PanelsFixture.h"
#include "YDVideoEditorCore/render/ExportPictureSample.h"
#include "platform/media/testing/TestMedia.h"
#include "platform/player/Player.h"
#include "platform/runtime/testing/RunTask.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/controls/Button.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

namespace YDVideoEditor::test {
namespace {

using YDVideoEditModel::EditCut;
using YDVideoEditorCore::VideoFeel;

// One object plays the host for three controllers. Each test casts its shared pointer to the
// interface its controller wants and keeps its own copy, so the fake lives until the test ends.
struct FakeHosts : ClipAudioHost, LayerHost, KeyframeHost {
    StoreChanges changes;
    int toolRefreshes = 0;
    explicit FakeHosts(std::shared_ptr<EditorStore> store) : changes{std::move(store), {}} {}
    // Sends the step to the same store the stage reads, so an edit made through the host shows up
    // in the stage's project and undo count. The result of the store is handed back unchanged.
    bool applyChange(const EditorStore::Step& step) override { return changes.apply(step); }
    void refreshTools() override { ++toolRefreshes; }
};

// Gives the cut between the first two clips unequal spare sound: 0.5 s after the earlier clip's
// out point and 3 s before the later clip's in point. Each of the two clips plays for 2 s.
EditProject cutWithRooms()
{
    // The earlier clip ends 0.5 s before its source does; the later one starts 3 s in.
    EditProject project = smallEdit();
    auto clips = project.clips;
    std::vector<YDVideoEditModel::EditClip> list(clips.begin(), clips.end());
    list[0].inPoint = 7.5;
    list[0].outPoint = 9.5;
    list[1].inPoint = 3;
    list[1].outPoint = 5;
    // The clip list is copied into a vector, altered and wrapped in a new SharedList, so the edits
    // above reach the project only with this assignment.
    project.clips = YDVideoEditModel::SharedList<YDVideoEditModel::EditClip>(list);
    return project;
}

// A single slider sets the whole overlap, and the controller divides it into a tail of the
// outgoing clip and a lead of the incoming one. The cases cover a value past the maximum, an even
// split, and both sides of the snap to zero.
TEST(ClipAudioController, OverlapSharesTheTotalAcrossBothRoomsAndSnapsToZero)
{
    PanelsStage stage(QSize(800, 1000), cutWithRooms());
    auto hosts = std::make_shared<FakeHosts>(stage.store);
    auto controller =
        std::make_shared<ClipAudioController>(stage.context, stage.host.get(), nullptr, PanelTransport{}, std::weak_ptr<PreviewPipeline>());
    controller->host = std::static_pointer_cast<ClipAudioHost>(hosts);
    const EditCut cut{clipA, clipB};
    controller->showOverlap(cut);
    auto* panel = stage.host->activePanel();
    ASSERT_NE(panel, nullptr);
    auto* overlap = rowOf<PanelSliderRow>(panel);
    ASSERT_NE(overlap, nullptr);
    // The maximum is the 0.5 s tail plus a 2 s lead. The later clip has 3 s before its in point,
    // but the lead stops at 2 s, which is also as long as either clip plays.
    EXPECT_EQ(overlap->maximumValue, std::optional<double>(2.5));

    struct Case {
        double to;
        double tail;
        double lead;
        QString hud;
    };
    // Dragging to 3 is held at 2.5, split 0.5 and 2. Dragging to 1 gives each side 0.5, which just
    // uses up the tail's room. 0.07 drops to zero, while 0.09 is kept and halved to 0.045 a side.
    const std::vector<Case> cases = {
        {3, 0.5, 2, "Overlap 2.50 s"},
        {1, 0.5, 0.5, "Overlap 1.00 s"},
        {0.07, 0, 0, "Overlap 0.00 s"},
        {0.09, 0.045, 0.045, "Overlap 0.09 s"},
    };
    for (const Case& c : cases) {
        // All cases drag the same slider on one stage, so the count is taken anew each time and
        // each drag must add exactly one undo step.
        const int before = stage.undoSteps();
        dragSlider(overlap, {c.to});
        const auto sides = YDVideoEditModel::cutOverlap(stage.store->project(), cut);
        EXPECT_NEAR(sides.tail, c.tail, 0.002) << c.to;
        EXPECT_NEAR(sides.lead, c.lead, 0.002) << c.to;
        EXPECT_EQ(stage.readout->shown.back(), c.hud) << c.to;
        EXPECT_EQ(stage.undoSteps(), before + 1) << c.to;
    }
    // The count runs over all four drags. Only one of them, to 0.07, is pulled to zero, and one
    // detent is expected in total.
    EXPECT_EQ(stage.haptics->count(VideoFeel::detent), 1);
    panel->runDone();
    ui::test::drainAndDelete();
}

// The rows of the overlap panel depend on two things, the switch and the Advanced disclosure. The
// test walks through their states in one open panel and compares the whole list of rows each time,
// so a row that is extra, absent or out of order fails.
TEST(ClipAudioController, TheSwitchAndAdvancedChooseTheOverlapRows)
{
    PanelsStage stage(QSize(800, 1000), cutWithRooms());
    auto hosts = std::make_shared<FakeHosts>(stage.store);
    auto controller =
        std::make_shared<ClipAudioController>(stage.context, stage.host.get(), nullptr, PanelTransport{}, std::weak_ptr<PreviewPipeline>());
    controller->host = std::static_pointer_cast<ClipAudioHost>(hosts);
    controller->showOverlap(EditCut{clipA, clipB});
    auto* panel = stage.host->activePanel();
    ASSERT_NE(panel, nullptr);
    // Turns the panel's current rows into a list of words. The rows are read again at each call,
    // because flipping the switch or opening Advanced changes which ones there are.
    auto kinds = [&] {
        QStringList names;
        // Known row types are tried first, and a slider is named by its title. Only a row of none
        // of those types is searched for a button, whose accessibility value then tells whether
        // Advanced is collapsed or expanded.
        for (QWidget* row : panel->rows())
            names << (dynamic_cast<PanelToggleRow*>(row)     ? "switch"
                      : dynamic_cast<PanelSliderRow*>(row)   ? static_cast<PanelSliderRow*>(row)->titleLabel()->text()
                      : dynamic_cast<PanelButtonsRow*>(row)  ? QString("buttons")
                      : dynamic_cast<PanelNoteRow*>(row)     ? QString("note")
                      : row->findChild<EditorButton*>()       ? row->findChild<EditorButton*>()->accessibilityValue()
                                                             : QString("?"));
        return names;
    };
    EXPECT_EQ(kinds(), (QStringList{"switch", "Overlap", "Collapsed", "buttons"}));
    // Index 2 is the row that has just read "Collapsed" in the list above, so this lookup depends
    // on that order.
    auto* advanced = panel->rows()[2]->findChild<EditorButton*>();
    ASSERT_NE(advanced, nullptr);
    ui::test::tap(advanced, QPointF(5, 5));
    EXPECT_EQ(kinds(), (QStringList{"switch", "Overlap", "Expanded", "Outgoing audio carries",
                                    "Incoming audio starts early", "buttons"}));
    auto* toggle = rowOf<PanelToggleRow>(panel);
    // The control is set and the row's callback is then called by hand, so the test does not
    // depend on setOn reporting the change itself.
    toggle->row()->toggle()->setOn(false, false);
    toggle->onChange(false);
    // The switch writes to the edit as it is stored, not just to the panel. With it off, the
    // sliders, the disclosure and the buttons all give way to a note.
    EXPECT_FALSE(stage.store->stored().jlCuts);
    EXPECT_EQ(kinds(), (QStringList{"switch", "note"}));
    toggle->onChange(true);
    // Back on, the sides stay open as Advanced left them.
    EXPECT_EQ(kinds(), (QStringList{"switch", "Overlap", "Expanded", "Outgoing audio carries",
                                    "Incoming audio starts early", "buttons"}));
    // Undo while open refreshes the panel; once the cut is gone it closes.
    stage.store->apply([](const EditProject& p) { return p.removeItems({clipB}); });
    // The removal went straight to the store, past the controller, so the panel is told to
    // refresh. The refresh finds that the cut has lost its second clip and closes the panel.
    panel->refresh();
    ui::test::drainAndDelete();
    EXPECT_EQ(stage.host->activePanel(), nullptr);
}

// The readout after a drag tells what the new value means. For the speed of a single clip that is
// the resulting length, for several clips it is how many are affected, and for volume it is a
// percentage.
TEST(LevelController, TheReadOutNamesTheLengthOrTheClipCount)
{
    EditProject project = smallEdit();
    std::vector<YDVideoEditModel::EditClip> clips(project.clips.begin(), project.clips.end());
    // Makes clip A 6 s long, so that 2× speed gives the "3.0s" in the first case.
    clips[0].inPoint = 0;
    clips[0].outPoint = 6;
    project.clips = YDVideoEditModel::SharedList<YDVideoEditModel::EditClip>(clips);
    struct Case {
        ClipLevel level;
        QSet<QUuid> ids;
        double to;
        QString hud;
        std::optional<QString> subtitle;
    };
    const std::vector<Case> cases = {
        {ClipLevel::speed, {clipA}, 2, "2× · 3.0s", std::nullopt},
        {ClipLevel::speed, {clipA, clipB, clipC}, 0.5, "0.5× · 3 clips", "3 clips"},
        {ClipLevel::volume, {clipB}, 1.5, "150%", std::nullopt},
    };
    for (const Case& c : cases) {
        // Each case gets a stage of its own, which is why the undo count below can be compared
        // with 1 instead of with an earlier count.
        PanelsStage stage(QSize(800, 1000), project);
        auto levels = std::make_shared<LevelController>(stage.context, stage.host.get(), PanelTransport{});
        levels->showPanel(c.level, c.ids);
        auto* panel = stage.host->activePanel();
        ASSERT_NE(panel, nullptr);
        // The subtitle appears only when several clips are being changed. With one clip it must be
        // absent, which the optional tells apart from an empty text.
        EXPECT_EQ(panel->subtitle(), c.subtitle);
        dragSlider(rowOf<PanelSliderRow>(panel), {c.to});
        EXPECT_EQ(stage.readout->shown.back(), c.hud);
        // The preset under the value is marked as the drag lands on it.
        EXPECT_EQ(rowOf<PanelSegmentRow>(panel)->control()->selectedIndex(), clipLevel::presetIndex(c.level, c.to));
        EXPECT_EQ(stage.undoSteps(), 1);
        panel->runDone();
        ui::test::drainAndDelete();
    }
}

// A preset that changes the edit leaves a preview waiting in the playback, and one that changes
// nothing must leave none. Volume asks for a range starting at the playhead, speed for a clip.
TEST(LevelController, APresetQueuesWhatToPlayOnlyWhenItChangesTheEdit)
{
    PanelsStage stage;
    // The playback goes into the context before the controller is made from it, so the controller
    // sees it whether it copies the context or refers to it.
    stage.context.playback = std::make_shared<EditorPlayback>(std::make_shared<player::Player>());
    PanelTransport transport;
    // A playhead at 1.5 s is what turns the volume preview into the range from 1.5 to 3.5 s, two
    // seconds of sound from where the user is.
    transport.playheadTime = [] { return 1.5; };
    auto levels = std::make_shared<LevelController>(stage.context, stage.host.get(), transport);
    struct Case {
        ClipLevel level;
        double value;
        std::optional<PlaybackPreview> pending;
        int undoSteps;
    };
    // These cases build on each other. The second repeats the first, so the volumes already match:
    // no preview is queued and the undo count stays at 1. The speed change then makes it 2 and
    // previews clip B, though clip C changes too.
    const std::vector<Case> cases = {
        {ClipLevel::volume, 0.5, PlaybackPreview{PlaybackPreview::Range{{1.5, 3.5}}}, 1},
        {ClipLevel::volume, 0.5, std::nullopt, 1},
        {ClipLevel::speed, 2, PlaybackPreview{PlaybackPreview::Clip{clipB}}, 2},
    };
    for (const Case& c : cases) {
        // Cleared before each preset, since a preview left by the previous case would otherwise
        // hide that a preset queued nothing.
        stage.context.playback->pendingPreview.reset();
        levels->applyPreset(c.level, {clipB, clipC}, c.value);
        EXPECT_EQ(stage.context.playback->pendingPreview, c.pending) << c.value;
        EXPECT_EQ(stage.undoSteps(), c.undoSteps) << c.value;
    }
    // Every clip already matching still plays done and says so.
    stage.store->apply([](const EditProject& p) { return p.setVolume({clipA, clipB, clipC}, 1); });
    // Counted after the volumes were evened out, as the cases above had left clips B and C at 0.5.
    // The call that follows then has nothing to change and must add no undo step.
    const int steps = stage.undoSteps();
    levels->applyToAll(ClipLevel::volume, {clipA});
    EXPECT_EQ(stage.toastText(), QStringLiteral("Every clip already matches"));
    EXPECT_EQ(stage.undoSteps(), steps);
    EXPECT_EQ(stage.haptics->count(VideoFeel::done), 1);
}

TEST(FramingController, AZoomDragIsOneUndoStep)
{
    PanelsStage stage;
    auto framing = std::make_shared<FramingController>(stage.context, stage.host.get(), PanelTransport{});
    framing->showFit(clipB);
    auto* panel = stage.host->activePanel();
    ASSERT_NE(panel, nullptr);
    // One drag that passes through 2 and ends at 1.5. The readout must show the last value, and
    // both changes must merge into a single undo step.
    dragSlider(rowOf<PanelSliderRow>(panel), {2, 1.5});
    EXPECT_EQ(stage.readout->shown.back(), QStringLiteral("Zoom 1.5×"));
    EXPECT_EQ(stage.undoSteps(), 1);
    stage.store->undo();
    // One undo has to go all the way back to the zoom of 1 from before the drag, not to the 2 it
    // passed through. The check on canUndo then shows that no second step was left behind.
    EXPECT_DOUBLE_EQ(stage.store->project().clips[1].zoom, 1);
    EXPECT_FALSE(stage.store->history().canUndo());
    panel->runDone();
    ui::test::drainAndDelete();
}

TEST(FramingController, TheFormatTilesFollowTheAspectThroughUndo)
{
    PanelsStage stage;
    auto framing = std::make_shared<FramingController>(stage.context, stage.host.get(), PanelTransport{});
    framing->showFormat();
    auto* panel = stage.host->activePanel();
    ASSERT_NE(panel, nullptr);
    // Finds the selected tile by its accessibility trait, which also checks what a screen reader
    // is told. The row is looked up at each call, so no pointer is kept across a tap or a refresh,
    // and the result is empty when no tile is selected.
    auto chosen = [&] {
        auto* tiles = rowOf<PanelTilesRow>(panel);
        std::optional<int> index;
        for (std::size_t i = 0; i < tiles->controls().size(); ++i)
            if (tiles->controls()[i]->accessibilityTraits().testFlag(ui::AccessibilityTrait::selected))
                index = int(i);
        return index;
    };
    EXPECT_EQ(rowOf<PanelTilesRow>(panel)->controls().size(), 4u);
    EXPECT_EQ(chosen(), 0);
    const EditProject before = stage.store->project();
    ui::test::tap(rowOf<PanelTilesRow>(panel)->controls()[3], QPointF(10, 10));
    EXPECT_EQ(stage.store->project().aspect, YDVideoEditModel::EditAspect::ratio16x9);
    // Puts the old aspect back on a copy and compares the whole project with the one from before
    // the tap. This proves that the tile changed the aspect and nothing else, such as the framing
    // of a clip.
    EditProject onlyAspect = stage.store->project();
    onlyAspect.aspect = before.aspect;
    EXPECT_EQ(onlyAspect, before);
    EXPECT_EQ(chosen(), 3);
    stage.store->undo();
    // Undo acts on the store alone here, so the panel is refreshed by hand before its tiles are
    // read again.
    panel->refresh();
    EXPECT_EQ(chosen(), 0);
    panel->runDone();
    ui::test::drainAndDelete();
}

// The shape is width divided by height. Square and wider pictures are made 30 wide, and the
// upright ones tested are made 38 high, with the other side following from the shape.
TEST(PanelTilesRow, ShapesFitThirtyPointsWideOrThirtyEightHigh)
{
    struct Case {
        double shape;
        QSizeF size;
    };
    // 16:9 gives 30 / (16 / 9) = 16.875 high. 0.8 gives 0.8 × 38 = 30.4 wide, slightly more than
    // 30, so 30 is not a limit on the width of upright shapes.
    const std::vector<Case> cases = {
        {16.0 / 9, {30, 16.875}}, {1, {30, 30}}, {0.8, {30.4, 38}}, {0.5625, {21.375, 38}}};
    for (const Case& c : cases) {
        const QSizeF size = PanelTilesRow::contentSize({QStringLiteral("t"), QImage(), c.shape}, {}, {80, 64});
        EXPECT_NEAR(size.width(), c.size.width(), 1e-9) << c.shape;
        EXPECT_NEAR(size.height(), c.size.height(), 1e-9) << c.shape;
    }
}

// The playhead counts as being on a keyframe when it is within a distance of it: five points on
// the timeline, converted to seconds by the zoom, or 1/60 s if that is longer.
TEST(KeyframeController, TheSpotToleranceIsFivePointsButAtLeastAFrame)
{
    EditProject project = smallEdit();
    std::vector<YDVideoEditModel::EditText> texts(project.texts.begin(), project.texts.end());
    texts[0].end = 2;
    texts[0].keyframes = YDVideoEditModel::EditKeyframes(
        std::vector<YDVideoEditModel::EditKeyframe>{{0.5, 0.5, 0.5, 1, 1, YDVideoEditModel::EditEase::smooth}});
    project.texts = YDVideoEditModel::SharedList<YDVideoEditModel::EditText>(texts);
    struct Case {
        double pps;
        double offset;
        bool spot;
    };
    // At 64 points a second, five points are 5 / 64 = 0.078 s, and the cases sit just inside and
    // just outside that. At 480 they would be only 0.0104 s, so 1/60 = 0.0167 s takes over: 0.0114
    // still counts as on the keyframe, and 0.0168 does not.
    const std::vector<Case> cases = {
        {64, 5.0 / 64 - 1e-6, true}, {64, 5.0 / 64 + 1e-4, false}, {480, 1.0 / 60 - 1e-6, true},
        {480, 5.0 / 480 + 1e-3, true}, {480, 1.0 / 60 + 1e-4, false},
    };
    for (const Case& c : cases) {
        PanelsStage stage(QSize(800, 1000), project);
        // spotAtPlayhead takes no target, so the text that carries the keyframe is selected
        // beforehand.
        stage.store->select(EditorSelection::text(textT));
        PanelTransport transport;
        transport.playheadTime = [&] { return 0.5 + c.offset; };
        transport.pointsPerSecond = [&] { return c.pps; };
        auto keyframes = std::make_shared<KeyframeController>(stage.context, stage.host.get(), transport,
                                                              KeyframeController::Followers{});
        const auto spot = keyframes->spotAtPlayhead();
        EXPECT_EQ(spot.has_value(), c.spot) << c.pps << " " << c.offset;
        if (spot) {
            // The ordinal counts from 1, and the time is that of the keyframe itself, not of the
            // playhead near it.
            EXPECT_EQ(spot->ordinal, 1);
            EXPECT_DOUBLE_EQ(spot->time, 0.5);
        }
    }
}

// Follows one text with marks at 0.5 and 1.5 s through opening the panel, stepping forward,
// reaching the end and deleting. The playhead is a local variable that the transport both reads
// and writes, so a step can be seen by its value.
TEST(KeyframeController, StepsBetweenMarksAndDeletingTheLastClosesThePanel)
{
    EditProject project = smallEdit();
    std::vector<YDVideoEditModel::EditText> texts(project.texts.begin(), project.texts.end());
    texts[0].end = 2;
    texts[0].keyframes = YDVideoEditModel::EditKeyframes(std::vector<YDVideoEditModel::EditKeyframe>{
        {0.5, 0.5, 0.5, 1, 1, YDVideoEditModel::EditEase::smooth}, {1.5, 0.4, 0.5, 1, 1, YDVideoEditModel::EditEase::hold}});
    project.texts = YDVideoEditModel::SharedList<YDVideoEditModel::EditText>(texts);
    PanelsStage stage(QSize(800, 1000), project);
    stage.store->select(EditorSelection::text(textT));
    // Slightly past the first mark, so that the tests below go through the tolerance instead of an
    // exact hit.
    double playhead = 0.52;
    PanelTransport transport;
    transport.playheadTime = [&] { return playhead; };
    transport.setPlayheadTime = [&](double t) { playhead = t; };
    QStringList announced;
    auto token = ui::accessibilityAnnouncements().sink([&](const QString& text) { announced << text; });
    auto hosts = std::make_shared<FakeHosts>(stage.store);
    auto keyframes = std::make_shared<KeyframeController>(stage.context, stage.host.get(), transport,
                                                          KeyframeController::Followers{});
    keyframes->host = std::static_pointer_cast<KeyframeHost>(hosts);
    const auto target = YDVideoEditModel::KeyframeTarget::text(textT);
    // On a mark the tool shows the keyframe icon, and tapping it opens the panel for that mark.
    // The subtitle gives the mark's own 0.5 s, not the playhead's 0.52.
    ASSERT_EQ(keyframes->toolItem(target)->icon, EditorIcon::keyframe);
    keyframes->toolTapped(target);
    ASSERT_NE(keyframes->panel(), nullptr);
    EXPECT_EQ(keyframes->panel()->subtitle(), QStringLiteral("1 of 2 · at 0:00.5"));

    // From a little past the spot, next goes to the second mark; there is none after it.
    keyframes->step(KeyframeStep::next);
    EXPECT_DOUBLE_EQ(playhead, 1.5);
    EXPECT_EQ(keyframes->panel()->subtitle(), QStringLiteral("2 of 2 · at 0:01.5"));
    // With no mark after 1.5 s the step leaves the playhead where it is and answers with the limit
    // haptic, the only one in this test.
    keyframes->step(KeyframeStep::next);
    EXPECT_DOUBLE_EQ(playhead, 1.5);
    EXPECT_EQ(stage.haptics->count(VideoFeel::limit), 1);

    // The steps above left the playhead at 1.5 s, so this deletes the second mark. The panel
    // closes even though the mark at 0.5 s remains.
    keyframes->deleteKeyframe(*keyframes->spotAtPlayhead());
    ui::test::drainAndDelete();
    EXPECT_EQ(stage.host->activePanel(), nullptr);
    EXPECT_EQ(KeyframeController::marks(target, stage.store->project()).size(), 1u);
    EXPECT_TRUE(announced.contains(QStringLiteral("Keyframe deleted")));
    // The playhead still stands at 1.5 s, where there is no longer a mark, so the tool goes back
    // to offering to add one.
    EXPECT_EQ(keyframes->toolItem(target)->icon, EditorIcon::addKeyframe);
}

// Each move either changes the edit by one undo step, without a toast, or changes nothing and
// answers with a toast and one limit haptic. It must never do both.
TEST(LayerController, StepsWithNowhereToGoSaySoInsteadOfChanging)
{
    PanelsStage stage;
    auto hosts = std::make_shared<FakeHosts>(stage.store);
    auto layers = std::make_shared<LayerController>(stage.context, stage.host.get());
    layers->host = std::static_pointer_cast<LayerHost>(hosts);
    struct Step {
        LayerAction action;
        QString toast;
        bool changes;
    };
    // The only overlay: in front of the video it is frontmost; sending it back passes the
    // video; behind the video it is backmost.
    const std::vector<Step> steps = {
        {LayerAction::bringForward, "It's already at the front.", false},
        {LayerAction::sendBackward, "", true},
        {LayerAction::sendBackward, "It's already at the back.", false},
        {LayerAction::moveInFrontOfVideo, "", true},
    };
    // The steps run on one stage in order, each starting from the layer the previous one left.
    for (const Step& s : steps) {
        // Empties the toast first, since the text of an earlier refusal would otherwise be read as
        // the answer to a move that succeeded.
        stage.toast->label()->setRuns({});
        const int undo = stage.undoSteps();
        const int limits = stage.haptics->count(VideoFeel::limit);
        layers->move(textT, s.action);
        EXPECT_EQ(stage.toastText(), s.toast) << int(s.action);
        EXPECT_EQ(stage.undoSteps(), undo + (s.changes ? 1 : 0)) << int(s.action);
        EXPECT_EQ(stage.haptics->count(VideoFeel::limit), limits + (s.changes ? 0 : 1)) << int(s.action);
    }
}

// Stands in for the owner of the export. It runs nothing: progress is fed to the controller by the
// tests, and the counters show which requests got this far.
struct FakeExportHost : ExportHost {
    VideoEditorConfiguration config;
    QSet<QUuid> cloud;
    bool hasDelegate = true;
    int started = 0;
    int cancelled = 0;
    // Keeps its own copy of the configuration, so a test has to finish changing the stage's
    // configuration before it makes this host.
    explicit FakeExportHost(VideoEditorConfiguration configuration) : config(std::move(configuration)) {}
    QSet<QUuid> cloudCopySources() const override { return cloud; }
    const VideoEditorConfiguration& configuration() const override { return config; }
    // Returns whether the export was accepted. A refused start is not counted, so "started" tells
    // how many exports would really be running.
    bool startExport(const EditProject&, const YDVideoEditModel::ExportSettings&) override
    {
        if (hasDelegate)
            ++started;
        return hasDelegate;
    }
    void cancelExport() override { ++cancelled; }
    void showExportedFile() override {}
    void findOriginals(EditorOriginalsMoment) override {}
};

// Sets each of the edit's three clips to play from 0 to 10 s, which makes the 30 s that the size
// estimates in the tests count on.
EditProject thirtySeconds()
{
    EditProject project = smallEdit();
    std::vector<YDVideoEditModel::EditClip> clips(project.clips.begin(), project.clips.end());
    for (auto& clip : clips) {
        clip.inPoint = 0;
        clip.outPoint = 10;
    }
    project.clips = YDVideoEditModel::SharedList<YDVideoEditModel::EditClip>(clips);
    return project;
}

// The size shown follows the resolution that will really be used, not the one wished for. A cap
// brought by cloud copies lowers the resolution and also keeps its row from opening.
TEST(ExportController, TheSheetEstimatesTheSizeAndCloudCopiesCapTheResolution)
{
    struct Case {
        const char* what;
        std::optional<YDVideoEditModel::ExportSettings::Resolution> cap;
        YDVideoEditModel::ExportSettings::Resolution wanted;
        QString resolution;
        bool opens;
        QString size;
    };
    using R = YDVideoEditModel::ExportSettings::Resolution;
    // In the second case 2160p is wanted but capped to 1080p, so the size equals that of the first
    // case. In the third the cap of 720p brings the estimate from about 12 MB down to about 6 MB.
    const std::vector<Case> cases = {
        {"no cloud copies", std::nullopt, R::p1080, "1080p", true, "~12 MB"},
        {"capped at 1080p", R::p1080, R::p2160, "1080p", false, "~12 MB"},
        {"capped at 720p", R::p720, R::p1080, "720p", false, "~6 MB"},
    };
    for (const Case& c : cases) {
        PanelsStage stage(QSize(800, 1000), thirtySeconds());
        // The configuration gets its cap before the host below copies it, and before the exporter
        // is made.
        if (c.cap) {
            EditorCloudCopies copies;
            copies.maxResolution = *c.cap;
            copies.exportNote = [](int n) { return QStringLiteral("%1 cloud copies").arg(n); };
            stage.context.configuration.cloudCopies = copies;
        }
        auto host = std::make_shared<FakeExportHost>(stage.context.configuration);
        // The cap alone is not the whole setup: the host also has to name a source in the edit
        // that is a cloud copy, here the one of clip A.
        if (c.cap)
            host->cloud = {sourceA};
        auto exporter = std::make_shared<ExportController>(stage.context, stage.host.get(), nullptr);
        exporter->host = std::static_pointer_cast<ExportHost>(host);
        // Set before the sheet opens, so that its rows start from the wanted resolution.
        exporter->wanted.resolution = c.wanted;
        exporter->open();
        ASSERT_NE(exporter->sheetRows(), nullptr) << c.what;
        EXPECT_EQ(exporter->sheetRows()->resolution->valueLabel()->text(), c.resolution) << c.what;
        EXPECT_EQ(exporter->sheetRows()->resolution->opens(), c.opens) << c.what;
        EXPECT_EQ(exporter->sheetRows()->size->valueLabel()->text(), c.size) << c.what;
        stage.host->activePanel()->runDone();
        ui::test::drainAndDelete();
    }
}

// With the edit's sources loaded, the sheet's size follows what they hold: each clip
// counts its own source's picture for as long as it plays, not camera-like footage.
TEST(ExportController, TheSizeFollowsTheLoadedSourcesPicture)
{
    QTemporaryDir folder;
    auto provider = std::make_shared<testing::FolderMediaProvider>(folder.path());
    // Only source A gets a file, so the edit mixes one clip whose picture is known with two that
    // have to be guessed.
    media::testing::writeTestMedia(provider->pathFor(sourceA), {.width = 320, .height = 180, .frameCount = 60});
    auto library = EditorMediaLibrary::make(provider, nullptr);
    runtime::test::runTask([library] { return library->loadSources({sourceA}); });
    const media::AssetTrack& video = *library->sources().at(sourceA).videoTrack;
    // The expected size below is computed from this rate, so the test stops here if the loaded
    // file reports none.
    ASSERT_GT(video.estimatedDataRate, 0);

    PanelsStage stage(QSize(800, 1000), thirtySeconds());
    stage.context.library = library;
    auto exporter = std::make_shared<ExportController>(stage.context, stage.host.get(), nullptr);
    exporter->open();
    ASSERT_NE(exporter->sheetRows(), nullptr);
    // Clip A plays for 10 s in this edit, and that is what counts here, although the file itself
    // holds just 60 frames.
    const YDVideoEditModel::ExportSourceStretch fromA{.seconds = 10,
                                                      .pixels = QSize(320, 180),
                                                      .frameRate = video.nominalFrameRate,
                                                      .bitsPerSecond = video.estimatedDataRate};
    // Clips B and C have no loaded source: camera-like.
    const YDVideoEditModel::ExportSourceStretch unknown{.seconds = 10};
    const auto settings = YDVideoEditModel::ExportSettings::standard;
    const std::int64_t expected =
        settings.estimatedBytes(YDVideoEditModel::EditAspect::ratio9x16, 30, {fromA, unknown, unknown}, 0);
    // Makes sure the loaded source matters at all. If both estimates were equal, the checks that
    // follow would pass even if the sheet ignored the source.
    EXPECT_NE(expected, settings.estimatedBytes(YDVideoEditModel::EditAspect::ratio9x16, 30));
    EXPECT_EQ(exporter->estimatedBytes(stage.store->project(), settings), expected);
    EXPECT_EQ(exporter->sheetRows()->size->valueLabel()->text(), ExportController::sizeText(expected));
    stage.host->activePanel()->runDone();
    ui::test::drainAndDelete();
}

// Once the sheet has measured the edit's picture (its windows encoded as the export
// encodes them), the size shown is the measured one; a frame rate chosen then is
// measured anew. The footage is a flat grey written at a fixed 2 Mbit/s, padding and
// all, which its rate alone takes for a busy picture.
TEST(ExportController, TheSizeTurnsToThePictureMeasuredForTheChosenSettings)
{
    QTemporaryDir folder;
    auto provider = std::make_shared<testing::FolderMediaProvider>(folder.path());
    // Writes each file to the place where the provider looks for that source, so the library loads
    // it like any other. This needs an ffmpeg that can be started by name.
    for (const QUuid& source : {sourceA, sourceB, sourceC}) {
        QProcess ffmpeg;
        ffmpeg.start("ffmpeg", {"-v", "error", "-nostdin", "-y", "-f", "lavfi", "-i", "color=c=gray:s=320x180:r=30", "-t", "4",
                                "-c:v", "libx264", "-b:v", "2M", "-minrate", "2M", "-maxrate", "2M", "-bufsize", "1M",
                                "-x264-params", "nal-hrd=cbr", "-pix_fmt", "yuv420p", provider->pathFor(source)});
        // The exit code is read only once the process has finished in time. On failure the error
        // output of ffmpeg goes into the message.
        ASSERT_TRUE(ffmpeg.waitForFinished(60000) && ffmpeg.exitCode() == 0) << ffmpeg.readAllStandardError().toStdString();
    }
    auto library = EditorMediaLibrary::make(provider, nullptr);
    runtime::test::runTask([library] { return library->loadSources({sourceA, sourceB, sourceC}); });

    PanelsStage stage(QSize(800, 1000), smallEdit());
    stage.context.library = library;
    auto exporter = std::make_shared<ExportController>(stage.context, stage.host.get(), nullptr);
    exporter->open();
    ASSERT_NE(exporter->sheetRows(), nullptr);
    const EditProject project = stage.store->project();
    const auto size = [&] { return exporter->sheetRows()->size->valueLabel()->text(); };
    // Measures the same edit directly, outside the sheet, and formats the result as the sheet
    // does. A comparison is therefore one of rounded texts, which is also why the guess has to
    // differ visibly.
    const auto measuredAt = [&](YDVideoEditModel::ExportSettings settings) {
        const auto picture = runtime::test::runTask([&] {
            return YDVideoEditorCore::ExportPictureSample::measure(project, library->sources(), settings, folder.path());
        });
        // A fatal assertion cannot be used in a lambda that returns a value. The failure is
        // recorded and the size computed with 0 instead.
        EXPECT_TRUE(picture);
        return ExportController::sizeText(
            settings.estimatedBytes(project.aspect, YDVideoEditModel::timeline(project).duration, picture.value_or(0), 0));
    };
    // Read right after opening and before measuredAt waits on its task, as the sheet's own
    // measurement could finish during that wait and replace the guess.
    const QString guessed = size();
    const QString measured = measuredAt(YDVideoEditModel::ExportSettings::standard);
    ASSERT_NE(guessed, measured) << "the guess and the measure must differ for this to tell them apart";
    // The sheet measures in the background and changes its label when done, so the test waits for
    // the text to arrive, for up to 180 s.
    EXPECT_TRUE(runtime::test::runUntil([&] { return size() == measured; }, std::chrono::seconds(180)))
        << "still showing " << size().toStdString() << " while the measure reads " << measured.toStdString();

    // Picks the frame rate at index 2, which is 60 fps as the expected settings below show. The
    // size measured before no longer holds and must give way to a new one.
    exporter->sheetRows()->frameRates->onSelect(2);
    const QString at60 = measuredAt(YDVideoEditModel::ExportSettings(YDVideoEditModel::ExportSettings::Resolution::p1080, 60));
    EXPECT_TRUE(runtime::test::runUntil([&] { return size() == at60; }, std::chrono::seconds(180)))
        << "still showing " << size().toStdString() << " while the measure at 60 fps reads " << at60.toStdString();
    stage.host->activePanel()->runDone();
    ui::test::drainAndDelete();
}

// The sheet closes in both turns, but the toast and the done haptic belong to an export that was
// accepted. When the host refuses, neither may appear.
TEST(ExportController, StartingWithTheHostGoneClaimsNothing)
{
    for (bool hostThere : {true, false}) {
        PanelsStage stage(QSize(800, 1000), thirtySeconds());
        auto host = std::make_shared<FakeExportHost>(stage.context.configuration);
        host->hasDelegate = hostThere;
        auto exporter = std::make_shared<ExportController>(stage.context, stage.host.get(), nullptr);
        exporter->host = std::static_pointer_cast<ExportHost>(host);
        exporter->open();
        exporter->start();
        ui::test::drainAndDelete();
        EXPECT_EQ(stage.host->activePanel(), nullptr);
        EXPECT_EQ(stage.toastText(), hostThere ? QStringLiteral("Exporting — keep editing") : QString());
        EXPECT_EQ(stage.haptics->count(VideoFeel::done), hostThere ? 1 : 0);
    }
}

// The export dialog opened in the wide layout on a 30 s edit that exports to "Movies".
struct WideExport {
    // Declared first and therefore destroyed last, after the exporter and the host that were built
    // on it. Tests unpack this struct into three names, so adding, removing or moving a member
    // affects those bindings.
    PanelsStage stage{QSize(1440, 900), thirtySeconds()};
    std::shared_ptr<FakeExportHost> host;
    std::shared_ptr<ExportController> exporter;

    WideExport()
    {
        // The layout and the destination are both set before the host copies the configuration and
        // before open(), which then shows a dialog.
        stage.host->layout = EditorLayout::Kind::wide;
        stage.context.configuration.exportDestination = EditorExportDestination{QStringLiteral("Movies")};
        host = std::make_shared<FakeExportHost>(stage.context.configuration);
        exporter = std::make_shared<ExportController>(stage.context, stage.host.get(), nullptr);
        exporter->host = std::static_pointer_cast<ExportHost>(host);
        exporter->open();
    }
};

// A cancelled export can still send a last report. The test cancels through the button on the
// progress card and then delivers such a report, which must not bring the export back or announce
// it as finished.
TEST(ExportController, ProgressAfterCancelIsIgnored)
{
    WideExport wide;
    auto& [stage, host, exporter] = wide;
    ASSERT_NE(exporter->dialog(), nullptr);
    exporter->start();
    EXPECT_EQ(host->started, 1);
    // 0.42 is shown as 42% and the remaining 75 s as 1:15.
    exporter->progressChanged({EditorExportProgress::Exporting{0.42, 75, "Intro.mp4", "1080p"}});
    auto* view = dynamic_cast<ExportingView*>(exporter->dialog()->rows().front());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->percentLabel()->text(), QStringLiteral("42%"));
    EXPECT_EQ(view->statusLabel()->text(), QStringLiteral("Exporting · 1:15 left"));

    ui::test::drainEvents();
    ui::test::tap(view->cancelButton(), QPointF(10, 10));
    ui::test::drainAndDelete();
    EXPECT_EQ(host->cancelled, 1);
    EXPECT_EQ(exporter->running(), std::nullopt);
    EXPECT_EQ(stage.toastText(), QStringLiteral("Export cancelled"));
    // This report says the export was completed. The toast must go on saying that it was
    // cancelled, and no export may be running.
    exporter->progressChanged({EditorExportProgress::Exported{"Intro.mp4", "1080p"}});
    EXPECT_EQ(exporter->running(), std::nullopt);
    EXPECT_EQ(stage.toastText(), QStringLiteral("Export cancelled"));
    // The single done haptic is the one from starting the export, as the test for an accepted
    // start shows. A second would mean that the late report was celebrated.
    EXPECT_EQ(stage.haptics->count(VideoFeel::done), 1);
}

// Animations that never move from where they start: what a screen shows in the first
// frame of each.
struct FrozenAnimator : ui::Animator {
    // Drops both callbacks, so neither a step nor an end is ever reported. Anything that becomes
    // right only through an animation stays wrong and can be caught.
    void run(QObject*, const QByteArray&, const ui::Animation&, std::function<void(double)>,
             std::function<void(bool)>) override
    {
    }
    void stop(QObject*, const QByteArray&) override {}
    bool isRunning(QObject*, const QByteArray&) const override { return false; }
};

// The finished card replaces the shorter progress card in the open dialog: the dialog
// holds all of it, Done included, from the first frame on, not only once a resize ends.
TEST(ExportController, FinishedCardFitsInTheDialogAtOnce)
{
    WideExport wide;
    auto& [stage, host, exporter] = wide;
    ASSERT_NE(exporter->dialog(), nullptr);
    ui::test::drainEvents();
    exporter->start();
    exporter->progressChanged({EditorExportProgress::Exporting{0.5, 10, "Intro.mp4", "1080p"}});
    ui::test::drainEvents();

    // Remembers the current animator when it is made and restores it when the test leaves, also
    // when a fatal assertion returns early. It has to be made before the frozen one is set, or it
    // would remember that one.
    struct Installed {
        std::shared_ptr<ui::Animator> previous = ui::animator();
        ~Installed() { ui::setAnimator(previous); }
    } installed;
    ui::setAnimator(std::make_shared<FrozenAnimator>());
    exporter->progressChanged({EditorExportProgress::Exported{"Intro.mp4", "1080×1920 · 30 fps · 4 MB"}});
    ui::test::drainEvents();

    // The dialog is asked for again after the last report, and its front row is now the finished
    // card instead of the progress card.
    EditorPanelController* dialog = exporter->dialog();
    ASSERT_NE(dialog, nullptr);
    auto* card = dynamic_cast<ExportedView*>(dialog->rows().front());
    ASSERT_NE(card, nullptr);
    QWidget* shown = dialog->view();
    // The buttons lie deeper in the widget tree than the dialog, so both rectangles are mapped to
    // the window before they are compared. The check demands that a button lies wholly inside, not
    // merely that it overlaps.
    const QRect dialogRect(shown->mapTo(shown->window(), QPoint(0, 0)), shown->size());
    for (EditorButton* part : {card->showButton(), card->doneButton()}) {
        const QRect partRect(part->mapTo(shown->window(), QPoint(0, 0)), part->size());
        EXPECT_TRUE(dialogRect.contains(partRect)) << part->accessibilityLabel().toStdString() << " at "
                                                  << partRect.y() << "+" << partRect.height() << " in a dialog at "
                                                  << dialogRect.y() << "+" << dialogRect.height();
    }
    ui::test::saveScreenshot(ui::test::render(shown->window()), QStringLiteral("export-finished-card"));
}

// The dialog keeps the keys as its card changes under the focused button: Return on
// Export, the progress card in its place, then the finished card. The first Tab after
// each lands on a control the dialog shows, never on nothing.
TEST(ExportController, TabGoesOnInTheDialogAsItsCardChanges)
{
    // The focus starts on a button that disappears when its card is replaced, and that happens
    // twice. Keys are sent to the window, not to a widget, so they go wherever the focus really
    // is.
    WideExport wide;
    ui::Window& window = wide.stage.window;
    auto& host = wide.host;
    auto& exporter = wide.exporter;
    ASSERT_NE(exporter->dialog(), nullptr);
    ui::test::drainEvents();
    QWidget* shown = exporter->dialog()->view();
    auto* start = shown->findChild<ui::Control*>(QStringLiteral("editor.export.start"));
    ASSERT_NE(start, nullptr);
    start->setFocus(Qt::TabFocusReason);
    // Gives the label of the focused control only if it is visible and lies inside the dialog.
    // Everything else, including no focus at all, becomes one fixed text, so a failure reads
    // clearly instead of crashing on a null pointer.
    const auto focusedLabel = [&]() -> std::string {
        auto* focused = dynamic_cast<ui::View*>(window.focusWidget());
        if (!focused || !focused->isVisible() || !shown->isAncestorOf(focused))
            return "(no control of the dialog)";
        return focused->accessibilityLabel().toStdString();
    };

    ui::test::typeKey(&window, Qt::Key_Return);
    ui::test::drainEvents();
    ASSERT_EQ(host->started, 1);
    ui::test::typeKey(&window, Qt::Key_Tab);
    EXPECT_EQ(focusedLabel(), "Close");
    ui::test::typeKey(&window, Qt::Key_Tab);
    EXPECT_EQ(focusedLabel(), "Cancel");

    exporter->progressChanged({EditorExportProgress::Exported{"Intro.mp4", "1080×1920 · 30 fps · 4 MB"}});
    ui::test::drainEvents();
    ui::test::typeKey(&window, Qt::Key_Tab);
    const std::string after = focusedLabel();
    // Which of the finished card's controls comes first is left open. What counts is that the
    // focus is on one of them.
    EXPECT_TRUE(after == "Close" || after == "Show in folder" || after == "Done") << after;
    // Tabbing across Cancel and having the card replaced must not cancel the export.
    EXPECT_EQ(host->cancelled, 0);
}

// The export dialog takes the keys from the editor while it shows, and gives them back
// to the view that had them once it goes, whichever way it goes and whatever card it
// shows then: a focus left on the first control behind it (the editor's Close) would
// close the editor at the next Return.
TEST(ExportController, TheKeysGoBackToWhatHadThemOnceTheDialogGoes)
{
    // The two enums span the cases: which card is showing when the dialog goes, and which key
    // sends it away.
    enum class Card { settings, progress, finished };
    enum class Way { escape, returnOnClose };
    struct Case {
        const char* what;
        Card card;
        Way way;
    };
    for (const Case& c : {Case{"Escape on the settings", Card::settings, Way::escape},
                          Case{"Escape on the progress", Card::progress, Way::escape},
                          Case{"Escape on the finished card", Card::finished, Way::escape},
                          Case{"Return on the finished card's Done", Card::finished, Way::returnOnClose}}) {
        SCOPED_TRACE(c.what);
        // The stage is set up here and not through WideExport, because that opens the dialog at
        // once. The editor's own views have to exist and hold the focus before then.
        PanelsStage stage{QSize(1440, 900), thirtySeconds()};
        stage.host->layout = EditorLayout::Kind::wide;
        stage.context.configuration.exportDestination = EditorExportDestination{QStringLiteral("Movies")};
        // The editor's first control, and the view its commands answer on.
        auto* close = new ui::Button(QStringLiteral("Close"), stage.topBar);
        ui::setFrame(close, QRectF(8, 8, 40, 40));
        auto* editorView = new ui::View(stage.root->view());
        editorView->setFocusPolicy(Qt::StrongFocus);
        ui::setFrame(editorView, QRectF(100, 100, 400, 400));
        close->show();
        editorView->show();
        editorView->setFocus(Qt::OtherFocusReason);
        ui::test::drainEvents();
        // The dialog should give the focus back to this view, so the test is meaningless unless
        // the view has it now.
        ASSERT_EQ(stage.window.focusWidget(), editorView);

        auto host = std::make_shared<FakeExportHost>(stage.context.configuration);
        auto exporter = std::make_shared<ExportController>(stage.context, stage.host.get(), nullptr);
        exporter->host = std::static_pointer_cast<ExportHost>(host);
        exporter->open();
        ui::test::drainEvents();
        ASSERT_NE(exporter->dialog(), nullptr);
        QWidget* shown = exporter->dialog()->view();
        // Gets to the later cards by pressing Return on the real start button. The focus is then
        // on a control that vanishes with its card, the hard case for giving the keys back. The
        // finished card is reached by way of the progress card, as in a real export.
        if (c.card != Card::settings) {
            auto* start = shown->findChild<ui::Control*>(QStringLiteral("editor.export.start"));
            ASSERT_NE(start, nullptr);
            start->setFocus(Qt::TabFocusReason);
            ui::test::typeKey(&stage.window, Qt::Key_Return);
            ui::test::drainEvents();
            ASSERT_EQ(host->started, 1);
            exporter->progressChanged({EditorExportProgress::Exporting{0.5, 10, "Intro.mp4", "1080p"}});
            ui::test::drainEvents();
        }
        if (c.card == Card::finished) {
            exporter->progressChanged({EditorExportProgress::Exported{"Intro.mp4", "1080×1920 · 30 fps · 4 MB"}});
            ui::test::drainEvents();
        }
        if (c.way == Way::escape) {
            ui::test::typeKey(&stage.window, Qt::Key_Escape);
        } else {
            auto* card = dynamic_cast<ExportedView*>(exporter->dialog()->rows().front());
            ASSERT_NE(card, nullptr);
            card->doneButton()->setFocus(Qt::TabFocusReason);
            ui::test::typeKey(&stage.window, Qt::Key_Return);
        }
        // The focus is checked only after the dialog's pending deletion has run, since that
        // removal could itself move the focus.
        ui::test::drainAndDelete();
        EXPECT_EQ(exporter->dialog(), nullptr);
        QWidget* focused = stage.window.focusWidget();
        EXPECT_EQ(focused, editorView) << (focused ? focused->metaObject()->className() : "nothing");
        // Also holds for Escape on the progress card: it puts the dialog away while the export
        // goes on.
        EXPECT_EQ(host->cancelled, 0);
    }
}

} // namespace
} // namespace YDVideoEditor::test
