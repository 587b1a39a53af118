// The editor host's answers to the editor's other requests: exports and their
// following, clips and pictures from the user's library, renaming, feedback, re-cuts,
// caption emphasis, fonts, caption looks and the originals check.
#include "YDAutoEdits/host/EditorHostViewModel.h"

#include "YDAutoEdits/models/EditProjectLoader.h"
#include "YDVideoEditor/screen/VideoEditorViewController.h"

#include <QCoreApplication>

#include <algorithm>

namespace YDAutoEdits {

namespace {

using YDVideoEditModel::EditorSource;
using YDVideoEditModel::EditProject;

// Looks the text up in the "EditorHost" context; Qt returns the text itself when there is no
// translation.
QString requestText(const char* text)
{
    return QCoreApplication::translate("EditorHost", text);
}

// Only a well-formed id reaches the catalog or the editor.
std::optional<QUuid> parsedId(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    // `QUuid::fromString` gives a null id for malformed text, so bad text and missing text end in
    // the same empty answer.
    const QUuid id = QUuid::fromString(*text);
    if (id.isNull())
        return std::nullopt;
    return id;
}

} // namespace

// MARK: Exports

void EditorHostViewModel::startExport(EditProject project, YDVideoEditModel::ExportSettings settings, bool editorFollows)
{
    // Set before the task is spawned, so a cancel arriving straight after this call already finds
    // an export in the asking state.
    if (editorFollows) {
        exportFollowing_ = {};
        followed_ = Followed{.kind = Followed::Kind::asking, .jobId = {}, .file = {}};
    }
    // The task holds the host until the export is queued or refused.
    runtime::spawnOnMain([self = shared_from_this(), project = std::move(project), settings, editorFollows] {
        return self->runExport(project, settings, editorFollows);
    });
}

// Asks the destination for permission, queues the export, then either lets the editor follow the
// job or sends a notice. The project and settings are taken by value because the coroutine
// suspends before it uses them.
runtime::Task<void> EditorHostViewModel::runExport(EditProject project, YDVideoEditModel::ExportSettings settings,
                                                   bool editorFollows)
{
    const auto& destination = dependencies.destination;
    // No destination counts as a refusal, with an empty message.
    const bool allowed = destination ? co_await destination->prepare() : false;
    if (!allowed) {
        const QString message = destination ? destination->refusalText(dependencies.appName) : QString();
        // A refusal goes to one place only: the editor's progress when it follows the export, a
        // notice otherwise.
        if (editorFollows) {
            followed_ = {};
            using Progress = YDVideoEditor::EditorExportProgress;
            exportProgress.send(Progress{Progress::Failed{message}});
        } else {
            sendNotice(message, EditorNoticeTone::problem);
        }
        co_return;
    }
    // `cancelExport` may have run while the destination was asking. Nothing is queued yet, so
    // clearing the mark and returning is the whole cancellation.
    if (editorFollows && followed_.kind == Followed::Kind::cancelled) {
        followed_ = {};
        co_return;
    }
    if (!dependencies.exports)
        co_return;
    const QString title = state.value().title;
    const QString jobId = dependencies.exports->exportEdit(editId, title, project, settings);
    if (editorFollows) {
        followExport(jobId, std::make_shared<ExportProgressFollower>(jobId, title, settings, project.aspect,
                                                                     [self = weak_from_this()] {
                                                                         // The clock holds the host weakly, so the follower
                                                                         // does not keep it alive; once the host is gone it
                                                                         // falls back to the system's UTC time.
                                                                         auto held = self.lock();
                                                                         return held ? held->now()
                                                                                     : QDateTime::currentDateTimeUtc();
                                                                     }));
        co_return;
    }
    // `destination` cannot be null here, since a missing one was refused above. A place named
    // "Videos" reads "Saving to Videos in the background."
    sendNotice(requestText("Saving to ") + destination->placeName() + requestText(" in the background. Follow it in Transfers."),
               EditorNoticeTone::success);
}

// What cancelling means depends on how far the export got: a running job is cancelled by id, while
// one still asking is only marked for `runExport` to drop.
void EditorHostViewModel::cancelExport()
{
    exportFollowing_ = {};
    switch (followed_.kind) {
    // Nothing is left to stop in these states, so a repeated cancel has no further effect.
    case Followed::Kind::none:
    case Followed::Kind::saved:
    case Followed::Kind::cancelled:
        return;
    case Followed::Kind::running: {
        // Copied first, because resetting `followed_` on the next line clears the id.
        const QString jobId = followed_.jobId;
        followed_ = {};
        if (dependencies.exports)
            dependencies.exports->cancel(jobId);
        return;
    }
    // No job id exists yet, so the mark is left for `runExport`, which checks it once the
    // destination has answered.
    case Followed::Kind::asking:
        followed_.kind = Followed::Kind::cancelled;
        return;
    }
}

void EditorHostViewModel::revealExport()
{
    // Does nothing until there is a saved file to show.
    if (const auto file = savedExport(); file && router)
        router->showSavedFile(*file);
}

// MARK: Clips and pictures

runtime::Task<std::vector<EditorSource>> EditorHostViewModel::addClips(EditProject project)
{
    // The picker can stay open for long; this keeps the host alive until it answers.
    const auto self = shared_from_this();
    if (!router)
        co_return std::vector<EditorSource>{};
    const std::vector<QString> picked =
        co_await router->pickMainTrackClips(sourceIdStrings(project), openedEdit ? openedEdit->groupId : std::nullopt);
    std::vector<QUuid> ids;
    // Malformed ids are skipped and the rest keep the picked order: A, a broken id, B becomes A,
    // B.
    for (const QString& text : picked)
        if (const auto id = parsedId(text))
            ids.push_back(*id);
    // A cancelled pick and a missing catalog both answer with an empty list, without a notice.
    if (ids.empty() || !dependencies.sources)
        co_return std::vector<EditorSource>{};
    co_return co_await dependencies.sources->sources(std::move(ids), std::nullopt);
}

// The single-clip form of `addClips`: one picked id, one source, or nothing when any step gives no
// result.
runtime::Task<std::optional<EditorSource>> EditorHostViewModel::addLayerClip(EditProject project)
{
    const auto self = shared_from_this();
    if (!router)
        co_return std::nullopt;
    const auto id = parsedId(
        co_await router->pickLayerVideo(sourceIdStrings(project), openedEdit ? openedEdit->groupId : std::nullopt));
    if (!id || !dependencies.sources)
        co_return std::nullopt;
    const auto found = co_await dependencies.sources->sources({*id}, std::nullopt);
    // Checked because `front()` on an empty vector is undefined.
    if (found.empty())
        co_return std::nullopt;
    co_return found.front();
}

runtime::Task<std::vector<EditorSource>> EditorHostViewModel::videoEditorWantsSources(
    YDVideoEditor::VideoEditorViewController& editor)
{
    // Passes the editor's project as it is now; `addClips` takes it by value, so later edits do
    // not change which sources the picker is told about.
    return addClips(editor.project());
}

runtime::Task<std::optional<EditorSource>> EditorHostViewModel::videoEditorWantsVideo(
    YDVideoEditor::VideoEditorViewController& editor)
{
    return addLayerClip(editor.project());
}

runtime::Task<std::optional<QUuid>> EditorHostViewModel::videoEditorWantsOverlay(YDVideoEditor::VideoEditorViewController&,
                                                                                 std::optional<QString> suggestion)
{
    const auto self = shared_from_this();
    if (!router)
        co_return std::nullopt;
    // An unusable id from the picker looks the same to the editor as no pick.
    co_return parsedId(co_await router->pickOverlayImage(suggestion.value_or(QString())));
}

runtime::Task<std::optional<QUuid>> EditorHostViewModel::videoEditorWantsDrawnOverlay(
    YDVideoEditor::VideoEditorViewController&, QString suggestion)
{
    const auto self = shared_from_this();
    if (!router)
        co_return std::nullopt;
    co_return parsedId(co_await router->makeOverlay(std::move(suggestion)));
}

// MARK: Naming, feedback, re-cuts, opening

void EditorHostViewModel::videoEditorDidTapTitle(YDVideoEditor::VideoEditorViewController&)
{
    if (!router)
        return;
    // The callback holds the host weakly, so a name given after the host is gone is ignored. The
    // title offered is the current one, including earlier renames.
    router->askNewName(state.value().title, [weak = weak_from_this()](QString name) {
        if (auto self = weak.lock())
            self->rename(name);
    });
}

void EditorHostViewModel::sendFeedback(QImage picture, double playheadSeconds)
{
    if (!router)
        return;
    router->showFeedback(FeedbackEdit{.editId = editId,
                                      .name = state.value().title,
                                      .version = version >= 1 ? std::optional(version) : std::nullopt,
                                      .playheadSeconds = playheadSeconds},
                         std::move(picture));
}

void EditorHostViewModel::videoEditorWantsFeedback(YDVideoEditor::VideoEditorViewController&,
                                                   YDVideoEditor::EditorFeedbackMoment moment)
{
    sendFeedback(std::move(moment.screenshot), moment.playheadSeconds);
}

// Needs something to cut from: the opened edit must have clips or a group.
void EditorHostViewModel::recut()
{
    if (!openedEdit || !router || (openedEdit->clipIds.empty() && !openedEdit->groupId))
        return;
    // Works on a copy, so `openedEdit` keeps its document and name. The copy takes the current
    // title, which may have been renamed since opening.
    Edit copy = *openedEdit;
    copy.name = state.value().title;
    copy.document.reset();
    router->startRecut(std::move(copy));
}

void EditorHostViewModel::videoEditorWantsRecut(YDVideoEditor::VideoEditorViewController&)
{
    recut();
}

void EditorHostViewModel::editorOpened()
{
    auto current = state.value();
    // Repeated reports of opening send no second state update.
    if (current.isEditorOpen)
        return;
    current.isEditorOpen = true;
    state.send(current);
}

void EditorHostViewModel::videoEditorDidOpen(YDVideoEditor::VideoEditorViewController&)
{
    editorOpened();
}

void EditorHostViewModel::videoEditorDidRequestExport(YDVideoEditor::VideoEditorViewController& editor,
                                                      const EditProject& project,
                                                      const YDVideoEditModel::ExportSettings& settings)
{
    // The editor decides where the outcome shows: in its own progress if it follows exports, in a
    // notice if not.
    startExport(project, settings, editor.followsExports());
}

void EditorHostViewModel::videoEditorWantsExportCancelled(YDVideoEditor::VideoEditorViewController&)
{
    cancelExport();
}

void EditorHostViewModel::videoEditorWantsExportShown(YDVideoEditor::VideoEditorViewController&)
{
    revealExport();
}

void EditorHostViewModel::videoEditorDidClose(YDVideoEditor::VideoEditorViewController&)
{
    close();
}

// MARK: Emphasis, fonts, looks

runtime::Task<std::optional<std::vector<YDVideoEditModel::EmphasisMark>>> EditorHostViewModel::refreshEmphasis(
    std::vector<YDVideoEditModel::EmphasisWord> words, std::function<void(bool)> working)
{
    using Marks = std::vector<YDVideoEditModel::EmphasisMark>;
    const auto self = shared_from_this();
    auto cleaned = EmphasisBatches::cleaned(std::move(words));
    // With no words left after cleaning, or no provider, the answer is an empty list of marks
    // rather than no answer.
    if (cleaned.empty() || !dependencies.emphasis)
        co_return Marks{};
    // No try is needed here: the provider's contract is to report failures in the result and never
    // throw.
    const EmphasisResult result = co_await dependencies.emphasis->emphasis(std::move(cleaned), std::move(working));
    switch (result.kind) {
    case EmphasisResult::Kind::marks:
        co_return result.marks;
    case EmphasisResult::Kind::failed: {
        // A failed result may come without its cause; a generic failure stands in so there is
        // still something to describe.
        const auto failure = result.failure.value_or(RUZadedaDUR::APIFailure::invalidResponse());
        const QString why = dependencies.describe ? dependencies.describe(std::make_exception_ptr(failure)) : QString();
        sendNotice(requestText("Couldn't refresh keywords and emoji. ") + why, EditorNoticeTone::problem);
        // Marks gathered before the failure are still returned, alongside the notice.
        if (result.marks.empty())
            co_return std::nullopt;
        co_return result.marks;
    }
    // Ends without a notice and without marks.
    case EmphasisResult::Kind::handled:
        break;
    }
    co_return std::nullopt;
}

runtime::Task<std::optional<std::vector<YDVideoEditModel::EmphasisMark>>> EditorHostViewModel::videoEditorWantsEmphasis(
    YDVideoEditor::VideoEditorViewController&, std::vector<YDVideoEditModel::EmphasisWord> words,
    std::function<void(YDVideoEditor::EmphasisProgress)> progress)
{
    // True: the service is looking now.
    auto working = [progress = std::move(progress)](bool running) {
        // The callback may be empty, and calling an empty `std::function` would throw.
        if (progress)
            progress(running ? YDVideoEditor::EmphasisProgress::finding : YDVideoEditor::EmphasisProgress::asking);
    };
    return refreshEmphasis(std::move(words), std::move(working));
}

runtime::Task<std::optional<QUuid>> EditorHostViewModel::importFont()
{
    const auto self = shared_from_this();
    if (!router || !dependencies.fonts)
        co_return std::nullopt;
    const std::optional<QUrl> file = co_await router->pickFontFile();
    // Closing the picker is not an error, so no notice is sent.
    if (!file)
        co_return std::nullopt;
    try {
        // Awaited inside the try so that a failure thrown during the import is caught here. Only
        // `EditorFontFailure` becomes a notice; other exceptions pass to the caller.
        co_return co_await dependencies.fonts->importFont(*file);
    } catch (const EditorFontFailure& failure) {
        sendNotice(failure.message, EditorNoticeTone::problem);
    }
    co_return std::nullopt;
}

runtime::Task<std::optional<QUuid>> EditorHostViewModel::videoEditorWantsFontImport(YDVideoEditor::VideoEditorViewController&)
{
    return importFont();
}

void EditorHostViewModel::saveLook(const YDVideoEditModel::CaptionLook& look, const QString& name)
{
    // The missing store is tested first, so `save` is not called on null; both cases give the same
    // notice, and success is silent.
    if (!dependencies.looks || !dependencies.looks->save(look, name))
        sendNotice(requestText("Couldn't save that look."), EditorNoticeTone::problem);
}

void EditorHostViewModel::makeDefaultLook(const YDVideoEditModel::CaptionLook& look)
{
    // Same rule as `saveLook`, with the same notice text for a failure.
    if (!dependencies.looks || !dependencies.looks->makeDefault(look))
        sendNotice(requestText("Couldn't save that look."), EditorNoticeTone::problem);
}

void EditorHostViewModel::videoEditorSaveLook(YDVideoEditor::VideoEditorViewController&,
                                              const YDVideoEditModel::CaptionLook& look, const QString& name)
{
    saveLook(look, name);
}

void EditorHostViewModel::videoEditorMakeLookDefault(YDVideoEditor::VideoEditorViewController&,
                                                     const YDVideoEditModel::CaptionLook& look)
{
    makeDefaultLook(look);
}

// MARK: Originals

runtime::Task<YDVideoEditor::EditorOriginalsAnswer> EditorHostViewModel::checkOriginals(
    QSet<QUuid> sources, YDVideoEditor::EditorOriginalsMoment moment)
{
    const auto self = shared_from_this();
    std::vector<QString> ids;
    for (const QUuid& id : sources)
        ids.push_back(id.toString(QUuid::WithoutBraces).toLower());
    // `QSet` has no fixed order; sorting gives the router the same list for the same set.
    std::sort(ids.begin(), ids.end());
    // With no router to look for originals, the answer lets the export go ahead.
    if (!router)
        co_return YDVideoEditor::EditorOriginalsAnswer::export_;
    co_return co_await router->findOriginals(std::move(ids), moment);
}

runtime::Task<YDVideoEditor::EditorOriginalsAnswer> EditorHostViewModel::videoEditorWantsOriginals(
    YDVideoEditor::VideoEditorViewController&, QSet<QUuid> sources, YDVideoEditor::EditorOriginalsMoment moment)
{
    return checkOriginals(std::move(sources), moment);
}

} // namespace YDAutoEdits
