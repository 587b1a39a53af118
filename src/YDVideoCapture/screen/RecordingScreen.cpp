/*
 * Runs a camera screen from its controller's life-cycle calls and turns model changes into view
 * updates. loadView and viewDidLoad make the views and then hook the model's onChange and onEvent,
 * so a change of state ends in render and an event in a delegate call, a thumbnail or the clip
 * window. The first viewDidAppear starts the model, and a display link then drives the preview,
 * the time display and the model's tick. Waiting work goes through spawn and after, which reach
 * the screen through a weak controller pointer; a task that needs the screen after a wait tests
 * that pointer again.
 */
#include "YDVideoCapture/screen/RecordingScreen.h"

#include "YDVideoCapture/screen/RecordingViewController.h"
#include "YDVideoCapture/live-session/LiveCaptureSession.h"
#include "YDVideoCapture/views/Motion.h"
#include "YDVideoCapture/voice/SpeechListener.h"
#include "platform/media/Asset.h"
#include "platform/media/ImageGenerator.h"
#include "platform/runtime/Continuation.h"
#include "platform/runtime/Sleep.h"
#include "platform/ui/Control.h"
#include "platform/ui/LifeToken.h"

#include <QApplication>

namespace YDVideoCapture {

namespace {

// The record zone's reports, handed on to the screen while it lives.
class ZoneReports final : public RecordZoneDelegate {
public:
    // Reads screen.weakController, so the screen must have initialised that member before it makes
    // this object.
    explicit ZoneReports(RecordingScreen& screen) : screen_(screen), alive_(ui::watch(screen.weakController)) {}
    void recordZoneTapped() override
    {
        if (alive_)
            screen_.recordZoneTapped();
    }
    void recordZoneHoldBegan() override
    {
        if (alive_)
            screen_.recordZoneHoldBegan();
    }
    void recordZoneHoldMoved(double up) override
    {
        if (alive_)
            screen_.recordZoneHoldMoved(up);
    }
    void recordZoneHoldEnded() override
    {
        if (alive_)
            screen_.recordZoneHoldEnded();
    }
    void recordZonePicked(RecordingLength length) override
    {
        if (alive_)
            screen_.recordZonePicked(length);
    }
    // The order of the test matters: alive_ is read first, so the reference isn't followed once
    // the controller is gone, and the answer is then false.
    bool recordZoneCanSlide() override { return alive_ && screen_.recordZoneCanSlide(); }

private:
    // A plain reference that doesn't keep the screen alive; alive_ guards each use.
    RecordingScreen& screen_;
    ui::OwnerWatch alive_;
};

// A clip replacement never offers rewatch, deleting takes or lengths.
RecordingConfiguration narrowedConfiguration(RecordingConfiguration configuration)
{
    // Without `lengths`, recordZoneCanSlide answers false and the countdown sheet keeps its "No
    // stop" label over a span of 1200 seconds.
    if (configuration.replacement)
        configuration.features.remove(RecordingFeatures::rewatch | RecordingFeatures::deleteTakes | RecordingFeatures::lengths);
    return configuration;
}

// The display link's rates: 10 a second while idle, 30 while recording (the clock runs at 60).
constexpr double kIdleInterval = 1.0 / 12;
constexpr double kRecordingInterval = 1.0 / 30;

} // namespace

RecordingScreen::RecordingScreen(RecordingViewController& owner, RecordingConfiguration given,
                                 std::shared_ptr<CaptureSessionControlling> captureSession,
                                 std::shared_ptr<VoiceListening> voiceListener, RecordingClocks screenClocks)
    : controller(owner),
      weakController(&owner),
      configuration(narrowedConfiguration(std::move(given))),
      theme(configuration.appearance),
      session(std::move(captureSession)),
      listener(std::move(voiceListener)),
      clocks(std::move(screenClocks)),
      haptics(std::make_shared<CameraHaptics>(configuration.haptics))
{
    // Uses the members, not the parameters, because the initialisers above have already moved the
    // parameters away. It is also the narrowed configuration that the model gets.
    model = RecordingModel::make(configuration, session, listener, TakeStore(configuration.directory), clocks.now);
    zoneReports = std::make_shared<ZoneReports>(*this);
}

RecordingScreen::~RecordingScreen()
{
    // A handle is empty when its timer was not started or has been reset, hence the test before
    // the cancel.
    for (auto* task : {&bannerHide, &zoomHide, &undoTimer, &zoomTask, &voiceNoteHide})
        if (*task)
            (*task)->cancel();
    // Tasks begun by spawn hold the model and can outlast the screen, so its hooks are taken off
    // here.
    if (model) {
        model->onChange = nullptr;
        model->onEvent = nullptr;
    }
    // The views' handlers reach these parts: they go first.
    delete root.data();
}

// False before loadView, when there is no root. Callers pass the result to render as its
// `animated` argument, so changes made off screen are applied without motion.
bool RecordingScreen::isInWindow() const
{
    return root && isOnScreen(root);
}

// The reference handed to `body` is good up to the body's first wait. A body that needs the screen
// after a co_await must take weakController beforehand, test it on resuming and go through it
// again, as makeThumbnail does.
void RecordingScreen::spawn(std::function<runtime::Task<void>(RecordingScreen&)> body)
{
    QPointer<RecordingViewController> weak = weakController;
    runtime::spawnOnMain([weak, body = std::move(body)]() -> runtime::Task<void> {
        if (!weak)
            co_return;
        // The model is held across the wait; the screen is read again through `weak`.
        auto keep = weak->screen_->model;
        co_await body(*weak->screen_);
    });
}

// Sleeps on clocks.timers, so a manual clock decides when the body runs. The body is skipped if
// the task was cancelled during the sleep or the controller is gone; a caller that may need to
// cancel keeps the handle, as undoTimer does.
std::optional<runtime::TaskHandle<void>> RecordingScreen::after(std::chrono::milliseconds delay,
                                                                std::function<void(RecordingScreen&)> body)
{
    QPointer<RecordingViewController> weak = weakController;
    const auto clock = clocks.timers;
    return runtime::spawnOnMain([weak, clock, delay, body = std::move(body)]() -> runtime::Task<void> {
        co_await runtime::sleepFor(delay, clock);
        if (!weak || runtime::isCancelled())
            co_return;
        body(*weak->screen_);
    });
}

void RecordingScreen::loadView()
{
    root = new ui::LayoutCallbackView;
    root->setAccessibilityIdentifier(QStringLiteral("recording.screen"));
    // Captures `this` directly; the destructor deletes root, and this handler with it, before the
    // members it uses go.
    root->onLayout = [this] { layOutRoot(); };
    controller.setView(root);
}

void RecordingScreen::viewDidLoad()
{
    controller.setOverrideUserInterfaceStyle(ui::UserInterfaceStyle::dark);
    root->setBackgroundColor(Qt::black);
    // The views come before the hooks and the first render, because both the render and the event
    // handling use them. That first render passes false, so the opening state appears without
    // motion.
    buildViews();
    model->onChange = [weak = weakController] {
        if (weak)
            weak->screen_->modelChanged();
    };
    model->onEvent = [weak = weakController](const RecordingModel::Event& event) {
        if (weak)
            weak->screen_->handleEvent(event);
    };
    render(false);
    // Frames are fed to the listener for just one pairing, a SpeechListener with a
    // LiveCaptureSession. With another kind of either, the casts give null and nothing is
    // connected.
    if (auto speech = std::dynamic_pointer_cast<SpeechListener>(listener))
        if (auto live = std::dynamic_pointer_cast<LiveCaptureSession>(session))
            spawn([live, feed = speech->feed()](RecordingScreen&) -> runtime::Task<void> {
                co_await live->setFrameConsumer(feed);
            });
    // Coming back to the application (access may have been given meanwhile).
    QObject::connect(qApp, &QGuiApplication::applicationStateChanged, &controller, [weak = weakController](Qt::ApplicationState state) {
        if (weak && state == Qt::ApplicationActive)
            weak->screen_->becameActive();
    });
}

void RecordingScreen::layOutRoot()
{
    layOut();
}

void RecordingScreen::viewWillAppear()
{
    model->refreshSafeZone();
}

void RecordingScreen::viewDidAppear()
{
    if (!ticker) {
        // Built on the first appearance and kept; later appearances find it and just call start
        // again.
        ticker = new ui::DisplayLink(root, [weak = weakController](const ui::FrameTick& tick) {
            if (!weak)
                return;
            RecordingScreen& screen = *weak->screen_;
            const bool recording = screen.model->phase().is<RecordingModel::Phase::Recording>();
            const double interval = recording ? kRecordingInterval : kIdleInterval;
            // Drops ticks that come too early for the current rate. At 60 ticks a second while
            // recording, a tick 16.7 ms after the last handled one is skipped and the next, at
            // 33.3 ms, passes. The microsecond of slack keeps rounding from pushing that second
            // tick to a third, which would cut the rate to 20.
            if (screen.lastTick >= 0 && tick.timestamp - screen.lastTick < interval - 1e-6)
                return;
            screen.lastTick = tick.timestamp;
            screen.preview->refresh();
            screen.renderTime();
            screen.model->tick();
        });
    }
    // A negative value lets the first tick after an appearance through at once, whatever the
    // interval.
    lastTick = -1;
    ticker->start();
    // The model starts once, after the screen is first shown.
    if (!started) {
        // Set before the task is spawned, so a second appearance while start is still waiting
        // doesn't start the model again.
        started = true;
        spawn([](RecordingScreen& screen) -> runtime::Task<void> {
            auto model = screen.model;
            QPointer<RecordingViewController> weak = screen.weakController;
            // The controller can go away during this wait. The local `model` stays valid, but the
            // screen may be reached again only through `weak`.
            co_await model->start();
            if (weak)
                weak->screen_->attachPreviewLayer();
        });
    }
}

void RecordingScreen::viewWillDisappear()
{
    // No ticker exists if the screen disappears before it has ever appeared.
    if (ticker)
        ticker->invalidate();
    rewatch->player()->pause();
}

void RecordingScreen::modelChanged()
{
    render(isInWindow());
}

// Each event goes to the delegate, if it is still there, and a lost delegate doesn't stop the
// screen's own work: thumbnails and the clip window are handled either way.
void RecordingScreen::handleEvent(const RecordingModel::Event& event)
{
    const auto owner = delegate.lock();
    if (const auto* took = event.as<RecordingModel::Event::TookTake>()) {
        if (owner)
            owner->recordingTookTake(took->take);
        // A replacement goes straight on to choosing a window of the wanted length. Otherwise a
        // thumbnail is made, but just for a take the model has no poster for.
        if (configuration.replacement)
            openClipWindow(configuration.replacement->length);
        else if (!model->posters().count(took->take.id))
            makeThumbnail(took->take);
    } else if (const auto* deleted = event.as<RecordingModel::Event::DeletedTake>()) {
        thumbnails.erase(deleted->take.id);
        if (owner)
            owner->recordingDeletedTake(deleted->take);
    } else if (const auto* finished = event.as<RecordingModel::Event::Finished>()) {
        if (owner)
            owner->recordingFinished(finished->takes);
    } else if (event.as<RecordingModel::Event::Cancelled>()) {
        if (owner)
            owner->recordingCancelled();
    } else if (event.as<RecordingModel::Event::ClosedTip>()) {
        if (owner)
            owner->recordingClosedTip();
    }
}

// Reads the picture at time zero, upright and at most 160 by 160, without blocking the main
// thread. `take` is captured by value because the event it came from is gone by the time the
// picture arrives.
void RecordingScreen::makeThumbnail(const RecordedTake& take)
{
    spawn([take](RecordingScreen& screen) -> runtime::Task<void> {
        QPointer<RecordingViewController> weak = screen.weakController;
        auto generator = media::ImageGenerator::make(media::Asset::make(take.url));
        generator->setAppliesPreferredTrackTransform(true);
        generator->setMaximumSize({160, 160});
        // Turns the generator's callback into something to await. `generator` lives in this
        // coroutine and so lasts until the callback has resumed it.
        const QImage image = co_await runtime::withContinuation<QImage>([&](runtime::Continuation<QImage> done) {
            generator->generateImage(media::MediaTime::zero(),
                                     [done](QImage picture, media::MediaTime, std::exception_ptr) mutable { done.resume(picture); });
        });
        // A null image stands for a failed read: the take stays without an entry in `thumbnails`
        // and nothing is rendered.
        if (!weak || image.isNull())
            co_return;
        weak->screen_->thumbnails[take.id] = image;
        weak->screen_->render(weak->screen_->isInWindow());
    });
}

// Can be called repeatedly: it does nothing when a layer is already set, or while the phase is
// Unavailable or Denied. Both the first start and each return to the application end here, so a
// layer refused under Denied is attached once access has been given.
void RecordingScreen::attachPreviewLayer()
{
    const auto& phase = model->phase();
    if (preview->layer() || phase.is<RecordingModel::Phase::Unavailable>() || phase.is<RecordingModel::Phase::Denied>())
        return;
    preview->setLayer(session->makePreviewLayer());
}

void RecordingScreen::becameActive()
{
    spawn([](RecordingScreen& screen) -> runtime::Task<void> {
        QPointer<RecordingViewController> weak = screen.weakController;
        auto model = screen.model;
        auto capture = screen.session;
        // Only from `denied`: access may have been given while the application was away.
        if (model->phase().is<RecordingModel::Phase::Denied>()) {
            // The phase alone isn't trusted to be current, so access is asked for again, and the
            // model starts over just when the answer is `granted`.
            const CaptureAccess access = co_await capture->requestAccess();
            if (access == CaptureAccess::granted)
                co_await model->start();
        }
        if (weak)
            weak->screen_->attachPreviewLayer();
    });
}

// Idle means that nothing is being recorded, counted down or reviewed and nothing covers the
// screen. Two phases depend on access: Starting counts once the session has it, and Denied counts
// when access is `restricted`.
bool RecordingScreen::isIdle() const
{
    if (!root)
        return false;
    const auto& phase = model->phase();
    bool idle = phase.is<RecordingModel::Phase::Ready>() || phase.is<RecordingModel::Phase::Unavailable>();
    if (phase.is<RecordingModel::Phase::Starting>())
        idle = session->hasAccess();
    if (const auto* denied = phase.as<RecordingModel::Phase::Denied>())
        idle = denied->access == CaptureAccess::restricted;
    return idle && !sheetShown && !clipWindow && !controller.presentedViewController();
}

bool RecordingScreen::allowsPassThrough(QPointF point)
{
    if (!isIdle())
        return false;
    // The rail's frame is relative to the column, so it is moved by the column's origin before the
    // test: a rail at x 300 in a column at x 100 is tested at x 400 of root. Its whole rectangle
    // blocks, gaps between buttons included, unless its alpha is 0.
    if (rail->alpha() > 0 && ui::frame(rail).translated(ui::frame(column).topLeft()).contains(point))
        return false;
    QWidget* hit = ui::hitTestWidget(root, point);
    // Walks up from the deepest widget under the point, since the hit may be a label inside a
    // button. One control, or the zone or teleprompter parts, anywhere on the way to root keeps
    // the touch here.
    for (QWidget* view = hit; view && view != root; view = view->parentWidget()) {
        if (dynamic_cast<ui::Control*>(view) || view == zone || view == teleprompter || view == teleprompterControls)
            return false;
    }
    return true;
}

// Suspends or resumes the model in a task, so the change may not be complete on return. The
// rewatch player is paused at once, and activating again doesn't restart it here.
void RecordingScreen::setActive(bool active)
{
    if (!active) {
        rewatch->player()->pause();
        spawn([](RecordingScreen& screen) -> runtime::Task<void> { co_await screen.model->suspend(); });
    } else {
        spawn([](RecordingScreen& screen) -> runtime::Task<void> { co_await screen.model->resume(); });
    }
}

} // namespace YDVideoCapture
