#include "DAVuvuvoziz/UploadCenter.h"

#include "DAVuvuvoziz/OriginalFileReader.h"
#include "DAVuvuvoziz/PartPlan.h"
#include "DAVuvuvoziz/StoredFile.h"
#include "DAVuvuvoziz/UploadFiles.h"
#include "platform/files/Bookmark.h"
#include "platform/runtime/Executor.h"
#include "platform/runtime/Logger.h"
#include "platform/runtime/RegularFile.h"

#include <algorithm>
#include <cmath>
#include <cerrno>
#include <system_error>
#include <typeinfo>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

namespace DAVuvuvoziz {

using RUZadedaDUR::APIFailure;

namespace {

const runtime::Logger& log()
{
    static const runtime::Logger logger(QStringLiteral("DAVuvuvoziz"), QStringLiteral("uploads"));
    return logger;
}

QString tr(const char* text) { return QCoreApplication::translate("DAVuvuvoziz", text); }

constexpr qint64 dayCutOffSeconds = 86'400;
constexpr qint64 photosCleanUpSeconds = 604'800;
constexpr int maximumCountedFailures = 5;
constexpr int maximumRestarts = 2;
constexpr int turnsInFront = 2;
constexpr int nameLimit = 250;
// From this many parts in flight on, each new slice must fit in the free space less a
// reserve; the free space is read again every few slices.
constexpr std::size_t partsBeforeBudget = 6;
constexpr std::size_t partsInFlightLimit = 255;
constexpr std::int64_t diskReserve = 1'073'741'824;
constexpr int slicesPerBudgetRead = 8;

QString holdName(const QString& clipId) { return QStringLiteral("Upload ") + clipId; }

void removeFolder(const QUrl& folder) { QDir(folder.toLocalFile()).removeRecursively(); }

template <typename Handle>
void cancelTask(std::optional<Handle>& handle)
{
    if (handle)
        handle->cancel();
    handle.reset();
}

} // namespace

namespace UploadCenterWords {
QString photosUnreadable() { return tr("Couldn't read this video from Photos."); }
QString stoppedLongAgo() { return tr("This upload stopped a while ago. Add the clip again from Photos."); }
QString closedBeforeReady() { return tr("The app closed before this clip was ready. Add it again."); }
QString didNotUpload() { return tr("This clip didn't upload. Try again."); }
QString waitingForConnection() { return tr("Waiting for a connection…"); }
QString serverNotAnswering() { return tr("The server isn't answering. Trying again…"); }
QString waitingForOthers() { return tr("Waiting for the clips before it…"); }
QString gettingReady() { return tr("Getting the video ready…"); }
QString readyWhenOpen() { return tr("Getting the video ready when the app is open…"); }
} // namespace UploadCenterWords

std::shared_ptr<UploadCenter> UploadCenter::make(Dependencies dependencies)
{
    return std::make_shared<UploadCenter>(Private{}, std::move(dependencies));
}

UploadCenter::UploadCenter(Private, Dependencies dependencies)
    : dependencies_(std::move(dependencies)), backgroundTimes_(BackgroundTimeHolds::make(dependencies_.backgroundTime)),
      subject_(UploadQueueState{.jobs = {}, .isPaused = false})
{
}

UploadCenter::~UploadCenter()
{
    for (auto& [id, clip] : clips_) {
        cancelTask(clip.retry);
        cancelTask(clip.inspection);
        cancelTask(clip.checksum);
        cancelTask(clip.preparation);
        cancelTask(clip.audioTrack);
    }
}

// MARK: State

UploadQueueState UploadCenter::state() const { return subject_.value(); }

runtime::Publisher<UploadQueueState> UploadCenter::statePublisher() const { return subject_.publisher(); }

std::optional<UploadRecord> UploadCenter::record(const QString& clipId) const
{
    const UploadRecord* found = find(clipId);
    return found ? std::optional<UploadRecord>(*found) : std::nullopt;
}

bool UploadCenter::holdsTurn(const QString& clipId) const { return clipWork(clipId).hasTurn; }
bool UploadCenter::isRunning(const QString& clipId) const { return clipWork(clipId).isBusy; }

const UploadCenter::ClipWork& UploadCenter::clipWork(const QString& clipId) const
{
    static const ClipWork idle;
    const auto it = clips_.find(clipId);
    return it == clips_.end() ? idle : it->second;
}

UploadCenter::ClipWork& UploadCenter::work(const QString& clipId) { return clips_[clipId]; }

UploadRecord* UploadCenter::find(const QString& clipId)
{
    const auto it = positions_.constFind(clipId);
    return it == positions_.cend() ? nullptr : &records_[*it];
}

void UploadCenter::append(UploadRecord record)
{
    if (!positions_.contains(record.id))
        positions_.insert(record.id, records_.size());
    records_.push_back(std::move(record));
}

void UploadCenter::setRecords(std::vector<UploadRecord> records)
{
    records_ = std::move(records);
    keptCopies_.clear();
    positions_.clear();
    positions_.reserve(static_cast<qsizetype>(records_.size()));
    for (std::size_t index = 0; index < records_.size(); ++index)
        if (!positions_.contains(records_[index].id))
            positions_.insert(records_[index].id, index);
}

template <class Predicate>
void UploadCenter::eraseRecords(Predicate&& shouldErase)
{
    const auto first = std::find_if(records_.begin(), records_.end(), shouldErase);
    if (first == records_.end())
        return;
    // Only the records from the first erased one on move.
    const auto from = static_cast<std::size_t>(first - records_.begin());
    for (std::size_t index = from; index < records_.size(); ++index)
        if (const auto it = positions_.find(records_[index].id); it != positions_.end() && *it == index)
            positions_.erase(it);
    records_.erase(std::remove_if(first, records_.end(), shouldErase), records_.end());
    for (std::size_t index = from; index < records_.size(); ++index)
        if (!positions_.contains(records_[index].id))
            positions_.insert(records_[index].id, index);
}

const UploadRecord* UploadCenter::find(const QString& clipId) const
{
    return const_cast<UploadCenter*>(this)->find(clipId);
}

void UploadCenter::updateRecord(const QString& clipId, const std::function<void(UploadRecord&)>& change)
{
    if (UploadRecord* record = find(clipId)) {
        change(*record);
        saveAndPublish();
    }
}

void UploadCenter::save() { dependencies_.store.save(records_); }

void UploadCenter::publish()
{
    std::vector<UploadJob> jobs;
    jobs.reserve(records_.size());
    for (const UploadRecord& record : records_) {
        UploadJob job = record.job();
        const auto it = clips_.find(record.id);
        job.preparing = it == clips_.end() ? std::nullopt : it->second.preparing;
        jobs.push_back(std::move(job));
    }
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
    if (record.source)
        if (const auto* referenced = record.source->referencedFile())
            return referencedFile(record.id, referenced->path, referenced->bookmark);
    return QUrl::fromLocalFile(
        QDir(folder(record.id).toLocalFile()).filePath(QStringLiteral("source.") + record.fileExtension));
}

QUrl UploadCenter::uploadFile(const UploadRecord& record) const
{
    if (!record.upload || record.uploadIsSource.value_or(false))
        return sourceFile(record);
    return QUrl::fromLocalFile(QDir(folder(record.id).toLocalFile()).filePath(record.upload->fileName));
}

bool UploadCenter::hasSourceFile(const UploadRecord& record) const
{
    const bool referenced = record.source && record.source->referencedFile();
    if (!referenced && record.fileExtension.isEmpty())
        return false;
    return QFileInfo::exists(sourceFile(record).toLocalFile());
}

void UploadCenter::holdTime(const QString& clipId)
{
    if (!isPaused_)
        backgroundTimes_->hold(clipId, holdName(clipId), [] {});
}

std::vector<QString> UploadCenter::takeWanted()
{
    std::vector<QString> wanted;
    for (auto& [id, clip] : clips_)
        if (clip.isWanted) {
            clip.isWanted = false;
            wanted.push_back(id);
        }
    return wanted;
}

// MARK: Start and reconnection

void UploadCenter::start()
{
    std::weak_ptr<UploadCenter> weak = weak_from_this();
    cancellables_.push_back(dependencies_.transfers->events().sink([weak](const TransferEvent& event) {
        if (auto self = weak.lock())
            self->onTransferEvent(event);
    }));
    UploadFiles::makeFolder(dependencies_.directory);

    std::vector<UploadRecord> loaded = dependencies_.store.load().value_or(std::vector<UploadRecord>{});
    const QDateTime now = dependencies_.now();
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
        }
        kept.push_back(std::move(record));
    }
    setRecords(std::move(kept));
    saveAndPublish();

    QSet<QString> restored;
    for (const UploadRecord& record : records_)
        restored.insert(record.id);
    isReconnecting_ = true;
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
    for (const TransferKey& key : endedWhileReconnecting_)
        keys.remove(key);
    for (const TransferKey& key : keys) {
        if (key.kind() == TransferKey::Kind::audio) {
            work(key.id()).isAudioInFlight = true;
        } else if (key.kind() == TransferKey::Kind::part) {
            const UploadRecord* record = find(key.id());
            if (record && record->partRun.value_or(0) == key.run())
                work(key.id()).partsInFlight.insert(key.number());
        }
    }
    isReconnecting_ = false;
    endedWhileReconnecting_.clear();

    for (const UploadRecord& record : std::vector<UploadRecord>(records_)) {
        if (!record.isOpen() || !restored.contains(record.id))
            continue;
        if (record.phase != UploadRecord::Phase::preparing) {
            work(record.id).isWanted = true;
            continue;
        }
        const bool referenced = record.source && record.source->referencedFile();
        if ((referenced || !record.fileExtension.isEmpty()) && QFileInfo::exists(sourceFile(record).toLocalFile()))
            work(record.id).isWanted = true;
        else
            fail(record.id, referenced ? UploadWords::fileMissing() : UploadCenterWords::closedBeforeReady());
    }
    const std::vector<QString> taken = takeWanted();
    const QSet<QString> wanted(taken.begin(), taken.end());
    for (const UploadRecord& record : std::vector<UploadRecord>(records_))
        if (wanted.contains(record.id))
            kick(record.id);
}

void UploadCenter::onTransferEvent(const TransferEvent& event)
{
    const bool ended = std::holds_alternative<TransferEvent::Uploaded>(event.payload)
                       || std::holds_alternative<TransferEvent::Failed>(event.payload);
    if (ended && isReconnecting_)
        endedWhileReconnecting_.insert(event.key);
    const QString clipId = event.key.id();
    if (event.key.kind() == TransferKey::Kind::audio) {
        if (!ended)
            return;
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
        if (record && record->partRun.value_or(0) == run) {
            work(clipId).partProgress[part] = progress->done;
            refreshSentBytes(clipId);
        }
    } else if (const auto* uploaded = std::get_if<TransferEvent::Uploaded>(&event.payload)) {
        if (!endPartTransfer(clipId, part, run))
            return;
        const UploadRecord* record = find(clipId);
        if (!record || !record->isOpen())
            return;
        const PartAnswer answer = record->partURLs ? presignedPartAnswer(uploaded->status, uploaded->etag)
                                                   : dependencies_.endpoints->partAnswer(uploaded->status, uploaded->body);
        switch (answer.kind) {
        case PartAnswer::Kind::stored:
            work(clipId).failures = 0;
            work(clipId).waits = 0;
            updateRecord(clipId, [&](UploadRecord& r) { r.etags[part] = answer.etag; });
            refreshSentBytes(clipId);
            kick(clipId);
            break;
        case PartAnswer::Kind::failed:
            handleStop(std::make_exception_ptr(answer.failure.value_or(APIFailure::invalidResponse())), clipId);
            break;
        case PartAnswer::Kind::uploadGone:
            restartUpload(clipId);
            break;
        }
    } else if (const auto* failed = std::get_if<TransferEvent::Failed>(&event.payload)) {
        if (!endPartTransfer(clipId, part, run))
            return;
        const UploadRecord* record = find(clipId);
        if (!record || !record->isOpen())
            return;
        if (failed->wasCancelled)
            kick(clipId);
        else
            waitAndRetry(clipId, failed->message);
    }
}

// MARK: Intake and retry

UploadRecord UploadCenter::newRecord(const QString& name, std::optional<QString> groupId) const
{
    UploadRecord record;
    record.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
    record.name = name.left(nameLimit);
    record.groupId = std::move(groupId);
    record.createdAt = dependencies_.now();
    return record;
}

std::vector<QString> UploadCenter::enqueue(std::vector<std::shared_ptr<PickedVideo>> videos,
                                           std::optional<QString> groupId, std::vector<QString> tagIds)
{
    std::vector<QString> ids;
    for (const auto& video : videos) {
        UploadRecord record = newRecord(video->name(), groupId);
        record.tagIds = tagIds;
        record.assetIdentifier = video->assetIdentifier();
        ids.push_back(record.id);
        append(std::move(record));
    }
    saveAndPublish();
    std::weak_ptr<UploadCenter> weak = weak_from_this();
    for (std::size_t i = 0; i < videos.size(); ++i) {
        const QString id = ids[i];
        holdTime(id);
        const QUrl base = QUrl::fromLocalFile(QDir(folder(id).toLocalFile()).filePath(QStringLiteral("source")));
        runtime::spawn(runtime::mainExecutor(),
                       [weak, id, base, video = videos[i], transfers = dependencies_.transfers]() -> runtime::Task<void> {
                           const QUuid token = transfers->begin();
                           std::optional<QUrl> copy;
                           try {
                               copy = co_await video->copyFile(base);
                           } catch (...) {
                           }
                           if (auto self = weak.lock()) {
                               if (copy)
                                   self->intake(*copy, id);
                               else
                                   self->fail(id, UploadCenterWords::photosUnreadable());
                           }
                           transfers->end(token);
                       });
    }
    return ids;
}

QString UploadCenter::enqueueFile(const QUrl& file, const QString& name, std::optional<QString> groupId)
{
    UploadRecord record = newRecord(name, std::move(groupId));
    const QString extension = QFileInfo(file.toLocalFile()).suffix();
    const QUrl clipFolder = folder(record.id);
    UploadFiles::makeFolder(clipFolder);
    const QString copy = QDir(clipFolder.toLocalFile()).filePath(QStringLiteral("source.")
                                                                 + (extension.isEmpty() ? QStringLiteral("mov") : extension));
    if (!QFileInfo(clipFolder.toLocalFile()).isDir() || !QFile::copy(file.toLocalFile(), copy)) {
        const int code = errno != 0 ? errno : EIO;
        removeFolder(clipFolder);
        throw std::system_error(code, std::generic_category(), "The movie could not be copied into the upload queue");
    }
    QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QString id = record.id;
    append(std::move(record));
    saveAndPublish();
    holdTime(id);
    intake(QUrl::fromLocalFile(copy), id);
    return id;
}

QString UploadCenter::enqueueOriginal(const QUrl& file, const OriginalFacts& facts, const QString& name,
                                      std::optional<QString> groupId)
{
    const QString path = file.toLocalFile();
    const QByteArray bookmark = files::Bookmark::make(path);
    UploadRecord record = newRecord(name, std::move(groupId));
    record.source = UploadSource::referenced(path, bookmark);
    record.original = facts;
    const QUrl clipFolder = folder(record.id);
    UploadFiles::makeFolder(clipFolder);
    if (!QFileInfo(clipFolder.toLocalFile()).isDir())
        throw std::system_error(std::make_error_code(std::errc::io_error), "The clip's upload folder could not be made");
    const QString id = record.id;
    append(std::move(record));
    saveAndPublish();
    holdTime(id);
    intake(file, id);
    return id;
}

void UploadCenter::intake(const QUrl& file, const QString& clipId)
{
    const std::optional<std::int64_t> size = UploadFiles::fileSize(file);
    if (!size || *size < 1) {
        const UploadRecord* record = find(clipId);
        const bool referenced = record && record->source && record->source->referencedFile();
        fail(clipId, referenced ? UploadWords::fileUnreadable() : UploadCenterWords::photosUnreadable());
        return;
    }
    updateRecord(clipId, [&](UploadRecord& record) {
        const QString extension = QFileInfo(file.toLocalFile()).suffix();
        record.size = *size;
        record.fileExtension = extension;
        record.contentType = UploadFiles::mimeType(extension.toLower());
        if (!record.name.toLower().endsWith(QStringLiteral(".") + extension.toLower()))
            record.name += QStringLiteral(".") + extension;
    });
    startInspection(clipId);
    kick(clipId);
}

bool UploadCenter::canRetry(const QString& clipId) const
{
    const UploadRecord* record = find(clipId);
    if (!record || record->phase != UploadRecord::Phase::failed || record->sourceChanged.value_or(false))
        return false;
    if (record->source && record->source->referencedFile())
        return true;
    if (const auto known = keptCopies_.constFind(clipId); known != keptCopies_.cend())
        return *known;
    const bool kept = hasSourceFile(*record);
    keptCopies_.insert(clipId, kept);
    return kept;
}

void UploadCenter::retry(const QString& clipId)
{
    keptCopies_.remove(clipId);
    if (!canRetry(clipId))
        return;
    const UploadRecord record = *find(clipId);
    if (record.source && record.source->referencedFile() && !hasSourceFile(record)) {
        const bool prepared = record.upload && QFileInfo::exists(uploadFile(record).toLocalFile());
        if (!prepared) {
            updateRecord(clipId, [&](UploadRecord& r) {
                r.message = UploadWords::fileMissing();
                r.failedAt = dependencies_.now();
            });
            return;
        }
    }
    if (!checkSourceUnchanged(clipId))
        return;
    if (clips_.contains(clipId)) {
        work(clipId).failures = 0;
        work(clipId).waits = 0;
    }
    updateRecord(clipId, [](UploadRecord& r) {
        r.message.reset();
        r.failedAt.reset();
        r.restarts = 0;
        r.phase = r.isStarted ? UploadRecord::Phase::uploading : UploadRecord::Phase::preparing;
    });
    holdTime(clipId);
    kick(clipId);
}

bool UploadCenter::checkSourceUnchanged(const QString& clipId)
{
    // Only uploads that read the user's file in place can see it change.
    const UploadRecord* record = find(clipId);
    if (!record || !record->uploadIsSource.value_or(false) || !record->original)
        return true;
    const QUrl file = uploadFile(*record);
    const std::optional<std::int64_t> size = UploadFiles::fileSize(file);
    if (!size)
        return true;
    // Two MiB at most: the file's first and last MiB.
    std::optional<OriginalFingerprint> fingerprint;
    try {
        fingerprint = OriginalFingerprint::make(file, *size, OriginalFileReader{});
    } catch (const std::exception&) {
        // Nothing to compare: the size decides.
    }
    if (*size == record->original->byteSize && (!fingerprint || fingerprint->wire == record->original->fingerprint.wire)) {
        updateRecord(clipId, [](UploadRecord& r) { r.crc32.reset(); });
        return true;
    }
    log().error("upload {} stopped: its own file changed while it uploaded", runtime::pub(clipId));
    updateRecord(clipId, [](UploadRecord& r) { r.sourceChanged = true; });
    fail(clipId, UploadWords::fileChanged());
    return false;
}

// MARK: Failing, removing, part runs

void UploadCenter::fail(const QString& clipId, const QString& message)
{
    updateRecord(clipId, [&](UploadRecord& record) {
        record.phase = UploadRecord::Phase::failed;
        record.message = message;
        record.failedAt = dependencies_.now();
    });
    keptCopies_.remove(clipId);
    newPartRun(clipId);
    backgroundTimes_->release(clipId);
    if (const auto it = clips_.find(clipId); it != clips_.end())
        it->second.hasTurn = false;
    kickAll();
    cancelTransfers(clipId, false);
}

void UploadCenter::newPartRun(const QString& clipId)
{
    updateRecord(clipId, [](UploadRecord& record) { record.partRun = record.partRun.value_or(0) + 1; });
    if (const auto it = clips_.find(clipId); it != clips_.end()) {
        it->second.partsInFlight.clear();
        it->second.partProgress.clear();
    }
}

void UploadCenter::remove(const QString& clipId)
{
    if (const auto it = clips_.find(clipId); it != clips_.end()) {
        cancelTask(it->second.retry);
        cancelTask(it->second.inspection);
        cancelTask(it->second.checksum);
        cancelTask(it->second.preparation);
        cancelTask(it->second.audioTrack);
    }
    backgroundTimes_->release(clipId);
    clips_.erase(clipId);
    referencedFiles_.erase(clipId);
    movedFiles_.remove(clipId);
    keptCopies_.remove(clipId);
    eraseRecords([&](const UploadRecord& record) { return record.id == clipId; });
    saveAndPublish();
    cancelTransfers(clipId, true);
}

void UploadCenter::cancelTransfers(const QString& clipId, bool deleteFolder)
{
    const QUrl clipFolder = folder(clipId);
    runtime::spawn(runtime::mainExecutor(),
                   [transfers = dependencies_.transfers, clipId, clipFolder, deleteFolder]() -> runtime::Task<void> {
                       co_await transfers->cancel(clipId);
                       if (deleteFolder)
                           removeFolder(clipFolder);
                   });
}

// MARK: Owner

void UploadCenter::pause()
{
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
    runtime::spawn(runtime::mainExecutor(), [transfers = dependencies_.transfers, active]() -> runtime::Task<void> {
        for (const QString& id : active)
            co_await transfers->cancel(id);
    });
}

void UploadCenter::resume()
{
    isPaused_ = false;
    publish();
    (void)takeWanted();
    for (const UploadRecord& record : std::vector<UploadRecord>(records_))
        if (record.isOpen())
            kick(record.id);
}

void UploadCenter::wipe()
{
    for (const UploadRecord& record : std::vector<UploadRecord>(records_))
        remove(record.id);
    setRecords({});
    saveAndPublish();
}

// MARK: Scheduling

void UploadCenter::kick(const QString& clipId)
{
    const UploadRecord* record = find(clipId);
    if (!record || !record->isOpen())
        return;
    if (clipWork(clipId).isBusy || isReconnecting_ || isPaused_) {
        work(clipId).isWanted = true;
        return;
    }
    if (record->phase == UploadRecord::Phase::preparing && record->size == 0)
        return;
    if (!takeTurn(clipId))
        return;
    work(clipId).isBusy = true;
    std::weak_ptr<UploadCenter> weak = weak_from_this();
    runtime::spawn(runtime::mainExecutor(),
                   [weak, clipId, transfers = dependencies_.transfers]() -> runtime::Task<void> {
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
    if (clipWork(clipId).hasTurn || hasPartWork(clipId))
        return true;
    const bool inFront = dependencies_.isInFront();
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
    return !clipWork(clipId).partsInFlight.empty() || allPartsStored(*record);
}

bool UploadCenter::allPartsStored(const UploadRecord& record)
{
    if (!record.partSize)
        return false;
    const PartPlan plan{.size = record.size, .partSize = *record.partSize};
    return static_cast<std::int64_t>(record.etags.size()) >= plan.partCount();
}

void UploadCenter::cancel(const QString& clipId) { cancelClips({clipId}); }

void UploadCenter::cancelClips(const std::vector<QString>& clipIds)
{
    std::vector<QString> started;
    for (const QString& id : clipIds) {
        const UploadRecord* record = find(id);
        if (record && (record->isStarted || record->startSent.value_or(false)) && !clipWork(id).isStarting)
            started.push_back(id);
    }
    for (const QString& id : clipIds)
        remove(id);
    kickAll();
    for (const QString& id : started)
        runtime::spawn(runtime::mainExecutor(), [endpoints = dependencies_.endpoints, id]() -> runtime::Task<void> {
            co_await endpoints->takeBack(id);
        });
}

void UploadCenter::clearFinished()
{
    for (const UploadRecord& record : records_)
        if (record.phase == UploadRecord::Phase::done)
            clips_.erase(record.id);
    eraseRecords([](const UploadRecord& record) { return record.phase == UploadRecord::Phase::done; });
    saveAndPublish();
}

void UploadCenter::becameActive()
{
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
        if (const auto it = clips_.find(record.id); it != clips_.end())
            cancelTask(it->second.retry);
        kick(record.id);
    }
}

void UploadCenter::enteredBackground()
{
    ++backgroundings_;
    kickAll();
}

std::optional<QString> UploadCenter::statusText(const QString& clipId) const
{
    const UploadRecord* record = find(clipId);
    if (!record || !record->isOpen())
        return std::nullopt;
    const bool hasTurn = clipWork(clipId).hasTurn;
    if (record->isStarted && !hasTurn && !hasPartWork(clipId))
        return UploadCenterWords::waitingForOthers();
    switch (record->phase) {
    case UploadRecord::Phase::waiting:
        return record->message;
    case UploadRecord::Phase::preparing:
        if (record->size == 0 || hasTurn)
            return UploadCenterWords::gettingReady();
        return UploadCenterWords::waitingForOthers();
    default:
        return std::nullopt;
    }
}

// MARK: The run

runtime::Task<void> UploadCenter::runClip(QString clipId)
{
    auto self = shared_from_this();
    try {
        if (const UploadRecord* record = find(clipId); record && record->source && record->source->referencedFile()) {
            const bool prepared = record->upload && QFileInfo::exists(uploadFile(*record).toLocalFile());
            if (!prepared && !hasSourceFile(*record)) {
                fail(clipId, UploadWords::fileMissing());
                co_return;
            }
        }
        refreshMovedBookmark(clipId);
        startAudioTrack(clipId);
        startInspection(clipId);
        if (!co_await prepareForUpload(clipId))
            co_return;
        startChecksum(clipId);
        // The start request carries the duration the inspection finds.
        if (const auto it = clips_.find(clipId); it != clips_.end() && it->second.inspection) {
            const runtime::TaskHandle<void> inspection = *it->second.inspection;
            co_await inspection.value();
        }
        const UploadRecord* record = find(clipId);
        if (!record || !record->uploadToken)
            co_await requestStart(clipId);
        record = find(clipId);
        if (!record || !record->isOpen())
            co_return;
        if (allPartsStored(*record))
            co_await requestCompletion(clipId);
        else
            co_await sendParts(clipId);
    } catch (...) {
        handleStop(std::current_exception(), clipId);
    }
}

void UploadCenter::runEnded(const QString& clipId)
{
    ClipWork& clip = work(clipId);
    clip.isBusy = false;
    if (clip.isWanted) {
        clip.isWanted = false;
        kick(clipId);
    }
    releaseHoldIfIdle(clipId);
}

void UploadCenter::releaseHoldIfIdle(const QString& clipId)
{
    const auto it = clips_.find(clipId);
    if (it != clips_.end() && !it->second.isBusy && !it->second.checksum && !it->second.audioTrack
        && !it->second.partsInFlight.empty())
        backgroundTimes_->release(clipId);
}

void UploadCenter::startChecksum(const QString& clipId)
{
    const UploadRecord* record = find(clipId);
    if (!record || record->crc32 || clipWork(clipId).checksum)
        return;
    std::weak_ptr<UploadCenter> weak = weak_from_this();
    auto handle = runtime::spawn(
        runtime::mainExecutor(), [weak, clipId, file = uploadFile(*record), checksum = dependencies_.checksum,
                                  transfers = dependencies_.transfers]() -> runtime::Task<void> {
            const QUuid token = transfers->begin();
            std::optional<std::uint32_t> crc;
            try {
                crc = co_await checksum(file);
            } catch (const runtime::CancellationError&) {
            } catch (const std::exception& error) {
                log().error("upload {} has no checksum: {}", runtime::pub(clipId), runtime::pub(QString::fromUtf8(error.what())));
            }
            if (auto self = weak.lock())
                self->checksumDone(crc, clipId);
            transfers->end(token);
        });
    if (!handle.isFinished())
        work(clipId).checksum = handle;
}

runtime::Task<bool> UploadCenter::prepareForUpload(QString clipId)
{
    const UploadRecord* record = find(clipId);
    if (!record || record->isStarted || record->upload)
        co_return true;
    if (record->phase == UploadRecord::Phase::waiting)
        updateRecord(clipId, [](UploadRecord& r) {
            r.phase = UploadRecord::Phase::preparing;
            r.message.reset();
        });
    const int backgroundings = backgroundings_;
    std::weak_ptr<UploadCenter> weak = weak_from_this();
    UploadPreparation preparation{
        .clipId = clipId,
        .name = record->name,
        .source = sourceFile(*record),
        .folder = folder(clipId),
        .progress =
            [weak, clipId](double fraction) {
                if (auto self = weak.lock())
                    self->setPreparing(clipId, fraction);
            },
    };
    const auto handle = runtime::spawn(runtime::mainExecutor(),
                                       [prepare = dependencies_.prepare, preparation]() { return prepare(preparation); });
    work(clipId).preparation = handle;
    std::optional<PreparedUpload> prepared;
    std::exception_ptr error;
    try {
        prepared = co_await handle.value();
    } catch (...) {
        error = std::current_exception();
    }
    endPreparation(clipId);
    if (error) {
        bool later = false;
        try {
            std::rethrow_exception(error);
        } catch (const PrepareLater&) {
            later = true;
        } catch (const runtime::CancellationError&) {
            throw;
        } catch (...) {
            later = backgroundings != backgroundings_;
            if (!later)
                throw;
        }
        deferPreparation(clipId);
        co_return false;
    }
    if (!prepared)
        co_return true;
    record = find(clipId);
    if (!record)
        co_return false;
    QUrl file = QUrl::fromLocalFile(QDir(folder(clipId).toLocalFile()).filePath(prepared->fileName));
    std::optional<bool> isSource;
    if (record->source && record->source->referencedFile()
        && prepared->fileName == QFileInfo(preparation.source.toLocalFile()).fileName()
        && !QFileInfo::exists(file.toLocalFile())) {
        file = preparation.source;
        isSource = true;
    }
    const std::optional<std::int64_t> size = UploadFiles::fileSize(file);
    if (!size || *size < 1)
        throw std::system_error(std::make_error_code(std::errc::io_error), "The prepared file is missing or empty");
    updateRecord(clipId, [&](UploadRecord& r) {
        r.upload = *prepared;
        r.uploadIsSource = isSource;
        r.size = *size;
        r.contentType = prepared->contentType;
        r.crc32.reset();
    });
    co_return find(clipId) != nullptr;
}

void UploadCenter::setPreparing(const QString& clipId, double fraction)
{
    const auto it = clips_.find(clipId);
    if (it == clips_.end() || !it->second.preparation)
        return;
    const double clamped = std::isnan(fraction) ? 0.0 : std::clamp(fraction, 0.0, 1.0);
    if (it->second.preparing == clamped)
        return;
    it->second.preparing = clamped;
    publish();
}

void UploadCenter::endPreparation(const QString& clipId)
{
    const auto it = clips_.find(clipId);
    if (it == clips_.end())
        return;
    it->second.preparation.reset();
    if (it->second.preparing) {
        it->second.preparing.reset();
        publish();
    }
}

void UploadCenter::deferPreparation(const QString& clipId)
{
    if (dependencies_.isInFront()) {
        work(clipId).isWanted = true;
        return;
    }
    updateRecord(clipId, [](UploadRecord& r) {
        r.phase = UploadRecord::Phase::waiting;
        r.message = UploadCenterWords::readyWhenOpen();
    });
    backgroundTimes_->release(clipId);
}

runtime::Task<void> UploadCenter::requestStart(QString clipId)
{
    auto endpoints = dependencies_.endpoints;
    const UploadRecord* found = find(clipId);
    if (!found)
        co_return;
    if (found->droppedUploadId) {
        co_await dependencies_.transfers->cancel(clipId);
        found = find(clipId);
        if (!found)
            co_return;
    }
    const UploadRecord asked = *found;
    updateRecord(clipId, [](UploadRecord& r) { r.startSent = true; });
    work(clipId).isStarting = true;
    const UploadStartRequest request{
        .id = clipId,
        .groupId = asked.groupId,
        .tagIds = asked.tagIds,
        .name = asked.name,
        .size = asked.size,
        .contentType = asked.contentType,
        .durationSeconds = asked.durationSeconds,
        .restartUploadId = asked.droppedUploadId,
        .isPrepared = asked.upload.has_value(),
        .original = asked.original,
    };
    const auto takeBack = [endpoints, clipId] {
        runtime::spawn(runtime::mainExecutor(), [endpoints, clipId]() { return endpoints->takeBack(clipId); });
    };
    std::optional<UploadStart> answer;
    try {
        answer = co_await endpoints->start(request);
    } catch (...) {
        if (!find(clipId))
            takeBack();
        if (const auto it = clips_.find(clipId); it != clips_.end())
            it->second.isStarting = false;
        throw;
    }
    if (!find(clipId)) {
        takeBack();
        if (const auto it = clips_.find(clipId); it != clips_.end())
            it->second.isStarting = false;
        co_return;
    }
    work(clipId).failures = 0;
    work(clipId).waits = 0;
    updateRecord(clipId, [](UploadRecord& r) { r.isStarted = true; });
    if (std::holds_alternative<UploadStart::Ready>(answer->next)) {
        if (answer->accept)
            answer->accept();
        work(clipId).isStarting = false;
        finishUpload(clipId);
        co_return;
    }
    const UploadLink link = std::get<UploadLink>(answer->next);
    if (answer->accept)
        answer->accept();
    // A part size the plan cannot hold would make parts that are never all stored.
    if (link.partSize < 1 || PartPlan{.size = asked.size, .partSize = link.partSize}.partCount() > PartPlan::maximumParts) {
        work(clipId).isStarting = false;
        throw APIFailure::invalidResponse();
    }
    updateRecord(clipId, [&](UploadRecord& r) {
        r.uploadToken = link.token;
        r.partURLs = link.partURLs.empty() ? std::nullopt : std::optional(link.partURLs);
        r.uploadId = link.uploadId;
        r.partSize = link.partSize;
        r.phase = UploadRecord::Phase::uploading;
        r.message.reset();
        r.droppedUploadId.reset();
    });
    if (asked.hasPoster) {
        QFile poster(QDir(folder(clipId).toLocalFile()).filePath(QStringLiteral("poster.jpg")));
        if (poster.open(QIODevice::ReadOnly)) {
            try {
                co_await endpoints->sendPoster(poster.readAll(), link.token);
            } catch (...) {
            }
        }
    }
    if (const auto it = clips_.find(clipId); it != clips_.end())
        it->second.isStarting = false;
}

runtime::Task<void> UploadCenter::requestCompletion(QString clipId)
{
    if (const auto it = clips_.find(clipId); it != clips_.end() && it->second.checksum) {
        const runtime::TaskHandle<void> checksum = *it->second.checksum;
        co_await checksum.value();
    }
    const UploadRecord* record = find(clipId);
    if (!record || !record->isOpen())
        co_return;
    if (!record->crc32)
        throw std::system_error(std::make_error_code(std::errc::io_error), "The upload has no checksum");
    updateRecord(clipId, [](UploadRecord& r) {
        r.phase = UploadRecord::Phase::finishing;
        r.sentBytes = r.size;
    });
    record = find(clipId);
    const UploadCompletion completion{
        .id = clipId, .etags = record->etags, .crc32 = *record->crc32, .hasPoster = record->hasPoster};
    UploadEnd end = co_await dependencies_.endpoints->complete(completion);
    if (end.kind == UploadEnd::Kind::startOver) {
        restartUpload(clipId);
        co_return;
    }
    if (!find(clipId))
        co_return;
    if (end.accept)
        end.accept();
    finishUpload(clipId);
}

runtime::Task<void> UploadCenter::sendParts(QString clipId)
{
    // The audio track is made (or given up) before any part goes out.
    if (const auto it = clips_.find(clipId); it != clips_.end() && it->second.audioTrack) {
        const runtime::TaskHandle<void> audioTrack = *it->second.audioTrack;
        co_await audioTrack.value();
    }
    const UploadRecord* found = find(clipId);
    if (!found || !found->isOpen() || !found->partSize || !found->uploadToken)
        co_return;
    updateRecord(clipId, [](UploadRecord& r) {
        r.phase = UploadRecord::Phase::uploading;
        r.message.reset();
    });
    sendAudio(clipId);
    const UploadRecord asked = *find(clipId);
    std::set<std::int64_t> taken = clipWork(clipId).partsInFlight;
    for (const auto& [number, etag] : asked.etags)
        taken.insert(number);
    const PartPlan plan{.size = asked.size, .partSize = *asked.partSize};
    const std::vector<std::int64_t> missing = plan.missingParts(taken);
    const QUrl file = uploadFile(asked);
    const std::int64_t run = asked.partRun.value_or(0);
    std::optional<std::int64_t> budget;
    int budgeted = 0;
    for (const std::int64_t n : missing) {
        const std::size_t inFlight = clipWork(clipId).partsInFlight.size();
        if (inFlight >= partsBeforeBudget) {
            if (!budget || budgeted >= slicesPerBudgetRead) {
                const std::optional<std::int64_t> free = co_await dependencies_.freeSpace();
                if (!free)
                    co_return;
                budget = *free - diskReserve;
                budgeted = 0;
            }
            if (inFlight > partsInFlightLimit || *budget < plan.length(n))
                co_return;
            *budget -= plan.length(n);
            ++budgeted;
        }
        work(clipId).partsInFlight.insert(n);
        const QUrl slice = sliceFile(clipId, n, run);
        try {
            co_await UploadFiles::writePart(plan, n, file, slice);
        } catch (...) {
            work(clipId).partsInFlight.erase(n);
            QFile::remove(slice.toLocalFile());
            throw;
        }
        const UploadRecord* now = find(clipId);
        if (isPaused_ || !now || now->partRun.value_or(0) != run) {
            if (const auto it = clips_.find(clipId); it != clips_.end())
                it->second.partsInFlight.erase(n);
            QFile::remove(slice.toLocalFile());
            co_return;
        }
        transfers::UploadRequest request;
        if (asked.partURLs && std::size_t(n - 1) < asked.partURLs->size())
            request.url = (*asked.partURLs)[std::size_t(n - 1)];
        else
            request = dependencies_.endpoints->partRequest(*asked.uploadToken, n);
        dependencies_.transfers->upload(slice, request, TransferKey::part(clipId, n, run));
    }
}

QUrl UploadCenter::sliceFile(const QString& clipId, std::int64_t part, std::int64_t run) const
{
    const QString name = run == 0 ? QStringLiteral("part-%1").arg(part) : QStringLiteral("part-%1-%2").arg(part).arg(run);
    return QUrl::fromLocalFile(QDir(folder(clipId).toLocalFile()).filePath(name));
}

bool UploadCenter::endPartTransfer(const QString& clipId, std::int64_t part, std::int64_t run)
{
    QFile::remove(sliceFile(clipId, part, run).toLocalFile());
    const UploadRecord* record = find(clipId);
    if (!record || record->partRun.value_or(0) != run)
        return false;
    ClipWork& clip = work(clipId);
    clip.partsInFlight.erase(part);
    clip.partProgress.erase(part);
    return true;
}

void UploadCenter::refreshSentBytes(const QString& clipId)
{
    UploadRecord* record = find(clipId);
    if (!record || !record->isOpen())
        return;
    std::int64_t sent = record->storedBytes();
    for (const auto& [part, bytes] : clipWork(clipId).partProgress)
        sent += bytes;
    record->sentBytes = std::min(record->size, sent);
    publish();
}

PartAnswer UploadCenter::presignedPartAnswer(int status, const std::optional<QString>& etag)
{
    QString trimmed = etag.value_or(QString());
    while (trimmed.startsWith(QLatin1Char('"')))
        trimmed.remove(0, 1);
    while (trimmed.endsWith(QLatin1Char('"')))
        trimmed.chop(1);
    if (status >= 200 && status <= 299)
        return trimmed.isEmpty() ? PartAnswer::failed(APIFailure::server(status)) : PartAnswer::stored(trimmed);
    if (status == 403 || status == 404)
        return PartAnswer::uploadGone();
    return PartAnswer::failed(APIFailure::server(status));
}

void UploadCenter::finishUpload(const QString& clipId)
{
    if (const UploadRecord* record = find(clipId); record && record->assetIdentifier && dependencies_.registry)
        dependencies_.registry->registerAsset(clipId, *record->assetIdentifier);
    updateRecord(clipId, [](UploadRecord& r) {
        r.phase = UploadRecord::Phase::done;
        r.sentBytes = r.size;
        r.message.reset();
        r.uploadToken.reset();
        r.partURLs.reset();
    });
    ClipWork& clip = work(clipId);
    cancelTask(clip.checksum);
    cancelTask(clip.audioTrack);
    clip.isAudioInFlight = false;
    clip.audioTries = 0;
    clip.partsInFlight.clear();
    clip.partProgress.clear();
    clip.failures = 0;
    clip.waits = 0;
    backgroundTimes_->release(clipId);
    referencedFiles_.erase(clipId);
    movedFiles_.remove(clipId);
    keptCopies_.remove(clipId);
    removeFolder(folder(clipId));
    clip.hasTurn = false;
    kickAll();
}

// MARK: Poster, audio track and checksum

void UploadCenter::startAudioTrack(const QString& clipId)
{
    const UploadRecord* record = find(clipId);
    if (!record || record->audio || clipWork(clipId).audioTrack)
        return;
    std::weak_ptr<UploadCenter> weak = weak_from_this();
    auto handle = runtime::spawn(runtime::mainExecutor(),
                                 [weak, clipId, source = sourceFile(*record), destination = audioFile(clipId),
                                  make = dependencies_.audioTrack, transfers = dependencies_.transfers]() -> runtime::Task<void> {
                                     const QUuid token = transfers->begin();
                                     bool made = false;
                                     bool cancelled = false;
                                     try {
                                         made = co_await make(source, destination);
                                     } catch (const runtime::CancellationError&) {
                                         cancelled = true;
                                     } catch (const std::exception& error) {
                                         log().info("upload {} has no audio track: {}", runtime::pub(clipId),
                                                    runtime::pub(QString::fromUtf8(error.what())));
                                     }
                                     if (auto self = weak.lock(); self && !cancelled && !runtime::isCancelled())
                                         self->audioTrackMade(made, clipId);
                                     transfers->end(token);
                                 });
    if (!handle.isFinished())
        work(clipId).audioTrack = handle;
}

void UploadCenter::startInspection(const QString& clipId)
{
    const UploadRecord* record = find(clipId);
    if (!record || record->isStarted || (record->durationSeconds && record->hasPoster) || clipWork(clipId).inspection)
        return;
    std::weak_ptr<UploadCenter> weak = weak_from_this();
    auto handle = runtime::spawn(runtime::mainExecutor(),
                                 [weak, clipId, previous = lastInspection_,
                                  transfers = dependencies_.transfers]() -> runtime::Task<void> {
                                     const QUuid token = transfers->begin();
                                     if (previous) {
                                         try {
                                             co_await previous->value();
                                         } catch (...) {
                                         }
                                     }
                                     if (!runtime::isCancelled())
                                         if (auto self = weak.lock())
                                             co_await self->inspect(clipId);
                                     if (auto self = weak.lock())
                                         if (const auto it = self->clips_.find(clipId); it != self->clips_.end())
                                             it->second.inspection.reset();
                                     transfers->end(token);
                                 });
    if (!handle.isFinished()) {
        work(clipId).inspection = handle;
        lastInspection_ = handle;
    }
}

runtime::Task<void> UploadCenter::inspect(QString clipId)
{
    const UploadRecord* record = find(clipId);
    if (!record)
        co_return;
    std::weak_ptr<UploadCenter> weak = weak_from_this();
    const QUrl source = sourceFile(*record);
    const UploadFiles::Inspection inspection =
        co_await (dependencies_.inspect ? dependencies_.inspect(source) : UploadFiles::inspect(source));
    auto self = weak.lock();
    if (!self || runtime::isCancelled() || !find(clipId))
        co_return;
    const QString posterPath = QDir(folder(clipId).toLocalFile()).filePath(QStringLiteral("poster.jpg"));
    std::optional<QByteArray> poster;
    try {
        // A poster is small; anything far larger is not one of ours.
        poster = runtime::RegularFile::open(posterPath).read(16 * 1024 * 1024);
    } catch (const std::exception&) {
    }
    if (!poster && inspection.posterJPEG) {
        (void)writeStoredFile(posterPath, *inspection.posterJPEG);
        poster = inspection.posterJPEG;
    }
    if (poster && dependencies_.keepPoster)
        dependencies_.keepPoster(*poster, clipId);
    applyInspection(clipId, inspection.durationSeconds, poster.has_value());
}

void UploadCenter::applyInspection(const QString& clipId, std::optional<double> durationSeconds, bool hasPoster)
{
    updateRecord(clipId, [&](UploadRecord& r) {
        if (!r.durationSeconds)
            r.durationSeconds = durationSeconds;
        r.hasPoster = hasPoster;
    });
}

void UploadCenter::checksumDone(std::optional<std::uint32_t> crc, const QString& clipId)
{
    if (const auto it = clips_.find(clipId); it != clips_.end())
        it->second.checksum.reset();
    if (crc)
        updateRecord(clipId, [&](UploadRecord& r) { r.crc32 = *crc; });
    releaseHoldIfIdle(clipId);
}

QUrl UploadCenter::audioFile(const QString& clipId) const
{
    return QUrl::fromLocalFile(QDir(folder(clipId).toLocalFile()).filePath(QStringLiteral("audio.m4a")));
}

void UploadCenter::audioTrackMade(bool made, const QString& clipId)
{
    if (const auto it = clips_.find(clipId); it != clips_.end())
        it->second.audioTrack.reset();
    if (made)
        QFile::setPermissions(audioFile(clipId).toLocalFile(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    updateRecord(clipId, [&](UploadRecord& r) { r.audio = made ? UploadRecord::AudioTrack::made : UploadRecord::AudioTrack::skipped; });
    sendAudio(clipId);
    releaseHoldIfIdle(clipId);
}

void UploadCenter::sendAudio(const QString& clipId)
{
    if (isPaused_)
        return;
    const UploadRecord* record = find(clipId);
    if (!record || !record->isOpen() || record->audio != UploadRecord::AudioTrack::made || !record->uploadToken)
        return;
    if (clipWork(clipId).isAudioInFlight)
        return;
    work(clipId).isAudioInFlight = true;
    dependencies_.transfers->upload(audioFile(clipId), dependencies_.endpoints->audioRequest(*record->uploadToken),
                                    TransferKey::audio(clipId));
}

void UploadCenter::handleAudioAnswer(const QString& clipId, int status, const QByteArray& body)
{
    switch (dependencies_.endpoints->audioAnswer(status, body)) {
    case AudioAnswer::taken:
        updateRecord(clipId, [](UploadRecord& r) { r.audio = UploadRecord::AudioTrack::sent; });
        break;
    case AudioAnswer::refused:
        updateRecord(clipId, [](UploadRecord& r) { r.audio = UploadRecord::AudioTrack::skipped; });
        break;
    case AudioAnswer::failed:
        audioFailed(clipId);
        break;
    case AudioAnswer::paused:
        break;
    }
}

void UploadCenter::audioFailed(const QString& clipId)
{
    ClipWork& clip = work(clipId);
    clip.audioTries += 1;
    if (clip.audioTries > 2)
        updateRecord(clipId, [](UploadRecord& r) { r.audio = UploadRecord::AudioTrack::skipped; });
}

// MARK: Sources kept in place

QUrl UploadCenter::referencedFile(const QString& clipId, const QString& path, const QByteArray& bookmark) const
{
    if (const auto it = referencedFiles_.find(clipId);
        it != referencedFiles_.end() && QFileInfo(it->second.toLocalFile()).isFile())
        return it->second;
    referencedFiles_.erase(clipId);
    movedFiles_.remove(clipId);
    const std::optional<files::Bookmark::Resolved> resolved = files::Bookmark::resolve(bookmark);
    if (!resolved)
        return QUrl::fromLocalFile(path);
    const QUrl url = QUrl::fromLocalFile(resolved->path);
    referencedFiles_[clipId] = url;
    if (resolved->isStale)
        movedFiles_.insert(clipId);
    return url;
}

void UploadCenter::refreshMovedBookmark(const QString& clipId)
{
    if (!movedFiles_.remove(clipId))
        return;
    const auto it = referencedFiles_.find(clipId);
    if (it == referencedFiles_.end())
        return;
    const QString path = it->second.toLocalFile();
    try {
        const QByteArray bookmark = files::Bookmark::make(path);
        updateRecord(clipId, [&](UploadRecord& r) { r.source = UploadSource::referenced(path, bookmark); });
    } catch (const std::exception&) {
        // The old bookmark stays.
    }
}

// MARK: Stops

void UploadCenter::handleStop(std::exception_ptr error, const QString& clipId)
{
    if (isPaused_) {
        work(clipId).isWanted = true;
        return;
    }
    try {
        std::rethrow_exception(error);
    } catch (const APIFailure& failure) {
        const QString described = dependencies_.describe(error);
        if (failure.verdict() != APIFailure::Verdict::retrySoon) {
            fail(clipId, described);
        } else if (failure.kind() == APIFailure::Kind::offline) {
            waitAndRetry(clipId, UploadCenterWords::waitingForConnection());
        } else if (failure.code() == QStringLiteral("rate_limited")) {
            waitAndRetry(clipId, described);
        } else {
            ClipWork& clip = work(clipId);
            clip.failures += clip.retry ? 0 : 1;
            if (clip.failures > maximumCountedFailures)
                fail(clipId, described);
            else
                waitAndRetry(clipId, UploadCenterWords::serverNotAnswering());
        }
    } catch (const runtime::CancellationError&) {
    } catch (const std::exception& other) {
        const UploadRecord* record = find(clipId);
        log().error("upload {} stopped while {}: {} {}", runtime::pub(clipId),
                    runtime::pub(record ? toRaw(record->phase) : QStringLiteral("gone")),
                    runtime::pub(QString::fromUtf8(typeid(other).name())), runtime::pub(QString::fromUtf8(other.what())));
        fail(clipId, UploadCenterWords::didNotUpload());
    } catch (...) {
        fail(clipId, UploadCenterWords::didNotUpload());
    }
}

void UploadCenter::waitAndRetry(const QString& clipId, const QString& message)
{
    updateRecord(clipId, [&](UploadRecord& r) {
        r.phase = UploadRecord::Phase::waiting;
        r.message = message;
    });
    ClipWork& clip = work(clipId);
    if (clip.retry)
        return;
    const int w = clip.waits++;
    const std::chrono::seconds delay(std::min<std::int64_t>(std::int64_t(2) << std::min(w, 5), 30));
    std::weak_ptr<UploadCenter> weak = weak_from_this();
    clip.retry = runtime::spawn(runtime::mainExecutor(), [weak, clipId, delay, wait = dependencies_.wait]() -> runtime::Task<void> {
        try {
            co_await wait(delay);
        } catch (...) {
        }
        auto self = weak.lock();
        if (!self || runtime::isCancelled())
            co_return;
        if (const auto it = self->clips_.find(clipId); it != self->clips_.end())
            it->second.retry.reset();
        self->updateRecord(clipId, [](UploadRecord& r) {
            if (r.phase == UploadRecord::Phase::waiting)
                r.phase = r.isStarted ? UploadRecord::Phase::uploading : UploadRecord::Phase::preparing;
        });
        self->kick(clipId);
    });
}

void UploadCenter::restartUpload(const QString& clipId)
{
    const UploadRecord* record = find(clipId);
    if (!record || !record->isOpen())
        return;
    if (!checkSourceUnchanged(clipId))
        return;
    const auto drop = [](UploadRecord& r) {
        r.droppedUploadId = r.uploadId;
        r.uploadToken.reset();
        r.partURLs.reset();
        r.etags.clear();
        r.sentBytes = 0;
    };
    if (find(clipId)->restarts >= maximumRestarts) {
        updateRecord(clipId, drop);
        fail(clipId, UploadCenterWords::didNotUpload());
        return;
    }
    newPartRun(clipId);
    updateRecord(clipId, [&](UploadRecord& r) {
        drop(r);
        r.restarts += 1;
        r.phase = UploadRecord::Phase::uploading;
    });
    kick(clipId);
}

} // namespace DAVuvuvoziz
