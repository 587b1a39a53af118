#pragma once
// Decides when the edit is saved, reported as a draft, or left; it never writes anything
// itself. Its host (the editor screen) forwards saves, drafts and the discard to the
// delegate. It keeps the project last confirmed as saved, runs at most one save at a
// time (a running save is never cancelled), shows the save state in the top bar's chip,
// reports the unsaved project as a draft one second after the last committed change (on
// the continuous clock), and guards closing: a close with unsaved changes waits for a
// save of the same project, closes at once, or asks through the unsaved-changes prompt.
//
// "The project" below is the store's stored project (with its J/L overlaps). The editor
// is open while the store is not dead; after it closed every later step does nothing.
// Main thread; the two tasks hold this object weakly.
//
//     auto saving = std::make_shared<EditorSaving>(context, topBar, host);
//     saving->noteOpened();
//     store->onChange = [&](auto change) { if (change == EditorStoreChange::project(false)) saving->noteChange(); };

#include "YDVideoEditor/store/EditorContext.h"
#include "YDVideoEditor/store/look/EditorSaveState.h"
#include "YDVideoEditor/store/look/EditorTopBar.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Subject.h"
#include "platform/runtime/Task.h"
#include "platform/ui/ViewController.h"

#include <QPointer>
#include <exception>
#include <memory>
#include <optional>
#include <variant>

namespace YDVideoEditor {

// The editor screen as saving needs it. It is also the controller the editor lives in.
class EditorSavingHost {
public:
    virtual ~EditorSavingHost() = default;
    // Saves through the delegate; NoOneToSaveTo without one.
    virtual runtime::Task<void> save(YDVideoEditModel::EditProject project) = 0;
    // The draft to keep, or none to remove the stored draft.
    virtual void reportDraft(const std::optional<YDVideoEditModel::EditProject>& draft) = 0;
    virtual void discardDraft() = 0;
    // Closes now: marks the store closed, ends the screen's work, dismisses, tells the delegate.
    virtual void closeEditor() = 0;
    // The screen's close request: stops playback and the alone player, commits the open
    // interactive change, then asks EditorSaving::requestClose while the editor is open.
    virtual void requestClose() = 0;
    // The controller the editor lives in (its view, title, presentations and parents).
    virtual ui::ViewController* hostController() = 0;
    // The edit's title as the screen shows it; none or empty when it has none.
    virtual std::optional<QString> title() const = 0;
};

class EditorSaving : public std::enable_shared_from_this<EditorSaving> {
public:
    enum class Resolution { save, discard, keepEditing };

    // `clock` times the draft report (tests pass a manual clock).
    EditorSaving(EditorContext context, QPointer<EditorTopBar> topBar, std::weak_ptr<EditorSavingHost> host,
                 std::shared_ptr<runtime::Clock> clock = runtime::continuousClock());

    // Texts.
    static QString couldntSaveText() { return QStringLiteral("Couldn't save. Check your connection and try again."); }

    const YDVideoEditModel::EditProject& savedProject() const { return savedProject_; }
    const std::optional<YDVideoEditModel::EditProject>& savingProject() const { return savingProject_; }
    const std::optional<YDVideoEditModel::EditProject>& reportedDraft() const { return reportedDraft_; }
    bool isSaving() const { return saveTask_.has_value(); }
    bool saveFailed() const { return saveFailed_; }
    bool saveStopped() const { return saveStopped_; }
    bool closesAfterSave() const { return closesAfterSave_; }
    bool hasPendingDraft() const { return draftTask_.has_value(); }
    ui::ViewController* unsavedChangesPrompt() const { return unsavedChangesPrompt_; }
    // Whether the project equals the last saved one.
    bool isSaved() const;

    void noteOpened();
    void refresh();
    void noteChange();
    void reportDraft();
    void save(bool closeAfter);
    // The top bar's save action: commits the open interactive change, then saves when
    // there is something to save or the last save failed.
    void saveTapped();
    void requestClose();
    void close();
    void closeKeepingDraft();
    void resolveUnsavedChanges(Resolution resolution);
    void addTranscript(const QUuid& source, const YDVideoEditModel::TranscriptWords& words);
    void adoptSaved(YDVideoEditModel::EditProject project);
    // The service refused a save this editor had seen through (its host queues saves and
    // hears the answer later): the chip stops saying saved and offers the save again.
    void noteSaveRefused();
    void adoptDismissal();
    // Cancels the pending draft report (the screen, when it closes).
    void cancelDraft();
    // A close that was asked for ended with the editor still open: the user chose Keep
    // editing, or the save it waited for failed. Who asked from outside (a quit) gives up.
    runtime::Publisher<std::monostate> closeDeclined() const { return closeDeclined_.publisher(); }

    void finishSave(const YDVideoEditModel::EditProject& project, std::exception_ptr error);

private:
    bool isOpen() const;
    const YDVideoEditModel::EditProject& project() const;
    void setTakesTouches(bool takes);
    void showUnsavedChangesPrompt();

    EditorContext context_;
    QPointer<EditorTopBar> topBar_;
    std::weak_ptr<EditorSavingHost> host_;
    std::shared_ptr<runtime::Clock> clock_;
    YDVideoEditModel::EditProject savedProject_;
    std::optional<runtime::TaskHandle<void>> saveTask_;
    std::optional<YDVideoEditModel::EditProject> savingProject_;
    bool saveFailed_ = false;
    bool saveStopped_ = false;
    bool closesAfterSave_ = false;
    std::optional<runtime::TaskHandle<void>> draftTask_;
    std::optional<YDVideoEditModel::EditProject> reportedDraft_;
    QPointer<ui::ViewController> unsavedChangesPrompt_;
    runtime::PassthroughSubject<std::monostate> closeDeclined_;
};

} // namespace YDVideoEditor
