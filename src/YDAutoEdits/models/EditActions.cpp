/*
 * Carries out what a user asks of edits in the list, through the router, the edits store and the
 * export center. Opening and the waiting note answer at once, while a recut and the last part of a
 * save run as tasks spawned on the main thread. Those tasks copy what they use out of the struct
 * and the edits passed in, so neither has to outlive the call. A save goes in steps: keep the
 * finished edits, gather their clips, show the export screen, prepare the destination, then queue
 * the jobs.
 */
#include "YDAutoEdits/models/EditActions.h"

#include "YDAutoEdits/models/EditProjectLoader.h"
#include "platform/runtime/Task.h"

#include <QSet>

namespace YDAutoEdits {

void EditActions::open(const Edit& edit, std::function<void()> retry) const
{
    switch (edit.state) {
    case EditState::ready:
        router->openEditor(edit.id);
        return;
    case EditState::failed:
        // Without `failureWords` the screen gets an empty text, since calling an empty
        // std::function would throw.
        router->showFailure(failureWords ? failureWords(edit) : QString(), canCutAgain(edit), std::move(retry));
        return;
    // Any state but ready and failed ends here, and `retry` is dropped unused.
    default:
        router->notice(QStringLiteral("Still cutting. It opens once it's ready."), EditorNoticeTone::info);
        return;
    }
}

bool EditActions::canCutAgain(const Edit& edit) const
{
    // An unset `failedForWantOfSound` is tested before the call, so canRetry alone then decides.
    return canRetry(edit) && !(failedForWantOfSound && failedForWantOfSound(edit));
}

void EditActions::waitingNote(EditsRouting& router, bool waitsForClips)
{
    router.notice(waitsForClips ? QStringLiteral("It starts cutting by itself once its clips are in.")
                                : QStringLiteral("It starts by itself once you\u2019re back online."),
                  EditorNoticeTone::info);
}

void EditActions::recut(const Edit& edit) const
{
    // A copy, so the edit in the list keeps its own options; all but the automatic switch go to
    // the store as they were.
    EditOptions options = edit.options;
    options._auto = true;
    runtime::spawnOnMain([edits = edits, router = router, id = edit.id, name = edit.name, options,
                          referenceId = edit.referenceId, parts = edit.referenceParts]() -> runtime::Task<void> {
        // A false answer shows nothing from here.
        if (co_await edits->redo(id, options, referenceId, parts))
            router->notice(QStringLiteral("Cutting \u201C") + name + QStringLiteral("\u201D again."),
                           EditorNoticeTone::info);
    });
}

void EditActions::save(const std::vector<Edit>& chosen, std::function<void()> then) const
{
    std::vector<Edit> ready;
    for (const Edit& edit : chosen)
        if (edit.state == EditState::ready)
            ready.push_back(edit);
    // Returning here also means no export screen and no call of `then`.
    if (ready.empty()) {
        router->notice(QStringLiteral("Only finished edits can be saved."), EditorNoticeTone::info);
        return;
    }

    std::vector<QString> ids;
    std::vector<QString> clipIds;
    // The set only spots repeats; the vector keeps the order of first appearance. Two edits
    // without a readable project that use clips A, B and B, C give A, B, C.
    QSet<QString> seen;
    const auto addClip = [&](const QString& id) {
        if (!seen.contains(id)) {
            seen.insert(id);
            clipIds.push_back(id);
        }
    };
    for (const Edit& edit : ready) {
        ids.push_back(edit.id);
        // Null both when there is no document and when a newer application wrote it; the edit's
        // own clip list then stands in for the project's sources.
        const auto* project = edit.document ? std::get_if<YDVideoEditModel::EditProject>(&edit.document->value) : nullptr;
        if (!project) {
            for (const QString& clip : edit.clipIds)
                addClip(clip);
            continue;
        }
        QStringList sources = sourceIdStrings(*project).values();
        sources.sort(); // a set has no order of its own; keep the list stable
        for (const QString& source : sources)
            addClip(source);
    }

    // The router keeps the callback while its screen is up: holding the router weakly
    // here keeps the two from owning each other.
    router->showExport(std::move(ids), std::move(clipIds),
                       [exports = exports, destination = destination, weakRouter = std::weak_ptr(router),
                        appName = appName, ready, then = std::move(then)](ExportSettingsChoice choice) {
                           runtime::spawnOnMain([exports, destination, weakRouter, appName, ready, then,
                                                 settings = choice.settings]() -> runtime::Task<void> {
                               // Asked before any job is queued, so a refusal leaves nothing half
                               // started and `then` does not run.
                               const bool allowed = co_await destination->prepare();
                               // Locked only after the wait, so the task does not keep the router
                               // alive while the destination prepares.
                               const auto router = weakRouter.lock();
                               if (!router)
                                   co_return; // the edits list is gone
                               if (!allowed) {
                                   router->notice(destination->refusalText(appName), EditorNoticeTone::problem);
                                   co_return;
                               }
                               for (const Edit& edit : ready)
                                   exports->exportEdit(edit.id, edit.name, std::nullopt, settings);
                               if (then)
                                   then();
                               const QString place = destination->placeName();
                               // At least one edit is ready here, as the empty case returned
                               // earlier: 1 names no count, 3 reads "Saving 3 edits to".
                               router->notice(ready.size() == 1
                                                  ? QStringLiteral("Saving to ") + place +
                                                        QStringLiteral(" in the background.")
                                                  : QStringLiteral("Saving ") + QString::number(ready.size()) +
                                                        QStringLiteral(" edits to ") + place +
                                                        QStringLiteral(", one after another."),
                                              EditorNoticeTone::success);
                           });
                       });
}

} // namespace YDAutoEdits
