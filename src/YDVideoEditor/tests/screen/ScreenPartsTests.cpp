// The screen's own joins of its parts: deleting through its controls, the safe-zone
// guide, the cloud-copy note with the originals question, the alone player, and the
// optional plug-ins with the timeline taps routed between them.

#include "YDVideoEditor/playback/AlonePlayer.h"
#include "YDVideoEditor/timeline/ClipBlockView.h"
#include "YDVideoEditor/store/EditorContext.h"
#include "YDVideoEditor/playback/EditorPlayback.h"
#include "YDVideoEditor/panels/EditorPanelController.h"
#include "YDVideoEditor/preview/EditorPreviewView.h"
#include "YDVideoEditor/features/EmptySpotsFeature.h"
#include "YDVideoEditor/features/ShowCutsFeature.h"
#include "YDVideoEditor/features/UnmatchedImagesFeature.h"
#include "YDVideoEditor/panels/EditorSheetHost.h"
#include "YDVideoEditor/store/look/EditorTopBar.h"
#include "YDVideoEditor/store/look/EditorStatusViews.h"
#include "YDVideoEditor/store/look/EditorTextView.h"
#include "YDVideoEditor/store/look/EditorToastView.h"
#include "YDVideoEditor/panels/ExportController.h"
#include "YDVideoEditor/preview-gestures/PreviewGestures.h"
#include "YDVideoEditorCore/safezone/SafeZoneOverlay.h"
#include "YDVideoEditor/preview/SafeZonePreview.h"
#include "YDVideoEditor/script-panels/ScriptController.h"
#include "YDVideoEditor/timeline/TimelineChipView.h"
#include "YDVideoEditor/timeline/TimelineHeaderView.h"
#include "YDVideoEditor/timeline/TimelineView.h"
#include "YDVideoEditor/timeline-gestures/TimelineMagnet.h"
#include "YDVideoEditor/tests/playback/PlaybackFixture.h"
#include "YDVideoEditor/tests/screen/ScreenFixture.h"
#include "edit-model/YDVideoEditModel/OverlayEdits.h"

#include "platform/ui/Accessibility.h"

#include <gtest/gtest.h>

#include <QAccessible>

namespace YDVideoEditor::test {
namespace {

using YDVideoEditModel::EditAspect;
using SafeZonePlatform = YDVideoEditModel::SafeZone::Platform;

QRectF frameIn(QWidget* widget, QWidget* root) { return QRectF(widget->mapTo(root, QPoint(0, 0)), widget->size()); }

QWidget* control(const ScreenStage& stage, const QString& identifier)
{
    return stage.screen->view()->findChild<QWidget*>(identifier);
}

void tapControl(QWidget* widget) { ui::test::tap(widget, QPointF(widget->width() / 2.0, widget->height() / 2.0)); }

QString toastText(const ScreenStage& stage) { return stage.screen->toast()->label()->text(); }

bool hasClip(const EditProject& project, const QUuid& id)
{
    return std::any_of(project.clips.begin(), project.clips.end(), [&](const auto& c) { return c.id == id; });
}

EditorStore::Step aspectOf(EditAspect aspect)
{
    return [aspect](const EditProject& p) {
        EditProject q = p;
        q.aspect = aspect;
        return q;
    };
}

EditorStore::Step withoutSourceA()
{
    return [](const EditProject& p) {
        EditProject q = p;
        std::vector<YDVideoEditModel::EditClip> kept;
        for (const auto& clip : p.clips)
            if (clip.source != sourceA)
                kept.push_back(clip);
        q.clips = kept;
        return q;
    };
}

// A clip picked on the real timeline and deleted with the toolbar's button or the Delete
// key is one undo step, and the host hears of it: first as a draft, then in the save.
TEST(EditorScreenParts, DeletingAPickedClipIsOneUndoStepThatReachesTheHost)
{
    for (const bool byKey : {false, true}) {
        SCOPED_TRACE(byKey ? "Delete key" : "toolbar button");
        ScreenStage stage;
        ASSERT_TRUE(stage.opened);
        const EditProject before = stage.store().stored();
        TimelineView* timeline = stage.screen->timeline();
        ui::test::tap(timeline, timeline->blocks.value(clipB)->frameInView().center());
        ASSERT_EQ(stage.store().selection(), EditorSelection::clip(clipB));

        if (byKey) {
            stage.key(Qt::Key_Delete);
        } else {
            QWidget* button = control(stage, QStringLiteral("editor_tool_delete"));
            ASSERT_TRUE(button);
            tapControl(button);
        }
        runtime::test::drainEvents();
        ASSERT_FALSE(hasClip(stage.store().stored(), clipB));
        EXPECT_EQ(stage.store().stored().clips.size(), 2u);

        // The draft report a second later carries the deletion.
        stage.advance(std::chrono::milliseconds(1100));
        const auto& calls = stage.delegate->calls();
        const auto draft = std::find_if(calls.rbegin(), calls.rend(),
                                        [](const auto& c) { return c.name == "videoEditorDraftChanged"; });
        ASSERT_NE(draft, calls.rend());
        ASSERT_TRUE(draft->project);
        EXPECT_FALSE(hasClip(*draft->project, clipB));

        // The top bar's save (its chip menu's "Save changes") hands it to the host.
        stage.screen->saveFromTopBar();
        runtime::test::drainEvents();
        ASSERT_TRUE(stage.calls().contains(QStringLiteral("videoEditorSave")));
        const auto saved = std::find_if(calls.rbegin(), calls.rend(),
                                        [](const auto& c) { return c.name == "videoEditorSave"; });
        EXPECT_FALSE(hasClip(*saved->project, clipB));

        // One undo brings back exactly what was there, and nothing is left to undo.
        stage.screen->undo();
        EXPECT_EQ(stage.store().stored(), before);
        EXPECT_FALSE(stage.store().history().canUndo());
    }
}

// A screen reader can name every control of the screen, with nothing picked and with a
// clip picked (the clip's tools), and finds the transport and the close by identifier.
TEST(EditorScreenParts, EveryControlHasANameAndTheTransportItsIdentifiers)
{
    ScreenStage stage;
    ASSERT_TRUE(stage.opened);
    EXPECT_TRUE(ui::test::unnamedControls(&stage.window).isEmpty())
        << ui::test::unnamedControls(&stage.window).join(QLatin1Char('\n')).toStdString();
    const struct {
        const char* identifier;
        const char* name;
        const char* hint;
    } named[] = {{"editor_play", "Play", ""},
                 {"editor_time", "Time", ""},
                 {"editor_fit_timeline", "Fit timeline", "Zooms the timeline to show the whole video"},
                 {"editor_undo", "Undo", ""},
                 {"editor_redo", "Redo", ""},
                 {"editor.topBar.close", "Close", ""}};
    for (const auto& row : named) {
        QWidget* found = control(stage, QString::fromLatin1(row.identifier));
        ASSERT_TRUE(found) << row.identifier;
        QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(found);
        EXPECT_EQ(spoken->text(QAccessible::Name), QString::fromLatin1(row.name)) << row.identifier;
        if (*row.hint)
            EXPECT_EQ(spoken->text(QAccessible::Description), QString::fromLatin1(row.hint)) << row.identifier;
    }
    TimelineView* timeline = stage.screen->timeline();
    ui::test::tap(timeline, timeline->blocks.value(clipB)->frameInView().center());
    runtime::test::drainEvents();
    EXPECT_TRUE(ui::test::unnamedControls(&stage.window).isEmpty())
        << ui::test::unnamedControls(&stage.window).join(QLatin1Char('\n')).toStdString();
}

ScreenSetUp withDefaults(std::shared_ptr<defaults::Store> store, YDVideoEditModel::VideoEditorFeatures hidden = {})
{
    return {.configure = [store, hidden](VideoEditorConfiguration& c) {
        c.defaults = store;
        c.hiddenFeatures = hidden;
    }};
}

TEST(EditorScreenParts, TheSafeZoneButtonCyclesThePlatformsOverTheCanvas)
{
    auto store = std::make_shared<defaults::InMemoryStore>();
    ScreenStage stage(QSize(820, 1000), appBindings(), smallEdit(), withDefaults(store));
    auto* button = dynamic_cast<SafeZoneButton*>(control(stage, QStringLiteral("editor_safe_zone")));
    ASSERT_TRUE(button);
    EXPECT_EQ(button->parentWidget(), stage.screen->controlBar());
    EXPECT_FALSE(button->isHidden());
    YDVideoEditorCore::SafeZoneOverlayView* overlay = stage.screen->preview()->safeZoneView();
    ASSERT_TRUE(overlay);
    EXPECT_TRUE(overlay->isHidden());
    EXPECT_EQ(button->accessibilityValue(), QStringLiteral("Off"));

    struct Step {
        std::optional<SafeZonePlatform> platform;
        const char* badge;
        const char* toast;
        const char* value;
    };
    for (const Step& step : {Step{SafeZonePlatform::tikTok, "TT", "TikTok safe zone", "TikTok"},
                             Step{SafeZonePlatform::reels, "IG", "Instagram safe zone", "Instagram"},
                             Step{std::nullopt, "", "Safe zone off", "Off"}}) {
        SCOPED_TRACE(step.toast);
        tapControl(button);
        EXPECT_EQ(YDVideoEditorCore::SafeZoneSetting(store).read(), step.platform);
        EXPECT_EQ(button->badgeText(), QString::fromLatin1(step.badge));
        EXPECT_EQ(button->accessibilityValue(), QString::fromLatin1(step.value));
        EXPECT_EQ(toastText(stage), QString::fromLatin1(step.toast));
        EXPECT_EQ(overlay->platform(), step.platform);
        EXPECT_EQ(overlay->isHidden(), !step.platform);
    }
    // The mock covers the canvas exactly.
    tapControl(button);
    const QRectF canvas = stage.screen->preview()->canvasFrame();
    EXPECT_NEAR(overlay->geometry().left(), canvas.left(), 1);
    EXPECT_NEAR(overlay->geometry().top(), canvas.top(), 1);
    EXPECT_NEAR(overlay->geometry().width(), canvas.width(), 1);
    EXPECT_NEAR(overlay->geometry().height(), canvas.height(), 1);

    // A 4:5 edit has neither button nor zone; going back to 9:16 brings both back.
    ASSERT_TRUE(stage.screen->applyChange(aspectOf(EditAspect::ratio4x5)));
    EXPECT_TRUE(button->isHidden());
    EXPECT_TRUE(overlay->isHidden());
    EXPECT_FALSE(stage.screen->canRun(EditorCommand::safeZoneTikTok));
    ASSERT_TRUE(stage.screen->applyChange(aspectOf(EditAspect::ratio9x16)));
    EXPECT_FALSE(button->isHidden());
    EXPECT_EQ(overlay->platform(), SafeZonePlatform::tikTok);

    // The menu's choices store, show and confirm too.
    stage.screen->run(EditorCommand::safeZoneInstagram);
    EXPECT_EQ(overlay->platform(), SafeZonePlatform::reels);
    EXPECT_EQ(button->badgeText(), QStringLiteral("IG"));
    stage.screen->run(EditorCommand::safeZoneOff);
    EXPECT_TRUE(overlay->isHidden());
    EXPECT_EQ(toastText(stage), QStringLiteral("Safe zone off"));
    EXPECT_FALSE(YDVideoEditorCore::SafeZoneSetting(store).read());
}

TEST(EditorScreenParts, WithoutTheSafeZoneFeatureThereIsNoButtonAndNoCommand)
{
    auto store = std::make_shared<defaults::InMemoryStore>();
    ScreenStage stage(QSize(820, 1000), appBindings(), smallEdit(),
                      withDefaults(store, YDVideoEditModel::VideoEditorFeatures::safeZones));
    EXPECT_FALSE(stage.screen->safeZones());
    EXPECT_FALSE(control(stage, QStringLiteral("editor_safe_zone")));
    EXPECT_FALSE(stage.screen->canRun(EditorCommand::safeZoneTikTok));
    // The fit button then follows redo directly.
    EXPECT_EQ(stage.screen->fitButton()->geometry().left(), stage.screen->redoButton()->geometry().right() + 1);
}

struct CloudCopyHost {
    int asks = 0;
    QSet<QUuid> copies{sourceA};
    ScreenSetUp setUp()
    {
        return {.configure = [this](VideoEditorConfiguration& c) {
            EditorCloudCopies cloud;
            cloud.isCloudCopy = [this](const QUuid& id) {
                ++asks;
                return copies.contains(id);
            };
            cloud.isFindable = [](const QUuid&) { return true; };
            cloud.note = [](int count) { return QStringLiteral("%1 clip is only in the cloud").arg(count); };
            cloud.exportNote = cloud.note;
            cloud.remedy.kind = EditorCloudCopyRemedy::FindOriginals{QStringLiteral("Find originals")};
            c.cloudCopies = cloud;
        }};
    }
};

TEST(EditorScreenParts, TheCloudCopyNoteSitsBetweenPreviewAndControlsWhileACopyIsUsed)
{
    for (const QSize size : {QSize(820, 1000), QSize(1200, 900)}) {
        SCOPED_TRACE(size.width());
        CloudCopyHost host;
        ScreenStage stage(size, appBindings(), smallEdit(), host.setUp());
        VideoEditorViewController& s = *stage.screen;
        CloudCopyNoteView* note = s.cloudCopyNote();
        ASSERT_TRUE(note);
        EXPECT_FALSE(note->isHidden());
        EXPECT_EQ(note->label()->text(), QStringLiteral("1 clip is only in the cloud"));
        EXPECT_EQ(s.cloudCopySources(), QSet<QUuid>{sourceA});
        EXPECT_EQ(s.timeline()->cloudCopySources, QSet<QUuid>{sourceA});
        QWidget* root = s.view();
        const QRectF preview = frameIn(s.preview(), root), noteFrame = frameIn(note, root),
                     bar = frameIn(s.controlBar(), root);
        EXPECT_NEAR(noteFrame.top(), preview.bottom() + 8, 1);
        EXPECT_NEAR(bar.top(), noteFrame.bottom() + 4, 1);
        EXPECT_GT(noteFrame.height(), 0);

        // Each source is asked about once (and once more after its media loaded), however
        // often the edit changes.
        const int asked = host.asks;
        EXPECT_EQ(asked, 6);
        ASSERT_TRUE(s.applyChange(volumeOf(clipB, 0.5)));
        EXPECT_EQ(host.asks, asked);

        // Without that source's clips the note goes and the preview reaches the controls.
        ASSERT_TRUE(s.applyChange(withoutSourceA()));
        EXPECT_TRUE(note->isHidden());
        EXPECT_TRUE(s.cloudCopySources().isEmpty());
        EXPECT_NEAR(frameIn(s.controlBar(), root).top(), frameIn(s.preview(), root).bottom() + 4, 1);
    }
}

TEST(EditorScreenParts, ExportAsksForOriginalsFirstAndStaysWhenTold)
{
    CloudCopyHost host;
    ScreenStage stage(QSize(820, 1000), appBindings(), smallEdit(), host.setUp());
    VideoEditorViewController& s = *stage.screen;
    stage.delegate->originalsAnswer = EditorOriginalsAnswer::stay;
    ASSERT_TRUE(s.findsOriginals());
    const int asked = host.asks;

    // A second Export while the question is open asks nothing more.
    s.openExport();
    s.openExport();
    EXPECT_FALSE(s.canRun(EditorCommand::export_));
    runtime::test::drainEvents();
    ASSERT_EQ(stage.calls().count(QStringLiteral("videoEditorWantsOriginals")), 1);
    const auto& call = *std::find_if(stage.delegate->calls().begin(), stage.delegate->calls().end(),
                                     [](const auto& c) { return c.name == "videoEditorWantsOriginals"; });
    EXPECT_EQ(call.sources, QSet<QUuid>{sourceA});
    EXPECT_EQ(call.originalsMoment, EditorOriginalsMoment::beforeExport);
    EXPECT_FALSE(s.exportController() && s.exportController()->dialog());
    EXPECT_FALSE(s.sheets()->activePanel());
    // The answer forgets the cached answers: the next look asks again.
    EXPECT_GT(host.asks, asked);
    EXPECT_TRUE(s.canRun(EditorCommand::export_));

    // Told to go on, the export panel opens; with the copy found, no question comes.
    stage.delegate->originalsAnswer = EditorOriginalsAnswer::export_;
    host.copies.clear();
    s.findOriginals();
    runtime::test::drainEvents();
    EXPECT_EQ(stage.calls().count(QStringLiteral("videoEditorWantsOriginals")), 2);
    EXPECT_TRUE(s.cloudCopySources().isEmpty());
    EXPECT_FALSE(s.findsOriginals());
}

TEST(EditorScreenParts, AChangeOrACloseStopsATakePlayingAlone)
{
    for (const bool closing : {false, true}) {
        SCOPED_TRACE(closing ? "close" : "change");
        ScreenStage stage;
        ASSERT_TRUE(stage.opened);
        AlonePlayer* alone = stage.screen->alonePlayer();
        ASSERT_TRUE(alone);
        EditProject take = smallEdit();
        take.clips = {take.clips.front()};
        int ends = 0;
        alone->play(take, uuid(99), {}, {}, [&] { ++ends; }, {});
        ASSERT_TRUE(runtime::test::runUntil([&] { return alone->current().has_value(); }));
        EXPECT_TRUE(stage.screen->preview()->isTakeShown());

        if (closing)
            stage.screen->requestClose();
        else
            ASSERT_TRUE(stage.screen->applyChange(volumeOf(clipB, 0.5)));
        EXPECT_FALSE(alone->current());
        EXPECT_FALSE(stage.screen->preview()->isTakeShown());
        EXPECT_EQ(ends, 1);
    }
}

// The main clip moves on the canvas only by its keyframes: a pinch over a keyframed clip
// changes the keyframe at the playhead as one undo step; without keyframes nothing moves.
TEST(EditorScreenParts, APinchZoomsAKeyframedClipAtThePlayhead)
{
    for (const bool keyframed : {true, false}) {
        SCOPED_TRACE(keyframed ? "keyframed" : "no keyframes");
        EditProject project = smallEdit();
        if (keyframed) {
            auto clips = std::vector<YDVideoEditModel::EditClip>(project.clips.begin(), project.clips.end());
            clips[0] = clips[0].addingKeyframe(1.5); // 0.5 s into the edit
            project.clips = clips;
        }
        ScreenStage stage(QSize(820, 1000), appBindings(), project);
        ASSERT_TRUE(stage.opened);
        stage.screen->seekExactly(0.5);
        ASSERT_TRUE(runtime::test::runUntil(
            [&] { return std::abs(stage.screen->playback()->player()->currentTime().seconds() - 0.5) < 1e-3; }));
        stage.store().select(EditorSelection::clip(clipA));
        ASSERT_NEAR(stage.screen->timeline()->playheadTime(), 0.5, 1e-6);
        EditorPreviewView* preview = stage.screen->preview();
        EXPECT_EQ(preview->selectionRect().has_value(), keyframed);
        const EditProject before = stage.store().stored();

        PreviewGestures* gestures = stage.screen->previewGestures();
        gestures->previewPinched(PreviewGestureState::began, 1);
        gestures->previewPinched(PreviewGestureState::changed, 1.5);
        gestures->previewPinched(PreviewGestureState::changed, 2);
        gestures->previewPinched(PreviewGestureState::ended, 2);
        runtime::test::drainEvents();
        const auto& clip = stage.store().stored().clips.front();
        if (!keyframed) {
            EXPECT_EQ(stage.store().stored(), before);
            EXPECT_FALSE(stage.store().history().canUndo());
            continue;
        }
        ASSERT_EQ(clip.keyframes.size(), 1u);
        EXPECT_NEAR(clip.keyframes.front().scale, 2, 1e-9);
        stage.screen->undo();
        EXPECT_EQ(stage.store().stored(), before);
        EXPECT_FALSE(stage.store().history().canUndo());
    }
}

// The host's background work shows in the preview's pill; a screen reader hears it when
// it starts, not when it is retitled or shown again.
TEST(EditorScreenParts, HostWorkShowsInThePillAndIsAnnouncedWhenItStarts)
{
    ScreenStage stage;
    QStringList heard;
    auto listening = ui::accessibilityAnnouncements().sink([&](const QString& text) { heard << text; });
    VideoEditorViewController& s = *stage.screen;
    s.showHostWork(QStringLiteral("Uploading"));
    s.showHostWork(QStringLiteral("Uploading"));
    s.showHostWork(QStringLiteral("Uploading 2 clips"));
    EXPECT_EQ(s.preview()->shownWork(), QStringLiteral("Uploading 2 clips"));
    s.showHostWork(std::nullopt);
    EXPECT_FALSE(s.preview()->shownWork());
    s.showHostWork(QStringLiteral("Exporting"));
    EXPECT_EQ(heard, (QStringList{"Uploading", "Exporting"}));
}

// The top bar's feedback and re-cut buttons reach the host: feedback with a picture of
// the screen and the playhead, re-cut with a tap feel; a presented panel stops both.
TEST(EditorScreenParts, FeedbackAndRecutFromTheTopBarAskTheHost)
{
    ScreenStage stage;
    ASSERT_TRUE(stage.opened);
    stage.screen->seekExactly(1.25);
    ASSERT_TRUE(runtime::test::runUntil(
        [&] { return std::abs(stage.screen->playback()->player()->currentTime().seconds() - 1.25) < 1e-3; }));
    EditorTopBar* bar = stage.screen->topBar();
    tapControl(bar->feedbackButton());
    tapControl(bar->recutButton());
    ASSERT_EQ(stage.calls(), (QStringList{"videoEditorDidOpen", "videoEditorWantsFeedback", "videoEditorWantsRecut"}));
    const auto& feedback = stage.delegate->calls()[1];
    ASSERT_TRUE(feedback.moment);
    EXPECT_EQ(feedback.moment->screenshot.size(), stage.screen->view()->size() * stage.screen->view()->devicePixelRatioF());
    EXPECT_NEAR(feedback.moment->playheadSeconds, 1.25, 1e-3);
    EXPECT_EQ(stage.haptics->count(YDVideoEditorCore::VideoFeel::tap), 1);

    auto* panel = new EditorPanelController(QStringLiteral("Speed"), std::nullopt, stage.screen->theme(), {});
    stage.screen->sheets()->show(panel);
    runtime::test::drainEvents();
    ASSERT_TRUE(stage.screen->presentedViewController());
    stage.screen->sendFeedback();
    stage.screen->askToRecut();
    EXPECT_EQ(stage.calls().size(), 3);
}

// The timeline's switches follow the effective features, except its layer rows, which
// hiding a feature does not fold.
TEST(EditorScreenParts, TheTimelinesSwitchesFollowTheFeatures)
{
    using F = YDVideoEditModel::VideoEditorFeatures;
    struct Case {
        const char* name;
        F features;
        F hidden;
        bool addButton, layers, dragSelects, cutMarkers;
    };
    const std::vector<Case> cases{
        {"all", F::all, {}, true, true, true, true},
        {"hidden", F::all, F::addClips | F::layers | F::select | F::jlCuts, false, true, false, false},
        {"left out", F::all - F::addClips - F::layers, {}, false, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScreenStage stage(QSize(820, 1000), appBindings(), smallEdit(),
                          {.configure = [&](VideoEditorConfiguration& configuration) {
                              configuration.features = c.features;
                              configuration.hiddenFeatures = c.hidden;
                          }});
        TimelineView* timeline = stage.screen->timeline();
        EXPECT_EQ(timeline->showsAddButton, c.addButton);
        EXPECT_EQ(timeline->showsLayers, c.layers);
        EXPECT_EQ(timeline->selectsByDrag, c.dragSelects);
        EXPECT_EQ(timeline->showsCutMarkers, c.cutMarkers);
    }
}

using YDVideoEditModel::LineCutReason;
using YDVideoEditModel::ProjectLine;

const QUuid keptLine = uuid(60), cutLine = uuid(61), spotLine = uuid(62), unmatchedImage = uuid(70);

// smallEdit with a script over source A: a kept line over 1–3 s, a line cut as off script
// over 4–5 s (a cut piece), a spoken-overlay cue over 6–7 s with no picture yet (an empty
// spot, at 2 s of the edit), and an image overlay past that spot's reach that the host
// flags as unmatched.
EditProject partsEdit()
{
    EditProject project = smallEdit();
    std::vector<YDVideoEditModel::EditWord> words;
    for (int i = 0; i < 8; ++i)
        words.emplace_back(QStringLiteral("w%1").arg(i), i + 0.1, i + 0.6);
    project.transcripts = YDVideoEditModel::Transcripts{{sourceA, YDVideoEditModel::TranscriptWords(std::move(words))}};
    auto line = [](const QUuid& id, double start, double end, std::optional<LineCutReason> cut) {
        return ProjectLine(id, sourceA, start, end, cut, std::nullopt, std::nullopt,
                           {YDVideoEditModel::LinePiece(start, end)}, std::nullopt, std::nullopt);
    };
    ProjectLine cue = line(spotLine, 6, 7, LineCutReason::spokenOverlay);
    cue.spokenOverlay = YDVideoEditModel::LineSpokenOverlay{QStringLiteral("a beach"), std::nullopt};
    project.lines = {line(keptLine, 1, 3, std::nullopt), line(cutLine, 4, 5, LineCutReason::offScript), cue};
    return YDVideoEditModel::addingImage(project,
                                         YDVideoEditModel::EditImage(unmatchedImage, uuid(71), 5.2, 6, 0.5, 0.3, 0.4));
}

ScreenSetUp withUnmatchedImage(YDVideoEditModel::VideoEditorFeatures hidden = {})
{
    return {.configure = [hidden](VideoEditorConfiguration& c) {
        c.hiddenFeatures = hidden;
        c.unmatchedImages = {UnmatchedImage{unmatchedImage, QStringLiteral("A red car")}};
    }};
}

enum class SpotPanel { none, spot, left };

SpotPanel spotPanel(const VideoEditorViewController& s)
{
    const auto& content = s.emptySpots()->panel()->content();
    if (!content)
        return SpotPanel::none;
    return content->kind == EmptySpotPanelView::Content::Kind::spot ? SpotPanel::spot : SpotPanel::left;
}

std::optional<QUuid> shownPiece(const VideoEditorViewController& s)
{
    const auto& content = s.showCuts()->panel()->content();
    return content ? std::optional(content->lineID) : std::nullopt;
}

// An image overlay's chip takes its picture's name once the editor has read it: when the
// editor opens, and for a picture added afterwards (one made with Create).
TEST(EditorScreenParts, ImageChipsTakeTheirPicturesNames)
{
    auto images = std::make_shared<MapImageProvider>();
    images->pictures[uuid(71)] = solidPicture(Qt::red);
    images->names[uuid(71)] = QStringLiteral("A red car");
    images->pictures[uuid(73)] = solidPicture(Qt::blue);
    images->names[uuid(73)] = QStringLiteral("Neon sign");
    ScreenStage stage(QSize(820, 1000), appBindings(), partsEdit(),
                      {.configure = [images](VideoEditorConfiguration& c) { c.images = images; }});
    ASSERT_TRUE(stage.opened);
    const auto chipTitle = [&stage](const QUuid& id) {
        for (TimelineChipView* chip : stage.screen->timeline()->chips)
            if (chip->itemID() == id)
                return chip->title();
        return QString();
    };
    EXPECT_TRUE(runtime::test::runUntil([&] { return chipTitle(unmatchedImage) == QStringLiteral("A red car"); }))
        << chipTitle(unmatchedImage).toStdString();
    const QUuid made = uuid(72);
    stage.store().apply([made](const EditProject& project) {
        return YDVideoEditModel::addingImage(project, YDVideoEditModel::EditImage(made, uuid(73), 1, 2, 0.5, 0.5, 0.4));
    });
    EXPECT_TRUE(runtime::test::runUntil([&] { return chipTitle(made) == QStringLiteral("Neon sign"); }))
        << chipTitle(made).toStdString();
}

TEST(EditorScreenParts, OptionalPartsHearEventsInOrderAndTimelineTapsKeepOnePanel)
{
    ScreenStage stage(QSize(820, 1000), appBindings(), partsEdit(), withUnmatchedImage());
    ASSERT_TRUE(stage.opened);
    VideoEditorViewController& s = *stage.screen;
    ASSERT_TRUE(s.emptySpots() && s.showCuts() && s.noMatch());
    // The safe-zone guide first, then empty spots, show cuts and unmatched images.
    const auto& features = s.optionalFeatures().features();
    ASSERT_EQ(features.size(), 4u);
    EXPECT_TRUE(std::dynamic_pointer_cast<SafeZoneFeature>(features[0]));
    EXPECT_EQ(features[1].get(), s.emptySpots());
    EXPECT_EQ(features[2].get(), s.showCuts());
    EXPECT_EQ(features[3].get(), s.noMatch());
    for (QWidget* panel : {static_cast<QWidget*>(s.emptySpots()->panel()), static_cast<QWidget*>(s.noMatch()->panel()),
                           static_cast<QWidget*>(s.showCuts()->panel())})
        EXPECT_EQ(panel->parentWidget(), s.view());
    const auto hasCutPiece = [&] {
        const auto& footage = s.showCuts()->footage();
        return std::any_of(footage.begin(), footage.end(), [](const auto& f) { return f.line.id == cutLine; });
    };
    ASSERT_TRUE(hasCutPiece());
    ASSERT_EQ(s.store().project().emptySpots().size(), 1u);

    struct Tap {
        const char* name;
        std::function<void()> run;
        SpotPanel spots;
        std::optional<QUuid> piece;
    };
    const std::vector<Tap> taps{
        {"spot", [&] { s.didTapEmptySpot(spotLine); }, SpotPanel::spot, std::nullopt},
        {"cut piece", [&] { s.didTapCutPiece(cutLine); }, SpotPanel::none, cutLine},
        {"spot over a piece", [&] { s.didTapEmptySpot(spotLine); }, SpotPanel::spot, std::nullopt},
        {"nothing, one spot shown", [&] { s.didTapNothing(); }, SpotPanel::none, std::nullopt},
        {"nothing, spots to fill shown",
         [&] {
             s.emptySpots()->showLeft(s.store().project().emptySpots());
             s.didTapNothing();
         },
         SpotPanel::left, std::nullopt},
    };
    for (const Tap& tap : taps) {
        SCOPED_TRACE(tap.name);
        tap.run();
        EXPECT_EQ(spotPanel(s), tap.spots);
        EXPECT_EQ(shownPiece(s), tap.piece);
        EXPECT_EQ(s.timeline()->selectedCutPiece, tap.piece);
    }

    // The timeline's own tap signals reach the same routing (its hit test picks them).
    TimelineView* timeline = s.timeline();
    timeline->onTapCutPiece(cutLine);
    EXPECT_EQ(shownPiece(s), cutLine);
    timeline->onTapEmptySpot(spotLine);
    EXPECT_EQ(spotPanel(s), SpotPanel::spot);
    EXPECT_FALSE(shownPiece(s));
    timeline->onTapNothing();
    EXPECT_EQ(spotPanel(s), SpotPanel::none);
    // With no card over it, a tap on the empty track space goes through the hit test to the
    // same routing, which lets go of the timeline's chosen piece.
    timeline->selectedCutPiece = cutLine;
    ui::test::tap(timeline, QPointF(timeline->width() / 2.0, timeline->height() - 6));
    EXPECT_FALSE(timeline->selectedCutPiece);

    // The edit's changes reach the parts: the restored line is no longer cut footage.
    ASSERT_TRUE(s.script()->toggleLine(cutLine, 0, true));
    EXPECT_FALSE(hasCutPiece());

    // The host's add-overlay reaches the unmatched images (it shows the image and asks for
    // a drawing); the Show cuts command toggles the mode.
    s.addOverlayReplacingUnmatched(unmatchedImage);
    EXPECT_EQ(s.store().selection(), EditorSelection::image(unmatchedImage));
    runtime::test::drainEvents();
    EXPECT_TRUE(stage.calls().contains(QStringLiteral("videoEditorWantsDrawnOverlay")));
    ASSERT_TRUE(s.canRun(EditorCommand::toggleShowCuts));
    s.run(EditorCommand::toggleShowCuts);
    EXPECT_TRUE(s.showCuts()->isShowing());
    EXPECT_TRUE(s.timeline()->showsCuts);
}

TEST(EditorScreenParts, AHiddenFeatureDropsItsPart)
{
    ScreenStage stage(QSize(820, 1000), appBindings(), partsEdit(),
                      withUnmatchedImage(YDVideoEditModel::VideoEditorFeatures::showCuts));
    ASSERT_TRUE(stage.opened);
    VideoEditorViewController& s = *stage.screen;
    EXPECT_FALSE(s.showCuts());
    EXPECT_FALSE(s.canRun(EditorCommand::toggleShowCuts));
    EXPECT_EQ(s.optionalFeatures().features().size(), 3u);
    // The taps still reach the parts that are there.
    s.didTapCutPiece(cutLine);
    s.didTapEmptySpot(spotLine);
    EXPECT_EQ(spotPanel(s), SpotPanel::spot);
}

// Pictures of the whole editor: wide with the TikTok zone over a take playing alone, and
// the column with the cloud-copy note under the preview.
TEST(EditorScreenParts, ShotsWithTheSafeZoneATakeAloneAndTheNote)
{
    auto store = std::make_shared<defaults::InMemoryStore>();
    YDVideoEditorCore::SafeZoneSetting(store).write(SafeZonePlatform::tikTok);
    CloudCopyHost host;
    const auto both = [&] {
        ScreenSetUp setUp = host.setUp();
        setUp.configure = [&, cloud = setUp.configure](VideoEditorConfiguration& c) {
            cloud(c);
            c.defaults = store;
        };
        return setUp;
    }();
    for (const QSize size : {QSize(1440, 900), QSize(820, 1000)}) {
        ScreenStage stage(size, appBindings(), smallEdit(), both);
        ASSERT_TRUE(stage.opened);
        stage.store().select(EditorSelection::clip(clipB));
        AlonePlayer* alone = stage.screen->alonePlayer();
        EditProject take = smallEdit();
        take.clips = {take.clips.back()};
        alone->play(take, uuid(99), {}, {}, {}, {});
        ASSERT_TRUE(runtime::test::runUntil(
            [&] { return alone->current() && alone->current()->player->currentTime().seconds() > 0.4; }));
        EXPECT_TRUE(stage.screen->preview()->isTakeShown());
        EXPECT_FALSE(stage.screen->preview()->safeZoneView()->isHidden());
        const QImage image = ui::test::render(&stage.window);
        EXPECT_FALSE(ui::test::isBlank(image));
        ui::test::saveScreenshot(image, QStringLiteral("editor-parts-%1x%2").arg(size.width()).arg(size.height()));
        alone->stop();
    }
}

// The snapping switch sits over the column timeline's ruler in line with the time label,
// and at the leading end of the wide timeline header (fit then at the header's trailing
// end). Snapping is on until a click turns it off; the click says so with the magnet and
// the next editor over the same defaults starts with it off.
TEST(EditorScreenParts, TheSnappingSwitchLeadsTheTimelineAndItsChoiceIsKept)
{
    auto store = std::make_shared<defaults::InMemoryStore>();
    {
        ScreenStage stage(QSize(820, 1000), appBindings(), smallEdit(), withDefaults(store));
        ASSERT_TRUE(stage.opened);
        VideoEditorViewController& s = *stage.screen;
        QWidget* button = control(stage, QStringLiteral("editor_snapping"));
        ASSERT_TRUE(button);
        ASSERT_EQ(button, s.magnet()->button());
        EXPECT_EQ(button->parentWidget(), s.view());
        EXPECT_EQ(button->size(), QSize(28, 28));
        EXPECT_EQ(button->x(), s.timeLabel()->mapTo(s.view(), QPoint(0, 0)).x());
        EXPECT_EQ(button->y() + button->height() / 2, s.timeline()->y() + 10);
        EXPECT_TRUE(s.timeline()->snapsEdges);
        EXPECT_EQ(s.magnet()->button()->accessibilityValue(), QStringLiteral("On"));

        tapControl(button);
        EXPECT_FALSE(s.timeline()->snapsEdges);
        EXPECT_EQ(store->value<bool>(TimelineSnapSetting::key()), std::optional(false));
        EXPECT_EQ(s.magnet()->button()->accessibilityValue(), QStringLiteral("Off"));
        EXPECT_EQ(toastText(stage), QStringLiteral("Snapping off"));
        EXPECT_EQ(s.toast()->icon()->image(), TimelineMagnet::iconImage(14));

        stage.window.resize(1440, 900);
        runtime::test::drainEvents();
        ASSERT_EQ(s.layout(), EditorLayout::Kind::wide);
        TimelineHeaderView* header = s.timelineHeader();
        header->layoutIfNeeded();
        EXPECT_EQ(button->parentWidget(), header);
        EXPECT_EQ(button->geometry(), QRect(16, 8, 28, 28));
        EXPECT_EQ(s.fitButton()->parentWidget(), header);
        EXPECT_TRUE(s.fitButton()->isVisible());
        EXPECT_EQ(s.fitButton()->geometry().right() + 1, header->zoomOutButton()->geometry().left() - 8);
        tapControl(button);
        EXPECT_TRUE(s.timeline()->snapsEdges);
        EXPECT_EQ(toastText(stage), QStringLiteral("Snapping on"));
        tapControl(button);
        EXPECT_FALSE(s.timeline()->snapsEdges);

        stage.window.resize(820, 1000);
        runtime::test::drainEvents();
        EXPECT_EQ(button->parentWidget(), s.view());
        EXPECT_EQ(s.fitButton()->parentWidget(), s.controlBar());
        EXPECT_TRUE(s.fitButton()->isVisible());
    }
    ScreenStage next(QSize(820, 1000), appBindings(), smallEdit(), withDefaults(store));
    ASSERT_TRUE(next.opened);
    EXPECT_FALSE(next.screen->timeline()->snapsEdges);
    EXPECT_EQ(next.screen->magnet()->button()->accessibilityValue(), QStringLiteral("Off"));
}

// In the wide layout the header's zoom buttons zoom the timeline by half again, and the
// header follows zooms that come from elsewhere at once.
TEST(EditorScreenParts, TheWideTimelineHeaderZoomsTheTimelineAndFollowsIt)
{
    ScreenStage stage(QSize(1440, 900));
    ASSERT_TRUE(stage.opened);
    TimelineHeaderView* header = stage.screen->timelineHeader();
    TimelineView* timeline = stage.screen->timeline();
    const double fitted = timeline->pointsPerSecond;
    ASSERT_LT(fitted * 1.5, TimelineHeaderView::highestZoom);
    tapControl(header->zoomInButton());
    EXPECT_DOUBLE_EQ(timeline->pointsPerSecond, fitted * 1.5);
    tapControl(header->zoomOutButton());
    EXPECT_DOUBLE_EQ(timeline->pointsPerSecond, fitted);

    timeline->setZoom(TimelineHeaderView::highestZoom);
    EXPECT_EQ(header->pointsPerSecond, TimelineHeaderView::highestZoom);
    EXPECT_EQ(header->slider()->value(), 1);
    EXPECT_FALSE(header->zoomInButton()->isEnabled());
}

} // namespace
} // namespace YDVideoEditor::test
