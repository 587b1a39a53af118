/*
 * Runs what surrounds the editor: the load and its retry, closing and moving on to a queued edit,
 * renaming, and following one export job. State changes copy the current value, alter it and send
 * it whole. Closing is final: once closed_ is set, start no longer loads and retry returns at
 * once. Export job lists pass through a follower into handleExport, which publishes the progress
 * and decides whether following goes on. Callbacks reach the model through weak pointers, so a
 * shared_ptr has to own it.
 */
#include "YDAutoEdits/host/EditorHostViewModel.h"

#include "YDAutoEdits/EditNames.h"
#include "YDAutoEdits/host/ReplaceClipFlow.h"
#include "YDAutoEdits/host/WordsFollower.h"
#include "YDVideoEditor/screen/VideoEditorViewController.h"

#include <QCoreApplication>

namespace YDAutoEdits {

namespace {

QString hostText(const char* text)
{
    return QCoreApplication::translate("EditorHost", text);
}

} // namespace

// Empty when the edit has no reference overlays. With unmatched overlays for images A and B and a
// project that holds only B, the result is B alone, with its overlay's line.
std::vector<YDVideoEditor::UnmatchedImage> EditorHostViewModel::Setup::unmatchedImages() const
{
    std::vector<YDVideoEditor::UnmatchedImage> images;
    if (!referenceOverlays)
        return images;
    QSet<QUuid> inProject;
    for (const auto& image : project.images)
        inProject.insert(image.id);
    for (const auto& overlay : *referenceOverlays)
        if (const auto* unmatched = std::get_if<PelloraCore::ReferenceOverlay::Unmatched>(&overlay.outcome))
            // An image the user deleted since has nothing left to replace.
            if (inProject.contains(unmatched->image))
                images.push_back({.id = unmatched->image, .line = overlay.line});
    return images;
}

EditorHostViewModel::EditorHostViewModel(QString editId, Dependencies dependencies,
                                         std::shared_ptr<EditorHostRouting> router)
    : editId(std::move(editId)), dependencies(std::move(dependencies)), router(std::move(router))
{
}

EditorHostViewModel::~EditorHostViewModel() = default;

// The delegate cannot be set in the constructor, because weak_from_this yields nothing until a
// shared_ptr owns the model.
void EditorHostViewModel::start()
{
    // The model answers its editor itself unless a test put another delegate in.
    if (delegate.expired())
        delegate = weak_from_this();
    if (load && !closed_)
        loading_ = load();
}

void EditorHostViewModel::close()
{
    if (closed_)
        return;
    // Set before the calls below, so a flow or router that calls back into close returns at the
    // check above.
    closed_ = true;
    if (loading_)
        loading_->cancel();
    loading_.reset();
    wordsFollower().stopAll();
    if (auto flow = std::exchange(replacing_, nullptr)) {
        flow->deliver(std::nullopt);
        flow->closeCamera();
    }
    if (router)
        router->closeEditor();
    // Runs after closeEditor, and the exchange empties pending_ so the id is handed on once.
    if (pending_ && router)
        router->openNext(*std::exchange(pending_, std::nullopt));
}

void EditorHostViewModel::retry()
{
    State current = state.value();
    if (closed_ || current.phase.kind != Phase::Kind::failed || !current.canRetry)
        return;
    // Two states go out: first failed with the retry switched off, then loading. The title
    // survives both because the state is copied.
    current.canRetry = false;
    state.send(current);
    current.phase = Phase::loading();
    state.send(current);
    if (loading_)
        loading_->cancel();
    loading_.reset();
    start();
}

void EditorHostViewModel::update()
{
    if (dependencies.update)
        dependencies.update();
}

void EditorHostViewModel::openEdit(QString editId, YDVideoEditor::VideoEditorViewController* editor)
{
    // Stored before closing because close reads it. Given an editor, the close is only requested
    // and the id waits; another call in the meantime replaces it.
    pending_ = std::move(editId);
    if (editor)
        editor->requestClose();
    else
        close();
}

QDateTime EditorHostViewModel::now() const
{
    return dependencies.now ? dependencies.now() : QDateTime::currentDateTimeUtc();
}

void EditorHostViewModel::sendNotice(QString words, EditorNoticeTone tone, bool offersUpdate)
{
    notices.send(EditorNotice{.words = std::move(words), .tone = tone, .offersUpdate = offersUpdate});
}

void EditorHostViewModel::setTitle(const QString& title)
{
    auto current = state.value();
    if (current.title == title)
        return;
    current.title = title;
    state.send(current);
}

void EditorHostViewModel::rename(const QString& wanted)
{
    const QString name = cleanedEditName(wanted);
    const QString old = state.value().title;
    if (name.isEmpty() || name == old)
        return;
    setTitle(name);
    if (!dependencies.edits)
        return;
    runtime::spawnOnMain([weak = weak_from_this(), edits = dependencies.edits, id = editId, name,
                          old]() -> runtime::Task<void> {
        const std::optional<Edit> renamed = co_await edits->rename(id, name);
        const auto self = weak.lock();
        if (!self)
            co_return;
        if (renamed) {
            // A save may have moved the version on while the rename ran, so taking the larger
            // keeps it from going back: knowing 7 and answered with 6, the host keeps 7.
            self->version = std::max(self->version, renamed->version);
            co_return;
        }
        // A later rename owns the title now.
        if (self->state.value().title != name)
            co_return;
        // A refused rename from "A" to "B" returns to "A" only while the title is still "B". Had
        // it become "C" meanwhile, the check above leaves "C" and sends no notice.
        self->setTitle(old);
        self->sendNotice(hostText("Couldn't rename the edit."), EditorNoticeTone::problem);
    });
}

std::optional<QUrl> EditorHostViewModel::savedExport() const
{
    if (followed_.kind == Followed::Kind::saved)
        return followed_.file;
    return std::nullopt;
}

void EditorHostViewModel::followExport(const QString& jobId, std::shared_ptr<ExportProgressFollower> follower)
{
    followed_ = Followed{.kind = Followed::Kind::running, .jobId = jobId, .file = {}};
    exportFollowing_ = {};
    if (!dependencies.exports || !follower)
        return;
    using Pair = std::pair<std::optional<YDVideoEditor::EditorExportProgress>, std::optional<QUrl>>;
    exportFollowing_ =
        dependencies.exports->jobsPublisher()
            .receiveOnMain()
            .filter([jobId, seen = std::make_shared<bool>(false)](const std::vector<YDExports::ExportJob>& jobs) {
                // Lists from before the job was queued say nothing about it.
                if (!*seen)
                    *seen = std::any_of(jobs.begin(), jobs.end(),
                                        [&](const YDExports::ExportJob& job) { return job.id == jobId; });
                // Once the job has been listed, later lists pass even without it, so its
                // disappearance reaches the follower.
                return *seen;
            })
            .map([jobId, follower](const std::vector<YDExports::ExportJob>& jobs) {
                std::optional<QUrl> file;
                for (const auto& job : jobs)
                    if (job.id == jobId) {
                        file = job.savedFile;
                        break;
                    }
                return Pair{follower->progress(jobs), file};
            })
            .removeDuplicates()
            .sink([weak = weak_from_this()](const Pair& pair) {
                if (auto self = weak.lock())
                    self->handleExport(pair.first, pair.second);
            });
}

void EditorHostViewModel::handleExport(const std::optional<YDVideoEditor::EditorExportProgress>& progress,
                                       const std::optional<QUrl>& savedFile)
{
    using Progress = YDVideoEditor::EditorExportProgress;
    if (!progress) {
        // No progress is reported as a failure with the cancelled text. Following is cleared
        // before the send, so a subscriber that asks followsExport then gets false.
        exportFollowing_ = {};
        followed_ = {};
        exportProgress.send(Progress{Progress::Failed{hostText("It was cancelled.")}});
        return;
    }
    exportProgress.send(*progress);
    if (std::holds_alternative<Progress::Exporting>(progress->state))
        return;
    // Any state other than exporting ends the following, so later job lists send nothing more. An
    // export that ended without a saved file leaves savedExport empty.
    exportFollowing_ = {};
    if (std::holds_alternative<Progress::Exported>(progress->state) && savedFile)
        followed_ = Followed{.kind = Followed::Kind::saved, .jobId = {}, .file = *savedFile};
    else
        followed_ = {};
}

} // namespace YDAutoEdits
