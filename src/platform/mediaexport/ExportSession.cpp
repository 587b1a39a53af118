#include "platform/mediaexport/ExportSession.h"

#include "platform/media/CompositionAudioReader.h"
#include "platform/media/CompositionFrameReader.h"
#include "platform/media/MediaError.h"
#include "platform/media/WideMath.h"
#include "platform/mediaexport/FrameComposer.h"
#include "platform/mediaexport/MovieWriter.h"
#include "platform/mediaexport/PictureQueue.h"
#include "platform/mediaexport/values/PartialFiles.h"
#include "platform/runtime/Continuation.h"
#include "platform/runtime/Executor.h"
#include "platform/runtime/FreedMemory.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <chrono>
#include <deque>
#include <map>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mediaexport {

namespace {

// What the overlay pass or its callbacks throw fails the export as the overlay's.
template <class F>
auto asOverlayFailure(F&& call) -> decltype(call())
{
    try {
        return call();
    } catch (const std::exception& e) {
        throw ExportError(ExportError::Code::overlayFailed, e.what());
    } catch (...) {
        throw ExportError(ExportError::Code::overlayFailed, "The overlay pass failed");
    }
}

// Pictures waiting between the stages: enough to keep every stage busy, few enough
// that a 1080 × 1920 export stays far below its memory budget.
constexpr std::size_t kReadAhead = 4;
constexpr int kComposeThreads = 2;
constexpr int kDecoderThreads = 4;
// Audio is handed to the encoder in pieces of this many frames.
constexpr int kAudioChunkFrames = 4800;
// The share of the progress left for finishing the file (draining, moving the index).
constexpr double kFinishingShare = 0.01;

// One output frame's sources, as read. `plain`: one decoded picture that fills the
// frame by scaling at most (read in decoded form); it goes to the encoder as it is
// unless the overlay draws on it, and then only the rows the overlay changed are
// replaced, so that nothing but the overlay changes where the overlay starts or stops.
// Else the sources are images that the composer draws with.
struct ReadFrame {
    std::int64_t index = 0;
    media::SourceFrames sources;
    bool plain = false;
    // The overlay pass draws on it.
    bool overlaid = false;
    // A painting filter composition draws over the plain picture (owned by the
    // session's video composition).
    const std::function<void(QImage&, const media::MediaTime&)>* painter = nullptr;
};

// A painting filter composition's painter over a plain picture; what it throws fails
// the frame as the compositor's failure would.
void paintOver(const std::function<void(QImage&, const media::MediaTime&)>& painter, QImage& image,
               const media::MediaTime& time)
{
    try {
        painter(image, time);
    } catch (const std::exception& e) {
        throw ExportError(ExportError::Code::compositorFailed, e.what());
    } catch (...) {
        throw ExportError(ExportError::Code::compositorFailed, "The compositor failed");
    }
}

// The first failure of any stage stops every stage.
class Pipeline {
public:
    void fail(std::exception_ptr error)
    {
        {
            runtime::MutexLock lock(mutex_);
            if (!error_)
                error_ = std::move(error);
            stopped_ = true;
            changed_.notify_all();
        }
        pictures_.stop();
    }
    void stop()
    {
        {
            runtime::MutexLock lock(mutex_);
            stopped_ = true;
            changed_.notify_all();
        }
        pictures_.stop();
    }
    bool stopped() const
    {
        runtime::MutexLock lock(mutex_);
        return stopped_;
    }
    std::exception_ptr error() const
    {
        runtime::MutexLock lock(mutex_);
        return error_;
    }

    // Sources read, waiting to be composed, in order.
    bool pushSources(ReadFrame read)
    {
        runtime::UniqueLock lock(mutex_);
        while (!(stopped_ || sources_.size() < kReadAhead))
            lock.wait(changed_);
        if (stopped_)
            return false;
        sources_.push_back(std::move(read));
        changed_.notify_all();
        return true;
    }
    void endSources()
    {
        runtime::MutexLock lock(mutex_);
        sourcesEnded_ = true;
        changed_.notify_all();
    }
    std::optional<ReadFrame> popSources()
    {
        runtime::UniqueLock lock(mutex_);
        while (!(stopped_ || !sources_.empty() || sourcesEnded_))
            lock.wait(changed_);
        if (stopped_ || sources_.empty())
            return std::nullopt;
        auto front = std::move(sources_.front());
        sources_.pop_front();
        changed_.notify_all();
        return front;
    }

    // Pictures converted for the encoder, handed out in frame order; stopped with the
    // pipeline.
    bool pushPicture(std::int64_t index, detail::FramePtr picture) { return pictures_.push(index, std::move(picture)); }
    detail::FramePtr popPicture() { return pictures_.pop(); }

private:
    mutable runtime::Mutex mutex_;
    std::condition_variable changed_;
    bool stopped_ TOVO_GUARDED_BY(mutex_) = false;
    std::exception_ptr error_ TOVO_GUARDED_BY(mutex_);
    std::deque<ReadFrame> sources_ TOVO_GUARDED_BY(mutex_);
    bool sourcesEnded_ TOVO_GUARDED_BY(mutex_) = false;
    detail::PictureQueue pictures_{detail::PictureQueue::kExportWindow};
};

// The number of frames of `duration` at one frame per `frameDuration`, rounded up.
std::int64_t frameCount(const media::MediaTime& duration, const media::MediaTime& frameDuration)
{
    const media::Wide n = static_cast<media::Wide>(duration.value()) * frameDuration.timescale();
    const media::Wide d = static_cast<media::Wide>(duration.timescale()) * frameDuration.value();
    if (d <= 0 || n <= 0)
        return 0;
    return static_cast<std::int64_t>((n + d - 1) / d);
}

media::MediaTime defaultFrameDuration(const media::Composition& composition)
{
    for (const auto& track : composition.tracks(media::MediaType::video)) {
        for (const auto& segment : track->segments()) {
            if (!segment.isEmpty() && segment.sourceTrack->nominalFrameRate >= 1
                && segment.sourceTrack->nominalFrameRate <= 240)
                return media::MediaTime(1, static_cast<std::int32_t>(std::lround(segment.sourceTrack->nominalFrameRate)));
        }
    }
    return media::MediaTime(1, 30);
}

bool hasMedia(const media::Composition& composition, media::MediaType type)
{
    for (const auto& track : composition.tracks(type)) {
        for (const auto& segment : track->segments()) {
            if (!segment.isEmpty())
                return true;
        }
    }
    return false;
}

// The export's failure as the session reports it.
std::exception_ptr asExportError(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const ExportError&) {
        return error;
    } catch (const media::MediaError& e) {
        return std::make_exception_ptr(ExportError(ExportError::Code::cannotRead, e.what()));
    } catch (const std::bad_alloc&) {
        return std::make_exception_ptr(ExportError(ExportError::Code::cannotEncode, "The export ran out of memory"));
    } catch (const std::exception& e) {
        return std::make_exception_ptr(ExportError(ExportError::Code::cannotEncode, e.what()));
    } catch (...) {
        return std::make_exception_ptr(ExportError(ExportError::Code::cannotEncode, "The export failed"));
    }
}

// A partial file younger than this may be one another export has made and not yet
// locked: it is left alone.
constexpr std::chrono::seconds kSweepAge{10};

// The partial file an export writes, locked while it is held so that no sweep takes it.
class PartialFile {
public:
    // A new partial file beside `destination` that nobody else has. Throws ExportError.
    PartialFile(const QString& destination, OutputFileType type) : destination_(destination)
    {
        const QString folder = QFileInfo(destination).absolutePath();
        PartialFiles::removeLeft(folder, kSweepAge);
        const QString extension = type == OutputFileType::quickTimeMovie ? QStringLiteral("mov") : QStringLiteral("mp4");
        const QString base = PartialFiles::baseFor(destination, extension);
        for (int attempt = 0; attempt < 16; ++attempt) {
            const QString name = QStringLiteral("%1/.%2-%3.partial.%4")
                                     .arg(folder, base)
                                     .arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'))
                                     .arg(extension);
            const QByteArray path = QFile::encodeName(name);
            const int descriptor = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
            if (descriptor >= 0) {
                ::flock(descriptor, LOCK_EX);
                descriptor_ = descriptor;
                path_ = name;
                return;
            }
            if (errno != EEXIST)
                throw ExportError(ExportError::Code::cannotWrite,
                                  "Cannot write in the movie's folder: " + std::string(std::strerror(errno)));
        }
        throw ExportError(ExportError::Code::cannotWrite, "Cannot make a temporary file in the movie's folder");
    }
    // Removes the file unless it was put in place. The export has ended: what a killed
    // export to the same destination left, too young for the first sweep (this export
    // may be taking it up again), goes now.
    ~PartialFile()
    {
        if (!path_.isEmpty())
            ::unlink(QFile::encodeName(path_).constData());
        ::close(descriptor_);
        PartialFiles::removeLeftOf(destination_);
    }
    PartialFile(const PartialFile&) = delete;
    PartialFile& operator=(const PartialFile&) = delete;

    const QString& path() const { return path_; }

    // Renames the file to `destination`; it is then no longer removed.
    void putInPlace(const QString& destination)
    {
        if (std::rename(QFile::encodeName(path_).constData(), QFile::encodeName(destination).constData()) != 0)
            throw ExportError(ExportError::Code::cannotWrite,
                              "Cannot put the movie in place: " + std::string(std::strerror(errno)));
        path_.clear();
    }

private:
    QString destination_;
    int descriptor_ = -1;
    QString path_;
};

// Fails before any work when the destination cannot take a movie.
void checkDestination(const QString& destination)
{
    struct stat status {};
    if (::stat(QFile::encodeName(destination).constData(), &status) == 0 && S_ISDIR(status.st_mode))
        throw ExportError(ExportError::Code::cannotWrite, "The movie's destination is a folder");
}

} // namespace

// One export: its stages and what they share.
struct ExportSession::Run {
    Pipeline pipeline;
    std::atomic<bool> stop{false};
    std::shared_ptr<media::CompositionFrameReader> frames;
    std::shared_ptr<media::CompositionAudioReader> audio;
    // Guards the readers' pointers between their setting and a cancel. The stages read
    // them without it: they start only after the readers are set, and never change them.
    runtime::Mutex readersMutex;

    void setReaders(std::shared_ptr<media::CompositionFrameReader> frameReader,
                    std::shared_ptr<media::CompositionAudioReader> audioReader)
    {
        runtime::MutexLock lock(readersMutex);
        frames = std::move(frameReader);
        audio = std::move(audioReader);
        if (stop.load())
            cancelReaders();
    }

    void cancel()
    {
        stop.store(true);
        pipeline.stop();
        runtime::MutexLock lock(readersMutex);
        cancelReaders();
    }

private:
    void cancelReaders()
    {
        if (frames)
            frames->cancel();
        if (audio)
            audio->cancel();
    }
};

std::shared_ptr<ExportSession> ExportSession::make(std::shared_ptr<const media::Composition> composition,
                                                   ExportPreset preset)
{
    if (!composition || !detail::MovieWriter::canEncode(preset))
        return nullptr;
    return std::make_shared<ExportSession>(Private{}, std::move(composition), preset);
}

ExportSession::ExportSession(Private, std::shared_ptr<const media::Composition> composition, ExportPreset preset)
    : composition_(std::move(composition))
    , preset_(preset)
{
}

ExportSession::~ExportSession()
{
    cancelExport();
    std::thread worker;
    {
        runtime::MutexLock lock(mutex_);
        worker = std::move(worker_);
    }
    if (!worker.joinable())
        return;
    if (worker.get_id() == std::this_thread::get_id())
        worker.detach(); // the completion let the last reference go: the thread ends now
    else
        worker.join();
}

OutputFileType ExportSession::fileTypeFor(const QUrl& url)
{
    return QFileInfo(url.path()).suffix().toLower() == QLatin1String("mov") ? OutputFileType::quickTimeMovie
                                                                            : OutputFileType::mpeg4;
}

void ExportSession::setVideoComposition(std::shared_ptr<const media::VideoComposition> composition)
{
    videoComposition_ = std::move(composition);
}

void ExportSession::setAudioMix(std::shared_ptr<const media::AudioMix> mix) { audioMix_ = std::move(mix); }

void ExportSession::setTimeRange(const media::MediaTimeRange& range) { timeRange_ = range; }

void ExportSession::setAudioTimePitchAlgorithm(media::AudioTimePitchAlgorithm algorithm) { algorithm_ = algorithm; }

void ExportSession::setShouldOptimizeForNetworkUse(bool optimize) { optimizeForNetwork_ = optimize; }

void ExportSession::setOverlayPass(OverlayPass pass, OverlayTimes drawsAt, OverlayReach reach)
{
    overlayPass_ = std::move(pass);
    overlayTimes_ = std::move(drawsAt);
    overlayReach_ = std::move(reach);
}

void ExportSession::setOutputURL(const QUrl& url)
{
    runtime::MutexLock lock(mutex_);
    outputURL_ = url;
}

void ExportSession::setOutputFileType(OutputFileType type) { fileType_ = type; }

media::MediaTimeRange ExportSession::timeRange() const
{
    return timeRange_ ? *timeRange_ : media::MediaTimeRange(media::MediaTime::zero(), composition_->duration());
}

QUrl ExportSession::outputURL() const
{
    runtime::MutexLock lock(mutex_);
    return outputURL_;
}

runtime::Task<void> ExportSession::exportTo(QUrl url, OutputFileType type)
{
    if (status() != Status::unknown)
        throw ExportError(ExportError::Code::invalidSettings, "The session has exported already");
    setOutputURL(url);
    setOutputFileType(type);
    auto self = shared_from_this();
    {
        runtime::CancellationHandler onCancel([self] { self->cancelExport(); });
        co_await runtime::withContinuation<void>(
            [self](runtime::Continuation<void> done) { self->exportAsynchronously([done] { done.resume(); }); });
    }
    switch (status()) {
    case Status::completed:
        co_return;
    case Status::cancelled:
        throw runtime::CancellationError();
    default:
        if (auto failure = error())
            std::rethrow_exception(failure);
        throw ExportError(ExportError::Code::cannotEncode, "The export failed");
    }
}

void ExportSession::exportAsynchronously(std::function<void()> completion)
{
    runtime::MutexLock lock(mutex_);
    // A session exports once; a second call changes nothing of the first.
    if (status_ != Status::unknown) {
        runtime::threadPoolExecutor()->enqueue([completion = std::move(completion)] {
            if (completion)
                completion();
        });
        return;
    }
    status_ = Status::waiting;
    auto run = run_ = std::make_shared<Run>();
    // The session owns the thread and waits for it when destroyed; the thread holds
    // no reference to the session, so dropping the last one cancels the export.
    worker_ = std::thread([this, run, completion = std::move(completion)]() mutable {
        perform(*run);
        // The render's decoder, composer and encoder threads leave what they freed in
        // arenas of their own: given back once the export has ended, however it ended.
        runtime::releaseFreedMemorySoon();
        // The completion may let the last reference to the session go: nothing of the
        // session is touched after it.
        if (completion)
            completion();
    });
}

void ExportSession::perform(Run& run)
{
    std::optional<PartialFile> temporary;
    try {
        {
            runtime::MutexLock lock(mutex_);
            if (cancelRequested_.load()) {
                status_ = Status::cancelled;
                return;
            }
            status_ = Status::exporting;
        }
        const QUrl url = outputURL();
        if (!url.isLocalFile() || url.toLocalFile().isEmpty())
            throw ExportError(ExportError::Code::cannotWrite, "The movie must go to a local file");
        const QString destination = url.toLocalFile();
        checkDestination(destination);
        const media::MediaTimeRange range = timeRange();
        if (!range.isValid() || range.isEmpty() || !range.end().isNumeric())
            throw ExportError(ExportError::Code::invalidSettings, "The time range to export is empty");
        if (!hasMedia(*composition_, media::MediaType::video))
            throw ExportError(ExportError::Code::invalidSettings, "The composition has no video to export");
        media::MediaTime frameDuration = videoComposition_ ? videoComposition_->frameDuration() : media::MediaTime();
        if (!frameDuration.isNumeric() || frameDuration <= media::MediaTime::zero())
            frameDuration = defaultFrameDuration(*composition_);

        FrameComposer composer(composition_, videoComposition_);
        const QSize size = composer.renderSize();
        if (size.isEmpty() || size.width() > 8192 || size.height() > 8192)
            throw ExportError(ExportError::Code::invalidSettings, "The picture size cannot be exported");
        const std::int64_t frames = std::max<std::int64_t>(frameCount(range.duration, frameDuration), 1);
        const bool withAudio = hasMedia(*composition_, media::MediaType::audio);

        // Reading strictly forward needs few cached pictures; the encoder takes most cores.
        media::CompositionFrameReader::Options readerOptions;
        readerOptions.trackOptions.cachedFrames = 2;
        readerOptions.trackOptions.threads = kDecoderThreads;
        run.setReaders(std::make_shared<media::CompositionFrameReader>(composition_, videoComposition_, readerOptions),
                       withAudio ? std::make_shared<media::CompositionAudioReader>(
                                       composition_, audioMix_, range,
                                       media::CompositionAudioReader::Options{.algorithm = algorithm_})
                                 : nullptr);
        if (run.stop.load())
            throw runtime::CancellationError();

        temporary.emplace(destination, fileType_);
        detail::MovieSettings settings;
        settings.path = QFile::encodeName(temporary->path()).toStdString();
        settings.fileType = fileType_;
        settings.preset = preset_;
        settings.size = size;
        settings.frameDurationValue = frameDuration.value();
        settings.frameDurationTimescale = frameDuration.timescale();
        settings.audio = withAudio;
        settings.fastStart = optimizeForNetwork_;
        settings.stop = &run.stop;
        detail::MovieWriter writer(settings);

        const auto timeOf = [&](std::int64_t index) {
            return range.start + media::MediaTime(index * frameDuration.value(), frameDuration.timescale());
        };
        const auto overlaidAt = [&](const media::MediaTime& time) {
            if (!overlayPass_)
                return false;
            if (!overlayTimes_)
                return true;
            return asOverlayFailure([&] { return overlayTimes_(time); });
        };

        // Reading: sources in frame order, on one thread (decoding runs on).
        std::thread reader([&] {
            try {
                for (std::int64_t i = 0; i < frames; ++i) {
                    const media::MediaTime time = timeOf(i);
                    ReadFrame read{i, run.frames->framesAt(time, media::PictureForm::decoded), false,
                                   overlaidAt(time)};
                    const bool undrawn = composer.drawsNothing(read.sources);
                    // A painter over one plain picture draws as the overlay pass does.
                    const auto* painter = undrawn ? nullptr : composer.painterOver(read.sources);
                    read.plain = (undrawn || painter)
                        && detail::PictureConverter::takesDecoded(*read.sources.frames.front().second.decoded);
                    if (read.plain)
                        read.painter = painter;
                    // To draw with: the same frames as images (converted once, from
                    // the readers' caches).
                    if (!read.plain) {
                        // Converted only where the frame shows them (a fill's crop).
                        read.sources = run.frames->framesAt(time, composer.drawnParts(read.sources));
                        // The composer draws the images alone; a decoder's picture held
                        // here through the queue would grow the decoder's pool by one
                        // (12 MB at 4K) for every frame waiting. The readers' caches
                        // keep their own.
                        for (auto& [track, frame] : read.sources.frames)
                            frame.decoded.reset();
                    }
                    if (!run.pipeline.pushSources(std::move(read)))
                        return;
                }
                run.pipeline.endSources();
            } catch (...) {
                run.pipeline.fail(std::current_exception());
            }
        });
        // Composing, the overlay pass and conversion, frames in parallel.
        std::vector<std::thread> composers;
        for (int t = 0; t < kComposeThreads; ++t) {
            composers.emplace_back([&] {
                try {
                    detail::PictureConverter converter(size);
                    while (auto next = run.pipeline.popSources()) {
                        const media::MediaTime time = next->sources.compositionTime;
                        const auto overlay = [&](QImage& image) { asOverlayFailure([&] { overlayPass_(image, time); }); };
                        const auto reachAt = [&](const media::MediaTime& at) -> std::optional<QRect> {
                            if (!overlayReach_)
                                return std::nullopt;
                            return asOverlayFailure([&] { return overlayReach_(at); });
                        };
                        if (next->plain) {
                            detail::FramePtr plain = converter.convertDecoded(*next->sources.frames.front().second.decoded);
                            next->sources = {};
                            // The overlay's rows alone go through BGRA; the rest of the
                            // frame stays the decoded picture, as on the frames around it.
                            if (next->painter) {
                                const auto* painter = next->painter;
                                const bool overlaid = next->overlaid;
                                plain = converter.drawOver(std::move(plain), [&](QImage& image) {
                                    paintOver(*painter, image, time);
                                    if (overlaid)
                                        overlay(image);
                                });
                                ++drawnFrames_;
                            } else if (next->overlaid) {
                                plain = converter.drawOver(std::move(plain), overlay, reachAt(time));
                                ++drawnFrames_;
                            } else {
                                ++undrawnFrames_;
                            }
                            if (!run.pipeline.pushPicture(next->index, std::move(plain)))
                                return;
                            continue;
                        }
                        frames::VideoFrame frame = composer.compose(next->sources);
                        if (next->overlaid)
                            overlay(frame.image);
                        detail::FramePtr picture = converter.convert(frame.image);
                        frame = {};
                        next->sources = {};
                        ++drawnFrames_;
                        if (!run.pipeline.pushPicture(next->index, std::move(picture)))
                            return;
                    }
                } catch (...) {
                    run.pipeline.fail(std::current_exception());
                }
            });
        }
        const auto joinStages = [&] {
            run.pipeline.stop();
            reader.join();
            for (auto& thread : composers)
                thread.join();
        };

        try {
            // Encoding and muxing here, the audio kept up with the pictures.
            std::vector<float> samples;
            for (std::int64_t i = 0; i < frames; ++i) {
                detail::FramePtr picture = run.pipeline.popPicture();
                if (!picture)
                    break;
                writer.writeVideo(std::move(picture), i);
                if (run.audio) {
                    const media::MediaTime until = timeOf(i + 1) - range.start;
                    const auto wanted = static_cast<std::int64_t>(
                        std::llround(until.seconds() * run.audio->sampleRate()));
                    while (run.audio->position() < wanted) {
                        const auto count = static_cast<int>(std::min<std::int64_t>(wanted - run.audio->position(), kAudioChunkFrames));
                        if (!run.audio->read(samples, count))
                            break;
                        writer.writeAudio(samples.data(), static_cast<int>(samples.size()) / run.audio->channels());
                    }
                }
                progress_.store((1.0 - kFinishingShare) * double(i + 1) / double(frames));
            }
            if (run.audio) {
                while (run.audio->read(samples, kAudioChunkFrames))
                    writer.writeAudio(samples.data(), static_cast<int>(samples.size()) / run.audio->channels());
            }
        } catch (...) {
            run.pipeline.fail(std::current_exception());
        }
        joinStages();
        if (auto failure = run.pipeline.error())
            std::rethrow_exception(failure);
        if (run.stop.load())
            throw runtime::CancellationError();
        writer.finish();

        // In place only when complete, and only when nobody cancelled first.
        runtime::MutexLock lock(mutex_);
        if (cancelRequested_.load())
            throw runtime::CancellationError();
        temporary->putInPlace(destination);
        temporary.reset();
        progress_.store(1.0);
        status_ = Status::completed;
    } catch (...) {
        temporary.reset();
        const bool cancelled = cancelRequested_.load();
        if (cancelled)
            finishRun(Status::cancelled, nullptr);
        else
            finishRun(Status::failed, asExportError(std::current_exception()));
    }
}

void ExportSession::cancelExport()
{
    std::shared_ptr<Run> run;
    {
        runtime::MutexLock lock(mutex_);
        if (status_ == Status::completed || status_ == Status::failed || status_ == Status::cancelled)
            return;
        cancelRequested_.store(true);
        run = run_;
    }
    if (run)
        run->cancel();
}

ExportSession::Status ExportSession::status() const
{
    runtime::MutexLock lock(mutex_);
    return status_;
}

double ExportSession::progress() const { return progress_.load(); }

ExportSession::FramePaths ExportSession::framePaths() const
{
    return FramePaths{undrawnFrames_.load(), drawnFrames_.load()};
}

std::exception_ptr ExportSession::error() const
{
    runtime::MutexLock lock(mutex_);
    return error_;
}

void ExportSession::finishRun(Status status, std::exception_ptr error)
{
    runtime::MutexLock lock(mutex_);
    status_ = status;
    error_ = std::move(error);
}

} // namespace mediaexport
