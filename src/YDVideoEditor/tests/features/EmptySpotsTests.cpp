// Empty overlay spots over a real store, timeline and preview: the card's texts, opening
// a spot, the panel moving on to the spots left as they fill, what closes it, and the
// panel and chip views.

#include "YDVideoEditor/preview/EditorPreviewView.h"
#include "YDVideoEditor/features/EmptySpotsFeature.h"
#include "YDVideoEditor/timeline/TimelineView.h"
#include "YDVideoEditor/testing/PanelsFixture.h"
#include "edit-model/YDVideoEditModel/OverlayEdits.h"
#include "platform/runtime/testing/EventLoop.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <QDir>
#include <gtest/gtest.h>

namespace YDVideoEditor::test {
namespace {

using YDVideoEditModel::EditImage;
using YDVideoEditModel::EmptySpot;
using YDVideoEditModel::LineCutReason;
using YDVideoEditModel::ProjectLine;
using YDVideoEditorCore::VideoFeel;
using Content = EmptySpotPanelView::Content;

const QUuid source = uuid(901);

ProjectLine cue(int id, double start, const QString& asked)
{
    ProjectLine line(uuid(id), source, start, start + 1, LineCutReason::spokenOverlay, std::nullopt, std::nullopt,
                     {YDVideoEditModel::LinePiece(start, start + 1)}, std::nullopt, std::nullopt);
    line.spokenOverlay = YDVideoEditModel::LineSpokenOverlay{asked, std::nullopt};
    return line;
}

// Three ten-second clips of one source with words every second; spoken-overlay cues cut
// at 4 s, 14 s and 24 s of the source, between the kept lines.
EditProject spotsEdit()
{
    std::vector<YDVideoEditModel::EditWord> words;
    for (int i = 0; i < 30; ++i)
        words.emplace_back(QStringLiteral("w%1").arg(i), i, i + 0.5);
    EditProject project;
    project.clips = {EditClip{.id = clipA, .source = source, .inPoint = 0, .outPoint = 4},
                     EditClip{.id = clipB, .source = source, .inPoint = 5, .outPoint = 14},
                     EditClip{.id = clipC, .source = source, .inPoint = 15, .outPoint = 24}};
    project.transcripts = YDVideoEditModel::Transcripts{{source, YDVideoEditModel::TranscriptWords(std::move(words))}};
    auto kept = [](int id, double start, double end) {
        return ProjectLine(uuid(id), source, start, end, std::nullopt, std::nullopt, std::nullopt,
                           {YDVideoEditModel::LinePiece(start, end)}, std::nullopt, std::nullopt);
    };
    project.lines = {kept(40, 0, 4), cue(41, 4, QStringLiteral("a beach")), kept(42, 5, 14),
                     cue(43, 14, QStringLiteral("a dog")), kept(44, 15, 24), cue(45, 24, QStringLiteral("the moon"))};
    return project;
}

struct FakeSpotsHost : EmptySpotsEditing {
    std::shared_ptr<EditorStore> store;
    std::optional<bool> libraryIsEmpty;
    std::vector<double> seeks;
    std::vector<EmptySpot> drawn, picked;
    const EditProject& project() const override { return store->project(); }
    EditorSelection selection() const override { return store->selection(); }
    std::optional<bool> overlayLibraryIsEmpty() const override { return libraryIsEmpty; }
    void clearSelection() override { store->select(EditorSelection::none()); }
    void seek(double time) override { seeks.push_back(time); }
    void drawOverlay(const EmptySpot& spot) override { drawn.push_back(spot); }
    void pickOverlay(const EmptySpot& spot) override { picked.push_back(spot); }
};

struct SpotsStage {
    SpotsStage() : stage(QSize(800, 1000), spotsEdit())
    {
        host->store = stage.store;
        timeline = new TimelineView(stage.context.theme, stage.root->view());
        stage.context.timeline = timeline;
        preview = new EditorPreviewView(stage.context.theme, stage.root->view());
        ui::setFrame(preview, QRectF(16, 60, 768, 500));
        preview->show();
        stage.toast->raise();
        stage.context.preview = preview;
        spots = std::make_shared<EmptySpotsFeature>(stage.context, host);
        spots->install(stage.root->view(), stage.toast, [] { return QRectF(12, 992, 776, 0); });
        stage.store->onChange = [this](const EditorStoreChange& change) {
            if (change.kind == EditorStoreChange::Kind::project)
                spots->projectChanged(change.interactive);
            if (change.kind == EditorStoreChange::Kind::selection)
                spots->selectionChanged();
        };
        spots->refresh();
    }
    ~SpotsStage()
    {
        spots.reset();
        ui::test::drainAndDelete();
    }
    std::vector<EmptySpot> emptySpots() const { return stage.store->project().emptySpots(); }
    void fill(const EmptySpot& spot)
    {
        const EditImage image(QUuid::createUuid(), uuid(77), spot.time, spot.time + 3, 0.5, 0.3, 0.4);
        stage.store->apply([&](const EditProject& p) { return YDVideoEditModel::addingImage(p, image); });
    }

    PanelsStage stage;
    std::shared_ptr<FakeSpotsHost> host = std::make_shared<FakeSpotsHost>();
    TimelineView* timeline = nullptr;
    EditorPreviewView* preview = nullptr;
    std::shared_ptr<EmptySpotsFeature> spots;
};

TEST(EmptySpots, CardTexts)
{
    struct Case {
        int count, said;
        std::optional<bool> empty;
        QString title, detail, accept;
    };
    for (const Case& c : {
             Case{1, 1, true, QStringLiteral("You said “overlay” once."),
                  QStringLiteral("You have no overlays yet, so that spot is empty. The words are cut."),
                  QStringLiteral("Fill it")},
             Case{3, 5, false, QStringLiteral("3 overlay spots are empty."),
                  QStringLiteral("Nothing in your overlays fit, so those spots are empty. The words are cut."),
                  QStringLiteral("Fill them")},
             Case{2, 2, std::nullopt, QStringLiteral("You said “overlay” 2 times."),
                  QStringLiteral("Those spots are empty. The words are cut."), QStringLiteral("Fill them")},
             Case{1, 2, std::nullopt, QStringLiteral("1 overlay spot is empty."),
                  QStringLiteral("That spot is empty. The words are cut."), QStringLiteral("Fill it")},
         }) {
        const auto texts = EmptySpotsFeature::cardTexts(c.count, c.said, c.empty);
        EXPECT_EQ(texts.title, c.title) << c.count;
        EXPECT_EQ(texts.detail, c.detail) << c.count;
        EXPECT_EQ(texts.accept, c.accept) << c.count;
    }
}

TEST(EmptySpots, FillingMovesOnToTheSpotsLeftUntilNoneIsLeft)
{
    SpotsStage stage;
    auto spots = stage.emptySpots();
    ASSERT_EQ(spots.size(), 3u);
    EXPECT_EQ(stage.timeline->emptySpots, spots);
    stage.spots->offerCard(spots, stage.stage.store->project());
    EXPECT_EQ(stage.spots->card()->titleLabel()->text(), QStringLiteral("You said “overlay” 3 times."));

    stage.spots->card()->onAccept.send();
    EXPECT_FALSE(stage.spots->card()->subject());
    ASSERT_TRUE(stage.spots->panel()->content());
    EXPECT_EQ(*stage.spots->panel()->content(), Content::spotOf(spots[0]));
    EXPECT_EQ(stage.host->seeks, std::vector<double>{spots[0].time});

    ui::test::drainEvents();
    stage.spots->panel()->primaryButton()->sendActions(ui::ControlEvent::primaryActionTriggered);
    EXPECT_EQ(stage.host->drawn, std::vector<EmptySpot>{spots[0]});
    stage.spots->panel()->secondaryButton()->sendActions(ui::ControlEvent::primaryActionTriggered);
    EXPECT_EQ(stage.host->picked, std::vector<EmptySpot>{spots[0]});

    // The shown spot gets its picture: the panel offers the next.
    stage.fill(spots[0]);
    EXPECT_EQ(*stage.spots->panel()->content(), Content::left(spots[1], 2));
    EXPECT_EQ(stage.spots->panel()->primaryButton()->configuration().title, QStringLiteral("Fill it"));
    // A new image selected keeps the spots-left panel; playback starting too.
    stage.stage.store->select(EditorSelection::image(stage.stage.store->project().images[0].id));
    stage.spots->playingChanged(true);
    ASSERT_TRUE(stage.spots->panel()->content());

    stage.spots->panel()->primaryButton()->sendActions(ui::ControlEvent::primaryActionTriggered);
    EXPECT_EQ(*stage.spots->panel()->content(), Content::spotOf(spots[1]));
    stage.fill(spots[1]);
    stage.fill(spots[2]);
    EXPECT_FALSE(stage.spots->panel()->content());
    EXPECT_TRUE(stage.timeline->emptySpots.empty());
}

TEST(EmptySpots, SelectionPlaybackAndUnknownIdsClose)
{
    SpotsStage stage;
    const auto spots = stage.emptySpots();
    stage.spots->open(uuid(999));
    EXPECT_FALSE(stage.spots->panel()->content());
    EXPECT_TRUE(stage.host->seeks.empty());

    stage.spots->open(spots[1].lineID);
    stage.spots->playingChanged(true);
    EXPECT_FALSE(stage.spots->panel()->content());

    stage.spots->open(spots[1].lineID);
    stage.stage.store->select(EditorSelection::clip(clipA));
    EXPECT_FALSE(stage.spots->panel()->content());

    stage.spots->offerCard(spots, stage.stage.store->project());
    stage.stage.store->select(EditorSelection::clip(clipB));
    EXPECT_FALSE(stage.spots->card()->subject());

    stage.spots->open(spots[1].lineID);
    stage.spots->panel()->onAction(EmptySpotPanelView::Action{EmptySpotPanelView::Action::Kind::leave, {}});
    EXPECT_FALSE(stage.spots->panel()->content());
    EXPECT_EQ(stage.stage.haptics->count(VideoFeel::step), 1);
}

TEST(EmptySpots, PlaceholderRange)
{
    EditProject empty;
    const QRectF none = EmptySpotsFeature::placeholderRect({uuid(1), QStringLiteral("x"), 5}, empty);
    EXPECT_EQ(none.x(), 0.3);
    EXPECT_EQ(none.width(), 0.4);
    EXPECT_NEAR(none.height(), 0.225, 1e-12);
    struct Case {
        YDVideoEditModel::EditAspect aspect;
        double height;
    };
    for (const Case& c : {Case{YDVideoEditModel::EditAspect::ratio4x5, 0.32},
                          Case{YDVideoEditModel::EditAspect::ratio16x9, 0.4 * 16 / 9}}) {
        EditProject project = smallEdit();
        project.aspect = c.aspect;
        EXPECT_NEAR(EmptySpotsFeature::placeholderRect({uuid(1), QStringLiteral("x"), 5.9}, project).height(),
                    c.height, 1e-12);
    }
    // A spot in the last half second searches from duration − 0.5: an image there moves it.
    EditProject project = smallEdit(); // 6 s
    const QRectF free = EmptySpotsFeature::placeholderRect({uuid(1), QStringLiteral("x"), 5.9}, project);
    project = YDVideoEditModel::addingImage(project, EditImage(uuid(30), uuid(31), 5.5, 6, 0.5, 0.3, 0.4));
    const QRectF taken = EmptySpotsFeature::placeholderRect({uuid(1), QStringLiteral("x"), 5.9}, project);
    EXPECT_NE(free.center().y(), taken.center().y());
}

TEST(EmptySpotPanel, TextsAndActions)
{
    PanelsStage stage;
    auto* panel = new EmptySpotPanelView(stage.context.theme, stage.root->view());
    panel->build();
    std::vector<EmptySpotPanelView::Action> actions;
    panel->onAction = [&](const EmptySpotPanelView::Action& action) { actions.push_back(action); };
    panel->primaryButton()->sendActions(ui::ControlEvent::primaryActionTriggered);
    EXPECT_TRUE(actions.empty());

    int notices = 0;
    auto token = ui::accessibilityNotifications().sink([&](const ui::PostedAccessibilityNotification&) { ++notices; });
    const EmptySpot spot{uuid(1), QStringLiteral("a beach"), 75.4};
    panel->setContent(Content::spotOf(spot));
    panel->setContent(Content::spotOf(spot));
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(panel->timeChip()->text(), QStringLiteral("1:15"));
    EXPECT_EQ(panel->cueLabel()->text(), QStringLiteral("You said “a beach”."));
    EXPECT_EQ(panel->cueLabel()->accessibilityLabel(),
              QStringLiteral("Empty overlay spot at 1:15. You said “a beach”."));
    EXPECT_EQ(panel->primaryButton()->configuration().title, QStringLiteral("Draw it"));
    EXPECT_FALSE(panel->hintLabel()->isHidden());

    struct Case {
        int count;
        QString cue;
    };
    for (const Case& c : {Case{1, QStringLiteral("1 empty spot left: “a beach” at 1:15.")},
                          Case{3, QStringLiteral("3 empty spots left: “a beach” at 1:15.")}}) {
        panel->setContent(Content::left(spot, c.count));
        EXPECT_EQ(panel->cueLabel()->text(), c.cue);
        EXPECT_TRUE(panel->chip()->isHidden());
        EXPECT_TRUE(panel->hintLabel()->isHidden());
        EXPECT_EQ(panel->secondaryButton()->configuration().title, QStringLiteral("Leave it"));
    }
    EXPECT_EQ(ui::test::recordingAnimator().withLabel("editor.emptySpot").size(), 1u);
    panel->primaryButton()->sendActions(ui::ControlEvent::primaryActionTriggered);
    panel->secondaryButton()->sendActions(ui::ControlEvent::primaryActionTriggered);
    EXPECT_EQ(actions, (std::vector<EmptySpotPanelView::Action>{{EmptySpotPanelView::Action::Kind::fill, spot},
                                                                {EmptySpotPanelView::Action::Kind::leave, {}}}));

    // Chips: capsules without a pill radius, the theme's radius with one.
    EmptySpotChip capsule(QStringLiteral("Empty"), stage.context.theme, 10);
    ui::setFrame(&capsule, QRectF(QPointF(), capsule.intrinsicContentSize()));
    capsule.layoutIfNeeded();
    EXPECT_DOUBLE_EQ(capsule.cornerRadius(), capsule.height() / 2);
    EXPECT_EQ(capsule.insets.left, 6);
    EditorTheme pill = stage.context.theme;
    pill.appearance.radii.pill = 4;
    EmptySpotChip rounded(QStringLiteral("No match"), pill, 12);
    ui::setFrame(&rounded, QRectF(QPointF(), rounded.intrinsicContentSize()));
    rounded.layoutIfNeeded();
    EXPECT_EQ(rounded.cornerRadius(), 4);
}

TEST(EmptySpots, Screenshot)
{
    SpotsStage stage;
    const auto spots = stage.emptySpots();
    stage.spots->offerCard(spots, stage.stage.store->project());
    ui::test::drainEvents(20);
    stage.spots->placeViews();
    ui::test::saveScreenshot(stage.stage.window.grab().toImage(), QStringLiteral("empty-spots-card"));
    stage.spots->open(spots[0].lineID);
    ui::test::drainEvents(20);
    const QImage shot = stage.stage.window.grab().toImage();
    EXPECT_FALSE(ui::test::isBlank(shot));
    ui::test::saveScreenshot(shot, QStringLiteral("empty-spot-panel"));
}

} // namespace
} // namespace YDVideoEditor::test
