/*
 * Carries each queued clip from a stored source to sent frames, one clip at a time, with the queue
 * written to disk after each change of stage. Intake writes the clip's folder and queues it; every
 * event then ends in `runNext`, which first brings the queue in line with the upload center and
 * then starts a run if none is going. A run samples the source, records the frame times, and sends
 * batches until no time is left, when the clip's entry and folder go. The queue and its flags are
 * touched on the main thread only, while sampling and reading frame files happen on the thread
 * pool. Each step is ordered so that a run cut short can be taken up again from the saved stage
 * and times.
 */
#include "PelloraCore/footage/FrameUploads.h"

#include "DAVuvuvoziz/uploads/UploadFiles.h"
#include "PelloraCore/picked/FileCopy.h"
#include "RUZadedaDUR/APIFailure.h"
#include "platform/files/Bookmark.h"
#include "platform/runtime/Executor.h"
#include "platform/runtime/FreedMemory.h"
#include "platform/runtime/Logger.h"
#include "platform/runtime/RegularFile.h"
#include "platform/sql/FileProtection.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <set>

#include <QDir>
#include <QFileInfo>
#include <QUuid>

#include <sys/stat.h>

namespace PelloraCore {

namespace {

using RUZadedaDUR::APIFailure;

const runtime::Logger& framesLogger()
{
    static const runtime::Logger log(QStringLiteral("com.yarrowdune.vovuzu"), QStringLiteral("frames"));
    return log;
}

// Tells backup tools to leave the folder out; kept by the prune, which knows only clips.
const QString cacheTag = QStringLiteral("CACHEDIR.TAG");

// A bookmark is a few hundred bytes; anything far larger is not one of ours.
constexpr std::int64_t maximumBookmarkBytes = 64 * 1024;
// The sampler keeps frames far smaller; a larger file is not read whole.
constexpr std::int64_t maximumFrameBytes = FrameUploads::batchBytes;

// Parses the text and prints it again: upper-case letters or braces also parse, but print
// differently and so are refused. What passes holds no slash or dots and can serve as a folder
// name.
bool isCanonicalId(const QString& text)
{
    const QUuid uuid(text);
    return !uuid.isNull() && uuid.toString(QUuid::WithoutBraces) == text;
}

bool makePrivateFramesFolder(const QString& path)
{
    try {
        sql::createDirectories(path);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

void makeExcludedFolder(const QString& path)
{
    DAVuvuvoziz::UploadFiles::makeFolder(QUrl::fromLocalFile(path));
    // A folder made before (by someone else) is readable to nobody else from now on.
    ::chmod(QFile::encodeName(path).constData(), 0700);
}

void deleteItem(const QString& path)
{
    // `isDir` follows links, so a link to a folder is told apart here: the link itself is removed
    // and the folder it points to keeps its contents.
    const QFileInfo info(path);
    if (info.isDir() && !info.isSymLink())
        QDir(path).removeRecursively();
    else
        QFile::remove(path);
}

// The first item of the clip's folder named "source" with any extension.
std::optional<QString> sourceFile(const QString& folder)
{
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                             QDir::Name)) {
        // The complete base name runs to the last dot, so "source.mov" matches and
        // "source.old.mov" does not. The listing is sorted by name, which makes the choice the
        // same on every run.
        if (QFileInfo(name).completeBaseName() == QLatin1String("source"))
            return dir.filePath(name);
    }
    return std::nullopt;
}

// Reads a whole name as a decimal number, or gives none: "12000" is 12000, while "12a", an empty
// name, a lone sign and a number too large for 64 bits are refused. The plus sign is skipped by
// hand because `from_chars` does not accept one.
std::optional<std::int64_t> decimalTime(const QString& name)
{
    const QByteArray text = name.toLatin1();
    const char* begin = text.constData();
    const char* end = begin + text.size();
    if (begin != end && *begin == '+')
        ++begin;
    if (begin == end || (*begin == '-' && begin + 1 == end))
        return std::nullopt;
    std::int64_t value = 0;
    const auto [ptr, error] = std::from_chars(begin, end, value);
    if (error != std::errc() || ptr != end || name.size() != text.size())
        return std::nullopt;
    return value;
}

QString frameName(std::int64_t atMs) { return QString::number(atMs) + QStringLiteral(".jpg"); }

// Keeps the order of the remaining times; times in `gone` that are not in the list are ignored.
void removeTimes(std::vector<std::int64_t>& times, const std::vector<std::int64_t>& gone)
{
    const std::set<std::int64_t> set(gone.begin(), gone.end());
    std::erase_if(times, [&](std::int64_t t) { return set.contains(t); });
}

// Finds the clip's source, samples it, writes the frames and gives every frame time the
// folder now holds, frames of an interrupted earlier run included. Throws only a
// cancellation.
runtime::Task<std::vector<std::int64_t>> sampleFrames(QString folder, FrameSampler sampler)
{
    // The decoders and pictures of the sampling, freed on threads of their own, are given
    // back once it ends, either way: a long take's sampling ends long after the release
    // its upload's end asked for.
    struct GiveBackAfter {
        ~GiveBackAfter() { runtime::releaseFreedMemorySoon(); }
    } giveBack;
    co_await runtime::resumeOn(runtime::threadPoolExecutor());
    std::optional<QString> video;
    if (const auto source = sourceFile(folder)) {
        // The extension alone tells the two kinds of source apart: a bookmark has to be resolved
        // to a path first, anything else is the video itself. If the bookmark cannot be read or
        // resolved, `video` stays empty and only frames already in the folder are listed.
        if (QFileInfo(*source).suffix() != QLatin1String("bookmark")) {
            video = *source;
        } else {
            try {
                video = FrameUploads::resolveBookmark(runtime::RegularFile::open(*source).read(maximumBookmarkBytes));
            } catch (const std::exception&) {
            }
        }
    }
    if (video) {
        std::vector<SampledFrame> frames;
        try {
            frames = co_await sampler.sample(QUrl::fromLocalFile(*video));
        } catch (const runtime::CancellationError&) {
            // A cancellation passes through to `sendClip` and ends it before the clip is marked
            // picked or its source deleted, so a later run can sample again. Any other error is
            // only logged and leaves the take without new frames.
            throw;
        } catch (const std::exception& error) {
            framesLogger().info("No frames of a take: {}", runtime::pub(QString::fromUtf8(error.what())));
        }
        for (const auto& frame : frames) {
            runtime::checkCancellation();
            DAVuvuvoziz::writeStoredFile(folder + '/' + frameName(frame.atMs), frame.jpeg);
        }
    }
    // The times are read back from the folder rather than taken from `frames`, so a frame that has
    // no file gets no time.
    co_return FrameUploads::frameTimes(folder);
}

// Takes its arguments by value because the coroutine outlives the call expression's temporaries;
// the file reading happens off the main thread.
runtime::Task<FrameUploads::Batch> readBatch(QString folder, std::vector<std::int64_t> times)
{
    co_await runtime::resumeOn(runtime::threadPoolExecutor());
    co_return FrameUploads::nextBatch(folder, times);
}

} // namespace

// MARK: Entries

FrameUpload FrameUpload::fromJson(const json::Json& object)
{
    // The stage is an object whose single key names it, for example {"picked": {"_0": [0, 2000]}};
    // the other two stages hold an empty object. `toJson` writes the same shape, so the two must
    // change together or a saved queue no longer reads.
    if (!object.is_object())
        json::throwExpected("object", object);
    FrameUpload entry;
    entry.clipId = json::require<QString>(object, "clipId");
    if (!isCanonicalId(entry.clipId))
        throw json::DecodingError("key \"clipId\": expected a canonical lower-case UUID");
    const json::Json* stage = json::member(object, "stage");
    if (!stage)
        throw json::DecodingError("key \"stage\" is missing");
    if (!stage->is_object())
        json::throwExpected("object", *stage);
    // With exactly one key present, the order of the lookups below cannot matter, and a key that
    // none of them knows ends in the same error.
    if (stage->size() != 1)
        throw json::DecodingError("Invalid number of keys found, expected one.");
    const auto emptyObject = [](const json::Json& value) {
        if (!value.is_object())
            json::throwExpected("object", value);
    };
    if (const json::Json* uploading = json::member(*stage, "uploading")) {
        emptyObject(*uploading);
        entry.stage = Stage::uploading;
    } else if (const json::Json* uploaded = json::member(*stage, "uploaded")) {
        emptyObject(*uploaded);
        entry.stage = Stage::uploaded;
    } else if (const json::Json* picked = json::member(*stage, "picked")) {
        emptyObject(*picked);
        entry.stage = Stage::picked;
        entry.times = json::require<std::vector<std::int64_t>>(*picked, "_0");
    } else {
        throw json::DecodingError("Invalid number of keys found, expected one.");
    }
    return entry;
}

json::Json FrameUpload::toJson() const
{
    json::Json stageObject = json::Json::object();
    switch (stage) {
    case Stage::uploading:
        stageObject["uploading"] = json::Json::object();
        break;
    case Stage::uploaded:
        stageObject["uploaded"] = json::Json::object();
        break;
    case Stage::picked: {
        json::Json payload = json::Json::object();
        payload["_0"] = times;
        stageObject["picked"] = std::move(payload);
        break;
    }
    }
    json::Json object = json::Json::object();
    object["clipId"] = clipId;
    object["stage"] = std::move(stageObject);
    return object;
}

// MARK: Frame uploads

UploadStandingsSource::Standings UploadStandingsSource::standingsOf(const std::vector<DAVuvuvoziz::UploadJob>& jobs)
{
    // Three phases fold into `underway`, since the frames wait in the same way through all of
    // them. Should two jobs share an id, the later one in the list wins.
    Standings standings;
    for (const auto& job : jobs) {
        switch (job.phase.kind) {
        case DAVuvuvoziz::UploadPhase::Kind::done:
            standings.insert(job.id, Standing::done);
            break;
        case DAVuvuvoziz::UploadPhase::Kind::failed:
            standings.insert(job.id, Standing::failed);
            break;
        case DAVuvuvoziz::UploadPhase::Kind::queued:
        case DAVuvuvoziz::UploadPhase::Kind::uploading:
        case DAVuvuvoziz::UploadPhase::Kind::finishing:
            standings.insert(job.id, Standing::underway);
            break;
        }
    }
    return standings;
}

std::shared_ptr<FrameUploads> FrameUploads::create(std::shared_ptr<FramesAPIProtocol> api,
                                                   std::shared_ptr<UploadStandingsSource> uploads,
                                                   FrameSampler sampler, QString fileURL, QString directory)
{
    // `make_shared` needs a public constructor; the `Private` argument keeps outside callers on
    // this function. Shared ownership is required because the subscription and the runs use
    // `weak_from_this`.
    return std::make_shared<FrameUploads>(Private{}, std::move(api), std::move(uploads), std::move(sampler),
                                          std::move(fileURL), std::move(directory));
}

FrameUploads::FrameUploads(Private, std::shared_ptr<FramesAPIProtocol> api,
                           std::shared_ptr<UploadStandingsSource> uploads, FrameSampler sampler, QString fileURL,
                           QString directory)
    : api(std::move(api)), uploads(std::move(uploads)), sampler(std::move(sampler)), store(std::move(fileURL)),
      directory(std::move(directory))
{
}

void FrameUploads::start()
{
    // The order matters: the queue is read before the prune, which would otherwise take every
    // folder for a leftover, and the subscription comes last because its first value already leads
    // to `runNext`. Uploads start out paused, so until `resume` that call only follows the upload
    // center.
    runtime::assertMainThread("FrameUploads::start");
    makeExcludedFolder(directory);
    auto read = store.read();
    queue_ = std::move(read.document).value_or(std::vector<FrameUpload>{});
    // A queue file that could not be read now is left for the next start, and so are the
    // folders it names.
    if (!read.failure || !read.failure->passes())
        prune();
    subscription_ = uploads->standingsPublisher().receiveOnMain().sink(
        [weak = weak_from_this()](const UploadStandingsSource::Standings&) {
            // The subscription belongs to this object; a strong pointer in its callback would keep
            // the object alive for ever.
            if (const auto self = weak.lock())
                self->runNext();
        });
}

void FrameUploads::prune() const
{
    const QDir dir(directory);
    if (!dir.exists())
        return;
    // Hidden and system items are listed too, so stray files go along with the folders of
    // forgotten clips.
    for (const QString& name : dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        if (name == cacheTag)
            continue;
        const bool queued =
            std::any_of(queue_.begin(), queue_.end(), [&](const FrameUpload& entry) { return entry.clipId == name; });
        if (!queued)
            deleteItem(dir.filePath(name));
    }
}

QString FrameUploads::clipFolder(const QString& clipId) const { return directory + '/' + clipId; }

// The pointer leads into `queue_` and is void after an entry is added or erased. Look the entry up
// again after a wait or a `drop` instead of keeping it.
FrameUpload* FrameUploads::entry(const QString& clipId)
{
    const auto it =
        std::find_if(queue_.begin(), queue_.end(), [&](const FrameUpload& entry) { return entry.clipId == clipId; });
    return it == queue_.end() ? nullptr : &*it;
}

void FrameUploads::save() const { store.save(queue_); }

void FrameUploads::addFile(const QUrl& file, const QString& clipId)
{
    add(file, clipId, Source::copy);
}

void FrameUploads::addOriginal(const QUrl& file, const QString& clipId)
{
    add(file, clipId, Source::bookmark);
}

void FrameUploads::add(const QUrl& file, const QString& clipId, Source kind)
{
    runtime::assertMainThread("FrameUploads::add");
    // The id names a folder: anything but a clip id could name another place.
    if (!isCanonicalId(clipId) || !file.isLocalFile())
        return;
    const QString folder = clipFolder(clipId);
    bool written = false;
    if (makePrivateFramesFolder(folder)) {
        const QString path = file.toLocalFile();
        try {
            if (kind == Source::copy) {
                // Only the last suffix is used: "take.final.mp4" becomes "source.mp4", whose
                // single dot lets `sourceFile` find it again.
                const QString extension = QFileInfo(path).suffix();
                copyFileContents(path, folder + QStringLiteral("/source.") +
                                           (extension.isEmpty() ? QStringLiteral("mov") : extension));
            } else {
                const QByteArray bookmark = makeBookmark(path);
                // Both bookmark failures, an empty result and a reported write failure, are turned
                // into exceptions so that they share the copy's logging and cleanup below.
                if (bookmark.isEmpty())
                    throw std::runtime_error("the file cannot be bookmarked");
                if (const auto failure =
                        DAVuvuvoziz::writeStoredFile(folder + QStringLiteral("/source.bookmark"), bookmark))
                    throw std::runtime_error(failure->message.toStdString());
            }
            written = true;
        } catch (const std::exception& error) {
            framesLogger().error("A take's frames won't be sent, clip {}: {}", runtime::pub(clipId),
                           runtime::pub(QString::fromUtf8(error.what())));
        }
    }
    if (!written) {
        QDir(folder).removeRecursively();
        return;
    }
    std::erase_if(queue_, [&](const FrameUpload& entry) { return entry.clipId == clipId; });
    // The source is on disk before the entry is saved. If the program ends in between, the next
    // prune removes a folder without an entry; the other order would leave an entry without a
    // source.
    queue_.push_back(FrameUpload{clipId, FrameUpload::Stage::uploading, {}});
    save();
    // Follows the upload center at once, and a clip it has no standing for is dropped there. The
    // clip must therefore be known to the upload center before it is added here.
    runNext();
}

void FrameUploads::remove(const QString& clipId)
{
    runtime::assertMainThread("FrameUploads::remove");
    if (!entry(clipId))
        return;
    // Only the removed clip's own run is stopped; a run for another clip goes on, and `runNext`
    // then finds it busy.
    if (working_ == clipId)
        cancelRun();
    drop(clipId);
    save();
    runNext();
}

void FrameUploads::refresh()
{
    runtime::assertMainThread("FrameUploads::refresh");
    // While paused this clears the hold but starts nothing, as `runNext` checks both flags.
    held_ = false;
    runNext();
}

void FrameUploads::pause()
{
    runtime::assertMainThread("FrameUploads::pause");
    paused_ = true;
    // The clip keeps its saved stage and remaining times, so the next run continues from there. A
    // batch whose result had not been recorded yet is sent again.
    cancelRun();
}

void FrameUploads::resume()
{
    runtime::assertMainThread("FrameUploads::resume");
    paused_ = false;
    held_ = false;
    runNext();
}

void FrameUploads::wipe()
{
    runtime::assertMainThread("FrameUploads::wipe");
    // The run is cancelled before the queue and folder go. `paused_` is left as it was: wiping
    // neither signs in nor out.
    cancelRun();
    held_ = false;
    queue_.clear();
    // Whatever the file holds goes, even one that could not be read.
    (void)store.overwrite(queue_);
    QDir(directory).removeRecursively();
    makeExcludedFolder(directory);
}

void FrameUploads::cancelRun()
{
    // All runs use the one key 0, which is what limits the work to one clip at a time. `working_`
    // is cleared here without waiting for the run to end.
    work_.cancel(0);
    working_.reset();
}

void FrameUploads::drop(const QString& clipId)
{
    // Does not save: callers do, so that several drops can share one write. `clipId` must not
    // refer to a string inside `queue_`, because the entry is erased before the folder's path is
    // built from it.
    std::erase_if(queue_, [&](const FrameUpload& entry) { return entry.clipId == clipId; });
    QDir(clipFolder(clipId)).removeRecursively();
}

void FrameUploads::followUploads()
{
    const auto standings = uploads->standings();
    bool changed = false;
    // Walks a copy, since `drop` erases from `queue_` during the loop and takes the id by
    // reference.
    const auto snapshot = queue_;
    for (const auto& queued : snapshot) {
        if (queued.stage != FrameUpload::Stage::uploading)
            continue;
        const auto it = standings.constFind(queued.clipId);
        if (it == standings.constEnd()) {
            // No standing means the upload center no longer has the clip, so its frames have
            // nothing to follow. Starting before the upload center has its jobs would delete
            // waiting clips here.
            drop(queued.clipId);
            changed = true;
            continue;
        }
        switch (*it) {
        case UploadStandingsSource::Standing::underway:
            break;
        case UploadStandingsSource::Standing::failed:
            // A failed upload that can be retried keeps its source and stays in `uploading`, since
            // it may still be done later.
            if (!uploads->canRetry(queued.clipId)) {
                drop(queued.clipId);
                changed = true;
            }
            break;
        case UploadStandingsSource::Standing::done:
            // `queued` is part of the copy, so the change has to be made on the live entry.
            if (auto* current = entry(queued.clipId)) {
                current->stage = FrameUpload::Stage::uploaded;
                changed = true;
            }
            break;
        }
    }
    if (changed)
        save();
}

void FrameUploads::runNext()
{
    if (queue_.empty())
        return;
    // Comes before the checks below, so stages keep up with the upload center even while paused,
    // held or busy.
    followUploads();
    if (paused_ || held_ || work_.isRunning(0))
        return;
    // Takes the first clip in queue order that is past its upload. With A uploading, B picked and
    // C uploaded, B runs: a slow upload does not block the clips behind it.
    const auto next = std::find_if(queue_.begin(), queue_.end(), [](const FrameUpload& entry) {
        return entry.stage != FrameUpload::Stage::uploading;
    });
    if (next == queue_.end())
        return;
    // Copied, because `next` points into a queue that may change while the run waits.
    const QString clipId = next->clipId;
    working_ = clipId;
    std::weak_ptr<FrameUploads> weak = weak_from_this();
    work_.start(
        0, [weak, clipId] { return sendClip(weak, clipId); },
        YDConcurrency::Then([weak](bool) {
            // Each finished run looks for the next clip. After a failure worth waiting out,
            // `held_` is set by then and ends the chain.
            if (const auto self = weak.lock()) {
                self->working_.reset();
                self->runNext();
            }
        }));
}

// Runs on the main thread between its trips off it and holds the frame uploads only
// between waits; the entry is looked up again after every wait, since intake, removal
// and the owner calls may have changed it.
runtime::Task<bool> FrameUploads::sendClip(std::weak_ptr<FrameUploads> weak, QString clipId)
{
    // Returns true when the clip is finished with or the queue was put on hold, and false when the
    // run was cancelled or the frame uploads are gone.
    QString folder;
    std::optional<FrameSampler> sampler;
    std::shared_ptr<FramesAPIProtocol> api;
    {
        const auto self = weak.lock();
        if (!self)
            co_return false;
        folder = self->clipFolder(clipId);
        api = self->api;
        // Doubles as the choice of where to begin: a clip already picked leaves `sampler` empty
        // and goes straight to sending its remaining times.
        if (const auto* current = self->entry(clipId); current && current->stage == FrameUpload::Stage::uploaded)
            sampler = self->sampler;
    }
    if (sampler) {
        const auto times = co_await sampleFrames(folder, *sampler);
        co_await runtime::resumeOnMain();
        const auto self = weak.lock();
        if (!self || runtime::isCancelled())
            co_return false;
        if (auto* sampled = self->entry(clipId)) {
            // The picked stage is saved before the source is deleted; the other way round, a stop
            // in between would leave an `uploaded` entry whose source is gone. For a bookmarked
            // take only the bookmark file is deleted, never the original.
            sampled->stage = FrameUpload::Stage::picked;
            sampled->times = times;
            self->save();
        }
        if (const auto source = sourceFile(folder))
            deleteItem(*source);
    }
    // Each round sends one batch and strikes its times from the saved entry. 300 small frames take
    // 8 rounds, seven of 40 and one of 20, and the round after that finds no times and drops the
    // clip. A take that gave no frames ends the same way in its first round.
    while (true) {
        std::vector<std::int64_t> times;
        {
            const auto self = weak.lock();
            if (!self || runtime::isCancelled())
                co_return false;
            const auto* current = self->entry(clipId);
            if (!current || current->stage != FrameUpload::Stage::picked || current->times.empty()) {
                self->drop(clipId);
                self->save();
                co_return true;
            }
            times = current->times;
        }
        auto batch = co_await readBatch(folder, std::move(times));
        co_await runtime::resumeOnMain();
        if (runtime::isCancelled())
            co_return false;
        // No frames means that every listed time was missing, because `nextBatch` takes the first
        // frame that can be read and fits. Striking the missing times therefore empties the list
        // and the next round ends the run.
        if (batch.frames.empty()) {
            const auto self = weak.lock();
            if (!self)
                co_return false;
            if (auto* waiting = self->entry(clipId))
                removeTimes(waiting->times, batch.missing);
            self->save();
            continue;
        }
        // The times are noted now because the frames are moved into the upload call.
        std::vector<std::int64_t> sent;
        for (const auto& frame : batch.frames)
            sent.push_back(frame.atMs);
        std::optional<APIFailure> failure;
        try {
            co_await api->uploadFrames(std::move(batch.frames), clipId);
        } catch (const APIFailure& error) {
            failure = error;
        } catch (const runtime::CancellationError&) {
            // Ends the run with the batch's times still in the entry, so these frames go out again
            // in a later run.
            throw;
        } catch (...) {
            failure = APIFailure::from(std::current_exception());
        }
        // The upload may finish on another thread, and the queue belongs to the main one.
        co_await runtime::resumeOnMain();
        const auto self = weak.lock();
        if (!self || runtime::isCancelled())
            co_return false;
        if (failure) {
            const auto verdict = failure->verdict();
            // These outcomes concern more than this batch, so the whole queue is held with the
            // entry and its files intact until `refresh`, `resume` or `wipe` lifts the hold. Any
            // other failure gives up this clip alone, and the next one gets its turn.
            const bool wait = verdict == APIFailure::Verdict::retrySoon ||
                              verdict == APIFailure::Verdict::waitForAccess ||
                              verdict == APIFailure::Verdict::renewLink ||
                              (verdict == APIFailure::Verdict::refused && failure->isDailyLimit());
            framesLogger().error("Frames of clip {} weren't sent: {}", runtime::pub(clipId),
                           runtime::pub(QString::fromUtf8(failure->what())));
            if (wait) {
                self->held_ = true;
            } else {
                self->drop(clipId);
                self->save();
            }
            co_return true;
        }
        if (auto* waiting = self->entry(clipId)) {
            removeTimes(waiting->times, sent);
            removeTimes(waiting->times, batch.missing);
        }
        // Saved before the files are deleted: a stop in between leaves only files that no entry
        // names, and they go with the folder when the clip is dropped.
        self->save();
        for (const auto atMs : sent)
            QFile::remove(folder + '/' + frameName(atMs));
    }
}

// MARK: Files

FrameUploads::Batch FrameUploads::nextBatch(const QString& folder, const std::vector<std::int64_t>& times)
{
    // Times that are in neither list of the result did not fit and stay with the caller for the
    // next batch. At the sampler's standard limit of 262,144 bytes a frame, 15 frames make
    // 3,932,160 bytes and fit, while a sixteenth would make 4,194,304 and does not.
    Batch batch;
    std::int64_t bytes = 0;
    for (const auto atMs : times) {
        QByteArray jpeg;
        try {
            // The limit lies one byte above the budget, so content cut off at the limit would
            // still fail the size check below.
            jpeg = runtime::RegularFile::open(folder + '/' + frameName(atMs)).read(maximumFrameBytes + 1);
        } catch (const std::exception&) {
            // Any read error counts as missing, and `sendClip` then strikes the time for good.
            batch.missing.push_back(atMs);
            continue;
        }
        // Alone over the budget, the frame would make empty batches for ever.
        if (jpeg.size() > batchBytes) {
            batch.missing.push_back(atMs);
            continue;
        }
        // Stops instead of looking for a smaller frame further on, which keeps the frames in
        // order. The frame just read is read again for the next batch.
        if (batch.frames.size() >= batchFrames || bytes + jpeg.size() > batchBytes)
            break;
        bytes += jpeg.size();
        batch.frames.push_back(SampledFrame{atMs, std::move(jpeg)});
    }
    return batch;
}

std::vector<std::int64_t> FrameUploads::frameTimes(const QString& folder)
{
    std::vector<std::int64_t> times;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        // Used only to split the name; the extension must be "jpg" in lower case, as `frameName`
        // writes it.
        const QFileInfo info(name);
        if (info.suffix() != QLatin1String("jpg"))
            continue;
        if (const auto atMs = decimalTime(info.completeBaseName()))
            times.push_back(*atMs);
    }
    // The listing is not in order of time: by name "10000.jpg" comes before "2000.jpg".
    std::sort(times.begin(), times.end());
    return times;
}

QByteArray FrameUploads::makeBookmark(const QString& path)
{
    try {
        return files::Bookmark::make(path);
    } catch (const std::exception&) {
        // An empty result stands for failure; `add` checks for it and gives up the clip's frames.
        return {};
    }
}

std::optional<QString> FrameUploads::resolveBookmark(const QByteArray& bookmark)
{
    // A file put in the original's place is sampled as the take was sent: from that path.
    if (const auto resolved = files::Bookmark::resolve(bookmark))
        return resolved->path;
    // `sampleFrames` treats this like a source that cannot be read: nothing is sampled.
    return std::nullopt;
}

} // namespace PelloraCore
