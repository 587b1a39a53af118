/*
 * Tracks whether the document differs from the last saved project, and runs saving, draft reports
 * and closing from that. A change restarts a one-second timer that ends in reportDraft; save runs
 * one task at a time and ends in finishSave, which updates savedProject_ and carries out a close
 * asked for meanwhile. requestClose decides between waiting for a save, closing and asking the
 * user. The chip and the modal flag follow through refresh, which has to run after the fields it
 * reads have changed.
 */
#include "YDVideoEditor/store/EditorSaving.h"

#include "YDPresentationUI/YDAlert.h"
#include "edit-model/YDVideoEditModel/edits/ClipReplacement.h"
#include "platform/runtime/Sleep.h"
#include "platform/runtime/ThreadSafety.h"
#include "platform/ui/Accessibility.h"

namespace YDVideoEditor {

using YDVideoEditModel::EditProject;
using namespace std::chrono_literals;

// savedProject_ reads context_, not the parameter, which has been moved from by then; context_
// must therefore be initialised first.
EditorSaving::EditorSaving(EditorContext context, QPointer<EditorTopBar> topBar, std::weak_ptr<EditorSavingHost> host,
                           std::shared_ptr<runtime::Clock> clock)
    : context_(std::move(context))
    , topBar_(topBar)
    , host_(std::move(host))
    , clock_(std::move(clock))
    , savedProject_(context_.configuration.savedProject.value_or(context_.configuration.project))
{
}

bool EditorSaving::isOpen() const { return context_.store && !context_.store->isDead(); }

// Needs a store; methods that may run without one test isOpen() first.
const EditProject& EditorSaving::project() const { return context_.store->stored(); }

// Compares whole projects, so undoing back to the saved state counts as saved again.
bool EditorSaving::isSaved() const { return project() == savedProject_; }

void EditorSaving::noteOpened()
{
    // A restored draft is the host's already: nothing to report until the next change.
    if (isSaved())
        reportedDraft_.reset();
    else
        reportedDraft_ = project();
}

void EditorSaving::refresh()
{
    // The order decides: a running save hides an earlier failure, and a failure shows even when
    // the document equals the saved one.
    EditorSaveState state = EditorSaveState::unsaved;
    if (saveTask_)
        state = EditorSaveState::saving;
    else if (saveFailed_)
        state = EditorSaveState::failed;
    else if (isSaved())
        state = EditorSaveState::saved;
    if (topBar_) {
        if (EditorSaveChip* chip = topBar_->saveChip(); chip && chip->saveState != state) {
            chip->saveState = state;
            chip->refresh();
        }
    }
    // A sheet holding the editor cannot be dismissed while there is something to lose.
    const bool modal = !isSaved() || saveTask_.has_value();
    auto host = host_.lock();
    ui::ViewController* controller = host ? host->hostController() : nullptr;
    if (!controller)
        return;
    controller->setModalInPresentation(modal);
    // The editor may sit inside other controllers, so the outermost parent gets the same flag as
    // the editor's own controller.
    ui::ViewController* outermost = controller;
    while (outermost->parentViewController())
        outermost = outermost->parentViewController();
    if (outermost != controller)
        outermost->setModalInPresentation(modal);
}

void EditorSaving::noteChange()
{
    saveFailed_ = false;
    refresh();
    // Each change restarts the wait: changes at 0, 0.4 and 0.9 seconds give one report at about
    // 1.9 seconds.
    cancelDraft();
    std::weak_ptr<EditorSaving> weak = weak_from_this();
    draftTask_ = runtime::spawnOnMain([weak, clock = clock_]() -> runtime::Task<void> {
        try {
            co_await runtime::sleepFor(1s, clock);
        } catch (const runtime::CancellationError&) {
        }
        if (runtime::isCancelled())
            co_return;
        if (auto self = weak.lock())
            self->reportDraft();
    });
}

void EditorSaving::cancelDraft()
{
    if (draftTask_)
        draftTask_->cancel();
    draftTask_.reset();
}

void EditorSaving::reportDraft()
{
    runtime::assertMainThread("EditorSaving::reportDraft");
    // This report covers whatever the pending timer would have said.
    cancelDraft();
    auto host = host_.lock();
    if (!host || !isOpen())
        return;
    // None tells the host that there is no draft. After a reported change is undone, none differs
    // from the reported project, so the host hears of it once; a second call finds both equal and
    // stays silent.
    std::optional<EditProject> draft;
    if (!isSaved())
        draft = project();
    if (draft == reportedDraft_)
        return;
    // Noted before the host is called, so a call back into here from the host finds nothing new to
    // report.
    reportedDraft_ = draft;
    host->reportDraft(draft);
}

void EditorSaving::setTakesTouches(bool takes)
{
    auto host = host_.lock();
    ui::ViewController* controller = host ? host->hostController() : nullptr;
    if (!controller)
        return;
    if (auto* view = dynamic_cast<ui::View*>(controller->view()))
        view->setUserInteractionEnabled(takes);
    else
        controller->view()->setAttribute(Qt::WA_TransparentForMouseEvents, !takes);
}

void EditorSaving::save(bool closeAfter)
{
    runtime::assertMainThread("EditorSaving::save");
    // Recorded before the check for a running save, so a close asked for during a save is carried
    // out when that save ends.
    if (closeAfter) {
        closesAfterSave_ = true;
        setTakesTouches(false);
    }
    if (saveTask_)
        return;
    // The document may change while the host works; this copy is what gets saved.
    const EditProject copy = project();
    savingProject_ = copy;
    saveFailed_ = false;
    std::weak_ptr<EditorSaving> weak = weak_from_this();
    // The task keeps the host alive while it saves, but holds this object weakly.
    saveTask_ = runtime::spawnOnMain([weak, copy]() -> runtime::Task<void> {
        std::shared_ptr<EditorSavingHost> host;
        if (auto self = weak.lock())
            host = self->host_.lock();
        if (!host)
            co_return;
        std::exception_ptr error;
        try {
            co_await host->save(copy);
        } catch (...) {
            error = std::current_exception();
        }
        if (auto self = weak.lock())
            self->finishSave(copy, error);
    });
    refresh();
}

void EditorSaving::saveTapped()
{
    // Ends an unfinished slider change first, so the comparison below and the save include it.
    if (context_.store)
        context_.store->commitInteractiveChange();
    if (!isSaved() || saveFailed_)
        save(false);
}

void EditorSaving::noteSaveRefused()
{
    // A save running now replaces the refused one and says how it ends itself.
    if (!isOpen() || saveTask_)
        return;
    saveFailed_ = true;
    refresh();
}

void EditorSaving::finishSave(const EditProject& project, std::exception_ptr error)
{
    // Preferred over the task's copy because addTranscript may have added words to it meanwhile.
    // With the bare copy those words would look like an unsaved change.
    const EditProject candidate = savingProject_.value_or(project);
    // Cleared first: refresh would otherwise still show a running save, and save(true) below would
    // return without starting one.
    saveTask_.reset();
    savingProject_.reset();
    auto host = host_.lock();
    if (!host || !isOpen())
        return;
    // The close request is taken and cleared in one step, so it serves this save alone.
    const bool closing = std::exchange(closesAfterSave_, false);
    setTakesTouches(true);

    if (!error) {
        savedProject_ = candidate;
        saveStopped_ = false;
        refresh();
        // With the document now equal to the saved project this withdraws the reported draft; if
        // it changed meanwhile, the newer state is reported.
        reportDraft();
        ui::postAccessibilityAnnouncement(QStringLiteral("Saved"));
        if (closing) {
            if (isSaved())
                close();
            else
                save(true); // it changed while saving: save the newer project, then close
        }
        return;
    }

    saveFailed_ = true;
    refresh();
    if (context_.theme.haptics)
        context_.theme.haptics->play(YDVideoEditorCore::VideoFeel::failure);
    bool stopped = false;
    try {
        std::rethrow_exception(error);
    } catch (const EditorSaveStopped&) {
        stopped = true;
    } catch (...) {
    }
    if (stopped) {
        // The host told the user why; the changes stay with it as the draft.
        saveStopped_ = true;
        if (closing)
            closeKeepingDraft();
        return;
    }
    if (context_.toast) {
        context_.toast->show(couldntSaveText(),
                             context_.theme.image(EditorIcon::saveFailed, 14, QStringLiteral("exclamationmark.icloud"),
                                                  ui::SymbolWeight::regular));
    }
    ui::postAccessibilityAnnouncement(QStringLiteral("Couldn't save"));
    if (closing)
        closeDeclined_.send({});
}

void EditorSaving::requestClose()
{
    runtime::assertMainThread("EditorSaving::requestClose");
    if (!isOpen())
        return;
    // Waits for the running save only if it holds exactly the current document. If the document
    // has changed since, the later cases decide, usually by asking the user.
    if (saveTask_ && savingProject_ && project() == *savingProject_) {
        closesAfterSave_ = true;
        setTakesTouches(false);
    } else if (saveStopped_ && !saveTask_) {
        reportDraft();
        close();
    } else if (isSaved()) {
        close();
    } else {
        showUnsavedChangesPrompt();
    }
}

void EditorSaving::close()
{
    if (!isOpen())
        return;
    // With unsaved changes nothing is reported here, so a discard does not hand them back to the
    // host as a draft.
    if (isSaved())
        reportDraft();
    if (auto host = host_.lock())
        host->closeEditor();
}

void EditorSaving::closeKeepingDraft()
{
    // A running save must end first, so the request goes back through the host. finishSave has
    // already cleared its own task when it calls this.
    if (saveTask_) {
        if (auto host = host_.lock())
            host->requestClose();
        return;
    }
    reportDraft();
    close();
}

void EditorSaving::showUnsavedChangesPrompt()
{
    auto host = host_.lock();
    ui::ViewController* top = host ? host->hostController() : nullptr;
    if (!top || !context_.configuration.dialogs)
        return;
    // The prompt has to be presented by the topmost controller; one already on its way out is
    // passed over.
    while (ui::ViewController* presented = top->presentedViewController()) {
        if (presented->isBeingDismissed())
            break;
        top = presented;
    }
    if (unsavedChangesPrompt_ && top == unsavedChangesPrompt_)
        return;

    using YDPresentationUI::YDAlert;
    const QString title = host->title().value_or(QString());
    std::weak_ptr<EditorSaving> weak = weak_from_this();
    const auto resolving = [weak](Resolution resolution) {
        return YDAlert::Action::Run{[weak, resolution] {
            if (auto self = weak.lock())
                self->resolveUnsavedChanges(resolution);
        }};
    };
    YDAlert alert;
    alert.title = title.isEmpty() ? QStringLiteral("Save your changes?")
                                  : QStringLiteral("Save changes to \u201C%1\u201D?").arg(title);
    alert.message = QStringLiteral("If you discard them, the edit goes back to how it was when you last saved.");
    alert.accessibilityIdentifier = QStringLiteral("editor.close");
    alert.actions = {
        {QStringLiteral("Save"), YDAlert::Role::primary, QStringLiteral("editor.close.save"), resolving(Resolution::save)},
        {QStringLiteral("Discard changes"), YDAlert::Role::destructive, QStringLiteral("editor.close.discard"),
         resolving(Resolution::discard)},
        {QStringLiteral("Keep editing"), YDAlert::Role::cancel, QStringLiteral("editor.close.keepEditing"),
         resolving(Resolution::keepEditing)},
    };
    ui::ViewController* prompt = context_.configuration.dialogs->controller(alert);
    if (!prompt)
        return;
    prompt->setOverrideUserInterfaceStyle(context_.theme.appearance.dialogStyle);
    unsavedChangesPrompt_ = prompt;
    top->present(prompt, true);
}

void EditorSaving::resolveUnsavedChanges(Resolution resolution)
{
    switch (resolution) {
    case Resolution::save:
        save(true);
        break;
    case Resolution::discard:
        // Otherwise the pending timer could still report the discarded changes.
        cancelDraft();
        if (auto host = host_.lock()) {
            if (reportedDraft_) {
                reportedDraft_.reset();
                host->reportDraft(std::nullopt);
            }
            host->discardDraft();
        }
        close();
        break;
    case Resolution::keepEditing:
        // Tells listeners that the close they asked for will not happen.
        closeDeclined_.send({});
        break;
    }
}

void EditorSaving::addTranscript(const QUuid& source, const YDVideoEditModel::TranscriptWords& words)
{
    // Words arriving in the background are no unsaved change and do not outdate a save.
    savedProject_ = YDVideoEditModel::addingTranscript(savedProject_, words, source);
    if (savingProject_)
        savingProject_ = YDVideoEditModel::addingTranscript(*savingProject_, words, source);
}

void EditorSaving::adoptSaved(EditProject project)
{
    // Only the saved side changes. If the open document differs from it, that difference is
    // reported as the draft below.
    savedProject_ = std::move(project);
    saveFailed_ = false;
    saveStopped_ = false;
    refresh();
    reportDraft();
}

// The window system's sheets offer no swipe-away gesture here: a presented editor
// leaves only through its own close, which already goes through requestClose.
void EditorSaving::adoptDismissal() {}

} // namespace YDVideoEditor
