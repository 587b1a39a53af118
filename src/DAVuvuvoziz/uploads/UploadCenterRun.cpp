// UploadCenter's run of one clip: preparing the file, starting the upload on the service,
// sending the parts within the disk budget, completing it, and the stops that wait and
// retry, start over or fail the record.

#include "DAVuvuvoziz/uploads/UploadCenter.h"

#include "DAVuvuvoziz/uploads/UploadCenterInternal.h"
#include "DAVuvuvoziz/stores/UploadCenterWords.h"
#include "DAVuvuvoziz/uploads/OriginalFileReader.h"
#include "DAVuvuvoziz/uploads/PartPlan.h"
#include "DAVuvuvoziz/stores/StoredFile.h"
#include "DAVuvuvoziz/uploads/UploadFiles.h"
#include "platform/runtime/Executor.h"
#include "platform/runtime/FreedMemory.h"
#include "platform/runtime/Logger.h"

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cmath>
#include <system_error>
#include <utility>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

namespace DAVuvuvoziz {

namespace {

// Takes one clip from its source to a finished upload through coroutines that runClip awaits in
// turn: preparation, start, then either parts or completion, with the checksum going on beside
// them. Any await may see the clip removed, failed or restarted, so the steps look the record up
// again afterwards. What a step throws reaches handleStop, which fails the record or arms a timed
// retry. Slices and transfer keys carry a run number that separates late answers from current
// ones, and parts still out under a refused link are kept in refusedRuns. A run does not wait for
// its part transfers; a later one works out what is missing from the etags.
constexpr int maximumCountedFailures = 5;
// Two restarts are carried out; a third request fails the clip. retry sets the count back to zero.
constexpr int maximumRestarts = 2;
// From this many parts in flight on, each new slice must fit in the free space less a
// reserve; the free space is read again every few slices.
constexpr std::size_t partsBeforeBudget = 6;
// A part still goes out with 255 others in flight, so at most 256 are out at once.
constexpr std::size_t partsInFlightLimit = 255;
constexpr int slicesPerBudgetRead = 8;
// A take that found no room waits for the free space to grow this much above the least
// it was since: more than other programs' passing files, less than a take's copy.
constexpr std::int64_t spaceRegained = 16 * 1024 * 1024;
constexpr std::chrono::seconds spaceReadInterval{10};

// A write that found no room: the volume is full, the user's quota is, or the file
// outgrew what the process may write.
bool isOutOfSpace(const std::system_error& error)
{
    // The numbers are compared only in the categories that use errno values; in another category
    // the same number would mean something else.
    const std::error_code code = error.code();
    if (code.category() != std::generic_category() && code.category() != std::system_category())
        return false;
    return code.value() == ENOSPC || code.value() == EDQUOT || code.value() == EFBIG;
}

} // namespace

// The id is held by value and the center through self, so both outlive the awaits. An early return
// is no error: the record already shows why the clip stopped, or the clip is gone.
runtime::Task<void> UploadCenter::runClip(QString clipId)
{
    auto self = shared_from_this();
    try {
        if (const UploadRecord* record = find(clipId); record && record->source && record->source->referencedFile()) {
            const bool prepared = record->upload && QFileInfo::exists(uploadFile(*record).toLocalFile());
            // The original is needed only until an upload file has been prepared, so the run stops
            // only when both are missing.
            if (!prepared && !hasSourceFile(*record)) {
                fail(clipId, UploadWords::fileMissing());
                co_return;
            }
        }
        // Stores the new path and bookmark before the jobs below ask for the source file.
        refreshMovedBookmark(clipId);
        startAudioTrack(clipId);
        startInspection(clipId);
        // On false the clip was put off or removed, and there is nothing left for this run to do.
        if (!co_await prepareForUpload(clipId))
            co_return;
        // Must follow the preparation, which decides what file is sent and so what the checksum
        // covers.
        startChecksum(clipId);
        // The start request carries the duration the inspection finds.
        if (const auto it = clips_.find(clipId); it != clips_.end() && it->second.inspection) {
            // The handle is copied because the inspection task empties the clip's own handle as it
            // ends, while this run is still awaiting it.
            const runtime::TaskHandle<void> inspection = *it->second.inspection;
            co_await inspection.value();
        }
        // What was awaited above may have ended the take (a refusal past the last restart,
        // say): a take given up asks for no new link.
        const UploadRecord* record = find(clipId);
        if (!record || !record->isOpen())
            co_return;
        // A clip that still has its link from an earlier run goes straight on to its missing
        // parts.
        if (!record->uploadToken)
            co_await requestStart(clipId);
        record = find(clipId);
        if (!record || !record->isOpen())
            co_return;
        // sendParts returns while its transfers are still going, so the completion usually falls
        // to a later run, which finds the parts stored.
        if (allPartsStored(*record))
            co_await requestCompletion(clipId);
        else
            co_await sendParts(clipId);
    } catch (...) {
        handleStop(std::current_exception(), clipId);
    }
}

// isWanted asks for another run after this one, as deferPreparation does. It is cleared before
// kick, so one request leads to one run, and isBusy is cleared first so that the clip no longer
// counts as running.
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

// Gives the background hold back once only transfers are left: no run, checksum or audio encode,
// and at least one part in flight. With no part in flight the hold stays, and fail, finishUpload
// or remove releases it.
void UploadCenter::releaseHoldIfIdle(const QString& clipId)
{
    const auto it = clips_.find(clipId);
    if (it != clips_.end() && !it->second.isBusy && !it->second.checksum && !it->second.audioTrack
        && !it->second.partsInFlight.empty())
        backgroundTimes_->release(clipId);
}

// A failure is only logged here; it shows later, when requestCompletion finds no crc32.
// checksumDone is called either way, so the handle does not stay behind.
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
    // A task that ended while being spawned has already been through checksumDone. Keeping its
    // handle would make the clip look busy and block another checksum.
    if (!handle.isFinished())
        work(clipId).checksum = handle;
}

// Answers true when the run may go on: the clip is started or prepared already, has just been
// prepared, or prepare returned nothing and the source goes as it is. False means put off or
// removed; other failures are thrown to runClip.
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
    // A task of its own, so that remove can cancel it through the handle kept in the clip's work.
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
    // Done before the error is looked at, so the progress disappears after success and failure
    // alike.
    endPreparation(clipId);
    if (error) {
        bool later = false;
        try {
            std::rethrow_exception(error);
        } catch (const PrepareLater&) {
            later = true;
        } catch (const runtime::CancellationError&) {
            // Passed up unchanged, because handleStop leaves the record alone on a cancellation.
            throw;
        } catch (...) {
            // If the count moved while prepare ran, say from 3 to 4, the failure is put down to
            // the app having gone to the background, and the clip is put off instead of failed.
            later = backgroundings != backgroundings_;
            if (!later)
                throw;
        }
        deferPreparation(clipId);
        co_return false;
    }
    if (!prepared)
        co_return true;
    // The earlier pointer may no longer hold after the await, and the clip may have been removed
    // meanwhile.
    record = find(clipId);
    if (!record)
        co_return false;
    QUrl file = QUrl::fromLocalFile(QDir(folder(clipId).toLocalFile()).filePath(prepared->fileName));
    std::optional<bool> isSource;
    // When prepare names the original's own file and the clip's folder has no such file, the
    // original itself is uploaded. uploadIsSource then makes checkSourceUnchanged watch it for
    // changes.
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
        // A checksum from before may belong to another file; startChecksum makes a new one next.
        r.crc32.reset();
    });
    co_return find(clipId) != nullptr;
}

// A report that arrives after the preparation has ended is dropped, so it cannot bring back
// progress that endPreparation cleared. NaN counts as 0 and 1.2 as 1, and an unchanged value
// publishes nothing.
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

// In front, the clip only asks for another run, which runEnded starts. In the background it waits
// with a message and gives its hold back; prepareForUpload turns the waiting phase back into
// preparing on the next run.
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

// Announces the clip to the service and stores the link from the answer. If the clip was removed
// while the request was out, the start is taken back, since the service may have carried it out.
// Once isStarting is set, each return has to clear it.
runtime::Task<void> UploadCenter::requestStart(QString clipId)
{
    auto endpoints = dependencies_.endpoints;
    const UploadRecord* found = find(clipId);
    if (!found || !found->isOpen())
        co_return;
    // The dropped upload's transfers end first, unless they went out under a refused
    // link: a renewed link may name their upload again, and what they store then counts.
    if (found->droppedUploadId && clipWork(clipId).refusedRuns.empty()) {
        co_await dependencies_.transfers->cancel(clipId);
        found = find(clipId);
        if (!found || !found->isOpen())
            co_return;
    }
    // A copy, because the pointer may not survive the awaits below. It also keeps what was asked,
    // to compare with the answer.
    const UploadRecord asked = *found;
    // Noted before the request leaves, so a start whose answer is lost still leaves a trace in the
    // record.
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
    // Spawned and not awaited, as co_await is not allowed inside the catch block that uses it.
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
    // From here on prepareForUpload and startInspection pass the clip by, and a retry resumes in
    // the uploading phase.
    updateRecord(clipId, [](UploadRecord& r) { r.isStarted = true; });
    // This answer carries no link: the clip is finished at once, without sending a part.
    if (std::holds_alternative<UploadStart::Ready>(answer->next)) {
        work(clipId).failures = 0;
        work(clipId).waits = 0;
        if (answer->accept)
            answer->accept();
        work(clipId).isStarting = false;
        finishUpload(clipId);
        co_return;
    }
    const UploadLink link = std::get<UploadLink>(answer->next);
    if (answer->accept)
        answer->accept();
    // A part size the plan cannot hold would make parts that are never all stored. The
    // answer is unreadable, and only a usable one clears the failures counted so far, so
    // that it backs off and ends the record as any unreadable answer does.
    if (link.partSize < 1 || PartPlan{.size = asked.size, .partSize = link.partSize}.partCount() > PartPlan::maximumParts) {
        work(clipId).isStarting = false;
        throw APIFailure::invalidResponse();
    }
    answeredWell(clipId);
    // If upload A was dropped and the answer names A again, its etags and refused runs stay. If it
    // names B, both are cleared and the old transfers are cancelled.
    const bool sameUpload = asked.droppedUploadId && *asked.droppedUploadId == link.uploadId;
    if (!sameUpload && !clipWork(clipId).refusedRuns.empty()) {
        // Another upload: what still goes to the dropped one is of no use.
        work(clipId).refusedRuns.clear();
        co_await dependencies_.transfers->cancel(clipId);
        if (!find(clipId)) {
            if (const auto it = clips_.find(clipId); it != clips_.end())
                it->second.isStarting = false;
            co_return;
        }
    }
    updateRecord(clipId, [&](UploadRecord& r) {
        // Parts noted for a dropped upload stay only when the new link names it again.
        if (!r.droppedUploadId || *r.droppedUploadId != link.uploadId) {
            r.etags.clear();
            r.sentBytes = 0;
        }
        r.uploadToken = link.token;
        // An empty list is stored as none, and sendParts then gets each request from the
        // endpoints.
        r.partURLs = link.partURLs.empty() ? std::nullopt : std::optional(link.partURLs);
        r.uploadId = link.uploadId;
        r.partSize = link.partSize;
        r.phase = UploadRecord::Phase::uploading;
        r.message.reset();
        r.droppedUploadId.reset();
    });
    // A poster that cannot be read or sent does not hold up the clip: the failure is swallowed and
    // the run goes on to the parts.
    if (asked.hasPoster) {
        if (auto poster = readKeptPoster(QDir(folder(clipId).toLocalFile()).filePath(QStringLiteral("poster.jpg")))) {
            try {
                co_await endpoints->sendPoster(std::move(*poster), link.token);
            } catch (...) {
            }
        }
    }
    if (const auto it = clips_.find(clipId); it != clips_.end())
        it->second.isStarting = false;
}

// Waits for a running checksum, then sends it with the etags. The clip is finished only when the
// service takes them; an answer to start over leads to a new part run instead.
runtime::Task<void> UploadCenter::requestCompletion(QString clipId)
{
    if (const auto it = clips_.find(clipId); it != clips_.end() && it->second.checksum) {
        const runtime::TaskHandle<void> checksum = *it->second.checksum;
        co_await checksum.value();
    }
    const UploadRecord* record = find(clipId);
    if (!record || !record->isOpen())
        co_return;
    // A failed checksum comes to light here. handleStop treats it as an ordinary failure, and the
    // next retry computes it again because crc32 is still empty.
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
        // The service found the parts wanting: none of them is kept.
        restartUpload(clipId, false);
        co_return;
    }
    if (!find(clipId))
        co_return;
    if (end.accept)
        end.accept();
    finishUpload(clipId);
}

// Sends the parts that are neither stored nor on their way, writing one slice at a time. Stopping
// early for want of room or because enough parts are out is normal; the next run works out the
// missing ones afresh.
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
    // Collects the parts to leave alone: in flight, stored, or still out under a refused link. Of
    // six parts, with 1 and 2 stored, 3 in flight and 4 out under a refused link, 5 and 6 are
    // sent.
    std::set<std::int64_t> taken = clipWork(clipId).partsInFlight;
    for (const auto& [number, etag] : asked.etags)
        taken.insert(number);
    for (const auto& [refusedRun, refused] : clipWork(clipId).refusedRuns)
        taken.insert(refused.parts.begin(), refused.parts.end());
    const PartPlan plan{.size = asked.size, .partSize = *asked.partSize};
    const std::vector<std::int64_t> missing = plan.missingParts(taken);
    const QUrl file = uploadFile(asked);
    // If the record's number differs after an await, fail or a restart has replaced this run.
    const std::int64_t run = asked.partRun.value_or(0);
    std::optional<std::int64_t> budget;
    int budgeted = 0;
    for (const std::int64_t n : missing) {
        // Counted again for each part, since others may end while a slice is being written. With
        // five or fewer in flight the free space is not asked for.
        const std::size_t inFlight = clipWork(clipId).partsInFlight.size();
        if (inFlight >= partsBeforeBudget) {
            if (!budget || budgeted >= slicesPerBudgetRead) {
                const std::optional<std::int64_t> free = co_await dependencies_.freeSpace();
                if (!free)
                    co_return;
                budget = *free - UploadFiles::diskReserve;
                budgeted = 0;
            }
            // With a budget of 20 MiB and parts of 8 MiB, two slices go out and leave 4 MiB; the
            // third does not fit and ends the run.
            if (inFlight > partsInFlightLimit || *budget < plan.length(n))
                co_return;
            *budget -= plan.length(n);
            ++budgeted;
        }
        // Noted before the write suspends, so the part already counts as in flight for anything
        // that looks meanwhile.
        work(clipId).partsInFlight.insert(n);
        const QUrl slice = sliceFile(clipId, n, run);
        try {
            co_await UploadFiles::writePart(plan, n, file, slice);
        } catch (...) {
            dropUnsentPart(clipId, n, run);
            QFile::remove(slice.toLocalFile());
            throw;
        }
        const UploadRecord* now = find(clipId);
        // The clip may have been paused, removed or given a new run during the write. The slice is
        // then stale and must not go out.
        if (isPaused_ || !now || now->partRun.value_or(0) != run) {
            dropUnsentPart(clipId, n, run);
            QFile::remove(slice.toLocalFile());
            co_return;
        }
        transfers::UploadRequest request;
        // Part numbers begin at 1 and the list at 0, so part 3 takes the URL at index 2. A part
        // past the end of the list gets its request from the endpoints.
        if (asked.partURLs && std::size_t(n - 1) < asked.partURLs->size())
            request.url = (*asked.partURLs)[std::size_t(n - 1)];
        else
            request = dependencies_.endpoints->partRequest(*asked.uploadToken, n);
        // The run number in the key lets the answer be matched to the run that sent the part.
        dependencies_.transfers->upload(slice, request, TransferKey::part(clipId, n, run));
    }
}

// A part whose slice was being written when its run stopped never went out. Its link
// refused meanwhile, the refused run noted it as in flight; no answer of it will ever
// come, so it is left to the current run, which would otherwise wait for it for ever.
void UploadCenter::dropUnsentPart(const QString& clipId, std::int64_t part, std::int64_t run)
{
    const auto it = clips_.find(clipId);
    if (it == clips_.end())
        return;
    const UploadRecord* record = find(clipId);
    // The run is still the current one: the part stops counting as in flight and is missing again
    // for the next run.
    if (record && record->partRun.value_or(0) == run) {
        it->second.partsInFlight.erase(part);
        return;
    }
    // A newer run has taken over. Only a part that a refused run was still waiting for needs more;
    // for any other, nothing depends on it.
    const auto refused = it->second.refusedRuns.find(run);
    if (refused == it->second.refusedRuns.end() || refused->second.parts.erase(part) == 0)
        return;
    if (refused->second.parts.empty())
        it->second.refusedRuns.erase(refused);
    // The part now falls to the current run, which may have nothing else to wake it.
    kick(clipId);
}

// Part 7 is part-7 in run 0 and part-7-2 in run 2, so deleting a slice of an ended run does not
// hit the current run's slice of the same part.
QUrl UploadCenter::sliceFile(const QString& clipId, std::int64_t part, std::int64_t run) const
{
    const QString name = run == 0 ? QStringLiteral("part-%1").arg(part) : QStringLiteral("part-%1-%2").arg(part).arg(run);
    return QUrl::fromLocalFile(QDir(folder(clipId).toLocalFile()).filePath(name));
}

// Deletes the slice whichever run it came from. On false the answer belongs to an ended run or a
// removed clip, and the caller must not count it for the current one.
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

// Settles a part that went out before its link was refused. uploaded may be null, which leaves the
// part to be sent again. The final kick lets the current run send what is missing or complete the
// upload.
void UploadCenter::endRefusedPart(const QString& clipId, std::int64_t part, std::int64_t run,
                                  const TransferEvent::Uploaded* uploaded)
{
    const auto it = clips_.find(clipId);
    if (it == clips_.end())
        return;
    const auto refused = it->second.refusedRuns.find(run);
    if (refused == it->second.refusedRuns.end() || refused->second.parts.erase(part) == 0)
        return;
    // Copied out now, because erasing an emptied run below invalidates the iterator.
    const QString uploadId = refused->second.uploadId;
    const bool presigned = refused->second.presigned;
    if (refused->second.parts.empty())
        it->second.refusedRuns.erase(refused);
    const UploadRecord* record = find(clipId);
    if (!record || !record->isOpen())
        return;
    // Stored in the upload the record still names: kept. Anything else (refused with the
    // old link, a failure) leaves the part to the current run.
    if (uploaded && record->uploadId == uploadId) {
        // The answer is read in the way the part was sent: by status and ETag for a presigned URL,
        // otherwise by the endpoints.
        const PartAnswer answer = presigned ? presignedPartAnswer(uploaded->status, uploaded->etag)
                                            : dependencies_.endpoints->partAnswer(uploaded->status, uploaded->body);
        if (answer.kind == PartAnswer::Kind::stored) {
            updateRecord(clipId, [&](UploadRecord& r) { r.etags[part] = answer.etag; });
            refreshSentBytes(clipId);
        }
    }
    kick(clipId);
}

// Adds the progress of parts in flight to the bytes already stored, capped at the file's size: 90
// stored and 15 in progress out of 100 show as 100. The value is published but not saved here.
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

// Strips the quotes round an ETag, so "abc" is stored as abc. A 2xx without an ETag counts as
// failed, because the completion has to list one for each part. 403 and 404 mean that the upload
// is gone, and any other status is a failure.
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

// Marks the record done and drops what only an upload under way needs: link, tasks, counters,
// cached paths and the clip's folder. The asset is registered first, while the record is at hand.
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
    // The tasks are told to stop before the folder they work in is removed.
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
    // Given up before kickAll, so that another clip can take the turn, and after the folder has
    // freed its room.
    clip.hasTurn = false;
    // Its checksum's reads, its audio track's encode and its parts' sends freed what they
    // took on threads of their own, in arenas that keep it: given back once it is over,
    // as a working copy's is.
    runtime::releaseFreedMemorySoon();
    kickAll();
    retryPassingFailures(clipId);
}

// MARK: Stops

void UploadCenter::handleStop(std::exception_ptr error, const QString& clipId)
{
    // A stop during a pause is not judged: no counter or message changes, and the clip only asks
    // for another run.
    if (isPaused_) {
        work(clipId).isWanted = true;
        return;
    }
    // Rethrown so that the catch clauses can sort it by type. The std::exception clause has to
    // stay behind the specific ones, or it would take those derived from it.
    try {
        std::rethrow_exception(error);
    } catch (const APIFailure& failure) {
        const QString described = dependencies_.describe(error);
        // Any verdict but retrySoon fails at once and without goesAgain, so the clip is not taken
        // up again by itself.
        if (failure.verdict() != APIFailure::Verdict::retrySoon) {
            fail(clipId, described);
        } else if (failure.kind() == APIFailure::Kind::offline) {
            // Being offline or rate limited adds nothing to failures, so such waits can go on
            // without ending the record.
            waitAndRetry(clipId, UploadCenterWords::waitingForConnection());
        } else if (failure.code() == QStringLiteral("rate_limited")) {
            waitAndRetry(clipId, described);
        } else {
            ClipWork& clip = work(clipId);
            // Failures that come in while a retry is already waiting are not counted again. The
            // fifth counted failure still waits; the sixth fails the clip, marked to go again.
            clip.failures += clip.retry ? 0 : 1;
            if (clip.failures > maximumCountedFailures)
                fail(clipId, described, true);
            else
                waitAndRetry(clipId, UploadCenterWords::serverNotAnswering());
        }
    } catch (const runtime::CancellationError&) {
    } catch (const UnreadableTake& unreadable) {
        // Trying the same file again would fail the same way: the take says so and is not
        // offered again, and an edit waiting on it gives up.
        log().error("upload {} can't be read: {}", runtime::pub(clipId), runtime::pub(QString::fromUtf8(unreadable.what())));
        updateRecord(clipId, [](UploadRecord& r) { r.unreadable = true; });
        fail(clipId, UploadCenterWords::unreadableTake());
    } catch (const std::exception& other) {
        // The failure's own words say what went wrong.
        const UploadRecord* record = find(clipId);
        log().error("upload {} stopped while {}: {}", runtime::pub(clipId),
                    runtime::pub(record ? toRaw(record->phase) : QStringLiteral("gone")),
                    runtime::pub(QString::fromUtf8(other.what())));
        const auto* system = dynamic_cast<const std::system_error*>(&other);
        if (system && isOutOfSpace(*system)) {
            // A full disk passes: the take goes again once there is room.
            fail(clipId, UploadCenterWords::diskFull(), true);
            // Has to follow fail, which clears awaitsSpace.
            waitForSpace(clipId);
        } else {
            fail(clipId, UploadCenterWords::didNotUpload());
        }
    } catch (...) {
        fail(clipId, UploadCenterWords::didNotUpload());
    }
}

// Shows the clip as waiting and arms one timer. If one is armed already, only the phase and
// message change, so several failures close together neither add timers nor lengthen the wait.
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
    // Successive waits last 2, 4, 8, 16 and then 30 seconds. The shift stops at 5, so a long row
    // of waits cannot overflow it.
    const std::chrono::seconds delay(std::min<std::int64_t>(std::int64_t(2) << std::min(w, 5), 30));
    std::weak_ptr<UploadCenter> weak = weak_from_this();
    clip.retry = runtime::spawn(runtime::mainExecutor(), [weak, clipId, delay, wait = dependencies_.wait]() -> runtime::Task<void> {
        try {
            co_await wait(delay);
        } catch (...) {
        }
        auto self = weak.lock();
        // A wait that was cancelled by an exception is swallowed above, so the cancellation has to
        // be checked here.
        if (!self || runtime::isCancelled())
            co_return;
        // Cleared before kick, so that a run that stops again can arm a new timer.
        if (const auto it = self->clips_.find(clipId); it != self->clips_.end())
            it->second.retry.reset();
        self->updateRecord(clipId, [](UploadRecord& r) {
            // A clip that failed or finished during the wait keeps its phase.
            if (r.phase == UploadRecord::Phase::waiting)
                r.phase = r.isStarted ? UploadRecord::Phase::uploading : UploadRecord::Phase::preparing;
        });
        self->kick(clipId);
    });
}

// Gives up the current link and begins a new part run, which asks for another start. With
// keepStored the stored parts stay and those in flight may still end; without it nothing is
// carried over. A changed source has already been failed by the check.
void UploadCenter::restartUpload(const QString& clipId, bool keepStored)
{
    const UploadRecord* record = find(clipId);
    if (!record || !record->isOpen())
        return;
    if (!checkSourceUnchanged(clipId))
        return;
    // The old upload's id moves to droppedUploadId, which requestStart sends along and compares
    // with the new link. sentBytes is worked out last, once it is settled which etags stay.
    const auto drop = [](UploadRecord& r, bool keep) {
        r.droppedUploadId = r.uploadId;
        r.uploadToken.reset();
        r.partURLs.reset();
        if (!keep)
            r.etags.clear();
        r.sentBytes = r.storedBytes();
    };
    if (find(clipId)->restarts >= maximumRestarts) {
        // At the limit the stored parts go even if keepStored asked for them, so a later retry
        // begins with none.
        updateRecord(clipId, [&](UploadRecord& r) { drop(r, false); });
        fail(clipId, UploadCenterWords::didNotUpload());
        return;
    }
    // The parts still in flight under the refused link are left to end.
    std::map<std::int64_t, RefusedRun> refused;
    if (keepStored) {
        // Moved out because newPartRun clears refusedRuns, and put back after it. Several runs can
        // be waiting here if links were refused one after another.
        refused = std::move(work(clipId).refusedRuns);
        const UploadRecord& current = *find(clipId);
        // Filed under the number the parts went out with, say 0, before newPartRun makes it 1;
        // endRefusedPart looks them up by it.
        if (const ClipWork& clip = clipWork(clipId); current.uploadId && !clip.partsInFlight.empty())
            refused[current.partRun.value_or(0)] =
                RefusedRun{*current.uploadId, current.partURLs.has_value(), clip.partsInFlight};
    }
    newPartRun(clipId);
    work(clipId).refusedRuns = std::move(refused);
    updateRecord(clipId, [&](UploadRecord& r) {
        drop(r, keepStored);
        r.restarts += 1;
        r.phase = UploadRecord::Phase::uploading;
    });
    kick(clipId);
}

// A usable answer sets the counters back, so only failures in an unbroken row add up to giving up.
void UploadCenter::answeredWell(const QString& clipId)
{
    ClipWork& clip = work(clipId);
    clip.failures = 0;
    clip.waits = 0;
    retryPassingFailures(clipId);
}

// The service answers again: every take that failed only on passing trouble goes again.
void UploadCenter::retryPassingFailures(const QString& answered)
{
    if (isPaused_)
        return;
    // The ids are gathered first, because goAgain updates records and must not do so while they
    // are being walked.
    std::vector<QString> again;
    // One that waits for room on the disk waits for that, not for the service.
    for (const UploadRecord& record : records_)
        if (record.id != answered && record.phase == UploadRecord::Phase::failed && record.goesAgain.value_or(false)
            && !clipWork(record.id).awaitsSpace)
            again.push_back(record.id);
    for (const QString& id : again)
        goAgain(id);
}

// Retries a clip without the user's asking. retry may itself leave the record failed, so the phase
// is read again afterwards; clearing goesAgain then keeps each later good answer from trying it
// once more.
void UploadCenter::goAgain(const QString& clipId)
{
    keptCopies_.remove(clipId);
    if (canRetry(clipId))
        retry(clipId);
    // Still failed (its copy gone, its file not where it was): nothing it can send by
    // itself, so only the user's Try Again brings it back.
    if (const UploadRecord* record = find(clipId); record && record->phase == UploadRecord::Phase::failed && record->goesAgain)
        updateRecord(clipId, [](UploadRecord& r) { r.goesAgain.reset(); });
}

// The free space is read every few seconds; the least it was since the take stopped (the
// copy's own partial file gone) is the mark that room made is measured against.
void UploadCenter::waitForSpace(const QString& clipId)
{
    work(clipId).awaitsSpace = true;
    // One watch serves all waiting clips; a clip that joins later only sets its flag.
    if (spaceWatch_)
        return;
    std::weak_ptr<UploadCenter> weak = weak_from_this();
    spaceWatch_ = runtime::spawn(runtime::mainExecutor(), [weak, wait = dependencies_.wait,
                                                           freeSpace = dependencies_.freeSpace]() -> runtime::Task<void> {
        // May be empty when the space cannot be read; the first reading that succeeds then becomes
        // the mark.
        std::optional<std::int64_t> least = co_await freeSpace();
        for (;;) {
            try {
                co_await wait(spaceReadInterval);
            } catch (...) {
            }
            if (runtime::isCancelled())
                co_return;
            // Ends the watch when no clip waits any longer, for example after a removal. The
            // handle is reset so that waitForSpace can start a new one.
            if (auto self = weak.lock(); !self || std::none_of(self->clips_.begin(), self->clips_.end(), [](const auto& clip) {
                                               return clip.second.awaitsSpace;
                                           })) {
                if (self)
                    self->spaceWatch_.reset();
                co_return;
            }
            const std::optional<std::int64_t> free = co_await freeSpace();
            auto self = weak.lock();
            if (!self || runtime::isCancelled())
                co_return;
            if (!free)
                continue;
            // If the least seen is 80 MiB, 95 MiB is not enough but 96 MiB is. During a pause the
            // watch goes on and keeps its mark, so room gained meanwhile still counts afterwards.
            if (least && *free >= *least + spaceRegained && !self->isPaused_) {
                // Reset before the clips go again, so that one that runs out of room once more can
                // start a new watch.
                self->spaceWatch_.reset();
                self->spaceReturned();
                co_return;
            }
            least = std::min(least.value_or(*free), *free);
        }
    });
}

// Takes the flags off and gathers the ids before any retry, since a retry may change clips_ while
// it is being walked. Clips that are no longer failed, or no longer marked to go again, are left
// alone.
void UploadCenter::spaceReturned()
{
    std::vector<QString> again;
    for (auto& [id, clip] : clips_)
        if (std::exchange(clip.awaitsSpace, false))
            again.push_back(id);
    for (const QString& id : again)
        if (const UploadRecord* record = find(id);
            record && record->phase == UploadRecord::Phase::failed && record->goesAgain.value_or(false))
            goAgain(id);
}

} // namespace DAVuvuvoziz
