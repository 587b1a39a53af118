// UploadCenter's work beside the upload: the inspection that finds a clip's duration and
// poster, the audio track made and sent for the clip, and the checksum of its file.

#include "DAVuvuvoziz/uploads/UploadCenter.h"

#include "DAVuvuvoziz/uploads/UploadCenterInternal.h"
#include "DAVuvuvoziz/uploads/OriginalFileReader.h"
#include "DAVuvuvoziz/stores/StoredFile.h"
#include "DAVuvuvoziz/uploads/UploadFiles.h"
#include "platform/runtime/Executor.h"
#include "platform/runtime/Logger.h"

#include <QDir>
#include <QFile>
#include <QUuid>

namespace DAVuvuvoziz {

// Runs the side jobs of a clip as spawned tasks: encoding its audio track, finding its duration
// and poster, and sending the track. The tasks hold the center weakly and bracket their work with
// a transfers token. Inspections are chained, each awaiting the one before, while audio encodes
// are not. A made track goes out once the record has an upload token, so sendAudio is called both
// when the track is ready and when the parts begin. A track that cannot be made, is refused or
// keeps failing ends as skipped, and the clip's upload goes on without it.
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

// Does nothing once the upload has started, when duration and poster are both known, or while an
// inspection is running. The handle is kept only if the task is still going, since a finished one
// has already cleared its place in the clip's work.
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
                                     // A failure of the earlier inspection concerns its own clip
                                     // and is swallowed. If this task was cancelled while waiting,
                                     // the check below stops it.
                                     if (previous) {
                                         try {
                                             co_await previous->value();
                                         } catch (...) {
                                         }
                                     }
                                     if (!runtime::isCancelled())
                                         if (auto self = weak.lock())
                                             co_await self->inspect(clipId);
                                     // Looked up again, because the clip may have been removed
                                     // during the inspection.
                                     if (auto self = weak.lock())
                                         if (const auto it = self->clips_.find(clipId); it != self->clips_.end())
                                             it->second.inspection.reset();
                                     transfers->end(token);
                                 });
    if (!handle.isFinished()) {
        work(clipId).inspection = handle;
        // The next clip's inspection waits for this one.
        lastInspection_ = handle;
    }
}

// clipId is taken by value, since a reference might not outlive the awaits.
runtime::Task<void> UploadCenter::inspect(QString clipId)
{
    const UploadRecord* record = find(clipId);
    if (!record)
        co_return;
    std::weak_ptr<UploadCenter> weak = weak_from_this();
    const QUrl source = sourceFile(*record);
    const UploadFiles::Inspection inspection =
        co_await (dependencies_.inspect ? dependencies_.inspect(source) : UploadFiles::inspect(source));
    // The center or the clip may be gone after the await, and the record pointer from before it
    // must not be used again.
    auto self = weak.lock();
    if (!self || runtime::isCancelled() || !find(clipId))
        co_return;
    const QString posterPath = QDir(folder(clipId).toLocalFile()).filePath(QStringLiteral("poster.jpg"));
    // A poster already in the folder wins over the one just found, so a repeated inspection does
    // not replace it.
    std::optional<QByteArray> poster = readKeptPoster(posterPath);
    if (!poster && inspection.posterJPEG) {
        (void)writeStoredFile(posterPath, *inspection.posterJPEG);
        poster = inspection.posterJPEG;
    }
    if (poster && dependencies_.keepPoster)
        dependencies_.keepPoster(*poster, clipId);
    applyInspection(clipId, inspection.durationSeconds, poster.has_value());
}

// The first duration found stays, so a later inspection that finds none cannot erase it; hasPoster
// follows the latest result.
void UploadCenter::applyInspection(const QString& clipId, std::optional<double> durationSeconds, bool hasPoster)
{
    updateRecord(clipId, [&](UploadRecord& r) {
        if (!r.durationSeconds)
            r.durationSeconds = durationSeconds;
        r.hasPoster = hasPoster;
    });
}

// A failed or cancelled checksum arrives as nullopt and leaves crc32 empty, which
// requestCompletion refuses. The handle is cleared first because releaseHoldIfIdle counts it as
// work still going on.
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

// The handle is cleared and the state stored before sendAudio, which sends only a track marked as
// made. Without an upload token it does nothing yet, and sendParts calls it again.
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

// May be called repeatedly: it sends only a made track of an open record that has a token, and one
// at a time. Returning early leaves the state at made, so a later call can still send it.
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
    // Kept so that handleAudioAnswer can tell a refusal of this link from one of a renewed link.
    work(clipId).audioToken = record->uploadToken;
    dependencies_.transfers->upload(audioFile(clipId), dependencies_.endpoints->audioRequest(*record->uploadToken),
                                    TransferKey::audio(clipId));
}

void UploadCenter::handleAudioAnswer(const QString& clipId, int status, const QByteArray& body)
{
    const AudioAnswer answer = dependencies_.endpoints->audioAnswer(status, body);
    // Refused for a link given up since it went (a part was refused for it meanwhile): it
    // goes again with the renewed one.
    if (const UploadRecord* record = find(clipId);
        answer == AudioAnswer::refused && record && clipWork(clipId).audioToken != record->uploadToken)
        return;
    // A pause, or a failure with tries left, keeps the state at made, so the track can be sent
    // again.
    switch (answer) {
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
    // The first two failures leave the track to be sent again; the third brings the count to 3 and
    // skips it.
    if (clip.audioTries > 2)
        updateRecord(clipId, [](UploadRecord& r) { r.audio = UploadRecord::AudioTrack::skipped; });
}

} // namespace DAVuvuvoziz
