/*
 * Opens and closes takes, and passes each camera frame and sound buffer to whoever needs it. A
 * start is noted at the call, crosses the session executor for its recipe, then opens its writer
 * on the output executor. Until then, frames and sound pile up in the kept queues, which the new
 * writer receives before anything live. Stopping goes through the same list of open takes, and the
 * caller is answered when the writer reports its outcome. Frame state belongs to the output
 * executor and device state to the session executor; the noted starts and one of the two preview
 * lists have mutexes because other threads reach them.
 */
#include "YDVideoCapture/live-session/LiveCaptureSession.h"
#include "YDVideoCapture/live-session/LiveCaptureSessionState.h"

#include "YDVideoCapture/live-session/Stills.h"
#include "platform/mediaexport/MovieFileWriter.h"
#include "platform/mediaexport/MovieWriter.h"
#include "platform/runtime/Continuation.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <chrono>
#include <future>

// The session's takes, frames and sound, stills, torch, zoom and preview, and the HEVC probe;
// access, capabilities, settings and running are in LiveCaptureSession.cpp.

namespace YDVideoCapture {

using namespace live_capture;

// MARK: Takes

TakeRecipe LiveCaptureSession::makeRecipe()
{
    // Reads the graph, so it must run on the session executor; `openTake` hops there first and
    // carries the recipe away by value.
    const Graph& graph = *graph_;
    if (!graph.videoInput || !graph.activeMode)
        throw CaptureError(CaptureError::Code::notConfigured);
    // The order of the tests matters: `encodesHEVC` may run a timed encode, so it is asked only
    // when HEVC is wanted and an encoder exists. If any of the three fails, the take falls back to
    // H.264 rather than failing.
    const bool hevcWanted = graph.settings.codec == CaptureCodec::hevc;
    std::optional<CaptureCodec> codec;
    if (hevcWanted && mediaexport::detail::MovieWriter::canEncode(mediaexport::ExportPreset::hevcHighestQuality) &&
        dependencies_.encodesHEVC())
        codec = CaptureCodec::hevc;
    else if (mediaexport::detail::MovieWriter::canEncode(mediaexport::ExportPreset::highestQuality))
        codec = CaptureCodec::h264;
    // A take needs both a codec and a microphone with at least one channel; without sound it is
    // refused, not recorded silent.
    if (!codec || !graph.audioInput || graph.soundChannels < 1)
        throw CaptureError(CaptureError::Code::notConfigured);
    const TakeVideoSettings video{.codec = *codec,
                                  .width = graph.activeMode->size.width(),
                                  .height = graph.activeMode->size.height(),
                                  .frameRate = graph.activeRate,
                                  .pixelFormat = graph.activeMode->pixelFormat};
    // The cameras stand as they film, and the preview does not turn: no quarter turn.
    return TakeRecipe::make(video, TakeAudioSettings{.sampleRate = 48000, .channels = graph.soundChannels}, 0);
}

// Moving it empties `session_`, so however often it is handed on, just the last holder erases the
// entry. It holds the session strongly, which also keeps the session alive while a take is
// opening.
class LiveCaptureSession::StartAsked {
public:
    StartAsked(std::shared_ptr<LiveCaptureSession> session, std::int64_t at) : session_(std::move(session)), at_(at)
    {
        runtime::MutexLock lock(session_->startsMutex_);
        session_->startsAsked_.insert(at_);
    }
    StartAsked(StartAsked&&) noexcept = default;
    StartAsked& operator=(StartAsked&&) = delete;
    ~StartAsked()
    {
        if (session_)
            session_->forgetStartAsked(at_);
    }

private:
    std::shared_ptr<LiveCaptureSession> session_;
    std::int64_t at_;
};

// Not a coroutine itself, so its body runs during the call. If the returned task is dropped before
// it runs, the coroutine's parameters die with it and the noted start is erased. A time of 12.5 s
// becomes 12,500,000,000 ns.
runtime::Task<void> LiveCaptureSession::startTake(QUrl url, double at)
{
    // Noted at the call, not when the task first runs, which on a busy main loop may be
    // turns later: what comes from `at` on is kept until the file is open.
    const std::int64_t from = hostTime(at).value();
    return openTake(std::move(url), from, StartAsked(shared_from_this(), from));
}

runtime::Task<void> LiveCaptureSession::openTake(QUrl url, std::int64_t from, StartAsked asked)
{
    // Forgotten as the file opens or the opening fails, not when the task is let go.
    const StartAsked noted = std::move(asked);
    // The recipe comes from the session executor's state, the writer and the open takes from the
    // output executor's, hence two hops. A throw at either stage destroys `noted` and so ends the
    // keeping.
    co_await runtime::resumeOn(queue_);
    const TakeRecipe recipe = makeRecipe();
    co_await runtime::resumeOn(outputQueue_);
    // A disk already too full would end the take at its first frame, leaving nothing:
    // it is not started.
    if (const auto free = dependencies_.freeSpace(QFileInfo(url.toLocalFile()).absolutePath());
        free && *free < kLeastFreeBytes)
        throw CaptureError::recordingFailed(CaptureError::diskFullText());
    auto writer = std::make_shared<TakeWriter>(url, recipe, outputQueue_, dependencies_.clock);
    std::weak_ptr<LiveCaptureSession> weak = weak_from_this();
    // The writer owns this callback, so a strong pointer to the writer inside it would be a cycle
    // that keeps both alive. The session is weak too, so an outcome that arrives after it is gone
    // is dropped.
    std::weak_ptr<TakeWriter> weakWriter = writer;
    writer->onFinish = [weak, url, weakWriter](TakeOutcome outcome) {
        const auto told = weakWriter.lock();
        if (const auto session = weak.lock())
            session->takeOutcome(url, std::move(outcome), told && told->ranOutOfRoom());
    };
    const double angle = recipe.angle;
    writer->onFirstVideoFrame = [weak, url, angle](const capture::CameraFrame& frame) {
        if (const auto session = weak.lock())
            session->makePoster(url, frame, angle);
    };
    // Listed before it starts and taken off again if `start` throws, so a take that failed to
    // start does not stay among the open ones.
    output_->takes.add(url, writer);
    try {
        writer->start(MediaTime(from, kNanoseconds));
    } catch (...) {
        output_->takes.remove(url);
        throw;
    }
    // Nothing suspends between the hop to the output executor and here, so no live frame can reach
    // the writer ahead of the kept ones.
    giveKeptTo(*writer, from);
}

std::optional<std::int64_t> LiveCaptureSession::earliestStartAsked() const
{
    runtime::MutexLock lock(startsMutex_);
    if (startsAsked_.empty())
        return std::nullopt;
    // The set is ordered, so its first element is the earliest start. Keeping from there covers
    // each later start as well.
    return *startsAsked_.begin();
}

void LiveCaptureSession::forgetStartAsked(std::int64_t at)
{
    runtime::MutexLock lock(startsMutex_);
    // Erases through the iterator to remove one entry. Erasing by value would drop two takes asked
    // for at the same nanosecond together, and the second would lose its kept frames.
    if (const auto found = startsAsked_.find(at); found != startsAsked_.end())
        startsAsked_.erase(found);
}

void LiveCaptureSession::keepForStartingTakes(const capture::CameraFrame& frame)
{
    auto& kept = output_->keptFrames;
    const auto earliest = earliestStartAsked();
    // With no start pending the queue is emptied, which also lets go of the frames it held.
    if (!earliest) {
        kept.clear();
        return;
    }
    if (frame.time < *earliest)
        return;
    // The first frame is the take's start; after it the newest, as many as the writer's
    // encoder takes at once (it would drop the others).
    if (kept.size() >= static_cast<std::size_t>(TakeWriter::framesAtOnce))
        kept.erase(kept.begin() + 1);
    kept.push_back(frame);
}

void LiveCaptureSession::keepForStartingTakes(const capture::AudioBuffer& buffer)
{
    auto& kept = output_->keptSound;
    const auto earliest = earliestStartAsked();
    if (!earliest) {
        kept.clear();
        return;
    }
    // Judged by the buffer's end, so one that straddles the start is kept: for a start at 5.000 s,
    // a buffer at 4.990 s lasting 0.020 s ends at 5.010 s and stays.
    if (buffer.time + buffer.duration() <= *earliest)
        return;
    kept.push_back(buffer);
    // Measured between buffer start times. The loop cannot empty the queue, since the last
    // buffer's distance to itself is zero.
    while (kept.back().time - kept.front().time > kSoundKeptForAStart)
        kept.pop_front();
}

void LiveCaptureSession::giveKeptTo(TakeWriter& writer, std::int64_t from)
{
    // The sound first: the writer holds it until the picture it goes with is written.
    Output& output = *output_;
    // Filtered again by this take's own start, because the queues reach back to the earliest start
    // asked for, which may be another take's.
    for (const auto& buffer : output.keptSound)
        if (buffer.time + buffer.duration() > from)
            writer.appendAudio(buffer);
    for (const auto& frame : output.keptFrames)
        if (frame.time >= from)
            writer.appendVideo(frame);
    output.keptSound.clear();
    output.keptFrames.clear();
}

runtime::Task<CaptureTakeResult> LiveCaptureSession::stopTake(QUrl url, double at)
{
    // A member coroutine holds just a raw `this`; the shared pointer keeps the session alive
    // across the hops. The other operations here that hop do the same, and `openTake` relies on
    // `noted` for it.
    const auto self = shared_from_this();
    const MediaTime end = hostTime(at);
    co_await runtime::resumeOn(outputQueue_);
    co_return co_await runtime::withContinuation<CaptureTakeResult>(
        [this, url, end](runtime::Continuation<CaptureTakeResult> continuation) {
            // The callback is registered before the writer is told to end, so the outcome cannot
            // arrive with nobody waiting. An outcome holding an error is thrown to the caller.
            const auto writer = output_->takes.end(url, [continuation](TakeOutcome outcome) {
                if (const auto result = resultOf(outcome))
                    continuation.resume(*result);
                else
                    continuation.resumeThrowing(std::get<CaptureError>(outcome));
            });
            if (writer)
                writer->end(end);
        });
}

void LiveCaptureSession::takeOutcome(const QUrl& url, TakeOutcome outcome, bool ranOutOfRoom)
{
    // A take its disk had no room for ended as the free-space check ends one: what it
    // kept is its result, and the full disk is why.
    if (ranOutOfRoom && output_->takes.recordingURL() == url)
        output_->takes.endRecording(CaptureError::diskFullText());
    if (const auto reason = output_->takes.finish(url, std::move(outcome)))
        send(CaptureEvent::takeEnded(*reason));
}

void LiveCaptureSession::endRecordingTake(const QString& reason)
{
    Output& output = *output_;
    const auto writer = output.takes.endRecording(reason);
    if (!writer)
        return;
    // Ends at the newest frame's time, so the take stops on a picture that was filmed; the clock
    // serves when no frame has come yet.
    const std::int64_t time = output.newestFrame ? output.newestFrame->time : capture::monotonicNanoseconds();
    writer->end(MediaTime(time, kNanoseconds));
}

void LiveCaptureSession::endRecordingTakeLater(const QString& reason)
{
    // Queued with a weak pointer, so a pending end does not prolong the session's life.
    std::weak_ptr<LiveCaptureSession> weak = weak_from_this();
    outputQueue_->enqueue([weak, reason] {
        if (const auto session = weak.lock())
            session->endRecordingTake(reason);
    });
}

// MARK: Frames and sound

void LiveCaptureSession::finishTurn()
{
    Output& output = *output_;
    if (!output.switching)
        return;
    // Taken out and reset before the answer is called, so an answer that starts another turn or
    // comes back here finds no old one. The timer is cancelled first, so the turn is not also
    // ended by its limit.
    auto switching = std::move(*output.switching);
    output.switching.reset();
    if (switching.limit)
        switching.limit->cancel();
    switching.answer();
}

void LiveCaptureSession::callFrameWaiters()
{
    // The map is emptied before any answer runs; a waiter added by an answer waits for the next
    // frame instead of changing the map under the loop.
    auto waiters = std::move(output_->frameWaiters);
    output_->frameWaiters.clear();
    for (auto& [id, waiter] : waiters) {
        if (waiter.limit)
            waiter.limit->cancel();
        waiter.answer();
    }
}

void LiveCaptureSession::cameraFrame(const capture::CameraFrame& frame)
{
    // The order counts: `newestFrame` is set before the waiters are called so they can use it, and
    // the writers get the frame before the space check, which may end a take at this frame's time.
    Output& output = *output_;
    if (frame.stream != output.stream)
        return;
    if (output.switching && frame.stream == output.switching->stream)
        finishTurn();
    output.newestFrame = frame;
    callFrameWaiters();
    for (const auto& writer : output.takes.openWriters())
        writer->appendVideo(frame);
    keepForStartingTakes(frame);
    std::erase_if(output.previews, [&](const std::weak_ptr<CapturePreviewLayer>& weak) {
        const auto layer = weak.lock();
        if (layer)
            layer->show(frame);
        return !layer;
    });
    checkFreeSpace(frame.time);
}

void LiveCaptureSession::checkFreeSpace(std::int64_t frameTime)
{
    Output& output = *output_;
    const auto url = output.takes.recordingURL();
    // Frame times pace the reading: after a read at 10.0 s, a frame at 10.97 s is passed over and
    // one at 11.0 s reads again. The time is noted before the read, so a failed read also waits a
    // second.
    if (!url || frameTime - output.spaceReadAt < kSpaceReadSpacing)
        return;
    output.spaceReadAt = frameTime;
    const QString folder = QFileInfo(url->toLocalFile()).absolutePath();
    const auto free = dependencies_.freeSpace(folder);
    // An unreadable amount leaves the take running, as does exactly 100,000,000 bytes.
    if (!free || *free >= kLeastFreeBytes)
        return;
    if (const auto writer = output.takes.endRecording(CaptureError::diskFullText()))
        writer->end(MediaTime(frameTime, kNanoseconds));
}

void LiveCaptureSession::microphoneBuffer(const capture::AudioBuffer& buffer)
{
    Output& output = *output_;
    for (const auto& writer : output.takes.openWriters())
        writer->appendAudio(buffer);
    keepForStartingTakes(buffer);
    if (output.frameConsumer)
        output.frameConsumer->consume(buffer);
}

runtime::Task<void> LiveCaptureSession::setFrameConsumer(std::shared_ptr<CaptureFrameConsumer> consumer)
{
    const auto self = shared_from_this();
    co_await runtime::resumeOn(outputQueue_);
    output_->frameConsumer = std::move(consumer);
}

// MARK: Stills, torch, zoom, preview

void LiveCaptureSession::makePoster(const QUrl& url, const capture::CameraFrame& frame, double angle)
{
    // `poster` looks up the same fully encoded form of the URL, so both must build the key alike.
    // A failed picture erases the entry, so an older poster for that URL is not handed out.
    Output& output = *output_;
    const QString key = url.toString(QUrl::FullyEncoded);
    QImage poster = frame.picture ? Stills::poster(output.stills, *frame.picture, angle) : QImage();
    if (poster.isNull())
        output.posters.erase(key);
    else
        output.posters[key] = std::move(poster);
}

runtime::Task<std::optional<QImage>> LiveCaptureSession::poster(QUrl url)
{
    const auto self = shared_from_this();
    co_await runtime::resumeOn(outputQueue_);
    auto& posters = output_->posters;
    const auto found = posters.find(url.toString(QUrl::FullyEncoded));
    if (found == posters.end())
        co_return std::nullopt;
    // Handed out once: the entry is moved out and erased, so a second request for the same URL
    // gets none.
    QImage poster = std::move(found->second);
    posters.erase(found);
    co_return poster;
}

runtime::Task<std::optional<QImage>> LiveCaptureSession::freezeFrame()
{
    const auto self = shared_from_this();
    co_await runtime::resumeOn(queue_);
    // Read on the session executor, in turn with its device work, before the hop to the frames.
    // The angle is 0 to match the recipe, which has no turn either.
    const bool mirrored = frontCamera_.load();
    co_await runtime::resumeOn(outputQueue_);
    Output& output = *output_;
    if (!output.newestFrame || !output.newestFrame->picture)
        co_return std::nullopt;
    QImage frozen = Stills::frozen(output.stills, *output.newestFrame->picture, 0, mirrored);
    if (frozen.isNull())
        co_return std::nullopt;
    co_return frozen;
}

runtime::Task<void> LiveCaptureSession::setTorch(bool on)
{
    const auto self = shared_from_this();
    co_await runtime::resumeOn(queue_);
    const auto& input = graph_->videoInput;
    if (!input || !describe(input).hasTorch)
        co_return;
    input->setTorch(on);
}

runtime::Task<void> LiveCaptureSession::setZoom(double factor)
{
    const auto self = shared_from_this();
    co_await runtime::resumeOn(queue_);
    const auto& input = graph_->videoInput;
    if (!input)
        co_return;
    // The factor is relative to `zoomBase`: with a base of 1.0, a factor of 2 asks for 2.0, which
    // `zoomValue` converts using the camera's zoom description. A camera without one is left
    // alone.
    try {
        const auto& zoom = describe(input).zoom;
        if (zoom)
            input->setZoom(capture::zoomValue(*zoom, graph_->zoomBase * factor));
    } catch (const capture::DeviceError&) {
        // A zoom the camera refuses changes nothing.
    }
}

std::shared_ptr<CapturePreviewLayer> LiveCaptureSession::makePreviewLayer()
{
    auto layer = std::make_shared<CapturePreviewLayer>();
    layer->setMirrored(frontCamera_.load());
    // The layer goes into two lists: `previews_`, under its mutex, for mirroring, and the output's
    // own, for frames without a lock. Both are weak, so the caller must hold the layer; dead
    // entries go at the next pass.
    std::weak_ptr<CapturePreviewLayer> weakLayer = layer;
    {
        runtime::MutexLock lock(previewsMutex_);
        previews_.push_back(weakLayer);
    }
    std::weak_ptr<LiveCaptureSession> weak = weak_from_this();
    outputQueue_->enqueue([weak, weakLayer] {
        if (const auto session = weak.lock())
            session->output_->previews.push_back(weakLayer);
    });
    return layer;
}

void LiveCaptureSession::refreshPreviewMirroring()
{
    runtime::MutexLock lock(previewsMutex_);
    std::erase_if(previews_, [this](const std::weak_ptr<CapturePreviewLayer>& weak) {
        const auto layer = weak.lock();
        if (layer)
            layer->setMirrored(frontCamera_.load());
        return !layer;
    });
}

// MARK: The HEVC probe

bool LiveCaptureSession::probeHEVC()
{
    if (!mediaexport::detail::MovieWriter::canEncode(mediaexport::ExportPreset::hevcHighestQuality))
        return false;
    const QString path = QDir::temp().filePath(QStringLiteral(".tovo-hevc-probe-%1.mov").arg(QUuid::createUuid().toString(QUuid::Id128)));
    constexpr int kFrames = 20;
    constexpr int kRate = 30;
    mediaexport::MovieFileWriter writer({.path = path,
                                         .size = {1088, 1920},
                                         .preset = mediaexport::ExportPreset::hevcHighestQuality,
                                         .nominalFrameRate = kRate,
                                         .encoderPreset = "ultrafast",
                                         .crf = 24,
                                         .queueLength = kFrames});
    if (!writer.startWriting()) {
        // Removed here too, since a failed start may already have created the file.
        QFile::remove(path);
        return false;
    }
    // Timed from after the writer has started until the file is finished, so setup is left out but
    // making the pictures and draining the encoder count.
    const auto begin = std::chrono::steady_clock::now();
    writer.startSession(MediaTime::zero());
    for (int index = 0; index < kFrames; ++index) {
        mediaexport::PlanarPicture picture = writer.makePicture();
        for (int plane = 0; plane < 3; ++plane)
            for (int row = 0; row < picture.planeHeight(plane); ++row) {
                std::uint8_t* line = picture.plane(plane) + static_cast<std::ptrdiff_t>(row) * picture.bytesPerLine(plane);
                // A gradient that shifts with each frame, so the encoder gets detail and change,
                // not a flat still. The mask wraps the sum: in plane 0, row 0, frame 0, x = 90
                // gives 270, stored as 14.
                for (int x = 0; x < picture.planeWidth(plane); ++x)
                    line[x] = static_cast<std::uint8_t>((x * 3 + row * 5 + index * 11 + plane * 40) & 0xFF);
            }
        writer.append(std::move(picture), MediaTime(index, kRate));
    }
    writer.markAsFinished();
    writer.endSession(MediaTime(kFrames, kRate));
    std::promise<void> done;
    writer.finishWriting([&done] { done.set_value(); });
    // Blocks the calling thread until the file is finished, which also keeps `done` alive for the
    // callback that refers to it.
    done.get_future().wait();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    QFile::remove(path);
    // 20 frames at 30 a second last 0.667 s, so 1.5 times real time allows about 0.444 s. The
    // status is checked too, because a failed encode could end quickly.
    const bool fast = writer.status() == mediaexport::MovieFileWriter::Status::completed &&
                      seconds <= kFrames / (1.5 * kRate);
    kSessionLog.info("HEVC encodes {} frames in {} s: {}", kFrames, seconds, runtime::pub(QString(fast ? "fast enough" : "too slow")));
    return fast;
}

} // namespace YDVideoCapture
