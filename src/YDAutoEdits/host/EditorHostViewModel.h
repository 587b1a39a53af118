#pragma once
// The editor host model as the editor window's screen sees it: the published state
// (phase, title, whether the editor is open, whether a failed load may be retried), the
// notices and export progress it sends, and the operations the screen's buttons run.
// The router it holds (`EditorHostRouting`) is how it asks the application for dialogs,
// pickers, other screens and window actions.
//
//   auto model = std::make_shared<EditorHostViewModel>(editId, dependencies, router);
//   bag.bind(model->state.publisher(), [](const EditorHostViewModel::State& s) { render(s.phase); });
//   model->close();
//
// Main thread. The model is also the editor's delegate (`delegate` points at it once
// it starts): it saves with a version check against the version it knows, keeps the
// editor's unsaved project as a draft, and answers the editor's other requests through
// its ports and router. A save refused for a newer copy elsewhere is saved over once
// ("Your version is kept and saved over it."); an edit being cut again or a document this
// build cannot fully read is never overwritten (that copy stays a draft and the editor
// gets `EditorSaveStopped`).

#include "PelloraCore/edits/EditsAPIProtocol.h"
#include "PelloraCore/account/FeedbackEdit.h"
#include "YDAutoEdits/host/ExportProgressFollower.h"
#include "YDExports/ExportCenter.h"
#include "YDExports/ExportDestination.h"
#include "foundation/YDPlatformInterface/DeviceWords.h"
#include "YDAutoEdits/models/EditDrafts.h"
#include "YDAutoEdits/host/EditorHostSources.h"
#include "YDAutoEdits/EditorNotice.h"
#include "YDAutoEdits/EditsRouting.h"
#include "YDAutoEdits/EditsClientProtocol.h"
#include "YDVideoEditor/host/EditorHostTypes.h"
#include "YDVideoEditor/host/VideoEditorDelegate.h"
#include "edit-model/YDVideoEditModel/EditProject.h"
#include "edit-model/YDVideoEditModel/EditorSource.h"
#include "platform/runtime/Subject.h"
#include "platform/runtime/Task.h"
#include "platform/ui/ViewController.h"

#include <QDateTime>
#include <QImage>
#include <QSet>
#include <QString>
#include <QUrl>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace YDAutoEdits {

// What the editor asks about when the user sends feedback from it.
using PelloraCore::FeedbackEdit;

// How the host model asks the application for what it cannot do itself.
class EditorHostRouting {
public:
    virtual ~EditorHostRouting() = default;
    virtual void closeEditor() = 0;
    virtual runtime::Task<std::vector<QString>> pickMainTrackClips(QSet<QString> inUse, std::optional<QString> videoId) = 0;
    virtual runtime::Task<std::optional<QString>> pickLayerVideo(QSet<QString> inUse, std::optional<QString> videoId) = 0;
    virtual runtime::Task<std::optional<QString>> pickOverlayImage(QString line) = 0;
    virtual runtime::Task<std::optional<QString>> makeOverlay(QString line) = 0;
    virtual runtime::Task<std::optional<QString>> pickReplacementTake(YDVideoEditor::ClipReplacement replacement) = 0;
    virtual runtime::Task<std::optional<QUrl>> pickFontFile() = 0;
    virtual void askNewName(QString current, std::function<void(QString)> completion) = 0;
    virtual runtime::Task<bool> askRestoreDraft(QDateTime changedAt, bool editChangedSince) = 0;
    virtual void showFeedback(FeedbackEdit edit, QImage screenshot) = 0;
    virtual void startRecut(PelloraCore::Edit edit) = 0;
    virtual void openNext(QString editId) = 0;
    virtual void showSavedFile(QUrl file) = 0;
    virtual runtime::Task<YDVideoEditor::EditorOriginalsAnswer> findOriginals(std::vector<QString> clipIds,
                                                                             YDVideoEditor::EditorOriginalsMoment moment)
        = 0;
};

struct ReplaceClipDependencies;
class ReplaceClipFlow;
class ReplaceWordsTarget;
class WordsFollower;

class EditorHostViewModel : public YDVideoEditor::VideoEditorDelegate,
                            public std::enable_shared_from_this<EditorHostViewModel> {
public:
    // Thrown to the editor when a save was refused for a version conflict and the host
    // gave up (the edit is being cut again, or a second conflict in one save).
    struct SaveConflict : std::exception {
        const char* what() const noexcept override { return "The edit changed elsewhere"; }
    };

    // What the editor opens with once the edit is ready.
    struct Setup {
        YDVideoEditModel::EditProject project;
        std::optional<YDVideoEditModel::EditProject> savedProject;
        std::vector<YDVideoEditModel::EditorSource> sources;
        std::vector<YDVideoEditor::SavedCaptionLook> looks;
        std::vector<YDVideoEditor::ImportedCaptionFont> fonts;
        std::optional<QString> groupName;
        std::vector<PelloraCore::ReferencePart> referenceParts;
        std::optional<std::vector<PelloraCore::ReferenceOverlay>> referenceOverlays;

        // The images of the reference overlays placed by guess, in order.
        std::vector<YDVideoEditor::UnmatchedImage> unmatchedImages() const;
        bool operator==(const Setup&) const = default;
    };

    struct Phase {
        enum class Kind { loading, gettingReady, ready, failed, needsUpdate };
        Kind kind = Kind::loading;
        int clipCount = 0;                   // gettingReady
        std::shared_ptr<const Setup> setup;  // ready
        QString message;                     // failed, needsUpdate

        static Phase loading() { return {}; }
        static Phase gettingReady(int count) { return {Kind::gettingReady, count, nullptr, {}}; }
        static Phase ready(Setup setup) { return {Kind::ready, 0, std::make_shared<const Setup>(std::move(setup)), {}}; }
        static Phase failed(QString message) { return {Kind::failed, 0, nullptr, std::move(message)}; }
        static Phase needsUpdate(QString message) { return {Kind::needsUpdate, 0, nullptr, std::move(message)}; }

        bool operator==(const Phase& other) const
        {
            return kind == other.kind && clipCount == other.clipCount && message == other.message &&
                   (setup == other.setup || (setup && other.setup && *setup == *other.setup));
        }
    };

    struct State {
        Phase phase;
        QString title;
        bool isEditorOpen = false;
        bool canRetry = false;
        bool operator==(const State&) const = default;
    };

    struct Dependencies {
        // Starts the application-update check; absent when no updater runs.
        std::function<void()> update;
        // What loading the edit reads through.
        std::shared_ptr<EditDocumentStoring> edits;
        std::shared_ptr<EditorSourceCatalog> sources;
        std::shared_ptr<EditorLooks> looks;
        std::shared_ptr<EditorFonts> fonts;
        std::shared_ptr<EmphasisProviding> emphasis;
        QString appName;
        // What the opening reads and says (see EditorHostOpening.h).
        std::shared_ptr<EditDraftStoring> drafts;
        // The 3-second sleep between reads of an edit still being cut.
        std::function<runtime::Task<void>(std::chrono::nanoseconds)> wait;
        // The text of an edit the service failed to cut.
        std::function<QString(const Edit&)> failureWords;
        // The text of a failed read.
        std::function<QString(std::exception_ptr)> describe;
        // A note on how the edit was cut, sent once when it opens; none for most edits.
        std::function<std::optional<QString>(const Edit&)> cutSummary;
        // Starts and cancels exports; its job list feeds the followed export's progress.
        std::shared_ptr<YDExports::ExportCenterProtocol> exports;
        // Where exports go.
        std::shared_ptr<YDExports::ExportDestination> destination;
        // Which device the texts about newer versions name.
        YDPlatformInterface::DeviceWords deviceWords = YDPlatformInterface::DeviceWords::mac;
        // The clock of drafts and export progress; absent, the system clock.
        std::function<QDateTime()> now;
        // What replacing a clip with a new take needs; absent, the editor gets none.
        std::shared_ptr<ReplaceClipDependencies> replace;
    };

    EditorHostViewModel(QString editId, Dependencies dependencies, std::shared_ptr<EditorHostRouting> router);
    ~EditorHostViewModel() override;

    const QString editId;
    const Dependencies dependencies;
    const std::shared_ptr<EditorHostRouting> router;

    runtime::CurrentValueSubject<State> state{State{}};
    runtime::PassthroughSubject<EditorNotice> notices;
    runtime::PassthroughSubject<YDVideoEditor::EditorExportProgress> exportProgress;
    // What answers the editor (the model's own delegate side, when it has one).
    std::weak_ptr<YDVideoEditor::VideoEditorDelegate> delegate;

    // Begins loading the edit (the loader is the model's own work).
    void start();
    // Closed for good: stops loading, tells the router, then hands on a pending edit.
    void close();
    // Only after a failure that allows it, and while open.
    void retry();
    bool canUpdate() const { return static_cast<bool>(dependencies.update); }
    void update();
    // Opens another edit once this editor has closed.
    void openEdit(QString editId, YDVideoEditor::VideoEditorViewController* editor);
    bool isClosed() const { return closed_; }
    std::optional<QString> pendingEdit() const { return pending_; }

    // Runs the current load; `retry` cancels it and starts another.
    std::function<runtime::TaskHandle<void>()> load;

    // The newest document version this host knows: 0 until the edit opens, then the base
    // of every save and draft. Set by the opening, moved by saves and renames.
    std::int64_t version = 0;
    // The edit as read when it opened (re-cuts, clip picks and retakes read it).
    std::optional<Edit> openedEdit;

    // Renames at once in the title, then on the service; a refusal puts the title back
    // unless another rename changed it meanwhile.
    void rename(const QString& wanted);
    // Forwards the job's progress to the open editor until it ends or leaves the list.
    void followExport(const QString& jobId, std::shared_ptr<ExportProgressFollower> follower);
    // The followed export's saved file, once it finished.
    std::optional<QUrl> savedExport() const;
    bool followsExport() const { return followed_.kind != Followed::Kind::none; }
    // Takes kept through the replace-clip flow so far (numbers the next retake).
    int retakes() const { return retakes_; }

    // VideoEditorDelegate.
    runtime::Task<void> videoEditorSave(YDVideoEditor::VideoEditorViewController& editor,
                                        YDVideoEditModel::EditProject project) override;
    void videoEditorDidDiscardChanges(YDVideoEditor::VideoEditorViewController& editor) override;
    void videoEditorDraftChanged(YDVideoEditor::VideoEditorViewController& editor,
                                 const std::optional<YDVideoEditModel::EditProject>& draft) override;
    void videoEditorDidRequestExport(YDVideoEditor::VideoEditorViewController& editor,
                                     const YDVideoEditModel::EditProject& project,
                                     const YDVideoEditModel::ExportSettings& settings) override;
    void videoEditorWantsExportCancelled(YDVideoEditor::VideoEditorViewController& editor) override;
    void videoEditorWantsExportShown(YDVideoEditor::VideoEditorViewController& editor) override;
    void videoEditorDidClose(YDVideoEditor::VideoEditorViewController& editor) override;
    runtime::Task<std::vector<YDVideoEditModel::EditorSource>> videoEditorWantsSources(
        YDVideoEditor::VideoEditorViewController& editor) override;
    runtime::Task<std::optional<QUuid>> videoEditorWantsOverlay(YDVideoEditor::VideoEditorViewController& editor,
                                                                std::optional<QString> suggestion) override;
    runtime::Task<std::optional<QUuid>> videoEditorWantsDrawnOverlay(YDVideoEditor::VideoEditorViewController& editor,
                                                                     QString suggestion) override;
    runtime::Task<std::optional<YDVideoEditModel::EditorSource>> videoEditorWantsVideo(
        YDVideoEditor::VideoEditorViewController& editor) override;
    runtime::Task<std::optional<YDVideoEditor::ClipReplacementPick>> videoEditorReplace(
        YDVideoEditor::VideoEditorViewController& editor, YDVideoEditor::ClipReplacement replacement) override;
    void videoEditorDidTapTitle(YDVideoEditor::VideoEditorViewController& editor) override;
    void videoEditorWantsFeedback(YDVideoEditor::VideoEditorViewController& editor,
                                  YDVideoEditor::EditorFeedbackMoment moment) override;
    void videoEditorWantsRecut(YDVideoEditor::VideoEditorViewController& editor) override;
    void videoEditorDidOpen(YDVideoEditor::VideoEditorViewController& editor) override;
    runtime::Task<std::optional<std::vector<YDVideoEditModel::EmphasisMark>>> videoEditorWantsEmphasis(
        YDVideoEditor::VideoEditorViewController& editor, std::vector<YDVideoEditModel::EmphasisWord> words,
        std::function<void(YDVideoEditor::EmphasisProgress)> progress) override;
    runtime::Task<std::optional<QUuid>> videoEditorWantsFontImport(YDVideoEditor::VideoEditorViewController& editor) override;
    void videoEditorSaveLook(YDVideoEditor::VideoEditorViewController& editor, const YDVideoEditModel::CaptionLook& look,
                             const QString& name) override;
    void videoEditorMakeLookDefault(YDVideoEditor::VideoEditorViewController& editor,
                                    const YDVideoEditModel::CaptionLook& look) override;
    runtime::Task<YDVideoEditor::EditorOriginalsAnswer> videoEditorWantsOriginals(
        YDVideoEditor::VideoEditorViewController& editor, QSet<QUuid> sources,
        YDVideoEditor::EditorOriginalsMoment moment) override;

    // The editor-independent cores of the requests above, which the delegate members
    // call with what they read from the editor (tests reach the host through these).
    runtime::Task<void> save(YDVideoEditModel::EditProject project);
    void draftChanged(const std::optional<YDVideoEditModel::EditProject>& draft);
    void discardDraft();
    // `editorFollows`: the editor shows export progress itself.
    void startExport(YDVideoEditModel::EditProject project, YDVideoEditModel::ExportSettings settings, bool editorFollows);
    void cancelExport();
    void revealExport();
    runtime::Task<std::vector<YDVideoEditModel::EditorSource>> addClips(YDVideoEditModel::EditProject project);
    runtime::Task<std::optional<YDVideoEditModel::EditorSource>> addLayerClip(YDVideoEditModel::EditProject project);
    runtime::Task<std::optional<std::vector<YDVideoEditModel::EmphasisMark>>> refreshEmphasis(
        std::vector<YDVideoEditModel::EmphasisWord> words, std::function<void(bool)> working);
    runtime::Task<std::optional<QUuid>> importFont();
    void saveLook(const YDVideoEditModel::CaptionLook& look, const QString& name);
    void makeDefaultLook(const YDVideoEditModel::CaptionLook& look);
    void sendFeedback(QImage picture, double playheadSeconds);
    void recut();
    void editorOpened();
    runtime::Task<YDVideoEditor::EditorOriginalsAnswer> checkOriginals(QSet<QUuid> sources,
                                                                       YDVideoEditor::EditorOriginalsMoment moment);
    // Records a take over `over` (the editor) to replace a clip of `project`; the take's
    // words go to `target` once the service has them.
    runtime::Task<std::optional<YDVideoEditor::ClipReplacementPick>> replaceClip(
        YDVideoEditor::ClipReplacement request, ui::ViewController* over, std::weak_ptr<ReplaceWordsTarget> target,
        YDVideoEditModel::EditProject project);
    // The words follower of retakes, made on first use.
    WordsFollower& wordsFollower();

private:
    struct Followed {
        enum class Kind { none, running, saved, asking, cancelled };
        Kind kind = Kind::none;
        QString jobId;  // running
        QUrl file;      // saved
    };

    QDateTime now() const;
    void sendNotice(QString words, EditorNoticeTone tone, bool offersUpdate = false);
    void keepDraft(const YDVideoEditModel::EditProject& project, std::int64_t baseVersion);
    void setTitle(const QString& title);
    runtime::Task<void> runExport(YDVideoEditModel::EditProject project, YDVideoEditModel::ExportSettings settings,
                                  bool editorFollows);
    void handleExport(const std::optional<YDVideoEditor::EditorExportProgress>& progress,
                      const std::optional<QUrl>& savedFile);

    bool closed_ = false;
    std::optional<QString> pending_;
    std::optional<runtime::TaskHandle<void>> loading_;
    Followed followed_;
    runtime::AnyCancellable exportFollowing_;
    int retakes_ = 0;
    std::shared_ptr<WordsFollower> words_;
    std::shared_ptr<ReplaceClipFlow> replacing_;
    std::shared_ptr<ReplaceWordsTarget> editorWords_;
};

} // namespace YDAutoEdits
