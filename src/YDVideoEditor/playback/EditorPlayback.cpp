/*
 * Moves and runs the player for the editor, turning play, loop, range and scrub requests into
 * seeks, rate changes and callbacks. A seek request goes into a single slot and is handed to the
 * player at once or when the running seek completes; meanwhile `position` answers with the target,
 * so the other methods can decide as if the seek had landed. Loops and one-time ranges are stored
 * as bounds, which `tick` compares with the time to wrap or pause. `applyCompositor` replaces the
 * picture and sound parts of the installed item, and `needsRebuild` tells when that is not enough.
 */
#include "YDVideoEditor/playback/EditorPlayback.h"

#include "platform/runtime/ThreadSafety.h"

#include <algorithm>
#include <cmath>

namespace YDVideoEditor {

namespace {

// Tolerant seeks may land 0.05 s either side (30 at timescale 600).
const media::MediaTime kSeekTolerance(30, 600);

} // namespace

EditorPlayback::EditorPlayback(std::shared_ptr<player::Player> player, std::shared_ptr<runtime::Clock> mediaClock)
    : player_(std::move(player)), mediaClock_(mediaClock ? std::move(mediaClock) : runtime::suspendingClock())
{
}

double EditorPlayback::duration() const
{
    return built ? built->timeline.duration : 0;
}

double EditorPlayback::position() const
{
    if ((isSeeking_ || pendingSeek_) && lastTarget_)
        return *lastTarget_;
    const double now = player_->currentTime().seconds();
    return std::isfinite(now) ? now : 0;
}

bool EditorPlayback::isPlaying() const
{
    return player_->rate() != 0;
}

double EditorPlayback::mediaNow() const
{
    return std::chrono::duration<double>(mediaClock_->now()).count();
}

void EditorPlayback::seek(double time, bool exact)
{
    runtime::assertMainThread("EditorPlayback::seek");
    // NaN and both infinities become 0, so an infinite time goes to the start, not the end. In a
    // 10 s edit 12 becomes 10 and -3 becomes 0; with nothing built every target is 0.
    if (!std::isfinite(time))
        time = 0;
    const double target = std::min(std::max(duration(), 0.0), std::max(time, 0.0));
    lastTarget_ = target;
    pendingSeek_ = SeekRequest{target, exact};
    if (!isSeeking_)
        performPendingSeek();
}

void EditorPlayback::performPendingSeek()
{
    if (!pendingSeek_)
        return;
    const SeekRequest request = *pendingSeek_;
    // The slot is emptied and the flag set before the player is called, so a request made from
    // here on waits in the slot instead of starting a second seek.
    pendingSeek_.reset();
    isSeeking_ = true;
    ++seeksStarted_;
    const media::MediaTime tolerance = request.exact ? media::MediaTime::zero() : kSeekTolerance;
    std::weak_ptr<EditorPlayback> weak = weak_from_this();
    player_->seek(media::MediaTime::fromSeconds(request.time, 60000), tolerance, tolerance, [weak](bool) {
        if (auto self = weak.lock())
            self->seekDidFinish();
    });
}

void EditorPlayback::seekDidFinish()
{
    isSeeking_ = false;
    performPendingSeek();
    // Called through a copy, so the callback may replace or clear `onSeekFinish` while it runs.
    if (const auto told = onSeekFinish)
        told();
}

void EditorPlayback::play()
{
    runtime::assertMainThread("EditorPlayback::play");
    if (!item)
        return;
    stopTime_.reset();
    // Within the last 0.05 s play starts over: in a 10 s edit 9.96 rewinds to 0 and 9.90 plays on.
    // `loop_` is left alone, so a paused loop goes on looping when played again.
    const double end = built ? duration() - 0.05 : -0.05;
    if (position() >= end)
        seek(0, true);
    player_->play();
    if (onPlayingChange)
        onPlayingChange(true);
}

void EditorPlayback::togglePlayback()
{
    if (player_->rate() == 0) {
        play();
        return;
    }
    stopTime_.reset();
    pausePlayer(true);
}

void EditorPlayback::pause()
{
    stopTime_.reset();
    pausePlayer(true);
}

void EditorPlayback::pausePlayer(bool report)
{
    player_->pause();
    if (report && onPlayingChange)
        onPlayingChange(false);
}

void EditorPlayback::playLoop(double start, double end)
{
    // The loop ends at least 0.001 s before the edit does and is widened to 0.1 s where there is
    // room: in a 10 s edit (9.95, 12) becomes 9.899 to 9.999. That also keeps the start clear of
    // the last 0.05 s, where `play()` below would rewind to 0. With nothing built the end is
    // negative and the request is dropped.
    const double endPrime = std::min(end, built ? duration() - 0.001 : -0.001);
    const double startPrime = std::min(std::max(endPrime - 0.1, 0.0), std::max(start, 0.0));
    if (!(endPrime > startPrime))
        return;
    loop_ = YDVideoEditModel::ClosedRange<double>{startPrime, endPrime};
    std::weak_ptr<EditorPlayback> weak = weak_from_this();
    loopEnds_ = player_->itemEnds().sink([weak](media::MediaTime) {
        const auto self = weak.lock();
        if (!self || !self->loop_)
            return;
        self->seek(self->loop_->lowerBound, true);
        self->play();
    });
    seek(startPrime, true);
    play();
}

void EditorPlayback::endLoop()
{
    // Without a loop this returns before touching the player, so ordinary playback goes on.
    if (!loop_)
        return;
    loop_.reset();
    loopEnds_ = {};
    stopTime_.reset();
    if (isPlaying())
        pausePlayer(true);
}

void EditorPlayback::playRange(double start, double end)
{
    if (!item)
        return;
    const double endPrime = std::min(end, duration());
    const double startPrime = std::max(std::min(start, endPrime), 0.0);
    if (!(endPrime > startPrime))
        return;
    loop_.reset();
    loopEnds_ = {};
    stopTime_ = endPrime;
    seek(startPrime, true);
    // Not through `play()`, which would clear the stop time just set and rewind a range that
    // begins in the last 0.05 s.
    player_->play();
    if (onPlayingChange)
        onPlayingChange(true);
}

void EditorPlayback::tick()
{
    // During a seek `position()` is the target, not the frame reached, so the bounds wait until it
    // lands.
    if (!isPlaying() || isSeeking_)
        return;
    const double now = position();
    // Checked before the end of the edit, since a loop may end at that same time and must wrap,
    // not pause.
    if (loop_ && now >= loop_->upperBound) {
        seek(loop_->lowerBound, true);
        return;
    }
    if (stopTime_ && now >= *stopTime_) {
        stopTime_.reset();
        pausePlayer(true);
        return;
    }
    if (now >= (built ? duration() - 0.001 : -0.001)) {
        stopTime_.reset();
        pausePlayer(true);
    }
}

bool EditorPlayback::applyCompositor(const YDVideoEditModel::EditProject& project, const CompositorLayers& layers)
{
    if (!built || !item)
        return false;
    // A change of what is heard only (a volume, say) leaves every picture as it is: the
    // item keeps its video composition, whose swap would restart the player's decoding,
    // and a paused frame needs no redraw.
    const bool samePicture = compositor && compositor->source == layers.source
                             && compositor->elements == layers.elements
                             && YDVideoEditorCore::hasSamePicture(pictureProject(), project);
    std::shared_ptr<media::VideoComposition> videoComposition;
    if (!samePicture) {
        videoComposition = built->rebuiltVideoComposition(project, layers.elements);
        if (!videoComposition)
            return false;
    }
    // Both parts are made before either is installed, so a failure here leaves the item,
    // `compositor` and `picture_` as they were.
    auto mix = built->rebuiltAudioMix(project);
    if (!mix)
        return false;
    // The player swaps its current item's parts itself, beside its threads.
    const bool current = player_->currentItem() == item;
    if (videoComposition) {
        if (current)
            player_->setVideoComposition(std::move(videoComposition));
        else
            item->setVideoComposition(std::move(videoComposition));
        picture_ = Picture{built->composition, project};
    }
    if (current)
        player_->setAudioMix(std::move(mix));
    else
        item->setAudioMix(std::move(mix));
    compositor = layers;
    compositorChangedAt = mediaNow();
    if (!samePicture && !isPlaying())
        seek(position(), true);
    return true;
}

// Needs `built`. Two owners of which neither orders before the other are the same one, a test that
// needs no lock and still holds once the earlier composition is freed.
const YDVideoEditModel::EditProject& EditorPlayback::pictureProject() const
{
    // A record of an earlier build is stale: the new build's item draws its own project.
    const bool ofThisBuild = picture_ && !picture_->build.owner_before(built->composition)
                             && !built->composition.owner_before(picture_->build);
    return ofThisBuild ? picture_->project : built->project;
}

bool EditorPlayback::needsRebuild(const YDVideoEditModel::EditProject& project,
                                  const YDVideoEditorCore::CutoutMasks& masks) const
{
    if (!built)
        return true;
    const auto& old = built->project;
    return !(old.clips == project.clips && old.audio == project.audio && old.aspect == project.aspect
             && old.audioCleanup == project.audioCleanup && old.videos == project.videos
             && built->masks.segments() == masks.segments());
}

} // namespace YDVideoEditor
