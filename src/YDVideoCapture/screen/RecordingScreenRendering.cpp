// The camera screen's rendering: one pass maps the model's state and the screen's flags
// onto every view; it may run any number of times and animates only what changes. The
// notices (banner, zoom pill, voice note) and the per-frame time live here too.

#include "YDVideoCapture/screen/RecordingScreen.h"

#include "YDVideoCapture/screen/RecordingViewController.h"
#include "YDVideoCapture/views/LengthStripView.h"
#include "YDVideoCapture/views/Motion.h"
#include "YDVideoCapture/views/RecordingTexts.h"
#include "YDVideoEditorCore/safezone/SecondsText.h"
#include "platform/ui/Accessibility.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace YDVideoCapture {

namespace {

using namespace std::chrono_literals;
using Phase = RecordingModel::Phase;
constexpr double kRecordableMargin = 0.05;
// The alpha a view's show or hide animation is heading for.
constexpr const char* kShownTarget = "recording.shownTarget";


} // namespace

// Fades a view in or out, and may be called on each render: a call that asks for what is already
// under way changes nothing. `pops` gives a livelier spring and counts only for showing. The view
// is hidden once its fade out is over, not at the start.
void RecordingScreen::setShown(ui::View* view, bool shown, bool pops, bool animated)
{
    // Set before anything else, so a view that is fading out stops taking input at once.
    view->setUserInteractionEnabled(shown);
    const double target = shown ? 1 : 0;
    if (!animated || ui::isReduceMotionEnabled()) {
        // An animation still running would go on writing its own alpha over the one set here.
        ui::stopAnimation(view, "shown");
        view->setAlpha(target);
        view->setHidden(!shown);
        return;
    }
    // A view on its way out still has its old alpha: what counts is where it is going,
    // or a take that ends at once would leave the rail fading out for good.
    const double heading = ui::isAnimating(view, "shown") ? view->property(kShownTarget).toDouble() : view->alpha();
    // The second half catches a view that was hidden with its alpha at 1: its alpha already
    // matches the target, yet it must still be brought out.
    if (heading == target && !(shown && view->isHidden()))
        return;
    // Stored before the animation starts, so that the next render can compare against it while the
    // alpha is still on its way.
    view->setProperty(kShownTarget, target);
    if (shown && view->isHidden())
        view->setHidden(false);
    const double from = view->alpha();
    const auto animation = shown && pops ? springAnimation(0.45, 0.62, QStringLiteral("shown.pop"))
                                         : springAnimation(0.22, 1.0, QStringLiteral("shown"));
    // A springy curve can run past 1 before it settles, which is fine for movement but not for an
    // alpha, so the progress is clamped.
    ui::animate(view, "shown", animation, [view, from, target](double t) { view->setAlpha(ui::lerp(from, target, std::clamp(t, 0.0, 1.0))); },
                [view](bool) {
                    // The end of an animation alone doesn't prove that the view is gone: if it was
                    // asked to show again meanwhile, its alpha is above zero and it must stay.
                    if (view->alpha() <= 0)
                        view->setHidden(true);
                });
}

// First works out a few flags from the model and the screen, then hands them to the views and to
// the render methods below. The order matters in places: the rail is configured before its open
// state is read, and layOut() comes last because texts, pictures and the tip's place may have
// changed. With `animated` false, most changes take effect at once.
void RecordingScreen::render(bool animated)
{
    if (!root || !column)
        return;
    const Phase& phase = model->phase();
    const RecordingFeatures features = configuration.features;
    const bool countingDown = model->countdownSeconds().has_value();
    std::optional<QUuid> reviewed;
    if (const auto* reviewing = phase.as<Phase::Reviewing>())
        reviewed = reviewing->take;
    const bool replacing = configuration.replacement.has_value();
    const bool recording = phase.is<Phase::Recording>();
    // The idle controls: the top bar, the rail and the footage button step aside during a take, a
    // countdown, an open sheet or a rewatch. They may have further conditions of their own.
    const bool chrome = !recording && !countingDown && !sheetShown && !reviewed;
    const bool hasTakes = !model->takes().empty();
    // A pointer that may be null when there is no camera at the chosen position, which the torch
    // checks before asking for more.
    const auto* camera = model->capabilities().camera(model->settings().position);

    renderPermission();
    // Without a replacement, the first take removes this button and start over can take its
    // corner. A replacement keeps it with or without takes.
    closeButton->setHidden(configuration.exit == RecordingExit::screens || !(chrome && (!hasTakes || replacing)));

    const bool wantsWay = configuration.exit == RecordingExit::screens && chrome && !hasTakes && canShowWayToScreens();
    // The owner hears of changes only, not of each pass. The flag is set before the call, so a
    // render that the owner sets off in turn doesn't report the same change again.
    if (wantsWay != showsWayToScreens) {
        showsWayToScreens = wantsWay;
        if (auto owner = delegate.lock())
            owner->recordingShowsWayToScreens(controller, wantsWay);
    }
    // Waits until no take is still closing, so that discarding all of them doesn't meet one that
    // isn't finished.
    startOverButton->setHidden(!(!replacing && chrome && !model->hasClosingTakes() && hasTakes &&
                                 features.contains(RecordingFeatures::deleteTakes)));
    const QString title = replacing ? QStringLiteral("This clip is ") + YDVideoEditorCore::secondsText(configuration.replacement->length)
                                    : configuration.title.value_or(QString());
    titlePill->setText(title);
    // A plain title makes way once there are takes; the replaced clip's length stays, as it
    // matters for each try.
    titlePill->setHidden(!(!title.isEmpty() && chrome && (replacing || !hasTakes)));
    if (features.contains(RecordingFeatures::quality)) {
        showQuality(model->settings());
        qualityBadge->setHidden(!(chrome && model->offersQualityChoice()));
    }

    // Flipping needs a second camera to flip to, whatever the features say.
    const bool cameras = model->capabilities().cameras.size() > 1;
    rail->configure({.flip = features.contains(RecordingFeatures::flip) && cameras,
                     .torch = features.contains(RecordingFeatures::torch),
                     .countdown = features.contains(RecordingFeatures::countdown),
                     .safeZone = features.contains(RecordingFeatures::safeZone),
                     .grid = features.contains(RecordingFeatures::grid),
                     .script = model->hasScript(),
                     .open = chrome && railOpen},
                    animated);
    const double limit = lengthLimit(model->length());
    const bool lengthsOn = features.contains(RecordingFeatures::lengths);
    // Without the lengths feature there is no limit to run into, so the countdown is never held
    // back by it.
    const bool underLimit = !lengthsOn || model->totalLength() < limit - kRecordableMargin;
    rail->flip->setEnabled(model->isRecordable());
    rail->torch->setEnabled(model->isRecordable() && camera && camera->hasTorch);
    rail->countdown->setEnabled(model->isRecordable() && underLimit);
    rail->torch->setLit(model->torchOn());
    rail->torch->setIconImage(model->torchOn() ? RecordingIcon::flashOn : RecordingIcon::flashOff);
    rail->grid->setLit(model->settings().showsGrid);
    rail->safeZone->setLit(model->safeZone().has_value());
    rail->safeZone->name()->setText(YDVideoEditorCore::SafeZoneSetting::title(model->safeZone()));
    rail->safeZone->setAccessibilityValue(model->safeZone() ? YDVideoEditorCore::SafeZoneSetting::title(model->safeZone())
                                                            : QStringLiteral("Off"));
    rail->script->setLit(model->settings().teleprompter.isShown);
    setShown(rail, chrome, false, animated);
    // Reads the rail itself and not railOpen, so it has to follow configure() above. The shade
    // then goes with an open rail that the idle controls have closed.
    setShown(railShade, rail->isOpen(), false, animated);
    setShown(undo, model->discarded().has_value(), false, animated);
    grid->setHidden(!model->settings().showsGrid);
    safeZone->setPlatform(model->safeZone());

    renderHeldFrame(animated);
    // `settled` tells the zone that no take is still closing, which rewatching and deleting wait
    // for.
    renderRecordZone(recording, !model->hasClosingTakes(), countingDown, reviewed.has_value(), animated);
    // A replacement has its own setting for the footage button and keeps the button after a take;
    // otherwise the first take removes it.
    const bool footage = chrome && (replacing ? configuration.replacement->showsFootage : configuration.showsFootage && !hasTakes);
    setShown(footageButton, footage, true, animated);
    renderRewatch(reviewed);
    if (const auto seconds = model->countdownSeconds()) {
        // Compared with the text on screen so that a number ticks and bounces once, however many
        // renders happen within its second.
        if (countdown->text() != QString::number(*seconds))
            showCountdownNumber(*seconds);
    } else {
        countdown->setHidden(true);
        // Emptied so that the next countdown starts afresh. If the old "3" were left, one
        // beginning at 3 would find it already there and show nothing.
        countdown->setText({});
    }
    // Comes after the rail, whose open state dims the teleprompter, and before the layout, which
    // needs to know whether the tip stands above it.
    renderTeleprompter(animated);
    renderNote();
    renderTime();
    layOut();
}

// Picks the icon and texts that explain why there is no picture, or hides the view when there is
// nothing to explain. The choice is made afresh on each pass, so the view goes away by itself when
// the phase changes.
void RecordingScreen::renderPermission()
{
    const Phase& phase = model->phase();
    struct Content {
        RecordingIcon icon;
        QString title, body;
        QString close;
    };
    std::optional<Content> content;
    if (phase.is<Phase::Unavailable>()) {
        content = Content{RecordingIcon::cameraOff, QStringLiteral("No camera"),
                          QStringLiteral("This device has no camera to record with."), QStringLiteral("Close")};
    } else if (const auto* denied = phase.as<Phase::Denied>()) {
        switch (denied->access) {
        // Access that is granted needs no explanation: the content stays empty and the view
        // hidden.
        case CaptureAccess::granted:
            break;
        case CaptureAccess::cameraDenied:
            content = Content{RecordingIcon::cameraOff, QStringLiteral("Camera access is off"),
                              QStringLiteral("Tovo AI can't open the camera. Check that your account may use it, then come back."),
                              QStringLiteral("Not now")};
            break;
        case CaptureAccess::microphoneDenied:
            content = Content{RecordingIcon::microphoneOff, QStringLiteral("Microphone access is off"),
                              QStringLiteral("Takes need sound. Connect a microphone or turn one on, then come back."),
                              QStringLiteral("Not now")};
            break;
        case CaptureAccess::restricted:
            content = Content{RecordingIcon::restricted, QStringLiteral("Recording isn't allowed"),
                              QStringLiteral("This computer's settings turn off the camera or the microphone."),
                              QStringLiteral("Close")};
            break;
        }
    }
    permission->setHidden(!content);
    if (!content)
        return;
    permission->icon()->setImage(theme.icon(content->icon, 40, ui::SymbolWeight::regular), true);
    permission->title()->setText(content->title);
    permission->body()->setText(content->body);
    permission->setCloseTitle(content->close);
    permission->close()->setHidden(!permission->isClosable());
    permission->close()->setAccessibilityIdentifier(QStringLiteral("recording.permission.close"));
    permission->setNeedsLayout();
    // Raised on each pass that shows it, since the countdown number also raises itself and the
    // stacking order from the build can't be relied on.
    permission->raise();
}

// Keeps a still picture over the camera's own while the model holds one, and hands over to
// releaseHeldFrame() when it doesn't.
void RecordingScreen::renderHeldFrame(bool animated)
{
    const auto& held = model->heldFrame();
    if (!held) {
        releaseHeldFrame(animated);
        return;
    }
    // The cache key changes with the image's contents, so the same picture isn't set again on each
    // render.
    if (heldFrame->image().cacheKey() != held->cacheKey())
        heldFrame->setImage(*held);
    // The still already covers the preview fully; there is nothing left to fade.
    if (heldFrame->alpha() == 1)
        return;
    // A fade out that is still running would keep lowering the alpha set below.
    ui::stopAnimation(heldFrame, "held");
    preview->setLayerHidden(true);
    // Only a switch of cameras fades the still in. In other cases it must cover at once, because
    // the camera's layer was hidden just above and a fade would show the bare background.
    if (animated && model->isSwitchingCamera()) {
        // A fade stands in for the flip of the picture.
        const double duration = ui::isReduceMotionEnabled() ? 0.2 : 0.3;
        ui::animate(heldFrame, "held", curveAnimation(duration, ui::TimingCurve::easeInOut(), QStringLiteral("heldFrame.in")),
                    [this](double t) { heldFrame->setAlpha(t); });
        return;
    }
    heldFrame->setAlpha(1);
}

void RecordingScreen::releaseHeldFrame(bool animated)
{
    // The camera's layer comes back before the fade, so that the still dissolves into the live
    // picture and not into the background.
    preview->setLayerHidden(false);
    if (heldFrame->alpha() == 0)
        return;
    // Starts from the present alpha, as the still may have been on its way in. From 0.5, half the
    // fade leaves 0.25.
    const double from = heldFrame->alpha();
    ui::animate(heldFrame, "held", curveAnimation(animated ? 0.2 : 0, ui::TimingCurve::easeInOut(), QStringLiteral("heldFrame.out")),
                [this, from](double t) { heldFrame->setAlpha(from * (1 - t)); },
                [this](bool) {
                    // A new still may have arrived during the fade, and clearing the image would
                    // then remove that one.
                    if (!model->heldFrame())
                        heldFrame->setImage(std::nullopt);
                });
}

// Brings the record button, the time and the buttons around them in line with the model. `settled`
// means that no take is still closing. `animated` is about the pass as a whole; a change of the
// button's look is animated even without it.
void RecordingScreen::renderRecordZone(bool recording, bool settled, bool countingDown, bool reviewing, bool animated)
{
    const Phase& phase = model->phase();
    const RecordingFeatures features = configuration.features;
    // In these cases the zone has nothing to offer: there is no camera to use, the recording is
    // over, or a countdown is running.
    const bool gone = phase.is<Phase::Denied>() || phase.is<Phase::Unavailable>() || phase.is<Phase::Finished>() || countingDown;
    setShown(zone, !gone && !reviewing && !sheetShown, false, animated);
    const bool lengthsOn = features.contains(RecordingFeatures::lengths);
    const double limit = lengthLimit(model->length());
    zone->isRecording = recording;
    zone->canHold = model->canStartTake() && (!lengthsOn || model->totalLength() < limit - kRecordableMargin);
    // During a take the button must stay live, since it is what stops the take, even if a new one
    // couldn't be started.
    const bool enabled = recording || model->isRecordable();
    zone->setEnabled(enabled);
    const bool hasTakes = !model->takes().empty();
    RecordButtonView* button = zone->button();
    const RecordLook look = recording ? (zone->isHolding() ? RecordLook::holding : RecordLook::recording)
                                      : (hasTakes ? RecordLook::paused : RecordLook::ready);
    // Both comparisons need the button's old values, so they stand before the assignments below;
    // after them nothing would ever seem changed.
    const bool lookChanged = look != button->look;
    const std::optional<double> goal = recordGoal();
    const bool goalChanged = goal != button->goal;
    button->look = look;
    button->fraction = recordFraction(recording);
    button->marks = recordMarks();
    button->goal = goal;
    // Turning from ready to recording always moves, unless motion is reduced. A new goal moves
    // only on an animated pass.
    const bool animates = !ui::isReduceMotionEnabled() && (lookChanged || (animated && goalChanged));
    button->applyShape(animates, animates ? std::optional<ui::Animation>(recordTransaction()) : std::nullopt);
    button->setAccessibilityLabel(look == RecordLook::ready || look == RecordLook::paused ? QStringLiteral("Record")
                                                                                         : QStringLiteral("Stop recording"));
    if (recording && lengthsOn)
        button->runFill(1 / limit);
    else
        button->removeFill();
    // The length may be changed before the first take only. A discarded take that can still be
    // brought back also blocks it, as it was recorded under the present length.
    const bool changeable = lengthsOn && !hasTakes && !model->discarded() && model->isRecordable();
    button->setAvailability(changeable ? std::optional<QString>(limitText(model->length())) : std::nullopt, enabled);
    zone->setLength(model->length(), changeable, animated);
    // When replacing a clip the time is that of the running take, so it has no meaning between
    // takes. Otherwise it is the total and stays as long as there are takes.
    setShown(static_cast<ui::View*>(zone->time()), replacing() ? recording : (hasTakes || recording), false, animated);
    // The last take is read only when there is one, as back() needs a vector that isn't empty.
    zone->lastTake()->picture()->setImage(hasTakes ? posterImage(model->takes().back()) : std::nullopt);
    setShown(zone->lastTake(), settled && !recording && features.contains(RecordingFeatures::rewatch) && hasTakes && !replacing(), true, animated);
    setShown(zone->deleteButton(), settled && !recording && hasTakes && features.contains(RecordingFeatures::deleteTakes), true, animated);
    // A replacement offers neither this button nor the last take's picture, though it does offer
    // delete.
    setShown(zone->finish(), hasTakes && !recording && !replacing(), true, animated);
}

// How much of the limit is used: takes of 6 and 3 seconds under a limit of 15 give 0.6. No value,
// unlike 0, means that there is nothing to draw: either lengths are off or nothing has been
// recorded and no take is running.
std::optional<double> RecordingScreen::recordFraction(bool recording) const
{
    if (!configuration.features.contains(RecordingFeatures::lengths))
        return std::nullopt;
    if (!recording && model->takes().empty())
        return std::nullopt;
    return model->totalLength() / lengthLimit(model->length());
}

// Where each take ends, as a share of the limit. Takes of 3, 4 and 2 seconds under a limit of 15
// end at 0.2, 0.47 and 0.6; while idle the 0.6 is left out, during the next take it is kept.
std::vector<double> RecordingScreen::recordMarks() const
{
    std::vector<double> marks;
    if (!configuration.features.contains(RecordingFeatures::lengths))
        return marks;
    const double limit = lengthLimit(model->length());
    double sum = 0;
    for (const RecordedTake& take : model->takes()) {
        sum += take.duration;
        marks.push_back(sum / limit);
    }
    // The last end coincides with the filled arc's while idle.
    if (!model->phase().is<Phase::Recording>() && !marks.empty())
        marks.pop_back();
    return marks;
}

// Where the take will stop by itself, as a share of the limit: a stop at 7.5 under a limit of 15
// gives 0.5. It is known from the countdown on, so the mark stands before the take begins and
// stays during it.
std::optional<double> RecordingScreen::recordGoal() const
{
    if (!configuration.features.contains(RecordingFeatures::lengths))
        return std::nullopt;
    std::optional<double> stop;
    if (const auto* counting = model->phase().as<Phase::CountingDown>())
        stop = counting->stopAt;
    if (const auto* recording = model->phase().as<Phase::Recording>())
        stop = recording->stopAt;
    if (!stop)
        return std::nullopt;
    return *stop / lengthLimit(model->length());
}

// Opens, keeps or closes the rewatch to match the take under review. A take that is no longer
// among the takes counts as none, so the rewatch closes.
void RecordingScreen::renderRewatch(std::optional<QUuid> reviewing)
{
    const auto& takes = model->takes();
    const auto found = reviewing ? std::find_if(takes.begin(), takes.end(), [&](const RecordedTake& take) { return take.id == *reviewing; })
                                 : takes.end();
    const QRectF previewFrame = ui::frame(preview);
    // The zone's buttons sit deeper in the tree than the rewatch, so their places are translated
    // into the column's coordinates for the animation to start or end there.
    const auto inColumn = [this](QWidget* view) {
        return QRectF(view->mapTo(column, QPoint(0, 0)), view->size());
    };
    if (found != takes.end()) {
        // Later renders find the same take already up and leave it; loading it again would start
        // it over.
        if (rewatch->isShowing() && rewatch->take() && rewatch->take()->id == found->id)
            return;
        rewatch->load(*found, int(found - takes.begin()) + 1);
        // Has to run before present(): layOut() sets the rewatch's frame only while it isn't
        // showing, and the button it grows from must be in place too.
        layOut();
        rewatch->present(inColumn(zone->lastTake()), previewFrame);
        return;
    }
    // The take shrinks into the delete button if it was discarded and back into the last take's
    // picture if it was kept.
    if (rewatch->isShowing())
        rewatch->dismiss(model->discarded() ? inColumn(zone->deleteButton()) : inColumn(zone->lastTake()));
}

// Shows one number of the countdown with a tick. The caller sees to it that this happens once for
// each number.
void RecordingScreen::showCountdownNumber(int number)
{
    countdown->setText(QString::number(number));
    countdown->setHidden(false);
    // The sheet and other overlays were built later and would otherwise cover it.
    countdown->raise();
    haptics->play(YDVideoEditorCore::VideoFeel::countdownTick);
    if (ui::isReduceMotionEnabled()) {
        // Both values are reset, as an earlier bounce may have left them partway.
        countdown->setAlpha(1);
        countdown->setContentScale(1);
        return;
    }
    ui::animate(countdown, "bounce", springAnimation(0.35, 0.7, QStringLiteral("countdown.bounce")), [this](double t) {
        // The spring may run past 1. At t = 1.05 the scale dips to 0.98, which gives the bounce,
        // while the alpha would come to 1.035 and is held at 1.
        countdown->setContentScale(ui::lerp(1.4, 1.0, t));
        countdown->setAlpha(std::clamp(ui::lerp(0.3, 1.0, t), 0.0, 1.0));
    });
}

// Handles the tip, the teleprompter, its controls and the voice note, which share one stack and
// dim together. Expects the rail to be configured already and leaves teleprompterBelowTip for the
// layout.
void RecordingScreen::renderTeleprompter(bool animated)
{
    const auto& settings = model->settings();
    if (const auto script = model->trimmedScript())
        teleprompter->show(*script, model->trimmedMarks(), settings.teleprompter.speed, settings.teleprompter.textSize);
    const auto& modelTip = model->tip;
    // The tip's own text lasts for a number of takes: with 2 it is there after none and after one
    // finished take, and gone after the second.
    const bool tipText = modelTip && !model->tipClosed() && model->finishedTakes() < modelTip->takes && !modelTip->text.isEmpty();
    tip->label()->setText(tipText ? modelTip->text : QString());
    tip->setHidden(!model->showsTip() || sheetShown);
    // The open sheet isn't considered here, because it hides the teleprompter as well and its
    // place doesn't matter then.
    teleprompterBelowTip = model->showsTip();
    const bool wanted = model->showsTeleprompter() && !sheetShown;
    teleprompter->setHidden(!wanted);
    teleprompterControls->setHidden(!wanted);
    teleprompterControls->update(settings.teleprompter, model->voiceSwitch(), wanted && animated);
    renderVoiceNote(wanted && !rail->isOpen(), animated);
    // An open rail lies beside this stack, so the texts step back to 15 % while it is open and
    // return when it closes.
    const double dim = rail->isOpen() ? 0.15 : 1;
    if (tip->alpha() != dim || teleprompter->alpha() != dim || teleprompterControls->alpha() != dim) {
        // All three take the teleprompter's alpha as their start and move as one. Starting from
        // the present value lets a rail that is closed midway turn the fade around without a jump.
        const double from = teleprompter->alpha();
        ui::animate(teleprompter, "dim", curveAnimation(0.2, ui::TimingCurve::easeInOut(), QStringLiteral("teleprompter.dim")),
                    [this, from, dim](double t) {
                        const double alpha = ui::lerp(from, dim, t);
                        tip->setAlpha(alpha);
                        teleprompter->setAlpha(alpha);
                        teleprompterControls->setAlpha(alpha);
                    });
    }
    TeleprompterScroller& scroller = teleprompter->scroller();
    if (model->teleprompterRuns()) {
        const auto* following = model->voice().as<RecordingModel::VoiceState::Following>();
        // Both the setting and a voice that is being followed are needed. Until then, for instance
        // while listening gets ready, the text scrolls at its own speed.
        if (settings.teleprompter.followsVoice && following)
            teleprompter->follow(following->follower.script.words(), following->follower.cursor);
        else
            teleprompter->stopFollowing();
        scroller.start();
    } else {
        // A take's end rewinds the script to its top.
        scroller.stop();
        scroller.rewind();
        teleprompter->stopFollowing();
    }
}

// A note raised by a tap comes before the standing one about getting ready, which shows again when
// the tap's note has expired.
void RecordingScreen::renderVoiceNote(bool shown, bool animated)
{
    std::optional<VoiceNote> note = voiceTapNote;
    if (!note && model->voiceSwitch() == RecordingModel::VoiceSwitch::gettingReady)
        note = VoiceNote::gettingReady();
    if (!note) {
        // The text is left as it is, so the note fades out with its words and not as an empty
        // pill.
        setShown(voiceNote, false, false, animated);
        voiceNote->setUserInteractionEnabled(false);
        return;
    }
    const QString text = note->text();
    voiceNote->setText(text);
    // The dot is a visual separator; a comma gives a screen reader a pause instead.
    voiceNote->setAccessibilityLabel(QString(text).replace(QStringLiteral(" · "), QStringLiteral(", ")));
    const bool unavailable = note->kind == VoiceNote::Kind::unavailable;
    voiceNote->setTextColor(unavailable ? QColor(Qt::white) : QColor::fromRgbF(1, 1, 1, 0.88f));
    voiceNote->setBackgroundColor(unavailable ? QColor::fromRgbF(0.11f, 0.11f, 0.118f, 0.94f) : QColor::fromRgbF(0, 0, 0, 0.45f));
    setShown(voiceNote, shown, false, animated);
    // Follows setShown() on purpose, which turns input on for a view it shows. The note is there
    // to be read and has nothing to tap.
    voiceNote->setUserInteractionEnabled(false);
}

// Turns the model's message into a banner. An interruption comes first and stays until it is over;
// a plain message leaves by itself. modelNote remembers the last one handled, so a message whose
// banner has timed out doesn't come back with the next render.
void RecordingScreen::renderNote()
{
    const auto interruption = model->interruption();
    const std::optional<QString> note = interruption ? std::optional<QString>(message(*interruption)) : model->message();
    if (note && note == modelNote)
        return;
    // The banner can also be given a text by a direct call to showBanner(). Only one that still
    // shows the model's old note is taken down; another text keeps its own time.
    const bool bannerShowsOld = modelNote && banner->text() == *modelNote;
    const std::optional<QString> old = modelNote;
    modelNote = note;
    if (note)
        showBanner(*note, interruption.has_value());
    else if (old && bannerShowsOld)
        hideBanner();
}

// Shows the text and reads it out. A sticky banner stays until hideBanner() or another text;
// others leave after two seconds. Calling it again while it is visible changes the text and counts
// the time anew.
void RecordingScreen::showBanner(const QString& text, bool sticky)
{
    banner->setText(text);
    ui::postAccessibilityAnnouncement(text);
    const double from = banner->alpha();
    ui::animate(banner, "fade", curveAnimation(0.2, ui::TimingCurve::easeOut(), QStringLiteral("banner.in")),
                [this, from](double t) { banner->setAlpha(ui::lerp(from, 1, t)); });
    // The timer of an earlier banner would otherwise cut this one short.
    if (bannerHide)
        bannerHide->cancel();
    bannerHide.reset();
    if (!sticky)
        bannerHide = after(2000ms, [](RecordingScreen& screen) { screen.hideBanner(); });
    // The text decides the banner's size, so its frame has to follow.
    layOut();
}

// Fades the banner from whatever alpha it has and drops the waiting timer, so calling it early or
// twice does no harm.
void RecordingScreen::hideBanner()
{
    if (bannerHide)
        bannerHide->cancel();
    bannerHide.reset();
    if (banner->alpha() <= 0)
        return;
    const double from = banner->alpha();
    ui::animate(banner, "fade", curveAnimation(0.25, ui::TimingCurve::easeOut(), QStringLiteral("banner.out")),
                [this, from](double t) { banner->setAlpha(ui::lerp(from, 0, t)); });
}

// Cheap enough to run for each frame: it touches the label only when the text changes, and the
// button only while that isn't filling by itself. It may be called before the views exist.
void RecordingScreen::renderTime()
{
    if (!zone)
        return;
    double seconds = 0;
    if (!replacing()) {
        seconds = model->totalLength();
    } else if (const auto* recording = model->phase().as<Phase::Recording>()) {
        // A replacement counts the running take alone, from its start, and reads zero between
        // takes. The floor keeps a start slightly ahead of the clock from giving a negative time.
        seconds = std::max(0.0, clocks.now() - recording->since);
    }
    const QString text = paddedClockText(seconds);
    if (zone->time()->text() != text) {
        zone->time()->setText(text);
        zone->time()->setAccessibilityLabel(spokenLength(seconds));
    }
    RecordButtonView* button = zone->button();
    // During a fill the button moves its arc on its own; applying a shape now would fight with it.
    if (!button->isFilling()) {
        button->fraction = recordFraction(model->phase().is<Phase::Recording>());
        button->marks = recordMarks();
        button->goal = recordGoal();
        button->applyShape(false);
        button->setAccessibilityLabel(button->look == RecordLook::ready || button->look == RecordLook::paused
                                          ? QStringLiteral("Record")
                                          : QStringLiteral("Stop recording"));
    }
}

// Shows the zoom rounded to a tenth, so 1.97 reads as 2.0 does, and takes the pill away after a
// pause.
void RecordingScreen::showZoom()
{
    zoomLabel->setText(CaptureLens{std::round(model->zoom() * 10) / 10}.label());
    zoomLabel->setAlpha(1);
    layOut();
    // Each step of a pinch puts the end off, so the pill stays for 800 milliseconds after the last
    // one.
    if (zoomHide)
        zoomHide->cancel();
    zoomHide = after(800ms, [](RecordingScreen& screen) {
        ui::animate(screen.zoomLabel, "fade", curveAnimation(0.25, ui::TimingCurve::easeOut(), QStringLiteral("zoom.out")),
                    [label = screen.zoomLabel](double t) { label->setAlpha(1 - t); });
    });
}

// Keeps the note in voiceTapNote, from where renderVoiceNote() takes it on each pass until the
// timer clears it. It is read out here and not while rendering, so it is heard once.
void RecordingScreen::showVoiceNote(VoiceNote note)
{
    voiceTapNote = note;
    ui::postAccessibilityAnnouncement(note.text().replace(QStringLiteral(" · "), QStringLiteral(", ")));
    if (voiceNoteHide)
        voiceNoteHide->cancel();
    // Bad news stays a second longer. When the time is up the note is cleared first and then
    // rendered, which brings back the getting-ready note if that still applies.
    voiceNoteHide = after(note.kind == VoiceNote::Kind::unavailable ? 3000ms : 2000ms, [](RecordingScreen& screen) {
        screen.voiceTapNote.reset();
        screen.render(screen.isInWindow());
    });
    render(isInWindow());
}

// Whether the owner may offer its way to the other screens. A denied camera or microphone doesn't
// pass but a restricted one does, and starting passes only with access already given. Anything in
// front of the camera, be it the sheet, the clip window or a presented screen, rules it out.
bool RecordingScreen::canShowWayToScreens() const
{
    if (!root)
        return false;
    const Phase& phase = model->phase();
    bool passes = phase.is<Phase::Ready>() || phase.is<Phase::Unavailable>();
    if (const auto* denied = phase.as<Phase::Denied>())
        passes = denied->access == CaptureAccess::restricted;
    if (phase.is<Phase::Starting>())
        passes = session->hasAccess();
    return passes && !sheetShown && !clipWindow && !controller.presentedViewController();
}

// The model's poster is preferred and the screen's own thumbnail fills in for it. With neither,
// the caller gets no image and the button shows no picture until a later render finds one.
std::optional<QImage> RecordingScreen::posterImage(const RecordedTake& take) const
{
    if (const auto found = model->posters().find(take.id); found != model->posters().end())
        return found->second;
    if (const auto found = thumbnails.find(take.id); found != thumbnails.end())
        return found->second;
    return std::nullopt;
}

} // namespace YDVideoCapture
