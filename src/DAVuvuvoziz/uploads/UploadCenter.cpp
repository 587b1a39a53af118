/*
 * Keeps the list of clip uploads and decides which clip runs next. Saved facts live in `records_`,
 * passing ones such as turns, tasks and parts in flight in `clips_`, joined by clip id. `start`
 * subscribes to transfer events, loads the saved records and lets `reconnect` match them with
 * transfers still running. From then on `kick` is the way into a run: it checks the gates, takes a
 * turn and spawns `runClip`, then `runEnded`. Transfer events come back through `onTransferEvent`,
 * which notes a stored part and kicks again, or sends the clip to a retry, stop or restart. Record
 * changes are saved and published together.
 */
#include "DAVuvuvoziz/uploads/UploadCenter.h"

#include "DAVuvuvoziz/uploads/UploadCenterInternal.h"
#include "DAVuvuvoziz/stores/UploadCenterWords.h"
#include "DAVuvuvoziz/uploads/OriginalFileReader.h"
#include "DAVuvuvoziz/uploads/PartPlan.h"
#include "DAVuvuvoziz/uploads/UploadFiles.h"
#include "platform/runtime/Executor.h"

#include <algorithm>

#include <QDir>
#include <QFileInfo>
#include <QUuid>

namespace DAVuvuvoziz {

namespace {

// 24 × 60 × 60 seconds. `start` measures it from a done record's creation, not from its finish.
constexpr qint64 dayCutOffSeconds = 86'400;
// 7 × 24 × 60 × 60 seconds, measured from `failedAt`; exactly seven days is not yet enough.
constexpr qint64 photosCleanUpSeconds = 604'800;
constexpr int turnsInFront = 2;

QString holdName(const QString& clipId) { return QStringLiteral("Upload ") + clipId; }

} // namespace

// `start`, `kick` and `reconnect` use `weak_from_this`, which gives an empty pointer unless a
// shared_ptr owns the center, so it has to be created here. The constructor is public because
// make_shared must reach it.
std::shared_ptr<UploadCenter> UploadCenter::make(Dependencies dependencies)
{
    return std::make_shared<UploadCenter>(Private{}, std::move(dependencies));
}

// `dependencies_` is declared first and so initialised first; `backgroundTimes_` reads the member,
// not the parameter that was just moved from. Reordering the fields in the class would break this.
UploadCenter::UploadCenter(Private, Dependencies dependencies)
    : dependencies_(std::move(dependencies)), backgroundTimes_(BackgroundTimeHolds::make(dependencies_.backgroundTime)),
      subject_(UploadQueueState{.jobs = {}, .isPaused = false})
{
}

UploadCenter::~UploadCenter()
{
    // Tasks may still be pending here, since they don't keep the center alive; those of each clip
    // and the space watch are cancelled.
    for (auto& [id, clip] : clips_) {
        cancelTask(clip.retry);
        cancelTask(clip.inspection);
        cancelTask(clip.checksum);
        cancelTask(clip.preparation);
        cancelTask(clip.audioTrack);
    }
    cancelTask(spaceWatch_);
}

// MARK: State

UploadQueueState UploadCenter::state() const { return subject_.value(); }

runtime::Publisher<UploadQueueState> UploadCenter::statePublisher() const { return subject_.publisher(); }

// Gives a copy, which stays valid when the list later changes, unlike the pointer from `find`.
std::optional<UploadRecord> UploadCenter::record(const QString& clipId) const
{
    const UploadRecord* found = find(clipId);
    return found ? std::optional<UploadRecord>(*found) : std::nullopt;
}

bool UploadCenter::holdsTurn(const QString& clipId) const { return clipWork(clipId).hasTurn; }
bool UploadCenter::isRunning(const QString& clipId) const { return clipWork(clipId).isBusy; }

// For reading: a clip without an entry gets one shared idle value, so asking about an unknown id
// adds nothing to `clips_`.
const UploadCenter::ClipWork& UploadCenter::clipWork(const QString& clipId) const
{
    static const ClipWork idle;
    const auto it = clips_.find(clipId);
    return it == clips_.end() ? idle : it->second;
}

// For writing: creates the entry when there is none. The reference survives insertions of other
// clips, because a std::map doesn't move its nodes, but not the erasure of this one.
UploadCenter::ClipWork& UploadCenter::work(const QString& clipId) { return clips_[clipId]; }

// The pointer leads into `records_` and dangles once the vector grows or is replaced. Look it up
// again after any call that may change the list; loops that make such calls walk a copy of
// `records_` for the same reason.
UploadRecord* UploadCenter::find(const QString& clipId)
{
    const auto it = positions_.constFind(clipId);
    return it == positions_.cend() ? nullptr : &records_[*it];
}

void UploadCenter::append(UploadRecord record)
{
    // The size before the push is the new record's index. An id already present keeps its first
    // position, so `find` goes on giving the earlier record.
    if (!positions_.contains(record.id))
        positions_.insert(record.id, records_.size());
    records_.push_back(std::move(record));
}

void UploadCenter::setRecords(std::vector<UploadRecord> records)
{
    records_ = std::move(records);
    // What was remembered about copies on disk belonged to the old list, and old positions may
    // point at other records or past the end, so both are dropped before the index is rebuilt.
    keptCopies_.clear();
    positions_.clear();
    positions_.reserve(static_cast<qsizetype>(records_.size()));
    for (std::size_t index = 0; index < records_.size(); ++index)
        if (!positions_.contains(records_[index].id))
            positions_.insert(records_[index].id, index);
}

const UploadRecord* UploadCenter::find(const QString& clipId) const
{
    // The cast lets both overloads share one lookup; the other `find` changes nothing itself.
    return const_cast<UploadCenter*>(this)->find(clipId);
}

void UploadCenter::updateRecord(const QString& clipId, const std::function<void(UploadRecord&)>& change)
{
    // An unknown id is ignored and nothing is saved. `change` works on the record in place, so it
    // must not add or remove records itself.
    if (UploadRecord* record = find(clipId)) {
        change(*record);
        saveAndPublish();
    }
}

void UploadCenter::save() { dependencies_.store.save(records_); }

void UploadCenter::publish()
{
    // A job is the saved record plus the `preparing` fraction, which lives in `clips_` and is
    // therefore not written by `save`.
    std::vector<UploadJob> jobs;
    jobs.reserve(records_.size());
    for (const UploadRecord& record : records_) {
        UploadJob job = record.job();
        const auto it = clips_.find(record.id);
        job.preparing = it == clips_.end() ? std::nullopt : it->second.preparing;
        jobs.push_back(std::move(job));
    }
    // Subscribers hear only of real differences, so calling this after a change that doesn't show
    // in a job costs no redraw.
    const UploadQueueState current = subject_.value();
    if (jobs != current.jobs || isPaused_ != current.isPaused)
        subject_.send(UploadQueueState{.jobs = std::move(jobs), .isPaused = isPaused_});
}

void UploadCenter::saveAndPublish()
{
    save();
    publish();
}

QUrl UploadCenter::folder(const QString& clipId) const
{
    return QUrl::fromLocalFile(QDir(dependencies_.directory.toLocalFile()).filePath(clipId));
}

QUrl UploadCenter::sourceFile(const UploadRecord& record) const
{
    // A referenced take is read where it lies; any other is the copy in the clip's folder. With id
    // "a1" and extension "mov" that is a1/source.mov under the uploads directory.
    if (record.source)
        if (const auto* referenced = record.source->referencedFile())
            return referencedFile(record.id, referenced->path, referenced->bookmark);
    return QUrl::fromLocalFile(
        QDir(folder(record.id).toLocalFile()).filePath(QStringLiteral("source.") + record.fileExtension));
}

QUrl UploadCenter::uploadFile(const UploadRecord& record) const
{
    // Until a prepared upload is noted, or when the note says the source itself is sent, both
    // names mean the same file. Otherwise it is the prepared file in the clip's folder.
    if (!record.upload || record.uploadIsSource.value_or(false))
        return sourceFile(record);
    return QUrl::fromLocalFile(QDir(folder(record.id).toLocalFile()).filePath(record.upload->fileName));
}

bool UploadCenter::hasSourceFile(const UploadRecord& record) const
{
    // A copied take with no extension has no file name yet, so the disk isn't asked. A referenced
    // one is found by its own path and needs no extension.
    const bool referenced = record.source && record.source->referencedFile();
    if (!referenced && record.fileExtension.isEmpty())
        return false;
    return QFileInfo::exists(sourceFile(record).toLocalFile());
}

void UploadCenter::holdTime(const QString& clipId)
{
    // While paused nothing is sent, and `pause` has released the holds of open clips; taking one
    // here would bring it back.
    if (!isPaused_)
        backgroundTimes_->hold(clipId, holdName(clipId), [] {});
}

std::vector<QString> UploadCenter::takeWanted()
{
    std::vector<QString> wanted;
    for (auto& [id, clip] : clips_)
        if (clip.isWanted) {
            // Marks are cleared while collecting, so a kick made afterwards can set a fresh mark
            // without it being lost. The ids come in the map's order, not the queue's.
            clip.isWanted = false;
            wanted.push_back(id);
        }
    return wanted;
}

// MARK: Start and reconnection

void UploadCenter::start()
{
    std::weak_ptr<UploadCenter> weak = weak_from_this();
    // Subscribed before the running transfers are listed, so that a transfer ending during the
    // listing is noticed. The weak pointer keeps the subscription, which the center owns, from
    // owning the center in turn.
    cancellables_.push_back(dependencies_.transfers->events().sink([weak](const TransferEvent& event) {
        if (auto self = weak.lock())
            self->onTransferEvent(event);
    }));
    UploadFiles::makeFolder(dependencies_.directory);

    auto read = dependencies_.store.read();
    // A queue file that could not be read now is left for the next start: this one
    // starts from nothing, saves nothing over it and sweeps nothing it names.
    const bool unread = read.failure && read.failure->passes();
    std::vector<UploadRecord> loaded = std::move(read.document).value_or(std::vector<UploadRecord>{});
    const QDateTime now = dependencies_.now();
    // With now at 10:00, a done record created at 10:00 yesterday or earlier is dropped; one
    // created at 10:01 stays.
    const QDateTime cutOff = now.addSecs(-dayCutOffSeconds);
    std::vector<UploadRecord> kept;
    for (UploadRecord& record : loaded) {
        if (record.phase == UploadRecord::Phase::done && record.createdAt <= cutOff)
            continue;
        // A finished upload's folder goes with its finish; one is left only when the app
        // was stopped between saving "done" and deleting it.
        if (record.phase == UploadRecord::Phase::done)
            removeFolder(folder(record.id));
        // A Photos take failed long ago: its copy is dropped once, the user adds it again.
        if (record.phase == UploadRecord::Phase::failed && record.assetIdentifier && record.failedAt
            && record.failedAt->secsTo(now) > photosCleanUpSeconds && hasSourceFile(record)) {
            removeFolder(folder(record.id));
            record.message = UploadCenterWords::stoppedLongAgo();
            // Otherwise the loop below would send this clip to `goAgain` although its copy has
            // just been deleted.
            record.goesAgain.reset();
        }
        kept.push_back(std::move(record));
    }
    setRecords(std::move(kept));
    saveAndPublish();
    // Until the running transfers are listed, kicks only mark clips wanted.
    isReconnecting_ = true;
    // A take that failed only on passing trouble goes again at every start.
    for (const UploadRecord& record : std::vector<UploadRecord>(records_))
        if (record.phase == UploadRecord::Phase::failed && record.goesAgain.value_or(false))
            goAgain(record.id);
    // Links made for takes that never reached the queue (a process killed in between) or
    // whose done record was just dropped.
    if (dependencies_.linkedTakes && !unread) {
        QSet<QString> linked;
        for (const UploadRecord& record : records_)
            if (record.source && record.source->referencedFile())
                linked.insert(record.source->referencedFile()->path);
        dependencies_.linkedTakes->sweep(linked);
    }

    // Notes which clips came from the last session. A clip added while the listing runs may
    // rightly have no file yet, and `reconnect` must not fail it for that.
    QSet<QString> restored;
    for (const UploadRecord& record : records_)
        restored.insert(record.id);
    runtime::spawn(runtime::mainExecutor(), [weak, restored]() -> runtime::Task<void> {
        if (auto self = weak.lock())
            co_await self->reconnect(restored);
    });
}

runtime::Task<void> UploadCenter::reconnect(QSet<QString> restored)
{
    std::weak_ptr<UploadCenter> weak = weak_from_this();
    std::shared_ptr<BackgroundTransfersProtocol> transfers = dependencies_.transfers;
    QSet<TransferKey> keys = co_await transfers->activeKeys();
    auto self = weak.lock();
    if (!self)
        co_return;
    // The listing may still name a transfer whose end was already reported. Left in, it would
    // count as in flight with no further event to clear it.
    for (const TransferKey& key : endedWhileReconnecting_)
        keys.remove(key);
    for (const TransferKey& key : keys) {
        if (key.kind() == TransferKey::Kind::audio) {
            work(key.id()).isAudioInFlight = true;
        } else if (key.kind() == TransferKey::Kind::part) {
            // Only parts of the record's current run count as in flight; a record without a run
            // number counts as run 0.
            const UploadRecord* record = find(key.id());
            if (record && record->partRun.value_or(0) == key.run())
                work(key.id()).partsInFlight.insert(key.number());
        }
    }
    // Has to be cleared before the kicks below, which would otherwise just mark the clips wanted
    // again.
    isReconnecting_ = false;
    endedWhileReconnecting_.clear();

    for (const UploadRecord& record : std::vector<UploadRecord>(records_)) {
        if (!record.isOpen() || !restored.contains(record.id))
            continue;
        if (record.phase != UploadRecord::Phase::preparing) {
            work(record.id).isWanted = true;
            continue;
        }
        // A take still being prepared can go on only if its file is there. With neither the
        // original nor a complete copy to read, it fails with a message that fits the case.
        const bool referenced = record.source && record.source->referencedFile();
        if ((referenced || !record.fileExtension.isEmpty()) && QFileInfo::exists(sourceFile(record).toLocalFile()))
            work(record.id).isWanted = true;
        else
            fail(record.id, referenced ? UploadWords::fileMissing() : UploadCenterWords::closedBeforeReady());
    }
    // Holds the clips marked above and those kicked during the listing. They are then kicked in
    // queue order, so that the earliest get the turns. If the center is paused, `kick` marks them
    // again for later.
    const std::vector<QString> taken = takeWanted();
    const QSet<QString> wanted(taken.begin(), taken.end());
    for (const UploadRecord& record : std::vector<UploadRecord>(records_))
        if (wanted.contains(record.id))
            kick(record.id);
}

void UploadCenter::onTransferEvent(const TransferEvent& event)
{
    // Progress leaves the transfer running; the other two payloads end it.
    const bool ended = std::holds_alternative<TransferEvent::Uploaded>(event.payload)
                       || std::holds_alternative<TransferEvent::Failed>(event.payload);
    if (ended && isReconnecting_)
        endedWhileReconnecting_.insert(event.key);
    const QString clipId = event.key.id();
    if (event.key.kind() == TransferKey::Kind::audio) {
        if (!ended)
            return;
        // Looks the clip up without creating it, so a late event for a removed clip leaves no
        // entry behind.
        if (const auto it = clips_.find(clipId); it != clips_.end())
            it->second.isAudioInFlight = false;
        if (const auto* uploaded = std::get_if<TransferEvent::Uploaded>(&event.payload))
            handleAudioAnswer(clipId, uploaded->status, uploaded->body);
        else if (!std::get<TransferEvent::Failed>(event.payload).wasCancelled)
            audioFailed(clipId);
        return;
    }
    if (event.key.kind() != TransferKey::Kind::part)
        return;
    const std::int64_t part = event.key.number();
    const std::int64_t run = event.key.run();
    if (const auto* progress = std::get_if<TransferEvent::Progress>(&event.payload)) {
        const UploadRecord* record = find(clipId);
        // Progress from an earlier run is ignored, as it would add bytes the current run hasn't
        // sent.
        if (record && record->partRun.value_or(0) == run) {
            work(clipId).partProgress[part] = progress->done;
            refreshSentBytes(clipId);
        }
    } else if (const auto* uploaded = std::get_if<TransferEvent::Uploaded>(&event.payload)) {
        // The transfer's end is booked before anything else. When it isn't one of the current
        // run's parts, `endRefusedPart` deals with the answer and the steps below are skipped.
        if (!endPartTransfer(clipId, part, run)) {
            endRefusedPart(clipId, part, run, uploaded);
            return;
        }
        const UploadRecord* record = find(clipId);
        if (!record || !record->isOpen())
            return;
        // A part sent to its own link is judged by status and ETag, one sent through the service
        // by status and body.
        const PartAnswer answer = record->partURLs ? presignedPartAnswer(uploaded->status, uploaded->etag)
                                                   : dependencies_.endpoints->partAnswer(uploaded->status, uploaded->body);
        switch (answer.kind) {
        case PartAnswer::Kind::stored:
            answeredWell(clipId);
            // Keyed by part number, so a part answered twice still counts once in
            // `allPartsStored`. Saved before the kick, so the next run sees the part as stored.
            updateRecord(clipId, [&](UploadRecord& r) { r.etags[part] = answer.etag; });
            refreshSentBytes(clipId);
            kick(clipId);
            break;
        case PartAnswer::Kind::failed:
            handleStop(std::make_exception_ptr(answer.failure.value_or(APIFailure::invalidResponse())), clipId);
            break;
        case PartAnswer::Kind::uploadGone:
            restartUpload(clipId, true);
            break;
        }
    } else if (const auto* failed = std::get_if<TransferEvent::Failed>(&event.payload)) {
        if (!endPartTransfer(clipId, part, run)) {
            endRefusedPart(clipId, part, run, nullptr);
            return;
        }
        const UploadRecord* record = find(clipId);
        if (!record || !record->isOpen())
            return;
        // A cancelled transfer is no failure: it goes on at once, without the wait or the count of
        // a real one.
        if (failed->wasCancelled)
            kick(clipId);
        else
            waitAndRetry(clipId, failed->message);
    }
}

// MARK: Owner

void UploadCenter::pause()
{
    // Set first, so that kicks caused by the steps below only mark their clips wanted.
    isPaused_ = true;
    std::vector<QString> active;
    for (const UploadRecord& record : records_)
        if (record.isOpen())
            active.push_back(record.id);
    for (const QString& id : active) {
        if (const auto it = clips_.find(id); it != clips_.end()) {
            cancelTask(it->second.retry);
            cancelTask(it->second.preparation);
        }
        newPartRun(id);
        work(id).isWanted = true;
        backgroundTimes_->release(id);
    }
    publish();
    // The task holds the transfers and the ids rather than the center, so the cancelling goes
    // through even if the center is gone by then.
    runtime::spawn(runtime::mainExecutor(), [transfers = dependencies_.transfers, active]() -> runtime::Task<void> {
        for (const QString& id : active)
            co_await transfers->cancel(id);
    });
}

void UploadCenter::resume()
{
    // Must come before the kicks, which start nothing while this is set.
    isPaused_ = false;
    publish();
    (void)takeWanted();
    // Every open clip is kicked, so the marks left by `pause` were cleared first. A clip that
    // can't run yet, for instance while `reconnect` is still listing, gets a new mark here.
    for (const UploadRecord& record : std::vector<UploadRecord>(records_))
        if (record.isOpen())
            kick(record.id);
}

void UploadCenter::wipe()
{
    for (const UploadRecord& record : std::vector<UploadRecord>(records_))
        remove(record.id);
    setRecords({});
    // Whatever the file holds goes, even one that could not be read.
    (void)dependencies_.store.overwrite(records_);
    publish();
}

// MARK: Scheduling

void UploadCenter::kick(const QString& clipId)
{
    const UploadRecord* record = find(clipId);
    if (!record || !record->isOpen())
        return;
    // The request is kept as a mark rather than dropped, and a clip has at most one run at a time.
    if (clipWork(clipId).isBusy || isReconnecting_ || isPaused_) {
        work(clipId).isWanted = true;
        return;
    }
    // The take has no known size yet. No mark is left either, so it needs another kick once the
    // size is in.
    if (record->phase == UploadRecord::Phase::preparing && record->size == 0)
        return;
    // No mark is left when all turns are taken; `kickAll` offers the clip again later.
    if (!takeTurn(clipId))
        return;
    // Set before the spawn, so that a second kick arriving before the task begins only marks the
    // clip wanted.
    work(clipId).isBusy = true;
    std::weak_ptr<UploadCenter> weak = weak_from_this();
    runtime::spawn(runtime::mainExecutor(),
                   [weak, clipId, transfers = dependencies_.transfers]() -> runtime::Task<void> {
                       // The token spans the whole run and is ended even when the center has gone
                       // meanwhile.
                       const QUuid token = transfers->begin();
                       if (auto self = weak.lock())
                           co_await self->runClip(clipId);
                       if (auto self = weak.lock())
                           self->runEnded(clipId);
                       transfers->end(token);
                   });
}

void UploadCenter::kickAll()
{
    for (const UploadRecord& record : std::vector<UploadRecord>(records_))
        if (record.isOpen() && !clipWork(record.id).hasTurn)
            kick(record.id);
}

bool UploadCenter::takeTurn(const QString& clipId)
{
    // Checked before the limit: a clip with part work goes ahead without `hasTurn` being set and
    // takes no place from the others.
    if (clipWork(clipId).hasTurn || hasPartWork(clipId))
        return true;
    const bool inFront = dependencies_.isInFront();
    // In front, with two holders, a third clip is turned away. In the background there is no
    // limit, but each new turn asks for background time.
    if (inFront) {
        const auto holders = std::count_if(clips_.begin(), clips_.end(), [](const auto& c) { return c.second.hasTurn; });
        if (holders >= turnsInFront)
            return false;
    }
    work(clipId).hasTurn = true;
    if (!inFront)
        holdTime(clipId);
    return true;
}

bool UploadCenter::hasPartWork(const QString& clipId) const
{
    const UploadRecord* record = find(clipId);
    if (!record)
        return false;
    const ClipWork& clip = clipWork(clipId);
    return !clip.partsInFlight.empty() || !clip.refusedRuns.empty() || allPartsStored(*record);
}

bool UploadCenter::allPartsStored(const UploadRecord& record)
{
    // Without a part size there is no plan to count against. With a plan of 3 parts, 2 noted etags
    // are not enough and 3 are.
    if (!record.partSize)
        return false;
    const PartPlan plan{.size = record.size, .partSize = *record.partSize};
    return static_cast<std::int64_t>(record.etags.size()) >= plan.partCount();
}

void UploadCenter::cancel(const QString& clipId) { cancelClips({clipId}); }

void UploadCenter::cancelClips(const std::vector<QString>& clipIds)
{
    // Collected before the removal, because afterwards the records can no longer tell. `startSent`
    // also covers a start that was sent but not yet noted as done; a clip whose start is under way
    // is left out here.
    std::vector<QString> started;
    for (const QString& id : clipIds) {
        const UploadRecord* record = find(id);
        if (record && (record->isStarted || record->startSent.value_or(false)) && !clipWork(id).isStarting)
            started.push_back(id);
    }
    for (const QString& id : clipIds)
        remove(id);
    // Runs after the whole batch is removed, so a freed turn can't go to a clip that is about to
    // be cancelled too.
    kickAll();
    for (const QString& id : started)
        runtime::spawn(runtime::mainExecutor(), [endpoints = dependencies_.endpoints, id]() -> runtime::Task<void> {
            co_await endpoints->takeBack(id);
        });
}

void UploadCenter::clearFinished()
{
    // Links and work entries go first, while the done records still name them.
    for (const UploadRecord& record : records_)
        if (record.phase == UploadRecord::Phase::done) {
            releaseLink(record.id);
            clips_.erase(record.id);
        }
    eraseRecords([](const UploadRecord& record) { return record.phase == UploadRecord::Phase::done; });
    saveAndPublish();
}

void UploadCenter::becameActive()
{
    // The background sets no limit, so more clips than allowed may hold a turn now. Counted in
    // queue order, those past the second lose it unless busy: with A, B, C and D holding and C
    // busy, only D gives its turn up.
    int noted = 0;
    for (const UploadRecord& record : records_) {
        const auto it = clips_.find(record.id);
        if (it == clips_.end() || !it->second.hasTurn)
            continue;
        ++noted;
        if (noted > turnsInFront && !it->second.isBusy)
            it->second.hasTurn = false;
    }
    for (const UploadRecord& record : std::vector<UploadRecord>(records_)) {
        if (record.phase != UploadRecord::Phase::waiting)
            continue;
        // Coming to the front cuts the wait short: the pending retry is cancelled so that it
        // doesn't fire on top of this kick.
        if (const auto it = clips_.find(record.id); it != clips_.end())
            cancelTask(it->second.retry);
        kick(record.id);
    }
}

void UploadCenter::enteredBackground()
{
    ++backgroundings_;
    // With the front limit gone, clips that were waiting for a turn can get one now.
    kickAll();
}

std::optional<QString> UploadCenter::statusText(const QString& clipId) const
{
    const UploadRecord* record = find(clipId);
    if (!record || !record->isOpen())
        return std::nullopt;
    const bool hasTurn = clipWork(clipId).hasTurn;
    // Comes before the phase, so a started clip with neither a turn nor part work reads as waiting
    // for others even if its phase is waiting with a message of its own.
    if (record->isStarted && !hasTurn && !hasPartWork(clipId))
        return UploadCenterWords::waitingForOthers();
    switch (record->phase) {
    case UploadRecord::Phase::waiting:
        return record->message;
    case UploadRecord::Phase::preparing:
        // Size 0 means the take is still coming in, which needs no turn, so it isn't shown as
        // queued behind others.
        if (record->size == 0 || hasTurn)
            return UploadCenterWords::gettingReady();
        return UploadCenterWords::waitingForOthers();
    default:
        return std::nullopt;
    }
}

} // namespace DAVuvuvoziz
