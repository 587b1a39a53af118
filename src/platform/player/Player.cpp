#include "platform/player/Player.h"
#include "platform/player/PlayerCore.h"

#include "platform/media/CompositionAudioReader.h"
#include "platform/media/CompositionFrameReader.h"
#include "platform/media/MediaError.h"
#include "platform/runtime/Executor.h"
#include "platform/runtime/Logger.h"
#include "platform/runtime/Subject.h"
#include "platform/runtime/Task.h"
#include "platform/runtime/ThreadSafety.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <map>
#include <thread>

#include <pthread.h>

namespace player {

using namespace player_core;


Player::Core::Core(Options options)
    : beforeDecoding(std::move(options.beforeDecoding))
    , decoderThreads(options.decoderThreads)
    , clock(options.clock ? options.clock : runtime::suspendingClock())
    , audioOutput(options.audioOutput ? options.audioOutput : std::make_shared<NullAudioOutput>(clock))
    , videoOutput(std::make_shared<VideoOutput>(options.framesAhead))
{
}

media::MediaTime Player::Core::now() const
{
    if (!item)
        return media::MediaTime::zero();
    if (seeking)
        return seekTarget;
    return clockTime();
}

media::MediaTime Player::Core::clockTime() const
{
    if (!playing)
        return anchorTime;
    media::MediaTime time = audioRunning
                                ? audioStart + media::MediaTime(audioOutput->playedFrames(), kSampleRate)
                                : anchorTime + fromDuration(clock->now() - anchorAt);
    return media::MediaTime::minimum(time, playEnd());
}

media::MediaTime Player::Core::playEnd() const
{
    if (forwardEnd.isValid() && forwardEnd > media::MediaTime::zero())
        return media::MediaTime::minimum(forwardEnd, duration);
    return duration;
}

void Player::Core::post(std::function<void(Core&)> job)
{
    std::weak_ptr<Core> weak = weak_from_this();
    runtime::mainExecutor()->enqueue([weak, job = std::move(job)] {
        if (auto core = weak.lock(); core && !core->released)
            job(*core);
    });
}

void Player::Core::abandonSeek()
{
    if (!seeking)
        return;
    seeking = false;
    if (auto completion = std::exchange(seekCompletion, {}))
        runtime::mainExecutor()->enqueue([completion] { completion(false); });
}

void Player::Core::startVideoRun(const media::MediaTime& start, bool seek, const media::MediaTime& before,
                                 const media::MediaTime& after, bool redraw, bool handOver)
{
    std::uint64_t run = 0;
    {
        runtime::MutexLock lock(mutex);
        run = videoJob.run + 1;
        videoJob = VideoJob{.run = run,
                            .composition = item ? item->composition() : nullptr,
                            .videoComposition = item ? item->videoComposition() : nullptr,
                            .standIns = item ? item->pictureStandIns() : nullptr,
                            .shownIn = shownSize,
                            .start = start,
                            .seek = seek,
                            .redraw = redraw,
                            .handOver = handOver,
                            .before = before,
                            .after = after};
        videoPlaying = playing && !seeking;
        latestVideoRun = run;
        // The output takes the new run before the decode thread can see the job: flushed
        // after, a frame the thread drew at once was refused as an old run's, and a seek
        // landed with the previous picture still on screen.
        if (handOver)
            videoOutput->continueRun(run);
        else
            videoOutput->flush(run);
    }
    wake.notify_all();
}

void Player::Core::drawAgain()
{
    if (seeking) {
        // The seek in flight draws with what changed when it is run again.
        startVideoRun(seekTarget, true, media::MediaTime::zero(), media::MediaTime::zero(), false);
        return;
    }
    const auto shown = videoOutput->currentFrame();
    const auto at = playing ? now() : shown ? shown->time : now();
    startVideoRun(at, false, media::MediaTime::zero(), media::MediaTime::zero(), !playing);
}

// Hands the audio thread its next job at `at` with the item's sound and mix.
void Player::Core::queueSound(AudioKind kind, const media::MediaTime& at)
{
    runtime::MutexLock lock(mutex);
    audioJob = AudioJob{.run = audioJob.run + 1, .kind = kind, .composition = item->composition(), .start = at};
    mix = item->audioMix();
    latestAudioRun = audioJob.run;
}

void Player::Core::startSound(const media::MediaTime& at)
{
    if (!hasSound || !item)
        return;
    queueSound(AudioKind::start, at);
    bool started = false;
    {
        runtime::MutexLock lock(outputMutex);
        audioOutput->stop();
        started = audioOutput->start(kSampleRate, kChannels);
    }
    if (!started) {
        // No sound this time: the clock keeps time, and the audio thread rests.
        playerLog().error("The sound output refused the stream; playing without sound");
        stopSound();
        return;
    }
    audioRunning = true;
    audioStart = at;
    wake.notify_all();
}

// Paused at `at`: the audio thread opens the sound there and reads its first chunk.
void Player::Core::prepareSound(const media::MediaTime& at)
{
    if (!hasSound || !item || playing || at >= playEnd())
        return;
    queueSound(AudioKind::prepare, at);
    wake.notify_all();
}

void Player::Core::stopSound()
{
    {
        runtime::MutexLock lock(mutex);
        audioJob = AudioJob{.run = audioJob.run + 1};
        latestAudioRun = audioJob.run;
    }
    {
        runtime::MutexLock lock(outputMutex);
        audioOutput->stop();
    }
    audioRunning = false;
    wake.notify_all();
}

// Starts the clock (and the sound) at `at`, playing.
void Player::Core::startClock(const media::MediaTime& at)
{
    anchorTime = at;
    anchorAt = clock->now();
    startSound(at);
    {
        runtime::MutexLock lock(mutex);
        videoPlaying = true;
    }
    wake.notify_all();
    scheduleEnd();
    scheduleObservers();
}

void Player::Core::seekLanded(std::uint64_t run, media::MediaTime landed, bool finished, bool composed)
{
    if (!seeking || run != latestVideoRun)
        return;
    seeking = false;
    anchorTime = media::MediaTime::minimum(nonNegative(landed), duration);
    anchorAt = clock->now();
    videoOutput->tick();
    if (composed && readyPending) {
        readyPending = false;
        isReady = true;
        ready.send(item);
    }
    if (playing)
        startClock(anchorTime);
    else
        prepareSound(anchorTime);
    notifyObservers();
    if (auto completion = std::exchange(seekCompletion, {}))
        completion(finished);
    if (std::exchange(redrawWhenLanded, false) && !playing && !seeking && item)
        drawAgain();
}

// The sound of this run stopped before its end: the suspending clock carries on from
// where the sound got to, so playing still reaches the end.
void Player::Core::soundFailed(std::uint64_t run)
{
    if (!audioRunning || run != latestAudioRun)
        return;
    anchorTime = clockTime();
    anchorAt = clock->now();
    audioRunning = false;
    scheduleEnd();
}

void Player::Core::scheduleEnd()
{
    if (endTimer)
        endTimer->cancel();
    endTimer.reset();
    if (!playing || seeking || !item)
        return;
    const auto remaining = playEnd() - clockTime();
    if (remaining <= media::MediaTime::zero()) {
        post([](Core& core) { core.checkEnd(); });
        return;
    }
    // A millisecond past the end, and at least a few so a lagging sound clock does not
    // make it spin.
    const auto wait = std::max(toDuration(remaining), runtime::Clock::Duration(std::chrono::milliseconds(4)))
                      + std::chrono::milliseconds(1);
    std::weak_ptr<Core> weak = weak_from_this();
    endTimer = clock->schedule(clock->now() + wait, [weak] {
        if (auto core = weak.lock())
            core->post([](Core& c) { c.checkEnd(); });
    });
}

void Player::Core::checkEnd()
{
    if (!playing || seeking || !item)
        return;
    if (clockTime() >= playEnd())
        finishAtEnd();
    else
        scheduleEnd();
}

void Player::Core::finishAtEnd()
{
    const auto end = playEnd();
    playing = false;
    anchorTime = end;
    stopSound();
    {
        runtime::MutexLock lock(mutex);
        videoPlaying = false;
    }
    if (endTimer)
        endTimer->cancel();
    endTimer.reset();
    cancelObserverTimers();
    notifyObservers();
    ends.send(end);
    if (loops && end > media::MediaTime::zero()) {
        // Round again from the start.
        playing = true;
        {
            runtime::MutexLock lock(mutex);
            videoPlaying = false;
        }
        seekTo(media::MediaTime::zero(), media::MediaTime::zero(), media::MediaTime::zero(), {});
    }
}

void Player::Core::scheduleObserver(std::uint64_t id)
{
    auto found = observers.find(id);
    if (found == observers.end())
        return;
    if (found->second.timer)
        found->second.timer->cancel();
    found->second.timer.reset();
    if (!playing || seeking)
        return;
    std::weak_ptr<Core> weak = weak_from_this();
    found->second.timer = clock->schedule(clock->now() + toDuration(found->second.interval), [weak, id] {
        if (auto core = weak.lock())
            core->post([id](Core& c) {
                auto it = c.observers.find(id);
                if (it == c.observers.end() || !c.playing || c.seeking)
                    return;
                auto call = it->second.call;
                c.scheduleObserver(id);
                call(c.now());
            });
    });
}

void Player::Core::scheduleObservers()
{
    for (const auto& [id, observer] : observers)
        scheduleObserver(id);
    for (const auto& [id, boundary] : boundaries)
        scheduleBoundary(id);
}

void Player::Core::cancelObserverTimers()
{
    for (auto& [id, observer] : observers) {
        if (observer.timer)
            observer.timer->cancel();
        observer.timer.reset();
    }
    for (auto& [id, boundary] : boundaries) {
        if (boundary.timer)
            boundary.timer->cancel();
        boundary.timer.reset();
    }
}

// Waits for the first of the observer's times still ahead of the clock and before the
// end of playing.
void Player::Core::scheduleBoundary(std::uint64_t id)
{
    auto found = boundaries.find(id);
    if (found == boundaries.end())
        return;
    auto& boundary = found->second;
    if (boundary.timer)
        boundary.timer->cancel();
    boundary.timer.reset();
    if (!playing || seeking || !item)
        return;
    const auto at = clockTime();
    const auto end = playEnd();
    const auto next = std::find_if(boundary.times.begin(), boundary.times.end(),
                                   [&](const media::MediaTime& time) { return time > at; });
    if (next == boundary.times.end() || *next >= end)
        return;
    const auto target = *next;
    // The sound clock may lag the suspending one: checkBoundary waits again until the
    // clock itself has passed the time, a couple of milliseconds at a time.
    const auto wait = std::max(toDuration(target - at), runtime::Clock::Duration(std::chrono::milliseconds(2)));
    std::weak_ptr<Core> weak = weak_from_this();
    boundary.timer = clock->schedule(clock->now() + wait, [weak, id, target] {
        if (auto core = weak.lock())
            core->post([id, target](Core& c) { c.checkBoundary(id, target); });
    });
}

void Player::Core::checkBoundary(std::uint64_t id, media::MediaTime target)
{
    auto found = boundaries.find(id);
    if (found == boundaries.end() || !playing || seeking || !item)
        return;
    if (clockTime() < target) {
        scheduleBoundary(id);
        return;
    }
    auto call = found->second.call;
    scheduleBoundary(id);
    call();
}

void Player::Core::notifyObservers()
{
    std::vector<std::uint64_t> ids;
    for (const auto& [id, observer] : observers)
        ids.push_back(id);
    const auto time = now();
    post([ids, time](Core& core) {
        for (auto id : ids) {
            auto found = core.observers.find(id);
            if (found != core.observers.end())
                found->second.call(time);
        }
    });
}

// ---- the decode thread ----

Player::Player() : Player(Options{}) {}

Player::Player(Options options) : core_(std::make_shared<Core>(std::move(options)))
{
    std::weak_ptr<Core> weak = core_;
    core_->videoOutput->setClock([weak]() -> VideoOutput::ClockReading {
        auto core = weak.lock();
        if (!core)
            return {};
        return {.time = core->now(), .playing = core->playing && !core->seeking, .at = core->clock->now()};
    });
    Core* core = core_.get();
    core_->videoThread = std::thread([core] { core->videoLoop(); });
    pthread_setname_np(core_->videoThread.native_handle(), "player-video");
    core_->audioThread = std::thread([core] { core->audioLoop(); });
    pthread_setname_np(core_->audioThread.native_handle(), "player-audio");
}

namespace {

// Joins the threads of destroyed players. A decoder winding down (closing its file, its
// codec) takes a millisecond or more, which the thread that lets a player go (the UI's)
// must not wait for.
runtime::Executor& teardowns()
{
    // Made before the teardown thread, so they outlive it when the process exits: its
    // destructor finishes the teardowns still queued.
    playerLog();
    runtime::mainExecutor();
    static runtime::ThreadExecutor executor("player-teardown");
    return executor;
}

} // namespace

Player::~Player()
{
    auto& core = *core_;
    core.released = true;
    core.stopping = true;
    {
        runtime::MutexLock lock(core.mutex);
        core.quit = true;
        if (core.activeFrameReader)
            core.activeFrameReader->cancel();
        if (core.activeAudioReader)
            core.activeAudioReader->cancel();
    }
    core.wake.notify_all();
    core.videoOutput->wake();
    {
        // With `stopping` set the sound thread writes no more.
        runtime::MutexLock lock(core.outputMutex);
        core.audioOutput->stop();
    }
    core.abandonSeek();
    if (core.endTimer)
        core.endTimer->cancel();
    core.cancelObserverTimers();
    core.cancelResizeRedraw();
    core.videoOutput->setClock({});
    // The threads end on the teardown thread, and the core comes back here to be let go,
    // so everything the owner handed in (observers, the output, the item) ends on this
    // thread, as it always did.
    teardowns().enqueue([core = std::move(core_)]() mutable {
        core->videoThread.join();
        core->audioThread.join();
        runtime::mainExecutor()->enqueue([core = std::move(core)] {});
    });
}

void Player::replaceCurrentItem(std::shared_ptr<media::PlayerItem> item)
{
    runtime::assertMainThread("Player::replaceCurrentItem");
    auto& core = *core_;
    core.abandonSeek();
    core.stopSound();
    core.cancelResizeRedraw();
    core.item = std::move(item);
    core.duration = core.item && core.item->composition() ? nonNegative(core.item->composition()->duration())
                                                          : media::MediaTime::zero();
    core.hasSound = core.item && core.item->composition()
                    && !core.item->composition()->tracks(media::MediaType::audio).empty();
    core.anchorTime = media::MediaTime::zero();
    core.anchorAt = core.clock->now();
    // The first picture is drawn at once; it lands like a seek nobody waits for.
    core.seeking = core.item != nullptr;
    core.seekTarget = media::MediaTime::zero();
    core.readyPending = core.item != nullptr;
    core.isReady = false;
    core.startVideoRun(media::MediaTime::zero(), true, media::MediaTime::zero(), media::MediaTime::zero(), false);
    core.scheduleEnd();
}

std::shared_ptr<media::PlayerItem> Player::currentItem() const { return core_->item; }

void Player::setVideoComposition(std::shared_ptr<const media::VideoComposition> videoComposition)
{
    runtime::assertMainThread("Player::setVideoComposition");
    auto& core = *core_;
    if (!core.item)
        return;
    core.item->setVideoComposition(std::move(videoComposition));
    core.drawAgain();
}

void Player::setShownSize(QSize devicePixels)
{
    runtime::assertMainThread("Player::setShownSize");
    auto& core = *core_;
    if (devicePixels.width() < 1 || devicePixels.height() < 1)
        devicePixels = QSize();
    if (devicePixels == core.shownSize)
        return;
    core.shownSize = devicePixels;
    // The run in hand composes at the new size from its next picture: a size alone starts
    // no run, so playing keeps its queued pictures, its reading and its sound.
    {
        runtime::MutexLock lock(core.mutex);
        core.videoJob.shownIn = devicePixels;
    }
    if (!core.item)
        return;
    // Paused: drawn again once the view holds its size, not at each step of a drag (a
    // larger size decodes the picture again). Playing, the same, should it pause by
    // then on a picture composed before the change. A paused seek in flight lands first,
    // at the size it was taken at (the new one, if its picture is not begun): run again,
    // it would decode its picture twice before it showed.
    core.cancelResizeRedraw();
    std::weak_ptr<Core> weak = core.weak_from_this();
    core.resizeTimer = core.clock->schedule(core.clock->now() + kResizeSettle, [weak] {
        if (auto held = weak.lock())
            held->post([](Core& c) {
                c.resizeTimer.reset();
                if (!c.item || c.playing)
                    return;
                if (c.seeking)
                    c.redrawWhenLanded = true;
                else
                    c.drawAgain();
            });
    });
}

void Player::Core::cancelResizeRedraw()
{
    if (resizeTimer)
        resizeTimer->cancel();
    resizeTimer.reset();
    redrawWhenLanded = false;
}

QSize Player::shownSize() const { return core_->shownSize; }

void Player::setPictureStandIns(std::shared_ptr<const media::PictureStandIns> standIns)
{
    runtime::assertMainThread("Player::setPictureStandIns");
    auto& core = *core_;
    if (!core.item || core.item->pictureStandIns() == standIns)
        return;
    core.item->setPictureStandIns(std::move(standIns));
    // Playing, the pictures go on from the reader drawing them until one of the new
    // stand-ins has caught up with the clock: started afresh at the clock, it would hold
    // the picture on screen while it decodes from the key frame before it.
    if (core.playing && !core.seeking)
        core.startVideoRun(core.now(), false, media::MediaTime::zero(), media::MediaTime::zero(), false, true);
    else
        core.drawAgain();
}

void Player::setAudioMix(std::shared_ptr<const media::AudioMix> mix)
{
    runtime::assertMainThread("Player::setAudioMix");
    auto& core = *core_;
    if (!core.item)
        return;
    core.item->setAudioMix(mix);
    {
        runtime::MutexLock lock(core.mutex);
        core.mix = std::move(mix);
        ++core.mixVersion;
    }
    core.wake.notify_all();
}

void Player::play()
{
    runtime::assertMainThread("Player::play");
    auto& core = *core_;
    if (!core.item || core.playing)
        return;
    core.playing = true;
    if (core.seeking) {
        runtime::MutexLock lock(core.mutex);
        core.videoPlaying = false; // starts when the seek lands
        return;
    }
    if (core.anchorTime >= core.playEnd()) {
        // Nothing left to play: it ends at once.
        core.post([](Core& c) {
            if (c.playing && !c.seeking)
                c.finishAtEnd();
        });
        return;
    }
    core.startClock(core.anchorTime);
}

void Player::pause()
{
    runtime::assertMainThread("Player::pause");
    auto& core = *core_;
    if (!core.playing)
        return;
    const auto at = core.now();
    core.playing = false;
    if (core.seeking)
        return;
    core.anchorTime = at;
    core.stopSound();
    core.prepareSound(at);
    {
        runtime::MutexLock lock(core.mutex);
        core.videoPlaying = false;
    }
    if (core.endTimer)
        core.endTimer->cancel();
    core.endTimer.reset();
    core.cancelObserverTimers();
    // The frames queued ahead stay: playing on from here shows them.
    core.notifyObservers();
}

double Player::rate() const { return core_->playing ? 1.0 : 0.0; }

media::MediaTime Player::currentTime() const { return core_->now(); }

void Player::seek(const media::MediaTime& time, const media::MediaTime& toleranceBefore,
                  const media::MediaTime& toleranceAfter, SeekCompletion completion)
{
    runtime::assertMainThread("Player::seek");
    core_->seekTo(time, toleranceBefore, toleranceAfter, std::move(completion));
}

void Player::Core::seekTo(const media::MediaTime& time, const media::MediaTime& toleranceBefore,
                          const media::MediaTime& toleranceAfter, SeekCompletion completion)
{
    auto& core = *this;
    core.abandonSeek();
    if (!core.item) {
        if (completion)
            runtime::mainExecutor()->enqueue([completion] { completion(false); });
        return;
    }
    const auto target = media::MediaTime::minimum(nonNegative(time), core.duration);
    core.stopSound();
    if (core.endTimer)
        core.endTimer->cancel();
    core.endTimer.reset();
    core.cancelObserverTimers();
    core.cancelResizeRedraw();
    core.seeking = true;
    core.seekTarget = target;
    core.seekCompletion = std::move(completion);
    core.startVideoRun(target, true, nonNegative(toleranceBefore), nonNegative(toleranceAfter), false);
}

void Player::setForwardPlaybackEndTime(const media::MediaTime& time)
{
    runtime::assertMainThread("Player::setForwardPlaybackEndTime");
    core_->forwardEnd = time;
    core_->scheduleEnd();
}

media::MediaTime Player::forwardPlaybackEndTime() const { return core_->forwardEnd; }

void Player::setLoops(bool loops)
{
    runtime::assertMainThread("Player::setLoops");
    core_->loops = loops;
}

bool Player::loops() const { return core_->loops; }

runtime::AnyCancellable Player::addPeriodicTimeObserver(const media::MediaTime& interval,
                                                        std::function<void(media::MediaTime)> observer)
{
    runtime::assertMainThread("Player::addPeriodicTimeObserver");
    auto& core = *core_;
    const auto id = core.nextObserver++;
    // At most a thousand calls a second.
    const media::MediaTime shortest(1, 1000);
    const auto every = interval.isNumeric() && interval > shortest ? interval : shortest;
    core.observers[id] = Core::Observer{.interval = every, .call = std::move(observer), .timer = nullptr};
    core.scheduleObserver(id);
    std::weak_ptr<Core> weak = core_;
    return runtime::AnyCancellable([weak, id] {
        if (auto c = weak.lock()) {
            auto found = c->observers.find(id);
            if (found == c->observers.end())
                return;
            if (found->second.timer)
                found->second.timer->cancel();
            c->observers.erase(found);
        }
    });
}

runtime::AnyCancellable Player::addBoundaryTimeObserver(std::vector<media::MediaTime> times,
                                                        std::function<void()> observer)
{
    runtime::assertMainThread("Player::addBoundaryTimeObserver");
    auto& core = *core_;
    std::erase_if(times, [](const media::MediaTime& time) { return !time.isNumeric(); });
    std::sort(times.begin(), times.end());
    const auto id = core.nextObserver++;
    core.boundaries[id] = Core::Boundary{.times = std::move(times), .call = std::move(observer), .timer = nullptr};
    core.scheduleBoundary(id);
    std::weak_ptr<Core> weak = core_;
    return runtime::AnyCancellable([weak, id] {
        if (auto c = weak.lock()) {
            auto found = c->boundaries.find(id);
            if (found == c->boundaries.end())
                return;
            if (found->second.timer)
                found->second.timer->cancel();
            c->boundaries.erase(found);
        }
    });
}

runtime::Publisher<media::MediaTime> Player::itemEnds() const { return core_->ends.publisher(); }

runtime::Publisher<std::shared_ptr<media::PlayerItem>> Player::itemReady() const { return core_->ready.publisher(); }

bool Player::isReadyToPlay() const { return core_->isReady; }

void Player::setMuted(bool muted)
{
    runtime::assertMainThread("Player::setMuted");
    core_->muted = muted;
}

bool Player::isMuted() const { return core_->muted.load(); }

const std::shared_ptr<VideoOutput>& Player::videoOutput() const { return core_->videoOutput; }

PlaybackStats Player::stats() const { return core_->videoOutput->stats(); }

} // namespace player
