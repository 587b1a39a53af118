#pragma once
// What a Player shares with its video and audio threads: the core both sides hold, and the
// clock arithmetic and limits they use. Included only by the player's own sources.

#include "platform/player/Player.h"

#include "platform/media/CompositionAudioReader.h"
#include "platform/media/CompositionFrameReader.h"
#include "platform/media/MediaError.h"
#include "platform/runtime/Executor.h"
#include "platform/runtime/Logger.h"
#include "platform/runtime/Subject.h"
#include "platform/runtime/Task.h"
#include "platform/runtime/ThreadSafety.h"

#include <atomic>
#include <condition_variable>
#include <limits>
#include <map>
#include <thread>

namespace player {

namespace player_core {

inline constexpr int kSampleRate = 48000;
inline constexpr int kChannels = 2;
// Frames mixed at a time: 10 ms.
inline constexpr int kAudioChunk = 480;
// How long the audio thread rests when the output is full.
inline constexpr auto kAudioRest = std::chrono::milliseconds(4);
// How long a paused place must hold before the audio thread prepares its sound.
inline constexpr auto kPrepareDelay = std::chrono::milliseconds(100);
// How long a paused view must hold its size before its picture is drawn again for it:
// a window dragged larger resizes at each display frame.
inline constexpr auto kResizeSettle = std::chrono::milliseconds(100);

inline const runtime::Logger& playerLog()
{
    static const runtime::Logger log("com.yarrowdune.vovuzu", "player");
    return log;
}

// How late a picture may be and still be drawn while playing: two frames at 30 fps.
inline const media::MediaTime kLateLimit(1, 15);
// How many pictures in a row, each composed later after its time than the one before,
// tell a source that decodes slower than it plays (the last of them more than a frame
// late) from a stall, after which the pictures catch up again.
inline constexpr int kSlowPictures = 3;
// How many pictures in a row, each late (by half a frame when leaving out the undrawn
// ones comes next, else by a frame) and the last no sooner than the first by half a
// frame, tell a source that decodes a little slower than it plays, whose pictures come
// late by turns sooner and later (a 4K key picture, then cheaper ones), from a stall,
// after which they catch up by more than that. Leaving out undrawn pictures changes
// nothing on screen, so it comes soon; leaving out drawn ones waits until the source,
// so lightened, still does not catch up for a second. Also the pictures whose composing
// cost is weighed against kNearlyAFrame and kAboutAFrame.
inline constexpr int kLatePictures = 10;
inline constexpr int kLatePicturesLeavingOutUndrawn = 30;
// What composing a picture may cost on average, against a frame's time, before a
// source with pictures between the drawn times leaves out its undrawn ones, and then,
// with them left out, before it leaves out every picture nothing refers to.
inline constexpr double kNearlyAFrame = 0.9;
inline constexpr double kAboutAFrame = 0.95;
// What the work toward a picture (readying a cut and composing), with the pictures
// left out decoded too, may cost on average against a frame's time, over
// kCheapAgainPictures in a row (twice as many after each letting go in a run, up to
// kCheapAgainPicturesAtMost), for a source leaving pictures out to decode more again:
// well under kNearlyAFrame, as a decoder's frame threads go on working while the output
// is full, unseen by the clock. Two seconds of pictures at 30 fps, as far ahead as a cut
// is readied, so that the look back holds a whole readying of one: a take in long groups
// of pictures readies its cuts by turns dearly and not at all, and a second between
// them looked cheap.
inline constexpr double kCheapAgain = 0.6;
inline constexpr int kCheapAgainPictures = 60;
inline constexpr int kCheapAgainPicturesAtMost = 240;
// How far past the clock a player that fell behind looks for a picture that decodes on
// its own (a key frame) to go on from: phones write one every second or two.
inline const media::MediaTime kSkipAheadWindow(1, 1);
// How far ahead of the next picture to draw a cut's first picture is readied while the
// output is well ahead: a cut into the middle of a 4K source decodes a second of pictures
// before it, and a starved machine has only the spare moments of its play for them.
inline const media::MediaTime kReadyCutsAhead(2, 1);
// What a readying step's cost estimate keeps of itself for each picture made while it
// holds steps back: a step ten frames dear is tried again about six pictures on, when
// the output holds four.
inline constexpr double kReadyingStepAging = 0.8;
// The readying steps whose pace (source time decoded toward a cut, against the time
// they took) is weighed, but the dearest: one step may be as dear as ten frames.
inline constexpr int kReadyingPaceSteps = 10;
// The most steps of readying other stand-ins taken before a picture: a step that gains
// nothing (a source whose decoding stands still) must not hold the play up.
inline constexpr int kHandOverStepsAtMost = 32;

inline media::MediaTime fromDuration(runtime::Clock::Duration duration)
{
    return media::MediaTime(duration.count(), 1'000'000'000);
}

inline runtime::Clock::Duration toDuration(const media::MediaTime& time)
{
    return std::chrono::nanoseconds(static_cast<std::int64_t>(time.seconds() * 1e9));
}

inline media::MediaTime nonNegative(const media::MediaTime& time)
{
    return time.isNumeric() && time > media::MediaTime::zero() ? time : media::MediaTime::zero();
}

// The start of the frame (whole frame lengths from zero) on screen at `time`, exactly.
// A run started at the clock's time (nanoseconds) goes on from there: from the clock's
// own time, each picture's time would fall a few nanoseconds short of its frame's, and
// the picture before it would be drawn.
inline media::MediaTime frameStartAtOrBefore(const media::MediaTime& time, const media::MediaTime& frame)
{
    if (!time.isNumeric() || !frame.isNumeric() || frame <= media::MediaTime::zero())
        return time;
    const __int128 numerator = static_cast<__int128>(time.value()) * frame.timescale();
    const __int128 denominator = static_cast<__int128>(time.timescale()) * frame.value();
    __int128 count = numerator / denominator;
    if (numerator % denominator != 0 && numerator < 0)
        --count;
    const __int128 value = count * frame.value();
    if (value > std::numeric_limits<std::int64_t>::max() || value < std::numeric_limits<std::int64_t>::min())
        return time;
    return media::MediaTime(static_cast<std::int64_t>(value), frame.timescale());
}

// The frame length the item's pictures come at: the video composition's, else the
// first video track's frame rate, else 30 per second.
inline media::MediaTime frameDurationOf(const media::Composition& composition,
                                 const media::VideoComposition* videoComposition)
{
    if (videoComposition && videoComposition->frameDuration().isNumeric()
        && videoComposition->frameDuration() > media::MediaTime::zero())
        return videoComposition->frameDuration();
    for (const auto& track : composition.tracks(media::MediaType::video))
        for (const auto& segment : track->segments())
            if (segment.sourceTrack && segment.sourceTrack->nominalFrameRate >= 1
                && segment.sourceTrack->nominalFrameRate <= 240)
                return media::MediaTime::fromSeconds(1.0 / segment.sourceTrack->nominalFrameRate);
    return media::MediaTime(1, 30);
}

} // namespace player_core

struct Player::Core : std::enable_shared_from_this<Player::Core> {
    explicit Core(Options options);

    // Options::beforeDecoding and decoderThreads; set once.
    const std::function<void()> beforeDecoding;
    const int decoderThreads;

    // ---- main thread ----
    std::shared_ptr<runtime::Clock> clock;
    std::shared_ptr<AudioOutput> audioOutput;
    std::shared_ptr<VideoOutput> videoOutput;
    std::shared_ptr<media::PlayerItem> item;
    media::MediaTime duration = media::MediaTime::zero();
    bool hasSound = false;
    bool playing = false;
    // The clock: the item time at `anchorAt`, and the time the sound stream began at.
    media::MediaTime anchorTime = media::MediaTime::zero();
    runtime::Clock::Instant anchorAt{0};
    bool audioRunning = false;
    media::MediaTime audioStart = media::MediaTime::zero();
    bool seeking = false;
    media::MediaTime seekTarget = media::MediaTime::zero();
    SeekCompletion seekCompletion;
    std::shared_ptr<runtime::ClockTimer> endTimer;
    struct Observer {
        media::MediaTime interval;
        std::function<void(media::MediaTime)> call;
        std::shared_ptr<runtime::ClockTimer> timer;
    };
    std::map<std::uint64_t, Observer> observers;
    std::uint64_t nextObserver = 0;
    struct Boundary {
        std::vector<media::MediaTime> times; // sorted
        std::function<void()> call;
        std::shared_ptr<runtime::ClockTimer> timer;
    };
    std::map<std::uint64_t, Boundary> boundaries;
    runtime::PassthroughSubject<media::MediaTime> ends;
    runtime::PassthroughSubject<std::shared_ptr<media::PlayerItem>> ready;
    // The player is gone: whatever was posted back does nothing.
    bool released = false;
    // The current item has not yet shown a composed picture.
    bool readyPending = false;
    bool isReady = false;
    // The size in pixels the view shows the pictures at (setShownSize); empty when not known.
    QSize shownSize;
    // Draws the paused picture again once the view's size has settled.
    std::shared_ptr<runtime::ClockTimer> resizeTimer;
    // The view's size settled while a paused seek was in flight: drawn again once it lands.
    bool redrawWhenLanded = false;
    // Playing stops (or loops) here when set before the item's end.
    media::MediaTime forwardEnd = media::MediaTime::invalid();
    bool loops = false;

    // Where playing ends: the item's end, or the forward end time before it.
    media::MediaTime playEnd() const;
    void seekTo(const media::MediaTime& time, const media::MediaTime& before, const media::MediaTime& after,
                SeekCompletion completion);
    media::MediaTime now() const;
    media::MediaTime clockTime() const;
    void post(std::function<void(Core&)> job);
    void abandonSeek();
    // `handOver`: a play going on with other stand-ins, its queued pictures kept.
    void startVideoRun(const media::MediaTime& start, bool seek, const media::MediaTime& before,
                       const media::MediaTime& after, bool redraw, bool handOver = false);
    // The item's pictures changed (their composition, their stand-ins): the seek in
    // flight runs again, a paused picture is drawn again, playing goes on from the clock.
    void drawAgain();
    void cancelResizeRedraw();
    void startSound(const media::MediaTime& at);
    void stopSound();
    void prepareSound(const media::MediaTime& at);
    void startClock(const media::MediaTime& at);
    void seekLanded(std::uint64_t run, media::MediaTime landed, bool finished, bool composed);
    void soundFailed(std::uint64_t run);
    void scheduleEnd();
    void checkEnd();
    void finishAtEnd();
    void scheduleObserver(std::uint64_t id);
    void scheduleObservers();
    void cancelObserverTimers();
    void notifyObservers();
    void scheduleBoundary(std::uint64_t id);
    void checkBoundary(std::uint64_t id, media::MediaTime target);

    // ---- shared with the threads ----
    struct VideoJob {
        std::uint64_t run = 0;
        std::shared_ptr<const media::Composition> composition;
        std::shared_ptr<const media::VideoComposition> videoComposition;
        std::shared_ptr<const media::PictureStandIns> standIns;
        // The size in pixels the view shows the pictures at; empty when not known.
        QSize shownIn;
        media::MediaTime start;
        bool seek = false;
        bool redraw = false;
        // Other stand-ins while playing: drawing goes on from the pictures queued and the
        // reader it has until a reader of them has the next picture.
        bool handOver = false;
        media::MediaTime before;
        media::MediaTime after;
    };
    // A prepared sound is read up to its first chunk while paused, so that a play from
    // there sounds at once (opening a source's sound can take tens of milliseconds).
    enum class AudioKind { stop, start, prepare };
    struct AudioJob {
        std::uint64_t run = 0;
        AudioKind kind = AudioKind::stop;
        std::shared_ptr<const media::Composition> composition;
        media::MediaTime start;
    };
    void queueSound(AudioKind kind, const media::MediaTime& at);
    runtime::Mutex mutex;
    std::condition_variable wake;
    bool quit TOVO_GUARDED_BY(mutex) = false;
    VideoJob videoJob TOVO_GUARDED_BY(mutex);
    bool videoPlaying TOVO_GUARDED_BY(mutex) = false;
    AudioJob audioJob TOVO_GUARDED_BY(mutex);
    // The item's mix, and how often it changed: a change while a stream plays goes on
    // in that stream.
    std::shared_ptr<const media::AudioMix> mix TOVO_GUARDED_BY(mutex);
    std::uint64_t mixVersion TOVO_GUARDED_BY(mutex) = 0;
    // What a destruction cancels.
    media::CompositionFrameReader* activeFrameReader TOVO_GUARDED_BY(mutex) = nullptr;
    media::CompositionAudioReader* activeAudioReader TOVO_GUARDED_BY(mutex) = nullptr;
    std::atomic<std::uint64_t> latestVideoRun{0};
    std::atomic<std::uint64_t> latestAudioRun{0};
    std::atomic<bool> stopping{false};
    std::atomic<bool> muted{false};
    // Held while the audio thread writes and while the main thread restarts the output,
    // so no sample of an old stream reaches a new one.
    runtime::Mutex outputMutex;

    void videoLoop();
    void audioLoop();
    std::thread videoThread;
    std::thread audioThread;
};

} // namespace player
