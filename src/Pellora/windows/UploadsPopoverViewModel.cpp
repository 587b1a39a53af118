/*
 * Turns the upload jobs and the library into the state that the popover draws. start sends a first
 * state and subscribes to both sources; each change leads to refresh, which has makeState build
 * the whole state anew. makeState groups the jobs by video, drops the groups that are done and
 * gives the others their texts and rows. The shape strings let the screen tell new texts or
 * progress from a change that needs new rows. Button presses come back through tryAgain and stop,
 * the latter by way of the router.
 */
#include "Pellora/windows/UploadsPopoverViewModel.h"

#include "DAVuvuvoziz/uploads/ByteSize.h"
#include "Pellora/windows/UploadsSummary.h"

#include <QCoreApplication>
#include <QHash>

#include <algorithm>

namespace Pellora {

using DAVuvuvoziz::UploadJob;
using DAVuvuvoziz::UploadPhase;

namespace {

QString popoverText(const char* text) { return QCoreApplication::translate("UploadsPopoverViewModel", text); }

// The names become part of the shape strings. Two actions must not share one, or a change between
// them would go unnoticed and the row would not be rebuilt.
const char* actionName(UploadsPopoverViewModel::Take::Action action)
{
    using Action = UploadsPopoverViewModel::Take::Action;
    switch (action) {
    case Action::tryAgain:
        return "tryAgain";
    case Action::stop:
        return "stop";
    case Action::uploaded:
        return "uploaded";
    case Action::nothing:
        break;
    }
    return "nothing";
}

using Take = UploadsPopoverViewModel::Take;

// The texts of one refresh, looked up once: a refresh runs on every upload progress.
struct Words {
    QString of = popoverText(" of ");
    QString gettingReady = popoverText("Getting the video ready…");
    QString finishing = popoverText("Finishing…");
    QString uploaded = popoverText("Uploaded");
    QString library = popoverText("Library");
    QString oneTake = popoverText("1 take");
    QString takes = popoverText("%1 takes");
    QString in = popoverText(" · in ");
    QString doneOf = popoverText("%1 of %2");
};

Take takeOf(const UploadJob& job, const DAVuvuvoziz::UploadCenterProtocol* uploads, const Words& words)
{
    // Each asks the upload center by id: asked only in the phases that show the answer.
    const auto statusLine = [&] { return uploads ? uploads->statusText(job.id) : std::nullopt; };
    Take take;
    take.id = job.id;
    take.hasPoster = job.hasPoster;
    take.name = UploadsPopoverViewModel::displayName(job.name);
    switch (job.phase.kind) {
    case UploadPhase::Kind::uploading:
        // The job's own problem comes first, then the upload center's line, and the plain count of
        // bytes sent only when neither has a text.
        if (job.problem)
            take.status = *job.problem;
        else if (auto line = statusLine())
            take.status = std::move(*line);
        else
            take.status = DAVuvuvoziz::ByteSize::text(job.phase.sent) + words.of + DAVuvuvoziz::ByteSize::text(job.size);
        // A size of 0 gives 0 instead of a division by zero, and the result is capped: 30 of 120
        // bytes make 0.25, while 130 of 120 stay at 1.
        take.progress = job.size < 1 ? 0.0 : std::min(double(job.phase.sent) / double(job.size), 1.0);
        take.action = Take::Action::stop;
        break;
    case UploadPhase::Kind::queued:
        take.status = job.problem ? *job.problem : statusLine().value_or(words.gettingReady);
        // Until the job reports how far its preparation is, the progress stands at 0.
        take.progress = job.preparing.value_or(0.0);
        take.action = Take::Action::stop;
        break;
    case UploadPhase::Kind::finishing:
        take.status = words.finishing;
        take.progress = 1.0;
        take.action = Take::Action::nothing;
        break;
    case UploadPhase::Kind::done:
        take.status = words.uploaded;
        take.action = Take::Action::uploaded;
        break;
    case UploadPhase::Kind::failed:
        take.status = job.phase.message;
        take.tone = Take::Tone::problem;
        // Another try is offered only when the upload center allows it; otherwise, or without a
        // center, the failed take can still be stopped.
        take.action = uploads && uploads->canRetry(job.id) ? Take::Action::tryAgain : Take::Action::stop;
        break;
    }
    return take;
}

// The jobs of one video, or those without a video when id is empty. The pointers lead into the
// list passed to makeState, so a group must not outlive that call. latest is the highest index
// among its jobs.
struct Group {
    std::optional<QString> id;
    std::vector<const UploadJob*> jobs;
    std::size_t latest = 0;
};

} // namespace

UploadsPopoverViewModel::UploadsPopoverViewModel(Dependencies dependencies) : dependencies_(std::move(dependencies))
{
}

QString UploadsPopoverViewModel::moreWaitingText(qint64 count)
{
    return popoverText("%1 more waiting").arg(count);
}

QString UploadsPopoverViewModel::displayName(const QString& fileName)
{
    // The last path component's extension goes, unless the dot starts the component.
    const qsizetype slash = fileName.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    // For “clips/talk.mp4” the slash is at 5 and the dot at 10, which gives “clips/talk”. For
    // “clips/.talk” the dot is at 6, right after the slash, and the name stays whole. Without a
    // slash the limit is 0, which also covers a leading dot and a name with no dot, where the
    // search gives -1.
    if (dot <= slash + 1)
        return fileName;
    const QString name = fileName.left(dot);
    return name.isEmpty() ? fileName : name;
}

namespace {

void appendShape(QString& out, const UploadsPopoverViewModel::Row& row)
{
    if (std::holds_alternative<UploadsPopoverViewModel::MoreWaiting>(row)) {
        // The count is left out on purpose of the shape, so 3 waiting takes becoming 2 only
        // changes a text.
        out += QLatin1String("more");
        return;
    }
    const Take& take = std::get<Take>(row);
    // A take “a1” that can be stopped and has progress gives “a1 stop true”.
    out += take.id;
    out += QLatin1Char(' ');
    out += QLatin1String(actionName(take.action));
    out += take.progress ? QLatin1String(" true") : QLatin1String(" false");
}

} // namespace

QString UploadsPopoverViewModel::shape(const Row& row)
{
    QString out;
    appendShape(out, row);
    return out;
}

QString UploadsPopoverViewModel::Video::shape() const
{
    // Written into one string: the shapes are compared on every upload progress.
    QString out = id.value_or(QString());
    // Adds up the room needed so the string is allocated once. Each row takes a bar, then 4
    // characters for “more” or the id and at most 15 more, as in “ tryAgain false”. A longer
    // action name would only cost another allocation.
    qsizetype size = out.size();
    for (const auto& row : rows)
        size += 1 + (std::holds_alternative<Take>(row) ? std::get<Take>(row).id.size() + 15 : 4);
    out.reserve(size);
    for (const auto& row : rows) {
        out += QLatin1Char('|');
        appendShape(out, row);
    }
    return out;
}

std::vector<QString> UploadsPopoverViewModel::State::shapes() const
{
    std::vector<QString> out;
    out.reserve(videos.size());
    for (const auto& video : videos)
        out.push_back(video.shape());
    return out;
}

UploadsPopoverViewModel::State UploadsPopoverViewModel::makeState(const std::vector<UploadJob>& jobs,
                                                                  const LibraryState& library,
                                                                  const DAVuvuvoziz::UploadCenterProtocol* uploads)
{
    State state;
    const auto summary = UploadsSummary::make(jobs);
    // Without a summary the state has no header and no videos, which is also what lets an open
    // popover close.
    if (!summary)
        return state;
    state.header = UploadsLine::choose(*summary).headline();

    std::vector<Group> groups;
    QHash<QString, std::size_t> byId;
    byId.reserve(qsizetype(jobs.size()));
    // The one group for jobs that name no video, made when the first of them turns up. Groups are
    // remembered by index, since pointers would break when the vector grows.
    std::optional<std::size_t> loose;
    for (std::size_t index = 0; index < jobs.size(); ++index) {
        const UploadJob& job = jobs[index];
        std::size_t at = 0;
        if (job.groupId) {
            const auto found = byId.constFind(*job.groupId);
            if (found == byId.constEnd()) {
                at = groups.size();
                byId.insert(*job.groupId, at);
                groups.push_back({job.groupId, {}, 0});
            } else {
                at = *found;
            }
        } else {
            if (!loose) {
                loose = groups.size();
                groups.push_back({std::nullopt, {}, 0});
            }
            at = *loose;
        }
        groups[at].jobs.push_back(&job);
        // The jobs are visited in order, so the last one written is the highest.
        groups[at].latest = index;
    }
    // A video leaves only when all its jobs are done; until then the done ones still count in its
    // texts. Erasing shifts the indexes held in byId and loose, so it has to wait until the
    // grouping is over.
    std::erase_if(groups, [](const Group& group) {
        return std::all_of(group.jobs.begin(), group.jobs.end(),
                           [](const UploadJob* job) { return job->phase.kind == UploadPhase::Kind::done; });
    });
    // Jobs for videos A, B and A again give latest 2 and 1, so A comes first. No two groups share
    // a latest, so the order is fixed even though std::sort is not stable.
    std::sort(groups.begin(), groups.end(), [](const Group& a, const Group& b) { return a.latest > b.latest; });

    const Words words;
    // First match by id, as the library's own lookups answer.
    QHash<QString, const LibraryClientProtocol::Project*> projects;
    projects.reserve(qsizetype(library.projects.size()));
    for (const auto& project : library.projects)
        if (!projects.contains(project.id))
            projects.insert(project.id, &project);
    QHash<QString, const VideoFolder*> folders;
    for (const auto& folder : library.folders)
        if (!folders.contains(folder.id))
            folders.insert(folder.id, &folder);

    for (const Group& group : groups) {
        Video video;
        video.id = group.id;
        // A lookup that finds nothing gives null, so a video the library does not know takes the
        // library's name and shows no folder.
        const LibraryClientProtocol::Project* project = group.id ? projects.value(*group.id) : nullptr;
        const VideoFolder* folder = project && project->folderId ? folders.value(*project->folderId) : nullptr;
        video.name = project ? project->name : words.library;

        // Sorted into lists because the rows follow a fixed order, not the queue's: failed,
        // active, the last done take, then the count of waiting ones.
        std::vector<const UploadJob*> failed, active, waiting;
        const UploadJob* lastDone = nullptr;
        qint64 doneCount = 0;
        for (const UploadJob* job : group.jobs) {
            switch (classify(*job)) {
            case UploadClass::failed:
                failed.push_back(job);
                break;
            case UploadClass::active:
                active.push_back(job);
                break;
            case UploadClass::waiting:
                waiting.push_back(job);
                break;
            case UploadClass::done:
                // Each done job replaces the one before, so only the last gets a row while
                // doneCount counts them all.
                lastDone = job;
                ++doneCount;
                break;
            }
        }
        video.rows.reserve(failed.size() + active.size() + 2);
        for (const auto* list : {&failed, &active})
            for (const UploadJob* job : *list)
                video.rows.emplace_back(takeOf(*job, uploads, words));
        if (lastDone)
            video.rows.emplace_back(takeOf(*lastDone, uploads, words));
        if (!waiting.empty())
            video.rows.emplace_back(MoreWaiting{qint64(waiting.size())});

        // The total covers jobs without a row too: 1 failed, 1 active, 2 done and 3 waiting make
        // four rows, “7 takes” and “2 of 7”.
        const qint64 total = qint64(group.jobs.size());
        video.detail = total == 1 ? words.oneTake : words.takes.arg(total);
        if (folder)
            video.detail += words.in + folder->name;
        video.done = words.doneOf.arg(QString::number(doneCount), QString::number(total));
        state.videos.push_back(std::move(video));
    }
    return state;
}

void UploadsPopoverViewModel::start()
{
    refresh();
    // This is empty until a shared_ptr owns the model, and the callbacks would then do nothing, so
    // start cannot run from the constructor. The callbacks hold the model weakly because it owns
    // the subscriptions, and a strong hold would keep it alive through them. A second call would
    // subscribe twice.
    std::weak_ptr<UploadsPopoverViewModel> weak = weak_from_this();
    subscriptions_.push_back(dependencies_.uploads->statePublisher().receiveOnMain().sink(
        [weak](const DAVuvuvoziz::UploadQueueState&) {
            if (const auto self = weak.lock())
                self->refresh();
        }));
    // The library's changes only prompt a refresh: no copy of it, and one for a burst.
    subscriptions_.push_back(dependencies_.library->sharedStatePublisher().receiveLatestOnMain().sink(
        [weak](const std::shared_ptr<const LibraryState>&) {
            if (const auto self = weak.lock())
                self->refresh();
        }));
}

// Reads both sources as they are now and ignores what a callback was handed, so a late delivery
// does not bring back an older state.
void UploadsPopoverViewModel::refresh()
{
    state_.send(makeState(dependencies_.uploads->state().jobs, dependencies_.library->state(),
                          dependencies_.uploads.get()));
}

void UploadsPopoverViewModel::tryAgain(const QString& takeId)
{
    dependencies_.uploads->retry(takeId);
}

void UploadsPopoverViewModel::stop(const QString& takeId)
{
    const auto jobs = dependencies_.uploads->state().jobs;
    const auto job = std::find_if(jobs.begin(), jobs.end(), [&](const UploadJob& each) { return each.id == takeId; });
    // The take may have left the queue since its row was drawn; then there is nothing to confirm.
    if (job == jobs.end() || !dependencies_.router)
        return;
    // The dialog can stay open for a while, so its action keeps only the take's id and a weak hold
    // on the upload center, and does nothing once the center is gone.
    dependencies_.router->confirmStop(displayName(job->name), [uploads = std::weak_ptr(dependencies_.uploads), takeId] {
        if (const auto center = uploads.lock())
            center->cancel(takeId);
    });
}

} // namespace Pellora
