/*
 * Takes a player through the life of one take. observe() hooks up the player's events and then
 * runs the source; the item's ready event leads to a seek to the start, and only when that seek
 * finishes does `isReady_` turn true. From then on applyPlayState() alone starts the player,
 * judging by the front and held flags. Loops and a return to a page outside its span go through
 * seekThenApply(), which applies the same rule after its seek.
 */
#include "Pellora/versions/PreviewPlayback.h"

#include "platform/media/Asset.h"
#include "platform/media/Composition.h"
#include "platform/runtime/Continuation.h"

#include <cmath>
#include <stdexcept>

namespace Pellora {

namespace {

constexpr std::int32_t kTimescale = 600;

// Turns the player's callback seek into an awaitable one; zero tolerance on both sides asks for
// the exact time. The arguments are taken by value so that they live in the coroutine while it
// waits.
runtime::Task<bool> seekExactly(std::shared_ptr<player::Player> player, double seconds)
{
    co_return co_await runtime::withContinuation<bool>([&](runtime::Continuation<bool> done) {
        const auto zero = media::MediaTime::zero();
        player->seek(PreviewPlayback::timeOf(seconds), zero, zero, [done](bool finished) { done.resume(finished); });
    });
}

} // namespace

media::MediaTime PreviewPlayback::timeOf(double seconds)
{
    // Rounds to the nearest 1/600 s: 1.234 s is 740.4 units, so it becomes 740, about 1.2333 s.
    return media::MediaTime(static_cast<std::int64_t>(std::llround(seconds * kTimescale)), kTimescale);
}

// Looping starts on exactly when the take has an end.
PreviewPlayback::PreviewPlayback(std::shared_ptr<player::Player> player, double start, std::optional<double> end,
                                 ItemSource source)
    : player_(std::move(player)), start_(start), end_(end), source_(std::move(source)), isLooping_(end.has_value())
{
}

PreviewPlayback::~PreviewPlayback()
{
    making_.cancel();
}

runtime::Task<std::shared_ptr<media::PlayerItem>> PreviewPlayback::itemOfFile(QString path)
{
    auto asset = media::Asset::make(QUrl::fromLocalFile(path));
    // A file without a video track is an error, while one without sound still plays silently. Each
    // track's whole range is inserted at zero, whatever time that range begins at in the file.
    const auto videos = co_await asset->loadTracks(media::MediaType::video);
    if (videos.empty())
        throw std::runtime_error("the take has no pictures");
    const auto sounds = co_await asset->loadTracks(media::MediaType::audio);
    auto composition = std::make_shared<media::Composition>();
    const auto& video = videos.front();
    composition->addMutableTrack(media::MediaType::video)
        ->insertTimeRange(video->timeRange, video, media::MediaTime::zero());
    if (!sounds.empty()) {
        const auto& sound = sounds.front();
        composition->addMutableTrack(media::MediaType::audio)
            ->insertTimeRange(sound->timeRange, sound, media::MediaTime::zero());
    }
    co_return std::make_shared<media::PlayerItem>(composition);
}

// Must run on a playback already owned by a shared_ptr, or the weak pointer is empty and each
// callback does nothing. Call it once: a second call would add a second set of observers. The
// observers go in before the source is started, so they are in place when its item arrives.
void PreviewPlayback::observe()
{
    isObserving_ = true;
    std::weak_ptr<PreviewPlayback> weak = weak_from_this();
    // Ready: the first composed picture of the item, then the exact seek to start.
    subscriptions_.push_back(player_->itemReady().sink([weak](const std::shared_ptr<media::PlayerItem>&) {
        if (auto self = weak.lock())
            self->becomeReady();
    }));
    // The end of the file: back to start while looping, else to 0, and on.
    subscriptions_.push_back(player_->itemEnds().sink([weak](media::MediaTime) {
        if (auto self = weak.lock(); self && !self->isStopped_)
            self->seekThenApply(self->isLooping_ ? self->start_ : 0);
    }));
    observers_.push_back(player_->addPeriodicTimeObserver(media::MediaTime(1, 20), [weak](media::MediaTime time) {
        if (auto self = weak.lock(); self && !self->isStopped_)
            self->onTime(time.seconds());
    }));
    if (end_) {
        observers_.push_back(player_->addBoundaryTimeObserver({timeOf(*end_)}, [weak] {
            // Looping is checked when the boundary is reached, so setLooping() takes effect
            // without installing the observer again.
            if (auto self = weak.lock(); self && !self->isStopped_ && self->isLooping_)
                self->seekThenApply(self->start_);
        }));
    }
    if (!source_)
        return;
    making_ = runtime::spawnOnMain([weak, source = source_]() -> runtime::Task<void> {
        std::shared_ptr<media::PlayerItem> item;
        try {
            item = co_await source();
        } catch (...) {
            // No item: the page stays waiting, as for an item that never becomes ready.
            co_return;
        }
        // The wait may have outlasted the playback: a cancelled, destroyed or stopped one must not
        // have an item put into its player.
        if (runtime::isCancelled())
            co_return;
        if (auto self = weak.lock(); self && !self->isStopped_)
            self->player_->replaceCurrentItem(std::move(item));
    });
}

void PreviewPlayback::becomeReady()
{
    if (isStopped_ || isReady_)
        return;
    std::weak_ptr<PreviewPlayback> weak = weak_from_this();
    // The task holds the player itself but the playback only weakly, so the seek can finish even
    // if the playback goes meanwhile. An unfinished seek leaves the playback not ready.
    runtime::spawnOnMain([weak, player = player_, start = start_]() -> runtime::Task<void> {
        const bool finished = co_await seekExactly(player, start);
        auto self = weak.lock();
        if (!finished || !self || self->isStopped_)
            co_return;
        self->isReady_ = true;
        self->onTime(self->start_);
        // `onTime` is the owner's code and may have called stop(), so the flag is read again.
        if (!self->isStopped_)
            self->applyPlayState();
    });
}

void PreviewPlayback::seekThenApply(double target)
{
    std::weak_ptr<PreviewPlayback> weak = weak_from_this();
    runtime::spawnOnMain([weak, player = player_, target]() -> runtime::Task<void> {
        const bool finished = co_await seekExactly(player, target);
        auto self = weak.lock();
        if (finished && self && self->isReady_ && !self->isStopped_)
            self->applyPlayState();
    });
}

void PreviewPlayback::setFront(bool front)
{
    if (front == isFront_)
        return;
    isFront_ = front;
    // With a span from 4 to 9, a page coming to the front at 9.2 goes back to 4 before playing; at
    // 6 it plays on from there. Before the playback is ready only the flag is stored, and
    // becomeReady() acts on it.
    if (front && isReady_ && isLooping_ && !isInRange()) {
        seekThenApply(start_);
        return;
    }
    if (isReady_ && !isStopped_)
        applyPlayState();
}

void PreviewPlayback::applyPlayState()
{
    if (!isReady_ || isStopped_)
        return;
    if (isFront_ && !isHeld_)
        player_->play();
    else
        player_->pause();
}

bool PreviewPlayback::isInRange() const
{
    const auto now = player_->currentTime();
    // A player without a usable time counts as standing at the start, so setFront() does not seek
    // merely because the time is unknown.
    const double time = now.isNumeric() && std::isfinite(now.seconds()) ? now.seconds() : start_;
    return start_ <= time && (!end_ || time < *end_);
}

void PreviewPlayback::stop()
{
    // Set first, so that a callback set off by the steps below already finds the playback stopped.
    // The source is kept until the playback itself is destroyed.
    isStopped_ = true;
    making_.cancel();
    observers_.clear();
    subscriptions_.clear();
    player_->pause();
    player_->replaceCurrentItem(nullptr);
}

} // namespace Pellora
