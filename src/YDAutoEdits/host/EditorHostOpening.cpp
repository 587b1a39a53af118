/*
 * Turns an edit id into a project the editor can show, publishing a title and phase to the model's
 * state as it goes. One coroutine drives it: it polls the edit until the service is done, rejects
 * what cannot be shown, settles any local draft, then gathers sources, looks and fonts into one
 * setup. The version and the opened edit are stored on the model before the draft question,
 * because saving, replacing and re-cutting read them later. Cancellation is checked again after
 * the waits, so a closed host does not reach the ready phase.
 */
#include "YDAutoEdits/host/EditorHostOpening.h"

#include "RUZadedaDUR/APIFailure.h"
#include "YDExports/words/NewerEditWords.h"
#include "edit-model/YDVideoEditModel/Timeline.h"
#include "edit-model/YDVideoEditModel/edits/ClipReplacement.h"
#include "platform/runtime/Sleep.h"

#include <QCoreApplication>

#include <algorithm>

namespace YDAutoEdits {

namespace {

using namespace std::chrono_literals;
using Phase = EditorHostViewModel::Phase;
using RUZadedaDUR::APIFailure;
using YDVideoEditModel::EditProject;

// One published update per changed field, in the order the screen relies on.
void setTitle(EditorHostViewModel& model, const QString& title)
{
    auto state = model.state.value();
    // An unchanged title sends nothing, so the polling loop can call this on each pass without
    // waking observers.
    if (state.title == title)
        return;
    state.title = title;
    model.state.send(state);
}

void setPhase(EditorHostViewModel& model, Phase phase)
{
    auto state = model.state.value();
    state.phase = std::move(phase);
    model.state.send(state);
}

// Both end states stop the polling; the caller tells them apart afterwards.
bool isCut(const Edit& edit)
{
    return edit.state == EditState::ready || edit.state == EditState::failed;
}

// Reads until the edit is ready or failed. Re-reads that fail with a failure worth
// trying again keep the last edit; any other failure (or a cancelled sleep) ends it.
runtime::Task<Edit> untilCut(std::shared_ptr<EditorHostViewModel> model)
{
    // The reference stays valid across suspensions because the coroutine's own `model` parameter
    // keeps the model alive.
    const auto& deps = model->dependencies;
    // This first read sits outside the try below: there is no earlier edit to fall back on, so
    // even a retryable failure ends the opening.
    Edit edit = co_await deps.edits->document(model->editId);
    while (!isCut(edit)) {
        setTitle(*model, edit.name);
        // Sent on each pass, so a changed clip count shows: an uncut edit with 4 clips publishes
        // 4, waits 3 s and is read again.
        setPhase(*model, Phase::gettingReady(static_cast<int>(edit.clipIds.size())));
        if (deps.wait)
            co_await deps.wait(3s);
        else
            co_await runtime::sleepFor(3s);
        try {
            // When the read throws, the assignment does not happen and `edit` keeps its last good
            // value for the next pass.
            edit = co_await deps.edits->document(model->editId);
        } catch (const runtime::CancellationError&) {
            // Caught ahead of the general handler, which would otherwise turn a cancellation into
            // an `APIFailure` and might keep polling.
            throw;
        } catch (...) {
            if (!APIFailure::from(std::current_exception()).isRetryable())
                throw;
        }
    }
    co_return edit;
}

// True when a kept draft may hold what only a newer version can read back.
bool draftNeedsUpdate(const EditorHostViewModel& model, const Edit& edit, const EditProject& document)
{
    if (!model.dependencies.drafts)
        return false;
    const auto draft = model.dependencies.drafts->draft(model.editId);
    // A draft based on version 3 of an edit still at version 3 passes here. With the edit at
    // version 5 and different contents, the unknown fields decide.
    if (!draft || draft->baseVersion == edit.version || draft->project == document)
        return false;
    return document.hasUnknownFields();
}

// The draft's project when the user restores it; a draft equal to the document goes
// without asking.
runtime::Task<std::optional<EditProject>> chosenDraft(std::shared_ptr<EditorHostViewModel> model, const Edit& edit,
                                                      const EditProject& document)
{
    auto& drafts = model->dependencies.drafts;
    if (!drafts)
        co_return std::nullopt;
    const auto draft = drafts->draft(model->editId);
    if (!draft)
        co_return std::nullopt;
    if (draft->project == document) {
        drafts->remove(model->editId);
        co_return std::nullopt;
    }
    // The second argument is true when the edit has moved on since the draft was made. With no
    // router there is nobody to ask, so the draft is restored rather than dropped.
    const bool restore = model->router ? co_await model->router->askRestoreDraft(draft->changedAt,
                                                                                 draft->baseVersion != edit.version)
                                       : true;
    if (restore)
        co_return draft->project;
    // Declining deletes the draft, so the next opening does not ask about it again.
    drafts->remove(model->editId);
    co_return std::nullopt;
}

runtime::Task<void> open(std::shared_ptr<EditorHostViewModel> model)
{
    const auto& deps = model->dependencies;
    setPhase(*model, Phase::loading());
    std::optional<Edit> read;
    try {
        // A missing edit service takes the same failure path as a bad answer from it.
        if (!deps.edits)
            throw APIFailure::invalidResponse();
        read = co_await untilCut(model);
    } catch (const runtime::CancellationError&) {
        co_return;
    } catch (...) {
        const auto error = std::current_exception();
        const APIFailure failure = APIFailure::from(error);
        auto state = model->state.value();
        state.canRetry = failure.isRetryable();
        // Sent before the failed phase, so an observer reacting to that phase already finds the
        // right `canRetry`.
        model->state.send(state);
        // A document that cannot be read comes back the same each time it is read.
        setPhase(*model, Phase::failed(failure.isUnreadable() ? editUnreadableText()
                                       : deps.describe        ? deps.describe(error)
                                                              : QString()));
        co_return;
    }
    const Edit edit = std::move(*read);
    if (edit.state == EditState::failed) {
        setPhase(*model, Phase::failed(deps.failureWords ? deps.failureWords(edit) : editCannotOpenText()));
        co_return;
    }
    // Polling returns only ready or failed edits, so what this catches in practice is a ready edit
    // without a document.
    if (edit.state != EditState::ready || !edit.document) {
        setPhase(*model, Phase::failed(editCannotOpenText()));
        co_return;
    }
    setTitle(*model, edit.name);
    // Points into `edit`, which lives in this coroutine's frame, so it stays valid through the
    // awaits below.
    const auto* document = std::get_if<EditProject>(&edit.document->value);
    if (!document || draftNeedsUpdate(*model, edit, *document)) {
        setPhase(*model, Phase::needsUpdate(YDExports::NewerEditWords::savedWithNewerVersion(deps.appName)));
        co_return;
    }

    model->version = edit.version;
    model->openedEdit = edit;
    const std::optional<EditProject> draft = co_await chosenDraft(model, edit, *document);
    runtime::checkCancellation();
    EditProject project = draft ? *draft : *document;
    // Project sources come first, then the edit's clips. Project sources A, B with clips A, C give
    // A, B, A, C, and the catalog answers once per distinct id: A, B, C.
    std::vector<QUuid> ids = YDVideoEditModel::sourceIDs(project);
    for (const QString& clipId : edit.clipIds)
        if (const QUuid id = QUuid::fromString(clipId); !id.isNull())
            ids.push_back(id);

    EditorHostViewModel::Setup setup;
    if (deps.sources)
        setup.sources = co_await deps.sources->sources(ids, project);
    // Folds each source's words into the project before publishing, whether it came from the
    // document or the draft.
    for (const auto& source : setup.sources)
        project = YDVideoEditModel::addingTranscript(project, source.words, source.id);
    if (deps.looks) {
        auto looks = co_await deps.looks->looks();
        setup.looks = std::move(looks.looks);
        setup.groupName = std::move(looks.groupName);
    }
    runtime::checkCancellation();
    // Set only when a draft was restored, so the setup carries the service's document beside the
    // differing project.
    if (draft)
        setup.savedProject = *document;
    if (deps.fonts)
        setup.fonts = deps.fonts->fonts();
    setup.project = std::move(project);
    setup.referenceParts = edit.referenceParts;
    setup.referenceOverlays = edit.referenceOverlays;
    setPhase(*model, Phase::ready(std::move(setup)));
    if (deps.cutSummary)
        if (const auto summary = deps.cutSummary(edit))
            model->notices.send(EditorNotice{.words = *summary, .tone = EditorNoticeTone::info});
}

} // namespace

QString editCannotOpenText()
{
    return QCoreApplication::translate("EditorHost", "This edit can't be opened right now.");
}

QString editUnreadableText() { return QCoreApplication::translate("EditorHost", "This version can't be opened."); }

std::function<runtime::TaskHandle<void>()> editorHostOpening(const std::shared_ptr<EditorHostViewModel>& model)
{
    // The model keeps this closure as its own load hook, so a strong capture would form a cycle
    // and the model would never be freed.
    return [weak = std::weak_ptr<EditorHostViewModel>(model)] {
        return runtime::spawnOnMain([weak]() -> runtime::Task<void> {
            // Gone before the task started: nothing to open.
            auto held = weak.lock();
            if (!held)
                co_return;
            co_await open(std::move(held));
        });
    };
}

} // namespace YDAutoEdits
