#pragma once
// The time the preview paints the overlay tree at. While the item plays it is the
// item's time, re-synchronised on every display tick and on each seek, start and stop,
// and advancing at the item's rate in between; while paused it holds; before there is
// an item, or when the item reports a time that is not finite, it is 0.
//
//     OverlayClock clock([view] { return view->now(); });
//     clock.follow(player);          // once, when the preview is configured
//     clock.syncFromPlayer();        // each display tick
//     layers::visibleElements(elements, clock.time());
//
// Following a player adds a time observer (every 0.5 s of playing, and on every seek,
// start and stop) that synchronises the clock; detach removes it. Main thread only.

#include "platform/runtime/AnyCancellable.h"

#include <functional>
#include <memory>
#include <optional>

namespace player {
class Player;
}

namespace YDVideoEditor {

class OverlayClock {
public:
    // What the followed item says: its time in seconds and its rate (0 when paused).
    struct ItemReading {
        double time = 0;
        double rate = 0;
    };

    // `now` is a continuous clock in seconds.
    explicit OverlayClock(std::function<double()> now);

    // Follows the player (held weakly) and synchronises from it at once.
    void follow(const std::shared_ptr<player::Player>& player);
    // Drops the followed player.
    void detach();
    bool isFollowing() const;

    // Synchronises from the followed player's item; none when there is no player or item.
    void syncFromPlayer();
    // Sets the clock from an item reading; none: no item.
    void sync(std::optional<ItemReading> item);

    // The item time the overlays are painted at now, or `ahead` seconds from now (when a
    // display frame being prepared reaches the screen).
    double time(double ahead = 0) const;

private:
    std::function<double()> now_;
    std::weak_ptr<player::Player> following_;
    runtime::AnyCancellable observer_;
    bool follows_ = false;
    double beginTime_ = 0;
    double timeOffset_ = 0;
    double speed_ = 0;
};

} // namespace YDVideoEditor
