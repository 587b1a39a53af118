#pragma once
// Plays a media::PlayerItem: its composed pictures into a VideoOutput that a preview
// shows on display frames, its mixed sound into an AudioOutput.
//
//   player::Player player;                                   // NullAudioOutput, no device
//   player.replaceCurrentItem(item);
//   auto end = player.itemEnds().sink([](media::MediaTime) { ... });
//   player.seek(time, tolerance, tolerance, [](bool finished) { ... });
//   player.play();
//   ... each display frame: player.videoOutput()->tick(), paint its currentFrame() ...
//
// Threads: every member is for the main thread, and every callback (seek completions,
// periodic observers, item ends) comes on the main thread, on a later turn of its event
// loop, never inside the call that caused it. The player owns two threads, joined when
// it is destroyed: a decode thread that composes frames (CompositionFrameReader and
// mediaexport::FrameComposer) up to VideoOutput::capacity() ahead of the clock, and an
// audio thread that mixes the item's sound (CompositionAudioReader, 48 kHz float) into
// the output as it takes it.
//
// Clock: while sound plays, the output's played position; otherwise (an item without
// sound, or before the first play) the suspending clock, or the one the options inject.
// Playing at the end (the item's, or a forward end time before it) pauses there and
// publishes the end, or plays again from the start when the player loops; an item of zero
// length ends as soon as it plays.
//
// Seeks: a seek lands on a frame within its tolerances (a key frame when one lies
// there, which costs one picture's decoding), shows it, then completes with true. A
// newer seek, a new item or the player's destruction abandons a seek in flight, whose
// completion then gets false; so does a seek whose frame cannot be decoded. While a seek is in
// flight currentTime() is its target.
//
// The item's video composition and audio mix can change while it plays
// (setVideoComposition, setAudioMix): the open decoders stay, the sound continues from
// the next sample it had not yet handed out, and paused pictures are drawn again. The
// item's picture stand-ins (media::PictureStandIns) are drawn in place of their
// sources; new ones (setPictureStandIns) redraw a paused picture, and while playing take
// over at the first picture they have ready, the pictures going on from the old ones
// meanwhile and the sound as it was.
//
// Failures (a file that went missing, a broken stream) are logged; the pictures and
// sound stop where they failed, and the clock goes on to the end.
//
// Ready: an item is ready to play once its first picture has been composed after
// replaceCurrentItem (or after a seek that overtook that first landing); itemReady()
// publishes the item then, once. An item whose pictures cannot be drawn is never ready.
// Boundaries: a boundary observer is called when playing crosses one of its times, on
// the first turn after the clock passed it; starting at a time or seeking over it is no
// crossing, and a time at or past where playing ends is never crossed.
// Mute: the sound is written as silence, so the clock still follows the output.

#include "platform/media/AudioMix.h"
#include "platform/media/MediaTime.h"
#include "platform/media/PlayerItem.h"
#include "platform/media/VideoComposition.h"
#include "platform/player/AudioOutput.h"
#include "platform/player/VideoOutput.h"
#include "platform/runtime/AnyCancellable.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Publisher.h"

#include <functional>
#include <memory>
#include <vector>

#include <QSize>

namespace player {

class Player {
public:
    struct Options {
        // Null: the suspending clock.
        std::shared_ptr<runtime::Clock> clock;
        // Null: a NullAudioOutput on the clock.
        std::shared_ptr<AudioOutput> audioOutput;
        // Frames composed ahead of the clock.
        int framesAhead = 4;
        // A test's seam, none in use: called on the decode thread before each source
        // picture it decodes. It may block: a test paces decoding on a manual clock.
        std::function<void()> beforeDecoding;
        // Decoder threads a source is read with; 0 picks from the cores the process may
        // run on. A test pacing decoding charges each picture in turn, as one thread does.
        int decoderThreads = 0;
    };

    using SeekCompletion = std::function<void(bool finished)>;

    Player();
    explicit Player(Options options);
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // Plays `item` from its start, paused unless the player was playing; null empties
    // the player. A seek in flight is abandoned.
    void replaceCurrentItem(std::shared_ptr<media::PlayerItem> item);
    std::shared_ptr<media::PlayerItem> currentItem() const;

    // Give the current item another video composition or audio mix without rebuilding
    // it; nothing without an item.
    void setVideoComposition(std::shared_ptr<const media::VideoComposition> videoComposition);
    void setAudioMix(std::shared_ptr<const media::AudioMix> mix);
    // Gives the current item other stand-ins (null: none): a paused picture is drawn
    // again from them; playing, pictures are read from them once their reader has caught
    // up with the clock, from the old ones until then; nothing without an item.
    void setPictureStandIns(std::shared_ptr<const media::PictureStandIns> standIns);

    // The size in device pixels a view shows the pictures at: they are composed no larger
    // than it needs (the least size of the render's shape that covers it, never above the
    // render size), and a source larger than the render size is converted from the
    // decoder straight to that size (one the render holds whole keeps its own: scaling it
    // in the conversion costs more). A view that changes size says so again, and the next
    // picture is composed at the new size (a paused one is drawn again). Empty (the
    // default): the render size, as an export.
    void setShownSize(QSize devicePixels);
    QSize shownSize() const;

    void play();
    void pause();
    // 1 while playing, 0 while paused.
    double rate() const;
    // The item time; zero without an item.
    media::MediaTime currentTime() const;

    // Goes to `time` (clamped to the item), accepting any frame from `toleranceBefore`
    // before it to `toleranceAfter` after it (invalid or negative tolerances: none).
    void seek(const media::MediaTime& time, const media::MediaTime& toleranceBefore,
              const media::MediaTime& toleranceAfter, SeekCompletion completion = {});

    // Calls `observer` with the current time every `interval` of playing and whenever
    // the time jumps (a seek lands, playing pauses or ends). Ends with the cancellable.
    runtime::AnyCancellable addPeriodicTimeObserver(const media::MediaTime& interval,
                                                    std::function<void(media::MediaTime)> observer);

    // Playing ends at `time` when it lies before the item's end (invalid: at the item's
    // end); a seek may still go past it.
    void setForwardPlaybackEndTime(const media::MediaTime& time);
    media::MediaTime forwardPlaybackEndTime() const;
    // At the end, play again from the start (the end is still published each round).
    void setLoops(bool loops);
    bool loops() const;

    // Calls `observer` each time playing crosses one of `times`. Ends with the cancellable.
    runtime::AnyCancellable addBoundaryTimeObserver(std::vector<media::MediaTime> times,
                                                    std::function<void()> observer);

    // The item time at which the current item played to its end.
    runtime::Publisher<media::MediaTime> itemEnds() const;

    // The current item, once its first picture is composed.
    runtime::Publisher<std::shared_ptr<media::PlayerItem>> itemReady() const;
    bool isReadyToPlay() const;

    // Silences the sound (the pictures and the clock go on).
    void setMuted(bool muted);
    bool isMuted() const;

    const std::shared_ptr<VideoOutput>& videoOutput() const;
    // Frames shown and dropped, and the shown frames' offsets from the clock.
    PlaybackStats stats() const;

    struct Core;

private:
    std::shared_ptr<Core> core_;
};

} // namespace player
