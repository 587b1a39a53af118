/*
 * Reads the player's state through the parts interface and writes it to the play button, the time
 * label, the preview's pill and the playhead. While the player plays, the display link calls
 * tick(), which copies the player's time to the playhead and then moves the views that follow it.
 * Pausing goes through setShowsPlaying(), which stops the frame calls and settles the playhead.
 * Both paths share showsPlaying_: tick() compares it with the real rate and corrects a mismatch. A
 * shared_ptr must hold the object before startDisplayLink() runs, because the link's callback
 * reaches it through a weak pointer.
 */
#include "YDVideoEditor/playback/Transport.h"

#include "YDVideoEditor/host/EditorFormatting.h"
#include "edit-model/YDVideoEditModel/Timeline.h"

#include <cmath>

namespace YDVideoEditor {

using YDVideoEditModel::EditProject;

namespace {

// How far into a clip or a range the playhead lands when a panel reveals it.
constexpr double clipRevealOffset = 0.1;
constexpr double rangeRevealOffset = 0.05;
// In seconds. It keeps a rounding error at a video's edge from counting the wrong side of that
// edge.
constexpr double segmentEdgeTolerance = 1e-6;

QString transportPercentText(double fraction) { return QStringLiteral("%1%").arg(qRound(fraction * 100)); }

} // namespace

Transport::Transport(EditorContext context, QPointer<ui::Label> timeLabel, QPointer<EditorButton> playButton,
                     std::shared_ptr<TransportParts> parts)
    : context_(std::move(context))
    , timeLabel_(timeLabel)
    , playButton_(playButton)
    , parts_(std::move(parts))
{
}

Transport::~Transport() { invalidateDisplayLink(); }

// With an item loaded the player's time counts; without one the timeline's playhead stands in, and
// without parts the answer is 0.
double Transport::currentTime() const
{
    if (!parts_)
        return 0;
    return parts_->hasItem() ? parts_->position() : parts_->playheadTime();
}

void Transport::startDisplayLink()
{
    QWidget* view = timeLabel_ ? static_cast<QWidget*>(timeLabel_) : static_cast<QWidget*>(playButton_);
    // An existing link is kept, so repeated calls do not add a second one. With neither label nor
    // button there is no widget to own it.
    if (displayLink_ || !view || !parts_)
        return;
    std::weak_ptr<Transport> weak = weak_from_this();
    // The link holds this object weakly; the view owns the link.
    displayLink_ = new ui::DisplayLink(view, [weak](const ui::FrameTick&) {
        if (auto self = weak.lock())
            self->tick();
    });
    // The player may already be running when the link is made; otherwise setShowsPlaying(true)
    // starts it later.
    if (parts_->rate() != 0)
        displayLink_->start();
}

void Transport::invalidateDisplayLink()
{
    // displayLink_ turns null by itself if the owning view was deleted first, so the link is not
    // deleted twice.
    if (!displayLink_)
        return;
    displayLink_->invalidate();
    delete displayLink_.data();
    displayLink_ = nullptr;
}

void Transport::tick()
{
    if (!parts_)
        return;
    parts_->tickPlayback();
    const double rate = parts_->rate();
    // A play-state report that went missing is corrected within a frame.
    if ((rate == 0) == showsPlaying_)
        setShowsPlaying(rate != 0);
    // While the user handles the timeline its own playhead stands, and the player's time must not
    // overwrite it.
    if (rate == 0 || parts_->isInteracting())
        return;
    const double time = parts_->position();
    parts_->setPlayheadTime(time);
    parts_->followPlayhead();
    refresh();
    parts_->followPlayheadInPreview(time);
    parts_->followPlayheadInScript(time);
}

void Transport::setShowsPlaying(bool playing)
{
    if (!parts_)
        return;
    if (playing) {
        // One player sounds at a time, and typing ends when playing starts.
        parts_->stopAlonePlayer();
        parts_->finishInlineCaptionEdit();
    }
    showsPlaying_ = playing;
    if (displayLink_) {
        if (playing)
            displayLink_->start();
        else
            displayLink_->invalidate();
    }
    parts_->fadePlayBadge(playing);
    parts_->setPreviewAccessibilityValue(playing ? QStringLiteral("Playing") : QStringLiteral("Paused"));
    if (playButton_) {
        EditorButton::Configuration look = playButton_->configuration();
        look.image = context_.theme.image(playing ? EditorIcon::pause : EditorIcon::play, 20, ui::SymbolWeight::regular);
        playButton_->setConfiguration(look);
        playButton_->setAccessibilityLabel(playing ? QStringLiteral("Pause") : QStringLiteral("Play"));
    }
    // tick() no longer writes the playhead once the rate is 0, so the place where the player came
    // to rest is written here.
    if (!playing && !parts_->isInteracting()) {
        parts_->setPlayheadTime(parts_->position());
        refresh();
    }
    // Read after the playhead has settled, so the caption hint and the preview get the final time.
    const double playhead = parts_->playheadTime();
    parts_->refreshSelectionBar();
    parts_->refreshCaptionHint(playhead);
    parts_->followPlayheadInPreview(playhead);
}

Transport::LabelText Transport::labelText(const EditProject& shown, const EditorSelection& selection, double currentTime)
{
    if (selection.kind() == EditorSelection::Kind::clips) {
        const QString text = selection.ids().isEmpty()
                                 ? QStringLiteral("Tap clips to select")
                                 : QStringLiteral("%1 of %2 selected").arg(selection.ids().size()).arg(shown.clips.size());
        return {text, text, true};
    }
    const double duration = YDVideoEditModel::timeline(shown).duration;
    // A time past the end shows as the end: 10.3 in a project of 10 seconds reads as 10. An
    // infinite or undefined time shows as 0.
    const double time = std::isfinite(currentTime) ? std::min(duration, currentTime) : 0;
    return {tenthsClockText(time) + QStringLiteral(" / ") + tenthsClockText(duration),
            QString::asprintf("%.1f seconds", time) + QStringLiteral(" of ") +
                QString::asprintf("%.1f seconds", duration),
            false};
}

void Transport::refresh()
{
    // Comes before the label check, so the pill stays current even when the label is gone.
    refreshWorkStatus();
    if (!timeLabel_ || !context_.store)
        return;
    const LabelText label = labelText(context_.store->project(), context_.store->selection(), currentTime());
    timeLabel_->setText(label.text);
    const auto& colors = context_.theme.colors();
    timeLabel_->setTextColor(label.accent ? colors.accent : colors.textSecondary);
    timeLabel_->setAccessibilityValue(label.accessibilityValue);
}

void Transport::refreshWorkStatus()
{
    if (!parts_ || !context_.store)
        return;
    if (!parts_->hasCutoutNeeds()) {
        parts_->setPill(std::nullopt);
        return;
    }
    const double time = currentTime();
    const EditProject& shown = context_.store->project();
    std::vector<QUuid> ids;
    for (const auto& video : shown.videos) {
        // Speed shortens the stay on the timeline: start 4, in point 1, out point 7 and speed 2
        // give an end of 4 + 6 / 2 = 7.
        const double end = video.start + (video.outPoint - video.inPoint) / video.speed;
        // Both edges move earlier by the tolerance. For a video from 4 to 7, the time 3.9999995 is
        // already inside and 6.9999995 is already outside.
        if (video.start - segmentEdgeTolerance <= time && time < end - segmentEdgeTolerance)
            ids.push_back(video.id);
    }
    if (const auto placement = YDVideoEditModel::timeline(shown).placementAt(time))
        ids.push_back(placement->clip.id);
    // Overlaid videos come before the clip under the playhead, and the first item that is working
    // or paused sets the pill. Items with no work, or in another state, are passed over.
    for (const QUuid& id : ids) {
        const std::optional<TransportWork> work = parts_->cutoutWork(id);
        if (!work)
            continue;
        if (work->kind == TransportWork::Kind::working) {
            parts_->setPill(QStringLiteral("Removing background\u2026 ") + transportPercentText(work->fraction));
            return;
        }
        if (work->kind == TransportWork::Kind::paused) {
            parts_->setPill(context_.configuration.deviceWords == YDPlatformInterface::DeviceWords::mac
                                ? QStringLiteral("Paused while your Mac cools down")
                                : QStringLiteral("Paused while your iPhone cools down"));
            return;
        }
    }
    parts_->setPill(std::nullopt);
}

void Transport::revealClip(const QUuid& clipID)
{
    if (!parts_ || !context_.store)
        return;
    const auto placement = YDVideoEditModel::timeline(context_.store->project()).placement(clipID);
    if (!placement)
        return;
    const double playhead = parts_->playheadTime();
    // The end is exclusive, so a playhead exactly on it still moves into the clip.
    if (placement->start <= playhead && playhead < placement->start + placement->duration)
        return;
    // Stopping comes first, since a running player would let tick() write its own time over the
    // new playhead.
    parts_->stopPlayback();
    // Half the duration keeps the target inside a very short clip: 0.12 seconds gives an offset of
    // 0.06, while 3 seconds gives 0.1.
    const double target = placement->start + std::min(placement->duration / 2, clipRevealOffset);
    parts_->seekExact(target);
    parts_->setPlayheadTime(target);
    refresh();
}

void Transport::revealRange(double start, double end)
{
    if (!parts_)
        return;
    const double playhead = parts_->playheadTime();
    if (start <= playhead && playhead < end)
        return;
    parts_->stopPlayback();
    // A range from 3 to 5 lands on 3.05; one shorter than the offset lands on its end.
    const double target = std::min(end, start + rangeRevealOffset);
    parts_->seekExact(target);
    parts_->setPlayheadTime(target);
    refresh();
}

} // namespace YDVideoEditor
