/*
 * Turns background removal on and off for clips and video layers, reports the progress of each
 * cutout, and suggests an image to put behind a finished one. Edits go through the host's
 * applyChange(), while the queue is read for states and called only to retry. queueChanged()
 * passes new states to the timeline, trims the selection and withdraws an outdated card;
 * cutoutsFinished() and refreshSuggestion() can raise it. Accepting the card starts a coroutine
 * that picks and loads an image, then places it behind the clip. The host and transport are held
 * weakly, so each step has to lock them again.
 */
#include "YDVideoEditor/features/BackgroundRemoval.h"

#include "YDVideoEditor/features/CutoutQueue.h"
#include "YDVideoEditor/store/EditorMediaLibrary.h"
#include "YDVideoEditor/playback/EditorPlayback.h"
#include "YDVideoEditor/store/look/EditorSuggestionCard.h"
#include "YDVideoEditor/panels/PanelTransport.h"
#include "YDVideoEditor/timeline/TimelineView.h"
#include "YDVideoEditor/playback/Transport.h"
#include "edit-model/YDVideoEditModel/OverlayEdits.h"
#include "edit-model/YDVideoEditModel/Timeline.h"
#include "platform/runtime/Executor.h"
#include "platform/ui/Accessibility.h"

#include <cmath>

namespace YDVideoEditor {

using YDVideoEditModel::EditImage;
using YDVideoEditModel::EditProject;
using YDVideoEditModel::VideoEditorFeatures;
using YDPlatformInterface::DeviceWords;
using YDVideoEditorCore::VideoFeel;
using CutoutPhase = ClipCutoutState::Phase;

namespace {

// Rounds to the nearest whole number, so 0.456 gives 46% and 0.996 already gives 100% while work
// is still going on.
QString wholePercent(double fraction) { return QString::number(std::lround(fraction * 100)) + QStringLiteral("%"); }

// The failure arrives as a name and is compared with the names of the known codes; a name that
// matches none of them gets the general message.
QString failureDetail(const QString& failure, DeviceWords words)
{
    if (failure == cutoutFailureName(YDVideoEditorCore::CutoutFailure::Code::noPerson))
        return QStringLiteral("No one was found in this clip.");
    if (failure == cutoutFailureName(YDVideoEditorCore::CutoutFailure::Code::storageFull))
        return words == DeviceWords::mac
                   ? QStringLiteral("Not enough space on this Mac. Free up some space and try again.")
                   : QStringLiteral("Not enough space on this iPhone. Free up some space and try again.");
    if (failure == cutoutFailureName(YDVideoEditorCore::CutoutFailure::Code::unreadable))
        return QStringLiteral("This clip's video couldn't be read.");
    return QStringLiteral("Something went wrong. Try again.");
}

} // namespace

BackgroundRemoval::BackgroundRemoval(EditorContext context, std::shared_ptr<CutoutQueue> cutoutQueue,
                                     QPointer<EditorSuggestionCard> suggestionCard, std::weak_ptr<Transport> transport)
    : context_(std::move(context)), queue_(std::move(cutoutQueue)), card_(std::move(suggestionCard)),
      transport_(std::move(transport))
{
}

void BackgroundRemoval::configureCard(EditorSuggestionCard* card)
{
    card->configure(QStringLiteral("Nothing is behind this clip yet"),
                    QStringLiteral("Where the background was, the video shows black."), QStringLiteral("Not now"),
                    QStringLiteral("Add an overlay behind"), QStringLiteral("editor_suggestion"));
}

void BackgroundRemoval::toast(const QString& text, EditorIcon icon, const QString& symbol) const
{
    showToast(context_, text, icon, symbol);
}

std::optional<QUuid> BackgroundRemoval::cardSubject() const
{
    // The card itself holds the subject and no copy is kept here, so once the card is destroyed
    // there is no subject.
    return card_ ? card_->subject() : std::nullopt;
}

void BackgroundRemoval::setCardSubject(std::optional<QUuid> subject)
{
    if (card_)
        card_->setSubject(subject);
}

// MARK: - Edit steps

EditProject BackgroundRemoval::setRemoveBackground(const EditProject& project, bool on, const QSet<QUuid>& ids)
{
    // Works on a copy and leaves the argument untouched, so it can serve as an edit step. The ids
    // may mix clips and video layers, since both lists are searched, and ids found in neither are
    // ignored.
    EditProject next = project;
    std::vector<YDVideoEditModel::EditClip> clips(project.clips.begin(), project.clips.end());
    for (auto& clip : clips)
        if (ids.contains(clip.id))
            clip.removeBackground = on;
    std::vector<YDVideoEditModel::EditVideoLayer> videos(project.videos.begin(), project.videos.end());
    for (auto& layer : videos)
        if (ids.contains(layer.id))
            layer.removeBackground = on;
    // The changed vectors are wrapped in new shared lists, so the lists of the original project
    // are not written to.
    next.clips = YDVideoEditModel::SharedList<YDVideoEditModel::EditClip>(clips);
    next.videos = YDVideoEditModel::SharedList<YDVideoEditModel::EditVideoLayer>(videos);
    return next;
}

EditProject BackgroundRemoval::restoreBackground(const EditProject& project, const QUuid& id)
{
    return setRemoveBackground(project, false, {id});
}

EditProject BackgroundRemoval::addOverlayBehind(const EditProject& project, const EditImage& image)
{
    const EditProject added = YDVideoEditModel::addingImage(project, image);
    // An unchanged project means the image wasn't added, so there is no layer to move and the
    // caller gets its project back as it was.
    if (added == project)
        return project;
    // Negative tracks are the ones shouldSuggest() counts as lying behind a clip, so an overlay
    // placed there also ends the suggestion for the clip it covers.
    return added.moveLayerToNewTrack(image.id, -1);
}

// MARK: - Removing and restoring

void BackgroundRemoval::apply(bool on, const QSet<QUuid>& ids)
{
    auto screen = host.lock();
    if (!screen)
        return;
    // The feedback and the spoken announcement follow only if the host accepted the change. The
    // step captures its values by copy, so it doesn't depend on this call's arguments.
    if (!screen->applyChange([on, ids](const EditProject& p) { return setRemoveBackground(p, on, ids); }))
        return;
    playFeel(context_, VideoFeel::snap);
    ui::postAccessibilityAnnouncement(on ? QStringLiteral("Removing the background")
                                         : QStringLiteral("Background restored"));
}

std::optional<EditorStrip> BackgroundRemoval::strip(const QUuid& id) const
{
    const ClipCutoutState state = queue_->state(id);
    const bool mac = context_.configuration.deviceWords == DeviceWords::mac;
    // In a const method weak_from_this() yields a pointer to const, and the cast needs a
    // shared_ptr, hence the lock. Despite its name, weak is a strong pointer that lasts for this
    // call; the button closures capture held, so a strip on screen doesn't keep the controller
    // alive.
    std::weak_ptr<const BackgroundRemoval> weakConst = weak_from_this();
    auto weak = std::const_pointer_cast<BackgroundRemoval>(weakConst.lock());
    std::weak_ptr<BackgroundRemoval> held = weak;
    const EditorStrip::Action cancel{QStringLiteral("cancel"), QStringLiteral("Cancel"), EditorIcon::cancel, false,
                                     [held, id] {
                                         if (auto self = held.lock())
                                             self->cancelRemoval(id);
                                     }};
    switch (state.phase) {
    case CutoutPhase::working: {
        QString detail = QStringLiteral("You can keep editing other clips.");
        // The estimate is cut to whole seconds, so 12.9 reads "About 12 s left". Without an
        // estimate, only the general sentence is shown.
        if (state.secondsLeft)
            detail = QStringLiteral("About ") + QString::number(std::int64_t(std::trunc(*state.secondsLeft))) +
                     QStringLiteral(" s left. ") + detail;
        return EditorStrip{EditorStrip::Icon::progress(state.fraction),
                           QStringLiteral("Removing background… ") + wholePercent(state.fraction), detail, {cancel}};
    }
    case CutoutPhase::paused:
        return EditorStrip{EditorStrip::Icon::progress(state.fraction),
                           mac ? QStringLiteral("Paused while your Mac cools down")
                               : QStringLiteral("Paused while your iPhone cools down"),
                           QStringLiteral("It carries on by itself. ") + wholePercent(state.fraction) +
                               QStringLiteral(" done."),
                           {cancel}};
    case CutoutPhase::waiting:
        return EditorStrip{EditorStrip::Icon::waiting(), QStringLiteral("Waiting to remove the background"),
                           QStringLiteral("It starts when the one in progress is done."), {cancel}};
    // The two buttons differ in what they change: keeping the background turns the clip's flag off
    // through an edit, while trying again leaves the edit alone and asks the queue.
    case CutoutPhase::failed:
        return EditorStrip{
            EditorStrip::Icon::failed(),
            QStringLiteral("Couldn't remove the background"),
            failureDetail(state.failure, context_.configuration.deviceWords),
            {EditorStrip::Action{QStringLiteral("keep"), QStringLiteral("Keep Background"),
                                 EditorIcon::restoreBackground, false,
                                 [held, id] {
                                     if (auto self = held.lock())
                                         self->keepBackground(id);
                                 }},
             EditorStrip::Action{QStringLiteral("retry"), QStringLiteral("Try Again"), EditorIcon::retry, true,
                                 [held, id] {
                                     if (auto self = held.lock())
                                         self->retry(id);
                                 }}}};
    // Nothing is in progress or wrong in these phases, so the caller gets no strip.
    case CutoutPhase::none:
    case CutoutPhase::done:
        break;
    }
    return std::nullopt;
}

void BackgroundRemoval::cancelRemoval(const QUuid& id)
{
    auto screen = host.lock();
    // Cancelling is itself an edit that turns the flag off; the queue isn't called from here.
    // keepBackground() makes the same edit after a failure, but without the toast.
    if (!screen || !screen->applyChange([id](const EditProject& p) { return restoreBackground(p, id); }))
        return;
    playFeel(context_, VideoFeel::step);
    toast(QStringLiteral("Stopped. The clip keeps its background."), EditorIcon::cancel, QStringLiteral("xmark.circle"));
}

void BackgroundRemoval::keepBackground(const QUuid& id)
{
    auto screen = host.lock();
    if (!screen || !screen->applyChange([id](const EditProject& p) { return restoreBackground(p, id); }))
        return;
    playFeel(context_, VideoFeel::step);
}

void BackgroundRemoval::retry(const QUuid& id)
{
    playFeel(context_, VideoFeel::step);
    queue_->retry(id);
}

// Clips whose cutout is busy are left out. queueChanged() uses this set to trim a selection of
// several clips.
QSet<QUuid> BackgroundRemoval::selectableClips() const
{
    QSet<QUuid> ids;
    for (const auto& clip : context_.store->project().clips)
        if (!queue_->state(clip.id).isBusy())
            ids.insert(clip.id);
    return ids;
}

// MARK: - Queue changes and finished cutouts

void BackgroundRemoval::queueChanged()
{
    if (context_.timeline)
        context_.timeline->setCutoutStates(queue_->clipStates());
    const EditorSelection& selection = context_.store->selection();
    // Only a selection of several clips is trimmed: with A, B and C picked and B now busy, A and C
    // stay. A single selected clip stays selected even while busy. The store is called only when
    // the set really shrinks, so ordinary progress changes don't reselect anything.
    if (selection.kind() == EditorSelection::Kind::clips) {
        const QSet<QUuid> picked = selection.ids();
        const QSet<QUuid> kept = picked & selectableClips();
        if (kept != picked)
            context_.store->select(EditorSelection::clips(kept));
    }
    if (auto screen = host.lock())
        screen->refreshTools();
    if (auto transport = transport_.lock())
        transport->refreshWorkStatus();
    // The reason for the card can disappear while it is showing, for example when something is
    // placed behind the clip or its cutout is no longer done.
    if (const auto subject = cardSubject(); subject && !shouldSuggest(*subject))
        setCardSubject(std::nullopt);
}

void BackgroundRemoval::cutoutsFinished(const QSet<QUuid>& ids)
{
    const EditorSelection& selection = context_.store->selection();
    // The message is skipped if the one selected clip or video layer is among those finished. A
    // selection of several clips doesn't count here, so it still gets the message, once for the
    // whole set.
    const bool selected = (selection.kind() == EditorSelection::Kind::clip ||
                           selection.kind() == EditorSelection::Kind::video) &&
                          ids.contains(selection.id());
    if (!selected) {
        playFeel(context_, VideoFeel::done);
        toast(QStringLiteral("Background removed"), EditorIcon::removeBackground,
              QStringLiteral("person.and.background.dotted"));
    }
    // The first qualifying clip in project order gets the card, and the others get none from this
    // call. Ids of video layers don't match a clip, so they never raise it.
    for (const auto& clip : context_.store->project().clips)
        if (ids.contains(clip.id) && shouldSuggest(clip.id)) {
            setCardSubject(clip.id);
            return;
        }
}

bool BackgroundRemoval::shouldSuggest(const QUuid& clipID) const
{
    // Accepting the card adds an image as a layer, so both features have to be available.
    const VideoEditorFeatures features = context_.configuration.effectiveFeatures();
    if (!features.contains(VideoEditorFeatures::layers) || !features.contains(VideoEditorFeatures::images))
        return false;
    if (declined_.contains(clipID) || queue_->state(clipID).phase != CutoutPhase::done)
        return false;
    // The clip's placement and the layers checked below come from the same limited project, so a
    // layer that the configured features leave out doesn't count as a background.
    const EditProject project = context_.store->project().limitedToFeatures(context_.configuration.features);
    const auto placement = YDVideoEditModel::timeline(project).placement(clipID);
    if (!placement)
        return false;
    // Any overlap in time is enough, but touching ends are not. For a clip at 4 with duration 5,
    // an item from 9 to 12 leaves the suggestion standing, while one from 8 to 12 rules it out.
    for (const auto& item : project.layerItems())
        if (item.track < 0 && item.start() < placement->start + placement->duration && item.end() > placement->start)
            return false;
    return true;
}

// Shows the card only for a single selected clip that qualifies; any other selection clears it,
// including a card raised by cutoutsFinished().
void BackgroundRemoval::refreshSuggestion()
{
    const EditorSelection& selection = context_.store->selection();
    if (selection.kind() == EditorSelection::Kind::clip && shouldSuggest(selection.id()))
        setCardSubject(selection.id());
    else
        setCardSubject(std::nullopt);
}

void BackgroundRemoval::declineSuggestion()
{
    const auto subject = cardSubject();
    if (!subject)
        return;
    playFeel(context_, VideoFeel::step);
    // shouldSuggest() refuses every clip in this set, so neither a new selection nor a later
    // finished cutout brings the card back for it.
    declined_.insert(*subject);
    setCardSubject(std::nullopt);
}

void BackgroundRemoval::acceptSuggestion()
{
    const auto subject = cardSubject();
    if (!subject)
        return;
    if (context_.playback)
        context_.playback->pause();
    // The handle isn't kept, so nothing here can cancel the task; accept() ends by itself when the
    // controller or the host is gone. The clip id is passed by value because the card's subject
    // may change in the meantime.
    runtime::spawn(runtime::mainExecutor(), accept(weak_from_this(), *subject));
}

runtime::Task<void> BackgroundRemoval::accept(std::weak_ptr<BackgroundRemoval> weak, QUuid clipID)
{
    // Copied into the coroutine frame so that the picker can be awaited without holding the
    // controller. The library pointer below serves the same purpose while the image loads.
    EditorHostAsks asks;
    {
        auto self = weak.lock();
        if (!self || !self->host.lock())
            co_return;
        asks = self->context_.asks;
    }
    const std::optional<QUuid> picked = co_await asks.pickImage(std::nullopt);
    // No picked image ends the task quietly, with no edit and no message.
    if (!picked)
        co_return;
    std::shared_ptr<EditorMediaLibrary> library;
    {
        auto self = weak.lock();
        if (!self || !self->host.lock())
            co_return;
        library = self->context_.library;
    }
    std::optional<QImage> image;
    if (library)
        image = co_await library->overlayImage(*picked);
    // No suspension follows, so from here both strong pointers can be held until the end.
    auto self = weak.lock();
    auto screen = self ? self->host.lock() : nullptr;
    if (!self || !screen)
        co_return;
    // Covers a missing library as well as a failed load. The message is skipped once the store has
    // closed or is dead.
    if (!image) {
        if (!self->context_.store->didClose() && !self->context_.store->isDead()) {
            playFeel(self->context_, VideoFeel::failure);
            self->toast(QStringLiteral("Couldn't load that image"), EditorIcon::image, QStringLiteral("photo"));
        }
        co_return;
    }
    // Read only now, because the clip may have been moved, trimmed or deleted while the picker was
    // open. A deleted clip ends the task; otherwise the image spans the clip exactly, so a start
    // of 4 and a duration of 5 give 4 to 9.
    const auto placement = YDVideoEditModel::timeline(self->context_.store->project()).placement(clipID);
    if (!placement)
        co_return;
    EditImage overlay(QUuid::createUuid(), *picked, placement->start, placement->start + placement->duration, 0.5,
                      0.5, 1);
    overlay.fillsFrame = true;
    if (!screen->applyChange([overlay](const EditProject& p) { return addOverlayBehind(p, overlay); }))
        co_return;
    playFeel(self->context_, VideoFeel::snap);
    // The step captured a copy of overlay with the id already set, so this id names the added
    // image. Selecting has to wait until the change is applied, as the project doesn't contain the
    // image before that.
    self->context_.store->select(EditorSelection::image(overlay.id));
}

} // namespace YDVideoEditor
