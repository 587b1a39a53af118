/*
 * A two-state switch drawn by hand: a track, a knob with its shadow, and an optional check or ring
 * on the knob. Two states matter throughout: isOn_ is the settled value, while dragKnobX_ holds
 * the knob's place only during a drag and overrides isOn_ in knobFrame() and looksOn(). Touches
 * settle in endTracking(), keys and assistive activation go through flip(), and both send
 * valueChanged, whereas setOn() changes the value silently. Changes then reach the screen through
 * updateKnob(), which refreshes glyph, knob and track.
 */
#include "YDControls/SoftSwitch.h"

#include "platform/runtime/Operators.h"
#include "platform/ui/Animator.h"
#include "platform/ui/controls/AdjustmentKeys.h"

#include <QKeyEvent>
#include <QPainter>
#include <cmath>

namespace YDControls {

namespace {

ui::Animation knobMove()
{
    if (ui::isReduceMotionEnabled())
        return ui::Animation::easeOut(0.15, QStringLiteral("knob"));
    return ui::Animation::spring(0.4, 0.72, 0, QStringLiteral("knob"));
}

// The coordinates are absolute and centred horizontally on 7, like the ring's centre at (7, 7).
// They don't scale with glyphSize, and draw() shifts by half of it, so only a glyphSize of 14 puts
// them on the knob's centre.
QPainterPath checkPath()
{
    QPainterPath path;
    path.moveTo(3.0625, 7.35);
    path.lineTo(5.6875, 9.975);
    path.lineTo(10.9375, 4.2);
    return path;
}

QPainterPath ringPath()
{
    QPainterPath path;
    path.addEllipse(QPointF(7, 7), 3.675, 3.675);
    return path;
}

} // namespace

SoftSwitch::SoftSwitch(ControlSkin skin, ControlFeedback feedback, bool isOn)
    : isOn_(isOn), skin_(std::move(skin)), feedback_(std::move(feedback))
{
    setGeometry(0, 0, int(intrinsicWidth), int(intrinsicHeight));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setIsAccessibilityElement(true);
    ui::registerForTraitChanges(
        this, ui::Trait::userInterfaceStyle | ui::Trait::accessibilityContrast | ui::Trait::layoutDirection,
        [](QWidget* view, const ui::TraitCollection&) {
            auto* toggle = static_cast<SoftSwitch*>(view);
            toggle->applySkin();
            toggle->setNeedsLayout();
        });
    // Needs the geometry set above, because knobFrame() reads width() and height().
    knob_ = knobFrame();
    refreshFocusability();
    applySkin();
}

QRectF SoftSwitch::knobFrame() const
{
    const SwitchMetrics& metrics = skin_.toggle;
    const double w = isPressed_ ? metrics.pressedKnobWidth : metrics.knobWidth;
    const double y = (double(height()) - metrics.knobHeight) / 2;
    double x = 0;
    if (dragKnobX_) {
        x = *dragKnobX_;
    } else {
        const double trailing = double(width()) - metrics.knobInset - w;
        const bool atTrailing = isOn_;
        // On sits at the trailing end, which is the left one when trailingIsRight() is false;
        // comparing the two flags covers all four cases.
        x = trailingIsRight() == atTrailing ? trailing : metrics.knobInset;
    }
    return QRectF(x, y, w, metrics.knobHeight);
}

// During a drag the side of the midline under the knob's centre decides, not isOn_. With a width
// of 50, a knob 26 wide at x 10 has its centre at 23, short of 25, so it looks off when trailing
// is right.
bool SoftSwitch::looksOn() const
{
    if (!dragKnobX_)
        return isOn_;
    const double w = isPressed_ ? skin_.toggle.pressedKnobWidth : skin_.toggle.knobWidth;
    const double centre = *dragKnobX_ + w / 2;
    const double midline = double(width()) / 2;
    return trailingIsRight() ? midline < centre : !(midline < centre);
}

void SoftSwitch::setSkin(ControlSkin skin)
{
    skin_ = std::move(skin);
    applySkin();
}

void SoftSwitch::applySkin()
{
    updateTrackColor(false);
    updateGlyphs();
    update();
}

void SoftSwitch::updateTrackColor(bool animated)
{
    const QColor target = (looksOn() ? skin_.accent : skin_.switchOff).qColor(traitCollection());
    if (animated)
        trackColor_.animateTo(target, ui::Animation::easeOut(0.2, QStringLiteral("track")));
    else
        trackColor_.set(target);
}

void SoftSwitch::updateGlyphs()
{
    const bool labels = ui::isOnOffSwitchLabelsEnabled();
    checkShown_ = labels && looksOn();
    ringShown_ = labels && !looksOn();
    update();
}

// An animated move starts from knob_, the frame now on screen, so interrupting a slide causes no
// jump.
void SoftSwitch::layOutKnob(bool animated, const ui::Animation& animation)
{
    if (!animated) {
        knobTravel_.set(1);
        return;
    }
    knobStart_ = knob_;
    knobTravel_.start(0, 1, animation);
}

void SoftSwitch::knobTravelled()
{
    // Towards wherever the knob belongs now, should that change on the way.
    knob_ = ui::lerp(knobStart_, knobFrame(), knobTravel_.value());
    update();
}

// An invisible switch takes its new state at once. With reduced motion the knob still eases across
// but the track colour changes without a fade.
void SoftSwitch::updateKnob(bool animated)
{
    updateGlyphs();
    if (animated && isVisible()) {
        layOutKnob(true, knobMove());
        updateTrackColor(!ui::isReduceMotionEnabled());
        return;
    }
    updateTrackColor(false);
    layOutKnob(false, {});
}

void SoftSwitch::setOn(bool on, bool animated)
{
    if (on == isOn_)
        return;
    isOn_ = on;
    updateKnob(animated);
}

void SoftSwitch::flip()
{
    if (!isEnabled())
        return;
    isOn_ = !isOn_;
    ui::postAccessibilityValueChange(this);
    // The knob moves only after both calls report true; otherwise no member is touched after them.
    // endTracking() keeps the same order.
    if (callOut(feedback_.selection) && sendActions(ui::ControlEvent::valueChanged))
        updateKnob(true);
}

void SoftSwitch::layoutSubviews()
{
    setCornerRadius(double(height()) / 2);
    // A running slide is left alone, since knobTravelled() already aims at the frame for the new
    // size.
    if (!knobTravel_.isRunning())
        knob_ = knobFrame();
    if (haloSize_ != QSizeF(size()))
        haloSize_ = QSizeF(size());
    update();
}

void SoftSwitch::draw(QPainter& painter)
{
    const ui::TraitCollection traits = traitCollection();
    const double radius = double(height()) / 2;
    painter.fillPath(ui::continuousRoundedRect(bounds(), radius), trackColor_.value());
    const QRectF knob = knob_;
    const QPainterPath knobShape = ui::roundedRect(knob, knob.height() / 2);
    QColor shadowColor = skin_.knobShadow.color.qColor(traits);
    const double shadowOpacity = shadowColor.alphaF();
    // The alpha has been taken out as shadowOpacity, so the colour is made opaque to keep it from
    // counting twice.
    shadowColor.setAlphaF(1.0f);
    ui::paintShadow(painter, knobShape,
                    ui::Shadow{shadowColor, shadowOpacity, skin_.knobShadow.radius,
                               QPointF(skin_.knobShadow.x, skin_.knobShadow.y), std::nullopt});
    painter.fillPath(knobShape, skin_.knob.brush(traits));
    if (!checkShown_ && !ringShown_)
        return;
    painter.save();
    const double glyph = skin_.toggle.glyphSize;
    painter.translate(knob.center() - QPointF(glyph / 2, glyph / 2));
    QPen pen((checkShown_ ? skin_.check : skin_.ring).qColor(traits));
    pen.setWidthF(checkShown_ ? skin_.toggle.checkStroke : skin_.toggle.ringStroke);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(checkShown_ ? checkPath() : ringPath());
    painter.restore();
}

QPainterPath SoftSwitch::focusHaloShape() const
{
    return ui::continuousRoundedRect(bounds().adjusted(1, 1, -1, -1), (haloSize_.height() - 2) / 2);
}

// The touch area grows only vertically and never shrinks: with a minimum of 44 and a height of 28,
// it gains 8 points above and below.
bool SoftSwitch::pointInside(const QPointF& point) const
{
    const double grow = std::max(0.0, (skin_.toggle.minimumTouchHeight - height()) / 2);
    return bounds().adjusted(0, -grow, 0, grow).contains(point);
}

bool SoftSwitch::beginTracking(const QPointF& location)
{
    touchStartX_ = location.x();
    dragKnobX_.reset();
    isPressed_ = true;
    layOutKnob(true, ui::Animation::easeOut(0.12, QStringLiteral("press")));
    // Taken after isPressed_ is set, so this is the left edge of the widened knob at rest, not its
    // position midway through the animation.
    dragStartKnobX_ = knobFrame().left();
    return true;
}

bool SoftSwitch::continueTracking(const QPointF& location)
{
    const double x = location.x();
    // The slop applies only until a drag begins; after that, moving back near the start still
    // drags.
    if (!dragKnobX_ && std::abs(x - touchStartX_) <= skin_.toggle.tapSlop)
        return true;
    const bool shownBefore = dragKnobX_ ? looksOn() : isOn_;
    // Keeps the finger's offset from the knob: a knob starting at 22, touched at 40 and dragged to
    // 30, goes to 12. The limits below then hold it within the insets.
    double candidate = x + dragStartKnobX_ - touchStartX_;
    if (candidate <= skin_.toggle.knobInset)
        candidate = skin_.toggle.knobInset;
    candidate = std::min(candidate, double(width()) - skin_.toggle.knobInset - skin_.toggle.pressedKnobWidth);
    dragKnobX_ = candidate;
    layOutKnob(false, {});
    if (looksOn() != shownBefore) {
        updateTrackColor(!ui::isReduceMotionEnabled());
        updateGlyphs();
    }
    return true;
}

void SoftSwitch::endTracking(const QPointF&)
{
    // Must be read before the drag state is cleared, because looksOn() depends on it. A drag
    // settles by the knob's side wherever the finger lifts, while a tap inverts the value only if
    // it ends inside.
    const bool value = dragKnobX_ ? looksOn() : (isTouchInside() ? !isOn_ : isOn_);
    dragKnobX_.reset();
    isPressed_ = false;
    const bool changed = value != isOn_;
    isOn_ = value;
    if (changed && !(callOut(feedback_.selection) && sendActions(ui::ControlEvent::valueChanged)))
        return;
    // Also runs when the value is unchanged, to bring a dragged or widened knob back to rest.
    updateKnob(true);
}

// isOn_ is not written during tracking, so clearing the drag state is enough to return to the
// earlier value.
void SoftSwitch::cancelTracking()
{
    dragKnobX_.reset();
    isPressed_ = false;
    updateKnob(true);
}

void SoftSwitch::pressesBegan(QKeyEvent* event)
{
    // The arrows, the page keys, Home and End set it: up (or to the upper end) is on.
    if (const auto adjustment = ui::adjustmentForKey(event, layoutDirection()); adjustment && hasFocus() && isEnabled()) {
        event->accept();
        // A key for the state already set is accepted but does nothing, so repeating it sends no
        // further events.
        if ((adjustment->direction > 0) != isOn_)
            flip();
        return;
    }
    if (hasFocus() && isEnabled() && isActivationKey(event)) {
        // The press is only claimed here; the flip comes on release, in pressesEnded().
        event->accept();
        return;
    }
    YDControl::pressesBegan(event);
}

void SoftSwitch::pressesEnded(QKeyEvent* event)
{
    if (hasFocus() && isEnabled() && isActivationKey(event)) {
        event->accept();
        flip();
        return;
    }
    YDControl::pressesEnded(event);
}

ui::AccessibilityTraits SoftSwitch::accessibilityTraits() const
{
    ui::AccessibilityTraits traits = ui::AccessibilityTrait::button | ui::AccessibilityTrait::toggleButton;
    if (!isEnabled())
        traits |= ui::AccessibilityTrait::notEnabled;
    return traits;
}

bool SoftSwitch::accessibilityActivate()
{
    if (!isEnabled())
        return false;
    flip();
    return true;
}

void SoftSwitch::changeEvent(QEvent* event)
{
    YDControl::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        setAlpha(isEnabled() ? 1.0 : skin_.toggle.disabledAlpha);
        refreshFocusability();
    }
}

void SoftSwitch::showEvent(QShowEvent* event)
{
    YDControl::showEvent(event);
    // Binds once, however often the switch is shown again.
    if (!followsLabelsSetting_) {
        followsLabelsSetting_ = true;
        bind(ui::systemSettingsChanges()
                 .map([](const ui::SystemSettings& settings) { return settings.onOffSwitchLabels; })
                 .prepend(ui::isOnOffSwitchLabelsEnabled())
                 .removeDuplicates()
                 .dropFirst()
                 .receiveOnMain(),
             [this](const bool&) { updateGlyphs(); });
    }
    updateGlyphs();
}

} // namespace YDControls
