/*
 * Builds editor panels and views on a stage that holds a small edit, lets queued events run, then
 * pictures the window. All pictures go through one helper, which checks names and content before
 * it saves the image. The panel tests make a new stage for each variant and close the active panel
 * before the next. The background test instead keeps one stage and drives a cutout queue with a
 * worker that the test answers by hand, so the working and failed states are pictured at chosen
 * moments.
 */
#include "YDVideoEditor/features/AudioCleaning.h"
#include "YDVideoEditor/features/BackgroundRemoval.h"
#include "YDVideoEditor/store/look/EditorStripView.h"
#include "YDVideoEditor/store/look/EditorSuggestionCard.h"
#include "YDVideoEditor/panels/TextsAndImages.h"
#include "edit-model/YDVideoEditModel/OverlayEdits.h"
#include "YDVideoEditor/testing/PanelsFixture.h"
#include "YDVideoEditor/tests/features/FakeCutouts.h"
#include "platform/runtime/testing/EventLoop.h"

#include <QDir>
#include <gtest/gtest.h>

namespace YDVideoEditor::test {
namespace {

// Both checks are EXPECTs, so a picture that fails one is still saved and can be looked at.
void save(QWidget* window, const QString& name)
{
    // Every control of a pictured panel can be named by a screen reader.
    const QStringList unnamed = ui::test::unnamedControls(window);
    EXPECT_TRUE(unnamed.isEmpty()) << name.toStdString() << ":\n" << unnamed.join(QLatin1Char('\n')).toStdString();
    const QImage image = window->grab().toImage();
    EXPECT_FALSE(ui::test::isBlank(image)) << name.toStdString();
    ui::test::saveScreenshot(image, name);
}

TEST(FeatureScreenshots, CleanAudioPanelInBothLayouts)
{
    for (bool wide : {false, true}) {
        EditProject project = smallEdit().setDenoise({clipA}, 0.4);
        project.audioCleanup.level = true;
        PanelsStage stage(QSize(800, 1000), project);
        // The device words and the layout are set before the panel object is built from the
        // context and the host.
        stage.context.configuration.deviceWords = YDPlatformInterface::DeviceWords::mac;
        stage.host->layout = wide ? EditorLayout::Kind::wide : EditorLayout::Kind::column;
        auto cleaning = std::make_shared<AudioCleaning>(stage.context, stage.host.get());
        cleaning->show({clipA, clipB, clipC});
        ui::test::drainEvents();
        save(&stage.window, wide ? QStringLiteral("clean-audio-wide") : QStringLiteral("clean-audio-column"));
        stage.host->closeActivePanel();
        ui::test::drainAndDelete();
    }
}

TEST(FeatureScreenshots, TextAndImagePanels)
{
    EditProject project = smallEdit();
    // The image takes uuid(30), the id that openImagePanel is given below.
    project = YDVideoEditModel::addingImage(project, YDVideoEditModel::EditImage(uuid(30), uuid(31), 0, 2, 0.5, 0.3, 0.4));
    for (bool image : {false, true}) {
        PanelsStage stage(QSize(800, 1000), project);
        auto overlays = std::make_shared<TextsAndImages>(stage.context, stage.host.get());
        if (image)
            overlays->openImagePanel(uuid(30));
        else
            overlays->openPanel(textT, false);
        ui::test::drainEvents();
        save(&stage.window, image ? QStringLiteral("image-panel") : QStringLiteral("text-panel"));
        stage.host->closeActivePanel();
        ui::test::drainAndDelete();
    }
}

TEST(FeatureScreenshots, BackgroundStripAndCard)
{
    PanelsStage stage(QSize(800, 600), BackgroundRemoval::setRemoveBackground(smallEdit(), true, {clipA}));
    stage.context.configuration.deviceWords = YDPlatformInterface::DeviceWords::mac;
    YDVideoEditorCore::LoadedSources sources;
    sources[sourceA] = YDVideoEditorCore::LoadedSource{.duration = 10};
    auto maker = std::make_shared<FakeMaking>();
    // The queue reads `sources` through a reference to this local, which is declared first and so
    // outlives the queue's own pointer here.
    auto queue = std::make_shared<CutoutQueue>(
        maker, [&]() -> const YDVideoEditorCore::LoadedSources& { return sources; }, nullptr);
    auto* card = new EditorSuggestionCard(stage.context.theme, stage.root->view());
    BackgroundRemoval::configureCard(card);
    auto removal = std::make_shared<BackgroundRemoval>(stage.context, queue, card, std::weak_ptr<Transport>());
    queue->start();
    queue->update(stage.store->project());
    // The worker must have been asked before jobs[0] is read: the index is unchecked, and the list
    // stays empty until the queue calls make().
    runtime::test::drainEvents(6);
    maker->jobs[0].progress(YDVideoEditorCore::CutoutProgress::working(0.62, 41.5));
    runtime::test::drainEvents(6);

    auto* strip = new EditorStripView(stage.context.theme, stage.root->view());
    strip->setUp();
    ui::setFrame(strip, QRectF(0, 520, 800, 80));
    strip->show(*removal->strip(clipA));
    // EditorStripView has a show() that takes content, which hides the plain one, so the widget's
    // own is named in full.
    strip->QWidget::show();
    ui::setFrame(card, QRectF(200, 300, 400, card->sizeThatFits(QSizeF(400, 1000)).height()));
    card->setSubject(clipA);
    card->QWidget::show();
    ui::test::drainEvents();
    save(&stage.window, QStringLiteral("background-strip-working-and-card"));

    // The failure has to pass through the event loop before the strip is read again, since the
    // strip shows only the content it was last given.
    maker->fail(0, CutoutFailure::Code::storageFull);
    runtime::test::drainEvents(6);
    strip->show(*removal->strip(clipA));
    ui::test::drainEvents();
    save(&stage.window, QStringLiteral("background-strip-failed"));
    queue->stop();
    ui::test::drainAndDelete();
}

} // namespace
} // namespace YDVideoEditor::test
