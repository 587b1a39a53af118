#pragma once
// The pictures a player has composed ahead of time and the one a preview shows.
//
// The player's decode thread pushes composed frames (a few ahead, in time order); the
// preview calls tick() once per display frame (its ui::DisplayLink), which shows the
// newest frame that is due on the player's clock when that display frame reaches the
// screen (the clock read now plus the lead the preview gives; a frame is due from its
// `due()` time). Frames that became due while a later
// one was due too were never seen: they are dropped and counted. Each frame shown while
// playing records its offset from the clock as it will read when the picture is on
// screen (positive: the picture is ahead of the sound).
//
//   link = new ui::DisplayLink(view, [output, view](const ui::FrameTick&) {
//       if (output->tick()) view->update();
//   });
//   ... paint output->currentFrame()->image ...
//
// tick(), currentFrame() and stats() belong to the main thread; push and the waits to
// the player's decode thread. The player owns the clock it reads.

#include "platform/media/MediaTime.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Subject.h"
#include "platform/runtime/ThreadSafety.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include <QImage>

namespace player {

struct PlaybackStats {
    std::int64_t shownFrames = 0;
    std::int64_t droppedFrames = 0;
    // Seconds by which each frame shown while playing led the clock (negative: late);
    // the latest kMaximumOffsets.
    std::vector<double> offsets;
    static constexpr std::size_t kMaximumOffsets = 100'000;
};

class VideoOutput {
public:
    struct Frame {
        QImage image;
        // The item time the picture belongs to.
        media::MediaTime time;
        // When playing, the item time it is due from, when earlier than `time`: the main
        // source picture began between this frame's time and the one before (a cut off
        // the source's frame grid), and is due with its sound, as it would be in the
        // source itself. None: due at `time`.
        std::optional<media::MediaTime> dueFrom;

        media::MediaTime due() const { return dueFrom.value_or(time); }
    };

    // What the player's clock says on a display frame, and when on the player's
    // suspending clock it said so.
    struct ClockReading {
        media::MediaTime time;
        bool playing = false;
        runtime::Clock::Instant at{};
    };

    explicit VideoOutput(int capacity = 4);

    int capacity() const { return capacity_; }

    // Main thread. Shows what is due; true when the picture changed. `lead` is how long
    // after this call the picture reaches the screen (a display link's frame being
    // prepared): the picture chosen is the one due then, on the clock read now.
    bool tick(media::MediaTime lead = media::MediaTime::zero());
    std::optional<Frame> currentFrame() const;
    // Sent on the main thread with the new picture's time whenever tick() changes it.
    runtime::Publisher<media::MediaTime> frameChanges() const { return frameChanges_.publisher(); }
    PlaybackStats stats() const;
    void resetStats();

    // For the player.
    void setClock(std::function<ClockReading()> clock);
    // Drops every queued frame and starts a new run; older runs' pushes are ignored.
    void flush(std::uint64_t run);
    // Starts a new run that goes on from the frames queued (a player drawing on from
    // other stand-ins): the run before's pushes are still taken, as the frame it was
    // composing belongs to the same play; older runs' are ignored.
    void continueRun(std::uint64_t run);
    // Waits until the run has room for one more frame, or until `stop` says so (checked
    // whenever wake() is called). False when it stopped waiting.
    bool waitForRoom(std::uint64_t run, const std::function<bool()>& stop);
    // Appends a frame of `run`; `showNow` makes it the current picture at once (a seek's
    // frame while paused) instead of waiting for its time.
    void push(std::uint64_t run, Frame frame, bool showNow = false);
    void wake();
    std::size_t queuedCount() const;
    // The clock as the last display frame of the current run read it; none before one.
    // Any thread: the decode thread skips pictures whose time has long passed.
    std::optional<ClockReading> lastReading() const;
    // Counts pictures of `run` that were skipped unseen as dropped.
    void noteSkipped(std::uint64_t run, std::int64_t frames);

private:
    const int capacity_;
    std::function<ClockReading()> clock_;
    mutable runtime::Mutex mutex_;
    std::condition_variable room_;
    std::uint64_t run_ TOVO_GUARDED_BY(mutex_) = 0;
    // The run continueRun went on from, whose pushes are still taken.
    std::optional<std::uint64_t> continued_ TOVO_GUARDED_BY(mutex_);
    std::deque<Frame> queue_ TOVO_GUARDED_BY(mutex_);
    std::optional<Frame> current_ TOVO_GUARDED_BY(mutex_);
    std::optional<ClockReading> lastReading_ TOVO_GUARDED_BY(mutex_);
    bool currentChanged_ TOVO_GUARDED_BY(mutex_) = false;
    PlaybackStats stats_ TOVO_GUARDED_BY(mutex_);
    runtime::PassthroughSubject<media::MediaTime> frameChanges_;
};

} // namespace player
