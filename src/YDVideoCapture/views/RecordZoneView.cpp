/*
 * Tracks one finger over the record zone, feeds it to gesture_ and lets perform() turn the
 * resulting intents into delegate calls and strip movements. Two delayed main-thread tasks take
 * part: holdTask_ reports that the finger stayed down, and stripFold_ closes the length strip some
 * time after a pick. While isPicking_ is true the strip belongs to the slide or its aftermath, and
 * setLength() with a changeable length only stores the values, which the fold task applies later.
 */
#include "YDVideoCapture/views/RecordZoneView.h"

#include "YDVideoCapture/views/Motion.h"
#include "platform/runtime/Sleep.h"
#include "platform/ui/LifeToken.h"

#include <QPointer>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace YDVideoCapture {

namespace {
using namespace std::chrono_literals;
using Kind = RecordGesture::Intent::Kind;
constexpr auto kHoldAfter = 280ms;
constexpr auto kFoldAfter = 1100ms;
constexpr double kPull = 22;
} // namespace

RecordZoneView::RecordZoneView(QWidget* parent)
    : YDDesignSystem::YDControl(parent),
      lengths_(new LengthStripView(this)),
      time_(new ui::Label({}, this)),
      button_(new RecordButtonView(this)),
      lastTake_(new LastTakeButton(this)),
      delete_(new LookButton(this)),
      finish_(new FinishButton(this))
{
}

RecordZoneView::~RecordZoneView()
{
    // Both tasks capture this view, so neither may be left running towards it.
    cancelHold();
    cancelFold();
}

void RecordZoneView::setUp(const RecordingTheme& theme)
{
    lengths_->setUp();
    // The strip and the time label let touches through, so the zone itself can track a slide that
    // starts on them.
    lengths_->setUserInteractionEnabled(false);
    QFont font = ui::systemFont(14, QFont::DemiBold);
    font.setStyleHint(QFont::Monospace);
    time_->setFont(font);
    time_->setTextColor(Qt::white);
    time_->setAlignment(Qt::AlignCenter);
    time_->setUserInteractionEnabled(false);
    time_->setAccessibilityIdentifier(QStringLiteral("recording.time"));
    button_->setUp(theme);
    lastTake_->setUp(theme);
    delete_->setLook({.image = theme.icon(RecordingIcon::deleteLast, 24, ui::SymbolWeight::semibold), .foreground = Qt::white});
    delete_->setAccessibilityLabel(QStringLiteral("Delete last take"));
    delete_->setAccessibilityIdentifier(QStringLiteral("recording.deleteLast"));
    finish_->setUp(theme);
    setNeedsLayout();
}

std::optional<ui::Animation> RecordZoneView::stripAnimation() const
{
    if (ui::isReduceMotionEnabled())
        return std::nullopt;
    return curveAnimation(0.24, ui::TimingCurve::easeInOut(), QStringLiteral("lengths.strip"));
}

void RecordZoneView::setLength(RecordingLength length, bool changeable, bool animated)
{
    length_ = length;
    lengthChangeable_ = changeable;
    // A length that is no longer changeable ends picking at once, without waiting for the fold.
    if (!changeable) {
        cancelFold();
        isPicking_ = false;
    }
    if (isPicking_)
        return;
    const int index = int(length);
    const auto mode = changeable && length != RecordingLength::free ? LengthStripView::Mode::picked
                                                                     : LengthStripView::Mode::hidden;
    const LengthStripView::Placement placement{.base = index, .offset = 0, .highlighted = index, .mode = mode};
    if (placement == lengths_->placement())
        return;
    lengths_->show(placement, animated ? stripAnimation() : std::nullopt);
}

void RecordZoneView::showPicking(RecordingLength length)
{
    isPicking_ = true;
    const int index = int(length);
    lengths_->show({.base = index, .offset = 0, .highlighted = index, .mode = LengthStripView::Mode::picking},
                   stripAnimation());
    // Only one fold is pending at a time, so another pick starts the 1.1 seconds afresh.
    cancelFold();
    const auto sleepClock = clock;
    stripFold_ = runtime::spawnOnMain([this, alive = ui::watch(this), sleepClock]() -> runtime::Task<void> {
        co_await runtime::sleepFor(kFoldAfter, sleepClock);
        // The view may be gone after the sleep, so this is tested before any member is touched.
        if (!alive || runtime::isCancelled())
            co_return;
        // Cleared first, since setLength() returns early while picking and the strip would stay
        // open. The handle is dropped before the call as well: setLength() may run cancelFold(),
        // which would otherwise cancel the task it is running in.
        isPicking_ = false;
        stripFold_.reset();
        setLength(length_, lengthChangeable_, true);
    });
}

bool RecordZoneView::beginTracking(const QPointF& location)
{
    const bool timer = gesture_.begin(location, ui::frame(button_).center(), isRecording);
    // A timer left from an earlier touch must not fire into the new one.
    cancelHold();
    if (timer) {
        const auto sleepClock = clock;
        holdTask_ = runtime::spawnOnMain([this, alive = ui::watch(this), sleepClock]() -> runtime::Task<void> {
            co_await runtime::sleepFor(kHoldAfter, sleepClock);
            if (!alive || runtime::isCancelled())
                co_return;
            // Whether a hold may begin is read now, not when the finger came down.
            holdTask_.reset();
            perform(gesture_.holdFired(canHold));
        });
    }
    YDDesignSystem::YDControl::beginTracking(location);
    return true;
}

bool RecordZoneView::continueTracking(const QPointF& location)
{
    const auto held = delegate.lock();
    // With no delegate left to ask, a slide cannot begin.
    const bool canSlide = held && held->recordZoneCanSlide();
    const auto intents = gesture_.moved(location, canSlide);
    if (!intents.empty() && intents.front().kind == Kind::slideBegan)
        cancelHold();
    perform(intents);
    YDDesignSystem::YDControl::continueTracking(location);
    return true;
}

void RecordZoneView::endTracking(const QPointF& location)
{
    // Called only to record the lift point, from which ended() computes the final slide offset.
    // The returned intents are dropped, and false keeps a slide from starting on the lift.
    gesture_.moved(location, false);
    cancelHold();
    const auto intents = gesture_.ended();
    YDDesignSystem::YDControl::endTracking(location);
    // Left to the end because a delegate call may destroy this view.
    perform(intents);
}

void RecordZoneView::cancelTracking()
{
    cancelHold();
    const auto intents = gesture_.cancelled();
    YDDesignSystem::YDControl::cancelTracking();
    perform(intents);
}

void RecordZoneView::cancelHold()
{
    if (holdTask_)
        holdTask_->cancel();
    holdTask_.reset();
}

void RecordZoneView::cancelFold()
{
    if (stripFold_)
        stripFold_->cancel();
    stripFold_.reset();
}

void RecordZoneView::perform(const std::vector<RecordGesture::Intent>& intents)
{
    // A delegate may delete the zone in the middle of the list, for instance between slideBegan
    // and slid, so the watch is checked before each intent.
    const ui::OwnerWatch alive = ui::watch(this);
    for (const RecordGesture::Intent& intent : intents) {
        if (!alive)
            return;
        const auto held = delegate.lock();
        switch (intent.kind) {
        case Kind::holdMoved:
            if (held)
                held->recordZoneHoldMoved(intent.amount);
            break;
        case Kind::slid:
            slide(intent.amount);
            break;
        case Kind::slideEnded: {
            slide(intent.amount);
            // Copied before the delegate runs, so the strip shows the same length that was
            // reported.
            const auto picked = RecordingLength(slidePick_);
            if (held)
                held->recordZonePicked(picked);
            if (alive)
                showPicking(picked);
            break;
        }
        case Kind::tap:
            if (held)
                held->recordZoneTapped();
            break;
        case Kind::holdBegan:
            isHolding_ = true;
            if (held)
                held->recordZoneHoldBegan();
            break;
        case Kind::holdEnded:
            isHolding_ = false;
            if (held)
                held->recordZoneHoldEnded();
            break;
        case Kind::slideBegan:
            // A fold pending from the previous pick would otherwise close the strip under the
            // finger.
            cancelFold();
            isPicking_ = true;
            // The current length is the base for the whole slide, and equal values keep slide(0)
            // from playing a step.
            slideBase_ = slidePick_ = int(length_);
            slide(0);
            break;
        case Kind::slideCancelled:
            // Shows the stored length again and lets the strip fold; the delegate is told of no
            // pick.
            showPicking(length_);
            break;
        }
    }
}

void RecordZoneView::slide(double dx)
{
    const int base = slideBase_;
    // The strip can be pulled 22 points past its first or last length. Moving left raises the
    // index: from base 2, one and a half spacings to the left gives 3.5, which rounds to 4.
    const double clamped = std::clamp(dx, -kPull - (5 - base) * LengthStripView::spacing, base * LengthStripView::spacing + kPull);
    // Halves round away from zero, as std::round does.
    const int pick = std::clamp(int(std::round(base - clamped / LengthStripView::spacing)), 0, 5);
    // The feedback plays once for each change of pick, not on every move.
    if (pick != slidePick_) {
        slidePick_ = pick;
        if (haptics)
            haptics->play(YDVideoEditorCore::VideoFeel::step);
    }
    lengths_->show({.base = base, .offset = clamped, .highlighted = slidePick_, .mode = LengthStripView::Mode::picking});
}

void RecordZoneView::layoutSubviews()
{
    const double midX = width() / 2;
    ui::setFrame(button_, QRectF(midX - 60, 34, 120, 120));
    ui::setFrame(lengths_, QRectF(0, 10, width(), 30));
    ui::setFrame(time_, QRectF(0, 12, width(), 18));
    // Small buttons are placed by centre minus half their 44 points; 94 is also the record
    // button's middle, 34 + 60.
    ui::setFrame(lastTake_, QRectF(midX - 117 - 22, 94 - 22, 44, 44));
    ui::setFrame(delete_, QRectF(midX + 92 - 22, 94 - 22, 44, 44));
    // The centre stays at least 30 points from the right edge: at width 350 it is min(320, 325) =
    // 320.
    ui::setFrame(finish_, QRectF(std::min(width() - 30.0, midX + 150) - 22, 94 - 22, 44, 44));
}

} // namespace YDVideoCapture
