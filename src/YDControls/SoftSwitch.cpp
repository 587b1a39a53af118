#include "YDControls/SoftSwitch.h"

#include "platform/runtime/Operators.h"
#include "platform/ui/Animator.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <cmath>

namespace YDControls {

namespace {

constexpr double knobHeight = 27;
constexpr double knobWidth = 27;
constexpr double pressedKnobWidth = 33;
constexpr double knobInset = 2;
constexpr double glyphSize = 14;
constexpr double tapSlop = 4;
constexpr double switchTouchHeight = 44;

ui::Animation knobMove()
{
    if (ui::isReduceMotionEnabled())
        return ui::Animation::easeOut(0.15, QStringLiteral("knob"));
    return ui::Animation::spring(0.4, 0.72, 0, QStringLiteral("knob"));
}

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
    knob_ = knobFrame();
    refreshFocusability();
    applySkin();
}

QRectF SoftSwitch::knobFrame() const
{
    const double w = isPressed_ ? pressedKnobWidth : knobWidth;
    const double y = (double(height()) - knobHeight) / 2;
    double x = 0;
    if (dragKnobX_) {
        x = *dragKnobX_;
    } else {
        const double trailing = double(width()) - knobInset - w;
        const bool atTrailing = isOn_;
        x = trailingIsRight() == atTrailing ? trailing : knobInset;
    }
    return QRectF(x, y, w, knobHeight);
}

bool SoftSwitch::looksOn() const
{
    if (!dragKnobX_)
        return isOn_;
    const double w = isPressed_ ? pressedKnobWidth : knobWidth;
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
    if (!animated) {
        ui::stopAnimation(this, "track");
        trackColor_ = target;
        update();
        return;
    }
    const QColor from = trackColor_;
    QPointer<SoftSwitch> self = this;
    ui::animate(this, "track", ui::Animation::easeOut(0.2, QStringLiteral("track")), [self, from, target](double t) {
        if (!self)
            return;
        self->trackColor_ = ui::lerp(from, target, t);
        self->update();
    });
}

void SoftSwitch::updateGlyphs()
{
    const bool labels = ui::isOnOffSwitchLabelsEnabled();
    checkShown_ = labels && looksOn();
    ringShown_ = labels && !looksOn();
    update();
}

void SoftSwitch::layOutKnob(bool animated, const ui::Animation& animation)
{
    const QRectF target = knobFrame();
    if (!animated) {
        ui::stopAnimation(this, "knob");
        knob_ = target;
        update();
        return;
    }
    const QRectF from = knob_;
    QPointer<SoftSwitch> self = this;
    ui::animate(this, "knob", animation, [self, from](double t) {
        if (!self)
            return;
        // Towards wherever the knob belongs now, should that change on the way.
        self->knob_ = ui::lerp(from, self->knobFrame(), t);
        self->update();
    });
}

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
    QPointer<SoftSwitch> self = this;
    if (feedback_.selection)
        feedback_.selection();
    if (!self)
        return;
    sendActions(ui::ControlEvent::valueChanged);
    if (self)
        updateKnob(true);
}

void SoftSwitch::layoutSubviews()
{
    setCornerRadius(double(height()) / 2);
    if (!ui::isAnimating(this, "knob"))
        knob_ = knobFrame();
    if (haloSize_ != QSizeF(size()))
        haloSize_ = QSizeF(size());
    update();
}

void SoftSwitch::draw(QPainter& painter)
{
    const ui::TraitCollection traits = traitCollection();
    const double radius = double(height()) / 2;
    painter.fillPath(ui::continuousRoundedRect(bounds(), radius), trackColor_);
    const QPainterPath knobShape = ui::roundedRect(knob_, knob_.height() / 2);
    QColor shadowColor = skin_.knobShadow.color.qColor(traits);
    const double shadowOpacity = shadowColor.alphaF();
    shadowColor.setAlphaF(1.0f);
    ui::paintShadow(painter, knobShape,
                    ui::Shadow{shadowColor, shadowOpacity, skin_.knobShadow.radius,
                               QPointF(skin_.knobShadow.x, skin_.knobShadow.y), std::nullopt});
    painter.fillPath(knobShape, skin_.knob.brush(traits));
    if (!checkShown_ && !ringShown_)
        return;
    painter.save();
    painter.translate(knob_.center() - QPointF(glyphSize / 2, glyphSize / 2));
    QPen pen((checkShown_ ? skin_.check : skin_.ring).qColor(traits));
    pen.setWidthF(checkShown_ ? 2.1 : 1.75);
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

bool SoftSwitch::pointInside(const QPointF& point) const
{
    const double grow = std::max(0.0, (switchTouchHeight - height()) / 2);
    return bounds().adjusted(0, -grow, 0, grow).contains(point);
}

bool SoftSwitch::beginTracking(const QPointF& location)
{
    touchStartX_ = location.x();
    dragKnobX_.reset();
    isPressed_ = true;
    layOutKnob(true, ui::Animation::easeOut(0.12, QStringLiteral("press")));
    dragStartKnobX_ = knobFrame().left();
    return true;
}

bool SoftSwitch::continueTracking(const QPointF& location)
{
    const double x = location.x();
    if (!dragKnobX_ && std::abs(x - touchStartX_) <= tapSlop)
        return true;
    const bool shownBefore = dragKnobX_ ? looksOn() : isOn_;
    double candidate = x + dragStartKnobX_ - touchStartX_;
    if (candidate <= knobInset)
        candidate = knobInset;
    candidate = std::min(candidate, double(width()) - knobInset - pressedKnobWidth);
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
    const bool value = dragKnobX_ ? looksOn() : (isTouchInside() ? !isOn_ : isOn_);
    dragKnobX_.reset();
    isPressed_ = false;
    const bool changed = value != isOn_;
    isOn_ = value;
    QPointer<SoftSwitch> self = this;
    if (changed) {
        if (feedback_.selection)
            feedback_.selection();
        if (!self)
            return;
        sendActions(ui::ControlEvent::valueChanged);
        if (!self)
            return;
    }
    updateKnob(true);
}

void SoftSwitch::cancelTracking()
{
    dragKnobX_.reset();
    isPressed_ = false;
    updateKnob(true);
}

void SoftSwitch::pressesBegan(QKeyEvent* event)
{
    if (hasFocus() && isEnabled() && isActivationKey(event)) {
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
        setAlpha(isEnabled() ? 1.0 : 0.4);
        refreshFocusability();
    }
}

void SoftSwitch::showEvent(QShowEvent* event)
{
    YDControl::showEvent(event);
    if (labelsSubscription_)
        return;
    QPointer<SoftSwitch> self = this;
    labelsSubscription_ = ui::systemSettingsChanges()
                              .map([](const ui::SystemSettings& settings) { return settings.onOffSwitchLabels; })
                              .prepend(ui::isOnOffSwitchLabelsEnabled())
                              .removeDuplicates()
                              .dropFirst()
                              .receiveOnMain()
                              .sink([self](const bool&) {
                                  if (self)
                                      self->updateGlyphs();
                              });
    updateGlyphs();
}

} // namespace YDControls
