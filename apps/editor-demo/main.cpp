// editor_demo --open-edit FILE [--media DIR] | --sample DIR
//
// Opens FILE (an edit document) in the editor screen. Saving writes FILE whole through
// QSaveFile; the unsaved edit is kept in FILE.draft.json (removed on discard) and is
// opened in place of FILE next time. Movies and pictures come from DIR (--media; FILE's
// folder by default) as "<source id>.<ext>" and "<overlay id>.png". --sample DIR makes
// the sample's media in DIR (espeak-ng and ffmpeg), writes its edit to
// DIR/sample.edit.json and opens it.

#include "DemoMedia.h"
#include "SampleEdit.h"

#include "Pellora/editor-host/MacEditorItems.h"
#include "YDPresentationUI/pages/YDSystemDialogs.h"
#include "YDVideoEditor/host/VideoEditorAppearance.h"
#include "YDVideoEditor/store/VideoEditorConfiguration.h"
#include "YDVideoEditor/host/VideoEditorDelegate.h"
#include "YDVideoEditor/screen/VideoEditorViewController.h"
#include "edit-model/YDVideoEditModel/EditProject.h"
#include "platform/defaults/Defaults.h"
#include "platform/json/Json.h"
#include "platform/runtime/RegularFile.h"
#include "platform/format/InterfaceLocale.h"
#include "platform/ui/Install.h"
#include "platform/ui/Window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>
#include <map>

using YDVideoEditModel::EditProject;
using YDVideoEditModel::EditorSource;
namespace editor = YDVideoEditor;

namespace {

// Edit documents are small; anything larger is not one.
constexpr std::int64_t maxDocumentBytes = 16 * 1024 * 1024;

EditProject readProject(const QString& path)
{
    runtime::RegularFile file = runtime::RegularFile::open(path);
    return EditProject::fromJson(json::parse(file.read(maxDocumentBytes)));
}

void writeWhole(const QString& path, const EditProject& project)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error(file.errorString().toStdString());
    const QByteArray bytes = json::dumpBytes(project.toJson(), 2);
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw std::runtime_error(file.errorString().toStdString());
}

// One source per id the edit uses, as long as the furthest point any item reads of it.
std::vector<EditorSource> sourcesOf(const EditProject& project)
{
    std::map<QUuid, double> lengths;
    for (const auto& clip : project.clips)
        lengths[clip.source] = std::max(lengths[clip.source], clip.outPoint);
    for (const auto& video : project.videos)
        lengths[video.source] = std::max(lengths[video.source], video.outPoint);
    std::vector<EditorSource> sources;
    int n = 0;
    for (const auto& [id, length] : lengths)
        sources.push_back(EditorSource(id, QStringLiteral("Clip %1").arg(++n), length, {}));
    return sources;
}

class FileDelegate : public editor::VideoEditorDelegate {
public:
    explicit FileDelegate(QString path) : path_(std::move(path)) {}
    QString draftPath() const { return path_ + QStringLiteral(".draft.json"); }

    runtime::Task<void> videoEditorSave(editor::VideoEditorViewController&, EditProject project) override
    {
        writeWhole(path_, project);
        co_return;
    }
    void videoEditorDidDiscardChanges(editor::VideoEditorViewController&) override { QFile::remove(draftPath()); }
    void videoEditorDraftChanged(editor::VideoEditorViewController&, const std::optional<EditProject>& draft) override
    {
        try {
            if (draft)
                writeWhole(draftPath(), *draft);
            else
                QFile::remove(draftPath());
        } catch (const std::exception& e) {
            QTextStream(stderr) << "editor_demo: the draft was not kept: " << e.what() << "\n";
        }
    }
    void videoEditorDidRequestExport(editor::VideoEditorViewController&, const EditProject&,
                                     const YDVideoEditModel::ExportSettings&) override
    {
    }
    void videoEditorWantsExportCancelled(editor::VideoEditorViewController&) override {}
    void videoEditorWantsExportShown(editor::VideoEditorViewController&) override {}
    void videoEditorDidClose(editor::VideoEditorViewController&) override { QApplication::quit(); }
    runtime::Task<std::vector<EditorSource>> videoEditorWantsSources(editor::VideoEditorViewController&) override
    {
        co_return std::vector<EditorSource>{};
    }
    runtime::Task<std::optional<QUuid>> videoEditorWantsOverlay(editor::VideoEditorViewController&,
                                                                std::optional<QString>) override
    {
        co_return std::nullopt;
    }
    runtime::Task<std::optional<QUuid>> videoEditorWantsDrawnOverlay(editor::VideoEditorViewController&,
                                                                     QString) override
    {
        co_return std::nullopt;
    }
    runtime::Task<std::optional<EditorSource>> videoEditorWantsVideo(editor::VideoEditorViewController&) override
    {
        co_return std::nullopt;
    }
    runtime::Task<std::optional<editor::ClipReplacementPick>> videoEditorReplace(editor::VideoEditorViewController&,
                                                                                 editor::ClipReplacement) override
    {
        co_return std::nullopt;
    }
    void videoEditorDidTapTitle(editor::VideoEditorViewController&) override {}
    void videoEditorWantsFeedback(editor::VideoEditorViewController&, editor::EditorFeedbackMoment) override {}
    void videoEditorWantsRecut(editor::VideoEditorViewController&) override {}
    void videoEditorDidOpen(editor::VideoEditorViewController&) override {}
    runtime::Task<std::optional<std::vector<YDVideoEditModel::EmphasisMark>>> videoEditorWantsEmphasis(
        editor::VideoEditorViewController&, std::vector<YDVideoEditModel::EmphasisWord>,
        std::function<void(editor::EmphasisProgress)>) override
    {
        co_return std::nullopt;
    }
    void videoEditorSaveLook(editor::VideoEditorViewController&, const YDVideoEditModel::CaptionLook&,
                             const QString&) override
    {
    }
    void videoEditorMakeLookDefault(editor::VideoEditorViewController&, const YDVideoEditModel::CaptionLook&) override
    {
    }
    runtime::Task<editor::EditorOriginalsAnswer> videoEditorWantsOriginals(editor::VideoEditorViewController&,
                                                                           QSet<QUuid>,
                                                                           editor::EditorOriginalsMoment) override
    {
        co_return editor::EditorOriginalsAnswer::export_;
    }

private:
    QString path_;
};

// The window's close asks the editor, which closes it (or not) once it decided.
class EditorWindow : public ui::Window {
public:
    editor::VideoEditorViewController* screen = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        if (screen && !screen->store().isDead()) {
            event->ignore();
            screen->requestClose();
            return;
        }
        ui::Window::closeEvent(event);
    }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    format::useInterfaceLocale();
    // Presses go where the kit's hit tests say (a layer such as the toasts' lets them
    // through to the window under it), as in the widget tests.
    ui::install();
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("open-edit"), QStringLiteral("The edit document to open."), QStringLiteral("FILE")});
    parser.addOption({QStringLiteral("media"), QStringLiteral("The folder of the edit's media."), QStringLiteral("DIR")});
    parser.addOption({QStringLiteral("sample"), QStringLiteral("Write a sample edit to DIR and open it."),
                      QStringLiteral("DIR")});
    parser.process(app);

    QString path = parser.value(QStringLiteral("open-edit"));
    if (parser.isSet(QStringLiteral("sample"))) {
        const QDir dir(parser.value(QStringLiteral("sample")));
        QDir().mkpath(dir.path());
        path = dir.filePath(QStringLiteral("sample.edit.json"));
        try {
            writeWhole(path, editordemo::writeSampleMedia(dir.path()));
        } catch (const std::exception& e) {
            QTextStream(stderr) << "editor_demo: the sample could not be made: " << e.what() << "\n";
            return 1;
        }
    }
    if (path.isEmpty()) {
        QTextStream(stderr) << parser.helpText();
        return 2;
    }

    EditProject saved;
    try {
        saved = readProject(path);
    } catch (const std::exception& e) {
        QTextStream(stderr) << "editor_demo: " << path << " is not an edit: " << e.what() << "\n";
        return 1;
    }
    auto delegate = std::make_shared<FileDelegate>(path);
    EditProject opened = saved;
    if (QFile::exists(delegate->draftPath())) {
        try {
            opened = readProject(delegate->draftPath());
        } catch (const std::exception& e) {
            QTextStream(stderr) << "editor_demo: the draft is unreadable and left aside: " << e.what() << "\n";
        }
    }

    const QString mediaFolder = parser.isSet(QStringLiteral("media")) ? parser.value(QStringLiteral("media"))
                                                                        : QFileInfo(path).absolutePath();
    editor::VideoEditorConfiguration configuration(
        QFileInfo(path).completeBaseName(), opened, sourcesOf(opened),
        std::make_shared<editordemo::FolderMedia>(mediaFolder), std::make_shared<editordemo::FolderPictures>(mediaFolder),
        editor::VideoEditorAppearance::standard(ui::Color::rgba(0.33, 0.48, 1)),
        YDVideoEditModel::VideoEditorFeatures::all, {}, std::nullopt, {}, nullptr, nullptr, nullptr, nullptr, nullptr,
        saved, std::make_shared<YDPresentationUI::YDSystemDialogs>(), nullptr);
    configuration.keyCommands = Pellora::MacEditorItems::editorOnlyKeys();
    // The editor's own settings (safe-zone platform, snapping) last between runs.
    try {
        configuration.defaults = defaults::FileStore::open(QStringLiteral("editor_demo"));
    } catch (const std::exception&) {
        configuration.defaults = std::make_shared<defaults::InMemoryStore>();
    }

    EditorWindow window;
    auto* screen = new editor::VideoEditorViewController(configuration);
    screen->delegate = delegate;
    window.screen = screen;
    window.setRootViewController(screen);
    // The Video menu's keyed items, answered by the editor as the menu bar would ask it.
    for (const auto& item : Pellora::MacEditorItems::keyed()) {
        QAction* action = Pellora::MacEditorItems::action(item, &window);
        QObject::connect(action, &QAction::triggered, screen, [screen, command = item.command] {
            screen->run(command);
        });
        window.addAction(action);
    }
    window.resize(1280, 800);
    window.show();
    return app.exec();
}
