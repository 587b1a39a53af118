/*
 * Opens every listed panel on a staged editor and saves a picture of it, first as a sheet in the
 * column layout and then in the inspector of the wide one; a second test pictures the export
 * dialog before, during and after an export. Each shot gets a new PanelsStage and a Hosts stub,
 * opens its controller and goes through save, which also checks accessible names. Pictures are
 * tested only for not being blank. Stage, hosts and controllers must stay alive until the panel is
 * hidden and pending deletions have run.
 */
#include "YDVideoEditor/panels/ClipAudioController.h"
#include "YDVideoEditor/panels/ExportController.h"
#include "YDVideoEditor/panels/FramingController.h"
#include "YDVideoEditor/panels/KeyframeController.h"
#include "YDVideoEditor/panels/LayerController.h"
#include "YDVideoEditor/panels/LevelController.h"
#include "YDVideoEditor/testing/PanelsFixture.h"

#include <QDir>
#include <gtest/gtest.h>

namespace YDVideoEditor::test {
namespace {

using YDVideoEditModel::EditCut;

// One stub for the four host interfaces, so the same object can serve any controller that needs a
// host. Changes really reach the store through StoreChanges; the other calls do nothing or give a
// fixed answer.
struct Hosts : ClipAudioHost, LayerHost, KeyframeHost, ExportHost {
    StoreChanges changes;
    // A copy taken on construction: later changes to the stage's configuration do not show up
    // here.
    VideoEditorConfiguration config;
    Hosts(std::shared_ptr<EditorStore> store, VideoEditorConfiguration configuration)
        : changes{std::move(store), {}}, config(std::move(configuration))
    {
    }
    bool applyChange(const EditorStore::Step& step) override { return changes.apply(step); }
    void refreshTools() override {}
    QSet<QUuid> cloudCopySources() const override { return {}; }
    const VideoEditorConfiguration& configuration() const override { return config; }
    // Claims that the export has begun, though nothing runs. Progress therefore has to be fed to
    // the controller by the test.
    bool startExport(const EditProject&, const YDVideoEditModel::ExportSettings&) override { return true; }
    void cancelExport() override {}
    void showExportedFile() override {}
    void findOriginals(EditorOriginalsMoment) override {}
};

// Adds audio overhangs and keyframes to the small edit, so the panels have more than defaults to
// show. It relies on smallEdit having at least two clips and one text, as the indexes are not
// checked.
EditProject shotEdit()
{
    EditProject project = smallEdit();
    // The items are copied out, changed and put back as a new list, so the shared one is never
    // edited in place.
    std::vector<EditClip> clips(project.clips.begin(), project.clips.end());
    clips[0].audioTail = 0.4;
    clips[1].audioLead = 0.3;
    clips[1].keyframes = YDVideoEditModel::EditKeyframes(
        std::vector<YDVideoEditModel::EditKeyframe>{{1.5, 0.5, 0.5, 1.2, 1, YDVideoEditModel::EditEase::smooth}});
    project.clips = YDVideoEditModel::SharedList<EditClip>(clips);
    std::vector<EditText> texts(project.texts.begin(), project.texts.end());
    texts[0].keyframes = YDVideoEditModel::EditKeyframes(
        std::vector<YDVideoEditModel::EditKeyframe>{{0.25, 0.5, 0.5, 1, 0.8, YDVideoEditModel::EditEase::linear},
                                                    {0.75, 0.3, 0.6, 1, 1, YDVideoEditModel::EditEase::smooth}});
    project.texts = YDVideoEditModel::SharedList<EditText>(texts);
    return project;
}

void save(QWidget* window, const QString& name)
{
    // Every control of a pictured panel can be named by a screen reader.
    const QStringList unnamed = ui::test::unnamedControls(window);
    // EXPECT and not ASSERT, here and for the blank check, so a failing panel still leaves its
    // picture to look at.
    EXPECT_TRUE(unnamed.isEmpty()) << name.toStdString() << ":\n" << unnamed.join(QLatin1Char('\n')).toStdString();
    const QImage image = window->grab().toImage();
    EXPECT_FALSE(ui::test::isBlank(image)) << name.toStdString();
    ui::test::saveScreenshot(image, name);
}

TEST(PanelScreenshots, EachPanelAsASheetAndInTheInspector)
{
    struct Shot {
        const char* name;
        // The last argument keeps the controller alive after open returns, when its local pointer
        // is gone. As shared_ptr<void> one list can hold controllers of different types and still
        // destroy each correctly.
        std::function<void(PanelsStage&, const std::shared_ptr<Hosts>&, std::vector<std::shared_ptr<void>>&)> open;
    };
    const std::vector<Shot> shots = {
        {"clip-audio",
         [](PanelsStage& s, const std::shared_ptr<Hosts>& h, auto& keep) {
             auto c = std::make_shared<ClipAudioController>(s.context, s.host.get(), nullptr, PanelTransport{},
                                                            std::weak_ptr<PreviewPipeline>());
             c->host = std::static_pointer_cast<ClipAudioHost>(h);
             c->showClipAudio(clipB);
             keep.push_back(c);
         }},
        {"overlap",
         [](PanelsStage& s, const std::shared_ptr<Hosts>& h, auto& keep) {
             auto c = std::make_shared<ClipAudioController>(s.context, s.host.get(), nullptr, PanelTransport{},
                                                            std::weak_ptr<PreviewPipeline>());
             c->host = std::static_pointer_cast<ClipAudioHost>(h);
             c->showOverlap(EditCut{clipA, clipB});
             keep.push_back(c);
         }},
        {"speed",
         [](PanelsStage& s, const std::shared_ptr<Hosts>&, auto& keep) {
             auto c = std::make_shared<LevelController>(s.context, s.host.get(), PanelTransport{});
             c->showPanel(ClipLevel::speed, {clipA, clipB});
             keep.push_back(c);
         }},
        {"volume",
         [](PanelsStage& s, const std::shared_ptr<Hosts>&, auto& keep) {
             auto c = std::make_shared<LevelController>(s.context, s.host.get(), PanelTransport{});
             c->showPanel(ClipLevel::volume, {clipA});
             keep.push_back(c);
         }},
        {"fit-and-zoom",
         [](PanelsStage& s, const std::shared_ptr<Hosts>&, auto& keep) {
             auto c = std::make_shared<FramingController>(s.context, s.host.get(), PanelTransport{});
             c->showFit(clipA);
             keep.push_back(c);
         }},
        {"format",
         [](PanelsStage& s, const std::shared_ptr<Hosts>&, auto& keep) {
             auto c = std::make_shared<FramingController>(s.context, s.host.get(), PanelTransport{});
             c->showFormat();
             keep.push_back(c);
         }},
        {"keyframe",
         [](PanelsStage& s, const std::shared_ptr<Hosts>& h, auto& keep) {
             // showPanel takes no item here, so the selection has to be made before the panel
             // opens.
             s.store->select(EditorSelection::text(textT));
             PanelTransport transport;
             // Stands at the same 0.25 that shotEdit gives the first keyframe of its first text;
             // change the two together.
             transport.playheadTime = [] { return 0.25; };
             auto c = std::make_shared<KeyframeController>(s.context, s.host.get(), transport,
                                                           KeyframeController::Followers{});
             c->host = std::static_pointer_cast<KeyframeHost>(h);
             c->showPanel();
             keep.push_back(c);
         }},
        {"layer",
         [](PanelsStage& s, const std::shared_ptr<Hosts>& h, auto& keep) {
             auto c = std::make_shared<LayerController>(s.context, s.host.get());
             c->host = std::static_pointer_cast<LayerHost>(h);
             c->showPanel(textT);
             keep.push_back(c);
         }},
        {"export",
         [](PanelsStage& s, const std::shared_ptr<Hosts>& h, auto& keep) {
             auto c = std::make_shared<ExportController>(s.context, s.host.get(), nullptr);
             c->host = std::static_pointer_cast<ExportHost>(h);
             c->open();
             keep.push_back(c);
         }},
    };
    for (bool wide : {false, true}) {
        for (const Shot& shot : shots) {
            // Built anew for every shot, so no selection, edit or open panel carries over. Nine
            // shots in two layouts make 18 pictures.
            PanelsStage stage(wide ? QSize(1440, 900) : QSize(800, 1000), shotEdit());
            stage.host->layout = wide ? EditorLayout::Kind::wide : EditorLayout::Kind::column;
            static_cast<ui::View*>(stage.root->view())->setBackgroundColor(stage.context.theme.colors().canvas);
            auto hosts = std::make_shared<Hosts>(stage.store, stage.context.configuration);
            // Declared after the stage and the hosts and so destroyed before them, which matters
            // because the controllers are given a raw pointer to the stage's panel host.
            std::vector<std::shared_ptr<void>> keep;
            shot.open(stage, hosts, keep);
            // Ends the whole test and not just this shot, so the shots after it are not taken.
            ASSERT_NE(stage.host->activePanel(), nullptr) << shot.name;
            // Lets queued layout and paint work finish, or the picture could show a half-built
            // panel.
            ui::test::drainEvents();
            // The layout is part of the name, as in clip-audio-sheet and clip-audio-inspector, so
            // the second round does not overwrite the first.
            save(&stage.window, QStringLiteral("%1-%2").arg(QString::fromLatin1(shot.name),
                                                            wide ? QStringLiteral("inspector") : QStringLiteral("sheet")));
            stage.host->hide();
            // Runs the deletions that hiding left pending while the stage and controllers they may
            // refer to still exist.
            ui::test::drainAndDelete();
        }
    }
}

TEST(PanelScreenshots, TheExportDialogInItsThreeStates)
{
    PanelsStage stage(QSize(1440, 900), shotEdit());
    stage.host->layout = EditorLayout::Kind::wide;
    static_cast<ui::View*>(stage.root->view())->setBackgroundColor(stage.context.theme.colors().canvas);
    // Has to come before the next line, where Hosts copies the configuration.
    stage.context.configuration.exportDestination = EditorExportDestination{QStringLiteral("Movies")};
    auto hosts = std::make_shared<Hosts>(stage.store, stage.context.configuration);
    auto exporter = std::make_shared<ExportController>(stage.context, stage.host.get(), nullptr);
    exporter->host = std::static_pointer_cast<ExportHost>(hosts);
    exporter->open();
    ui::test::drainEvents();
    save(&stage.window, QStringLiteral("export-dialog-settings"));
    exporter->start();
    // Sent by hand, as the stub host exports nothing; the fixed numbers and names keep the picture
    // the same from run to run.
    exporter->progressChanged({EditorExportProgress::Exporting{0.42, 75, "Intro.mp4", "1080p · 30 fps"}});
    ui::test::drainEvents();
    save(&stage.window, QStringLiteral("export-dialog-exporting"));
    exporter->progressChanged({EditorExportProgress::Exported{"Intro.mp4", "1080p · 30 fps · 65 MB"}});
    ui::test::drainEvents();
    save(&stage.window, QStringLiteral("export-dialog-exported"));
    // Once the export is finished the dialog has no panel title at all, which is not the same as
    // an empty one.
    EXPECT_EQ(exporter->dialog()->panelTitle(), std::nullopt);
    stage.host->hide();
    ui::test::drainAndDelete();
}

} // namespace
} // namespace YDVideoEditor::test
