// UploadCenter's intake: new records for picked videos, copied files and originals kept in
// place, retrying, failing and removing a clip, and reading a source kept in place through
// its bookmark.

#include "DAVuvuvoziz/uploads/UploadCenter.h"

#include "DAVuvuvoziz/uploads/UploadCenterInternal.h"
#include "DAVuvuvoziz/stores/UploadCenterWords.h"
#include "DAVuvuvoziz/uploads/OriginalFileReader.h"
#include "DAVuvuvoziz/uploads/UploadFiles.h"
#include "platform/files/Bookmark.h"
#include "platform/runtime/Executor.h"
#include "platform/runtime/Logger.h"

#include <cerrno>
#include <system_error>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

namespace DAVuvuvoziz {

namespace {

// Turns a picked video, a copied file or an original left in place into an upload record, and
// handles that record's retry, failure and removal. Each way in appends and saves the record,
// takes a background hold, and then reaches intake, which reads the size and starts the inspection
// and the run. A clip's state lies both in its record and in maps keyed by its id, so failing or
// removing it has to clear both. Transfers are cancelled in a spawned task, so fail and remove may
// return before the transfers have ended.
constexpr int nameLimit = 250;

} // namespace

UploadRecord UploadCenter::newRecord(const QString& name, std::optional<QString> groupId) const
{
    UploadRecord record;
    record.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
    // The cut counts UTF-16 units: a name of 300 keeps its first 250. intake may still add an
    // extension afterwards.
    record.name = name.left(nameLimit);
    record.groupId = std::move(groupId);
    record.createdAt = dependencies_.now();
    return record;
}

// Appends every record before any copying starts, so the batch is published at once and the ids
// follow the order of the videos. The copying goes on in one task per video; a copy that fails
// shows up later as a failed record, not as an exception here.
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
        // The base path has no extension; intake reads it from the URL that copyFile answers with.
        const QUrl base = QUrl::fromLocalFile(QDir(folder(id).toLocalFile()).filePath(QStringLiteral("source")));
        runtime::spawn(runtime::mainExecutor(),
                       [weak, id, base, video = videos[i], transfers = dependencies_.transfers]() -> runtime::Task<void> {
                           const QUuid token = transfers->begin();
                           std::optional<QUrl> copy;
                           // Whatever is thrown leaves copy empty, which ends as a failed clip
                           // below, and the token is still given back.
                           try {
                               copy = co_await video->copyFile(base);
                           } catch (...) {
                           }
                           // The center is held weakly during the copy. If it has gone, nothing is
                           // recorded, but the transfers token is still ended.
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

// Copies before the record is appended, so a failed copy throws to the caller and adds no record.
// After that the clip works from its own copy.
QString UploadCenter::enqueueFile(const QUrl& file, const QString& name, std::optional<QString> groupId)
{
    UploadRecord record = newRecord(name, std::move(groupId));
    const QString extension = QFileInfo(file.toLocalFile()).suffix();
    const QUrl clipFolder = folder(record.id);
    UploadFiles::makeFolder(clipFolder);
    // A file without a suffix is stored as source.mov. Only the last suffix counts: a.b.mp4
    // becomes source.mp4.
    const QString copy = QDir(clipFolder.toLocalFile()).filePath(QStringLiteral("source.")
                                                                 + (extension.isEmpty() ? QStringLiteral("mov") : extension));
    if (!QFileInfo(clipFolder.toLocalFile()).isDir() || !QFile::copy(file.toLocalFile(), copy)) {
        const int code = errno != 0 ? errno : EIO;
        removeFolder(clipFolder);
        throw std::system_error(code, std::generic_category(), "The movie could not be copied into the upload queue");
    }
    // QFile::copy carries the source's permissions over, so a read-only movie would otherwise give
    // a read-only copy.
    QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Taken out first, because the record is moved into append while intake and the caller still
    // need the id.
    const QString id = record.id;
    append(std::move(record));
    saveAndPublish();
    holdTime(id);
    intake(QUrl::fromLocalFile(copy), id);
    return id;
}

// Uploads the user's file from where it lies, noting its path and a bookmark that can find it
// after a move. The bookmark and the folder are made before append, so an exception from either
// adds no record. The folder is needed even without a copy: the poster, the audio track and the
// slices go there.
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

// Expects the record to be stored already. A missing or empty file fails the clip here, before any
// inspection or run is started.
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
        // Compared in lower case: with a .mov file, "Beach.MOV" stays as it is and "Beach" becomes
        // "Beach.mov".
        if (!record.name.toLower().endsWith(QStringLiteral(".") + extension.toLower()))
            record.name += QStringLiteral(".") + extension;
    });
    // Started without waiting for the run; runClip's own call returns at once while this
    // inspection is going on.
    startInspection(clipId);
    kick(clipId);
}

// An original kept in place counts as retryable without a look at the disk, since retry checks for
// the file itself. A copied clip needs its copy, and that answer is cached until the clip fails,
// is retried, finishes or is removed.
bool UploadCenter::canRetry(const QString& clipId) const
{
    const UploadRecord* record = find(clipId);
    if (!record || record->phase != UploadRecord::Phase::failed || record->sourceChanged.value_or(false)
        || record->unreadable.value_or(false))
        return false;
    if (record->source && record->source->referencedFile())
        return true;
    if (const auto known = keptCopies_.constFind(clipId); known != keptCopies_.cend())
        return *known;
    const bool kept = hasSourceFile(*record);
    keptCopies_.insert(clipId, kept);
    return kept;
}

// Sends a failed clip on from where it stopped. The cached answer goes first, so canRetry looks at
// the disk again. The record stays failed when the original is missing or has changed.
void UploadCenter::retry(const QString& clipId)
{
    keptCopies_.remove(clipId);
    if (!canRetry(clipId))
        return;
    const UploadRecord record = *find(clipId);
    if (record.source && record.source->referencedFile() && !hasSourceFile(record)) {
        // An upload file already prepared is enough to go on with, even when the original is gone.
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
    // With both counters at zero the next wait is again the shortest, and earlier server failures
    // no longer count towards giving up.
    if (clips_.contains(clipId)) {
        work(clipId).failures = 0;
        work(clipId).waits = 0;
    }
    updateRecord(clipId, [](UploadRecord& r) {
        r.message.reset();
        r.failedAt.reset();
        r.goesAgain.reset();
        r.restarts = 0;
        // The etags are left alone, so a started clip does not send its stored parts again.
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
    // The sizes must be equal; the fingerprint counts only when it could be read. A file that grew
    // from 100 to 101 bytes is refused whatever its fingerprint.
    if (*size == record->original->byteSize && (!fingerprint || fingerprint->wire == record->original->fingerprint.wire)) {
        // Dropped so that startChecksum reads the file again as it is now.
        updateRecord(clipId, [](UploadRecord& r) { r.crc32.reset(); });
        return true;
    }
    log().error("upload {} stopped: its own file changed while it uploaded", runtime::pub(clipId));
    // Set before fail, so that whoever sees the failed record already gets false from canRetry.
    updateRecord(clipId, [](UploadRecord& r) { r.sourceChanged = true; });
    fail(clipId, UploadWords::fileChanged());
    return false;
}

// MARK: Failing, removing, part runs

void UploadCenter::fail(const QString& clipId, const QString& message, bool goesAgain)
{
    // goesAgain marks trouble that may pass by itself, which retryPassingFailures looks for.
    // Without it the field is emptied, so a mark from an earlier failure does not linger.
    updateRecord(clipId, [&](UploadRecord& record) {
        record.phase = UploadRecord::Phase::failed;
        record.message = message;
        record.failedAt = dependencies_.now();
        record.goesAgain = goesAgain ? std::optional(true) : std::nullopt;
    });
    keptCopies_.remove(clipId);
    // Raised before the transfers are cancelled, so a late answer carries an old run number and
    // endPartTransfer does not count it.
    newPartRun(clipId);
    backgroundTimes_->release(clipId);
    if (const auto it = clips_.find(clipId); it != clips_.end()) {
        it->second.hasTurn = false;
        it->second.awaitsSpace = false;
    }
    // Comes after hasTurn is cleared, so that the turn can pass to another clip.
    kickAll();
    // The folder stays: a retry needs the copy and the poster in it.
    cancelTransfers(clipId, false);
}

// A missing run number counts as 0, so the first call makes it 1. The parts of the old run are
// forgotten, refused ones too, so restartUpload has to save those before calling this.
void UploadCenter::newPartRun(const QString& clipId)
{
    updateRecord(clipId, [](UploadRecord& record) { record.partRun = record.partRun.value_or(0) + 1; });
    if (const auto it = clips_.find(clipId); it != clips_.end()) {
        it->second.partsInFlight.clear();
        it->second.partProgress.clear();
        it->second.refusedRuns.clear();
    }
}

void UploadCenter::remove(const QString& clipId)
{
    // The tasks are cancelled while the entry still holds their handles; erasing it below would
    // drop them.
    if (const auto it = clips_.find(clipId); it != clips_.end()) {
        cancelTask(it->second.retry);
        cancelTask(it->second.inspection);
        cancelTask(it->second.checksum);
        cancelTask(it->second.preparation);
        cancelTask(it->second.audioTrack);
    }
    backgroundTimes_->release(clipId);
    // Reads the path from the record, so it must come before eraseRecords.
    releaseLink(clipId);
    clips_.erase(clipId);
    referencedFiles_.erase(clipId);
    movedFiles_.remove(clipId);
    keptCopies_.remove(clipId);
    eraseRecords([&](const UploadRecord& record) { return record.id == clipId; });
    saveAndPublish();
    cancelTransfers(clipId, true);
}

void UploadCenter::releaseLink(const QString& clipId) const
{
    const UploadRecord* record = find(clipId);
    if (dependencies_.linkedTakes && record && record->source && record->source->referencedFile())
        dependencies_.linkedTakes->release(record->source->referencedFile()->path);
}

// The folder is deleted only after cancel has been awaited, so slices do not vanish under a
// transfer. The task holds copies of what it needs and not the center, so it can finish without
// it.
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

// MARK: Sources kept in place

QUrl UploadCenter::referencedFile(const QString& clipId, const QString& path, const QByteArray& bookmark) const
{
    // The cached URL is used only while a file is still there; after a move the bookmark is
    // resolved again.
    if (const auto it = referencedFiles_.find(clipId);
        it != referencedFiles_.end() && QFileInfo(it->second.toLocalFile()).isFile())
        return it->second;
    referencedFiles_.erase(clipId);
    movedFiles_.remove(clipId);
    const std::optional<files::Bookmark::Resolved> resolved = files::Bookmark::resolve(bookmark);
    // The fallback to the stored path is not cached, so the next call tries the bookmark again.
    if (!resolved)
        return QUrl::fromLocalFile(path);
    const QUrl url = QUrl::fromLocalFile(resolved->path);
    referencedFiles_[clipId] = url;
    // A stale bookmark did resolve, but this const method cannot rewrite the record, so it leaves
    // a mark for refreshMovedBookmark.
    if (resolved->isStale)
        movedFiles_.insert(clipId);
    return url;
}

// The mark is taken off before the attempt, so a bookmark that cannot be made is not tried again
// until referencedFile resolves a stale one anew.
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

} // namespace DAVuvuvoziz
