// The camera screen's handlers: each checks that the model allows the action, plays its
// feel, then changes the model, starts a task that awaits it, or asks in a dialog. The
// record zone's reports, zoom, the confirmations, the undo window, the countdown sheet
// and the clip-window picker live here too.

#include "YDVideoCapture/screen/RecordingScreen.h"

#include "YDVideoCapture/screen/RecordingViewController.h"
#include "YDVideoCapture/views/Motion.h"
#include "platform/ui/Accessibility.h"

#include "YDVideoCapture/views/RecordingTexts.h"

#include <chrono>
#include <cmath>

namespace YDVideoCapture {

namespace {

using namespace std::chrono_literals;
using Phase = RecordingModel::Phase;
using YDPresentationUI::YDAlert;
using YDVideoEditorCore::VideoFeel;
// Upward travel of a hold that adds 1.0 to the zoom: a hold begun at 1.0 reaches 1.5 after 35 and
// 3.0 after 140.
constexpr double kZoomTravel = 70;


// `run` is called later, from the dialog, when the screen may be gone; the callers therefore
// capture a QPointer and test it, not `this`.
YDAlert::Action action(QString title, YDAlert::Role role, QString identifier, std::function<void()> run)
{
    return YDAlert::Action{.title = std::move(title), .role = role, .accessibilityIdentifier = std::move(identifier),
                           .handler = YDAlert::Action::Run{std::move(run)}};
}

} // namespace

// MARK: The record zone

void RecordingScreen::recordZoneTapped()
{
    railOpen = false;
    model->toggleRecording();
}

// A hold records for as long as it lasts, and recordZoneHoldEnded stops the take. The zoom is
// noted as the hold's base before recording starts, and the travel goes back to 0, so that the
// first move is measured from the zoom the user sees.
void RecordingScreen::recordZoneHoldBegan()
{
    if (!model->canStartTake())
        return;
    railOpen = false;
    holdZoom = model->zoom();
    holdUp = 0;
    model->startRecording();
    render(isInWindow());
}

// `up` is the travel since the hold began, not since the last report, so it is added to the fixed
// base and sliding back to 0 returns to the starting zoom.
void RecordingScreen::recordZoneHoldMoved(double up)
{
    if (!configuration.features.contains(RecordingFeatures::zoom))
        return;
    holdUp = up;
    requestZoom(holdZoom + up / kZoomTravel);
}

void RecordingScreen::recordZoneHoldEnded()
{
    model->stopRecording();
    render(isInWindow());
}

// Picking the current length again shows no banner. The banner's text is read back from the model,
// not taken from the argument.
void RecordingScreen::recordZonePicked(RecordingLength length)
{
    if (length == model->length())
        return;
    model->setLength(length);
    showBanner(limitText(model->length()), false);
}

// The length can be changed only before there is anything recorded. A discarded take counts as
// well, because undo could still bring it back under a different length.
bool RecordingScreen::recordZoneCanSlide() const
{
    return configuration.features.contains(RecordingFeatures::lengths) && model->takes().empty() && !model->discarded() &&
           model->isRecordable();
}

// MARK: Zoom

void RecordingScreen::pinched(double scale, bool began)
{
    // The first report just notes the zoom that later scales multiply; its own scale is ignored.
    if (began) {
        pinchStart = model->zoom();
        return;
    }
    requestZoom(pinchStart * scale);
}

// Merges a fast stream of requests into as few camera changes as possible. Just one loop runs, and
// each pass takes the newest value: if 1.2 is being set while 1.4 and then 1.6 come in, 1.6 is set
// next and 1.4 is skipped.
void RecordingScreen::requestZoom(double factor)
{
    pendingZoom = factor;
    if (zoomTask && !zoomTask->isFinished())
        return;
    QPointer<RecordingViewController> weak = weakController;
    auto held = model;
    zoomTask = runtime::spawnOnMain([weak, held]() -> runtime::Task<void> {
        for (;;) {
            // Tested at the top of each pass and again after the wait, because the controller can
            // go away while the camera changes its zoom.
            if (!weak)
                co_return;
            RecordingScreen& screen = *weak->screen_;
            if (!screen.pendingZoom)
                break;
            const double wanted = *screen.pendingZoom;
            // Emptied before the wait, so that a value arriving during setZoom is seen by the next
            // pass and not wiped out.
            screen.pendingZoom.reset();
            // Compared with the model's zoom after the wait, not with the requested one, so the
            // feel follows what the camera really did. Going from 1.9 to 2.1 changes the floor
            // from 1 to 2 and is felt; 2.1 to 2.9 isn't.
            const double before = held->zoom();
            co_await held->setZoom(wanted);
            if (!weak)
                co_return;
            RecordingScreen& after = *weak->screen_;
            after.showZoom();
            // A whole factor crossed is felt, but never while recording.
            if (!held->phase().is<Phase::Recording>() && std::floor(before) != std::floor(held->zoom()))
                after.haptics->play(VideoFeel::step);
        }
        if (weak)
            weak->screen_->zoomTask.reset();
    });
}

// MARK: Controls

void RecordingScreen::closeTapped()
{
    haptics->play(VideoFeel::tap);
    if (const auto alert = discardAlert()) {
        present(*alert);
        return;
    }
    spawn([](RecordingScreen& screen) -> runtime::Task<void> { co_await screen.model->cancel(); });
}

void RecordingScreen::startOverTapped()
{
    if (model->takes().empty())
        return;
    haptics->play(VideoFeel::tap);
    present(startOverAlert(int(model->takes().size())));
}

void RecordingScreen::qualityTapped()
{
    if (!model->canStartTake() || !model->offersQualityChoice())
        return;
    haptics->play(VideoFeel::tap);
    spawn([](RecordingScreen& screen) -> runtime::Task<void> { co_await screen.model->toggleQuality(); });
}

// Also works during a take, where it plays no haptic. Both the toolbar's flip and a double tap on
// the preview depend on the feature test here.
void RecordingScreen::flipTapped()
{
    if (!configuration.features.contains(RecordingFeatures::flip) || !model->canSwitchCamera())
        return;
    const bool recording = model->phase().is<Phase::Recording>();
    if (!recording)
        haptics->play(VideoFeel::tap);
    spawn([](RecordingScreen& screen) -> runtime::Task<void> {
        QPointer<RecordingViewController> weak = screen.weakController;
        auto held = screen.model;
        co_await held->switchCamera();
        // A hold goes on from the new camera's zoom.
        if (weak && weak->screen_->zone->isHolding())
            weak->screen_->holdZoom = held->zoom() - weak->screen_->holdUp / kZoomTravel;
    });
}

void RecordingScreen::torchTapped()
{
    if (!model->canStartTake())
        return;
    // Read before the task starts, so the tap means the opposite of what was showing at that
    // moment.
    const bool on = model->torchOn();
    haptics->play(VideoFeel::tap);
    spawn([on](RecordingScreen& screen) -> runtime::Task<void> { co_await screen.model->setTorch(!on); });
}

void RecordingScreen::countdownTapped()
{
    if (!model->canStartTake())
        return;
    haptics->play(VideoFeel::tap);
    showCountdownSheet();
}

// Opens the sheet with its limit bar set to the time a take may last. Without the `lengths`
// feature the bar spans 1200 seconds and reads "No stop"; with it, the span and the label follow
// the chosen length. What has already been recorded is passed along as the total.
void RecordingScreen::showCountdownSheet()
{
    if (!model->canStartTake())
        return;
    QString end = QStringLiteral("No stop");
    double span = 1200;
    if (configuration.features.contains(RecordingFeatures::lengths)) {
        span = lengthLimit(model->length());
        switch (model->length()) {
        case RecordingLength::free:
            end = clockText(1200);
            break;
        case RecordingLength::fifteen:
            end = QStringLiteral("15s");
            break;
        case RecordingLength::thirty:
            end = QStringLiteral("30s");
            break;
        case RecordingLength::sixty:
            end = QStringLiteral("60s");
            break;
        case RecordingLength::threeMinutes:
            end = QStringLiteral("3m");
            break;
        case RecordingLength::tenMinutes:
            end = QStringLiteral("10m");
            break;
        }
    }
    sheet->limitBar()->configure(end, span, model->totalLength());
    railOpen = false;
    sheetShown = true;
    sheet->setHidden(false);
    sheet->raise();
    ui::postAccessibilityNotification(ui::AccessibilityNotification::screenChanged, sheet);
    // Starts from the sheet's present offset, so reopening it while it is still sliding away
    // carries on from there. From 600, half way through the blend gives 300.
    const double from = sheetOffset;
    if (animates(sheet)) {
        ui::animate(sheet, "slide", springAnimation(0.34, 0.9, QStringLiteral("sheet.show")), [this, from](double t) {
            sheetOffset = ui::lerp(from, 0, t);
            layOut();
        });
    } else {
        // A slide still running would go on writing `sheetOffset` and undo the jump to 0.
        ui::stopAnimation(sheet, "slide");
        sheetOffset = 0;
    }
    render(isInWindow());
}

void RecordingScreen::moreTapped()
{
    haptics->play(VideoFeel::step);
    railOpen = !railOpen;
    render(isInWindow());
}

void RecordingScreen::stepTeleprompter(TeleprompterStep step)
{
    // The haptic is left out while a take is being recorded, as it is for the voice switch and the
    // camera flip.
    if (!model->phase().is<Phase::Recording>())
        haptics->play(VideoFeel::step);
    model->stepTeleprompter(step);
    // Built from the settings after the step, so it speaks of the new state.
    ui::postAccessibilityAnnouncement(model->settings().teleprompter.announcement(step));
}

// Each tap on an existing switch gets a note, even when nothing can be switched. No value from
// voiceSwitch means there is no switch, and the tap is ignored.
void RecordingScreen::voiceTapped()
{
    const auto state = model->voiceSwitch();
    if (!state)
        return;
    VoiceNote note = VoiceNote::unavailable();
    switch (*state) {
    case RecordingModel::VoiceSwitch::on:
    case RecordingModel::VoiceSwitch::off:
        model->toggleVoice();
        // Made after toggleVoice, so it reports the new setting. The second argument is whether
        // the configuration has a place for kept choices.
        note = VoiceNote::switched(model->settings().teleprompter.followsVoice, configuration.keptChoices != nullptr);
        break;
    case RecordingModel::VoiceSwitch::gettingReady:
        note = VoiceNote::gettingReady();
        break;
    case RecordingModel::VoiceSwitch::unavailable:
        break;
    }
    if (!model->phase().is<Phase::Recording>())
        haptics->play(VideoFeel::step);
    showVoiceNote(note);
}

// Steps through the lengths in the order of their enum values, 0 to 5, and stops at the ends: a
// step of -1 from 0 gives -1 and changes nothing.
void RecordingScreen::stepLength(int by)
{
    if (!recordZoneCanSlide())
        return;
    const int next = int(model->length()) + by;
    if (next < 0 || next > 5)
        return;
    model->setLength(RecordingLength(next));
    zone->showPicking(model->length());
}

void RecordingScreen::lastTakeTapped()
{
    if (model->takes().empty())
        return;
    haptics->play(VideoFeel::tap);
    railOpen = false;
    model->review(model->takes().back().id);
}

void RecordingScreen::deleteLastTapped()
{
    if (model->takes().empty())
        return;
    haptics->play(VideoFeel::tap);
    present(deleteLastAlert());
}

// Just asks the model to finish; the takes reach the delegate later, through the Finished event.
void RecordingScreen::finishTapped()
{
    haptics->play(VideoFeel::done);
    spawn([](RecordingScreen& screen) -> runtime::Task<void> { co_await screen.model->finish(); });
}

void RecordingScreen::footageTapped()
{
    haptics->play(VideoFeel::tap);
    if (auto owner = delegate.lock())
        owner->recordingWantsFootage(controller);
}

void RecordingScreen::keepTapped()
{
    haptics->play(VideoFeel::done);
    model->endReview();
}

// Discards the take under review and leaves four seconds to undo it. The model keeps the take
// aside until forgetDiscarded or undoDiscard is called. Outside a review nothing happens.
void RecordingScreen::discardReviewedTake()
{
    const auto* reviewing = model->phase().as<Phase::Reviewing>();
    if (!reviewing)
        return;
    // Copied because `reviewing` points into the model's phase, which discardTake may replace. The
    // take's number is likewise worked out before the discard, while the take is still in the
    // list.
    const QUuid id = reviewing->take;
    const auto& takes = model->takes();
    const auto found = std::find_if(takes.begin(), takes.end(), [&](const RecordedTake& take) { return take.id == id; });
    // Takes are counted from 1 for the user: the one at index 2 is "Take 3". An id that isn't in
    // the list falls back to 1.
    const int number = found == takes.end() ? 1 : int(found - takes.begin()) + 1;
    haptics->play(VideoFeel::warning);
    const QString text = QStringLiteral("Take ") + QString::number(number) + QStringLiteral(" discarded");
    undo->label()->setText(text);
    model->discardTake(id);
    ui::postAccessibilityAnnouncement(text);
    // An older timer must go first, or it would close the new window early: after discards at 0 s
    // and 3 s, it would fire at 4 s and leave the second one a single second. With the restart,
    // that window lasts until 7 s.
    if (undoTimer)
        undoTimer->cancel();
    undoTimer = after(4000ms, [](RecordingScreen& screen) {
        screen.undoTimer.reset();
        screen.model->forgetDiscarded();
    });
    layOut();
}

// The timer is stopped before the model restores the take, so it can't fire later and forget a
// newer discard.
void RecordingScreen::undoTapped()
{
    haptics->play(VideoFeel::tap);
    if (undoTimer)
        undoTimer->cancel();
    undoTimer.reset();
    model->undoDiscard();
}

void RecordingScreen::sheetStarted(const CountdownSheetView::Start& start)
{
    haptics->play(VideoFeel::done);
    if (sheetShown)
        hideSheet();
    model->startCountdown(start.length, start.stopAt);
}

void RecordingScreen::sheetSwitched(CountdownLength length)
{
    showBanner(QStringLiteral("Switched to ") + QString::number(int(length)) + QStringLiteral("s timer"), false);
}

// An open sheet takes the tap and closes, leaving a countdown untouched. With no sheet, a tap
// during a countdown goes to toggleRecording, as a tap on the record zone does; at other times it
// has no effect.
void RecordingScreen::tappedPreview()
{
    if (sheetShown) {
        hideSheet();
        return;
    }
    if (model->countdownSeconds())
        model->toggleRecording();
}

// Flips the camera during a take, or when no sheet, countdown or review is in the way. flipTapped
// then checks the feature and the model again.
void RecordingScreen::doubleTappedPreview()
{
    const bool chrome = !sheetShown && !model->countdownSeconds() && !model->phase().is<Phase::Reviewing>();
    if ((chrome || model->phase().is<Phase::Recording>()) && model->canSwitchCamera())
        flipTapped();
}

void RecordingScreen::openSettings()
{
    // The computer has no settings page for the camera or the microphone; the button is hidden.
}

// MARK: Dialogs

std::optional<YDAlert> RecordingScreen::discardAlert() const
{
    const auto count = model->takes().size();
    if (count == 0)
        return std::nullopt;
    YDAlert alert;
    alert.title = count == 1 ? QStringLiteral("Discard your take?")
                             : QStringLiteral("Discard ") + QString::number(count) + QStringLiteral(" takes?");
    alert.message = count == 1 ? QStringLiteral("It'll be deleted from this computer.")
                               : QStringLiteral("They'll be deleted from this computer.");
    alert.accessibilityIdentifier = QStringLiteral("recording.discard");
    QPointer<RecordingViewController> weak = weakController;
    alert.actions.push_back(action(count == 1 ? QStringLiteral("Discard take") : QStringLiteral("Discard takes"),
                                   YDAlert::Role::destructive, QStringLiteral("recording.discard.confirm"), [weak] {
                                       if (weak)
                                           weak->screen_->spawn([](RecordingScreen& screen) -> runtime::Task<void> {
                                               co_await screen.model->cancel();
                                           });
                                   }));
    alert.actions.push_back(action(QStringLiteral("Keep recording"), YDAlert::Role::cancel, QStringLiteral("recording.discard.keep"), [] {}));
    return alert;
}

// `count` shapes the wording alone; confirming deletes all the takes that exist at that time.
YDAlert RecordingScreen::startOverAlert(int count) const
{
    YDAlert alert;
    alert.title = count == 1 ? QStringLiteral("Discard your take?")
                             : QStringLiteral("Discard all ") + QString::number(count) + QStringLiteral(" takes?");
    alert.message = QStringLiteral("You'll start over with nothing recorded.");
    alert.accessibilityIdentifier = QStringLiteral("recording.startOver");
    QPointer<RecordingViewController> weak = weakController;
    alert.actions.push_back(action(QStringLiteral("Discard"), YDAlert::Role::destructive, QStringLiteral("recording.startOver.confirm"), [weak] {
        if (!weak)
            return;
        weak->screen_->haptics->play(VideoFeel::warning);
        weak->screen_->model->deleteAllTakes();
    }));
    alert.actions.push_back(action(QStringLiteral("Cancel"), YDAlert::Role::cancel, QStringLiteral("recording.startOver.cancel"), [] {}));
    return alert;
}

YDAlert RecordingScreen::deleteLastAlert() const
{
    YDAlert alert;
    alert.title = QStringLiteral("Discard the last take?");
    alert.accessibilityIdentifier = QStringLiteral("recording.deleteLast");
    QPointer<RecordingViewController> weak = weakController;
    alert.actions.push_back(action(QStringLiteral("Discard"), YDAlert::Role::destructive, QStringLiteral("recording.deleteLast.confirm"), [weak] {
        if (!weak)
            return;
        RecordingScreen& screen = *weak->screen_;
        screen.haptics->play(VideoFeel::warning);
        // Whatever take is last when the button is pressed.
        if (!screen.model->takes().empty())
            screen.model->deleteTake(screen.model->takes().back().id);
    }));
    alert.actions.push_back(action(QStringLiteral("Cancel"), YDAlert::Role::cancel, QStringLiteral("recording.deleteLast.cancel"), [] {}));
    return alert;
}

// Nothing is shown when the configuration has no dialogs or they give no controller for this
// alert.
void RecordingScreen::present(const YDAlert& alert)
{
    if (!configuration.dialogs)
        return;
    if (ui::ViewController* shown = configuration.dialogs->controller(alert)) {
        // The screen itself is forced to dark in viewDidLoad; the dialog gets its own style so
        // that it doesn't follow.
        shown->setOverrideUserInterfaceStyle(ui::UserInterfaceStyle::light);
        controller.present(shown, true);
    }
}

// MARK: The clip window

void RecordingScreen::openClipWindow(double length)
{
    std::vector<QUrl> files;
    for (const RecordedTake& take : model->takes())
        files.push_back(take.url);
    // Keeps it to one picker at a time; without this the earlier one would stay in root beneath
    // the new one.
    closeClipWindow();
    auto* picker = new ClipWindowViewController(ClipWindowViewController::Options{
        .files = files, .windowStart = std::nullopt, .source = ClipWindowViewController::Source::recording,
        .accent = configuration.appearance.accent, .haptics = configuration.haptics, .length = length, .makePlayer = {}});
    // Feels played inside the picker are passed to the screen's own onFeel, when one is set, so a
    // listener there hears both.
    picker->haptics().onFeel = [weak = weakController](VideoFeel feel) {
        if (weak && weak->screen_->haptics->onFeel)
            weak->screen_->haptics->onFeel(feel);
    };
    QPointer<RecordingViewController> weak = weakController;
    picker->onRecordMore = [weak] {
        if (weak)
            weak->screen_->closeClipWindow();
    };
    // Goes the same way as the screen's close button, including the question about discarding
    // takes.
    picker->onClose = [weak] {
        if (weak)
            weak->screen_->closeTapped();
    };
    picker->onUse = [weak](const RecordedWindow& window) {
        if (!weak)
            return;
        if (auto owner = weak->screen_->delegate.lock())
            owner->recordingUsedWindow(*weak, window.files, window.start, window.length);
    };
    // The picker is placed by hand as a child, not presented, so this method also sizes its view
    // to root, raises it above the others and tells it that it has appeared.
    controller.addChildViewController(picker);
    QWidget* view = picker->view();
    ui::addSubview(root, view);
    ui::setFrame(view, root->bounds());
    view->raise();
    // Set before the render, so that the render already sees the picker as open.
    clipWindow = picker;
    picker->viewDidAppear(false);
    render(isInWindow());
}

// Takes the picker down in the reverse order of opening, with the disappearance calls made by hand
// around hiding the view. Without a picker it returns at once, so it can be called freely.
void RecordingScreen::closeClipWindow()
{
    if (!clipWindow)
        return;
    ClipWindowViewController* picker = clipWindow;
    // Cleared before the picker's own code runs, so a call that comes back here during the
    // teardown finds nothing to close.
    clipWindow.clear();
    picker->viewWillDisappear(false);
    picker->view()->hide();
    picker->viewDidDisappear(false);
    picker->removeFromParentViewController();
    // Deferred because onRecordMore gets here from inside the picker; deleting it at once would
    // destroy an object whose handler is still running.
    picker->deleteLater();
    render(isInWindow());
}

} // namespace YDVideoCapture
