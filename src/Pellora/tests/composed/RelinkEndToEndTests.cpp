// Finding moved originals before a full-quality export, end to end in an editor window
// made by the composition root against the stand-in: two takes come in through the
// intake and upload, their folder is then moved, and the edit made of them is opened.
// Export asks for the originals, the moved folder picked in the real (non-native) file
// panel matches both takes by content, and the export renders at full size; the next
// Export asks nothing.

#include "Pellora/editor-host/EditorHostViewController.h"
#include "Pellora/relink/RelinkPrompt.h"
#include "Pellora/relink/RelinkScreens.h"
#include "Pellora/relink/RelinkSheet.h"
#include "Pellora/windows/intake/TakeIntake.h"
#include "Pellora/hub/ScreensHub.h"
#include "Pellora/tests/hub/AppServicesFixture.h"
#include "Pellora/testing/SampleVideo.h"
#include "PelloraUI/controls/PelloraButton.h"
#include "edit-model/YDVideoEditModel/EditProject.h"
#include "YDVideoEditor/host/EditorButton.h"
#include "YDVideoEditor/store/look/EditorStatusViews.h"
#include "YDVideoEditor/store/look/EditorTopBar.h"
#include "YDVideoEditor/panels/ExportController.h"
#include "YDVideoEditor/panels/PanelRows.h"
#include "YDVideoEditor/screen/VideoEditorViewController.h"
#include "platform/media/testing/TestMedia.h"
#include "platform/runtime/testing/RunTask.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/WidgetTesting.h"
#include "platform/ui/testing/input/SyntheticInput.h"

#include <QApplication>
#include <QDirIterator>
#include <QFileDialog>
#include <QProcess>

using namespace Pellora;
using namespace Pellora::testing;

namespace {

using namespace std::chrono_literals;

const QString kEditId = QStringLiteral("2b7e1c4d-6a5f-4e3d-8c2b-1a0f9e8d7c6b");

class RelinkEndToEnd : public AppServicesFixture {
protected:
    RelinkEndToEnd() : AppServicesFixture({.uploadPartSize = 256 * 1024, .seed = SampleVideo::addTo}) {}

    QString shoot = QDir(root.path()).filePath(QStringLiteral("Shoot"));
    QString archive = QDir(root.path()).filePath(QStringLiteral("Archive/2026/Shoot"));
    QString videos = QDir(root.path()).filePath(QStringLiteral("Videos/Tovo AI"));
    ui::Window window;
    EditorHostViewController* host = nullptr;

    void SetUp() override
    {
        QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
        make()->start();
        services->session->keep(signedIn(service.options.accountId));
        ASSERT_TRUE(runtime::test::runUntil([&] { return services->signedInAs.has_value(); }));
    }

    ~RelinkEndToEnd() override
    {
        if (host)
            window.setRootViewController(nullptr);
        ui::test::drainAndDelete();
    }

    // Two takes of full size, added to the sample video through the intake and uploaded.
    std::vector<QString> addTakes()
    {
        QDir().mkpath(shoot);
        for (int take = 1; take <= 2; ++take)
            media::testing::writeTestMedia(shoot + QStringLiteral("/take-%1.mp4").arg(take),
                                           {.width = 1080, .height = 1920, .frameCount = 24 + 6 * take,
                                            .audioSeconds = 1.5, .toneFrequency = 300.0 + 100 * take});
        auto gate = makeIntakeGate(AppScreens(services).takeIntakeDependencies(services->uploads));
        const IntakeReceipt receipt = runtime::test::runTask(
            [&] {
                return gate->intake({{.url = QUrl::fromLocalFile(shoot), .kind = DroppedItem::Kind::folder}}, 0,
                                    DropTarget::video(SampleVideo::videoId));
            },
            60s);
        EXPECT_EQ(receipt.videos.size(), 1u);
        if (receipt.videos.size() != 1)
            return {};
        const std::vector<QString> clipIds = receipt.videos[0].clipIds;
        EXPECT_EQ(clipIds.size(), 2u);
        EXPECT_TRUE(syncUntil([&] {
            for (const QString& id : clipIds) {
                const auto clip = services->clips->clip(id);
                if (!clip || !clip->original)
                    return false;
            }
            const auto jobs = services->uploads->state().jobs;
            return std::all_of(jobs.begin(), jobs.end(), [](const auto& job) { return job.hasEnded(); });
        })) << "the takes never came in with their originals' facts";
        return clipIds;
    }

    // A ready edit of both takes, a second of each, as the service holds it.
    void putEdit(const std::vector<QString>& clipIds)
    {
        YDVideoEditModel::EditProject project;
        std::vector<YDVideoEditModel::EditClip> clips;
        for (const QString& id : clipIds)
            clips.push_back(YDVideoEditModel::EditClip{.id = QUuid::createUuid(), .source = QUuid(id), .inPoint = 0, .outPoint = 1});
        project.clips = YDVideoEditModel::SharedList<YDVideoEditModel::EditClip>(clips);
        json::Json edit = {{"id", kEditId.toStdString()},
                           {"name", "Two takes"},
                           {"state", "ready"},
                           {"clipIds", json::Json::array()},
                           {"projectId", SampleVideo::videoId.toStdString()},
                           {"options", {{"auto", true}, {"overlapAudio", false}, {"removeFillers", true}, {"reorder", false}, {"captions", false}}},
                           {"progress", {{"clipsReady", 2}, {"clipsTotal", 2}}},
                           {"createdAt", "2026-12-18T08:00:00Z"},
                           {"updatedAt", "2026-12-18T08:00:00Z"},
                           {"version", 1},
                           {"project", project.toJson()},
                           {"documentVersion", 1}};
        for (const QString& id : clipIds)
            edit["clipIds"].push_back(id.toStdString());
        service.library.putEdit(json::dump(edit));
    }

    void openEditor()
    {
        ASSERT_TRUE(syncUntil(
            [&] {
                const auto edits = services->edits->state().projects;
                return std::any_of(edits.begin(), edits.end(), [](const auto& edit) { return edit.id == kEditId; });
            },
            60s));
        host = services->makeEditorHost(kEditId, {});
        window.setRootViewController(host);
        ui::test::showWindow(&window, QSize(1280, 820));
        // Open once its footage is prepared (the takes' copies come down from the service).
        const bool opened = runtime::test::runUntil(
            [&] {
                if (!host->editor() || !host->editor()->topBar())
                    return false;
                // The loading card fades out and lets input through once the footage is in.
                const auto loading = each<YDVideoEditor::EditorLoadingView>();
                return std::none_of(loading.begin(), loading.end(), [](YDVideoEditor::EditorLoadingView* view) {
                    return view->isVisible() && view->isUserInteractionEnabled();
                });
            },
            60s);
        ui::test::saveScreenshot(ui::test::render(&window), "relink-e2e-editor");
        ASSERT_TRUE(opened) << "the editor never opened; the host's phase is "
                            << int(host->viewModel()->state.value().phase.kind);
    }

    // The window's views of one kind (the kit's views carry no meta-object of their own).
    template <typename View>
    std::vector<View*> each() const
    {
        std::vector<View*> found;
        for (QWidget* widget : window.findChildren<QWidget*>())
            if (auto* view = dynamic_cast<View*>(widget))
                found.push_back(view);
        return found;
    }
    static void tapMiddle(QWidget* widget) { ui::test::tap(widget, QPointF(widget->width() / 2.0, widget->height() / 2.0)); }
    void tapExport() { tapMiddle(host->editor()->topBar()->exportButton()); }
    // The export panel's own button, which starts the render.
    YDVideoEditor::EditorButton* exportStart() const
    {
        for (auto* button : each<YDVideoEditor::EditorButton>())
            if (button->isVisible() && button != host->editor()->topBar()->exportButton()
                && (button->accessibilityLabel() == "Export video" || button->accessibilityLabel() == "Export"))
                return button;
        return nullptr;
    }
    PelloraUI::PelloraButton* buttonTitled(const QString& title) const
    {
        for (auto* button : each<PelloraUI::PelloraButton>())
            if (button->isVisible() && button->title() == title)
                return button;
        return nullptr;
    }
    void tapTitled(const QString& title)
    {
        PelloraUI::PelloraButton* button = nullptr;
        ASSERT_TRUE(runtime::test::runUntil([&] { return (button = buttonTitled(title)) != nullptr; }, 30s))
            << title.toStdString();
        ui::test::tap(button, QPointF(button->width() / 2.0, button->height() / 2.0));
    }
    RelinkSheetController* sheet() const
    {
        return host ? dynamic_cast<RelinkSheetController*>(host->presentedViewController()) : nullptr;
    }
    static QFileDialog* openPanel()
    {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible())
                return dialog;
        return nullptr;
    }

    // Two takes added by the intake, their folder then moved, and the edit of them open.
    std::vector<QString> openMovedTakes()
    {
        const std::vector<QString> clipIds = addTakes();
        if (clipIds.size() != 2)
            return {};
        putEdit(clipIds);
        QDir().mkpath(QFileInfo(archive).path());
        EXPECT_TRUE(QDir().rename(shoot, archive));
        openEditor();
        // The editor plays the service's copies, which the originals store downloads; they
        // are no originals, so the moved folder stays the only place of the takes.
        return host && host->editor() ? clipIds : std::vector<QString>{};
    }

    bool asked() const { return runtime::test::runUntil([&] { return sheet() && sheet()->view()->isVisible(); }, 30s); }

    // Closes the editor's export dialog with its own button.
    void closeExportDialog()
    {
        YDVideoEditor::ExportController* exporting = host->editor()->exportController();
        ASSERT_TRUE(exporting && exporting->dialog());
        tapMiddle(exporting->dialog()->doneButton());
        ASSERT_TRUE(runtime::test::runUntil([&] { return !exporting->dialog(); }, 30s)) << "the export dialog stays";
    }

    // The width and height of the file's video stream, as ffprobe reads them.
    static QString frameSize(const QString& path)
    {
        QProcess ffprobe;
        ffprobe.start(QStringLiteral("ffprobe"), {"-v", "error", "-select_streams", "v:0", "-show_entries",
                                                 "stream=width,height", "-of", "csv=s=x:p=0", path});
        ffprobe.waitForFinished(60'000);
        return QString::fromUtf8(ffprobe.readAllStandardOutput()).trimmed();
    }
};

} // namespace

TEST_F(RelinkEndToEnd, MovedOriginalsAreFoundByContentAndTheExportIsFullSize)
{
    const std::vector<QString> clipIds = openMovedTakes();
    ASSERT_EQ(clipIds.size(), 2u);

    // Export asks first: the takes are not where they were kept.
    tapExport();
    const bool asked = runtime::test::runUntil([&] { return sheet() && sheet()->view()->isVisible(); }, 30s);
    ui::test::saveScreenshot(ui::test::render(&window), "relink-e2e-after-export");
    ASSERT_TRUE(asked);
    ui::test::saveScreenshot(ui::test::render(&window), "relink-e2e-prompt");
    tapTitled("Choose Folder…");
    QFileDialog* panel = nullptr;
    ASSERT_TRUE(runtime::test::runUntil([&] { return (panel = openPanel()) != nullptr; }, 30s));
    EXPECT_EQ(panel->fileMode(), QFileDialog::Directory);
    panel->setDirectory(QDir(root.path()).filePath(QStringLiteral("Archive")));
    static_cast<QDialog*>(panel)->accept();

    // The walk goes down the picked folder and matches both takes by content.
    MatchedViewController* matched = nullptr;
    ASSERT_TRUE(runtime::test::runUntil(
        [&] {
            matched = sheet() ? dynamic_cast<MatchedViewController*>(sheet()->content()) : nullptr;
            return matched && matched->shown().matched;
        },
        120s));
    EXPECT_EQ(matched->shown().matched->title(), "All 2 takes found in “Archive”");
    ui::test::saveScreenshot(ui::test::render(&window), "relink-e2e-matched");
    tapTitled("Export");

    // The export proceeds at full size from the found originals.
    YDVideoEditor::EditorButton* start = nullptr;
    ASSERT_TRUE(runtime::test::runUntil([&] { return (start = exportStart()) != nullptr; }, 30s));
    ui::test::saveScreenshot(ui::test::render(&window), "relink-e2e-export-panel");
    tapMiddle(start);
    QString exported;
    ASSERT_TRUE(runtime::test::runUntil(
        [&] {
            const QStringList files = QDir(videos).entryList(QDir::Files);
            if (files.size() != 1)
                return false;
            exported = QDir(videos).filePath(files.front());
            const auto jobs = services->exports->jobs();
            return !jobs.empty() && std::all_of(jobs.begin(), jobs.end(), [](const YDExports::ExportJob& job) {
                return job.phase == YDExports::ExportJob::Phase::done;
            });
        },
        300s))
        << "no export arrived in the Videos folder";
    EXPECT_EQ(frameSize(exported), "1080x1920");

    // The kept originals answer the next Export: no sheet.
    ui::test::saveScreenshot(ui::test::render(&window), "relink-e2e-exported");
    EXPECT_EQ(host->presentedViewController(), nullptr);
    YDVideoEditor::ExportController* exporting = host->editor()->exportController();
    ASSERT_TRUE(exporting);
    // The progress dialog reaches its end, and its close button takes it away.
    ASSERT_TRUE(runtime::test::runUntil([&] { return !exporting->running(); }, 60s)) << "the editor never saw the end";
    if (exporting->dialog()) {
        tapMiddle(exporting->dialog()->doneButton());
        ASSERT_TRUE(runtime::test::runUntil([&] { return !exporting->dialog(); }, 30s)) << "the export dialog stays";
    }
    tapExport();
    ASSERT_TRUE(runtime::test::runUntil([&] { return exportStart() != nullptr; }, 30s));
    EXPECT_EQ(sheet(), nullptr);
}

TEST_F(RelinkEndToEnd, ExportAt720pIsRememberedForThoseTakesAndTheExportNoteOpensTheFolderPanelFirst)
{
    const std::vector<QString> clipIds = openMovedTakes();
    ASSERT_EQ(clipIds.size(), 2u);

    // "Export at 720p" goes on to the export, and the same takes are not asked for again.
    tapExport();
    ASSERT_TRUE(asked());
    tapTitled("Export at 720p");
    ASSERT_TRUE(runtime::test::runUntil([&] { return exportStart() != nullptr; }, 30s));
    EXPECT_EQ(sheet(), nullptr);
    closeExportDialog();
    tapExport();
    ASSERT_TRUE(runtime::test::runUntil([&] { return exportStart() != nullptr; }, 30s));
    EXPECT_EQ(sheet(), nullptr) << "the 720p choice is asked again";

    // A prompt of a new run knows nothing of that choice.
    auto fresh = makeRelinkPrompt(services->clips, services->originalBookmarks);
    closeExportDialog();
    auto answer = runtime::spawnOnMain([fresh, clipIds, over = QPointer<ui::ViewController>(host)]() {
        return fresh->findOriginals(clipIds, YDVideoEditor::EditorOriginalsMoment::beforeExport, over);
    });
    ASSERT_TRUE(asked());
    tapTitled("Export at 720p");
    EXPECT_EQ(runtime::test::runUntilDone(answer, 30s), YDVideoEditor::EditorOriginalsAnswer::export_);

    // The export dialog's note offers the folder panel at once, with no prompt first.
    tapExport();
    YDVideoEditor::ExportController* exporting = host->editor()->exportController();
    ASSERT_TRUE(runtime::test::runUntil([&] { return exporting->dialog() != nullptr; }, 30s));
    YDVideoEditor::EditorButton* find = nullptr;
    ASSERT_TRUE(runtime::test::runUntil(
        [&] {
            for (auto* row : each<YDVideoEditor::PanelWarningRow>())
                if (row->isVisible() && row->linkButton() && row->linkButton()->isVisible())
                    find = row->linkButton();
            return find != nullptr;
        },
        30s));
    ui::test::saveScreenshot(ui::test::render(&window), "relink-e2e-export-note");
    tapMiddle(find);
    QFileDialog* panel = nullptr;
    ASSERT_TRUE(runtime::test::runUntil([&] { return (panel = openPanel()) != nullptr; }, 30s));
    EXPECT_EQ(sheet(), nullptr) << "a prompt came before the folder panel";
    EXPECT_EQ(panel->fileMode(), QFileDialog::Directory);
    panel->reject();
    ASSERT_TRUE(runtime::test::runUntil([&] { return openPanel() == nullptr; }, 30s));
}
