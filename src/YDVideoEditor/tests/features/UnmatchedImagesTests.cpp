// Unmatched images over a real store and preview: when the plug-in exists, when its panel
// and the preview's mark show, the host application's add request, and the panel view.

#include "YDVideoEditor/preview/EditorPreviewView.h"
#include "YDVideoEditor/panels/TextsAndImages.h"
#include "YDVideoEditor/timeline/TimelineView.h"
#include "YDVideoEditor/features/UnmatchedImagesFeature.h"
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
using Action = NoMatchPanelView::Action;

// These are overlay ids; the pictures they show have their own ids, 40 and 41. The feature flags
// by overlay id, so the two must not be mixed up.
const QUuid imageI = uuid(30), imageJ = uuid(31);

EditProject withImages()
{
    EditProject project = smallEdit();
    project = YDVideoEditModel::addingImage(project, EditImage(imageI, uuid(40), 1, 3, 0.5, 0.3, 0.4));
    project = YDVideoEditModel::addingImage(project, EditImage(imageJ, uuid(41), 3, 5, 0.5, 0.3, 0.4));
    return project;
}

// Answers from the real store but only records reveal and perform, so a test can see what the
// feature asked for without any panel or picker opening. The store must be set before the feature
// first calls project() or selection(), as both dereference it.
struct FakeNoMatchHost : UnmatchedImagesEditing {
    std::shared_ptr<EditorStore> store;
    bool covered = false;
    std::vector<QUuid> revealed;
    std::vector<Action> performed;
    const EditProject& project() const override { return store->project(); }
    EditorSelection selection() const override { return store->selection(); }
    bool bottomIsCovered() const override { return covered; }
    void reveal(const QUuid& id) override { revealed.push_back(id); }
    void perform(const Action& action) override { performed.push_back(action); }
};

struct NoMatchStage {
    // The default list names imageI twice, with stray spaces and a full stop in the first text, so
    // one stage covers both the duplicate rule and the trimming.
    explicit NoMatchStage(std::vector<UnmatchedImage> images = {{imageI, QStringLiteral(" sunny beach. ")},
                                                                {imageI, QStringLiteral("second entry")}})
        : stage(QSize(800, 1000), withImages())
    {
        // Comes first because the feature built below reads the project and selection through this
        // host.
        host->store = stage.store;
        // The timeline and the preview are children of the root view, which deletes them; the
        // pointers kept here own nothing.
        timeline = new TimelineView(stage.context.theme, stage.root->view());
        stage.context.timeline = timeline;
        preview = new EditorPreviewView(stage.context.theme, stage.root->view());
        ui::setFrame(preview, QRectF(16, 60, 768, 600));
        preview->show();
        // A newly made child stacks above its older siblings, so the toast is raised again to stay
        // over the preview.
        stage.toast->raise();
        stage.context.preview = preview;
        // Built only after the timeline and preview are in the context, since it takes the context
        // here.
        noMatch = std::make_shared<UnmatchedImagesFeature>(stage.context, std::move(images), host);
        noMatch->install(stage.root->view(), stage.toast);
        // Stands in for the editor's own wiring: a store change such as a selection leads straight
        // to sync, which is why most checks below need no explicit call. The handler goes through
        // noMatch, so nothing may change the store once that pointer has been reset.
        stage.store->onChange = [this](const EditorStoreChange&) { noMatch->sync(); };
        noMatch->refresh();
    }
    ~NoMatchStage()
    {
        // The feature goes first, while the views it was installed in still exist; the drain then
        // runs the deletions that are waiting.
        noMatch.reset();
        ui::test::drainAndDelete();
    }
    PanelsStage stage;
    std::shared_ptr<FakeNoMatchHost> host = std::make_shared<FakeNoMatchHost>();
    TimelineView* timeline = nullptr;
    EditorPreviewView* preview = nullptr;
    std::shared_ptr<UnmatchedImagesFeature> noMatch;
};

TEST(UnmatchedImages, MadeOnlyWithImagesToFlagAndTheImagesFeature)
{
    PanelsStage stage;
    struct Case {
        bool listed;
        bool hidden;
        bool made;
    };
    // Nothing listed gives no feature; listed but with images hidden gives none either; listed and
    // visible gives one.
    for (const Case& c : {Case{false, false, false}, Case{true, true, false}, Case{true, false, true}}) {
        // A fresh copy per case, so a list or hidden feature set in one row doesn't carry over
        // into the next.
        EditorContext context = stage.context;
        if (c.listed)
            context.configuration.unmatchedImages = {{imageI, QStringLiteral("beach")}};
        if (c.hidden)
            context.configuration.hiddenFeatures = VideoEditorFeatures::images;
        EXPECT_EQ(UnmatchedImagesFeature::make(context, {}) != nullptr, c.made) << c.listed << c.hidden;
    }
}

TEST(UnmatchedImages, PanelShowsWhileAnUnmatchedImageIsSelectedAndUncovered)
{
    NoMatchStage stage;
    // Two entries for the same image give a single mark, because the timeline holds a set of ids.
    EXPECT_EQ(stage.timeline->unmatchedImages, QSet<QUuid>{imageI});
    EXPECT_FALSE(stage.noMatch->panel()->image());

    stage.stage.store->select(EditorSelection::image(imageI));
    ASSERT_TRUE(stage.noMatch->panel()->image());
    // The first entry of an id wins; its line is trimmed.
    EXPECT_EQ(stage.noMatch->panel()->lineLabel()->text(), QStringLiteral("Nothing in your overlays fits “sunny beach”."));
    EXPECT_FALSE(stage.noMatch->panel()->isHidden());

    stage.host->covered = true;
    // Changing the fake's flag tells nobody, so the feature has to be told that the panels changed
    // before it asks bottomIsCovered again.
    stage.noMatch->panelsChanged(true);
    EXPECT_FALSE(stage.noMatch->panel()->image());
    stage.host->covered = false;
    stage.noMatch->panelsChanged(false);
    EXPECT_TRUE(stage.noMatch->panel()->image());

    // J is in the project but not in the unmatched list, so selecting it empties the panel.
    stage.stage.store->select(EditorSelection::image(imageJ));
    EXPECT_FALSE(stage.noMatch->panel()->image());
    stage.stage.store->select(EditorSelection::image(imageI));
    // Replaced under a new id: no longer flagged.
    EditProject replaced = stage.stage.store->project();
    replaced.images = {EditImage(uuid(32), uuid(42), 1, 3, 0.5, 0.3, 0.4)};
    stage.stage.store->replaceProject(replaced, smallSources());
    // Called by hand, so this check doesn't depend on replaceProject reporting a change.
    stage.noMatch->sync();
    EXPECT_FALSE(stage.noMatch->panel()->image());

    // Taps go to the host with the image.
    stage.stage.store->replaceProject(withImages(), smallSources());
    stage.stage.store->select(EditorSelection::image(imageI));
    // Goes through the button's control event, which also covers the wiring from button to panel
    // to feature to host.
    stage.noMatch->panel()->addButton()->sendActions(ui::ControlEvent::primaryActionTriggered);
    ASSERT_EQ(stage.host->performed.size(), 1u);
    EXPECT_EQ(stage.host->performed[0].kind, Action::Kind::addOverlay);
    EXPECT_EQ(stage.host->performed[0].image.id, imageI);
}

TEST(UnmatchedImages, TheHostsAddRequestRevealsAndAsksOnlyForAFlaggedImage)
{
    NoMatchStage stage;
    // Two ways to be ignored: J exists but isn't flagged, and 99 isn't in the project at all.
    // Neither may move the timeline or open a request.
    stage.noMatch->addOverlay(imageJ);
    stage.noMatch->addOverlay(uuid(99));
    EXPECT_TRUE(stage.host->revealed.empty());
    EXPECT_TRUE(stage.host->performed.empty());
    stage.noMatch->addOverlay(imageI);
    // Nothing was selected beforehand, so the request itself has to bring the image into view
    // before asking for an overlay.
    EXPECT_EQ(stage.host->revealed, std::vector<QUuid>{imageI});
    ASSERT_EQ(stage.host->performed.size(), 1u);
    EXPECT_EQ(stage.host->performed[0].kind, Action::Kind::addOverlay);
}

TEST(UnmatchedImages, TheRealHostRevealsTheMiddleAndACancelledAskChangesNothing)
{
    PanelsStage stage(QSize(800, 1000), withImages());
    auto* timeline = new TimelineView(stage.context.theme, stage.root->view());
    timeline->reload(stage.store->project(), EditorSelection::none());
    stage.context.timeline = timeline;
    // Declared before the host that reaches it through parts, so it is destroyed after that host.
    // The callbacks return plain pointers and keep nothing alive.
    auto overlays = std::make_shared<TextsAndImages>(stage.context, stage.host.get());
    EditorFeatureParts parts;
    parts.textsAndImages = [&] { return overlays.get(); };
    parts.sheets = [&] { return stage.host.get(); };
    UnmatchedImagesHost host(stage.context, parts);
    host.reveal(imageJ);
    EXPECT_EQ(stage.store->selection(), EditorSelection::image(imageJ));
    // J runs from 3 s to 5 s, so its middle is (3 + 5) / 2 = 4 s.
    EXPECT_NEAR(timeline->playheadTime(), 4, 1e-6);
    const EditProject before = stage.store->project();
    // No host application to answer: the ask gives nothing.
    host.perform(Action{Action::Kind::replace, {imageJ, QStringLiteral("dog")}});
    // The ask may finish on a later turn of the event loop, so a wrong change gets the chance to
    // appear before the project is compared.
    runtime::test::drainEvents(10);
    EXPECT_EQ(stage.store->project(), before);
    EXPECT_FALSE(host.bottomIsCovered());
    ui::test::drainAndDelete();
}

TEST(NoMatchPanel, SameImageTwiceFallbackTextAndTapsWithoutImage)
{
    PanelsStage stage;
    auto* panel = new NoMatchPanelView(stage.context.theme, stage.root->view());
    panel->build();
    std::vector<Action> actions;
    // Pressed with neither an image nor a handler, which must simply do nothing. The second press
    // has a handler but still no image, and must not report an action.
    panel->replaceButton()->sendActions(ui::ControlEvent::primaryActionTriggered);
    panel->onAction = [&](const Action& action) { actions.push_back(action); };
    panel->replaceButton()->sendActions(ui::ControlEvent::primaryActionTriggered);
    EXPECT_TRUE(actions.empty());

    int notices = 0;
    auto token = ui::accessibilityNotifications().sink([&](const ui::PostedAccessibilityNotification&) { ++notices; });
    // Spaces and punctuation only, so trimming leaves nothing to quote and the line falls back to
    // the sentence without quotation marks.
    const UnmatchedImage blank{imageI, QStringLiteral(" .,;: ")};
    panel->show(blank);
    panel->show(blank);
    // Showing the same image again must not announce it a second time, or a screen reader would
    // repeat itself on every sync.
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(panel->lineLabel()->text(), QStringLiteral("Nothing in your overlays fits."));
    EXPECT_EQ(panel->lineLabel()->accessibilityLabel(), QStringLiteral("No match. Nothing in your overlays fits."));
    panel->show(UnmatchedImage{imageJ, QStringLiteral("a red car")});
    // By now three calls have shown two different images, yet only one animation with this label
    // is expected.
    EXPECT_EQ(ui::test::recordingAnimator().withLabel("editor.noMatch").size(), 1u);
    EXPECT_EQ(panel->lineLabel()->text(), QStringLiteral("Nothing in your overlays fits “a red car”."));
    panel->replaceButton()->sendActions(ui::ControlEvent::primaryActionTriggered);
    // The action carries the image on show now, J with its own text, and not the blank one shown
    // before it.
    EXPECT_EQ(actions, (std::vector<Action>{{Action::Kind::replace, {imageJ, QStringLiteral("a red car")}}}));
    EXPECT_TRUE(panel->replaceButton()->configuration().capsule);
    panel->show(std::nullopt);
    EXPECT_TRUE(panel->isHidden());
}

TEST(UnmatchedImages, Screenshot)
{
    NoMatchStage stage;
    // Selecting the flagged image brings up the panel, so the picture has something to show.
    stage.stage.store->select(EditorSelection::image(imageI));
    ui::test::drainEvents(20);
    const QImage shot = stage.stage.window.grab().toImage();
    EXPECT_FALSE(ui::test::isBlank(shot));
    ui::test::saveScreenshot(shot, QStringLiteral("no-match-panel"));
}

} // namespace
} // namespace YDVideoEditor::test
