/*
 * Answers the requests an editor's model makes of its screen: closing, picking clips and overlays,
 * naming, restoring a draft, feedback, re-cuts and finding originals. Requests that wait for a
 * user's answer are coroutines over ask, which is given the host screen, a fallback and a maker
 * for the sheet or dialog; the rest present or call out and return at once. A close works in two
 * steps: openNext may store an edit id, and closeEditor, one turn of the main executor later,
 * spends it by opening that edit's window or swapping in its host. The sheets themselves come in
 * as functions in parts, and an absent one ends its request early.
 */
#include "Pellora/editor-host/EditorHostRouter.h"

#include "Pellora/basics/RouterActions.h"
#include "PelloraUI/presentation/PelloraCardPresentation.h"
#include "platform/format/Dates.h"
#include "platform/runtime/Executor.h"
#include "platform/runtime/Logger.h"

#include <QCoreApplication>

#include <memory>

namespace Pellora {

using YDPresentationUI::YDAlert;

namespace {

// Looks the words up in the "EditorHost" translation context, the same one the host screen's own
// text uses; without a translation Qt gives the source words back.
QString routerWords(const char* words)
{
    return QCoreApplication::translate("EditorHost", words);
}

const runtime::Logger& hostLog()
{
    static const runtime::Logger log(QStringLiteral("com.yarrowdune.vovuzu"), QStringLiteral("editorHost"));
    return log;
}

} // namespace

// MARK: Closing

void EditorHostRouter::closeEditor()
{
    // Dropped first, and even when the screen is already gone, so the router's own subscriptions
    // end with the first close request.
    subscriptions.clear();
    if (!controller)
        return;
    // After this call returns, so that an openNext right after it still counts.
    QPointer<EditorHostViewController> host = controller;
    runtime::mainExecutor()->enqueue([this, host] {
        // The screen can be destroyed between the request and this turn of the executor; then
        // nothing is left to close, and a stored next edit stays unopened.
        if (!host)
            return;
        ui::ViewController* presenter = host->presentingViewController();
        // No presenter means the host is the root of its own window, so closing is about windows
        // here and about dismissing further down.
        if (!presenter) {
            // The next edit's window is opened before this one closes, while the host can still be
            // handed over as where the request came from. The exchange empties nextEditId, so a
            // second close does not open the same edit again.
            if (nextEditId && parts.editors)
                parts.editors(*std::exchange(nextEditId, std::nullopt), host);
            // viewIfLoaded keeps a view from being built just to find its window. A view that is
            // its own window is left alone, since closesWindow is meant for a window around it.
            QWidget* view = host->viewIfLoaded();
            if (view && view->window() && view->window() != view && parts.closesWindow)
                parts.closesWindow(view->window());
            return;
        }
        // With no edit waiting, or no way to make a host for it, this is a plain animated
        // dismissal back to the presenter.
        if (!nextEditId || !parts.makeHost) {
            host->dismiss(true);
            return;
        }
        EditorHostViewController* next = parts.makeHost(*std::exchange(nextEditId, std::nullopt));
        if (!next) {
            host->dismiss(true);
            return;
        }
        // The swap below has no animation, so the new host names its edit in a toast; otherwise
        // little would tell the user that the edit has changed.
        next->saysName = true;
        QPointer<ui::ViewController> from(presenter);
        QPointer<EditorHostViewController> pending(next);
        // The new host is presented from the completion, once the old one has left the presenter.
        // Both pointers are weak because either can go in between: if the presenter is gone, the
        // new host has no screen to be shown on and is deleted here.
        host->dismiss(false, [from, pending] {
            if (from && pending)
                from->present(pending, false);
            else if (pending)
                pending->deleteLater();
        });
    });
}

// MARK: Pickers

runtime::Task<std::vector<QString>> EditorHostRouter::pickMainTrackClips(QSet<QString> inUse, std::optional<QString> videoId)
{
    // The sheet picks one clip at most, so the list the editor gets holds one id, or is empty
    // after a cancel or with no picker.
    const auto picked = co_await pickVideo(std::move(inUse), std::move(videoId), VideoPickerPurpose::mainTrack);
    co_return picked ? std::vector<QString>{*picked} : std::vector<QString>{};
}

runtime::Task<std::optional<QString>> EditorHostRouter::pickLayerVideo(QSet<QString> inUse, std::optional<QString> videoId)
{
    co_return co_await pickVideo(std::move(inUse), std::move(videoId), VideoPickerPurpose::layer);
}

// The shared path of both clip pickers; purpose tells the sheet whether the clip goes on the main
// track or on a layer. Without a picker the editor gets the same answer as for a cancel, and the
// log is the one trace of it.
runtime::Task<std::optional<QString>> EditorHostRouter::pickVideo(QSet<QString> inUse, std::optional<QString> videoId,
                                                                 VideoPickerPurpose purpose)
{
    if (!parts.videoPicker) {
        hostLog().info("No take picker to pick a clip from");
        co_return std::nullopt;
    }
    // Copied so that the sheet maker below works from its own captures and does not reach back
    // into the router.
    auto make = parts.videoPicker;
    co_return co_await ask<std::optional<QString>>(
        controller, std::nullopt,
        [make, inUse = std::move(inUse), videoId = std::move(videoId), purpose](std::function<void(std::optional<QString>)> answer) {
            return make(inUse, videoId, purpose, std::move(answer));
        });
}

QString EditorHostRouter::noFeedbackText()
{
    return routerWords("Sending feedback on an edit comes in a later version of this app.");
}

QString EditorHostRouter::noOverlayPickerText()
{
    return routerWords("Picking from your overlay pictures comes in a later version of this app.");
}

QString EditorHostRouter::noOverlayMakerText()
{
    return routerWords("Making overlay pictures comes in a later version of this app.");
}

// Does nothing once the screen is gone, as there is then nowhere to show the toast.
void EditorHostRouter::sayNotYet(const QString& text)
{
    if (controller)
        controller->showToast(text, PelloraUI::PelloraToaster::Feel::neutral);
}

runtime::Task<std::optional<QString>> EditorHostRouter::pickOverlayImage(QString line)
{
    if (!parts.overlayPicker) {
        sayNotYet(noOverlayPickerText());
        co_return std::nullopt;
    }
    // The picking sheet answers once: a tile, a new overlay, Cancel or a swipe.
    auto pick = parts.overlayPicker;
    co_return co_await ask<std::optional<QString>>(
        controller, std::nullopt, [pick, line = std::move(line)](std::function<void(std::optional<QString>)> answer) {
            return pick(line, std::move(answer));
        });
}

runtime::Task<std::optional<QString>> EditorHostRouter::makeOverlay(QString line)
{
    if (!parts.overlayMaker) {
        sayNotYet(noOverlayMakerText());
        co_return std::nullopt;
    }
    // The sheet closing without a save answers none.
    auto make = parts.overlayMaker;
    co_return co_await ask<std::optional<QString>>(
        controller, std::nullopt, [make, line = std::move(line)](std::function<void(std::optional<QString>)> answer) {
            return make(line, std::move(answer));
        });
}

runtime::Task<std::optional<QString>> EditorHostRouter::pickReplacementTake(YDVideoEditor::ClipReplacement)
{
    co_return std::nullopt;
}

runtime::Task<std::optional<QUrl>> EditorHostRouter::pickFontFile()
{
    co_return std::nullopt;
}

// MARK: Dialogs

YDAlert EditorHostRouter::renameAlert(const QString& current, std::function<void(QString)> completion)
{
    // Only builds the dialog; askNewName wraps it in the house style and presents it.
    YDAlert alert;
    alert.title = routerWords("Rename Edit");
    alert.field = YDAlert::Field{.text = current,
                                 .placeholder = routerWords("Name"),
                                 .autocapitalization = ui::TextAutocapitalization::sentences,
                                 .selectsText = false};
    alert.accessibilityIdentifier = QStringLiteral("prompt.name");
    // The name is passed on as typed, with no trimming or check for an empty one here. Cancel runs
    // an empty action, so completion is not called and a caller must not wait for it.
    alert.actions.push_back({routerWords("Rename"), YDAlert::Role::primary, QStringLiteral("prompt.name.confirm"),
                             YDAlert::Action::Submit{[completion](const QString& name) {
                                 if (completion)
                                     completion(name);
                             }}});
    alert.actions.push_back(
        {routerWords("Cancel"), YDAlert::Role::cancel, QStringLiteral("prompt.cancel"), YDAlert::Action::Run{[] {}}});
    return alert;
}

void EditorHostRouter::askNewName(QString current, std::function<void(QString)> completion)
{
    if (!controller)
        return;
    const PelloraUI::PelloraDialogStyle style(parts.dialogTheme);
    ui::ViewController* dialog = style.lightController(renameAlert(current, std::move(completion)));
    // Goes on the topmost screen rather than on the host itself, which may already be presenting a
    // sheet.
    topPresenter(controller)->present(dialog, true);
}

QString EditorHostRouter::relativeDate(const QDateTime& date, const QDateTime& now)
{
    return format::relativeDate(date, now, format::Calendar::current());
}

// The sentence is joined from separately translated pieces with the date in the middle, so its
// order is fixed. A change made yesterday to an edit that has moved on gives "You changed this
// edit on this Mac yesterday, and those changes never saved. The edit has changed since."
QString EditorHostRouter::restoreMessage(const QDateTime& changedAt, const QDateTime& now, bool editChangedSince)
{
    return routerWords("You changed this edit on this Mac ") + relativeDate(changedAt, now) +
           (editChangedSince ? routerWords(", and those changes never saved. The edit has changed since.")
                             : routerWords(", and those changes never saved."));
}

runtime::Task<bool> EditorHostRouter::askRestoreDraft(QDateTime changedAt, bool editChangedSince)
{
    // The age in the message is measured once, when the question is asked, by the clock in
    // parts.now, which a caller can replace.
    const QString message = restoreMessage(changedAt, parts.now(), editChangedSince);
    const YDDesignSystem::ComponentTheme theme = parts.dialogTheme;
    // The fallback is true: if the question cannot be put to the user, the draft is kept, because
    // discarding it would lose work nobody agreed to lose.
    co_return co_await ask<bool>(controller, true, [message, theme](std::function<void(bool)> answer) {
        YDAlert alert;
        alert.title = routerWords("Restore unsaved changes?");
        alert.message = message;
        alert.accessibilityIdentifier = QStringLiteral("editor.restore");
        alert.actions.push_back({routerWords("Restore"), YDAlert::Role::primary, QStringLiteral("editor.restore.confirm"),
                                 YDAlert::Action::Run{[answer] { answer(true); }}});
        alert.actions.push_back({routerWords("Discard"), YDAlert::Role::destructive,
                                 QStringLiteral("editor.restore.discard"), YDAlert::Action::Run{[answer] { answer(false); }}});
        return PelloraUI::PelloraDialogStyle(theme).lightController(alert);
    });
}

// MARK: Other screens

void EditorHostRouter::showFeedback(PelloraCore::FeedbackEdit edit, QImage screenshot)
{
    if (!parts.feedback) {
        sayNotYet(noFeedbackText());
        return;
    }
    // On whatever the host shows now, short of a screen on its way out.
    ui::ViewController* presenter = topPresenter(controller);
    // Checked after the topmost screen is found, so that the form is not built when it could not
    // be shown.
    if (!canPresent(presenter))
        return;
    // The maker may return null, and then nothing is presented.
    if (ui::ViewController* form = parts.feedback(std::move(edit), std::move(screenshot)))
        presenter->present(form, true);
}

void EditorHostRouter::startRecut(PelloraCore::Edit edit)
{
    if (!controller || !parts.recut) {
        hostLog().info("No re-cut sheet to open");
        return;
    }
    // Once the re-cut has started the host follows the new edits, if it is still there.
    QPointer<EditorHostViewController> host = controller;
    // This sheet is presented by parts.recut itself, over the controller passed in, unlike the
    // pickers, which return a sheet for the router to show.
    parts.recut(std::move(edit), controller, [host](std::vector<QString> editIds, bool waitsForTakes) {
        if (host)
            host->followNewRecuts(editIds, waitsForTakes);
    });
}

void EditorHostRouter::showSavedFile(QUrl file)
{
    if (parts.showsSavedFile)
        parts.showsSavedFile(file);
}

runtime::Task<YDVideoEditor::EditorOriginalsAnswer> EditorHostRouter::findOriginals(std::vector<QString> clipIds,
                                                                                   YDVideoEditor::EditorOriginalsMoment moment)
{
    // With no screen or no finder the answer is stay, the same the editor would get from a user
    // who changed nothing.
    if (!controller || !parts.originalsFinding)
        co_return YDVideoEditor::EditorOriginalsAnswer::stay;
    co_return co_await parts.originalsFinding->findOriginals(std::move(clipIds), moment, controller);
}

} // namespace Pellora
