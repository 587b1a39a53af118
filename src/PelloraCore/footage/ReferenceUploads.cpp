/*
 * Carries each picked reference video through a job: copy, sample, get an upload token, send the
 * samples, complete. What has been achieved sits in the upload's Progress entry, so after a pause
 * or a failure the next job goes on from there. The steps look their entry up again after
 * suspending and end early by throwing StopError; job() turns that into an Outcome, and finish()
 * applies it to the published list. Jobs of one id are chained through ends_, each waiting for the
 * one before it.
 */
#include "PelloraCore/footage/ReferenceUploads.h"

#include "PelloraCore/footage/OverlayUpload.h"
#include "platform/runtime/Continuation.h"
#include "platform/runtime/Executor.h"
#include "platform/runtime/RegularFile.h"
#include "platform/runtime/Sleep.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextBoundaryFinder>

#include <sys/stat.h>

namespace PelloraCore {

using RUZadedaDUR::APIFailure;
using Reference = ReferencesAPIProtocol::Reference;

// One unit of sending: a single file, or a batch of frames that goes out in one call.
struct ReferenceUploads::Sample {
    enum class Kind { audio, strip, poster, frames };
    Kind kind = Kind::audio;
    std::vector<std::int64_t> times; // frames: one batch
    friend bool operator==(const Sample&, const Sample&) = default;
};

struct ReferenceUploads::Progress {
    struct Picked {
        std::shared_ptr<DAVuvuvoziz::PickedVideo> video;
    };
    struct Copied {
        QUrl file;
    };
    ReferenceUpload upload;
    // Moves only forward: the picked video, its copy in the upload's folder, then the samples. The
    // next job starts from whichever is held.
    std::variant<Picked, Copied, ReferenceSamples> source;
    // Kept from job to job until a renewLink verdict clears it.
    std::optional<QString> token;
    // Samples still to send, the next one in front; filled when sampling succeeds.
    std::vector<Sample> left;
};

// Why a job ended without a reference.
struct ReferenceUploads::Stop {
    // failed reaches the user; staleToken earns one more sending run; waits and cancelled leave
    // the stage as it was, so resume() can start the upload again.
    enum class Kind { failed, staleToken, waits, cancelled };
    Kind kind = Kind::cancelled;
    std::optional<ReferenceUploadFailure> failure;    // failed
    std::optional<APIFailure> staleFailure;           // staleToken

    static Stop cancelled() { return {}; }
    static Stop waits() { return {Kind::waits, std::nullopt, std::nullopt}; }
    static Stop failed(ReferenceUploadFailure failure) { return {Kind::failed, std::move(failure), std::nullopt}; }
    static Stop staleToken(APIFailure failure) { return {Kind::staleToken, std::nullopt, std::move(failure)}; }
};

// Closed when a job has ended; the next job of the upload waits for it.
struct ReferenceUploads::JobEnd {
    bool ended = false;
    std::vector<runtime::Continuation<void>> waiters;

    void close()
    {
        // The flag is set and the list taken out first, so a waiter that runs at once sees an
        // ended job and cannot disturb the loop.
        ended = true;
        for (auto& waiter : std::exchange(waiters, {}))
            waiter.resume();
    }
};

namespace {

runtime::Task<QByteArray> readWhole(QUrl file, std::int64_t maximumBytes)
{
    co_await runtime::resumeOn(runtime::threadPoolExecutor());
    auto opened = runtime::RegularFile::open(file.toLocalFile()); // throws std::system_error
    // Checked before reading, so an oversized file is refused and not cut short; exactly
    // maximumBytes passes.
    if (opened.size() > maximumBytes)
        throw std::system_error(std::make_error_code(std::errc::file_too_large));
    co_return opened.read(maximumBytes);
}

void makePrivateFolder(const QString& path)
{
    // mkpath also succeeds for a folder that exists, so a later job can call this again.
    if (!QDir().mkpath(path))
        throw std::system_error(std::make_error_code(std::errc::io_error));
    ::chmod(QFile::encodeName(path).constData(), 0700);
}

} // namespace

// The exception a step throws to end its job; holds a ReferenceUploads::Stop.
struct StopError {
    // The type is erased, and the handlers cast straight back to Stop, so nothing else may be
    // stored here.
    std::shared_ptr<void> holder;
};

std::vector<ReferenceUploads::Sample> ReferenceUploads::allSamples(const ReferenceSamples& samples)
{
    std::vector<Sample> all{{Sample::Kind::audio, {}}, {Sample::Kind::strip, {}}, {Sample::Kind::poster, {}}};
    // The last batch may be short, and no frame times give no batch. If framesPerBatch were 4, ten
    // times would become batches of 4, 4 and 2.
    for (std::size_t from = 0; from < samples.frameTimesMs.size(); from += framesPerBatch) {
        const auto to = std::min(samples.frameTimesMs.size(), from + framesPerBatch);
        all.push_back({Sample::Kind::frames,
                       {samples.frameTimesMs.begin() + static_cast<std::ptrdiff_t>(from),
                        samples.frameTimesMs.begin() + static_cast<std::ptrdiff_t>(to)}});
    }
    return all;
}

std::shared_ptr<ReferenceUploads> ReferenceUploads::make(std::shared_ptr<ReferencesAPIProtocol> api,
                                                         ReferenceSampler sampler, Delays retryDelays,
                                                         QString directory, std::shared_ptr<runtime::Clock> clock)
{
    // The object must be owned by a shared_ptr, since startJob() relies on weak_from_this().
    return std::make_shared<ReferenceUploads>(Private{}, std::move(api), sampler, std::move(retryDelays),
                                              std::move(directory), std::move(clock));
}

ReferenceUploads::ReferenceUploads(Private, std::shared_ptr<ReferencesAPIProtocol> api, ReferenceSampler sampler,
                                   Delays retryDelays, QString directory, std::shared_ptr<runtime::Clock> clock)
    : api(std::move(api))
    , sampler(sampler)
    , retryDelays(std::move(retryDelays))
    , directory(std::move(directory))
    , clock(std::move(clock))
{
}

QString ReferenceUploads::displayName(const QString& name)
{
    const QString trimmed = name.trimmed();
    QString kept = trimmed;
    if (trimmed.size() > 200) {
        // The limit is 200 UTF-16 units, cut only between graphemes: a two-unit emoji at positions
        // 199 and 200, counted from 0, is dropped whole and leaves 199 units. The second trim
        // removes spaces the cut exposed. A first grapheme longer than the limit leaves nothing,
        // and the default name is used.
        QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, trimmed);
        qsizetype end = 0;
        for (qsizetype next = graphemes.toNextBoundary(); next > 0 && next <= 200; next = graphemes.toNextBoundary())
            end = next;
        kept = trimmed.left(end).trimmed();
    }
    return kept.isEmpty() ? QCoreApplication::translate("ReferenceUploads", "Reference video") : kept;
}

QString ReferenceUploads::folderOf(const QString& id) const
{
    return directory + QLatin1Char('/') + id;
}

// The pointer belongs to progress_. It survives growth of the list, as entries sit behind
// shared_ptr, but not removal, so fetch it again after a co_await.
ReferenceUploads::Progress* ReferenceUploads::entry(const QString& id)
{
    for (auto& progress : progress_)
        if (progress->upload.id == id)
            return progress.get();
    return nullptr;
}

void ReferenceUploads::publish()
{
    // Listeners get a fresh copy of the whole list, so a change to an entry's name or stage stays
    // unseen until this is called.
    std::vector<ReferenceUpload> list;
    list.reserve(progress_.size());
    for (const auto& progress : progress_)
        list.push_back(progress->upload);
    subject_.send(std::move(list));
}

void ReferenceUploads::start()
{
    // Removes the folders of all uploads, whether or not an entry uses them, so this belongs
    // before the first add().
    QDir(directory).removeRecursively();
}

void ReferenceUploads::add(std::shared_ptr<DAVuvuvoziz::PickedVideo> video, const QString& id)
{
    // Ids name folders: only canonical lower-case UUIDs are taken.
    if (!video || !FolderId::isValid(id) || entry(id))
        return;
    auto progress = std::make_shared<Progress>();
    progress->upload = ReferenceUpload{id, displayName(video->name()), ReferenceUpload::Stage::sampling()};
    progress->source = Progress::Picked{std::move(video)};
    progress_.push_back(std::move(progress));
    publish();
    startJob(id);
}

void ReferenceUploads::retry(const QString& id)
{
    auto* progress = entry(id);
    if (!progress || progress->upload.stage.kind != ReferenceUpload::Stage::Kind::failed)
        return;
    // Sampling that succeeded is not repeated. The samples left are kept as well, so sending goes
    // on with the one that failed.
    progress->upload.stage = std::holds_alternative<ReferenceSamples>(progress->source)
        ? ReferenceUpload::Stage::uploading()
        : ReferenceUpload::Stage::sampling();
    publish();
    startJob(id);
}

void ReferenceUploads::remove(const QString& id)
{
    if (!entry(id))
        return;
    // Once the entry is gone, a job still winding down finds nothing to update. ends_ keeps that
    // job's end, so a new job with the same id can wait for it.
    runs_.cancel(id);
    std::erase_if(progress_, [&](const auto& progress) { return progress->upload.id == id; });
    QDir(folderOf(id)).removeRecursively();
    publish();
}

void ReferenceUploads::pause()
{
    // Entries and stages stay as they are. startJob() returns at once until resume(), so uploads
    // added meanwhile wait.
    isPaused_ = true;
    runs_.cancelAll();
}

void ReferenceUploads::resume()
{
    isPaused_ = false;
    // The ids are copied so that the loop does not walk progress_ while jobs start. startJob()
    // skips failed uploads, which need retry().
    std::vector<QString> ids;
    for (const auto& progress : progress_)
        ids.push_back(progress->upload.id);
    for (const auto& id : ids)
        startJob(id);
}

void ReferenceUploads::wipe()
{
    // Drops failed uploads too, and publishes the empty list before the files go. isPaused_ keeps
    // its value.
    runs_.cancelAll();
    progress_.clear();
    publish();
    QDir(directory).removeRecursively();
}

void ReferenceUploads::startJob(const QString& id)
{
    const auto* progress = entry(id);
    // These checks make the call harmless for an upload that is running or has failed, so resume()
    // can make it for each entry.
    if (isPaused_ || runs_.isRunning(id) || !progress ||
        progress->upload.stage.kind == ReferenceUpload::Stage::Kind::failed)
        return;
    // A cancelled job may still be finishing, so the new job is handed the previous end to wait
    // for and leaves its own for the next.
    std::shared_ptr<JobEnd> previous;
    if (const auto found = ends_.find(id); found != ends_.end())
        previous = found->second;
    auto end = std::make_shared<JobEnd>();
    ends_[id] = end;
    // The callbacks hold the object weakly, so a waiting job does not keep it alive.
    std::weak_ptr<ReferenceUploads> weak = weak_from_this();
    runs_.start(id, [weak, id, previous, end] { return job(weak, id, previous, end); },
                YDConcurrency::Then([weak, id](Outcome outcome) {
                    if (auto self = weak.lock())
                        self->finish(id, std::move(outcome));
                }));
}

runtime::Task<ReferenceUploads::Outcome> ReferenceUploads::job(std::weak_ptr<ReferenceUploads> weak, QString id,
                                                              std::shared_ptr<JobEnd> previous,
                                                              std::shared_ptr<JobEnd> end)
{
    std::optional<Outcome> outcome;
    try {
        if (previous && !previous->ended)
            co_await runtime::withContinuation<void>(
                [&](runtime::Continuation<void> waiter) { previous->waiters.push_back(waiter); });
        co_await runtime::resumeOnMain();
        if (!weak.lock())
            throw StopError{std::make_shared<Stop>(Stop::cancelled())};
        const auto samples = co_await samplingStep(weak, id);
        std::optional<Reference> reference;
        // co_await is not allowed inside a handler, so the stop is kept and the second run happens
        // after it. There is only one: another staleToken goes to the outer handler and ends the
        // job.
        std::optional<StopError> stale;
        try {
            reference = co_await sendingStep(weak, id, samples);
        } catch (const StopError& stop) {
            if (static_cast<Stop*>(stop.holder.get())->kind != Stop::Kind::staleToken)
                throw;
            stale = stop;
        }
        if (stale) // the token was cleared: one more run asks for a new one
            reference = co_await sendingStep(weak, id, samples);
        outcome = Outcome(std::move(*reference));
    } catch (const StopError& stop) {
        outcome = Outcome(std::static_pointer_cast<Stop>(stop.holder));
    } catch (...) {
        // An unexpected exception counts as cancelled, so the stage stays and no failure is shown.
        outcome = Outcome(std::make_shared<Stop>(Stop::cancelled()));
    }
    co_await runtime::resumeOnMain();
    // Reached after success and after each handler above; without it the next job of this upload
    // would wait forever.
    end->close();
    co_return std::move(*outcome);
}

runtime::Task<ReferenceSamples> ReferenceUploads::samplingStep(std::weak_ptr<ReferenceUploads> weak, QString id)
{
    const auto cancelled = [] { return StopError{std::make_shared<Stop>(Stop::cancelled())}; };
    const auto failed = [](ReferenceSamplingFailure failure) {
        return StopError{std::make_shared<Stop>(Stop::failed(ReferenceUploadFailure::sampling(failure)))};
    };
    auto self = weak.lock();
    Progress* progress = self && !runtime::isCancelled() ? self->entry(id) : nullptr;
    if (!progress)
        throw cancelled();
    // Samples from an earlier job are used again without touching the video.
    if (const auto* samples = std::get_if<ReferenceSamples>(&progress->source))
        co_return *samples;
    QUrl copy;
    if (const auto* picked = std::get_if<Progress::Picked>(&progress->source)) {
        const QString folder = self->folderOf(id);
        auto video = picked->video;
        bool copiedOK = true;
        try {
            makePrivateFolder(folder);
            copy = co_await video->copyFile(QUrl::fromLocalFile(folder + QStringLiteral("/source")));
        } catch (...) {
            copiedOK = false;
        }
        co_await runtime::resumeOnMain();
        if (!copiedOK)
            throw runtime::isCancelled() ? cancelled() : failed(ReferenceSamplingFailure::unreadable());
        self = weak.lock();
        progress = self ? self->entry(id) : nullptr;
        if (!progress)
            throw cancelled();
        // Stored before the cancellation check: the copy is complete, so a job started after a
        // pause samples it and does not copy again.
        progress->source = Progress::Copied{copy};
        if (runtime::isCancelled())
            throw cancelled();
    } else {
        if (runtime::isCancelled())
            throw cancelled();
        copy = std::get<Progress::Copied>(progress->source).file;
    }
    const auto sampler = self->sampler;
    // The sampler clears its target folder, so that folder lies beside the source copy and must
    // not contain it.
    const QUrl samplesFolder = QUrl::fromLocalFile(self->folderOf(id) + QStringLiteral("/samples"));
    // Sampling needs only the copies taken above, so the object is not kept alive meanwhile.
    self.reset();
    std::optional<ReferenceSamples> samples;
    std::optional<ReferenceSamplingFailure> refused;
    try {
        samples = co_await sampler.sample(copy, samplesFolder);
    } catch (const ReferenceSamplingFailure& failure) {
        refused = failure;
    } catch (...) {
    }
    co_await runtime::resumeOnMain();
    // Finished samples are dropped too if the job was cancelled meanwhile; the source stays Copied
    // and the next job samples again.
    if (runtime::isCancelled() || (!samples && !refused))
        throw cancelled();
    if (refused)
        throw failed(*refused);
    self = weak.lock();
    progress = self ? self->entry(id) : nullptr;
    if (!progress)
        throw cancelled();
    // From here the samples stand in for the copy. source and left must change together, because
    // sendingStep() reads an empty left as everything sent.
    QFile::remove(copy.toLocalFile());
    progress->source = *samples;
    progress->left = allSamples(*samples);
    progress->upload.stage = ReferenceUpload::Stage::uploading();
    self->publish();
    co_return *samples;
}

// Repeats a call until it gives a value, sleeping between tries while the verdict is retrySoon.
// Two delays allow three calls: attempts 0 and 1 sleep after a refusal, attempt 2 ends as failed.
// Other verdicts end the step at the first refusal. `call` runs anew for each try, so it must own
// what it sends.
template <typename T>
runtime::Task<T> ReferenceUploads::retrying(std::weak_ptr<ReferenceUploads> weak, QString id,
                                            std::function<runtime::Task<T>()> call)
{
    const auto cancelled = [] { return StopError{std::make_shared<Stop>(Stop::cancelled())}; };
    for (std::size_t attempt = 0;; ++attempt) {
        std::optional<APIFailure> failure;
        std::optional<T> value;
        try {
            value = co_await call();
        } catch (const APIFailure& refused) {
            failure = refused;
        }
        co_await runtime::resumeOnMain();
        // Checked before the value, so an answer that arrives after cancellation is dropped and
        // the next job makes the call again.
        if (runtime::isCancelled())
            throw cancelled();
        if (value)
            co_return std::move(*value);
        auto self = weak.lock();
        if (!self)
            throw cancelled();
        if (failure->verdict() == APIFailure::Verdict::retrySoon && attempt < self->retryDelays.size()) {
            const auto clock = self->clock;
            const auto deadline = clock->now() + self->retryDelays[attempt];
            self.reset();
            bool slept = true;
            try {
                co_await runtime::sleepUntil(deadline, clock);
            } catch (...) {
                slept = false;
            }
            co_await runtime::resumeOnMain();
            if (!slept || runtime::isCancelled())
                throw cancelled();
            continue;
        }
        auto* progress = self->entry(id);
        switch (failure->verdict()) {
        case APIFailure::Verdict::waitForAccess:
            throw StopError{std::make_shared<Stop>(Stop::waits())};
        case APIFailure::Verdict::renewLink:
            // Without a token the next sendingStep() asks for a new one. left is untouched, so
            // samples already sent are not repeated.
            if (progress)
                progress->token.reset();
            throw StopError{std::make_shared<Stop>(Stop::staleToken(*failure))};
        // retrySoon ends here too once the delays are used up. For upload_incomplete the list is
        // refilled before the failure is reported, so a later retry() has something to send.
        default:
            if (progress && failure->kind() == APIFailure::Kind::server && failure->code() == QStringLiteral("upload_incomplete"))
                if (const auto* samples = std::get_if<ReferenceSamples>(&progress->source))
                    progress->left = allSamples(*samples); // everything again, same token
            throw StopError{std::make_shared<Stop>(Stop::failed(ReferenceUploadFailure::api(*failure)))};
        }
    }
}

runtime::Task<Reference> ReferenceUploads::sendingStep(std::weak_ptr<ReferenceUploads> weak, QString id,
                                                      ReferenceSamples samples)
{
    const auto cancelled = [] { return StopError{std::make_shared<Stop>(Stop::cancelled())}; };
    // Locks the object and finds the entry anew, as either may have gone during a suspension; a
    // cancelled job also ends here.
    const auto reread = [&]() -> std::pair<std::shared_ptr<ReferenceUploads>, Progress*> {
        auto self = weak.lock();
        Progress* progress = self && !runtime::isCancelled() ? self->entry(id) : nullptr;
        if (!progress)
            throw cancelled();
        return {self, progress};
    };
    auto [self, progress] = reread();
    const auto api = self->api;
    QString token;
    if (progress->token) {
        token = *progress->token;
    } else {
        const QString name = progress->upload.name;
        const auto frameCount = static_cast<std::int64_t>(samples.frameTimesMs.size());
        self.reset();
        token = co_await retrying<QString>(weak, id, [api, id, name, samples, frameCount] {
            return api->startReference(id, name, samples.durationSeconds, frameCount);
        });
        std::tie(self, progress) = reread();
        // Kept in the entry, so a later job can go on sending without starting the reference
        // again.
        progress->token = token;
    }
    while (true) {
        std::tie(self, progress) = reread();
        if (progress->left.empty())
            break;
        // Copied, because the entry may vanish during the awaits below.
        const Sample next = progress->left.front();
        self.reset();
        // The payload, read off the main thread.
        QByteArray bytes;
        std::vector<ReferenceFrame> frames;
        bool readable = true;
        try {
            switch (next.kind) {
            case Sample::Kind::audio:
                bytes = co_await readWhole(samples.audio, maximumSampleBytes);
                break;
            case Sample::Kind::strip:
                bytes = co_await readWhole(samples.strip, maximumSampleBytes);
                break;
            case Sample::Kind::poster:
                bytes = co_await readWhole(samples.poster, maximumSampleBytes);
                break;
            case Sample::Kind::frames:
                for (const auto ms : next.times)
                    frames.push_back({ms, co_await readWhole(samples.frameURL(ms), maximumSampleBytes)});
                break;
            }
        } catch (...) {
            readable = false;
        }
        co_await runtime::resumeOnMain();
        // Missing, unreadable and oversized sample files all end as the same sampling failure,
        // unless the job was cancelled.
        if (!readable) {
            if (runtime::isCancelled())
                throw cancelled();
            throw StopError{std::make_shared<Stop>(
                Stop::failed(ReferenceUploadFailure::sampling(ReferenceSamplingFailure::unreadable())))};
        }
        (void)co_await retrying<int>(weak, id, [api, next, bytes, frames, token]() -> runtime::Task<int> {
            switch (next.kind) {
            case Sample::Kind::audio:
                co_await api->uploadAudio(bytes, token);
                break;
            case Sample::Kind::strip:
                co_await api->uploadStrip(bytes, token);
                break;
            case Sample::Kind::poster:
                co_await api->uploadPoster(bytes, token);
                break;
            case Sample::Kind::frames:
                co_await api->uploadFrames(frames, token);
                break;
            }
            // retrying() tells success by a value, so an upload, which has no result of its own,
            // answers 0.
            co_return 0;
        });
        std::tie(self, progress) = reread();
        // Removed only after its upload succeeded. A job cancelled before this point leaves the
        // sample in front, and it is sent again.
        if (!progress->left.empty())
            progress->left.erase(progress->left.begin());
    }
    self.reset();
    // When an earlier job sent everything, a new one skips the loop and repeats only this call.
    co_return co_await retrying<Reference>(weak, id, [api, id] { return api->completeReference(id); });
}

void ReferenceUploads::finish(const QString& id, Outcome outcome)
{
    auto* progress = entry(id);
    // The upload was removed or wiped while its job ran, so the late result is dropped.
    if (!progress)
        return;
    if (auto* reference = std::get_if<Reference>(&outcome)) {
        std::erase_if(progress_, [&](const auto& p) { return p->upload.id == id; });
        QDir(folderOf(id)).removeRecursively();
        // The list goes out before the reference, so by the time finished_ fires the upload has
        // left it. The reference lives in `outcome`, not in the erased entry.
        publish();
        finished_.send(*reference);
        return;
    }
    const auto& stop = *std::get<std::shared_ptr<Stop>>(outcome);
    switch (stop.kind) {
    case Stop::Kind::failed:
        progress->upload.stage = ReferenceUpload::Stage::failed(*stop.failure);
        publish();
        break;
    case Stop::Kind::staleToken:
        // The second run in job() was refused as well. The token is already cleared, so retry()
        // begins by asking for a new one.
        progress->upload.stage = ReferenceUpload::Stage::failed(ReferenceUploadFailure::api(*stop.staleFailure));
        publish();
        break;
    case Stop::Kind::waits:
    case Stop::Kind::cancelled:
        break;
    }
}

} // namespace PelloraCore
