/*
 * Folds the clip library, the read clip pages, the upload queue, the first lines, the chosen tag,
 * the selection and the editor flag into one State, and sends it whenever one of them changes.
 * Until start runs, the state holds little more than a title; start applies one state at once and
 * then subscribes. User actions don't edit the state: they change a subject or call the store, the
 * queue or the router, and what they change comes back through the same inputs. Longer work runs
 * as tasks on the main thread that hold the model weakly and report failures as notices.
 */
#include "Pellora/project/ProjectViewModel.h"

#include "Pellora/common/library-seam/SharedValues.h"
#include "PelloraCore/values/FailureTexts.h"
#include "platform/format/ShownNames.h"
#include "platform/runtime/Task.h"

#include <QCoreApplication>

namespace Pellora {

using DAVuvuvoziz::UploadJob;
using DAVuvuvoziz::UploadPhase;
using PelloraCore::ClipPages;
using PelloraCore::ClipScope;
using PelloraUI::PelloraHaptic;

namespace {

QString projectText(const char* text) { return QCoreApplication::translate("ProjectViewModel", text); }

// The error must not be null, since rethrow_exception needs a real one; the callers test for that
// first. A PlainVersionUnavailable brings its own text, and the empty catch lets other errors fall
// through to the general API wording.
QString projectFailureText(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const PlainVersionUnavailable& unavailable) {
        return unavailable.text;
    } catch (...) {
    }
    return PelloraCore::message(RUZadedaDUR::APIFailure::from(error));
}

bool isReady(const ProjectViewModel::Clip& clip)
{
    return clip.state == ProjectViewModel::Clip::StatePayload::ready;
}

// The kept original when this machine has it, else the service's play link.
runtime::Task<std::optional<QUrl>> playLink(std::shared_ptr<PelloraCore::KeptOriginalsProtocol> kept,
                                            std::shared_ptr<PelloraCore::FootageAPIProtocol> footage, QString clipId)
{
    // The parameters are taken by value because this is a coroutine: references could dangle once
    // it suspends. A kept file ends it here, with no request to the service.
    if (auto file = kept->keptFile(clipId))
        co_return file;
    const auto links = co_await footage->clipLinks({clipId}, PelloraCore::ClipLinkPurpose::play);
    if (const auto link = links.constFind(clipId); link != links.cend())
        co_return *link;
    // The service answered but gave no link for this clip. A failed request is different: it
    // throws out of the await to whoever awaits this task.
    co_return std::nullopt;
}

} // namespace

std::shared_ptr<ProjectViewModel> ProjectViewModel::create(std::optional<QString> projectId, Dependencies dependencies)
{
    // The model has to be owned by a shared_ptr, because weak_from_this is what its tasks and
    // callbacks use to reach it; on an unowned model those weak pointers would be empty and the
    // callbacks would do nothing.
    return std::shared_ptr<ProjectViewModel>(new ProjectViewModel(std::move(projectId), std::move(dependencies)));
}

ProjectViewModel::ProjectViewModel(std::optional<QString> projectId, Dependencies dependencies)
    : projectId(std::move(projectId)), dependencies_(std::move(dependencies))
{
    State first;
    // Reads the member through this, since the parameter of the same name has already been moved
    // from and can no longer tell whether there is a video.
    first.title = this->projectId ? projectText("Footage") : projectText("All Footage");
    state_.send(std::make_shared<const State>(std::move(first)));
}

runtime::Publisher<ProjectViewModel::State> ProjectViewModel::statePublisher() const
{
    return state_.publisher().map([](const std::shared_ptr<const State>& state) { return *state; });
}

void ProjectViewModel::start()
{
    // The current values are applied directly, so the state is filled when start returns and
    // doesn't wait for the subscription's hop to the main thread. No shared pages are passed in
    // this first pass, so makeState builds its tiles from the clips alone.
    const LibraryState library = dependencies_.library->state();
    const PelloraCore::ClipPagesTable pages = dependencies_.clips->pages();
    const DAVuvuvoziz::UploadQueueState queue = dependencies_.uploads->state();
    const PelloraCore::ClipLines lines = dependencies_.firstLines->lines();
    const std::optional<QString> tagId = tagSubject_.value();
    const std::optional<QSet<QString>> selection = selectionSubject_.value();
    apply(Inputs{.library = library,
                 .pages = pages,
                 .queue = queue,
                 .lines = lines,
                 .tagId = tagId,
                 .selection = selection,
                 .openingEditor = openingEditor_.value()});

    std::weak_ptr<ProjectViewModel> weak = weak_from_this();
    // Shared copies: an upload progress step copies the queue, not the clip pages and the
    // library along with it (twice, through the two combining steps and the hop to main).
    subscription_ =
        dependencies_.library->sharedStatePublisher()
            .combineLatest(dependencies_.clips->sharedPagesPublisher(),
                           sharedValues(dependencies_.uploads->statePublisher()),
                           sharedValues(dependencies_.firstLines->linesPublisher()))
            .combineLatest(tagSubject_.publisher(), selectionSubject_.publisher(), openingEditor_.publisher())
            .receiveOnMain()
            .sink([weak](const auto& values) {
                // The locked pointer keeps the model alive for the whole apply. A value that
                // arrives after the model is gone is dropped.
                auto self = weak.lock();
                if (!self)
                    return;
                const auto& [services, tagId, selection, opening] = values;
                const auto& [library, pages, queue, lines] = services;
                // The pages go in twice: as the table to read, and last as the shared pointer,
                // which lets the tiles refer to clips inside the table while keeping it alive.
                self->apply(Inputs{*library, *pages, *queue, *lines, tagId, selection, opening, pages});
            });
}

void ProjectViewModel::apply(const Inputs& inputs)
{
    state_.send(std::make_shared<const State>(makeState(inputs)));
    // The clips the tiles show are the scope's clips, in order.
    static const std::vector<Clip> noClips;
    // Uses the same scope as makeState, so lines are asked for the page just shown. When that page
    // has not been read yet the list is empty. Lines that arrive later come back through the lines
    // publisher and cause another apply.
    const auto entry = inputs.pages.find(scope(inputs.tagId));
    dependencies_.firstLines->ask(entry == inputs.pages.end() ? noClips : entry->second.clips);
}

ClipScope ProjectViewModel::scope(const std::optional<QString>& tagId) const
{
    return ClipScope{.projectId = projectId, .tagId = tagId};
}

ProjectViewModel::State ProjectViewModel::makeState(const Inputs& inputs)
{
    // This is not a pure function of its inputs: it asks the store and the queue about single
    // clips, and uploadsSummary updates batch_. The order matters too, as the summary is worked
    // out from the finished tile list.
    State state;
    state.title = projectId ? projectText("Footage") : projectText("All Footage");
    if (projectId)
        for (const auto& video : inputs.library.projects)
            if (video.id == *projectId) {
                state.project = video;
                break;
            }

    static const std::vector<Clip> noClips;
    const std::vector<Clip>* clips = &noClips;
    // If the scope has no page yet, phase and hasMore keep the defaults of State and the clip list
    // is empty, so the grid can still show the tiles of running uploads.
    if (const auto entry = inputs.pages.find(scope(inputs.tagId)); entry != inputs.pages.end()) {
        clips = &entry->second.clips;
        state.phase = entry->second.phase;
        state.hasMore = entry->second.more > 0;
    }

    // The video's uploads, of any phase: by the clip's video when the store knows the
    // clip (the take may have moved since it was added), else by the video it was added to.
    std::vector<const UploadJob*> videoJobs;
    videoJobs.reserve(inputs.queue.jobs.size());
    for (const auto& job : inputs.queue.jobs) {
        if (!projectId) {
            videoJobs.push_back(&job);
            continue;
        }
        // For example, a take added to video A and since moved to B has groupId A but a known
        // projectId B, so it counts for B's screen and not for A's. A clip that is unknown, or
        // known without a video, falls back to groupId.
        const auto known = dependencies_.clips->clip(job.id);
        const bool belongs = known && known->projectId ? known->projectId == projectId : job.groupId == projectId;
        if (belongs)
            videoJobs.push_back(&job);
    }
    // Views into the queue, which outlives this step.
    QHash<QString, const UploadJob*> jobs;
    jobs.reserve(static_cast<qsizetype>(videoJobs.size()));
    for (const UploadJob* job : videoJobs)
        jobs.insert(job->id, job);

    // Each clip's upload, looked up once; the uploads the clips already show.
    std::vector<const UploadJob*> clipJobs;
    // Runs parallel to clips: entry i is the upload of clip i, or null when it has none. The tile
    // loop below indexes both together, so an entry has to be pushed for each clip.
    clipJobs.reserve(clips->size());
    QSet<QString> listed;
    for (const auto& clip : *clips) {
        const auto found = jobs.constFind(clip.id);
        clipJobs.push_back(found == jobs.cend() ? nullptr : *found);
        if (found != jobs.cend())
            listed.insert(clip.id);
    }

    // When two tags share an id the first one's name is kept; a plain insert would let the last
    // one win.
    QHash<QString, QString> tagNames;
    for (const auto& tag : inputs.library.tags)
        if (!tagNames.contains(tag.id))
            tagNames.insert(tag.id, tag.name);

    // Only the picked clips the scope shows stay picked; filled in with the clip tiles.
    if (inputs.selection)
        state.selection = QSet<QString>{};

    state.tiles.reserve(videoJobs.size() + clips->size());
    // Uploads that are not in the page get tiles only when no tag is chosen. They go in front,
    // last queued first: with jobs a, b, c and b already listed as a clip, the tiles start c, a.
    // Failed uploads stay, since only done ones are skipped. These tiles have no clip and no
    // selection mark, so they can't be picked.
    if (!inputs.tagId) {
        for (auto job = videoJobs.rbegin(); job != videoJobs.rend(); ++job) {
            const UploadJob& each = **job;
            if (listed.contains(each.id) || each.phase.kind == UploadPhase::Kind::done)
                continue;
            state.tiles.push_back(ClipTileItem{.id = each.id,
                                               .clip = std::nullopt,
                                               .badge = ClipBadge::forJob(each),
                                               .quote = std::nullopt,
                                               .meta = format::shownName(each.name),
                                               .mark = std::nullopt,
                                               .isSelected = std::nullopt,
                                               .canRetry = dependencies_.uploads->canRetry(each.id),
                                               .isUploading = true,
                                               .hasLocalPoster = each.hasPoster});
        }
    }

    const QString separator = QStringLiteral(" \u00B7 ");
    for (std::size_t index = 0; index < clips->size(); ++index) {
        const auto& clip = (*clips)[index];
        const UploadJob* job = clipJobs[index];
        // A failed upload counts as unfinished as well, so its tile shows the job's badge instead
        // of the clip's and can offer a retry.
        const bool unfinished = job && job->phase.kind != UploadPhase::Kind::done;
        std::optional<QString> quote;
        if (const auto line = inputs.lines.constFind(clip.id); line != inputs.lines.cend() && !line->isEmpty())
            quote = *line;
        // A take is named after the file it came from until it is renamed.
        QString meta = format::shownName(clip.name);
        // Tag ids the library doesn't know are left out without a gap: a name N with tags X,
        // unknown and Y reads N · X · Y.
        for (const QString& tagId : clip.tagIds)
            if (const auto name = tagNames.constFind(tagId); name != tagNames.cend()) {
                meta += separator;
                meta += *name;
            }
        // Three values: empty outside select mode, otherwise whether this clip is picked. A picked
        // clip outside this page never reaches state.selection, though it stays in the subject.
        std::optional<bool> selected;
        if (inputs.selection) {
            selected = inputs.selection->contains(clip.id);
            if (*selected)
                state.selection->insert(clip.id);
        }
        state.tiles.push_back(ClipTileItem{
            .id = clip.id,
            .clip = inputs.sharedPages ? TileClip(inputs.sharedPages, clip) : TileClip(clip),
            .badge = unfinished ? ClipBadge::forJob(*job) : ClipBadge::forClip(clip),
            .quote = std::move(quote),
            .meta = std::move(meta),
            .mark = std::nullopt,
            .isSelected = selected,
            .canRetry = unfinished && dependencies_.uploads->canRetry(clip.id),
            .isUploading = unfinished,
            .hasLocalPoster = unfinished && job->hasPoster,
        });
    }

    state.tags = inputs.library.tags;
    state.tagId = inputs.tagId;
    state.uploads = uploadsSummary(state.tiles, jobs);
    state.isOpeningEditor = inputs.openingEditor;
    return state;
}

std::optional<ProjectViewModel::Uploads> ProjectViewModel::uploadsSummary(const std::vector<ClipTileItem>& tiles,
                                                                          const QHash<QString, const UploadJob*>& jobs)
{
    // Collected in tile order, so the first id in tileIds belongs to the topmost tile. An upload
    // hidden by the tag filter has no tile and is not counted.
    std::vector<const UploadJob*> active;
    for (const auto& item : tiles) {
        const auto found = jobs.constFind(item.id);
        if (found == jobs.cend())
            continue;
        const UploadJob* job = *found;
        switch (job->phase.kind) {
        case UploadPhase::Kind::queued:
        case UploadPhase::Kind::uploading:
        case UploadPhase::Kind::finishing:
            active.push_back(job);
            break;
        case UploadPhase::Kind::failed:
        case UploadPhase::Kind::done:
            break;
        }
    }
    // Nothing is moving or waiting any more, so the batch ends here; the next upload then starts
    // its own fraction without the bytes of earlier ones.
    if (active.empty()) {
        batch_.clear();
        return std::nullopt;
    }
    // Ids stay in the batch after their upload is done, so the fraction doesn't fall back when one
    // finishes. With two takes of 100 bytes, one fully sent and one at 50, it gives 150 / 200 =
    // 0.75; counting active uploads alone would give 0.5.
    for (const UploadJob* job : active)
        batch_.insert(job->id);

    std::int64_t total = 0, sent = 0;
    for (const QString& id : std::as_const(batch_)) {
        const auto found = jobs.constFind(id);
        // An upload of the batch that is no longer among the jobs adds to neither sum.
        if (found == jobs.cend())
            continue;
        total += (*found)->size;
        sent += (*found)->sentBytes();
    }
    Uploads summary;
    std::vector<QString> moving, all;
    for (const UploadJob* job : active) {
        all.push_back(job->id);
        if (job->phase.kind != UploadPhase::Kind::queued)
            moving.push_back(job->id);
    }
    // With one queued and two uploading takes this gives uploading 2, waiting 1, and tileIds holds
    // the two moving ones. If all are queued, tileIds holds them all. Both counts are read before
    // the lists are moved out below.
    summary.uploading = static_cast<int>(moving.size());
    summary.waiting = static_cast<int>(active.size() - moving.size());
    summary.fraction = total < 1 ? 0 : static_cast<double>(sent) / static_cast<double>(total);
    summary.tileIds = moving.empty() ? std::move(all) : std::move(moving);
    return summary;
}

void ProjectViewModel::reload()
{
    // The scope is fixed at the call, so a tag chosen while the read runs doesn't redirect it. The
    // task holds the store and not the model; the pages come back through the subscription.
    runtime::spawnOnMain([clips = dependencies_.clips, scope = scope(tagSubject_.value())]() -> runtime::Task<void> {
        co_await clips->read(scope);
    });
}

void ProjectViewModel::showMore()
{
    if (current()->hasMore)
        dependencies_.clips->readMore(scope(tagSubject_.value()));
}

void ProjectViewModel::play(PelloraHaptic haptic) const
{
    if (dependencies_.play)
        dependencies_.play(haptic);
}

void ProjectViewModel::chooseTag(const std::optional<QString>& tagId)
{
    // Choosing the same tag again stops here, before the haptic and before any read.
    if (tagId == tagSubject_.value())
        return;
    play(PelloraHaptic::pick);
    // Must come before reload, which takes its scope from this subject. A scope whose page is
    // already in the store is shown from there without a new read.
    tagSubject_.send(tagId);
    if (!dependencies_.clips->pages().contains(scope(tagId)))
        reload();
}

// MARK: Selection

void ProjectViewModel::leaveSelection()
{
    // picked_ keeps the order of picking and the subject keeps the set. They are cleared together,
    // or old picks would return in the next selection.
    picked_.clear();
    selectionSubject_.send(std::nullopt);
}

void ProjectViewModel::toggleSelecting()
{
    const bool selecting = current()->selection.has_value();
    picked_.clear();
    // No value means select mode is off; an empty set means it is on with nothing picked yet.
    selectionSubject_.send(selecting ? std::nullopt : std::optional<QSet<QString>>(QSet<QString>{}));
}

// The result points into the given state, so the caller has to hold the pointer from current() for
// as long as it uses the tile.
const ClipTileItem* ProjectViewModel::tile(const State& state, const QString& id) const
{
    for (const auto& item : state.tiles)
        if (item.id == id)
            return &item;
    return nullptr;
}

// Empty means the id can't be picked at all: it has no tile, or its tile is an upload without a
// clip. Outside select mode a clip that could be picked answers false.
std::optional<bool> ProjectViewModel::isSelected(const QString& clipId) const
{
    const auto now = current();
    const ClipTileItem* item = tile(*now, clipId);
    if (!item || !item->clip)
        return std::nullopt;
    const auto selection = selectionSubject_.value();
    if (!selection)
        return false;
    return selection->contains(clipId);
}

bool ProjectViewModel::toggle(const QString& clipId)
{
    // This tests whether there is an answer, not whether it is true: a clip that is not picked yet
    // answers false and goes on.
    if (!isSelected(clipId))
        return false;
    // With select mode off this starts from an empty set, and sending it below turns select mode
    // on with this one clip.
    QSet<QString> set = selectionSubject_.value().value_or(QSet<QString>{});
    // Removed first in both cases, so a clip picked again goes to the end: picking a, b, then a
    // off and on gives b, a.
    std::erase(picked_, clipId);
    if (set.contains(clipId)) {
        set.remove(clipId);
    } else {
        set.insert(clipId);
        picked_.push_back(clipId);
    }
    selectionSubject_.send(std::move(set));
    return true;
}

// Gives the picks in grid order and leaves out those without a tile. Tagging and moving use this
// one.
std::vector<QString> ProjectViewModel::selectedIds() const
{
    std::vector<QString> ids;
    const auto selection = selectionSubject_.value();
    if (!selection)
        return ids;
    const auto now = current();
    for (const auto& item : now->tiles)
        if (selection->contains(item.id))
            ids.push_back(item.id);
    return ids;
}

// Gives the picks in the order they were made, which auto edit and the editor receive. Picking c
// and then a gives c, a here, while selectedIds gives a, c if a stands first in the grid.
std::vector<QString> ProjectViewModel::pickedClips() const
{
    std::vector<QString> ids;
    const auto selection = selectionSubject_.value();
    if (!selection)
        return ids;
    for (const QString& id : picked_)
        if (selection->contains(id))
            ids.push_back(id);
    return ids;
}

// MARK: Auto edit and the editor

void ProjectViewModel::autoEdit()
{
    auto ids = pickedClips();
    if (ids.empty())
        return;
    dependencies_.router->autoEdit(std::move(ids), projectId);
    leaveSelection();
}

void ProjectViewModel::openEditor()
{
    auto ids = pickedClips();
    // The flag is set before the task starts, so a second tap while a version is being made does
    // nothing.
    if (ids.empty() || openingEditor_.value())
        return;
    openingEditor_.send(true);
    std::weak_ptr<ProjectViewModel> weak = weak_from_this();
    runtime::spawnOnMain([weak, versions = dependencies_.versions, ids = std::move(ids),
                          projectId = projectId]() -> runtime::Task<void> {
        std::optional<PlainVersionMaking::Answer> answer;
        std::exception_ptr error;
        try {
            answer = co_await versions->make(ids, projectId);
        } catch (...) {
            error = std::current_exception();
        }
        auto self = weak.lock();
        if (!self)
            co_return;
        // Reached on success and failure alike, because the error was stored and not handled
        // inside the catch. Without this reset the editor could not be opened again from this
        // model.
        self->openingEditor_.send(false);
        // Has to be tested before answer is read, since answer is empty after a failure. The
        // selection is kept in this case, so the same takes can be tried again.
        if (error) {
            self->noticeSubject_.send(Notice::failed(projectFailureText(error)));
        } else if (const auto* wait = std::get_if<PlainVersionWait>(&*answer)) {
            self->leaveSelection();
            self->noticeSubject_.send(Notice::versionWaiting(*wait));
        } else {
            self->leaveSelection();
            self->dependencies_.router->openEditor(std::get<QString>(*answer));
        }
    });
}

// MARK: Preview

bool ProjectViewModel::canPreview(const QString& clipId) const
{
    const auto now = current();
    const ClipTileItem* item = tile(*now, clipId);
    if (!item)
        return false;
    // A kept original is enough on its own, so a take that is still uploading can be previewed.
    // preview uses the same test to build its list.
    return (item->clip && isReady(*item->clip)) || dependencies_.kept->keptFile(clipId).has_value();
}

void ProjectViewModel::preview(const QString& clipId)
{
    const auto now = current();
    std::vector<const ClipTileItem*> playable;
    for (const auto& item : now->tiles)
        if ((item.clip && isReady(*item.clip)) || dependencies_.kept->keptFile(item.id))
            playable.push_back(&item);
    // The start index counts playable tiles only: with a not playable and b and c playable, a
    // click on c passes b, c and index 1.
    const auto chosen = std::find_if(playable.begin(), playable.end(), [&](const auto* item) { return item->id == clipId; });
    if (chosen == playable.end())
        return;

    const LibraryState library = dependencies_.library->state();
    const auto videoName = [&library](const std::optional<QString>& id) {
        if (id)
            for (const auto& video : library.projects)
                if (video.id == *id)
                    return video.name;
        return QString();
    };
    std::vector<PreviewItem> items;
    items.reserve(playable.size());
    for (const auto* item : playable) {
        // The clip's own video comes first, which matters on the screen of all footage, where
        // projectId is empty. Without either, or with a video the library doesn't list, the
        // subtitle is empty.
        const std::optional<QString> videoId = item->clip && item->clip->projectId ? item->clip->projectId : projectId;
        items.push_back(PreviewItem{.clipId = item->id,
                                    .title = item->clip ? item->clip->name : item->meta,
                                    .subtitle = videoName(videoId)});
    }
    // The link callback holds the services themselves and so works without the model. The two
    // selection callbacks hold it weakly: once it is gone, one answers empty and the other does
    // nothing.
    std::weak_ptr<ProjectViewModel> weak = weak_from_this();
    dependencies_.router->preview(
        std::move(items), static_cast<int>(chosen - playable.begin()),
        [footage = dependencies_.footage, kept = dependencies_.kept](QString id) { return playLink(kept, footage, id); },
        [weak](QString id) -> std::optional<bool> {
            auto self = weak.lock();
            return self ? self->isSelected(id) : std::nullopt;
        },
        [weak](QString id) {
            if (auto self = weak.lock())
                self->toggle(id);
        });
}

runtime::Task<std::optional<QUrl>> ProjectViewModel::playableLink(QString clipId) const
{
    return playLink(dependencies_.kept, dependencies_.footage, std::move(clipId));
}

// MARK: Clip changes

void ProjectViewModel::runClipsChange(std::function<runtime::Task<void>()> change)
{
    // Select mode ends before the change runs, whatever its outcome. The change therefore has to
    // carry its own copy of the ids, as the selection can't be read afterwards.
    leaveSelection();
    std::weak_ptr<ProjectViewModel> weak = weak_from_this();
    runtime::spawnOnMain([weak, change = std::move(change)]() -> runtime::Task<void> {
        std::exception_ptr error;
        try {
            co_await change();
        } catch (...) {
            error = std::current_exception();
        }
        if (!error)
            co_return;
        if (auto self = weak.lock())
            self->noticeSubject_.send(Notice::failed(projectFailureText(error)));
    });
}

void ProjectViewModel::rename(const QString& clipId)
{
    // Looked up in the store and not among the tiles; an upload the store has no clip for can't be
    // renamed, and no name is asked.
    const auto clip = dependencies_.clips->clip(clipId);
    if (!clip)
        return;
    std::weak_ptr<ProjectViewModel> weak = weak_from_this();
    dependencies_.router->askName(projectText("Rename Clip"), clip->name, [weak, clipId](QString name) {
        if (auto self = weak.lock())
            self->commitRename(clipId, name);
    });
}

void ProjectViewModel::commitRename(const QString& clipId, const QString& name)
{
    runClipsChange([clips = dependencies_.clips, clipId, name] { return clips->renameClip(clipId, name); });
}

void ProjectViewModel::stopUpload(const QString& uploadId)
{
    for (const auto& job : dependencies_.uploads->state().jobs) {
        if (job.id != uploadId)
            continue;
        dependencies_.router->confirmStopUpload(job.name, [uploads = dependencies_.uploads, uploadId] {
            uploads->cancel(uploadId);
        });
        return;
    }
}

void ProjectViewModel::retryUpload(const QString& uploadId) { dependencies_.uploads->retry(uploadId); }

std::pair<QString, QString> ProjectViewModel::deleteTexts(std::size_t count)
{
    if (count == 1)
        return {projectText("Delete this clip?"),
                projectText("Its file and words are deleted from our servers. Edits that used it keep going without it.")};
    return {projectText("Delete %1 clips?").arg(count),
            projectText("Their files and words are deleted from our servers. Edits that used them keep going without them.")};
}

void ProjectViewModel::confirmDelete(const std::vector<QString>& clipIds)
{
    if (clipIds.empty())
        return;
    auto [title, message] = deleteTexts(clipIds.size());
    std::weak_ptr<ProjectViewModel> weak = weak_from_this();
    // The ids are copied into the callback, because the answer may come after the caller's list is
    // gone.
    dependencies_.router->confirmDelete(std::move(title), std::move(message), [weak, clipIds] {
        if (auto self = weak.lock())
            self->deleteClips(clipIds);
    });
}

void ProjectViewModel::deleteClips(const std::vector<QString>& clipIds)
{
    // The queue is read now, after the confirmation, so an upload that finished while the question
    // was open is deleted as a clip. With a uploading, b done and c without an upload, a is
    // stopped and b and c are deleted.
    QSet<QString> unfinished;
    for (const auto& job : dependencies_.uploads->state().jobs)
        if (job.phase.kind != UploadPhase::Kind::done)
            unfinished.insert(job.id);
    std::vector<QString> stopped, deleted;
    for (const QString& id : clipIds)
        (unfinished.contains(id) ? stopped : deleted).push_back(id);
    // A take whose upload has not finished is only stopped: the queue takes back what the
    // service had started.
    if (!stopped.empty())
        dependencies_.uploads->cancelClips(stopped);
    // With nothing to delete runClipsChange is not called, so select mode has to be left here.
    if (deleted.empty()) {
        leaveSelection();
        return;
    }
    runClipsChange([clips = dependencies_.clips, deleted] { return clips->deleteClips(deleted); });
}

// MARK: Tags and moves

void ProjectViewModel::tagSelected()
{
    auto ids = selectedIds();
    if (ids.empty())
        return;
    dependencies_.router->editTags(std::move(ids));
    leaveSelection();
}

void ProjectViewModel::tagClip(const QString& clipId)
{
    dependencies_.router->editTags({clipId});
    leaveSelection();
}

void ProjectViewModel::askMove(std::vector<QString> clipIds)
{
    std::weak_ptr<ProjectViewModel> weak = weak_from_this();
    // The selection is left in moved, not here, so it stays as it is if the callback is never
    // called.
    dependencies_.router->moveTakes(std::move(clipIds), projectId, [weak](MovedTakes move) {
        if (auto self = weak.lock())
            self->moved(move);
    });
}

void ProjectViewModel::moveSelected()
{
    auto ids = selectedIds();
    if (!ids.empty())
        askMove(std::move(ids));
}

void ProjectViewModel::moveClip(const QString& clipId) { askMove({clipId}); }

void ProjectViewModel::moved(const MovedTakes& move)
{
    leaveSelection();
    // One move is remembered; a newer one replaces it, and undo then applies to the newer one.
    lastMove_ = move;
    noticeSubject_.send(Notice::moved(move));
}

void ProjectViewModel::undoLastMove()
{
    if (!lastMove_)
        return;
    // Taken out before the task starts, so a second undo finds nothing and can't move the takes
    // twice.
    const MovedTakes move = *std::exchange(lastMove_, std::nullopt);
    std::weak_ptr<ProjectViewModel> weak = weak_from_this();
    runtime::spawnOnMain([weak, clips = dependencies_.clips, move]() -> runtime::Task<void> {
        std::exception_ptr error;
        // Takes go back one by one because each may come from a different video. The first failure
        // ends the loop: takes already moved back stay there, the rest stay where they are, and
        // one notice is sent.
        for (const auto& take : move.takes) {
            if (!take.from)
                continue; // where it came from is unknown: it stays
            try {
                co_await clips->moveClips({take.clipId}, take.from);
            } catch (...) {
                error = std::current_exception();
            }
            if (error)
                break;
        }
        if (!error)
            co_return;
        if (auto self = weak.lock())
            self->noticeSubject_.send(Notice::failed(projectFailureText(error)));
    });
}

// MARK: Script and footage

void ProjectViewModel::editScript()
{
    const auto now = current();
    if (now->project)
        dependencies_.router->editScript(*now->project);
}

void ProjectViewModel::importFootage()
{
    const auto now = current();
    // The id comes from the video found in the library, not from projectId, so without a match
    // there the router gets no video.
    dependencies_.router->importFootage(now->project ? std::optional<QString>(now->project->id) : std::nullopt);
}

void ProjectViewModel::record() { dependencies_.router->record(current()->project); }

} // namespace Pellora
