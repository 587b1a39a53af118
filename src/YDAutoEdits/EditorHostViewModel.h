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
// Main thread. This is the screen's side of the model: loading the edit and answering
// the editor as its delegate are the model's own work, set on `delegate` by it.

#include "PelloraCore/EditsAPIProtocol.h"
#include "YDAutoEdits/EditDrafts.h"
#include "YDAutoEdits/EditorHostSources.h"
#include "YDAutoEdits/EditsRouting.h"
#include "YDAutoEdits/EditsClientProtocol.h"
#include "YDVideoEditor/EditorHostTypes.h"
#include "YDVideoEditor/VideoEditorDelegate.h"
#include "edit-model/YDVideoEditModel/EditProject.h"
#include "edit-model/YDVideoEditModel/EditorSource.h"
#include "platform/runtime/Subject.h"
#include "platform/runtime/Task.h"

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

struct EditorNotice {
    QString words;
    EditorNoticeTone tone = EditorNoticeTone::info;
    bool offersUpdate = false;
    bool operator==(const EditorNotice&) const = default;
};

// What the editor asks about when the user sends feedback from it.
struct FeedbackEdit {
    QString editId;
    QString name;
    std::optional<std::int64_t> version;
    double playheadSeconds = 0;
};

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

class EditorHostViewModel {
public:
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
    };

    EditorHostViewModel(QString editId, Dependencies dependencies, std::shared_ptr<EditorHostRouting> router);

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

private:
    bool closed_ = false;
    std::optional<QString> pending_;
    std::optional<runtime::TaskHandle<void>> loading_;
};

} // namespace YDAutoEdits
