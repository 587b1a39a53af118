/*
 * Derives the video page's state from the library and the upload queue, and carries out the page's
 * actions. `create` makes the model with a first snapshot; `start` must follow to receive changes,
 * each of which goes through `apply` and `makeState`. `newVersion` gathers takes in a task and
 * `finishGathering` decides where to go next. Navigation is left to the router, and failure texts
 * go out through `noticeSubject_`.
 */
#include "Pellora/versions/VideoViewModel.h"

#include "Pellora/common/library-seam/SharedValues.h"
#include "Pellora/services/ListTexts.h"
#include "platform/runtime/Task.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace Pellora {

using DAVuvuvoziz::UploadJob;
using DAVuvuvoziz::UploadPhase;

namespace {

QString pageText(const char* text) { return QCoreApplication::translate("VideoViewModel", text); }

// The pointer leads into `library.projects`, so it is valid just as long as that state is alive
// and unchanged.
const VideoViewModel::Project* pageVideo(const LibraryState& library, const QString& id)
{
    for (const auto& video : library.projects)
        if (video.id == id)
            return &video;
    return nullptr;
}

} // namespace

// `start`, `newVersion` and `failureSender` call `weak_from_this`, which needs the model to be
// owned by a shared pointer.
std::shared_ptr<VideoViewModel> VideoViewModel::create(QString projectId, Dependencies dependencies)
{
    return std::shared_ptr<VideoViewModel>(new VideoViewModel(std::move(projectId), std::move(dependencies)));
}

VideoViewModel::VideoViewModel(QString projectId, Dependencies dependencies)
    : projectId(std::move(projectId)),
      dependencies_(std::move(dependencies)),
      takes_(std::make_shared<TakesGathering>(dependencies_.clips, dependencies_.uploads))
{
    // The dialogs go through the router, which the model keeps; the router keeps the page
    // weakly, so nothing here keeps a page alive.
    std::weak_ptr<VideoRouting> router = dependencies_.router;
    changes_ = VideoChanges{
        .library = dependencies_.library,
        .askName =
            [router](QString title, QString text, std::function<void(QString)> submit) {
                if (auto live = router.lock())
                    live->askName(std::move(title), std::move(text), std::move(submit));
            },
        .confirm =
            [router](QString title, QString message, QString action, std::function<void()> run) {
                if (auto live = router.lock())
                    live->confirm(std::move(title), std::move(message), std::move(action), std::move(run));
            },
    };
    const LibraryState library = dependencies_.library->state();
    // `this->` matters: the parameter of the same name has been moved from by now.
    hasSeenVideo_ = pageVideo(library, this->projectId) != nullptr;
    state_.send(makeState(this->projectId, library, dependencies_.uploads->state().jobs, false));
}

// Kept apart from the constructor because `weak_from_this` yields an empty pointer until a shared
// pointer owns the model. The sink holds the model weakly, so the subscription doesn't keep it
// alive.
void VideoViewModel::start()
{
    std::weak_ptr<VideoViewModel> weak = weak_from_this();
    // Shared copies: the combining step and the hop to main hold the library's own state,
    // not a copy of every video at each upload progress step.
    subscription_ = dependencies_.library->sharedStatePublisher()
                        .combineLatest(sharedValues(dependencies_.uploads->statePublisher()))
                        .receiveOnMain()
                        .sink([weak](const auto& both) {
                            if (auto self = weak.lock())
                                self->apply(*std::get<0>(both), *std::get<1>(both));
                        });
}

void VideoViewModel::apply(const LibraryState& library, const DAVuvuvoziz::UploadQueueState& queue)
{
    if (pageVideo(library, projectId)) {
        hasSeenVideo_ = true;
        // The gathering flag comes from neither source, so it is carried over; otherwise an
        // upload's progress step would clear it in the middle of a gathering.
        state_.send(makeState(projectId, library, queue.jobs, state().isGathering));
    } else if (hasSeenVideo_) {
        // Reset before leaving, so further updates without the video don't call `leave` again.
        hasSeenVideo_ = false;
        dependencies_.router->leave();
    }
}

// `TakesGathering::takeIds` uses this same test, so the uploads counted on the page and those
// offered for an auto edit follow one rule.
bool VideoViewModel::isOpenUpload(const UploadJob& job, const QString& projectId)
{
    if (job.groupId != projectId)
        return false;
    switch (job.phase.kind) {
    case UploadPhase::Kind::uploading:
    case UploadPhase::Kind::queued:
    case UploadPhase::Kind::finishing:
        return true;
    case UploadPhase::Kind::failed:
    case UploadPhase::Kind::done:
        return false;
    }
    return false;
}

VideoViewModel::State VideoViewModel::makeState(const QString& projectId, const LibraryState& library,
                                                const std::vector<UploadJob>& jobs, bool isGathering)
{
    qint64 open = 0;
    for (const auto& job : jobs)
        if (isOpenUpload(job, projectId))
            ++open;
    State state;
    const Project* video = pageVideo(library, projectId);
    // A video absent from the library counts as zero clips, yet its open uploads still make
    // `hasFootage` true.
    const qint64 clips = video ? video->clipCount : 0;
    if (video) {
        state.name = video->name;
        state.scriptLine = firstScriptLine(video->script);
    }
    state.footage = footageText(clips, open);
    state.hasFootage = clips > 0 || open > 0;
    state.takes = clips;
    state.uploadingTakes = open;
    state.isGathering = isGathering;
    return state;
}

// No clips and 2 uploads give "2 uploading"; with clips as well, the clip count comes first, then
// the dot and "2 uploading".
QString VideoViewModel::footageText(qint64 clips, qint64 uploading)
{
    const QString uploadingText = pageText("%1 uploading").arg(uploading);
    if (clips <= 0)
        return uploading <= 0 ? pageText("No clips yet") : uploadingText;
    if (uploading <= 0)
        return clipCountText(clips);
    // Both texts go into a single `arg` call, so a percent sign inside the first can't be taken
    // for a placeholder by the second.
    return pageText("%1 · %2").arg(clipCountText(clips), uploadingText);
}

// Finds the first line with more than spaces and tabs and returns it trimmed: a blank line
// followed by "  Hello " gives "Hello". A script of blank lines gives none, like a missing script.
std::optional<QString> VideoViewModel::firstScriptLine(const std::optional<QString>& script)
{
    if (!script)
        return std::nullopt;
    // Line feed, vertical tab, form feed, carriage return, next line, line and paragraph
    // separators.
    static const QRegularExpression breaks(QStringLiteral("[\\x{000A}\\x{000B}\\x{000C}\\x{000D}\\x{0085}\\x{2028}\\x{2029}]"));
    for (const QString& piece : script->split(breaks, Qt::SkipEmptyParts)) {
        qsizetype first = 0, last = piece.size();
        while (first < last && (piece[first] == u' ' || piece[first] == u'\t'))
            ++first;
        while (last > first && (piece[last - 1] == u' ' || piece[last - 1] == u'\t'))
            --last;
        if (first < last)
            return piece.mid(first, last - first);
    }
    return std::nullopt;
}

// Returns a copy because `found` points into the local `library`, which ends with this call.
std::optional<VideoViewModel::Project> VideoViewModel::video() const
{
    const LibraryState library = dependencies_.library->state();
    if (const auto* found = pageVideo(library, projectId))
        return *found;
    return std::nullopt;
}

// The sender may be called long after the action began; if the model is gone by then, the text is
// dropped.
std::function<void(QString)> VideoViewModel::failureSender()
{
    std::weak_ptr<VideoViewModel> weak = weak_from_this();
    return [weak](QString text) {
        if (auto self = weak.lock())
            self->noticeSubject_.send(std::move(text));
    };
}

// With footage this starts a gathering, without it the user is sent to add some. Nothing happens
// when the video is gone or a gathering is under way.
void VideoViewModel::newVersion()
{
    const auto current = video();
    if (!current)
        return;
    State now = state();
    if (now.isGathering)
        return;
    if (!now.hasFootage) {
        dependencies_.router->addFootage(*current);
        return;
    }
    // Sent before the task is spawned, so a second call finds the flag set and returns.
    now.isGathering = true;
    state_.send(now);
    std::weak_ptr<VideoViewModel> weak = weak_from_this();
    // The task owns `takes` and the id, so it can run to its end without the model; the result is
    // then discarded.
    runtime::spawnOnMain([weak, takes = takes_, id = projectId]() -> runtime::Task<void> {
        const auto gathered = co_await takes->gather(id);
        if (auto self = weak.lock())
            self->finishGathering(gathered);
    });
}

void VideoViewModel::addFootage()
{
    if (const auto current = video())
        dependencies_.router->addFootage(*current);
}

void VideoViewModel::finishGathering(const TakesGathering::Gathered& gathered)
{
    // Reads the state afresh, since `apply` may have replaced it while the takes were being
    // gathered.
    State now = state();
    now.isGathering = false;
    state_.send(now);
    // Ids win over a failure: 3 open uploads with failed pages still open the auto edit, and the
    // failure text isn't shown. With neither ids nor a failure, the way leads to adding footage,
    // if the video still exists.
    if (!gathered.ids.empty())
        dependencies_.router->autoEdit(gathered.ids, projectId);
    else if (gathered.failure)
        noticeSubject_.send(*gathered.failure);
    else if (const auto current = video())
        dependencies_.router->addFootage(*current);
}

// The video is looked up at the call, so the change starts from its current values and is skipped
// once the video is gone.
void VideoViewModel::rename()
{
    if (const auto current = video())
        changes_.rename(*current, failureSender());
}

void VideoViewModel::deleteVideo()
{
    if (const auto current = video())
        changes_.deleteVideo(*current, failureSender());
}

void VideoViewModel::openTakes() { dependencies_.router->openTakes(projectId); }

} // namespace Pellora
