/*
 * Turns occasional readings of a player's item into a time for any moment between them. A reading
 * passes from syncFromPlayer through sync, which stores a start on the now_ clock, an item time
 * and a speed together; time() extends the straight line these three define and changes nothing.
 */
#include "YDVideoEditor/preview/OverlayClock.h"

#include "platform/player/Player.h"

#include <cmath>

namespace YDVideoEditor {

OverlayClock::OverlayClock(std::function<double()> now) : now_(std::move(now)) {}

void OverlayClock::follow(const std::shared_ptr<player::Player>& player)
{
    // The former observer goes first, so that one player at a time feeds the clock.
    detach();
    if (!player)
        return;
    following_ = player;
    follows_ = true;
    // The observer ends with the clock (its token is the clock's), so `this` stays valid.
    std::weak_ptr<player::Player> weakPlayer = player;
    observer_ = player->addPeriodicTimeObserver(media::MediaTime::fromSeconds(0.5, 600),
                                                [this, weakPlayer](media::MediaTime) {
                                                    if (weakPlayer.lock())
                                                        syncFromPlayer();
                                                });
    syncFromPlayer();
}

void OverlayClock::detach()
{
    observer_.cancel();
    observer_ = {};
    following_.reset();
    follows_ = false;
}

// Stays true after the player itself is gone, until detach clears it.
bool OverlayClock::isFollowing() const { return follows_; }

void OverlayClock::syncFromPlayer()
{
    const auto player = following_.lock();
    if (!player || !player->currentItem()) {
        sync(std::nullopt);
        return;
    }
    const media::MediaTime time = player->currentTime();
    sync(ItemReading{time.isNumeric() ? time.seconds() : 0.0, player->rate()});
}

void OverlayClock::sync(std::optional<ItemReading> item)
{
    double time = 0;
    double rate = 0;
    if (item) {
        time = std::isfinite(item->time) ? item->time : 0.0;
        rate = std::isfinite(item->rate) ? item->rate : 0.0;
    }
    // A reading of 4 s at rate 2, taken when now_ gives 100, yields 4 + (101.5 - 100) * 2 = 7 at
    // 101.5.
    beginTime_ = now_ ? now_() : 0.0;
    timeOffset_ = time;
    speed_ = rate;
}

double OverlayClock::time(double ahead) const
{
    const double now = (now_ ? now_() : beginTime_) + ahead;
    const double time = timeOffset_ + (now - beginTime_) * speed_;
    return std::isfinite(time) ? time : 0.0;
}

} // namespace YDVideoEditor
