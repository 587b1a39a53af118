#pragma once
// Plays one page of the take preview: a player over the take's local copy, made ready by
// an exact seek to the take's start once its first picture is composed; it plays while
// its page is in front and not held by a scrub, pauses otherwise, loops the span start to
// end while looping is on, and at the end of the file goes back to start (looping) or to
// 0; it reports the position every 0.05 s and once with `start` as it becomes ready.
//
//   auto playback = std::make_shared<PreviewPlayback>(player, item.start, item.end, source);
//   playback->onTime = [](double) { ... };
//   playback->observe();
//   playback->setFront(true);
//   playback->stop();   // for good; the item is given up
//
// Main thread only. Every observer and task holds the playback weakly; once stopped,
// whatever is still in flight does nothing. Seeks are exact, at a timescale of 600.

#include "platform/media/PlayerItem.h"
#include "platform/player/Player.h"
#include "platform/runtime/AnyCancellable.h"
#include "platform/runtime/Task.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Pellora {

class PreviewPlayback : public std::enable_shared_from_this<PreviewPlayback> {
public:
    // Makes the take's item (fetching its file when needed); throws when it cannot.
    using ItemSource = std::function<runtime::Task<std::shared_ptr<media::PlayerItem>>()>;

    PreviewPlayback(std::shared_ptr<player::Player> player, double start, std::optional<double> end,
                    ItemSource source);
    ~PreviewPlayback();
    PreviewPlayback(const PreviewPlayback&) = delete;
    PreviewPlayback& operator=(const PreviewPlayback&) = delete;

    const std::shared_ptr<player::Player>& player() const { return player_; }
    double start() const { return start_; }
    const std::optional<double>& end() const { return end_; }

    bool isFront() const { return isFront_; }
    // Runs the front-change rule when the value changes.
    void setFront(bool front);
    bool isLooping() const { return isLooping_; }
    void setLooping(bool looping) { isLooping_ = looping; }
    bool isHeld() const { return isHeld_; }
    void setHeld(bool held) { isHeld_ = held; }
    bool isReady() const { return isReady_; }
    bool isStopped() const { return isStopped_; }

    // Called with the position every 0.05 s, and with `start` on becoming ready.
    std::function<void(double)> onTime = [](double) {};

    // Installs the observers and starts making the item; once, after creation (the
    // screen does it for a neighbour's page once the page change is painted).
    void observe();
    bool isObserving() const { return isObserving_; }
    // Plays when ready, in front and not held; pauses otherwise; nothing before ready
    // or after stop.
    void applyPlayState();
    void stop();

    // The player's time lies in start ≤ t < end (no upper bound without an end).
    bool isInRange() const;

    // The take's own file, its first picture and sound tracks from start to end.
    static runtime::Task<std::shared_ptr<media::PlayerItem>> itemOfFile(QString path);

    // Seconds to the player's time (timescale 600).
    static media::MediaTime timeOf(double seconds);

private:
    // Seeks exactly to `target` on a main-thread task, then applies the play rule when the
    // seek finished and the playback still plays.
    void seekThenApply(double target);
    void becomeReady();

    std::shared_ptr<player::Player> player_;
    double start_ = 0;
    std::optional<double> end_;
    ItemSource source_;
    bool isFront_ = false;
    bool isLooping_ = false;
    bool isReady_ = false;
    bool isHeld_ = false;
    bool isStopped_ = false;
    bool isObserving_ = false;
    std::vector<runtime::AnyCancellable> subscriptions_;
    std::vector<runtime::AnyCancellable> observers_;
    runtime::TaskHandle<void> making_;
};

} // namespace Pellora
